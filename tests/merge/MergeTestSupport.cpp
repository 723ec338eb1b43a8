/*
 * Helpers for merge tests. They turn minute counts into calendar times for a pinned clock, make
 * and copy databases for simulated devices that share one identity generator, and read or change
 * records and popup items by their text. Any step that cannot be done throws std::runtime_error
 * through Fail, so a test stops at the broken setup step instead of asserting on a wrong state.
 * The usual order is NewDatabase, WriteCopy, OpenOn for each device, ActAs before each change,
 * then Names, Items or Changes to compare the copies.
 */
#include "MergeTestSupport.h"

#include <unistd.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "merge/MergeTypes.h"
#include "storage/FieldTypes.h"
#include "storage/Identity.h"
#include "storage/Schema.h"

namespace corvane::mergetest {
namespace {

// Gregorian rule: 2000 is a leap year (divisible by 400), 2100 is not.
bool LeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

// `month` is 1-based, so January reads kDays[0].
int MonthLength(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && LeapYear(year) ? 29 : kDays[month - 1];
}

void Fail(const std::string& why) { throw std::runtime_error(why); }

}  // namespace

// Walks whole days forward month by month from January 2000. Minute 5000 gives 3 whole days, and
// 5000 % 1440 = 680, which is 11:20. No month has been used up, so the result is 4 January, 11:20.
LocalTime MinuteTime(std::uint32_t minute) {
  LocalTime t;
  std::uint32_t days = minute / 1440;
  t.hour = static_cast<int>(minute % 1440 / 60);
  t.minute = static_cast<int>(minute % 60);
  t.year = 2000;
  t.month = 1;
  while (days >= static_cast<std::uint32_t>(MonthLength(t.year, t.month))) {
    days -= static_cast<std::uint32_t>(MonthLength(t.year, t.month));
    if (++t.month > 12) {
      t.month = 1;
      ++t.year;
    }
  }
  t.day = static_cast<int>(days) + 1;
  return t;
}

// SetMinute runs here too, so the FixedClock is set to the starting minute from construction on.
PinnedClock::PinnedClock(std::uint32_t minute) : minute_(minute) { SetMinute(minute); }

void PinnedClock::SetMinute(std::uint32_t minute) {
  minute_ = minute;
  // 946684800 is the Unix time of 2000-01-01 00:00 UTC. Minute m is therefore 946684800 + 60·m;
  // minute 1 is 946684860.
  Set(MinuteTime(minute), 946684800 + std::int64_t{minute} * 60);  // the local time taken as UTC
}

// Each call bumps the device's `ops` before seeding, so repeated changes on one device never reuse
// a seed. Different device seeds give different sequences. Desktop {1, …} seeds 100004 on its
// first change; handheld {2, …} seeds 200007.
void ActAs(IdentitySource& ids, Device& device) { ids.Seed(device.seed * 100003u + ++device.ops); }

// Names the database "Inventory" and sets field 0 to Text (40 bytes) and field 2 to Popup. The
// other fields keep whatever SetDefaultRecordInfo gave them.
std::unique_ptr<CorvanePDB> NewDatabase(IdentitySource& ids) {
  auto db = std::make_unique<CorvanePDB>(&ids);
  db->SetDatabaseName("Inventory");
  MasterRecord& m = db->GetMasterRecord(1);
  SetDefaultRecordInfo(m, ids);
  m.Fields[kNameField].fieldtype = kFieldText;
  m.Fields[kNameField].sizealloc = 40;
  SetFixedText(m.Fields[kNameField].fieldname, "Name");
  m.Fields[kKindField].fieldtype = kFieldPopup;
  SetFixedText(m.Fields[kKindField].fieldname, "Kind");
  return db;
}

// The encoded bytes go straight into the truncated file, with no temporary file or rename. The
// flush result is checked so that a failed write throws instead of leaving a short file unnoticed.
void WriteCopy(CorvanePDB& db, const std::string& path) {
  const Bytes bytes = db.EncodeFile();
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out.flush()) Fail("cannot write " + path);
}

// The copy is built on the same identity source as `db`, so identities drawn afterwards continue
// its sequence.
std::unique_ptr<CorvanePDB> CopyThroughFile(CorvanePDB& db, const std::string& path) {
  WriteCopy(db, path);
  auto copy = std::make_unique<CorvanePDB>(&db.Identities());
  if (copy->OpenFile(path) != kFileOK) Fail("cannot open " + path + ": " + copy->LastError());
  return copy;
}

// currentuser becomes "device", a NUL, then the installation byte at index 7. Two devices' copies
// therefore differ only in that last byte.
std::unique_ptr<CorvanePDB> OpenOn(IdentitySource& ids, const std::string& path, const Device& device) {
  auto db = std::make_unique<CorvanePDB>(&ids);
  if (db->OpenFile(path) != kFileOK) Fail("cannot open " + path + ": " + db->LastError());
  auto& user = db->GetMasterRecord(1).currentuser;
  std::memcpy(user.data(), "device", 6);
  user[6] = 0;
  user[7] = device.installation;
  return db;
}

