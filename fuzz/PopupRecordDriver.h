// One fuzz input as a popup-list record and as a deleted-record log. A
// record either reader accepts must come back the same from its encoding.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "FuzzCheck.h"
#include "FuzzSetup.h"
#include "storage/DeletedLog.h"
#include "storage/PopupList.h"
#include "storage/RecordIO.h"

namespace corvane::fuzz {

// Two lists match when they have the same count and the same deleted-popup value, and when each
// index has the same text and the same header fields. Order matters, so the same items in another
// order count as a change.
inline bool SameItems(const PopupField& a, const PopupField& b) {
  if (a.items.size() != b.items.size() || a.deletedpopups != b.deletedpopups) return false;
  for (std::size_t i = 0; i < a.items.size(); ++i) {
    const PopupHeader& x = a.items[i].header;
    const PopupHeader& y = b.items[i].header;
    if (a.items[i].text != b.items[i].text || x.user != y.user || x.created != y.created ||
        x.flags != y.flags || x.unique != y.unique || x.modified != y.modified ||
        x.level != y.level)
      return false;
  }
  return true;
}

inline void RunPopupRecord(std::span<const std::uint8_t> data) {
  StartInput();
  const ByteView record(data.data(), data.size());

  PopupField list;
  std::string why;
  // ParsePopups signals acceptance with 0. `why` takes the reason for a refusal and is shared with
  // the re-read below, so a failed check can quote it.
  if (ParsePopups(list, record, &why) == 0) {
    for (int i = 0; i < list.numpopups(); ++i) (void)HasSubItems(list, i);
    VeskGUID probe;
    // The deleted lookup is also called with an identity set by SetNoValue instead of one taken
    // from the list.
    SetNoValue(probe);
    (void)IsPopupDeleted(list, probe, nullptr);
    // Only a list whose computed record size is within kMaxRecordSize goes through the round trip.
    if (PopupRecordSize(list) <= kMaxRecordSize) {
      // EncodePopupRecord gets a copy, so `list` stays the parsed value that SameItems compares
      // against.
      PopupField copy = list;
      const Bytes encoded = EncodePopupRecord(copy);
      PopupField again;
      const int reread = ParsePopups(again, encoded, &why);
      CORVANE_FUZZ_CHECK(reread == 0, "an encoded popup record was refused: " + why);
      CORVANE_FUZZ_CHECK(SameItems(list, again), "a popup record changed through its encoding");
    }
  }

  DeletedLog log;
  // Unlike ParsePopups, this parser signals acceptance with 1.
  if (log.Parse(record, &why) == 1) {
    const Bytes encoded = log.Encode();
    DeletedLog again;
    const int reread = again.Parse(encoded, &why);
    CORVANE_FUZZ_CHECK(reread == 1, "an encoded deleted-record log was refused: " + why);
    CORVANE_FUZZ_CHECK(again.entries == log.entries,
                       "a deleted-record log changed through its encoding");
    // At most the first 16 entries are looked up. Each must be found again by its user, creation
    // and unique values.
    for (int i = 0; i < log.Count() && i < 16; ++i) {
      const DeletedRecordGUID e = log.Entry(i);
      CORVANE_FUZZ_CHECK(log.Find(e.user, e.created, e.unique, nullptr) == 1,
                         "an entry of the deleted-record log is not found");
    }
  }
}

}  // namespace corvane::fuzz
