// The engine's database object: the record operations with what follows
// them, opening with the pending flags applied, and saving.
#include "engine/Database.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "crypto/DatabaseCrypto.h"
#include "engine/Calculation.h"
#include "engine/DatabaseOpen.h"
#include "engine/DefaultValues.h"
#include "engine/Filters.h"
#include "engine/Links.h"
#include "engine/Sorting.h"
#include "storage/RecordIO.h"

namespace corvane {

Database::Database(EngineContext& context) : context_(&context), store_(&context.identities) {}

Database::~Database() {
  if (openDatabases_) openDatabases_->Pop(*this);
}

void Database::Init() {
  store_.Init();
  view_.SetQuickSearchText("");
  view_.ClearRows();
}

void Database::Error(const char* format, ...) {
  char buffer[2048];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  store_.Error("%s", buffer);
}

Result Database::Open(const std::string& path, const OpenOptions& options) {
  return OpenWithPasswords(*this, path, options);
}

Result Database::OpenFile(const std::string& path, std::vector<std::string>* problems,
                          OpenView view) {
  store_.SetFileName(path);
  return OpenFile(problems, view);
}

Result Database::OpenFile(std::vector<std::string>* problems, OpenView view) {
  link_.reset();
  openView_ = view;
  view_.ClearRows();
  const int code = store_.ReadFromFile(problems);
  if (code != kFileOK) return Result::Fail(code, LastError());
  // The records were entered in the ID map as they were read; a re-sort on
  // open moves them, and then they are entered again.
  const MasterRecord& m = GetMasterRecord();
  const bool mayMove = m.resort;
  ReCheckFlags(true);
  if (mayMove) store_.BuildUIDMap();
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
  if (afterOpen) store_.MarkFileOpen();
  if (acted || afterOpen) CreateFilterTable();
}

Result Database::Save(const std::string& path, const WriteDevice* device) {
  DatabaseEncipher encipher;
  return store_.Save(path, device, &encipher);
}

void Database::CloseFile() {
  store_.CloseFile();
  view_.ClearRows();
}

struct Database::Snapshot {
  std::shared_ptr<const CorvanePDB::Snapshot> store;
  DatabaseView::FieldFlags fieldChanged;
  std::string quickSearch;
  std::vector<std::int32_t> rows;
};

std::shared_ptr<const Database::Snapshot> Database::TakeSnapshot() const {
  auto s = std::make_shared<Snapshot>();
  s->store = store_.TakeSnapshot();
  s->fieldChanged = view_.ChangedFields();
  s->quickSearch = view_.QuickSearchText();
  s->rows = view_.FilterTable();
  return s;
}

void Database::RestoreSnapshot(const Snapshot& s) {
  store_.RestoreSnapshot(*s.store);
  view_.SetChangedFields(s.fieldChanged);
  view_.SetQuickSearchText(s.quickSearch);
  view_.SetRows(s.rows);
}

void Database::CreateFilterTable() {
  if (!KeepsView()) return;
  view_.SetRows(FilteredRows(*this));
  ++context_->filterTablesBuilt;
}

int Database::SaveRecord(int* index, WorkingRecord& working, bool resort, bool stamp) {
  if (!store_.SaveRecord(index, working, stamp)) return 0;
  if (resort) *index = FixRecordOutOfPlace(*this, *index);
  return 1;
}

int Database::AddRecord(WorkingRecord& working, bool newHeader) {
  int index = store_.AppendRecord(working, newHeader);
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
  const int index = store_.AddRawRecord(bytes, isNew, uid);
  if (index == kRecordNotAdded || !isNew) return index;
  // Unique and Link numbers are set in the working form; without such
  // fields the bytes stay as given.
  const MasterRecord& m = GetMasterRecord();
  const bool anyNumbered = std::any_of(m.Fields.begin(), m.Fields.end(), [](const FieldDefType& f) {
    return f.fieldtype == kFieldUnique || f.fieldtype == kFieldLink;
  });
  if (!anyNumbered) return index;
  Bytes& data = store_.GetRecord(index)->data.Mutable();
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
      const RecordItem* item = GetRecord(index);
      DeleteLinkedRecords(index, *this, *linked);
      if (GetRecord(index) != item) {
        int found = 0;
        while (found < GetNumRecords() && GetRecord(found) != item) ++found;
        if (found == GetNumRecords()) continue;
        index = found;
      }
    }
    store_.DeleteRecord(index, false, true);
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
