// Building copies of one database on "two devices" for merge tests: a clock
// pinned to a chosen minute, databases made through the record and popup
// operations, and short textual views of what a copy holds.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TempDir.h"
#include "merge/MergeTypes.h"
#include "storage/Clock.h"
#include "storage/CorvanePDB.h"
#include "storage/Identity.h"

namespace corvane::mergetest {

// The identities and clock every database of a merge test is made with: one
// generator shared by the "devices", seeded by ActAs.
IdentitySource& TestIds();

// A clock standing at a minute since 00:00 on 1 January 2000, the unit of
// every stamp; the clock of TestIds() for the lifetime of the object.
class PinnedClock : public Clock {
 public:
  explicit PinnedClock(std::uint32_t minute = 0);
  ~PinnedClock() override;
  PinnedClock(const PinnedClock&) = delete;
  PinnedClock& operator=(const PinnedClock&) = delete;

  void SetMinute(std::uint32_t minute) { minute_ = minute; }
  std::uint32_t Minute() const { return minute_; }
  std::int64_t UnixNow() const override;
  LocalTime LocalNow() const override;

 private:
  std::uint32_t minute_;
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
void ActAs(Device& device);

// A new database (Name: Text, Kind: Popup) made at the clock's minute.
std::unique_ptr<CorvanePDB> NewDatabase();
// Writes the file `db` would save (without the durability of a save).
void WriteCopy(CorvanePDB& db, const std::string& path);
// Writes `db` to `path` and opens it into a new object.
std::unique_ptr<CorvanePDB> CopyThroughFile(CorvanePDB& db, const std::string& path);
// Opens a copy of `path` for `device` (its `currentuser` set).
std::unique_ptr<CorvanePDB> OpenOn(const std::string& path, const Device& device);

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
