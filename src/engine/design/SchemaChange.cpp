/*
 * Carries every record of a database from its current schema into a changed one. ApplySchemaChange
 * reads each record's values as text in the old layout and swaps in the new master record. It then
 * rebuilds each record in the new layout, copying slot bytes where the type is kept and converting
 * through text (Convertible) where it changes. It may recalculate formula fields, and finally
 * compares the values as text to mark the records that really changed. A snapshot taken once the
 * old texts are read is restored on any refusal and at the end of a dry run; ConvertValueText
 * applies the same conversion rules to a single value.
 */
#include "engine/design/SchemaChange.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/Calculation.h"
#include "engine/DateTimeText.h"
#include "engine/FieldText.h"
#include "engine/NumberText.h"
#include "storage/ByteOrder.h"
#include "storage/StringsCI.h"

namespace corvane::design {
namespace {

// The most bytes a stored record may take; a layout that makes any record larger is refused.
constexpr std::size_t kMaxStoredRecord = 0xFFFF;
constexpr std::size_t kMaxNoteChars = 2001;
constexpr std::size_t kMaxFloatChars = 16;

// For these types, CopySlot keeps a terminating NUL, and a failed conversion into them keeps a cut
// copy of the text.
bool HoldsText(int type) {
  return type == kFieldText || type == kFieldNote || type == kFieldDBPopup;
}
bool Calculated(int type) { return type == kFieldCalculated || type == kFieldConditional; }

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string Trim(const std::string& s) {
  std::size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return s.substr(a, b - a);
}

// The runs of decimal digits of a text, as numbers.
std::vector<long> DigitRuns(const std::string& s) {
  // Only the first nine digits of a run count, so a value stays within 999999999: '12/31/2024'
  // gives 12, 31, 2024.
  std::vector<long> runs;
  for (std::size_t i = 0; i < s.size();) {
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) { ++i; continue; }
    long v = 0;
    std::size_t n = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
      if (n++ < 9) v = v * 10 + (s[i] - '0');
      ++i;
    }
    runs.push_back(v);
  }
  return runs;
}

// A number in the text, as the user's decimal style writes it or with a
// point; nothing else may follow it.
bool WholeDouble(const std::string& text, const DisplayFormats& formats, double& value) {
  std::string t = Trim(text);
  if (t.empty()) return false;
  std::string withPoint = t;
  std::replace(withPoint.begin(), withPoint.end(), ',', '.');
  // When numericformat is 1, commas are read as points ('3,5' is 3.5); otherwise a comma makes the
  // text refused.
  const std::string& candidate = formats.numericformat == 1 ? withPoint : t;
  std::size_t digits = 0;
  for (std::size_t i = 0; i < candidate.size(); ++i) {
    const char c = candidate[i];
    if (std::isdigit(static_cast<unsigned char>(c))) ++digits;
    else if (!((c == '-' || c == '+') && i == 0) && c != '.' && c != 'e' && c != 'E') return false;
  }
  // Only digits, a leading sign, points and exponent letters pass the scan above, and at least one
  // digit is required before ScanDouble reads the text.
  if (digits == 0) return false;
  return ScanDouble(candidate, value);
}

// A whole number (a number whose fraction is zero) within 32 bits.
bool WholeNumber(const std::string& text, const DisplayFormats& formats, long& value) {
  double v = 0;
  if (!WholeDouble(text, formats, v)) return false;
  // The value must be whole and within 32 bits: '2.0' gives 2, while '2.5' and '3e9' are refused.
  if (v != static_cast<double>(static_cast<long long>(v)) || v < INT32_MIN || v > INT32_MAX) return false;
  value = static_cast<long>(v);
  return true;
}

