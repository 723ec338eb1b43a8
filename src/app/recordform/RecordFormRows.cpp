// The rows of the record form: the controls of each field type, laid out
// from the form's geometry, their values, and the editing handlers that
// write into the working record.
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>

#include "app/common/Alerts.h"
#include "app/recordform/DateTimeControl.h"
#include "app/recordform/PictureControl.h"
#include "app/recordform/RecordForm.h"
#include "app/common/TextConvert.h"

namespace corvane::app {
namespace {

// Field type codes of the schema.
enum : int {
  kText = 1, kInteger = 2, kFloat = 3, kPopup = 4, kCheckbox = 5, kUnique = 6, kImage = 7, kDate = 8,
  kTime = 9, kLink = 10, kLinked = 11, kNote = 12, kHeading = 13, kDBPopup = 14, kCalculated = 15,
  kRelationship = 16, kConditional = 17, kExternal = 18,
};

// Popup menu tags besides the items' indexes.
constexpr int kTagTitle = -1;
constexpr int kTagEditList = -2;
// How many times its handheld size the picture is drawn.
constexpr int kPictureScale = 2;

bool IsButtonType(int type) {
  return type == kLink || type == kLinked || type == kRelationship || type == kExternal;
}
bool TakesPopupList(int type) {
  return type == kText || type == kInteger || type == kFloat || type == kNote || type == kDBPopup;
}

void Place(QWidget* w, const std::optional<FormRect>& r) {
  if (w && r) w->setGeometry(r->x, r->y, r->w, r->h);
}

QString TextOf(const RecordForm::Row& row) {
  if (row.text) return row.text->toPlainText();
  if (row.line) return row.line->text();
  return {};
}

int EngineBytes(const QString& text) { return static_cast<int>(ToEngineTextLossy(text).size()); }

}  // namespace

void RecordForm::FreeScreenElements() {
  rows_.clear();
  firstText_ = -1;
  if (document_) {
    delete scroll_->takeWidget();
    document_ = nullptr;
  }
}

void RecordForm::CreateForm() {
  FreeScreenElements();
  document_ = new QWidget();
  document_->setObjectName(QStringLiteral("EditRecordScreenView"));
  document_->setAutoFillBackground(true);
  QPalette pal = document_->palette();
  pal.setColor(QPalette::Window, QColor(237, 237, 237));
  pal.setColor(QPalette::WindowText, Qt::black);
  document_->setPalette(pal);
  for (const FormField& f : engine_.Fields()) {
    Row row;
    row.field = f;
    rows_.push_back(row);
  }
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    Row& row = rows_[i];
    CreateRow(row);
    if (firstText_ < 0 && (row.text || row.line)) firstText_ = static_cast<int>(i);
  }
  PlaceRows();
  scroll_->setWidget(document_);
  for (Row& row : rows_) ConnectRow(row);
}

void RecordForm::CreateRow(Row& row) {
  const FormField& f = row.field;
  QWidget* parent = document_;
  const bool enciphered = f.enciphered;
  if (!IsButtonType(f.type) || enciphered) {
    row.label = new QLabel(f.name, parent);
    if (f.type == kHeading) {
      QFont bold = row.label->font();
      bold.setBold(true);
      bold.setPointSize(14);
      row.label->setFont(bold);
    }
  }
  if (enciphered) {
    row.label->setToolTip(QStringLiteral("This field is enciphered in this record."));
    return;
  }
  switch (f.type) {
    case kText:
    case kNote:
    case kDBPopup:
      row.text = new QPlainTextEdit(parent);
      row.text->setTabChangesFocus(true);
      row.text->setProperty("note", f.type == kNote);
      row.text->setAccessibleName(f.name);
      row.text->installEventFilter(this);
      break;
    case kInteger:
    case kFloat:
      row.line = new QLineEdit(parent);
      row.line->setAccessibleName(f.name);
      row.line->installEventFilter(this);
      break;
    case kPopup:
      row.popup = new QPushButton(parent);
      row.popup->setAccessibleName(f.name);
      row.popup->setMenu(new QMenu(row.popup));
      row.popup->installEventFilter(this);
      break;
    case kCheckbox:
      row.check = new QCheckBox(parent);
      row.check->setAccessibleName(f.name);
      row.check->installEventFilter(this);
      break;
    case kImage:
      row.picture = new PictureControl(kPictureScale, parent);
      row.picture->setAccessibleName(f.name);
      row.picture->installEventFilter(this);
      break;
    case kDate:
    case kTime:
      row.dateTime = new DateTimeControl(parent);
      if (f.type == kTime) row.dateTime->SetTimeType();
      row.dateTime->setAccessibleName(f.name);
      row.dateTime->Editor()->installEventFilter(this);
      row.dateTime->CheckBox()->installEventFilter(this);
      break;
    case kUnique:
    case kCalculated:
    case kConditional:
      row.valueLabel = new QLabel(parent);
      row.valueLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
      break;
    default:
      break;
  }
  if (IsButtonType(f.type)) {
    row.button = new QPushButton(f.name, parent);
    row.button->setAutoDefault(false);
    row.button->setToolTip(f.type == kLinked ? QStringLiteral("Open the record this one is linked to")
                                             : QStringLiteral("Open the linked records"));
    row.valueLabel = new QLabel(parent);
  }
  if (TakesPopupList(f.type) || f.type == kDate) {
    row.pulldown = new QToolButton(parent);
    row.pulldown->setPopupMode(QToolButton::InstantPopup);
    row.pulldown->setArrowType(Qt::DownArrow);
    row.pulldown->setMenu(new QMenu(row.pulldown));
    row.pulldown->setAccessibleName(QStringLiteral("%1 choices").arg(f.name));
    row.pulldown->setFocusPolicy(Qt::NoFocus);
    // The arrow is the whole button: no second menu arrow beside it.
    row.pulldown->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }"));
  }
}

