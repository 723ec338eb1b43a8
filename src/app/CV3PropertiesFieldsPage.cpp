/*
 * Shows the database's fields in display order in a read-only table with single-row selection,
 * beside a column of command buttons, and turns each command into one design change run through
 * the owning window's Apply. Every cell of a row keeps the field's number under Qt::UserRole, so
 * the selection is tracked by field rather than by row. Refresh rebuilds all rows from the master
 * record and then reselects the field that was selected. Commands that can lose values first run
 * the engine operation as a dry run and ask before the real change.
 */
#include "app/CV3PropertiesFieldsPage.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLineEdit>
#include <QTableWidget>

#include "app/Alerts.h"
#include "app/CV3DatabasePropertiesWindow.h"
#include "app/PropertiesFieldTypes.h"
#include "app/TextConvert.h"
#include "engine/Database.h"
#include "engine/FormulaText.h"
#include "engine/design/DesignFields.h"
#include "engine/design/DesignFormulas.h"
#include "engine/design/DesignProtection.h"
#include "engine/design/FieldLayout.h"

namespace corvane::app {

using namespace design;

CV3PropertiesFieldsPage::CV3PropertiesFieldsPage(CV3DatabasePropertiesWindow& owner, QWidget* parent)
    : QWidget(parent), owner_(owner) {
  auto* layout = new QHBoxLayout(this);
  // Seven columns; the last one stretches to hold the type's items, default value or formula.
  table_ = new QTableWidget(0, 7, this);
  table_->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Type"), QStringLiteral("Size"),
                                     QStringLiteral("Width"), QStringLiteral("Shown"), QStringLiteral("Exported"),
                                     QStringLiteral("Items, default or formula")});
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->verticalHeader()->setVisible(false);
  table_->horizontalHeader()->setStretchLastSection(true);
  layout->addWidget(table_, 1);
  auto* buttons = new QVBoxLayout;
  // Each button calls the matching public command, so a button and a direct call go through the
  // same questions.
  auto button = [&](const QString& text, std::function<void()> fn) { AddPropertiesButton(buttons, text, this, std::move(fn)); };
  button(QStringLiteral("Add Field\u2026"), [this] { AddField(); });
  button(QStringLiteral("Rename\u2026"), [this] { RenameField(); });
  button(QStringLiteral("Change Type\u2026"), [this] { RetypeField(); });
  button(QStringLiteral("Delete"), [this] { DeleteField(); });
  button(QStringLiteral("Move Up"), [this] { MoveField(-1); });
  button(QStringLiteral("Move Down"), [this] { MoveField(1); });
  button(QStringLiteral("Size\u2026"), [this] { SetSize(); });
  button(QStringLiteral("Column Width\u2026"), [this] { SetWidth(); });
  button(QStringLiteral("Show/Hide on Form"), [this] { ToggleVisible(); });
  button(QStringLiteral("Export On/Off"), [this] { ToggleExport(); });
  button(QStringLiteral("Popup Items\u2026"), [this] { EditPopupItems(); });
  button(QStringLiteral("Default\u2026"), [this] { SetDefault(); });
  button(QStringLiteral("Formula\u2026"), [this] { SetFormula(); });
  buttons->addStretch();
  layout->addLayout(buttons);
}

int CV3PropertiesFieldsPage::SelectedField() const {
  const int row = table_->currentRow();
  // No current row, or a row without a first cell, yields -1, which each command that acts on a
  // field treats as nothing to do.
  if (row < 0 || !table_->item(row, 0)) return -1;
  return table_->item(row, 0)->data(Qt::UserRole).toInt();
}

void CV3PropertiesFieldsPage::SelectField(int field) {
  // Matches the field number stored in each row's first cell; a field not in the table leaves the
  // selection as it is.
  for (int r = 0; r < table_->rowCount(); ++r)
    if (table_->item(r, 0)->data(Qt::UserRole).toInt() == field) table_->selectRow(r);
}

