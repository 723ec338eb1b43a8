#include "cli/EditSupport.h"

#include <algorithm>
#include <iostream>
#include <nlohmann/json.hpp>

#include "cli/RecordText.h"
#include "crypto/Permissions.h"
#include "engine/FieldText.h"

namespace corvane::cli {
namespace {

const char* OperationWord(int op) {
  switch (op) {
    case kPermAdd: return "added";
    case kPermEdit: return "edited";
    default: return "deleted";
  }
}

}  // namespace

std::unique_ptr<Database> OpenForEditing(EngineContext& context, const std::string& path,
                                         const PasswordOptions& options, int op) {
  auto db = OpenUnlocked(context, path, options);
  if (!db) return nullptr;
  const MasterRecord& m = db->GetMasterRecord();
  switch (CheckPermissions(m, op)) {
    case kPermAllowed:
      return db;
    case kPermPassword:
      // The open check already took the same password when it asked for one.
      if (CheckPermissions(m, kPermOpen) == kPermPassword || CheckPermissionPassword(m, options, path, std::string("records are ") + OperationWord(op),
                                  "Password for " + path + ": "))
        return db;
      return nullptr;
    case kPermViewOnly:
      if (op == kPermEdit) {
        Fail(path, "Access Temporarily Denied: View Only Support still in Development..");
        return nullptr;
      }
      [[fallthrough]];
    default:
      Fail(path, std::string("Access Denied: This Database does not permit records being ") + OperationWord(op) +
                     ".");
      return nullptr;
  }
}

int ResolveRecord(const Database& db, const std::string& arg, std::string& why) {
  const int count = db.GetNumRecords();
  const bool digits = !arg.empty() && arg.size() <= 6 &&
                      std::all_of(arg.begin(), arg.end(), [](char c) { return c >= '0' && c <= '9'; });
  const int number = digits ? std::stoi(arg) : 0;
  if (number >= 1 && number <= count) return number - 1;
  why = "no record " + arg + " (records are numbered from 1 as dump prints them; the database has " +
        (count ? std::to_string(count) + " record" + (count == 1 ? "" : "s") : "no records") + ")";
  return -1;
}

bool FieldTakesText(const Database& db, int field, std::string& why) {
  const MasterRecord& m = db.GetMasterRecord();
  const int type = FieldType(field, m);
  const std::string name = "field '" + ToUtf8(FieldName(field, m)) + "'";
  switch (type) {
    case kFieldUnused:
      why = "field " + std::to_string(field + 1) + " is not used";
      return false;
    case kFieldCalculated:
    case kFieldConditional:
      why = name + " is calculated from other fields; it cannot be set";
      return false;
    case kFieldLink:
    case kFieldLinked:
      why = name + " links records of two databases; it is not set from text here";
      return false;
    case kFieldImage:
    case kFieldHeading:
    case kFieldRelationship:
    case kFieldExternal:
      why = name + " (" + FieldTypeName(type) + ") takes no text value";
      return false;
    default:
      if (!IsValidFieldType(type)) {
        why = name + " has an unknown type";
        return false;
      }
      return true;
  }
}

bool FieldEditable(const Database& db, ByteView record, int field, std::string& why) {
  const MasterRecord& m = db.GetMasterRecord();
  RecordHeader header;
  if (GetHeaderOfRecord(record, header) && (header.flags & kFlagRecordEnciphered)) {
    why = "the record is enciphered; it cannot be changed here";
    return false;
  }
  if (IsFieldEncryptedByPtr(record, field, m)) {
    why = "field '" + ToUtf8(FieldName(field, m)) + "' is enciphered in this record; it cannot be changed here";
    return false;
  }
  return true;
}

void PrintRecordRow(Database& db, int index, Format format, std::ostream& out) {
  const std::vector<int> fields = ShownFields(db);
  const MasterRecord& m = db.GetMasterRecord();
  std::vector<std::string> names{"Record"}, values{std::to_string(index + 1)};
  const ByteView bytes = db.GetRawRecord(index);
  for (int f : fields) {
    names.push_back(ToUtf8(FieldName(f, m)));
    std::string text;
    GetFieldOfPtrStr(db, bytes, f, text, kUnbounded, 1);
    values.push_back(ToUtf8(text));
  }
  switch (format) {
    case Format::kJson: {
      const std::vector<std::string> fieldNames(names.begin() + 1, names.end());
      const std::vector<std::string> fieldValues(values.begin() + 1, values.end());
      out << nlohmann::json{{"record", index + 1}, {"fields", fieldNames}, {"values", fieldValues}}.dump(2)
          << "\n";
      break;
    }
    case Format::kCsv:
    case Format::kTsv: {
      const char delimiter = format == Format::kCsv ? ',' : '\t';
      for (const auto* row : {&names, &values}) {
        for (std::size_t i = 0; i < row->size(); ++i)
          out << (i ? std::string(1, delimiter) : "") << QuoteDelimited((*row)[i], delimiter);
        out << "\n";
      }
      break;
    }
    case Format::kText:
      PrintTable({names, values}, out);
      break;
  }
}

}  // namespace corvane::cli
