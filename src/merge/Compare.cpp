/*
 * Implements the identity and stamp comparisons the merge uses. Records, popup items and
 * deletion-log entries are matched on their identifiers, and stamps are compared either as signed
 * differences or as strict "later than" tests. Popup items are reached through PopupItemHeader, so
 * emptied slots and bad indexes yield null, which never matches.
 */
#include "merge/Compare.h"

namespace corvane {
namespace {

int StampDifference(const std::array<std::uint8_t, 3>& a, const std::array<std::uint8_t, 3>& b) {
  // Both stamps are widened to int before subtracting, so a negative result means a is earlier
  // instead of wrapping as unsigned would.
  return static_cast<int>(StampValue(a)) - static_cast<int>(StampValue(b));
}

}  // namespace

int HeaderMatches(const RecordHeader& a, const RecordHeader& b) {
  return CompareHeaderIDs(a, b) == 0 ? 1 : 0;
}

int FindHeader(const RecordHeader& header, std::span<const SyncRecordHeader> list,
               unsigned* index) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (HeaderMatches(header, list[i].header)) {
      if (index) *index = static_cast<unsigned>(i);
      return 1;
    }
  }
  return 0;
}

int CompareHeaderDates(const RecordHeader& a, const RecordHeader& b) {
  return StampDifference(a.modified, b.modified);
}

int ChangedSinceDeleted(const RecordHeader& header, const DeletedRecordGUID& entry) {
  return StampValue(header.modified) > StampValue(entry.modified) ? 1 : 0;
}

int ChangedSinceDeleted(const PopupHeader& header, const DeletedRecordGUID& entry) {
  return StampValue(header.modified) > StampValue(entry.modified) ? 1 : 0;
}

// Unlike the other two overloads, this returns the signed difference, not 0 or 1.
int ChangedSinceDeleted(const DeletedRecordGUID& a, const DeletedRecordGUID& b) {
  return StampDifference(a.modified, b.modified);
}

int CompareDeletedRecordGUIDs(const DeletedRecordGUID& a, const DeletedRecordGUID& b,
                              int withStamp) {
  const bool same = a.user == b.user && a.created == b.created && a.unique == b.unique &&
                    (!withStamp || a.modified == b.modified);
  return same ? 0 : 1;
}

int PopupHeaderMatches(const PopupHeader* a, const PopupHeader* b) {
  // A missing header on either side never matches, which lets FindPopupHeader step over emptied
  // slots.
  if (!a || !b) return 0;
  return (a->user == b->user && a->created == b->created && a->unique == b->unique) ? 1 : 0;
}

const PopupHeader* PopupItemHeader(const PopupField& list, int index) {
  if (index < 0 || index >= list.numpopups()) return nullptr;
  const PopupItem& item = list.items[static_cast<std::size_t>(index)];
  return item.emptySlot ? nullptr : &item.header;
}

int FindPopupHeader(const PopupHeader* header, const PopupField& list, unsigned* index) {
  for (int i = 0; i < list.numpopups(); ++i) {
    if (PopupHeaderMatches(header, PopupItemHeader(list, i))) {
      if (index) *index = static_cast<unsigned>(i);
      return 1;
    }
  }
  return 0;
}

int ComparePopupHeaderDates(const PopupHeader* a, const PopupHeader* b) {
  if (!a || !b) return 0;
  return StampDifference(a->modified, b->modified);
}

void UpdatePopupHeader(PopupHeader* header, const Clock& clock) {
  if (header) UpdatePopupHeader(*header, clock);
}

int ReadDeletedRecordGUIDIntoStruct(DeletedRecordGUID* out, const unsigned char* in) {
  if (out && in) ReadDeletedGUIDIntoStruct(in, *out);
  // The entry size is returned even when nothing was unpacked, so a caller walking a log can
  // always advance by it.
  return static_cast<int>(kDeletedEntrySize);
}

}  // namespace corvane