bool Convertible(const Database& db, int field, const std::string& text, std::string& settable,
                 std::string& why) {
  const MasterRecord& m = db.GetMasterRecord();
  const FieldDefType& def = m.Fields[static_cast<std::size_t>(field)];
  const std::string t = Trim(text);
  // settable starts as the text itself; the cases below replace it with a normalised form or empty
  // it.
  settable = text;
  switch (def.fieldtype) {
    case kFieldText:
    case kFieldDBPopup:
      // The untrimmed text's byte length is measured against sizealloc; a negative size allows
      // only empty text.
      if (text.size() > static_cast<std::size_t>(std::max(0, def.sizealloc))) {
        why = "'" + text + "' is longer than " + std::to_string(def.sizealloc) + " characters";
        return false;
      }
      return true;
    case kFieldNote:
      if (text.size() > kMaxNoteChars) {
        why = "the text is longer than 2001 characters";
        return false;
      }
      return true;
    case kFieldInteger: {
      long v = 0;
      // An empty Integer becomes 0, whereas empty Unique, Link and Float values become empty text.
      if (t.empty()) { settable = "0"; return true; }
      if (!WholeNumber(t, db.Formats(), v)) {
        why = "'" + text + "' is not a whole number";
        return false;
      }
      settable = std::to_string(v);
      return true;
    }
    case kFieldUnique:
    case kFieldLink: {
      long v = 0;
      if (t.empty()) { settable.clear(); return true; }
      if (!WholeNumber(t, db.Formats(), v) || v < 1) {
        why = "'" + text + "' is not a number from 1 up";
        return false;
      }
      settable = std::to_string(v);
      return true;
    }
    case kFieldFloat: {
      if (t.empty()) { settable.clear(); return true; }
      double v = 0;
      if (!WholeDouble(t, db.Formats(), v)) {
        why = "'" + text + "' is not a number";
        return false;
      }
      // Formatted with sizealloc decimal places, limited to 0-4, in the database's formats, and
      // refused past 16 characters.
      settable = format_number(v, std::clamp(def.sizealloc, 0, 4), db.Formats());
      if (settable.size() > kMaxFloatChars) {
        why = "'" + text + "' has more than 16 characters as a number";
        return false;
      }
      return true;
    }
    case kFieldCheckbox: {
      const std::string l = Lower(t);
      // Words are compared trimmed and lower-cased, so ' Yes ' sets 1.
      if (l.empty() || l == "0" || l == "false" || l == "no" || l == "off") { settable = "0"; return true; }
      if (l == "1" || l == "true" || l == "yes" || l == "on") { settable = "1"; return true; }
      why = "'" + text + "' is not a check box value (0/1, yes/no, true/false)";
      return false;
    }
    case kFieldPopup: {
      // Text containing 'No Value' is taken as no value; a text missing from the list is accepted
      // while the list holds fewer than kMaxPopups items.
      if (t.empty() || strstri(t, "No Value") != std::string::npos) { settable = "No Value"; return true; }
      const PopupField* list = db.GetPopupList(field);
      const bool present = list && std::any_of(list->items.begin(), list->items.end(),
                                               [&](const PopupItem& i) { return !i.emptySlot && i.text == text; });
      if (!present && list && list->numpopups() >= kMaxPopups) {
        why = "'" + text + "' does not fit: the popup list already holds 60 items";
        return false;
      }
      return true;
    }
    case kFieldDate: {
      if (t.empty() || strstri(t, "No Date") != std::string::npos) { settable = "No Date"; return true; }
      int month = 1, day = 1, year = 1904;
      // The date is read, written back in the date format and its digit runs compared, so text the
      // reader would take differently is refused.
      str2datevars(db.Formats(), t, month, day, year);
      const std::vector<long> given = DigitRuns(t);
      const std::vector<long> shown = DigitRuns(Date2Str(db.Formats(), month, day, year));
      bool same = given.size() == 3 && shown.size() == 3;
      for (std::size_t i = 0; same && i < 3; ++i)
        same = given[i] == shown[i] || (given[i] < 100 && shown[i] % 100 == given[i]);
      if (!same) {
        why = "'" + text + "' is not a date in the date format";
        return false;
      }
      return true;
    }
    case kFieldTime: {
      if (t.empty() || strstri(t, "No Time") != std::string::npos) { settable = "No Time"; return true; }
      int hour = 0, minute = 0, second = 0;
      const int r = str2timevars(db.Formats(), t, hour, minute, second);
      const std::vector<long> given = DigitRuns(t);
      bool ok = r >= 0 && !given.empty() && given.size() <= 3;
      const long parts[3] = {hour, minute, second};
      for (std::size_t i = 0; ok && i < given.size(); ++i)
        ok = given[i] == parts[i] || (i == 0 && (given[i] + 12) % 24 == parts[i]) || (i == 0 && given[i] == 12 && parts[i] == 0);
      if (!ok) {
        why = "'" + text + "' is not a time in the time format";
        return false;
      }
      return true;
    }
    default:
      // Other types, Calculated among them, take no value from text; only empty text passes, as an
      // empty value.
      settable.clear();
      if (!t.empty()) {
        why = "a " + std::string(FieldTypeName(def.fieldtype)) + " field holds no value set from text";
        return false;
      }
      return true;
  }
}