void CV3PropertiesFieldsPage::Refresh(const Database& db) {
  const MasterRecord& m = db.GetMasterRecord();
  // Read before the rows are replaced, so the same field is selected again even when an add or a
  // move changed its row.
  const int selected = SelectedField();
  // Row r shows field order[r], so a row index is a place in the display order; MoveField relies
  // on this when it turns a row into a position.
  const std::vector<int> order = UsedInOrder(m.fieldorder, m);
  table_->setRowCount(static_cast<int>(order.size()));
  for (int r = 0; r < static_cast<int>(order.size()); ++r) {
    const int f = order[static_cast<std::size_t>(r)];
    const FieldDefType& d = m.Fields[static_cast<std::size_t>(f)];
    // A size is shown only for text, float and DBPopup fields; for a float it is the number of
    // decimal places, as SetSize asks.
    const bool sized = d.fieldtype == kFieldText || d.fieldtype == kFieldFloat || d.fieldtype == kFieldDBPopup;
    // The enciphered tag needs both the field's own flag and an encryption setting other than
    // none, so a flagged field shows no tag while encryption is off.
    const QStringList cells{FromEngineText(FieldName(f, m)),
                            QString::fromLatin1(FieldTypeName(d.fieldtype)) +
                                (d.encrypt && m.encryptionsetting != kNoEncryption ? QStringLiteral(" (enciphered)") : QString()),
                            sized ? QString::number(d.sizealloc) : QString(),
                            QString::number(GetPixelsShown(f, m)),
                            d.visible ? QStringLiteral("yes") : QStringLiteral("no"),
                            d.exportable ? QStringLiteral("yes") : QStringLiteral("no"),
                            FieldSettingText(db, f)};
    for (int c = 0; c < cells.size(); ++c) {
      auto* item = new QTableWidgetItem(cells[c]);
      // Each cell carries the field number; SelectedField and SelectField read it from the first
      // column.
      item->setData(Qt::UserRole, f);
      table_->setItem(r, c, item);
    }
  }
  table_->resizeColumnsToContents();
  if (selected >= 0) SelectField(selected);
}

void CV3PropertiesFieldsPage::AddField() {
  bool ok = false;
  const QString name = QInputDialog::getText(this, QStringLiteral("Add Field"), QStringLiteral("Name of the new field:"),
                                             QLineEdit::Normal, QString(), &ok);
  // A cancelled or empty name stops the command before the type is asked.
  if (!ok || name.isEmpty()) return;
  const QString type = QInputDialog::getItem(this, QStringLiteral("Add Field"), QStringLiteral("Type:"), DesignableFieldTypeNames(), 0, false, &ok);
  if (!ok) return;
  const std::string engineName = ToEngineTextLossy(name);
  const int t = DesignableFieldType(type);
  int slot = -1;
  // Apply returns true only when the change was made; design::AddField has then written the new
  // field's number into slot through the pointer, and that field is selected.
  if (owner_.Apply(QStringLiteral("Add Field"), [&](Database& db, DesignReport& r) {
        return design::AddField(db, {engineName, t, -1, -1}, &slot, r);
      }))
    SelectField(slot);
}

void CV3PropertiesFieldsPage::RenameField() {
  const int f = SelectedField();
  if (f < 0) return;
  bool ok = false;
  // The current name is offered for editing; an empty entry is not stopped here and goes on to the
  // engine.
  const QString name = QInputDialog::getText(this, QStringLiteral("Rename Field"), QStringLiteral("New name:"), QLineEdit::Normal,
                                             FromEngineText(FieldName(f, owner_.Db().GetMasterRecord())), &ok);
  if (!ok) return;
  const std::string engineName = ToEngineTextLossy(name);
  owner_.Apply(QStringLiteral("Rename Field"), [&](Database& db, DesignReport& r) { return design::RenameField(db, f, engineName, r); });
}