void RecordForm::PlaceRows() {
  if (!document_) return;
  const int width = FormWidth();
  placedWidth_ = width;
  const FormColumns columns = ComputeFormColumns(width, engine_.FieldWidth());
  int y = kFirstRowY;
  for (Row& row : rows_) {
    row.geometry = ComputeFormRow(row.field.type, row.field.enciphered, y, columns, kPictureScale);
    Place(row.label, row.geometry.label);
    Place(row.button, row.geometry.button);
    Place(row.pulldown, row.geometry.pulldown);
    QWidget* value = row.text ? static_cast<QWidget*>(row.text)
                     : row.line ? static_cast<QWidget*>(row.line)
                     : row.popup ? static_cast<QWidget*>(row.popup)
                     : row.check ? static_cast<QWidget*>(row.check)
                     : row.picture ? static_cast<QWidget*>(row.picture)
                     : row.dateTime ? static_cast<QWidget*>(row.dateTime)
                                    : static_cast<QWidget*>(row.valueLabel);
    Place(value, row.geometry.value);
    y += row.geometry.height;
  }
  document_->resize(width - 20, DocumentHeight());
}

int RecordForm::DocumentHeight() const {
  std::vector<int> types;
  int extra = 0;
  for (const Row& row : rows_) {
    types.push_back(row.field.type);
    if (row.field.type == kImage && !row.field.enciphered) extra += kPictureHeight * (kPictureScale - 1);
  }
  return CalculateFormHeight(types) + extra;
}

void RecordForm::ConnectRow(Row& row) {
  const int field = row.field.field;
  if (row.text)
    connect(row.text, &QPlainTextEdit::textChanged, this, [this, field] {
      if (Row* r = RowOfField(field)) TextChanged(*r);
    });
  if (row.line)
    connect(row.line, &QLineEdit::textChanged, this, [this, field] {
      if (Row* r = RowOfField(field)) TextChanged(*r);
    });
  if (row.check)
    connect(row.check, &QCheckBox::clicked, this, [this, field](bool on) {
      if (loading_) return;
      if (Row* r = RowOfField(field)) r->edited = true;
      engine_.SetChecked(field, on);
      CheckRecalc(field, false);
    });
  if (row.picture)
    connect(row.picture, &PictureControl::pictureChanged, this, [this, field] {
      Row* r = RowOfField(field);
      if (!r) return;
      r->edited = true;
      engine_.SetImage(field, r->picture->GetImageData());
      CheckRecalc(field, false);
    });
  if (row.dateTime)
    connect(row.dateTime, &DateTimeControl::dateTimeChanged, this, [this, field] {
      if (Row* r = RowOfField(field)) DateTimeChanged(*r);
    });
  if (row.button)
    connect(row.button, &QPushButton::clicked, this, [this, field] {
      // Links are followed from the stored record: a new or edited record
      // is saved first.
      if ((engine_.IsNew() || engine_.Edited()) && !SaveRecord()) return;
      ShowHideArrowButtons();
      if (host_.followLink) host_.followLink(engine_.RecordNumber(), field);
    });
  for (QMenu* menu : {row.popup ? row.popup->menu() : nullptr, row.pulldown ? row.pulldown->menu() : nullptr}) {
    if (!menu) continue;
    connect(menu, &QMenu::aboutToShow, this, [this, field, menu] {
      if (Row* r = RowOfField(field)) BuildPopupMenu(menu, *r);
    });
    connect(menu, &QMenu::triggered, this, [this, field](QAction* a) { PopupItemChosen(field, a->data().toInt()); });
  }
}

void RecordForm::LoadForm() {
  loading_ = true;
  for (Row& row : rows_) LoadRow(row);
  loading_ = false;
  RefreshCalculatedRows();
}