// Copies a slot's bytes into a slot of another size; a text slot always
// keeps a NUL at its end.
void CopySlot(ByteView from, std::span<std::uint8_t> to, int type) {
  const std::size_t n = std::min(from.size(), to.size());
  std::copy_n(from.begin(), n, to.begin());
  std::fill(to.begin() + static_cast<std::ptrdiff_t>(n), to.end(), std::uint8_t{0});
  // Example: a 40-byte text slot copied into 20 bytes keeps at most 19 characters, since its last
  // byte is zeroed.
  if (!to.empty() && (HoldsText(type) || type == kFieldFloat || Calculated(type))) to.back() = 0;
}

std::string ExportText(const Database& db, ByteView record, int field) {
  std::string text;
  GetFieldOfPtrStr(db, record, field, text, kUnbounded, 1);
  return text;
}

// Sets a value from its text; a Link field from its number alone (its text
// form is "number, identity", which a value converted here lacks).
void SetValue(Database& db, int field, const std::string& text, MasterRecord& m, WorkingRecord& w) {
  const auto slot = WorkingSlot(field, w);
  if (FieldType(field, m) == kFieldLink && slot.size() >= 4) {
    // strtoul gives 0 for text without leading digits, an empty text included.
    StoreLE32(slot.data(), static_cast<std::uint32_t>(std::strtoul(text.c_str(), nullptr, 10)));
    return;
  }
  SetFieldStr(db, field, text, m, w);
}

// The text a value of another type is made from: the export form, except
// that a Link gives its number and a Linked field its display text (the
// identities of the export form mean nothing to another type).
std::string RetypeText(const Database& db, ByteView record, int field) {
  const MasterRecord& m = db.GetMasterRecord();
  const int type = FieldType(field, m);
  // An enciphered Link's bytes are not its number, so it takes the export form instead.
  if (type == kFieldLink && !IsFieldEncryptedByPtr(record, field, m)) {
    const ByteView slot = RecordSlot(field, record);
    return slot.size() >= 4 ? std::to_string(LoadLE32(slot.data())) : std::string();
  }
  std::string text;
  GetFieldOfPtrStr(db, record, field, text, kUnbounded, type == kFieldLinked ? 0 : 1);
  return text;
}

}  // namespace

SlotSources SameSlots(const MasterRecord& master) {
  SlotSources s{};
  for (int f = 0; f < kNumFields; ++f)
    s[static_cast<std::size_t>(f)] = master.Fields[static_cast<std::size_t>(f)].fieldtype ? f : kNoSource;
  return s;
}

std::string FieldLabel(const MasterRecord& master, int field) {
  return "'" + FieldName(field, master) + "'";
}

