// The data records of a database in record-list order (at most 65000):
// reading them as working records, storing, appending and replacing their
// bytes, stamping them modified, moving and deleting them. Records are read
// and stored against the database's schema, new identities are numbered
// from it, and every change sets the database's changed flag; both belong
// to the database that owns the table.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "storage/Identity.h"
#include "storage/RecordBytes.h"
#include "storage/RecordLayout.h"

namespace corvane {

struct MasterRecord;

inline constexpr int kRecordNotAdded = 99999;  // AddRawRecord when no record can be added

struct RecordItem {
  RecordBytes data;  // stored form
  std::uint8_t uidLow = 0, uidMid = 0, uidHigh = 0;
  std::uint8_t attr = 0;
  std::uint32_t fileOffset = 0;
  int dataSize() const { return static_cast<int>(data.size()); }
  std::uint32_t uid() const { return uidLow | (uidMid << 8) | (std::uint32_t{uidHigh} << 16); }
};

class RecordTable {
 public:
  // Null entries are slots kept empty by a deletion.
  using Items = std::vector<std::unique_ptr<RecordItem>>;

  RecordTable(MasterRecord& master, IdentitySource& ids, bool& changed)
      : master_(master), ids_(ids), changed_(changed) {}
  RecordTable(const RecordTable&) = delete;
  RecordTable& operator=(const RecordTable&) = delete;

  Items& All() { return items_; }
  const Items& All() const { return items_; }
  int Count() const { return static_cast<int>(items_.size()); }

  // ---- reading -----------------------------------------------------------
  RecordItem* GetRecord(int index);
  const RecordItem* GetRecord(int index) const;
  ByteView GetRawRecord(int index) const;
  int GetRecordSize(int index) const;
  int GetRecord(int index, WorkingRecord& working) const;
  std::optional<WorkingRecord> ReadRecord(int index) const;
  int GetFieldOfRecordN(int index, int field, std::uint8_t* value, int* size) const;
  // The header of a record that carries one.
  bool GetRecordHeader(int index, RecordHeader* header) const;

  // ---- storing -----------------------------------------------------------
  // As the database's operations of the same names; a refusal worth telling
  // the user puts its message into `why`.
  int SaveRecord(int* index, WorkingRecord& working, bool stamp, std::string* why);
  int AppendRecord(WorkingRecord& working, bool newHeader, std::string* why);
  int AddRawRecord(ByteView bytes, bool isNew, const std::uint8_t* uid);
  int SetRecord(int index, ByteView bytes, std::string* why);
  int UpdateRawDataRecord(int index, ByteView data, std::string* why);
  int SetFieldOfRecordN(int* index, int field, const std::uint8_t* value, std::string* why);

  int SetModified(int index, bool stamp);
  // Whether any record carries the modified bit.
  bool AnyModified() const;
  // Clears the attributes of every record.
  void ResetAttrs();

  // ---- order -------------------------------------------------------------
  void DmMoveRecord(int from, int to);
  void DmSwapRecords(int a, int b);
  bool ReorderRecords(int first, std::span<const int> order);
  void ReplaceRecords(Items records) { items_ = std::move(records); }

  // ---- deleting ----------------------------------------------------------
  // Deletes record `index`, keeping its slot empty when asked; false when
  // there is no record there.
  bool DeleteRecord(int index, bool keepSlot);
  void DeleteMarkedRecords();
  void DeleteAllRecords();
  void Clear() { items_.clear(); }

 private:
  MasterRecord& master_;
  IdentitySource& ids_;
  bool& changed_;
  Items items_;
};

}  // namespace corvane
