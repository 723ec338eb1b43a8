#include "engine/RecordImporter.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

#include "engine/DateTimeText.h"
#include "engine/NumberText.h"
#include "engine/StringHelpers.h"
#include "engine/TypedText.h"
#include "storage/DateTime.h"
#include "storage/PopupList.h"
#include "storage/RecordIO.h"

namespace corvane {
namespace {

void StoreLE32(std::uint8_t* out, std::uint32_t v) {
  out[0] = static_cast<std::uint8_t>(v);
  out[1] = static_cast<std::uint8_t>(v >> 8);
  out[2] = static_cast<std::uint8_t>(v >> 16);
  out[3] = static_cast<std::uint8_t>(v >> 24);
}

std::uint32_t LoadLE32(const std::uint8_t* in) {
  return std::uint32_t{in[0]} | std::uint32_t{in[1]} << 8 | std::uint32_t{in[2]} << 16 |
         std::uint32_t{in[3]} << 24;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && strstri(a, b) == 0;
}

// An unchecked box is "0" (and anything starting with 0), an empty value,
// or the words FALSE, No and Off as spreadsheets write them; anything else
// is checked.
std::uint8_t CheckboxValue(std::string_view text) {
  if (text.empty() || text.front() == '0') return 0;
  if (EqualsIgnoringCase(text, "false") || EqualsIgnoringCase(text, "no") ||
      EqualsIgnoringCase(text, "off"))
    return 0;
  return 1;
}

// Whether a Checkbox value is one the import reads as meant: a checkbox
// word or a number.
bool ReadsAsCheckbox(std::string_view text) {
  static const DisplayFormats point{};
  return text.empty() || ReadCheckboxWord(text) || ReadsAsNumber(point, text);
}

// Whether a Unique or Link value starts with a number (a Link value goes on
// with the identity of its record).
bool StartsWithNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  return i < text.size() && text[i] >= '0' && text[i] <= '9';
}

}  // namespace

RecordImporter::IdentityKey RecordImporter::KeyOf(const RecordHeader& header) {
  IdentityKey key;
  std::memcpy(&key.user, header.user.data(), sizeof key.user);
  key.rest = std::uint64_t{header.created[0]} | std::uint64_t{header.created[1]} << 8 |
             std::uint64_t{header.created[2]} << 16 | std::uint64_t{header.unique} << 24;
  return key;
}

RecordImporter::RecordImporter(Database& db, bool columnsInFieldNumberOrder)
    : db_(db), master_(db.GetMasterRecord()) {
  column_.fill(-1);
  if (columnsInFieldNumberOrder) {
    for (int i = 0; i < kNumFields; ++i) column_[i] = i;
    columns_ = kNumFields;
  } else {
    // The columns an export writes: used, valid, exportable fields in
    // display order.
    int column = 0;
    for (int pos = 0; pos < kNumFields; ++pos) {
      const int f = master_.fieldorder[pos];
      if (f >= kNumFields || column_[f] >= 0) continue;
      const FieldDefType& def = master_.Fields[f];
      if (def.fieldtype != kFieldUnused && IsValidFieldType(def.fieldtype) && def.exportable)
        column_[f] = column++;
    }
    columns_ = column;
  }
  for (int i = 0; i < kNumFields; ++i) {
    const int type = master_.Fields[i].fieldtype;
    if (type == kFieldUnused) continue;
    lastUsed_ = i;
    textLimit_[i] = type == kFieldNote ? kImportNoteChars : kImportTextChars;
    if (type == kFieldLink) linkFields_.push_back(i);
  }
  trackIdentities_ = !linkFields_.empty() && master_.saveusername != 0;
  record_.reserve(4096);
  CollectExisting();
}

void RecordImporter::SetReport(ImportReport* report) {
  report_ = report;
  if (report_) report_->columns = columns_;
}

void RecordImporter::Note(int field, ImportIssue kind) {
  if (report_) report_->Note(field, kind, line_);
}