void CV3PropertiesFieldsPage::DeleteField() {
  const int f = SelectedField();
  if (f < 0) return;
  const QString name = FromEngineText(FieldName(f, owner_.Db().GetMasterRecord()));
  // Ask returns the index of the chosen button; anything other than 0 (Delete) cancels.
  if (owner_.Ui().Ask(this, QStringLiteral("Delete Field"),
                  QStringLiteral("Delete the field \u201c%1\u201d and every value it holds?").arg(name),
                  {QStringLiteral("Delete"), QStringLiteral("Cancel")}) != 0)
    return;
  owner_.Apply(QStringLiteral("Delete Field"), [&](Database& db, DesignReport& r) { return design::DeleteField(db, f, {}, r); });
}

void CV3PropertiesFieldsPage::MoveField(int by) {
  const int f = SelectedField();
  if (f < 0) return;
  // Positions are 1-based rows: the third row (row 2) moved up gives 2 + 1 - 1 = 2. A move past
  // either end is dropped without calling the engine.
  const int position = table_->currentRow() + 1 + by;
  if (position < 1 || position > table_->rowCount()) return;
  // On success the moved field is selected again, so repeated moves keep acting on the same field.
  if (owner_.Apply(QStringLiteral("Move Field"),
            [&](Database& db, DesignReport& r) { return design::MoveField(db, f, position, kCurrentView, r); }))
    SelectField(f);
}

void CV3PropertiesFieldsPage::RetypeField() {
  const int f = SelectedField();
  if (f < 0) return;
  bool ok = false;
  // The current type's place among the designable names preselects the list; a type not in the
  // list gives -1 and the first entry is used.
  const int current = static_cast<int>(DesignableFieldTypeNames().indexOf(QString::fromLatin1(FieldTypeName(FieldType(f, owner_.Db().GetMasterRecord())))));
  const QString type = QInputDialog::getItem(this, QStringLiteral("Change Type"), QStringLiteral("New type:"), DesignableFieldTypeNames(),
                                             current < 0 ? 0 : current, false, &ok);
  if (!ok) return;
  const int t = DesignableFieldType(type);
  // Try first; values that do not convert are shown before anything changes.
  DesignReport trial;
  DesignOptions dry;
  dry.dryRun = true;
  // The trial is called directly rather than through Apply; a refusal is shown with the engine's
  // message and ends the command.
  const Result tried = design::RetypeField(owner_.Db(), f, t, -1, dry, trial);
  if (!tried) {
    owner_.Ui().Tell(this, QStringLiteral("Change Type"), FromEngineText(tried.message));
    return;
  }
  DesignOptions options;
  if (!trial.problems.empty()) {
    // The total count comes first, then at most ten of the values; for example, 25 problems show
    // the count 25 and ten bullet lines.
    QString text = QStringLiteral("%1 value(s) do not convert to %2 and would be left empty:").arg(trial.problems.size()).arg(type);
    for (int i = 0; i < static_cast<int>(trial.problems.size()) && i < 10; ++i)
      text += QStringLiteral("\n\u2022 ") + FromEngineText(trial.problems[static_cast<std::size_t>(i)]);
    if (owner_.Ui().Ask(this, QStringLiteral("Change Type"), text, {QStringLiteral("Convert Anyway"), QStringLiteral("Cancel")}) != 0)
      return;
    // force is set only after the user agrees to lose the values that do not convert.
    options.force = true;
  }
  // A Conditional field gets its rule at once: the retype and the rule are set in one Apply call,
  // and if the retype fails the rule is not tried.
  if (t == kFieldConditional) {
    const QString rule = QInputDialog::getText(this, QStringLiteral("Change Type"),
                                               QStringLiteral("Rule, e.g. If Qty > 10 then \"bulk\" else \"few\":"),
                                               QLineEdit::Normal, QString(), &ok);
    if (!ok) return;
    const std::string engineRule = ToEngineTextLossy(rule);
    owner_.Apply(QStringLiteral("Change Type"), [&](Database& db, DesignReport& r) {
      if (Result a = design::RetypeField(db, f, t, -1, options, r); !a) return a;
      return SetFieldCondition(db, f, engineRule, r);
    });
    return;
  }
  owner_.Apply(QStringLiteral("Change Type"), [&](Database& db, DesignReport& r) { return design::RetypeField(db, f, t, -1, options, r); });
}

