// The document behind a window: opening and saving (with every question
// the file asks, through DocumentOpener), what the engine's document
// refuses (damaged files, enciphered values without their password,
// permissions), the fields and cells, the one checked edit of a cell,
// views, sorting and finding, and adding and deleting records. Every
// decision is the engine document's; this file only converts text and
// passwords.
#include "app/document/DocumentDatabase.h"

#include <QCoreApplication>
#include <algorithm>

#include "app/common/TextConvert.h"
#include "engine/Calculation.h"
#include "engine/Database.h"
#include "engine/Document.h"
#include "engine/EngineContext.h"
#include "engine/FieldText.h"
#include "engine/Formats.h"
#include "engine/NumberText.h"
#include "engine/RecordEdit.h"
#include "engine/RecordValues.h"
#include "engine/Search.h"
#include "engine/Sorting.h"
#include "engine/TypedText.h"
#include "engine/Views.h"

#include <QCoreApplication>

namespace corvane::app {
namespace {

// Characters of a cell's text fetched for display.
constexpr int kCellCapacity = 4095;

// Every field type not listed, including unknown codes, maps to kHidden, so the windows show
// nothing for it.
CellKind KindOf(int type) {
  switch (type) {
    case kFieldText:
    case kFieldDate:
    case kFieldDBPopup:
    case kFieldNote:
      return CellKind::kText;
    case kFieldInteger:
      return CellKind::kInteger;
    case kFieldFloat:
      return CellKind::kFloat;
    case kFieldCheckbox:
      return CellKind::kCheckbox;
    case kFieldTime:
      return CellKind::kTime;
    case kFieldPopup:
      return CellKind::kPopup;
    case kFieldUnique:
    case kFieldCalculated:
    case kFieldConditional:
      return CellKind::kReadOnly;
    default:
      return CellKind::kHidden;
  }
}

// Bounds the stored view count to 0..kNumViews, so a file with a bad count never indexes past the
// views array.
int ViewCount(const MasterRecord& m) { return std::clamp<int>(m.numviews, 0, kNumViews); }

// An engine refusal as a sentence for an alert; empty when there is none.
QString Refusal(const Result& r) {
  // A passing result gives an empty string; otherwise the engine message is trimmed, its first
  // letter capitalised and a full stop added, e.g. "record is locked " becomes "Record is
  // locked.", while an empty message gives the generic sentence.
  if (r) return {};
  QString text = FromEngineText(r.message).trimmed();
  if (text.isEmpty()) return QCoreApplication::translate("DocumentDatabase", "This cannot be done here.");
  text[0] = text[0].toUpper();
  if (!text.endsWith(QLatin1Char('.')) && !text.endsWith(QLatin1Char('!'))) text += QLatin1Char('.');
  return text;
}

}  // namespace

// The context is made before the document, which is built on it, and the default formats are then
// applied to that fresh context.
DocumentDatabase::DocumentDatabase()
    : context_(std::make_unique<EngineContext>()), document_(std::make_unique<Document>(*context_)),
      db_(&document_->database()) {
  SetFormats(formats_);
}
DocumentDatabase::~DocumentDatabase() = default;

void DocumentDatabase::Adopt(std::unique_ptr<Document> document) {
  document_ = std::move(document);
  db_ = &document_->database();
}

// Returns at once on self, since moving its own members would leave it empty.
void DocumentDatabase::TakeOver(DocumentDatabase& other) {
  if (&other == this) return;
  // The document keeps its context: both move together, and the other
  // engine starts again with a fresh pair.
  context_ = std::move(other.context_);
  opener_ = std::move(other.opener_);
  Adopt(std::move(other.document_));
  formats_ = other.formats_;
  // The other side gets a new context first, then a document built on it, then its formats applied
  // again, because the context that held them has moved here.
  other.context_ = std::make_unique<EngineContext>();
  other.opener_ = DocumentOpener();
  other.Adopt(std::make_unique<Document>(*other.context_));
  other.SetFormats(other.formats_);
}

// The open goes into a local document, so any outcome other than kOpened leaves the held document
// and db_ unchanged.
DocumentDatabase::OpenOutcome DocumentDatabase::OpenDocument(const QString& path, const OpenQuestions* questions,
                                                             QString* why) {
  std::unique_ptr<Document> opened;
  const OpenOutcome outcome = opener_.Open(*context_, path, questions, &opened, why);
  if (outcome == OpenOutcome::kOpened) Adopt(std::move(opened));
  return outcome;
}

void DocumentDatabase::StartNew(const QString& name) {
  // The name is cut to kMaxDatabaseName characters before conversion; db_ is then read again from
  // the document, and the formats are applied again.
  document_->StartNew(ToEngineTextLossy(name.left(kMaxDatabaseName)));
  db_ = &document_->database();
  SetFormats(formats_);
}

bool DocumentDatabase::Open(const QString& path, QString* why) {
  std::unique_ptr<Document> opened;
  // No questions are passed, so nothing is asked again; the opener supplies the passwords it kept
  // from the first open.
  if (opener_.Open(*context_, path, nullptr, &opened, why) != OpenOutcome::kOpened) return false;
  // A file read again that the check now finds damaged would show less
  // than is held here: what is held stays.
  if (opened->Damaged()) {
    if (why) {
      // Only the first problem goes into the reason; when the list is empty the message ends with
      // nothing after the colon.
      const QString first = opened->Problems().empty() ? QString() : FromEngineText(opened->Problems().front()).trimmed();
      *why = QCoreApplication::translate("DocumentDatabase", "The file check found it damaged: %1").arg(first);
    }
    return false;
  }
  Adopt(std::move(opened));
  return true;
}

DocumentDatabase::OpenOutcome DocumentDatabase::OpenAsUser(const QString& path,
                                                      const std::function<std::optional<QString>()>& askPassword,
                                                      QString* why) {
  // Only the permission password question is filled; any other question in OpenQuestions stays at
  // its default.
  OpenQuestions questions;
  questions.permissionPassword = askPassword;
  return OpenAsUser(path, questions, why);
}

DocumentDatabase::OpenOutcome DocumentDatabase::OpenAsUser(const QString& path, const OpenQuestions& questions,
                                                      QString* why) {
  return OpenDocument(path, &questions, why);
}

bool DocumentDatabase::Locked() const { return document_->Locked(); }
bool DocumentDatabase::Damaged() const { return document_->Damaged(); }

QStringList DocumentDatabase::Problems() const {
  QStringList lines;
  for (const std::string& p : document_->Problems()) lines << FromEngineText(p).trimmed();
  return lines;
}

// Only a damaged file is refused here; other save failures come from the engine through
// SaveAnswer.
QString DocumentDatabase::SaveRefusal() const {
  if (!Damaged()) return {};
  return tr("This database file is damaged, so it was opened read-only; it is never saved over.");
}

QString DocumentDatabase::ImportRefusal() const {
  if (Damaged()) return SaveRefusal();
  // A damaged file is checked first, so its reason wins over the encryption reason.
  if (document_->WholeRecordsEnciphered() && !document_->HoldsEncryptionPassword())
    return tr("The records of this database are enciphered whole; records are imported only with the "
                          "encryption password, so that none is stored in clear beside them.");
  return {};
}

QString DocumentDatabase::AddRefusal() const { return Refusal(document_->MayAddRecord()); }

QString DocumentDatabase::EditRefusal(int record, int field) const {
  return Refusal(document_->MayEdit(record, field));
}

QString DocumentDatabase::DeleteRefusal(int record) const { return Refusal(document_->MayDelete(record)); }

bool DocumentDatabase::UnlockOperation(RecordOperation op, const QString& entered) {
  // A wrong password returns before anything is kept. When it matches, the text has already
  // converted, so the optional dereferenced next holds a value.
  if (!PermissionPasswordMatches(entered)) return false;
  const auto text = ToEngineText(entered);
  // The password is kept in the opener for later operations, then the permission is asked of the
  // engine document.
  opener_.HoldPermissionPassword(*text);
  return document_->AskPermission(PermissionCode(op)).ok();
}

bool DocumentDatabase::Save(QString* why) {
  // A database made here (an import into a new database) has no file it
  // was read from to guard: it is written as it is.
  const Result saved = document_->IsOpen() ? document_->Save() : db_->Save(db_->GetFileName());
  return SaveAnswer(saved, why);
}

bool DocumentDatabase::SaveAs(const QString& path, QString* why) {
  const std::string target = PathToEngine(path);
  // With an open document, the document's SaveAs decides the new path. Otherwise the file name is
  // set only after a successful write, so a failed write keeps the old path.
  if (document_->IsOpen()) return SaveAnswer(document_->SaveAs(target), why);
  const Result saved = db_->Save(target);
  if (saved) db_->SetFileName(target);
  return SaveAnswer(saved, why);
}

bool DocumentDatabase::SaveAnswer(const Result& saved, QString* why) const {
  if (saved) return true;
  if (why) {
    // For a damaged file the damaged-file sentence replaces the engine's message; an empty engine
    // message gives the generic write failure.
    if (Damaged())
      *why = SaveRefusal();
    else
      *why = saved.message.empty() ? tr("The file could not be written.") : Refusal(saved);
  }
  return false;
}

DocumentDatabase::CellWrite DocumentDatabase::SetCellText(int* record, int field, const QString& text, QString* why) {
  // Stores the reason when `why` is given and yields kRefused, so each refusal below is one
  // return.
  const auto refuse = [why](const QString& reason) {
    if (why) *why = reason;
    return CellWrite::kRefused;
  };
  const auto engineText = ToEngineText(text);
  // Text the engine encoding cannot hold is refused before the engine document sees it.
  if (!engineText) return refuse(tr("The text holds characters that a database cannot store."));
  Document::Edit edit;
  // kRefuseLonger makes text longer than the field can hold a refusal instead of a cut; `record`
  // may be moved by the engine as the record is saved at its sorted place.
  const Result set = document_->SetFieldText(record, field, *engineText, Document::Fit::kRefuseLonger, &edit);
  if (!set) return refuse(Refusal(set));
  // edit.changed tells a real write from text equal to the field's own.
  return edit.changed ? CellWrite::kWritten : CellWrite::kUnchanged;
}

int DocumentDatabase::AddNewRecord(QString* why) {
  // In a view of one parent's linked records, the new record is its child.
  int number = -1;
  // The empty braces give no initial values of our own; the link context is passed so the engine
  // can make the new record a child of the viewed parent.
  const Result added = document_->AddRecord({}, &number, db_->LinkContext());
  if (!added) {
    if (why) *why = Refusal(added);
    return -1;
  }
  return number;
}

// Passing null for `linked` deletes only this record.
bool DocumentDatabase::DeleteRecord(int record, QString* why) { return DeleteRecord(record, nullptr, why); }

bool DocumentDatabase::DeleteRecord(int record, corvane::LinkedChanges* linked, QString* why) {
  const Result deleted = document_->DeleteRecord(record, linked);
  if (!deleted && why) *why = Refusal(deleted);
  return deleted.ok();
}

// `working` is passed by reference to the engine document, which stores it and may change it;
// `record` follows the saved record.
bool DocumentDatabase::SaveFormRecord(std::vector<std::uint8_t>& working, int* record, bool isNew, QString* why) {
  const Result saved = document_->SaveWorkingRecord(working, record, isNew);
  if (!saved && why) *why = Refusal(saved);
  return saved.ok();
}


QString DocumentDatabase::FilePath() const { return PathFromEngine(db_->GetFileName()); }
QString DocumentDatabase::DatabaseName() const { return FromEngineText(db_->GetDatabaseName()); }

void DocumentDatabase::SetDatabaseName(const QString& name) {
  // The name is cut to 20 characters before a lossy conversion, so no characters are refused.
  db_->Store().SetDatabaseName(ToEngineTextLossy(name.left(kMaxDatabaseName)));
}

bool DocumentDatabase::IsOpen() const { return db_->FileOpen(); }
int DocumentDatabase::RecordCount() const { return db_->GetNumRecords(); }

void DocumentDatabase::SetFormats(const FormatSettings& formats) {
  formats_ = formats;
  // The same formats go into the context, so CellNumber and the engine's text forms read numbers
  // and dates as the preferences set them.
  SetGlobalFormats(context_->formats, formats.dateFormat, formats.timeFormat, formats.decimal);
}

bool DocumentDatabase::DecimalComma() const {
  // Only the first character counts: "," gives true, "." or an empty string gives false.
  return !formats_.decimal.empty() && formats_.decimal.front() == ',';
}

FieldInfo DocumentDatabase::Field(int field) const {
  FieldInfo info;
  // An out-of-range field gives a default FieldInfo: number -1, kind kHidden.
  if (field < 0 || field >= kNumFields) return info;
  const MasterRecord& m = db_->GetMasterRecord();
  const FieldDefType& def = m.Fields[static_cast<std::size_t>(field)];
  info.number = field;
  info.type = def.fieldtype;
  info.name = FromEngineText(FieldName(field, m));
  info.sizealloc = def.sizealloc;
  info.pixelsShown = GetPixelsShown(field, m);
  info.encrypted = def.encrypt != 0;
  info.kind = KindOf(def.fieldtype);
  return info;
}

std::vector<int> DocumentDatabase::ColumnFields() const {
  const MasterRecord& m = db_->GetMasterRecord();
  std::vector<int> fields;
  for (int i = 0; i < kNumFields; ++i) {
    const int f = m.fieldorder[static_cast<std::size_t>(i)];
    // Display-order slots that name no field, fields of width 0 and fields already taken are
    // skipped, so each field is at most one column.
    if (f < kNumFields && GetPixelsShown(f, m) != 0 &&
        std::find(fields.begin(), fields.end(), f) == fields.end())
      fields.push_back(f);
  }
  return fields;
}

std::vector<int> DocumentDatabase::UsedFields() const {
  const MasterRecord& m = db_->GetMasterRecord();
  std::vector<int> fields;
  for (int f = 0; f < kNumFields; ++f)
    if (m.Fields[static_cast<std::size_t>(f)].fieldtype != kFieldUnused) fields.push_back(f);
  return fields;
}

std::vector<int> DocumentDatabase::ImportColumnFields() const {
  const MasterRecord& m = db_->GetMasterRecord();
  std::vector<int> fields;
  for (int i = 0; i < kNumFields; ++i) {
    const int f = m.fieldorder[static_cast<std::size_t>(i)];
    // Unlike ColumnFields, width is not tested, so used fields shown at width 0 still take an
    // import column.
    if (f < kNumFields && m.Fields[static_cast<std::size_t>(f)].fieldtype != kFieldUnused) fields.push_back(f);
  }
  return fields;
}

QStringList DocumentDatabase::AllFieldNames() const {
  const MasterRecord& m = db_->GetMasterRecord();
  QStringList names;
  for (int f = 0; f < kNumFields; ++f) names << FromEngineText(FieldName(f, m));
  return names;
}

bool DocumentDatabase::Sortable(int field, QString* why) const {
  // Sortable reports a refusal through the database's error routine.
  const std::string before = db_->LastError();
  const bool ok = corvane::Sortable(*db_, field) != 0;
  if (!ok && why && db_->LastError() != before) *why = FromEngineText(db_->LastError()).trimmed();
  return ok;
}

QStringList DocumentDatabase::PopupItems(int field) const {
  QStringList items;
  // A field with no popup list gives an empty list; empty slots are skipped, so indexes here need
  // not match slot numbers.
  if (const PopupField* list = db_->GetPopupList(field))
    for (const PopupItem& item : list->items)
      if (!item.emptySlot) items << FromEngineText(item.text);
  return items;
}

int DocumentDatabase::RowCount() const { return db_->View().NumFilteredRows(); }

int DocumentDatabase::RecordForRow(int row) const {
  const auto& table = db_->View().FilterTable();
  // Rows outside the filter table give -1.
  if (row < 0 || row >= static_cast<int>(table.size())) return -1;
  return table[static_cast<std::size_t>(row)];
}

int DocumentDatabase::RowForRecord(int record) const {
  const auto& table = db_->View().FilterTable();
  // A linear search of the filter table; a record filtered out gives -1.
  const auto it = std::find(table.begin(), table.end(), record);
  return it == table.end() ? -1 : static_cast<int>(it - table.begin());
}

QString DocumentDatabase::CellText(int record, int field) const {
  std::string text;
  // At most kCellCapacity characters are fetched, so longer text is cut in the display.
  GetFieldOfRecordNStr(*db_, record, field, text, kCellCapacity, 0);
  return FromEngineText(text);
}

double DocumentDatabase::CellNumber(int record, int field) const {
  std::string text;
  GetFieldOfRecordNStr(*db_, record, field, text, kCellCapacity, 0);
  // The number is parsed from the field's text with the context formats, so with a decimal comma
  // "3,5" reads as 3.5.
  return convertatof(text, context_->formats);
}

std::optional<std::array<std::uint8_t, 4>> DocumentDatabase::CellTime(int record, int field) const {
  const ByteView stored = db_->GetRawRecord(record);
  // No stored record, or a field slot shorter than four bytes, gives none; otherwise the first
  // four bytes are returned as stored.
  if (stored.empty()) return std::nullopt;
  const ByteView slot = RecordSlot(field, stored);
  if (slot.size() < 4) return std::nullopt;
  return std::array<std::uint8_t, 4>{slot[0], slot[1], slot[2], slot[3]};
}

bool DocumentDatabase::CellEnciphered(int record, int field) const { return document_->FieldEnciphered(record, field); }

bool DocumentDatabase::RecordEnciphered(int record) const { return document_->RecordEnciphered(record); }

bool DocumentDatabase::CheckTypedText(int field, const QString& text, QString* stored, QString* why) const {
  const auto engineText = ToEngineText(text);
  // Encoding is checked first, then the engine's typed-field check, whose message is passed on as
  // it is.
  if (!engineText) {
    if (why) *why = tr("The text holds characters that a database cannot store.");
    return false;
  }
  std::string out;
  const Result checked = CheckTypedFieldText(*db_, field, *engineText, out);
  if (!checked) {
    if (why) *why = FromEngineText(checked.message);
    return false;
  }
  if (stored) *stored = FromEngineText(out);
  return true;
}

QStringList DocumentDatabase::ViewNames() const {
  const MasterRecord& m = db_->GetMasterRecord();
  QStringList names;
  // Names are read for the bounded view count only, and their order matches the tags SelectView
  // takes.
  for (int v = 0; v < ViewCount(m); ++v)
    names << FromEngineText(FixedText(m.views[static_cast<std::size_t>(v)].viewname));
  return names;
}

int DocumentDatabase::ActiveView() const {
  const MasterRecord& m = db_->GetMasterRecord();
  // An active view index at or past the count gives -1.
  return m.activeview < ViewCount(m) ? m.activeview : -1;
}

bool DocumentDatabase::SelectView(int tag) {
  MasterRecord& m = db_->GetMasterRecord();
  const int count = ViewCount(m);
  if (count == 0) return false;
  // An out-of-range tag falls back to the first view; with no views nothing is changed.
  if (tag < 0 || tag >= count) tag = 0;
  ViewType& view = m.views[static_cast<std::size_t>(tag)];
  // A view whose action is 1 is never made active; any other nonzero action is cleared to 0 before
  // activation.
  if (view.action == 1) return false;
  if (view.action != 0) view.action = 0;
  // SetViewActive returning 0 counts as success.
  return SetViewActive(tag, *db_) == 0;
}

std::array<SortKey, 3> DocumentDatabase::SortKeys() const {
  const MasterRecord& m = db_->GetMasterRecord();
  std::array<SortKey, 3> keys;
  for (std::size_t k = 0; k < keys.size(); ++k) {
    const SortType& s = m.Sorts[k];
    // A stored field number at or past kNumFields becomes -1; only direction 1 reads as forward.
    keys[k].field = s.whichfield < kNumFields ? s.whichfield : -1;
    keys[k].forward = s.direction == 1;
  }
  return keys;
}

bool DocumentDatabase::HasCalculations() const { return db_->AnyCalcFields(); }

bool DocumentDatabase::RecalculationPending() const {
  const MasterRecord& m = db_->GetMasterRecord();
  // True when either the recalc or the resort flag is set.
  return m.recalc != 0 || m.resort != 0;
}

int DocumentDatabase::RecalculateAll() { return RecalculateDatabase(*db_); }

void DocumentDatabase::Sort(const std::array<SortKey, 3>& keys) {
  MasterRecord& m = db_->GetMasterRecord();
  for (std::size_t k = 0; k < keys.size(); ++k) {
    const int field = keys[k].field;
    // A key of -1, or any field out of range, is stored as kNoField; forward writes direction 1,
    // otherwise 0.
    m.Sorts[k].whichfield =
        static_cast<std::uint8_t>(field >= 0 && field < kNumFields ? field : kNoField);
    m.Sorts[k].direction = keys[k].forward ? 1 : 0;
  }
  corvane::Sort(*db_);
}

int DocumentDatabase::Find(const FindRequest& request, int startRow) {
  MasterRecord& m = db_->GetMasterRecord();
  std::string needle = ToEngineTextLossy(request.text);
  // The needle is cut to kMaxFindText bytes of engine text, not characters.
  if (needle.size() > static_cast<std::size_t>(kMaxFindText)) needle.resize(kMaxFindText);
  SetFixedText(m.SearchForStr, needle);
  m.SearchCaseSensitive = request.caseSensitive ? 1 : 0;
  // Searching all fields, or an out-of-range field number, sets kNoField as the search field.
  m.SearchFieldNum = static_cast<std::uint8_t>(
      request.allFields || request.field < 0 || request.field >= kNumFields ? kNoField : request.field);
  m.SearchMustStartWith = request.beginsWith ? 1 : 0;
  int record = -1, column = -1;
  // A negative start row is searched from 0; the record and column the search reports are not
  // used, only its return value.
  return PerformSearch(*db_, std::max(startRow, 0), 0, &record, &column);
}

bool DocumentDatabase::HasQuickSearchField() const {
  // A quick-search field number at or past kNumFields means there is none.
  return db_->GetMasterRecord().quicksearchfield < kNumFields;
}

void DocumentDatabase::SetQuickSearch(const QString& text) {
  db_->View().SetQuickSearchText(ToEngineTextLossy(text));
  // The filter table is rebuilt right away, so RowCount and RecordForRow reflect the new text.
  db_->CreateFilterTable();
}

QString DocumentDatabase::QuickSearchText() const { return FromEngineText(db_->View().QuickSearchText()); }

int DocumentDatabase::PermissionCode(RecordOperation op) {
  // Anything not add or edit maps to the delete code.
  return op == RecordOperation::kAdd ? kPermAdd : op == RecordOperation::kEdit ? kPermEdit : kPermDelete;
}

Permission DocumentDatabase::PermissionFor(RecordOperation op) const {
  // The engine answers 1 for allowed, 3 for password required and 2 for view only; every other
  // answer is denied.
  switch (Permissible(db_->GetMasterRecord(), PermissionCode(op))) {
    case 1:
      return Permission::kAllowed;
    case 3:
      return Permission::kPasswordRequired;
    case 2:
      return Permission::kViewOnly;
    default:
      return Permission::kDenied;
  }
}

bool DocumentDatabase::PermissionPasswordMatches(const QString& entered) const {
  const auto text = ToEngineText(entered);
  // Unconvertible text never matches.
  return text && document_->PermissionPasswordMatches(*text);
}

// The limit is reached at 65000 records, so equality already counts.
bool DocumentDatabase::AtRecordLimit() const { return db_->GetNumRecords() >= kMaximumRecords; }

}  // namespace corvane::app