void RecordImporter::KeepLongText(int field) {
  if (field >= 0 && field < kNumFields) textLimit_[field] = kImportNoteChars;
}

void RecordImporter::CollectExisting() {
  std::vector<int> counted;
  for (int i = 0; i < kNumFields; ++i) {
    const int type = master_.Fields[i].fieldtype;
    if (type == kFieldUnique || type == kFieldLink) counted.push_back(i);
  }
  if (counted.empty() && !trackIdentities_) return;
  for (int r = 0; r < db_.GetNumRecords(); ++r) {
    const RecordItem* item = db_.GetRecord(r);
    if (!item) continue;
    const ByteView data(item->data);
    for (int f : counted) {
      int size = 0;
      const int offset = FindFieldDataOffsetAndSizeOfString(f, data, &size);
      if (offset >= 0 && size >= 4 && static_cast<std::size_t>(offset) + 4 <= data.size())
        usedValues_[f].insert(LoadLE32(data.data() + offset));
    }
    RecordHeader header;
    if (trackIdentities_ && GetHeaderOfRecord(data, header)) identities_.insert(KeyOf(header));
  }
}

RecordHeader RecordImporter::MakeHeader(const DelimitedRecord& line) {
  RecordHeader header;
  // A Link value exported with its record's identity gives the record that
  // identity back, unless another record already holds it; so Linked
  // records that name it find their parent again.
  for (int f : linkFields_) {
    if (column_[f] < 0) continue;
    const std::string_view text = GetRecordItem(line, column_[f]);
    const std::size_t comma = text.find(", ");
    if (comma == std::string_view::npos) continue;
    RecordHeader parsed;
    if (TextToRowHeader(std::string(text.substr(comma + 2)), parsed, true) != 1) continue;
    const IdentityKey key = KeyOf(parsed);
    if (key.user == 0 || identities_.contains(key)) break;
    header.user = parsed.user;
    header.created = parsed.created;
    header.unique = parsed.unique;
    SetStamp(header.modified, CurrentStamp(db_.GetClock()));
    identities_.insert(key);
    DeletedRecordGUID found;
    if (db_.Store().IsDeleted(header, &found)) db_.Store().RemoveDeletedHeader(found);
    return header;
  }
  InitNewHeader(header, master_, db_.Identities());
  if (trackIdentities_) identities_.insert(KeyOf(header));
  return header;
}

std::uint32_t RecordImporter::AssignUnique(int field, std::uint32_t value) {
  // A Unique number at or above the database's counter is kept and moves
  // the counter past it; one below it (0 and no number included), or one
  // that another record of the field holds, takes the counter's number and
  // moves it on, so that no two records share a number. A Link number is
  // what the Linked records of other databases refer to: it is kept unless
  // it is 0 or another record holds it. The counter always stays above
  // every number kept.
  auto& used = usedValues_[field];
  std::uint32_t& counter = master_.Unique;
  const bool unique = master_.Fields[field].fieldtype == kFieldUnique;
  if (value == 0 || (unique && value < counter) || used.contains(value)) {
    if (counter == 0) counter = 1;
    while (used.contains(counter)) counter = counter == UINT32_MAX ? 1 : counter + 1;
    value = counter;
    counter = counter == UINT32_MAX ? 1 : counter + 1;
  } else if (value >= counter && value != UINT32_MAX) {
    counter = value + 1;
  }
  used.insert(value);
  return value;
}

void RecordImporter::PutLength(std::uint16_t length) {
  record_.push_back(static_cast<std::uint8_t>(length));
  record_.push_back(static_cast<std::uint8_t>(length >> 8));
}

void RecordImporter::PutBytes(const void* bytes, std::size_t n) {
  const auto* p = static_cast<const std::uint8_t*>(bytes);
  record_.insert(record_.end(), p, p + n);
}