void CV3PropertiesFieldsPage::SetSize() {
  const int f = SelectedField();
  if (f < 0) return;
  const FieldDefType& d = owner_.Db().GetMasterRecord().Fields[static_cast<std::size_t>(f)];
  // For a float the size is a count of decimal places from 0 to kMaxFloatPlaces; otherwise it is a
  // character count from 1 to kMaxTextSize.
  const bool places = d.fieldtype == kFieldFloat;
  bool ok = false;
  const int size = QInputDialog::getInt(this, QStringLiteral("Size"),
                                        places ? QStringLiteral("Decimal places:") : QStringLiteral("Most characters:"),
                                        d.sizealloc, places ? 0 : 1, places ? kMaxFloatPlaces : kMaxTextSize, 1, &ok);
  if (!ok) return;
  DesignReport trial;
  DesignOptions options;
  options.dryRun = true;
  // The trial only decides whether to ask: if it fails or finds nothing to cut, no question is
  // shown, and the real run below reports any failure through Apply.
  if (design::SetFieldSize(owner_.Db(), f, size, options, trial) && !trial.problems.empty()) {
    if (owner_.Ui().Ask(this, QStringLiteral("Size"),
                    QStringLiteral("%1 value(s) are longer and would be cut.").arg(trial.problems.size()),
                    {QStringLiteral("Cut Them"), QStringLiteral("Cancel")}) != 0)
      return;
  }
  options.dryRun = false;
  // force is set on every real run, whether or not the trial found values to cut.
  options.force = true;
  owner_.Apply(QStringLiteral("Size"), [&](Database& db, DesignReport& r) { return design::SetFieldSize(db, f, size, options, r); });
}

void CV3PropertiesFieldsPage::SetWidth() {
  const int f = SelectedField();
  if (f < 0) return;
  bool ok = false;
  // The current width is the starting value, bounded to 0..999; the change applies to the current
  // view.
  const int width = QInputDialog::getInt(this, QStringLiteral("Column Width"), QStringLiteral("Width in pixels (0 hides the column):"),
                                         owner_.Db().GetMasterRecord().Fields[static_cast<std::size_t>(f)].pixelsshown, 0, 999, 1, &ok);
  if (!ok) return;
  owner_.Apply(QStringLiteral("Column Width"),
        [&](Database& db, DesignReport& r) { return SetFieldWidth(db, f, width, kCurrentView, r); });
}

void CV3PropertiesFieldsPage::ToggleVisible() {
  const int f = SelectedField();
  if (f < 0) return;
  // The flag is read before Apply and its opposite is written, so each call flips it once.
  const bool now = owner_.Db().GetMasterRecord().Fields[static_cast<std::size_t>(f)].visible != 0;
  owner_.Apply(QStringLiteral("Show on Form"), [&](Database& db, DesignReport& r) { return SetFieldVisible(db, f, !now, kCurrentView, r); });
}

void CV3PropertiesFieldsPage::ToggleExport() {
  const int f = SelectedField();
  if (f < 0) return;
  // As in ToggleVisible, the current export flag is read and its opposite written for the current
  // view.
  const bool now = owner_.Db().GetMasterRecord().Fields[static_cast<std::size_t>(f)].exportable != 0;
  owner_.Apply(QStringLiteral("Export"), [&](Database& db, DesignReport& r) { return SetFieldExportable(db, f, !now, kCurrentView, r); });
}

