// The engine's database object: the record operations with what follows
// them, opening with the pending flags applied, and saving.
#include "engine/Database.h"

#include <algorithm>

#include "crypto/DatabaseCrypto.h"
#include "engine/Calculation.h"
#include "engine/DefaultValues.h"
#include "engine/Filters.h"
#include "engine/Links.h"
#include "engine/Sorting.h"
#include "storage/RecordIO.h"

namespace corvane {

Database::Database(EngineContext& context) : CorvanePDB(&context.identities), context_(&context) {}

Database::~Database() {
  if (openDatabases_) openDatabases_->Pop(*this);
}

Result Database::OpenFile(const std::string& path, std::vector<std::string>* problems,
                          OpenView view) {
  SetFileName(path);
  return OpenFile(problems, view);
}

Result Database::OpenFile(std::vector<std::string>* problems, OpenView view) {
  link_.reset();
  view_ = view;
  FilterTable().clear();
  const int code = ReadFromFile(problems);
  if (code != kFileOK) return Result::Fail(code, LastError());
  // The records were entered in the ID map as they were read; a re-sort on
  // open moves them, and then they are entered again.
  const MasterRecord& m = GetMasterRecord();
  const bool mayMove = m.resort;
  ReCheckFlags(true);
  if (mayMove) BuildUIDMap();
  return Result::Ok();
}

void Database::ReCheckFlags(bool afterOpen) {
  MasterRecord& m = GetMasterRecord();
  bool acted = false;
  if (m.recalc && !AnyCalcFields()) m.recalc = 0;
  if (m.recalc) {
    // Nothing is recalculated here: the request stays in the schema for the
    // handheld (or for a person's recalc), and a pending re-sort waits with
    // it, as the results depend on the order.
  } else if (m.resort) {
    // Sorting with key 1 unset leaves the order as it is and still settles
    // the request. Moving records changes no record's bytes, and no
    // calculation that reads the previous record is refreshed.
    BriskQuickSort(*this, false);
    m.resort = 0;
    acted = true;
  }
  if (afterOpen) MarkFileOpen();
  if (acted || afterOpen) CreateFilterTable();
}

Result Database::Save(const std::string& path, const WriteDevice* device) {
  DatabaseEncipher encipher;
  return CorvanePDB::Save(path, device, &encipher);
}

void Database::CreateFilterTable() {
  if (!KeepsView()) return;
  corvane::CreateFilterTable(*this);
  ++context_->filterTablesBuilt;
}

int Database::SaveRecord(int* index, WorkingRecord& working, bool resort, bool stamp) {
  if (!CorvanePDB::SaveRecord(index, working, stamp)) return 0;
  if (resort) *index = FixRecordOutOfPlace(*this, *index);
  return 1;
}

int Database::AddRecord(WorkingRecord& working, bool newHeader) {
  int index = AppendRecord(working, newHeader);
  if (index < 0) return 0;
  FixRecordOutOfPlace(*this, index);
  return 1;
}

int Database::AddNewRecord(WorkingRecord* working, bool assignUniques) {
  if (!working) return -1;
  if (Permissible(GetMasterRecord(), kPermAdd) == 0) return 0;
  if (assignUniques) SetNewUniques(*this, *working);
  AddRecord(*working);
  return 0;
}

int Database::AddRawRecord(ByteView bytes, bool isNew, const std::uint8_t* uid) {
  const int index = CorvanePDB::AddRawRecord(bytes, isNew, uid);
  if (index == kRecordNotAdded || !isNew) return index;
  // Unique and Link numbers are set in the working form; without such
  // fields the bytes stay as given.
  const MasterRecord& m = GetMasterRecord();
  const bool anyNumbered = std::any_of(m.Fields.begin(), m.Fields.end(), [](const FieldDefType& f) {
    return f.fieldtype == kFieldUnique || f.fieldtype == kFieldLink;
  });
  if (!anyNumbered) return index;
  Bytes& data = GetRecord(index)->data.Mutable();
  WorkingRecord working = InitWorkingRecordHandle(m);
  LoadWorkingRecord(data, working, m);
  SetNewUniques(*this, working);
  Bytes rewritten = WriteWorkingRecord(working, m);
  if (rewritten.size() <= kMaxRecordSize) data = std::move(rewritten);
  return index;
}

int Database::AddRawDataRecord(ByteView data) {
  // Room for a header: the first byte says a header is there, so that the
  // fields are read after it (it gets a real one when headers are kept).
  Bytes bytes(23 + data.size(), 0);
  bytes[0] = kRecordHeaderSize;
  std::copy(data.begin(), data.end(), bytes.begin() + 23);
  return AddRawRecord(bytes, true, nullptr);
}

int Database::DeleteRecords(int mode, bool deleteLinked, bool filteredOnly, LinkedChanges* linked) {
  if (mode < 0 || mode > 2) return 0;
  if (deleteLinked && !linked) return 0;  // the children's changes would be lost
  auto& records = RecordTable();
  int index = 0;
  while (index < GetNumRecords()) {
    const bool inView = !filteredOnly || ShouldInclude(*this, index) != 0;
    const bool remove = mode == 2 || (mode == 0 && inView) || (mode == 1 && !inView);
    if (!remove) {
      ++index;
      continue;
    }
    if (deleteLinked) {
      // A database linked to itself loses records of its own with the
      // linked ones, so the record is found again by its item.
      const RecordItem* item = records[static_cast<std::size_t>(index)].get();
      DeleteLinkedRecords(index, *this, *linked);
      if (GetRecord(index) != item) {
        const auto it = std::find_if(records.begin(), records.end(),
                                     [&](const std::unique_ptr<RecordItem>& r) { return r.get() == item; });
        if (it == records.end()) continue;
        index = static_cast<int>(it - records.begin());
      }
    }
    DeleteRecord(index, false, true);
  }
  return 0;
}

int CopyRecord(int index, const Database& from, Database& to) {
  auto working = from.ReadRecord(index);
  if (!working) return 1;
  if (Permissible(to.GetMasterRecord(), kPermAdd) != 0) {
    SetNewUniques(to, *working);
    to.AddRecord(*working);
  }
  return 1;
}

}  // namespace corvane