void RecordImporter::PutText(std::string_view text) {
  if (text.empty()) {
    PutLength(0);
    return;
  }
  PutLength(static_cast<std::uint16_t>(text.size() + 1));
  PutBytes(text.data(), text.size());
  record_.push_back(0);
}

void RecordImporter::PutCutText(int field, std::string_view text, std::size_t limit) {
  if (text.size() > limit) {
    Note(field, kValueCut);
    if (report_) report_->cutTo[field] = limit;
    text = text.substr(0, limit);
  }
  PutText(text);
}

void RecordImporter::PutField(int field, std::string_view value) {
  value = CText(value);
  std::uint8_t bytes[25] = {};
  switch (master_.Fields[field].fieldtype) {
    case kFieldText:
    case kFieldDBPopup:
    case kFieldConditional:
    case kFieldNote: {
      // Most values hold no line break and are stored as they are.
      if (std::none_of(value.begin(), value.end(), [](char c) { return c == '\r' || c == '\n'; })) {
        PutCutText(field, value, textLimit_[field]);
        break;
      }
      PutCutText(field, GetRidOfExtraCRs(value, std::string::npos), textLimit_[field]);
      break;
    }
    case kFieldInteger: {
      // An empty value stays empty, as an export writes an empty number.
      if (value.empty()) {
        PutLength(0);
        break;
      }
      if (!ReadInteger(value)) Note(field, kValueUnreadable);
      const long n = AtoL(value);
      const long clamped = n < INT32_MIN ? INT32_MIN : n > INT32_MAX ? INT32_MAX : n;
      StoreLE32(bytes, static_cast<std::uint32_t>(static_cast<std::int32_t>(clamped)));
      PutLength(4);
      PutBytes(bytes, 4);
      break;
    }
    case kFieldFloat:
    case kFieldCalculated:
      if (!value.empty() && !ReadsAsNumber(db_.Formats(), value)) Note(field, kValueUnreadable);
      PutCutText(field, value, kImportNumberChars);
      break;
    case kFieldPopup: {
      VeskGUID identity;
      SetNoValue(identity);
      if (value.size() > kImportTextChars) {
        Note(field, kValueCut);
        if (report_) report_->cutTo[field] = kImportTextChars;
      }
      const std::string text(value.substr(0, kImportTextChars));
      db_.Store().GetPopupVal(field, text, &identity);
      // A list that holds as many items as it can takes no new one.
      if (NoValue(identity) && !text.empty() && strstri(text, "No Value") == std::string_view::npos)
        Note(field, kValueUnreadable);
      ReadPopupValueIntoMemory(identity, bytes);
      PutLength(14);
      PutBytes(bytes, 14);
      break;
    }
    case kFieldCheckbox:
      if (!ReadsAsCheckbox(value)) Note(field, kValueUnreadable);
      bytes[0] = CheckboxValue(value);
      PutLength(1);
      PutBytes(bytes, 1);
      break;
    case kFieldUnique:
    case kFieldLink: {
      // Negative and oversized numbers count as no number.
      const long n = AtoL(value);
      const auto number = (n < 0 || n > long{UINT32_MAX}) ? 0u : static_cast<std::uint32_t>(n);
      const std::uint32_t stored = AssignUnique(field, number);
      if (!value.empty() && !StartsWithNumber(value))
        Note(field, kValueUnreadable);
      else if (!value.empty() && stored != number)
        Note(field, kValueRenumbered);
      StoreLE32(bytes, stored);
      PutLength(4);
      PutBytes(bytes, 4);
      break;
    }
    case kFieldImage:  // images are not imported from text
      if (!value.empty()) Note(field, kValueNotStored);
      PutLength(1);
      PutBytes(bytes, 1);
      break;
    case kFieldDate: {
      int month = 1, day = 1, year = 1904;
      if (const auto date = ReadDate(db_.Formats(), value)) {
        month = date->month, day = date->day, year = date->year;
      } else {
        Note(field, kValueUnreadable);
        str2datevars(db_.Formats(), value, month, day, year);
      }
      SaveDate(month, day, year, bytes);
      PutLength(4);
      PutBytes(bytes, 4);
      break;
    }
    case kFieldTime: {
      // An empty value is no time, as "No Time" is.
      int hour = 0, minute = 0, second = 0;
      if (const auto time = ReadTime(value)) {
        hour = time->hour, minute = time->minute, second = time->second;
      } else {
        Note(field, kValueUnreadable);
        str2timevars(db_.Formats(), value, hour, minute, second);
      }
      SaveTime(hour, minute, second, bytes);
      PutLength(4);
      PutBytes(bytes, 4);
      break;
    }
    case kFieldLinked: {
      // The link value, the linked record's identity, zero stamps and an
      // empty display text.
      const long n = AtoL(value);
      StoreLE32(bytes, static_cast<std::uint32_t>(n));
      RecordHeader linked;
      const std::size_t comma = value.find(", ");
      if (comma == std::string_view::npos ||
          TextToRowHeader(std::string(value.substr(comma + 2)), linked, true) != 1) {
        if (!value.empty()) Note(field, kValueUnreadable);
        linked = RecordHeader{};
        InitNewHeader(linked, master_, db_.Identities());
      }
      VeskGUID identity;
      ConvertHeaderToGUID(linked, identity);
      identity.flags = 0;
      WriteGUIDIntoMemory(identity, bytes + 4);
      PutLength(25);
      PutBytes(bytes, 25);
      break;
    }
    default:  // Heading, Relationship, External: nothing is stored
      if (!value.empty()) Note(field, kValueNotStored);
      PutLength(0);
      break;
  }
}

