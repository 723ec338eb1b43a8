/*
 * Backs the record form: one record is loaded into a working copy, read and written one field slot
 * at a time, and saved or deleted through the document's engine. Load keeps a second copy,
 * loaded_, so Edited can tell a real edit from a view, and every write goes through Slot and
 * Write, which refuse a missing or short slot and mark the field changed only when its bytes
 * differ. Texts convert through the engine's text encoding; Integer, Date and Time slots hold
 * little-endian or byte-packed numbers, Float slots hold printed text, and Popup slots hold an
 * item identity. Load must come first: until then, and after a delete, every reader returns its
 * empty answer.
 */
#include "app/RecordFormEngine.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/TextConvert.h"
#include "engine/Calculation.h"
#include "engine/Database.h"
#include "engine/Dependencies.h"
#include "engine/FieldText.h"
#include "engine/Links.h"
#include "engine/NumberText.h"
#include "engine/RecordEdit.h"
#include "engine/Search.h"
#include "storage/ByteOrder.h"
#include "storage/CorvanePDB.h"
#include "storage/DateTime.h"
#include "storage/PopupList.h"
#include "storage/Schema.h"

namespace corvane::app {
namespace {

// Stops at the first NUL within size bytes, or takes all of them when there is none; a null slot
// or non-positive size gives an empty string.
QString SlotString(const std::uint8_t* slot, int size) {
  if (!slot || size <= 0) return {};
  const auto* begin = reinterpret_cast<const char*>(slot);
  const auto* end = static_cast<const char*>(std::memchr(begin, 0, static_cast<std::size_t>(size)));
  return FromEngineText(std::string_view(begin, end ? static_cast<std::size_t>(end - begin) : static_cast<std::size_t>(size)));
}

// A null slot counts as all zero, so callers show their empty value.
bool AllZero(const std::uint8_t* slot, int size) {
  return !slot || std::all_of(slot, slot + size, [](std::uint8_t b) { return b == 0; });
}

// A float printed 15 wide with `decimals` places, spaces removed.
QString PrintFloat(double value, int decimals, bool comma) {
  char buffer[64];
  // The 15-wide field is padded with spaces that are then removed. Example: 3.14159 with 2
  // decimals gives "3.14", or "3,14" with comma; decimals are held to 0..20.
  std::snprintf(buffer, sizeof buffer, "%15.*f", std::clamp(decimals, 0, 20), value);
  QString text = QString::fromLatin1(buffer).remove(QLatin1Char(' '));
  if (comma) text.replace(QLatin1Char('.'), QLatin1Char(','));
  return text;
}

}  // namespace

// The engine takes month, day, year in that order.
std::int32_t DaysFromDate(int year, int month, int day) { return ConvertDateToDays(month, day, year); }

void DateFromDays(std::int32_t days, int* year, int* month, int* day) {
  DateTriple t;
  NewDateDaysToDate(days, &t);
  *year = t.year;
  *month = t.month;
  *day = t.day;
}

// When the bytes fit, the CR-free text is returned as typed; only text too long for maxBytes is
// cut at a byte count and converted back. A negative maxBytes counts as 0.
QString CutFormText(const QString& text, int maxBytes) {
  QString plain = text;
  plain.remove(QLatin1Char('\r'));
  std::string bytes = ToEngineTextLossy(plain);
  if (maxBytes < 0) maxBytes = 0;
  if (bytes.size() <= static_cast<std::size_t>(maxBytes)) return plain;
  bytes.resize(static_cast<std::size_t>(maxBytes));
  return FromEngineText(bytes);
}

QString CutIntegerText(const QString& text) { return text.left(kMaxIntegerDigits); }

// gray is 160 by 100 bytes, one per pixel, row by row; a value below 128 sets a bit, first pixel
// in the top bit. Example: x 10 in row 2 sets 0x20 in byte 1 + kImageRowBytes*2 + 1. Byte 0 is 1
// only when any pixel was set.
ImageBytes ImageFromGray(const std::uint8_t* gray) {
  ImageBytes image{};
  bool any = false;
  for (int r = 0; r < 100; ++r)
    for (int x = 0; x < 160; ++x)
      if (gray[r * 160 + x] < 128) {
        image[static_cast<std::size_t>(1 + kImageRowBytes * r + x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        any = true;
      }
  image[0] = any ? 1 : 0;
  return image;
}

bool ImagePixel(const ImageBytes& image, int x, int row) {
  // Coordinates outside the 160 by 100 picture read as unset.
  if (x < 0 || x >= 160 || row < 0 || row >= 100) return false;
  return (image[static_cast<std::size_t>(1 + kImageRowBytes * row + x / 8)] & (0x80 >> (x % 8))) != 0;
}

bool RecordFormEngine::Load(int record, bool isNew) {
  corvane::Database& db = engine_.Database();
  // Cleared first, so a failed load leaves no record to read or save.
  working_.reset();
  loaded_.clear();
  if (!isNew && (record < 0 || record >= db.GetNumRecords())) return false;
  auto working = LoadRecordForForm(db, isNew ? kNewRecord : record, isNew, db.LinkContext());
  if (!working) return false;
  // Loading marks no field changed: what follows marks only real edits.
  db.View().ClearAllFieldsChanged();
  working_ = std::move(*working);
  // The copy Edited compares with.
  loaded_ = *working_;
  record_ = isNew ? kNewRecordNumber : record;
  isNew_ = isNew;
  return true;
}

std::vector<FormField> RecordFormEngine::Fields() const {
  const corvane::Database& db = engine_.Database();
  const MasterRecord& m = db.GetMasterRecord();
  std::vector<FormField> rows;
  std::array<bool, kNumFields> seen{};
  for (int p = 0; p < kNumFields; ++p) {
    const int f = m.fieldorder[static_cast<std::size_t>(p)];
    // Field numbers past the last field and repeats in the order are skipped, so each field
    // appears once, at its first position.
    if (f >= kNumFields || seen[static_cast<std::size_t>(f)]) continue;
    seen[static_cast<std::size_t>(f)] = true;
    const FieldDefType& def = m.Fields[static_cast<std::size_t>(f)];
    // Hidden fields, unused slots and type numbers beyond kMaxFieldType are left off the form.
    if (!def.visible || def.fieldtype == kFieldUnused || def.fieldtype > kMaxFieldType) continue;
    FormField row;
    row.position = p;
    row.field = f;
    row.type = def.fieldtype;
    row.name = FromEngineText(FieldName(f, m));
    // Without a working record no field counts as enciphered.
    row.enciphered = working_ && IsFieldEncryptedByPtr(*working_, f, m);
    row.workingSize = GetFieldWorkingSize(f, m);
    row.decimals = def.sizealloc;
    row.appendPopup = def.popupmode != 0;
    rows.push_back(row);
  }
  return rows;
}

int RecordFormEngine::FieldWidth() const { return engine_.Database().GetMasterRecord().fieldwidth; }

int RecordFormEngine::WorkingSize(int field) const {
  return GetFieldWorkingSize(field, engine_.Database().GetMasterRecord());
}

std::uint8_t* RecordFormEngine::Slot(int field) {
  if (!working_ || field < 0 || field >= kNumFields) return nullptr;
  auto slot = WorkingSlot(field, *working_);
  // A slot smaller than the field's working size gives null, so every reader may read WorkingSize
  // bytes from a non-null slot.
  return slot.size() >= static_cast<std::size_t>(WorkingSize(field)) && !slot.empty() ? slot.data() : nullptr;
}

const std::uint8_t* RecordFormEngine::Slot(int field) const {
  return const_cast<RecordFormEngine*>(this)->Slot(field);
}

bool RecordFormEngine::Write(int field, const std::uint8_t* value) {
  std::uint8_t* slot = Slot(field);
  if (!slot) return false;
  const int size = WorkingSize(field);
  // value must hold WorkingSize bytes; equal bytes return false and leave the field unmarked.
  if (std::memcmp(slot, value, static_cast<std::size_t>(size)) == 0) return false;
  SetField(field, value, *working_, engine_.Database().GetMasterRecord());
  engine_.Database().View().SetFieldChanged(field);
  return true;
}

void RecordFormEngine::MarkChanged(int field) { engine_.Database().View().SetFieldChanged(field); }

QString RecordFormEngine::Text(int field) const { return SlotString(Slot(field), WorkingSize(field)); }

QString RecordFormEngine::IntegerText(int field) const {
  const std::uint8_t* slot = Slot(field);
  if (!slot) return QStringLiteral("0");
  // Four little-endian bytes read as a signed number.
  return QString::number(static_cast<std::int32_t>(LoadLE32(slot)));
}

QString RecordFormEngine::FloatText(int field) const {
  const std::uint8_t* slot = Slot(field);
  if (!slot || AllZero(slot, WorkingSize(field))) return QStringLiteral("0");
  // The stored text is reparsed and printed again with the field's decimals, so "3.5" with 2
  // decimals shows "3.50".
  const std::string text = ToEngineTextLossy(SlotString(slot, WorkingSize(field)));
  return PrintFloat(convertatof(text, engine_.Database().Formats()), engine_.Database().GetMasterRecord().Fields[static_cast<std::size_t>(field)].sizealloc,
                    DecimalComma());
}

bool RecordFormEngine::PopupHasValue(int field) const {
  const std::uint8_t* slot = Slot(field);
  // An all-zero slot counts as no value, as does the no-value identity.
  if (!slot || AllZero(slot, WorkingSize(field))) return false;
  VeskGUID id;
  ReadPopupValueIntoStruct(slot, id);
  return !NoValue(id);
}

QString RecordFormEngine::PopupText(int field) const {
  if (!PopupHasValue(field)) return {};
  VeskGUID id;
  ReadPopupValueIntoStruct(Slot(field), id);
  return FromEngineText(engine_.Database().GetPopupValue(field, id));
}

bool RecordFormEngine::Checked(int field) const {
  const std::uint8_t* slot = Slot(field);
  return slot && slot[0] != 0;
}

ImageBytes RecordFormEngine::Image(int field) const {
  ImageBytes image{};
  if (const std::uint8_t* slot = Slot(field); slot && WorkingSize(field) >= kImageBytes)
    std::copy(slot, slot + kImageBytes, image.begin());
  return image;
}

std::int32_t RecordFormEngine::DateDays(int field) const {
  const std::uint8_t* slot = Slot(field);
  return slot ? LoadDays(slot) : 0;
}

int RecordFormEngine::TimeSeconds(int field) const {
  const std::uint8_t* slot = Slot(field);
  // Bytes 0, 1 and 2 hold seconds, minutes and hours; kNoTimeHour in the hour byte means no time,
  // -1. Example: 13:05:30 gives 30 + 300 + 46800 = 47130.
  if (!slot || slot[2] == kNoTimeHour) return -1;
  // A record that never had the field holds zeros: midnight, as stored.
  return slot[0] + 60 * slot[1] + 3600 * slot[2];
}

QString RecordFormEngine::LinkedText(int field) const {
  const std::uint8_t* slot = Slot(field);
  const int size = WorkingSize(field);
  // The text lies after the first 24 bytes; a slot no larger than that has none.
  if (!slot || size <= 24) return {};
  return SlotString(slot + 24, size - 24);
}

QString RecordFormEngine::CalculatedText(int field) const {
  const std::uint8_t* slot = Slot(field);
  if (!slot || AllZero(slot, WorkingSize(field))) return QStringLiteral("0");
  return FromEngineText(OutputCalcFieldAsString(engine_.Database(), field, *working_));
}

bool RecordFormEngine::SetText(int field, const QString& text) {
  const int size = WorkingSize(field);
  if (size <= 0) return false;
  std::vector<std::uint8_t> value(static_cast<std::size_t>(size), 0);
  const std::string bytes = ToEngineTextLossy(CutFormText(text, size - 1));
  // The last byte is kept for the terminator. Example: a working size of 11 stores at most 10
  // bytes.
  std::memcpy(value.data(), bytes.data(), std::min(bytes.size(), value.size() - 1));
  return Write(field, value.data());
}

bool RecordFormEngine::SetInteger(int field, const QString& text) {
  std::uint8_t value[4];
  const std::string bytes = ToEngineTextLossy(CutIntegerText(text).trimmed());
  // The text is cut to kMaxIntegerDigits characters and trimmed before parsing, and the number is
  // stored as 32 bits little-endian.
  StoreLE32(value, static_cast<std::uint32_t>(static_cast<std::int32_t>(AtoL(bytes))));
  return Write(field, value);
}

bool RecordFormEngine::SetFloat(int field, const QString& text) {
  const int decimals = engine_.Database().GetMasterRecord().Fields[static_cast<std::size_t>(field)].sizealloc;
  const double number = convertatof(ToEngineTextLossy(text.trimmed()), engine_.Database().Formats());
  // Stored as printed text with the field's decimals: "2" with 2 decimals becomes "2.00".
  return SetText(field, PrintFloat(number, decimals, DecimalComma()));
}

QString RecordFormEngine::TypedTextRefusal(int field, const QString& text) const {
  QString why;
  // Empty when the engine accepts the text.
  return engine_.CheckTypedText(field, text, nullptr, &why) ? QString() : why;
}

bool RecordFormEngine::SetChecked(int field, bool on) {
  const std::uint8_t value = on ? 1 : 0;
  return Write(field, &value);
}

bool RecordFormEngine::SetImage(int field, const ImageBytes& image) {
  if (WorkingSize(field) < kImageBytes) return false;
  const bool changed = Write(field, image.data());
  // The picture row always counts as changed at a save.
  MarkChanged(field);
  return changed;
}

bool RecordFormEngine::SetDate(int field, std::int32_t days) {
  std::uint8_t value[4];
  // Negative day numbers are stored as day 0.
  StoreLE32(value, static_cast<std::uint32_t>(std::max<std::int32_t>(days, 0)));
  return Write(field, value);
}

bool RecordFormEngine::SetTime(int field, int seconds) {
  // A negative seconds value keeps this no-time pattern; larger values are capped at 86399,
  // 23:59:59.
  std::uint8_t value[4] = {0, 0, static_cast<std::uint8_t>(kNoTimeHour), 0};
  if (seconds >= 0) {
    int hour = 0, minute = 0, second = 0;
    ExpandLongToTimeVars(std::min(seconds, 86399), &hour, &minute, &second);
    SaveTime(hour, minute, second, value);
  }
  return Write(field, value);
}

bool RecordFormEngine::SetPopupItem(int field, int index) {
  const PopupField* list = engine_.Database().GetPopupList(field);
  if (!list || index < 0 || index >= list->numpopups() || list->items[static_cast<std::size_t>(index)].emptySlot)
    return false;
  // An item with sub-items cannot be chosen; only items without sub-items become values.
  if (HasSubItems(*list, index)) return false;
  std::uint8_t value[kGuidSize]{};
  ReadPopupValueIntoMemory(PopupIdentity(list->items[static_cast<std::size_t>(index)].header), value);
  // Returns true even when the record already held the item.
  Write(field, value);
  return true;
}

void RecordFormEngine::SetPopupNoValue(int field) {
  VeskGUID none;
  corvane::SetNoValue(none);
  std::uint8_t value[kGuidSize]{};
  ReadPopupValueIntoMemory(none, value);
  Write(field, value);
}

std::vector<PopupMenuEntry> RecordFormEngine::PopupEntries(int field) const {
  std::vector<PopupMenuEntry> entries;
  const PopupField* list = engine_.Database().GetPopupList(field);
  if (!list) return entries;
  // The index kept is the storage slot, not a live index as in PopupListEngine, and it is what
  // SetPopupItem and PopupItemText take.
  for (int i = 0; i < list->numpopups(); ++i) {
    const PopupItem& item = list->items[static_cast<std::size_t>(i)];
    if (item.emptySlot) continue;
    entries.push_back({i, item.header.level, FromEngineText(item.text)});
  }
  return entries;
}

QString RecordFormEngine::PopupItemText(int field, int index) const {
  const PopupField* list = engine_.Database().GetPopupList(field);
  if (!list || index < 0 || index >= list->numpopups()) return {};
  return FromEngineText(list->items[static_cast<std::size_t>(index)].text);
}

bool RecordFormEngine::CheckRecalc(int field, bool always) {
  if (!working_) return false;
  corvane::Database& db = engine_.Database();
  // Without always, a recalculation runs only when some calculation depends on this field.
  if (!always && !(field >= 0 && field < kNumFields && CalcsDependOnField(field, db.GetMasterRecord()))) return false;
  ReCalc(db, db.GetMasterRecord(), *working_, isNew_ ? kNewRecord : record_);
  return true;
}

bool RecordFormEngine::Edited() const { return working_ && *working_ != loaded_; }

int RecordFormEngine::Save(QString* why) {
  corvane::Database& db = engine_.Database();
  if (!working_) {
    db.View().ClearAllFieldsChanged();
    return 0;
  }
  // Viewing a record and saving it unchanged leaves it (and its stamps) as
  // it was; a new record is stored even when left empty.
  if (!isNew_ && !Edited()) {
    db.View().ClearAllFieldsChanged();
    return 0;
  }
  // Returns 0 for nothing saved, -1 when the engine refuses with the reason in why, and 1 when
  // saved; the engine hands back the number a new record received.
  int number = isNew_ ? kNewRecord : record_;
  if (!engine_.SaveFormRecord(*working_, &number, isNew_, why)) return -1;
  record_ = number;
  isNew_ = false;
  loaded_ = *working_;
  return 1;
}

int RecordFormEngine::Neighbour(bool previous) const {
  const corvane::Database& db = engine_.Database();
  int number = isNew_ ? kNewRecord : record_;
  // A new record has nothing after it; going back from it starts one past the last record.
  if (isNew_ && !previous) return -1;
  if (isNew_) number = db.GetNumRecords();
  const int found = SeekRecord(db, &number, 1, previous, db.LinkContext());
  // Any result outside the records, kNoRecord included, becomes -1.
  return found == kNoRecord || found < 0 || found >= db.GetNumRecords() ? -1 : found;
}

bool RecordFormEngine::DatabaseHasLinks() const { return AnyLinks(engine_.Database().GetMasterRecord()) != 0; }

bool RecordFormEngine::DeleteRecord(LinkedDeletion* linked, const std::vector<DocumentEngine*>& openDocuments,
                                    QString* why) {
  // A record never saved cannot be deleted.
  if (isNew_) return false;
  corvane::Database& db = engine_.Database();
  bool ok = false;
  if (!linked) {
    ok = engine_.DeleteRecord(record_, nullptr, why);
  } else {
    // The databases open in windows are the ones the links reach first.
    OpenDatabaseTable table;
    // The entries live until the end of this block, so they exist while the linked delete runs.
    std::vector<std::unique_ptr<OpenDatabaseEntry>> entries;
    entries.push_back(std::make_unique<OpenDatabaseEntry>(table, db));
    for (DocumentEngine* other : openDocuments)
      if (other && &other->Database() != &db)
        entries.push_back(std::make_unique<OpenDatabaseEntry>(table, other->Database()));
    ok = engine_.DeleteRecord(record_, &linked->Changes(), why);
  }
  // With no working record left, every reader gives its empty answer until the next Load.
  if (ok) working_.reset();
  return ok;
}

}  // namespace corvane::app
