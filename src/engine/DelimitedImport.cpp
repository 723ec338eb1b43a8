#include "engine/DelimitedImport.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/RecordImporter.h"
#include "storage/DeletedLog.h"

namespace corvane {
namespace {

// Derives the fields of a new schema while the text is read: the first
// record decides the fields (and names them), every data record is measured.
class SchemaDeriver {
 public:
  SchemaDeriver(MasterRecord& master, bool firstLineHasFieldNames)
      : master_(master), names_(firstLineHasFieldNames) {}

  void First(const DelimitedRecord& record) {
    count_ = std::min(record.fieldCount, kNumFields);
    for (int i = 0; i < count_; ++i) {
      FieldDefType& field = master_.Fields[Field(i)];
      field.fieldtype = kFieldText;
      if (names_) SetFixedText(field.fieldname, GetRecordItem(record, i).substr(0, 19));
    }
  }
  void Measure(const DelimitedRecord& record) {
    for (int i = 0; i < count_; ++i)
      largest_[i] = std::max(largest_[i], GetFieldSize(record, i));
  }
  void Finish() {
    for (int i = 0; i < count_; ++i) {
      FieldDefType& field = master_.Fields[Field(i)];
      if (largest_[i] > kLongestTextColumn) {
        field.fieldtype = kFieldNote;
        field.popupmode = 1;
      }
      // The size is kept on 16 bits in the file.
      field.sizealloc = std::min(largest_[i] + 10, 32767);
    }
  }
  int Count() const { return count_; }
  int Field(int column) const { return master_.fieldorder[column] % kNumFields; }

 private:
  MasterRecord& master_;
  bool names_;
  int count_ = 0;
  std::array<int, kNumFields> largest_{};
};

// Deletes every record, entering each in the deleted-record log as
// deleting them one by one does. The log keeps only its newest entries, so
// only the last records that fit are entered.
void DeleteAllRecordsLogged(Database& db) {
  std::vector<int> logged;
  for (int i = db.GetNumRecords() - 1;
       i >= 0 && logged.size() < kMaxDeletedEntries; --i)
    if (db.GetRecordHeader(i, nullptr)) logged.push_back(i);
  for (auto it = logged.rbegin(); it != logged.rend(); ++it) db.Store().AddToDeletedRecordsHeader(*it);
  db.Store().DeleteAllRecordsNoSaveHeader();
}

// Hands on the text of another source and fails at the first NUL byte,
// naming its line: a NUL would end a record in the middle of its line.
class NulRefusingSource final : public TextSource {
 public:
  explicit NulRefusingSource(TextSource& inner) : inner_(inner) {}
  std::size_t Read(char* buffer, std::size_t size) override {
    if (Failed()) return 0;
    const std::size_t n = inner_.Read(buffer, size);
    if (inner_.Failed()) {
      Fail(inner_.FailureText(), inner_.FailureLine());
      return 0;
    }
    const std::string_view text(buffer, n);
    const std::size_t nul = text.find('\0');
    lines_.Count(text.substr(0, nul));
    if (nul != std::string_view::npos) {
      Fail("the file holds a NUL byte on line " + std::to_string(lines_.Line()) +
               "; it is not delimited text",
           lines_.Line());
      return 0;
    }
    return n;
  }
  std::uint64_t SizeHint() const override { return inner_.SizeHint(); }
  std::uint64_t Position() const override { return inner_.Position(); }