Result RecordImporter::Import(const DelimitedRecord& line) {
  if (db_.GetNumRecords() >= kMaxRecords) {
    return Result::Fail(kImportFailed, "Line " + std::to_string(line.line) + ": the database already holds " +
                                           std::to_string(kMaxRecords) + " records, as many as it can");
  }
  record_.clear();
  line_ = line.line;
  if (report_ && line.fieldCount > columns_) {
    // Empty values past the last column (a delimiter before the line end)
    // lose nothing.
    const auto kept = static_cast<int>(line.values.size());
    bool lost = line.fieldCount > kept;
    for (int i = columns_; !lost && i < std::min(line.fieldCount, kept); ++i)
      lost = !line.values[static_cast<std::size_t>(i)].empty();
    if (lost) report_->NoteExtra(line.line);
  }
  if (master_.saveusername) {
    const RecordHeader header = MakeHeader(line);
    std::uint8_t bytes[kRecordHeaderSize];
    WriteRecordHeaderIntoMemory(header, bytes);
    record_.push_back(static_cast<std::uint8_t>(kRecordHeaderSize));
    PutBytes(bytes, sizeof bytes);
  } else {
    record_.push_back(0);
  }
  for (int i = 0; i < kNumFields; ++i) {
    if (master_.Fields[i].fieldtype == kFieldUnused) {
      if (i > lastUsed_) {
        PutLength(kEndMarker);
        break;
      }
      PutLength(0);
      continue;
    }
    PutField(i, column_[i] >= 0 ? GetRecordItem(line, column_[i]) : std::string_view());
  }
  if (record_.size() > kMaxRecordSize) {
    return Result::Fail(kImportFailed, "Line " + std::to_string(line.line) + ": the record needs " +
                                           std::to_string(record_.size()) + " bytes, more than the " +
                                           std::to_string(kMaxRecordSize) + " a record can hold");
  }
  const int index = db_.AddRawRecord(record_, false, nullptr);
  if (index < 0 || index >= db_.GetNumRecords()) {
    return Result::Fail(kImportFailed, "Line " + std::to_string(line.line) + ": the record could not be stored");
  }
  db_.Store().SetModified(index, true);
  db_.Store().SetDBChanged(true);
  return Result::Ok();
}

}  // namespace corvane