void RecordForm::LoadRow(Row& row) {
  row.edited = false;
  const int f = row.field.field;
  if (row.field.enciphered) return;
  switch (row.field.type) {
    case kText:
    case kNote:
    case kDBPopup:
      row.text->setPlainText(engine_.Text(f));
      break;
    case kInteger:
      row.line->setText(engine_.IntegerText(f));
      break;
    case kFloat:
      row.line->setText(engine_.FloatText(f));
      break;
    case kPopup:
      row.popup->setText(engine_.PopupHasValue(f) ? engine_.PopupText(f) : QStringLiteral("No Value"));
      break;
    case kCheckbox:
      row.check->setChecked(engine_.Checked(f));
      break;
    case kUnique:
      row.valueLabel->setText(engine_.IntegerText(f));
      break;
    case kImage:
      row.picture->ShowImage(engine_.Image(f));
      break;
    case kDate:
      row.dateTime->ShowDays(engine_.DateDays(f));
      break;
    case kTime:
      row.dateTime->ShowSeconds(engine_.TimeSeconds(f));
      break;
    case kLinked:
      row.valueLabel->setText(engine_.LinkedText(f));
      break;
    case kRelationship:
    case kConditional:
      row.valueLabel->setText(engine_.Text(f));
      break;
    case kCalculated:
      row.valueLabel->setText(engine_.CalculatedText(f));
      break;
    default:
      break;
  }
}

void RecordForm::RefreshCalculatedRows() {
  for (Row& row : rows_) {
    if (row.field.enciphered || !row.valueLabel) continue;
    if (row.field.type == kCalculated) row.valueLabel->setText(engine_.CalculatedText(row.field.field));
    if (row.field.type == kConditional) row.valueLabel->setText(engine_.Text(row.field.field));
  }
}

void RecordForm::CheckRecalc(int field, bool always) {
  if (engine_.CheckRecalc(field, always)) RefreshCalculatedRows();
}

void RecordForm::TextChanged(Row& row) {
  if (loading_) return;
  const FormField& f = row.field;
  QString text = TextOf(row);
  // Text longer than the field holds is cut back in the box.
  QString cut = f.type == kInteger ? CutIntegerText(text) : text;
  if (f.type != kInteger && EngineBytes(text) > f.workingSize - 1) cut = CutFormText(text, f.workingSize - 1);
  if (cut != text && !(f.type != kInteger && cut == QString(text).remove(QLatin1Char('\r')))) {
    const int typedLength = static_cast<int>(EngineBytes(text));
    loading_ = true;
    if (row.text) {
      row.text->setPlainText(cut);
      row.text->moveCursor(QTextCursor::End);
    } else {
      row.line->setText(cut);
    }
    loading_ = false;
    text = cut;
    // Text is never cut without a word.
    if (f.type != kInteger && host_.alerts)
      host_.alerts->Warn(this, QStringLiteral("The text was cut."),
                         QStringLiteral("The text is %1 characters long; %2 holds at most %3, so only the first %3 "
                                        "were kept.")
                             .arg(typedLength)
                             .arg(f.name)
                             .arg(f.workingSize - 1));
  }
  row.edited = true;
  if (f.type == kInteger)
    engine_.SetInteger(f.field, text);
  else
    engine_.SetText(f.field, text);
  CheckRecalc(f.field, false);
}

void RecordForm::DateTimeChanged(Row& row) {
  if (loading_) return;
  row.edited = true;
  if (row.field.type == kDate)
    engine_.SetDate(row.field.field, row.dateTime->WhatIsDate());
  else
    engine_.SetTime(row.field.field, row.dateTime->WhatIsTime());
  CheckRecalc(row.field.field, false);
}

bool RecordForm::TypedValuesAccepted() {
  for (Row& row : rows_) {
    const int type = row.field.type;
    if (row.field.enciphered || !row.edited || !row.line || (type != kInteger && type != kFloat)) continue;
    const QString why = engine_.TypedTextRefusal(row.field.field, TextOf(row));
    if (why.isEmpty()) continue;
    if (host_.alerts) host_.alerts->Warn(this, QStringLiteral("The record was not saved."), why);
    row.line->setFocus();
    row.line->selectAll();
    return false;
  }
  return true;
}

void RecordForm::SaveFormData() {
  for (Row& row : rows_) {
    if (row.field.enciphered || !row.edited) continue;
    const int f = row.field.field;
    switch (row.field.type) {
      case kText:
      case kNote:
      case kDBPopup:
        engine_.SetText(f, TextOf(row));
        break;
      case kInteger:
        engine_.SetInteger(f, TextOf(row));
        break;
      case kFloat:
        engine_.SetFloat(f, TextOf(row));
        break;
      case kCheckbox:
        engine_.SetChecked(f, row.check->isChecked());
        break;
      case kImage:
        engine_.SetImage(f, row.picture->GetImageData());
        break;
      case kDate:
        engine_.SetDate(f, row.dateTime->WhatIsDate());
        break;
      case kTime:
        engine_.SetTime(f, row.dateTime->WhatIsTime());
        break;
      default:
        break;
    }
  }
}

