/*
 * Builds and drives the Fields page: a seven-column table of the fields in field order, a settings
 * box for types that have reference or size settings, and a column of buttons, one per edit. Each
 * edit asks for input, then hands the owner window's Apply a lambda that runs design functions on
 * the database. For size and type changes, Try first runs the same kind of lambda as a dry run;
 * any values it would lose are shown by AcceptLosses before the real change runs. Each cell stores
 * its field's slot number under Qt::UserRole, which SelectedField and SelectField use to map
 * between rows and fields.
 */
#include "app/properties/PropertiesFieldsPage.h"

#include <QCoreApplication>
#include <QBoxLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>

#include "app/common/Alerts.h"
#include "app/properties/DatabasePropertiesWindow.h"
#include "app/properties/FieldDialog.h"
#include "app/properties/FieldReferenceBox.h"
#include "app/properties/PropertiesFieldTypes.h"
#include "app/common/TextConvert.h"
#include "engine/Database.h"
#include "engine/FormulaText.h"
#include "engine/design/DesignFields.h"
#include "engine/design/DesignFormulas.h"
#include "engine/design/DesignProtection.h"
#include "engine/design/FieldLayout.h"

namespace corvane::app {

using namespace design;

namespace {

// Asks whether to go on when a dry run found values that would be lost;
// true to go on (or when none would be).
bool AcceptLosses(Alerts& ui, QWidget* parent, const QString& title, const QString& intro,
                  const std::vector<std::string>& problems, const QString& goOn) {
  // When no values would be lost, the user is not asked at all.
  if (problems.empty()) return true;
  // The intro's %1 receives the count. For example, 12 problems list the first 10 as bullets and
  // then add one ellipsis line.
  QString text = intro.arg(problems.size());
  for (int i = 0; i < static_cast<int>(problems.size()) && i < 10; ++i)
    text += QStringLiteral("\n\u2022 ") + FromEngineText(problems[static_cast<std::size_t>(i)]);
  if (problems.size() > 10) text += QStringLiteral("\n\u2026");
  // Only the first choice (goOn) counts as going on; any other answer returns false.
  return ui.Ask(parent, title, text, {goOn, QCoreApplication::translate("PropertiesFieldsPage", "Cancel")}) == 0;
}

}  // namespace

PropertiesFieldsPage::PropertiesFieldsPage(DatabasePropertiesWindow& owner, QWidget* parent)
    : QWidget(parent), owner_(owner) {
  auto* layout = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  // Refresh fills the seven columns in header order, and only the last one, Settings, stretches.
  table_ = new QTableWidget(0, 7, this);
  table_->setHorizontalHeaderLabels({tr("Name"), tr("Type"), tr("Size"),
                                     tr("Width"), tr("Shown"), tr("Exported"),
                                     tr("Settings")});
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setTabKeyNavigation(false);  // Tab goes on to the buttons
  table_->setAccessibleName(tr("Fields"));
  table_->verticalHeader()->setVisible(false);
  table_->horizontalHeader()->setStretchLastSection(true);
  left->addWidget(table_, 1);
  // The settings, as wide as a name needs, with their buttons beside them.
  settingsGroup_ = new QGroupBox(this);
  auto* group = new QHBoxLayout(settingsGroup_);
  // The box is kept between 380 and 480 pixels wide.
  settings_ = new FieldReferenceBox(settingsGroup_);
  settings_->setMinimumWidth(380);
  settings_->setMaximumWidth(480);
  group->addWidget(settings_, 1);
  auto* settingsButtons = new QVBoxLayout;
  settingsButtons->addStretch();
  apply_ = AddPropertiesButton(settingsButtons, tr("Apply"), this, [this] { ApplySettings(); });
  revert_ = AddPropertiesButton(settingsButtons, tr("Revert"), this, [this] { ShowSettings(); });
  group->addSpacing(12);
  group->addLayout(settingsButtons);
  group->addStretch();
  settingsGroup_->hide();
  left->addWidget(settingsGroup_);
  layout->addLayout(left, 1);
  // Apply and Revert are enabled only while the box differs from the stored reference or size.
  connect(settings_, &FieldReferenceBox::edited, this, [this] {
    const bool changed = settings_->ReferenceChanged() || settings_->SizeChanged();
    apply_->setEnabled(changed);
    revert_->setEnabled(changed);
  });
  // A selection change reshows the settings for the chosen field. Refresh blocks this signal and
  // calls ShowSettings itself.
  connect(table_, &QTableWidget::itemSelectionChanged, this, [this] { ShowSettings(); });
  auto* buttons = new QVBoxLayout;
  auto button = [&](const QString& text, std::function<void()> fn) { AddPropertiesButton(buttons, text, this, std::move(fn)); };
  button(tr("Add Field\u2026"), [this] { AddField(); });
  button(tr("Rename\u2026"), [this] { RenameField(); });
  button(tr("Change Type\u2026"), [this] { RetypeField(); });
  button(tr("Delete"), [this] { DeleteField(); });
  button(tr("Move Up"), [this] { MoveField(-1); });
  button(tr("Move Down"), [this] { MoveField(1); });
  button(tr("Size\u2026"), [this] { SetSize(); });
  button(tr("Column Width\u2026"), [this] { SetWidth(); });
  button(tr("Show/Hide on Form"), [this] { ToggleVisible(); });
  button(tr("Export On/Off"), [this] { ToggleExport(); });
  button(tr("Popup Items\u2026"), [this] { EditPopupItems(); });
  button(tr("Default\u2026"), [this] { SetDefault(); });
  button(tr("Formula\u2026"), [this] { SetFormula(); });
  buttons->addStretch();
  layout->addLayout(buttons);
}

// The first cell of the current row holds the field's slot. The result is -1 when no row is
// current or the row has no first cell.
int PropertiesFieldsPage::SelectedField() const {
  const int row = table_->currentRow();
  if (row < 0 || !table_->item(row, 0)) return -1;
  return table_->item(row, 0)->data(Qt::UserRole).toInt();
}

// Selects the row whose slot matches. If the field is not listed, for example after a delete,
// nothing is selected.
void PropertiesFieldsPage::SelectField(int field) {
  for (int r = 0; r < table_->rowCount(); ++r)
    if (table_->item(r, 0)->data(Qt::UserRole).toInt() == field) table_->selectRow(r);
}

// Rebuilds every row from the master record. The selection is kept by slot rather than by row,
// because rows shift when fields are added, deleted or moved.
void PropertiesFieldsPage::Refresh(const Database& db) {
  const MasterRecord& m = db.GetMasterRecord();
  const int selected = SelectedField();
  // Row r shows slot order[r].
  const std::vector<int> order = UsedInOrder(m.fieldorder, m);
  // The settings are shown once, for the field chosen at the end.
  const QSignalBlocker quiet(table_);
  table_->setRowCount(static_cast<int>(order.size()));
  for (int r = 0; r < static_cast<int>(order.size()); ++r) {
    const int f = order[static_cast<std::size_t>(r)];
    const FieldDefType& d = m.Fields[static_cast<std::size_t>(f)];
    // Only these four types show a value in the Size column; other types leave it empty.
    const bool sized = d.fieldtype == kFieldText || d.fieldtype == kFieldFloat || d.fieldtype == kFieldDBPopup ||
                       d.fieldtype == kFieldExternal;
    // The "(enciphered)" mark needs both the field's encrypt flag and a database encryption
    // setting other than kNoEncryption.
    const QStringList cells{FromEngineText(FieldName(f, m)),
                            QString::fromLatin1(FieldTypeName(d.fieldtype)) +
                                (d.encrypt && m.encryptionsetting != kNoEncryption ? tr(" (enciphered)") : QString()),
                            sized ? QString::number(d.sizealloc) : QString(),
                            QString::number(GetPixelsShown(f, m)),
                            d.visible ? tr("yes") : tr("no"),
                            d.exportable ? tr("yes") : tr("no"),
                            FieldSettingText(db, f)};
    for (int c = 0; c < cells.size(); ++c) {
      auto* item = new QTableWidgetItem(cells[c]);
      // Every cell stores the slot, although SelectedField reads only column 0.
      item->setData(Qt::UserRole, f);
      // Settings text can be longer than the column, so the last cell also shows it as a tooltip.
      if (c + 1 == cells.size()) item->setToolTip(cells[c]);
      table_->setItem(r, c, item);
    }
  }
  // The settings column takes the rest of the width (sized to its contents
  // it would stop stretching).
  for (int c = 0; c + 1 < table_->columnCount(); ++c) table_->resizeColumnToContents(c);
  // Signals are still blocked here, so reselecting does not reach ShowSettings; hence the explicit
  // call below.
  if (selected >= 0) SelectField(selected);
  ShowSettings();
}

// The box is shown only for types that FieldReferenceBox has settings for. settingsField_ is -1
// while the box is hidden, and ApplySettings checks it.
void PropertiesFieldsPage::ShowSettings() {
  const int f = SelectedField();
  const Database& db = owner_.Db();
  const MasterRecord& m = db.GetMasterRecord();
  const int type = f >= 0 ? FieldType(f, m) : kFieldUnused;
  settingsField_ = FieldReferenceBox::HasSettings(type) ? f : -1;
  settingsGroup_->setVisible(settingsField_ >= 0);
  if (settingsField_ < 0) return;
  settingsGroup_->setTitle(tr("%1 field \u201c%2\u201d").arg(QString::fromLatin1(FieldTypeName(type)),
                                                                       FromEngineText(FieldName(f, m))));
  settings_->Show(db, type, f);
  // Both buttons stay disabled until the user edits the box.
  apply_->setEnabled(false);
  revert_->setEnabled(false);
  apply_->setDefault(true);  // Return in the settings applies them
}

void PropertiesFieldsPage::ApplySettings() {
  const int f = settingsField_;
  // Nothing is applied when no field is held, or when the field's current type differs from the
  // type the box was filled for.
  if (f < 0 || FieldType(f, owner_.Db().GetMasterRecord()) != settings_->Type()) return;
  if (ChangeSettings(f, *settings_, tr("Field Settings"))) SelectField(f);
}

// Also returns true when neither the reference nor the size changed, so callers treat "nothing to
// do" as success.
bool PropertiesFieldsPage::ChangeSettings(int f, const FieldReferenceBox& box, const QString& what) {
  QString why;
  const auto wanted = box.Wanted(&why);
  if (!wanted) {
    owner_.Ui().Warn(this, what, why);
    return false;
  }
  const bool reference = box.ReferenceChanged();
  const bool size = box.SizeChanged();
  if (!reference && !size) return true;
  DesignOptions options;
  // A size change is first tried as a dry run. If the trial succeeds and values would be cut, the
  // user must agree before the real run, which then has force set. A failed trial does not stop
  // the real run.
  if (size) {
    DesignReport trial;
    options.dryRun = true;
    if (owner_.Try([&](Database& db, DesignReport& r) { return design::SetFieldSize(db, f, wanted->size, options, r); },
                   trial) &&
        !AcceptLosses(owner_.Ui(), this, what, tr("%1 value(s) would be cut:"), trial.problems,
                      tr("Cut Them")))
      return false;
    options.dryRun = false;
    options.force = true;
  }
  // The reference and the size change in one Apply. A failed reference change returns before the
  // size is touched.
  return owner_.Apply(what, [&](Database& db, DesignReport& r) {
    if (reference)
      if (Result a = SetFieldReference(db, f, wanted->reference, r); !a) return a;
    return size ? design::SetFieldSize(db, f, wanted->size, options, r) : Result::Ok();
  });
}

// open() shows the dialog window-modal and returns at once. CommitAdd is handed to the dialog as
// its callback, and the dialog itself is returned to the caller.
FieldDialog* PropertiesFieldsPage::AddField() {
  auto* dialog = new FieldDialog(owner_.Db(), -1, [this](FieldDialog& d) { return CommitAdd(d); }, this);
  dialog->open();
  return dialog;
}

// Warnings use the dialog as their parent, so they appear over it; false is returned whenever the
// field is not added.
bool PropertiesFieldsPage::CommitAdd(FieldDialog& dialog) {
  const QString title = tr("Add Field");
  if (dialog.Name().isEmpty()) {
    owner_.Ui().Warn(&dialog, title, tr("Give the new field a name."));
    return false;
  }
  NewField field;
  field.name = ToEngineTextLossy(dialog.Name());
  field.type = dialog.Type();
  if (FieldReferenceBox::HasSettings(field.type)) {
    QString why;
    const auto wanted = dialog.Settings()->Wanted(&why);
    if (!wanted) {
      owner_.Ui().Warn(&dialog, title, why);
      return false;
    }
    field.reference = wanted->reference;
    field.size = wanted->size;
  }
  // AddField writes the new field's slot here, so it can be selected afterwards.
  int slot = -1;
  if (!owner_.Apply(title, [&](Database& db, DesignReport& r) { return design::AddField(db, field, &slot, r); }))
    return false;
  SelectField(slot);
  return true;
}

void PropertiesFieldsPage::RenameField() {
  const int f = SelectedField();
  if (f < 0) return;
  bool ok = false;
  const QString name = QInputDialog::getText(this, tr("Rename Field"), tr("New name:"), QLineEdit::Normal,
                                             FromEngineText(FieldName(f, owner_.Db().GetMasterRecord())), &ok);
  // Cancelling the input box changes nothing.
  if (!ok) return;
  const std::string engineName = ToEngineTextLossy(name);
  owner_.Apply(tr("Rename Field"),
               [&](Database& db, DesignReport& r) { return design::RenameField(db, f, engineName, r); });
}

void PropertiesFieldsPage::DeleteField() {
  const int f = SelectedField();
  if (f < 0) return;
  const QString name = FromEngineText(FieldName(f, owner_.Db().GetMasterRecord()));
  if (owner_.Ui().Ask(this, tr("Delete Field"),
                  tr("Delete the field \u201c%1\u201d and every value it holds?").arg(name),
                  {tr("Delete"), tr("Cancel")}) != 0)
    return;
  owner_.Apply(tr("Delete Field"), [&](Database& db, DesignReport& r) { return design::DeleteField(db, f, {}, r); });
}

void PropertiesFieldsPage::MoveField(int by) {
  const int f = SelectedField();
  if (f < 0) return;
  // The position is 1-based. For example, moving row 0 down (by 1) gives position 2. A position
  // outside 1 to rowCount is ignored, so the top row cannot go up and the bottom row cannot go
  // down.
  const int position = table_->currentRow() + 1 + by;
  if (position < 1 || position > table_->rowCount()) return;
  if (owner_.Apply(tr("Move Field"),
            [&](Database& db, DesignReport& r) { return design::MoveField(db, f, position, kCurrentView, r); }))
    SelectField(f);
}

FieldDialog* PropertiesFieldsPage::RetypeField() {
  const int f = SelectedField();
  if (f < 0) return nullptr;
  // The lambda captures the slot, so the commit acts on the field that was selected when the
  // dialog opened.
  auto* dialog = new FieldDialog(owner_.Db(), f, [this, f](FieldDialog& d) { return CommitRetype(f, d); }, this);
  dialog->open();
  return dialog;
}

bool PropertiesFieldsPage::CommitRetype(int f, FieldDialog& dialog) {
  const QString title = tr("Change Type");
  const int t = dialog.Type();
  const bool settings = FieldReferenceBox::HasSettings(t);
  // When the type is unchanged, only the settings can change; a type without settings has nothing
  // to do.
  if (t == FieldType(f, owner_.Db().GetMasterRecord()))  // the same type: only its settings can change
    return !settings || ChangeSettings(f, *dialog.Settings(), title);
  FieldReference reference;
  int size = -1;
  if (settings) {
    QString why;
    const auto wanted = dialog.Settings()->Wanted(&why);
    if (!wanted) {
      owner_.Ui().Warn(&dialog, title, why);
      return false;
    }
    reference = wanted->reference;
    size = wanted->size;
  }
  // Try first; values that do not convert are shown before anything changes.
  DesignReport trial;
  DesignOptions options;
  options.dryRun = true;
  const Result tried = owner_.Try(
      [&](Database& db, DesignReport& r) { return design::RetypeField(db, f, t, size, reference, options, r); }, trial);
  // A failed trial stops the change with the engine's message; nothing in the database has changed
  // yet.
  if (!tried) {
    owner_.Ui().Warn(&dialog, title, FromEngineText(tried.message));
    return false;
  }
  // force is set only when the trial found values that would not convert and the user agreed to
  // lose them.
  options.dryRun = false;
  if (!trial.problems.empty()) {
    if (!AcceptLosses(owner_.Ui(), &dialog, title,
                      tr("%1 value(s) do not convert to %2 and would be left empty:")
                          .arg(QStringLiteral("%1"), QString::fromLatin1(FieldTypeName(t))),
                      trial.problems, tr("Convert Anyway")))
      return false;
    options.force = true;
  }
  std::string rule;
  // A conditional field needs a rule, asked for only after any losses are accepted. Cancelling
  // here abandons the whole type change.
  if (t == kFieldConditional) {
    bool ok = false;
    const QString text = QInputDialog::getText(&dialog, title, tr("Rule, e.g. If Qty > 10 then \"bulk\" else \"few\":"),
                                               QLineEdit::Normal, QString(), &ok);
    if (!ok) return false;
    rule = ToEngineTextLossy(text);
  }
  // The retype and the rule go into one Apply. A failed retype returns before the rule is set.
  return owner_.Apply(title, [&](Database& db, DesignReport& r) {
    if (Result a = design::RetypeField(db, f, t, size, reference, options, r); !a) return a;
    return t == kFieldConditional ? SetFieldCondition(db, f, rule, r) : Result::Ok();
  });
}

void PropertiesFieldsPage::SetSize() {
  const int f = SelectedField();
  if (f < 0) return;
  const FieldDefType& d = owner_.Db().GetMasterRecord().Fields[static_cast<std::size_t>(f)];
  // Decimal places may be 0 to kMaxFloatPlaces; byte and character sizes start at 1, with
  // kMaxExternalSize or kMaxTextSize as the top.
  const bool places = d.fieldtype == kFieldFloat;
  const bool bytes = d.fieldtype == kFieldExternal;
  bool ok = false;
  const int size = QInputDialog::getInt(this, tr("Size"),
                                        places ? tr("Decimal places:")
                                        : bytes ? tr("Size in bytes:")
                                                : tr("Most characters:"),
                                        d.sizealloc, places ? 0 : 1,
                                        places ? kMaxFloatPlaces : bytes ? kMaxExternalSize : kMaxTextSize, 1, &ok);
  if (!ok) return;
  DesignReport trial;
  DesignOptions options;
  options.dryRun = true;
  // This follows the same trial-then-force sequence as ChangeSettings: refusing the losses stops
  // here, while a failed trial still lets the real run go ahead.
  if (owner_.Try([&](Database& db, DesignReport& r) { return design::SetFieldSize(db, f, size, options, r); }, trial) &&
      !AcceptLosses(owner_.Ui(), this, tr("Size"), tr("%1 value(s) would be cut:"), trial.problems,
                    tr("Cut Them")))
    return;
  options.dryRun = false;
  options.force = true;
  owner_.Apply(tr("Size"),
               [&](Database& db, DesignReport& r) { return design::SetFieldSize(db, f, size, options, r); });
}

void PropertiesFieldsPage::SetWidth() {
  const int f = SelectedField();
  if (f < 0) return;
  bool ok = false;
  // The width may be 0 to 999 pixels, and the current pixelsshown is offered first.
  const int width = QInputDialog::getInt(this, tr("Column Width"), tr("Width in pixels (0 hides the column):"),
                                         owner_.Db().GetMasterRecord().Fields[static_cast<std::size_t>(f)].pixelsshown, 0, 999, 1, &ok);
  if (!ok) return;
  owner_.Apply(tr("Column Width"),
        [&](Database& db, DesignReport& r) { return SetFieldWidth(db, f, width, kCurrentView, r); });
}

void PropertiesFieldsPage::ToggleVisible() {
  const int f = SelectedField();
  if (f < 0) return;
  // The current flag is read before Apply, so the change stores its opposite.
  const bool now = owner_.Db().GetMasterRecord().Fields[static_cast<std::size_t>(f)].visible != 0;
  owner_.Apply(tr("Show on Form"),
               [&](Database& db, DesignReport& r) { return SetFieldVisible(db, f, !now, kCurrentView, r); });
}

void PropertiesFieldsPage::ToggleExport() {
  const int f = SelectedField();
  if (f < 0) return;
  const bool now = owner_.Db().GetMasterRecord().Fields[static_cast<std::size_t>(f)].exportable != 0;
  owner_.Apply(tr("Export"),
               [&](Database& db, DesignReport& r) { return SetFieldExportable(db, f, !now, kCurrentView, r); });
}

void PropertiesFieldsPage::EditPopupItems() {
  const int f = SelectedField();
  if (f < 0) return;
  QStringList items;
  // The popup list is used without a check, so the selected field must have one.
  for (const auto& i : owner_.Db().GetPopupList(f)->items) items << FromEngineText(i.text);
  bool ok = false;
  const QString text = QInputDialog::getMultiLineText(this, tr("Popup Items"), tr("One item a line (at most 60):"),
                                                      items.join(QLatin1Char('\n')), &ok);
  if (!ok) return;
  std::vector<std::string> wanted, removed;
  // Empty lines are dropped and each remaining line is trimmed. An old item is removed when no
  // line equals it exactly. Removals run before the full list of wanted lines is added.
  const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  for (const QString& line : lines) wanted.push_back(ToEngineTextLossy(line.trimmed()));
  for (const QString& old : items)
    if (!lines.contains(old)) removed.push_back(ToEngineTextLossy(old));
  owner_.Apply(tr("Popup Items"), [&](Database& db, DesignReport& r) {
    if (!removed.empty())
      if (Result a = RemovePopupItems(db, f, removed, {}, r); !a) return a;
    return AddPopupItems(db, f, wanted, r);
  });
}

void PropertiesFieldsPage::SetDefault() {
  const int f = SelectedField();
  if (f < 0) return;
  bool ok = false;
  // The input box starts empty rather than showing the current default.
  const QString value = QInputDialog::getText(this, tr("Default"), tr("Value of a new record (empty for none):"),
                                              QLineEdit::Normal, QString(), &ok);
  if (!ok) return;
  const std::string text = ToEngineTextLossy(value);
  owner_.Apply(tr("Default"), [&](Database& db, DesignReport& r) { return SetFieldDefault(db, f, text, r); });
}

void PropertiesFieldsPage::SetFormula() {
  const int f = SelectedField();
  if (f < 0) return;
  const Database& db = owner_.Db();
  const int type = FieldType(f, db.GetMasterRecord());
  if (type != kFieldCalculated && type != kFieldConditional) {
    owner_.Ui().Warn(this, tr("Formula"), tr("Only Calculated and Conditional fields have a formula."));
    return;
  }
  const bool calc = type == kFieldCalculated;
  QString current = calc ? FromEngineText(CalculatedFieldToText(f, db.GetMasterRecord(), db.Formats()))
                         : FromEngineText(ConditionalFieldToText(f, db.GetMasterRecord()));
  // Conditional text is cut at its last " (" so that only the rule is edited. When there is none,
  // lastIndexOf gives -1 and left(-1) keeps the whole string.
  if (!calc) current = current.left(current.lastIndexOf(QStringLiteral(" (")));
  bool ok = false;
  const QString text = QInputDialog::getText(this, tr("Formula"),
                                             calc ? tr("Formula, e.g. (Price * Qty) + 5:")
                                                  : tr("Rule, e.g. If Status = \"Yes\" then \"Paid\" else \"Open\":"),
                                             QLineEdit::Normal, current, &ok);
  if (!ok) return;
  const std::string engineText = ToEngineTextLossy(text);
  // The formula type is chosen from calc, which was fixed before the input box opened: a
  // calculated field gets a formula and a conditional field gets a rule.
  owner_.Apply(tr("Formula"), [&](Database& d, DesignReport& r) {
    return calc ? SetFieldFormula(d, f, engineText, -1, r) : SetFieldCondition(d, f, engineText, r);
  });
}

}  // namespace corvane::app