bool AnyRecordHeldEnciphered(const Database& db) {
  for (int i = 0; i < db.GetNumRecords(); ++i) {
    RecordHeader header;
    // A record whose header cannot be read counts as not enciphered.
    if (GetHeaderOfRecord(db.GetRawRecord(i), header) &&
        (header.flags & (kFlagRecordEnciphered | kFlagFieldsEnciphered)))
      return true;
  }
  return false;
}

void TouchSchema(Database& db) {
  MasterRecord& m = db.GetMasterRecord();
  UpdateHeader(m.masterrecordheader, db.GetClock());
  db.Store().SchemaAttr() |= kAttrDirty;
  db.Store().SetDBChanged(true);
}

bool ConvertValueText(const Database& db, int field, const std::string& text, std::string& settable,
                      std::string& why) {
  if (field < 0 || field >= kNumFields) {
    why = "no such field";
    return false;
  }
  return Convertible(db, field, text, settable, why);
}

Result ApplySchemaChange(Database& db, const SchemaChange& change, const DesignOptions& options,
                         DesignReport& report) {
  // Converting and comparing values needs their plain bytes, so nothing proceeds while any record
  // is enciphered.
  if (AnyRecordHeldEnciphered(db))
    return Result::Fail(0, "records are enciphered: open the database with its encryption password to change its fields");
  // A copy, because the master record is overwritten below while the old layout is still needed to
  // read records.
  const MasterRecord old = db.GetMasterRecord();
  const MasterRecord& next = change.next;
  const std::size_t problemsBefore = report.problems.size();
  const int count = db.GetNumRecords();

  // Which slots need their values through text, and the old texts of every
  // slot whose value is compared afterwards.
  std::array<bool, kNumFields> throughText{};
  std::array<bool, kNumFields> compared{};
  for (int f = 0; f < kNumFields; ++f) {
    const int src = change.sources[static_cast<std::size_t>(f)];
    const FieldDefType& nd = next.Fields[static_cast<std::size_t>(f)];
    if (nd.fieldtype == kFieldUnused) continue;
    compared[static_cast<std::size_t>(f)] = true;
    if (src < 0) continue;
    const FieldDefType& od = old.Fields[static_cast<std::size_t>(src)];
    // A slot goes through text when its type changes or a Float changes its decimal places;
    // otherwise its bytes are copied.
    throughText[static_cast<std::size_t>(f)] =
        od.fieldtype != nd.fieldtype || (nd.fieldtype == kFieldFloat && od.sizealloc != nd.sizealloc);
  }
  // The texts are kept only for the used slots: comparedFields[k] is the
  // slot of before[record][k].
  std::vector<int> comparedFields;
  std::array<int, kNumFields> slotIndex{};
  for (int f = 0; f < kNumFields; ++f) {
    // Example: if only slots 2 and 5 are used after the change, comparedFields is 2, 5 and
    // slotIndex maps 2 to 0 and 5 to 1.
    slotIndex[static_cast<std::size_t>(f)] = compared[static_cast<std::size_t>(f)] ? static_cast<int>(comparedFields.size()) : -1;
    if (compared[static_cast<std::size_t>(f)]) comparedFields.push_back(f);
  }
  std::vector<std::vector<std::string>> before(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const ByteView raw = db.GetRawRecord(i);
    // A record with no bytes gets no texts, and that empty list marks it to be skipped when values
    // are compared.
    if (raw.empty()) continue;
    auto& texts = before[static_cast<std::size_t>(i)];
    texts.resize(comparedFields.size());
    for (std::size_t k = 0; k < comparedFields.size(); ++k) {
      const int src = change.sources[static_cast<std::size_t>(comparedFields[k])];
      if (src < 0) continue;
      // Read now, in the old layout, before the master record is replaced.
      texts[k] = throughText[static_cast<std::size_t>(comparedFields[k])] ? RetypeText(db, raw, src)
                                                                          : ExportText(db, raw, src);
    }
  }
  // Taken after reading but before any change; the fail lambda and a dry run restore it.
  const auto snapshot = db.TakeSnapshot();
  MasterRecord& m = db.GetMasterRecord();
  m = next;
  // The counters never fall below the old ones, so numbers already given out are not given again.
  m.Unique = std::max(m.Unique, old.Unique);
  m.recordunique = std::max(m.recordunique, old.recordunique);
  // A slot that starts empty was, as far as the records' values go, empty
  // before: a Linked field without a parent is no edit.
  {
    WorkingRecord empty = InitWorkingRecordHandle(m);
    const Bytes emptyRecord = WriteWorkingRecord(empty, m);
    for (std::size_t k = 0; k < comparedFields.size(); ++k) {
      if (change.sources[static_cast<std::size_t>(comparedFields[k])] >= 0) continue;
      // The master record is already the new one here, so this reads the slot's text in an empty
      // record of the new layout.
      const std::string emptyText = ExportText(db, emptyRecord, comparedFields[k]);
      for (auto& texts : before)
        if (!texts.empty()) texts[k] = emptyText;
    }
  }
  auto fail = [&](std::string why) {
    db.RestoreSnapshot(*snapshot);
    return Result::Fail(0, std::move(why));
  };

  // Every record in the new layout, one at a time (a working record can be
  // large), its values carried across.
  std::vector<Bytes> stored(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    // Loaded with the old master record, because the stored bytes are still in the old layout.
    const auto ow = LoadRecordForEdit(db, i, old, false);
    if (!ow) continue;
    WorkingRecord from = *ow;
    WorkingRecord w = InitWorkingRecordHandle(m);
    // The record header is carried over only when both records have a nonzero first byte.
    if (from[0] != 0 && w[0] != 0) std::copy_n(from.begin(), 1 + kRecordHeaderSize, w.begin());
    for (int f = 0; f < kNumFields; ++f) {
      const FieldDefType& nd = m.Fields[static_cast<std::size_t>(f)];
      if (nd.fieldtype == kFieldUnused) continue;
      const int src = change.sources[static_cast<std::size_t>(f)];
      if (src < 0) {
        // Only with numberNewUniques do new Unique and Link slots get numbers, each one the next
        // m.Unique.
        if (change.numberNewUniques && (nd.fieldtype == kFieldUnique || nd.fieldtype == kFieldLink))
          SetValue(db, f, std::to_string(m.Unique), m, w), ++m.Unique;
        continue;
      }
      // A slot that becomes Calculated or Conditional from another type keeps its initial value
      // here; the recalculation pass fills it.
      if (Calculated(nd.fieldtype) && old.Fields[static_cast<std::size_t>(src)].fieldtype != nd.fieldtype)
        continue;  // calculated below
      if (!throughText[static_cast<std::size_t>(f)]) {
        CopySlot(WorkingSlot(src, from), WorkingSlot(f, w), nd.fieldtype);
        continue;
      }
      const std::string& text =
          before[static_cast<std::size_t>(i)][static_cast<std::size_t>(slotIndex[static_cast<std::size_t>(f)])];
      std::string settable, why;
      // A value that does not convert is reported with its 1-based record number and replaced, so
      // the change can go on under force or dryRun.
      if (!Convertible(db, f, text, settable, why)) {
        report.problems.push_back("record " + std::to_string(i + 1) + ", " + FieldLabel(m, f) + ": " + why);
        settable.clear();
        if (nd.fieldtype == kFieldPopup) settable = "No Value";
        if (nd.fieldtype == kFieldDate) settable = "No Date";
        if (nd.fieldtype == kFieldTime) settable = "No Time";
        // Text types keep what fits: a 3000-character Note moved into a 40-character Text keeps
        // its first 40 characters.
        if (HoldsText(nd.fieldtype)) settable = text.substr(0, static_cast<std::size_t>(std::max(0, nd.fieldtype == kFieldNote ? 2001 : nd.sizealloc)));
      }
      // A unique or link number is never left 0: the record gets the next one.
      if (settable.empty() && change.numberNewUniques && (nd.fieldtype == kFieldUnique || nd.fieldtype == kFieldLink))
        settable = std::to_string(m.Unique++);
      SetValue(db, f, settable, m, w);
    }
    stored[static_cast<std::size_t>(i)] = WriteWorkingRecord(w, m);
    // The size limit is checked on each record as it is built, so a record that is too large stops
    // the change before anything is stored.
    if (stored[static_cast<std::size_t>(i)].size() > kMaxStoredRecord)
      return fail("record " + std::to_string(i + 1) + " would need more than 65535 bytes; nothing was changed");
  }
  const std::size_t problems = report.problems.size() - problemsBefore;
  // With force, conversion problems are accepted; with dryRun, they stay in the report and the
  // counting goes on.
  if (problems > 0 && !options.force && !options.dryRun)
    return fail(std::to_string(problems) + " value" + (problems == 1 ? " does" : "s do") +
                " not convert; nothing was changed");
  std::vector<bool> sameBytes(static_cast<std::size_t>(count), true);
  for (int i = 0; i < count; ++i) {
    Bytes& b = stored[static_cast<std::size_t>(i)];
    // Records skipped above keep their old bytes.
    if (b.empty()) continue;
    RecordItem* item = db.Store().GetRecord(i);
    // sameBytes lets a record whose values read the same but whose bytes differ be counted as
    // relaid rather than edited.
    sameBytes[static_cast<std::size_t>(i)] = item->data == b;
    item->data = std::move(b);
  }
  // Calculations see every record in its new layout (previous records too).
  const bool anyCalc = std::any_of(m.Fields.begin(), m.Fields.end(),
                                   [](const FieldDefType& d) { return Calculated(d.fieldtype); });
  if (anyCalc && change.recalculate) {
    // Built before ReCalc runs on any record; by this point every record already holds its new
    // bytes.
    db.CreateFilterTable();
    for (int i = 0; i < count; ++i) {
      auto w = LoadRecordForEdit(db, i, m, false);
      if (!w) continue;
      ReCalc(db, m, *w, i);
      Bytes b = WriteWorkingRecord(*w, m);
      if (b.size() > kMaxStoredRecord)
        return fail("record " + std::to_string(i + 1) + " would need more than 65535 bytes; nothing was changed");
      db.Store().GetRecord(i)->data = std::move(b);
    }
  }
  // A record whose values read differently is an edited record.
  int changed = 0;
  // Compared after recalculation, so a formula result that now reads differently also marks its
  // record as edited.
  for (int i = 0; i < count; ++i) {
    const ByteView raw = db.GetRawRecord(i);
    if (raw.empty() || before[static_cast<std::size_t>(i)].empty()) continue;
    bool differs = false;
    for (std::size_t k = 0; k < comparedFields.size() && !differs; ++k)
      differs = ExportText(db, raw, comparedFields[k]) != before[static_cast<std::size_t>(i)][k];
    if (differs) {
      db.Store().SetModified(i, true);
      ++changed;
    } else if (!sameBytes[static_cast<std::size_t>(i)]) {
      ++report.recordsRelaid;
    }
  }
  report.recordsChanged += changed;
  if (changed > 0)
    report.changes.push_back(std::to_string(changed) + " record" + (changed == 1 ? "" : "s") +
                             (options.dryRun ? " would change" : " changed"));
  if (options.dryRun) {
    // A dry run returns with the report filled but the database restored.
    db.RestoreSnapshot(*snapshot);
    return Result::Ok();
  }
  // Only a real change marks the schema changed and runs BuildUIDMap and CreateFilterTable over
  // the new records.
  TouchSchema(db);
  db.Store().BuildUIDMap();
  db.CreateFilterTable();
  return Result::Ok();
}

}  // namespace corvane::design
