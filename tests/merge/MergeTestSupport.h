// Building copies of one database on "two devices" for merge tests: a clock
// pinned to a chosen minute with the devices' identities, databases made through the record and popup
// operations, and short textual views of what a copy holds.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "FixedClock.h"
#include "TempDir.h"
#include "merge/MergeTypes.h"
#include "storage/Clock.h"
#include "storage/CorvanePDB.h"
#include "storage/Identity.h"

namespace corvane::mergetest {

// The local time `minute` minutes after 00:00 on 1 January 2000: the unit
// of every stamp.
LocalTime MinuteTime(std::uint32_t minute);

// The clock a merge or sync test runs by, standing at a chosen minute, and
// the identities its databases are made with: one generator shared by the
// "devices", seeded by ActAs. Each test owns one and hands it (or ids()) to
// what it makes.
class PinnedClock : public testing::FixedClock {
 public:
  explicit PinnedClock(std::uint32_t minute = 0);
  PinnedClock(const PinnedClock&) = delete;
  PinnedClock& operator=(const PinnedClock&) = delete;

  void SetMinute(std::uint32_t minute);
  std::uint32_t Minute() const { return minute_; }
  IdentitySource& ids() { return ids_; }

 private:
  std::uint32_t minute_;
  IdentitySource ids_{1, *this};
};

using TempDir = corvane::testing::TempDir;

// The fields of the test database.
inline constexpr int kNameField = 0;  // Text: every record is named by it
inline constexpr int kKindField = 2;  // Popup: its list is the one the popup tests use

// A device making changes: its own identity generator and installation id.
struct Device {
  std::uint32_t seed;
  std::uint8_t installation;  // last byte of the schema's `currentuser`
  std::uint32_t ops = 0;
};

// Before a change made on `device`: identities drawn from its own sequence.
void ActAs(IdentitySource& ids, Device& device);

// A new database (Name: Text, Kind: Popup) made with `ids` at its clock's
// minute.
std::unique_ptr<CorvanePDB> NewDatabase(IdentitySource& ids);
// Writes the file `db` would save (without the durability of a save).
void WriteCopy(CorvanePDB& db, const std::string& path);
// Writes `db` to `path` and opens it into a new object with db's identities.
std::unique_ptr<CorvanePDB> CopyThroughFile(CorvanePDB& db, const std::string& path);
// Opens a copy of `path` for `device` (its `currentuser` set).
std::unique_ptr<CorvanePDB> OpenOn(IdentitySource& ids, const std::string& path, const Device& device);

// Records, named by their Name field.
void AddNamed(CorvanePDB& db, const std::string& name);
int FindNamed(const CorvanePDB& db, const std::string& name);
std::string NameOf(const CorvanePDB& db, int index);
RecordHeader HeaderOf(const CorvanePDB& db, const std::string& name);
void Rename(CorvanePDB& db, const std::string& name, const std::string& newName);
void Remove(CorvanePDB& db, const std::string& name);
// The names in record order, separated by spaces.
std::string Names(const CorvanePDB& db);

// Popup items of the Kind field.
void AddItem(CorvanePDB& db, const std::string& text);
int FindItem(const CorvanePDB& db, const std::string& text);
void RenameItem(CorvanePDB& db, const std::string& text, const std::string& newText);
void RemoveItem(CorvanePDB& db, const std::string& text);
std::string Items(const CorvanePDB& db, int field = kKindField);

// The changes counted, "name=value" for each nonzero counter other than the
// four record counts, in counter order; "-" when there is none.
std::string Changes(const MultiSyncResults& counts);

// Bytes of the file `db` would save.
Bytes FileBytes(CorvanePDB& db);

}  // namespace corvane::mergetest