 private:
  TextSource& inner_;
  LineCounter lines_;
};

}  // namespace

Result CSVToPDB(TextSource& original, Database& db, bool firstLineHasFieldNames, int* recordCount,
                int importMode, std::string_view delimiter, DelimitedProgress* progress,
                ImportChecks* checks) {
  NulRefusingSource source(original);
  if (checks) checks->report = ImportReport{};
  db.Context().delimited.utilsImportDelimiter = DelimiterChar(delimiter);
  const char d = DelimiterChar(delimiter);
  if (recordCount) *recordCount = 0;
  if (IsUnusableDelimiter(d))
    return Result::Fail(kImportFailed, "A quote, a line break or NUL can't be the delimiter");
  if (importMode < kImportNewDatabase || importMode > kImportAppend)
    return Result::Fail(kImportFailed, "Unknown import mode " + std::to_string(importMode));

  // A failed or cancelled import leaves the database as it found it:
  // records, popup lists, schema and unique counters, changed flags.
  const auto before = db.TakeSnapshot();
  MasterRecord& master = db.GetMasterRecord();
  if (importMode == kImportNewDatabase) {
    db.Store().DeleteAllRecordsNoSaveHeader();
    SetDefaultRecordInfo(master, db.Identities());
  } else if (importMode == kImportReplace) {
    DeleteAllRecordsLogged(db);
  }

  std::optional<RecordImporter> importer;
  if (importMode != kImportNewDatabase) {
    importer.emplace(db, false);
    if (checks) importer->SetReport(&checks->report);
  }
  SchemaDeriver deriver(master, firstLineHasFieldNames);
  bool first = true;
  Result recordFailure;
  long lastLine = 0;
  int added = 0;
  const auto onRecord = [&](const DelimitedRecord& record) {
    lastLine = record.line;
    if (checks && record.unterminatedQuote) checks->report.NoteUnterminatedQuote(record.line);
    if (first) {
      first = false;
      if (importMode == kImportNewDatabase) {
        deriver.First(record);
        importer.emplace(db, false);
        // Until every value was seen a derived field may still become a Note.
        for (int i = 0; i < deriver.Count(); ++i) importer->KeepLongText(deriver.Field(i));
        if (checks) importer->SetReport(&checks->report);
        // The first line decides the fields: values past the last field of
        // the schema are not imported (a first line of data is counted when
        // it is imported, like every other).
        if (checks && firstLineHasFieldNames && record.fieldCount > kNumFields)
          checks->report.NoteExtra(record.line);
      }
      if (firstLineHasFieldNames) return true;
    }
    if (importMode == kImportNewDatabase) deriver.Measure(record);
    if (Result stored = importer->Import(record); !stored) {
      recordFailure = std::move(stored);
      return false;
    }
    ++added;
    return true;
  };
  const DelimitedReadResult read = ReadDelimitedRecords(source, d, onRecord, progress);

  if (importMode == kImportNewDatabase) {
    deriver.Finish();
    db.ReCheckFlags(true);  // the new database counts as open
  } else {
    db.CreateFilterTable();
  }
  if (read == DelimitedReadResult::kDone && checks && checks->strict && checks->report.Any()) {
    std::string why = "The import was refused: not every value can be kept as written";
    for (const std::string& line : DescribeImportReport(checks->report, master, db.Formats()))
      why += "; " + line;
    db.RestoreSnapshot(*before);
    return Result::Fail(kImportFailed, std::move(why));
  }
  if (read == DelimitedReadResult::kDone) {
    if (recordCount) *recordCount = added;
    return Result::Ok();
  }
  db.RestoreSnapshot(*before);
  if (read == DelimitedReadResult::kFailed)
    return Result::Fail(kImportFailed, "Error:Reading Line " +
                                           std::to_string(source.FailureLine() ? source.FailureLine() : lastLine + 1) +
                                           "! " + source.FailureText());
  if (read == DelimitedReadResult::kCancelled)
    return Result::Fail(kImportFailed, "The import was cancelled after " + std::to_string(added) + " records");
  if (!recordFailure.ok()) return recordFailure;
  return Result::Fail(kImportFailed, "The import was stopped after " + std::to_string(added) + " records");
}

Result CSVToPDB(const std::string& path, Database& db, bool firstLineHasFieldNames, int* recordCount,
                int importMode, std::string_view delimiter, DelimitedProgress* progress,
                ImportChecks* checks) {
  db.Context().delimited.utilsImportDelimiter = DelimiterChar(delimiter);
  if (recordCount) *recordCount = 0;
  FileTextSource source(path);
  if (!source.IsOpen()) return Result::Fail(kImportFailed, "Cannot open " + path + " for reading");
  return CSVToPDB(source, db, firstLineHasFieldNames, recordCount, importMode, delimiter, progress,
                  checks);
}

int InitMasterRecord(Database& db, std::istream& file, bool firstLineHasFieldNames) {
  MasterRecord& master = db.GetMasterRecord();
  SetDefaultRecordInfo(master, db.Identities());
  file.clear();
  file.seekg(0);
  if (file.fail()) return 0;
  SchemaDeriver deriver(master, firstLineHasFieldNames);
  bool first = true;
  StreamTextSource source(file);
  ReadDelimitedRecords(source, db.Context().delimited.utilsImportDelimiter,
                       [&](const DelimitedRecord& record) {
                         if (first) deriver.First(record);
                         if (!first || !firstLineHasFieldNames) deriver.Measure(record);
                         first = false;
                         return true;
                       });
  deriver.Finish();
  file.clear();
  file.seekg(0);
  db.ReCheckFlags(true);
  return file.fail() ? 0 : 1;
}

Result ImportCSVToRecord(Database& db, const DelimitedRecord& line,
                         bool columnsInFieldNumberOrder) {
  RecordImporter importer(db, columnsInFieldNumberOrder);
  return importer.Import(line);
}

}  // namespace corvane