QMenu* RecordForm::PopupMenuOf(int field) {
  Row* row = RowOfField(field);
  if (!row) return nullptr;
  QMenu* menu = row->popup ? row->popup->menu() : row->pulldown ? row->pulldown->menu() : nullptr;
  if (menu) BuildPopupMenu(menu, *row);
  return menu;
}

void RecordForm::BuildPopupMenu(QMenu* menu, const Row& row) {
  menu->clear();
  const int type = row.field.type;
  const auto add = [](QMenu* m, const QString& text, int tag) {
    QAction* a = m->addAction(text);
    a->setData(tag);
    return a;
  };
  if (type == kDate) {
    add(menu, QStringLiteral("Today"), 0);
    add(menu, QStringLiteral("Tomorrow"), 1);
    add(menu, QStringLiteral("Yesterday"), 2);
    add(menu, QStringLiteral("Next Week"), 3);
    add(menu, QStringLiteral("No Date"), 4);
    return;
  }
  // Items nest by level: a deeper item opens a submenu on the item before
  // it; a shallower one climbs back one menu per level.
  std::vector<QMenu*> menus{menu};
  int previousLevel = 0;
  QAction* last = nullptr;
  for (const PopupMenuEntry& e : engine_.PopupEntries(row.field.field)) {
    if (e.level > previousLevel && last) {
      auto* sub = new QMenu(last->text(), menus.back());
      sub->setTitle(last->text());
      last->setMenu(sub);
      menus.push_back(sub);
    } else if (e.level < previousLevel) {
      for (int up = e.level; up < previousLevel && menus.size() > 1; ++up) menus.pop_back();
    }
    previousLevel = e.level;
    last = add(menus.back(), e.text.isEmpty() ? QStringLiteral(" ") : e.text, e.index);
  }
  if (type == kPopup) {
    menu->addSeparator();
    add(menu, QStringLiteral("No Value"), kTagTitle);
  }
  menu->addSeparator();
  add(menu, QStringLiteral("Edit Popup List.."), kTagEditList);
}

void RecordForm::PopupItemChosen(int field, int tag) {
  Row* row = RowOfField(field);
  if (!row || row->field.enciphered) return;
  const FormField f = row->field;
  if (tag == kTagEditList && f.type != kDate) {
    ShowEditPopupsScreen(field);
    return;
  }
  switch (f.type) {
    case kText:
    case kFloat:
    case kNote:
    case kDBPopup:
    case kInteger: {
      if (tag < 0) break;
      const QString item = engine_.PopupItemText(field, tag);
      const QString current = TextOf(*row);
      QString next = f.appendPopup ? current + item : item;
      if (f.type == kInteger) {
        next = CutIntegerText(next);
      } else {
        next = CutFormText(next, f.workingSize - 1);
      }
      if (next != current) {
        // The box shows it; its handler stores it.
        if (row->text) row->text->setPlainText(next);
        if (row->line) row->line->setText(next);
      }
      break;
    }
    case kPopup:
      engine_.MarkChanged(field);
      row->edited = true;
      if (tag >= 0) {
        if (engine_.SetPopupItem(field, tag)) row->popup->setText(engine_.PopupItemText(field, tag));
      } else {
        engine_.SetPopupNoValue(field);
        row->popup->setText(QStringLiteral("No Value"));
      }
      break;
    case kDate:
      switch (tag) {
        case 0: row->dateTime->SetToday(); break;
        case 1: row->dateTime->SetTomorrow(); break;
        case 2: row->dateTime->SetYesterday(); break;
        case 3: row->dateTime->SetNextWeek(); break;
        case 4: row->dateTime->SetNoValue(); break;
        default: return;
      }
      DateTimeChanged(*row);
      break;
    default:
      break;
  }
  CheckRecalc(field, false);
}

void RecordForm::EditPopupsDone() {
  for (Row& row : rows_) {
    if (row.field.type != kPopup || row.field.enciphered) continue;
    const int f = row.field.field;
    // An item deleted in the editor leaves the field without a value.
    if (engine_.PopupHasValue(f) && engine_.PopupText(f).isEmpty()) {
      bool listed = false;
      for (const PopupMenuEntry& e : engine_.PopupEntries(f)) listed = listed || e.text.isEmpty();
      if (!listed) engine_.SetPopupNoValue(f);
    }
    row.popup->setText(engine_.PopupHasValue(f) ? engine_.PopupText(f) : QStringLiteral("No Value"));
  }
  CheckRecalc(0, true);
}

}  // namespace corvane::app