// The Name slot is zeroed and then filled with at most size − 1 bytes. The name always ends in a
// NUL, and a name longer than the slot is cut short.
void AddNamed(CorvanePDB& db, const std::string& name) {
  WorkingRecord working = InitWorkingRecordHandle(db.GetMasterRecord(1));
  auto slot = WorkingSlot(kNameField, working);
  std::memset(slot.data(), 0, slot.size());
  std::memcpy(slot.data(), name.data(), std::min(name.size(), slot.size() - 1));
  if (db.AppendRecord(working) < 0) Fail("cannot add " + name);
}

// Cuts at the first NUL. A slot with no NUL is returned whole.
std::string NameOf(const CorvanePDB& db, int index) {
  const ByteView slot = RecordSlot(kNameField, db.GetRawRecord(index));
  std::string name(slot.begin(), slot.end());
  return name.substr(0, name.find('\0'));
}

// Indexes whose GetRecord is null are skipped. The first matching record wins, and -1 means no
// match.
int FindNamed(const CorvanePDB& db, const std::string& name) {
  for (int i = 0; i < db.GetNumRecords(); ++i)
    if (db.GetRecord(i) && NameOf(db, i) == name) return i;
  return -1;
}

RecordHeader HeaderOf(const CorvanePDB& db, const std::string& name) {
  RecordHeader header;
  if (!db.GetRecordHeader(FindNamed(db, name), &header)) Fail("no record " + name);
  return header;
}

// Uses the same zero-then-truncate fill as AddNamed before saving the record back at its index.
void Rename(CorvanePDB& db, const std::string& name, const std::string& newName) {
  int index = FindNamed(db, name);
  auto working = db.ReadRecord(index);
  if (!working) Fail("no record " + name);
  auto slot = WorkingSlot(kNameField, *working);
  std::memset(slot.data(), 0, slot.size());
  std::memcpy(slot.data(), newName.data(), std::min(newName.size(), slot.size() - 1));
  if (!db.SaveRecord(&index, *working, true)) Fail("cannot save " + newName);
}

void Remove(CorvanePDB& db, const std::string& name) {
  const int index = FindNamed(db, name);
  if (index < 0) Fail("no record " + name);
  db.DeleteRecord(index, false, true);
}

// Slots with no record show as "<empty>", so a removed record still shows up in comparisons if its
// slot remains.
std::string Names(const CorvanePDB& db) {
  std::string out;
  for (int i = 0; i < db.GetNumRecords(); ++i) {
    if (!out.empty()) out += ' ';
    out += db.GetRecord(i) ? NameOf(db, i) : "<empty>";
  }
  return out;
}

void AddItem(CorvanePDB& db, const std::string& text) {
  if (db.AddPopupValue(text, kKindField) < 0) Fail("list full");
}

int FindItem(const CorvanePDB& db, const std::string& text) {
  const PopupField* list = db.GetPopupList(kKindField);
  for (int i = 0; i < list->numpopups(); ++i)
    if (!list->items[i].emptySlot && list->items[i].text == text) return i;
  return -1;
}

void RenameItem(CorvanePDB& db, const std::string& text, const std::string& newText) {
  const int index = FindItem(db, text);
  if (index < 0) Fail("no item " + text);
  db.SetPopupValue(newText, kKindField, index, true);
}

void RemoveItem(CorvanePDB& db, const std::string& text) {
  const int index = FindItem(db, text);
  if (index < 0) Fail("no item " + text);
  db.DeletePopupItem(index, kKindField, false);
}

// Lists every slot of the popup list in order, empty ones as "<empty>".
std::string Items(const CorvanePDB& db, int field) {
  std::string out;
  for (const PopupItem& item : db.GetPopupList(field)->items) {
    if (!out.empty()) out += ' ';
    out += item.emptySlot ? "<empty>" : item.text;
  }
  return out;
}

// Goes over the counter table through pointers to members. Counters whose name contains "Count"
// (the before and after record counts) and counters that are zero are skipped. With addedToSecond
// 1 and replacedInFirst 1, the result is "addedToSecond=1 replacedInFirst=1".
std::string Changes(const MultiSyncResults& counts) {
  std::string out;
  for (const auto& counter : kMultiSyncCounters) {
    const std::string name = counter.name;
    if (name.find("Count") != std::string::npos || counts.*counter.member == 0) continue;
    if (!out.empty()) out += ' ';
    out += name + "=" + std::to_string(counts.*counter.member);
  }
  return out.empty() ? "-" : out;
}

Bytes FileBytes(CorvanePDB& db) { return db.EncodeFile(); }

}  // namespace corvane::mergetest
