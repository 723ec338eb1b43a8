/*
 * Edits the settings of fields that point at another database (Link, Linked, DB Popup,
 * Relationship) and the size of DB Popup and External fields, only reading the database. Show
 * fills every row from the schema and remembers what it showed. FillFields lists the fitting
 * fields of the entered database, or switches to a field-number box when no schema is found for
 * that name. Wanted turns the entries into engine text and one-based numbers, and ReferenceChanged
 * and SizeChanged compare them with what Show remembered. The filling_ flag keeps programmatic
 * fills from raising edited().
 */
#include "app/properties/FieldReferenceBox.h"

#include <QCoreApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QStackedWidget>

#include "app/common/TextConvert.h"
#include "engine/Database.h"
#include "engine/Links.h"
#include "engine/design/DesignFields.h"

namespace corvane::app {
namespace {

// Types whose settings name a database directly; a Relationship takes its database from a Link
// field, so callers test it separately.
bool NamesDatabase(int type) { return type == kFieldLink || type == kFieldLinked || type == kFieldDBPopup; }

// "Customer (field 11)".
QString FieldItem(const MasterRecord& m, int field) {
  // Slots are shown one-based: slot 10 appears as field 11.
  return QCoreApplication::translate("FieldReferenceBox", "%1 (field %2)")
      .arg(FromEngineText(FieldName(field, m)))
      .arg(field + 1);
}

// The kind of field the other database must have, for the note that it has none.
QString FittingKind(int type) {
  // A Linked field needs a Link field in its parent, a DB Popup a text-like field, and every other
  // type asking a Linked field.
  switch (type) {
    case kFieldLinked: return QCoreApplication::translate("FieldReferenceBox", "Link field");
    case kFieldDBPopup:
      return QCoreApplication::translate("FieldReferenceBox", "Text, Note, DB Popup or Conditional field");
    default: return QCoreApplication::translate("FieldReferenceBox", "Linked field");
  }
}

}  // namespace

bool FieldReferenceBox::HasSettings(int type) {
  return design::TakesReference(type) || type == kFieldExternal;
}

FieldReferenceBox::FieldReferenceBox(QWidget* parent) : QWidget(parent) {
  form_ = new QFormLayout(this);
  form_->setContentsMargins(0, 0, 0, 0);
  form_->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  through_ = new QComboBox(this);
  database_ = new QComboBox(this);
  // Editable with NoInsert so a name outside the list can be typed without being added to it.
  database_->setEditable(true);
  database_->setInsertPolicy(QComboBox::NoInsert);
  database_->lineEdit()->setMaxLength(static_cast<int>(design::kMaxReferredNameChars));
  database_->lineEdit()->setPlaceholderText(tr("a database in this folder, or its name"));
  fieldStack_ = new QStackedWidget(this);
  field_ = new QComboBox(fieldStack_);
  number_ = new QSpinBox(fieldStack_);
  // The box counts fields from 1; EnteredField subtracts one to get the slot.
  number_->setRange(1, kNumFields);
  number_->setPrefix(tr("field "));
  fieldStack_->addWidget(field_);
  fieldStack_->addWidget(number_);
  fieldStack_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  // Pinned to the combo box's height so swapping to the spin box does not shift the rows below.
  fieldStack_->setFixedHeight(field_->sizeHint().height());
  size_ = new QSpinBox(this);
  note_ = new QLabel(this);
  note_->setWordWrap(true);
  note_->setForegroundRole(QPalette::PlaceholderText);
  form_->addRow(tr("Through Link field:"), through_);
  form_->addRow(tr("Database:"), database_);
  form_->addRow(tr("Field:"), fieldStack_);
  form_->addRow(QString(), note_);
  form_->addRow(tr("Size:"), size_);
  // Typing or picking a database relists its fields before edited() is raised; during a fill the
  // handlers do nothing.
  connect(database_, &QComboBox::currentTextChanged, this, [this] {
    if (filling_) return;
    FillFields();
    Q_EMIT edited();
  });
  connect(through_, &QComboBox::currentIndexChanged, this, [this] {
    if (filling_) return;
    FollowThrough();
    Q_EMIT edited();
  });
  const auto edit = [this] {
    if (!filling_) Q_EMIT edited();
  };
  connect(field_, &QComboBox::currentIndexChanged, this, edit);
  connect(number_, &QSpinBox::valueChanged, this, edit);
  connect(size_, &QSpinBox::valueChanged, this, edit);
}

void FieldReferenceBox::Show(const Database& db, int type, int field) {
  db_ = &db;
  type_ = type;
  // Held for the whole fill so the clears and setCurrentText calls below raise no edited().
  filling_ = true;
  const MasterRecord& m = db.GetMasterRecord();
  // The field's own definition is used only when its stored type is the type being shown; a type
  // change or a new field (-1) starts from defaults.
  const FieldDefType* d = field >= 0 && field < kNumFields && FieldType(field, m) == type
                              ? &m.Fields[static_cast<std::size_t>(field)]
                              : nullptr;
  const bool relationship = type == kFieldRelationship;
  const bool names = NamesDatabase(type) || relationship;
  const bool sized = type == kFieldDBPopup || type == kFieldExternal;
  form_->setRowVisible(through_, relationship);
  form_->setRowVisible(database_, names);
  form_->setRowVisible(fieldStack_, names);
  form_->setRowVisible(size_, sized);
  const auto label = [this](QWidget* w, const QString& text) {
    if (auto* l = qobject_cast<QLabel*>(form_->labelForField(w))) l->setText(text);
  };
  label(database_, type == kFieldLink || relationship ? tr("Child database:")
                   : type == kFieldLinked             ? tr("Parent database:")
                                                      : tr("Database:"));
  label(fieldStack_, type == kFieldLinked     ? tr("Its Link field:")
                     : type == kFieldDBPopup ? tr("Values of field:")
                                             : tr("Its Linked field:"));
  label(size_, type == kFieldExternal ? tr("Size in bytes:") : tr("Most characters:"));

  // The databases of this folder, this one included even before it is saved.
  database_->clear();
  QStringList databases;
  for (const std::string& n : DatabaseNamesNextTo(db.GetFileName())) databases << FromEngineText(n);
  if (const QString own = FromEngineText(db.GetDatabaseName()); !own.isEmpty() && !databases.contains(own)) databases << own;
  databases.sort();
  database_->addItems(databases);
  database_->setEnabled(!relationship);  // a Relationship's child is its Link field's

  through_->clear();
  for (int f : design::FieldsToName(m, kFieldLinked)) through_->addItem(FieldItem(m, f), f);  // the Link fields

  size_->setRange(1, type == kFieldExternal ? design::kMaxExternalSize : design::kMaxTextSize);
  // An existing DB Popup with sizealloc 25 shows 25; a new one, or one with no size stored, shows
  // 40; types without a size keep -1.
  shownSize_ = sized ? (d && d->sizealloc > 0 ? d->sizealloc : 40) : -1;
  if (sized) size_->setValue(shownSize_);

  shownThrough_ = -1;
  shownField_ = -1;
  shownDatabase_.clear();
  if (relationship) {
    // An existing Relationship keeps its stored Link field; a new one takes the first Link field
    // listed, or -1 when there is none.
    shownThrough_ = d ? RelationshipLinkField(m, field) : (through_->count() > 0 ? through_->itemData(0).toInt() : -1);
    through_->setCurrentIndex(through_->findData(shownThrough_));
    if (shownThrough_ >= 0) {
      const FieldDefType& link = m.Fields[static_cast<std::size_t>(shownThrough_)];
      // The Relationship's own database name wins; when it is empty the Link field's child is
      // used, and a field is remembered only when some name was found.
      shownDatabase_ = FromEngineText(FixedText(d && d->dbname[0] ? d->dbname : link.dbname));
      if (!shownDatabase_.isEmpty()) shownField_ = d ? d->dbfieldnum : link.dbfieldnum;
    }
  } else if (d && d->dbname[0]) {
    shownDatabase_ = FromEngineText(FixedText(d->dbname));
    shownField_ = d->dbfieldnum;
  }
  database_->setCurrentText(shownDatabase_);
  FillFields();
  filling_ = false;
}

QString FieldReferenceBox::EnteredDatabase() const { return database_->currentText().trimmed(); }

// With no database entered nothing is referred to, whatever the field boxes hold.
int FieldReferenceBox::EnteredField() const {
  if (EnteredDatabase().isEmpty()) return -1;
  if (fieldStack_->currentWidget() == number_) return number_->value() - 1;
  return field_->currentIndex() >= 0 ? field_->currentData().toInt() : -1;
}

void FieldReferenceBox::SetNote(const QString& text) {
  note_->setText(text);
  form_->setRowVisible(note_, !text.isEmpty());
}

void FieldReferenceBox::FollowThrough() {
  if (!db_) return;
  const int link = through_->currentIndex() >= 0 ? through_->currentData().toInt() : -1;
  const QString child =
      link >= 0 ? FromEngineText(FixedText(db_->GetMasterRecord().Fields[static_cast<std::size_t>(link)].dbname)) : QString();
  const bool was = filling_;
  filling_ = true;
  // Set with filling_ on so the database handler does not refill; FillFields runs once just below.
  database_->setCurrentText(child);
  filling_ = was;
  FillFields();
}

void FieldReferenceBox::FillFields() {
  // Types without a referred database have nothing to list and lose any note.
  if (!db_ || !(NamesDatabase(type_) || type_ == kFieldRelationship)) {
    SetNote(QString());
    return;
  }
  const bool was = filling_;
  filling_ = true;
  field_->clear();
  fieldStack_->setCurrentWidget(field_);
  const QString name = EnteredDatabase();
  // The field to choose: the one shown for the database shown, else (for a
  // Relationship) the Linked field its Link field names.
  int preferred = name == shownDatabase_ ? shownField_ : -1;
  if (type_ == kFieldRelationship) {
    const int link = through_->currentIndex() >= 0 ? through_->currentData().toInt() : -1;
    // Choosing a Link field other than the one shown prefers the Linked field that Link field
    // names: with shownThrough_ 3 and link 5, slot 5's dbfieldnum is preferred.
    if (link != shownThrough_ && link >= 0) preferred = db_->GetMasterRecord().Fields[static_cast<std::size_t>(link)].dbfieldnum;
  }
  QString note;
  const std::optional<std::string> engineName = ToEngineText(name);
  // Checked in order: no Link field at all, no name, a name that does not convert, a name with a
  // schema, otherwise a name without one.
  if (type_ == kFieldRelationship && through_->count() == 0) {
    note = tr("This database has no Link field to go through; add one first.");
  } else if (name.isEmpty()) {
    note = type_ == kFieldLink         ? tr("No child database yet: its records link to nothing until one is set.")
           : type_ == kFieldRelationship ? tr("Its Link field names no child database yet; set that first.")
                                         : tr("Choose the database.");
  } else if (!engineName) {
    note = tr("A database name cannot hold some of these characters.");
  } else if (auto schema = design::ReferredSchema(*db_, *engineName)) {
    for (int f : design::FieldsToName(*schema, type_)) field_->addItem(FieldItem(*schema, f), f);
    const int at = field_->findData(preferred);
    // A preferred field that is not listed falls back to the first item; an empty list gets the
    // note below instead.
    field_->setCurrentIndex(at >= 0 ? at : 0);
    if (field_->count() == 0) note = tr("\u201c%1\u201d has no %2.").arg(name, FittingKind(type_));
  } else {
    fieldStack_->setCurrentWidget(number_);
    // The slot becomes a one-based number, so slot 4 shows 5; with no slot the box starts at 1.
    number_->setValue(preferred >= 0 ? preferred + 1 : 1);
    note =
        tr("\u201c%1\u201d is not in this folder; the handheld may hold it. Give the number of its field.").arg(name);
  }
  field_->setEnabled(field_->count() > 0);
  SetNote(note);
  filling_ = was;
}

std::optional<FieldReferenceBox::Settings> FieldReferenceBox::Wanted(QString* why) const {
  Settings s;
  if (type_ == kFieldDBPopup || type_ == kFieldExternal) s.size = size_->value();
  const int field = EnteredField();
  // Field numbers go to the engine as one-based decimal text, so slot 0 becomes "1"; no field
  // entered leaves the number empty.
  const std::optional<std::string> number = field >= 0 ? std::optional<std::string>(std::to_string(field + 1)) : std::nullopt;
  if (type_ == kFieldRelationship) {
    if (through_->currentIndex() >= 0) s.reference.linkField = std::to_string(through_->currentData().toInt() + 1);
    s.reference.linkedField = number;
    return s;
  }
  if (!NamesDatabase(type_)) return s;
  const QString name = EnteredDatabase();
  const std::optional<std::string> engineName = ToEngineText(name);
  if (!engineName) {
    if (why) *why = tr("\u201c%1\u201d holds a character that a database name cannot hold.").arg(name);
    return std::nullopt;
  }
  s.reference.database = *engineName;
  // The number goes where the type names it: a Link names the child's Linked field, a Linked the
  // parent's Link field, a DB Popup its value field.
  if (type_ == kFieldLink) s.reference.linkedField = number;
  else if (type_ == kFieldLinked) s.reference.linkField = number;
  else s.reference.valueField = number;
  return s;
}

bool FieldReferenceBox::ReferenceChanged() const {
  if (type_ == kFieldRelationship) {
    const int through = through_->currentIndex() >= 0 ? through_->currentData().toInt() : -1;
    return through != shownThrough_ || EnteredField() != shownField_;
  }
  if (!NamesDatabase(type_)) return false;
  // Both name and slot are compared with what Show recorded, so picking another field of the same
  // database counts as a change.
  return EnteredDatabase() != shownDatabase_ || EnteredField() != shownField_;
}

// A type shown without a size (-1) never reports a size change.
bool FieldReferenceBox::SizeChanged() const { return shownSize_ >= 0 && size_->value() != shownSize_; }

}  // namespace corvane::app