void CV3PropertiesFieldsPage::EditPopupItems() {
  const int f = SelectedField();
  if (f < 0) return;
  QStringList items;
  // The existing items become one line each for editing.
  for (const auto& i : owner_.Db().GetPopupList(f)->items) items << FromEngineText(i.text);
  bool ok = false;
  const QString text = QInputDialog::getMultiLineText(this, QStringLiteral("Popup Items"),
                                                      QStringLiteral("One item a line (at most 60):"), items.join(QLatin1Char('\n')), &ok);
  if (!ok) return;
  std::vector<std::string> wanted, removed;
  // Blank lines are dropped, and each kept line is trimmed before it is added to wanted.
  const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  for (const QString& line : lines) wanted.push_back(ToEngineTextLossy(line.trimmed()));
  // An old item is marked for removal when no entered line equals it.
  for (const QString& old : items)
    if (!lines.contains(old)) removed.push_back(ToEngineTextLossy(old));
  owner_.Apply(QStringLiteral("Popup Items"), [&](Database& db, DesignReport& r) {
    // Removals run first, and a failed removal returns its Result before anything is added; then
    // the full list of entered lines, old items included, goes to AddPopupItems.
    if (!removed.empty())
      if (Result a = RemovePopupItems(db, f, removed, {}, r); !a) return a;
    return AddPopupItems(db, f, wanted, r);
  });
}

void CV3PropertiesFieldsPage::SetDefault() {
  const int f = SelectedField();
  if (f < 0) return;
  bool ok = false;
  const QString value = QInputDialog::getText(this, QStringLiteral("Default"), QStringLiteral("Value of a new record (empty for none):"),
                                              QLineEdit::Normal, QString(), &ok);
  if (!ok) return;
  // An empty entry is passed on as it is; the prompt offers it as setting no default.
  const std::string text = ToEngineTextLossy(value);
  owner_.Apply(QStringLiteral("Default"), [&](Database& db, DesignReport& r) { return SetFieldDefault(db, f, text, r); });
}

void CV3PropertiesFieldsPage::SetFormula() {
  const int f = SelectedField();
  if (f < 0) return;
  const Database& db = owner_.Db();
  const int type = FieldType(f, db.GetMasterRecord());
  // Only Calculated and Conditional fields are accepted; any other type gets a message and no
  // dialog.
  if (type != kFieldCalculated && type != kFieldConditional) {
    owner_.Ui().Tell(this, QStringLiteral("Formula"), QStringLiteral("Only Calculated and Conditional fields have a formula."));
    return;
  }
  const bool calc = type == kFieldCalculated;
  QString current = calc ? FromEngineText(CalculatedFieldToText(f, db.GetMasterRecord(), db.Formats()))
                         : FromEngineText(ConditionalFieldToText(f, db.GetMasterRecord()));
  // For a Conditional field, the text from the last " (" onward is dropped before editing; when
  // there is none, lastIndexOf gives -1 and left(-1) keeps the whole text.
  if (!calc) current = current.left(current.lastIndexOf(QStringLiteral(" (")));
  bool ok = false;
  const QString text = QInputDialog::getText(this, QStringLiteral("Formula"),
                                             calc ? QStringLiteral("Formula, e.g. (Price * Qty) + 5:")
                                                  : QStringLiteral("Rule, e.g. If Status = \"Yes\" then \"Paid\" else \"Open\":"),
                                             QLineEdit::Normal, current, &ok);
  if (!ok) return;
  const std::string engineText = ToEngineTextLossy(text);
  owner_.Apply(QStringLiteral("Formula"), [&](Database& d, DesignReport& r) {
    // calc was fixed when the prompt opened, so the setter matches the type read then.
    return calc ? SetFieldFormula(d, f, engineText, -1, r) : SetFieldCondition(d, f, engineText, r);
  });
}

}  // namespace corvane::app
