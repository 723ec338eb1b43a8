/*
 * Builds a dialog with three tabs for editing the design of the database behind a
 * Corvane3DatabaseWindow: its fields, its views and its protection. Each button or combo collects
 * input with QInputDialog and passes a lambda to Apply. Apply snapshots the database, runs the
 * design function, and then either reports the failure or pushes a DesignChangeCommand onto the
 * document's design undo stack and reloads the window. Refresh rebuilds every table, combo and
 * label from the master record, both after each change and when the document reloads.
 * ShowDatabaseProperties raises an already open dialog, or checks the properties permission before
 * creating a new one.
 */
#include "app/CV3DatabasePropertiesWindow.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QUndoStack>
#include <QVBoxLayout>
#include <array>
#include <optional>

#include "app/Alerts.h"
#include "app/Corvane3DatabaseDocument.h"
#include "app/Corvane3DatabaseWindow.h"
#include "app/DesignUndo.h"
#include "app/DocumentEngine.h"
#include "app/TextConvert.h"
#include "engine/Database.h"
#include "engine/FormulaText.h"
#include "engine/design/DesignFields.h"
#include "engine/design/DesignFormulas.h"
#include "engine/design/DesignProtection.h"
#include "engine/design/DesignViews.h"
#include "engine/design/FieldLayout.h"
#include "engine/design/SchemaChange.h"
#include "text/FilterWords.h"

namespace corvane::app {
namespace {

using namespace design;

// Field types offered by the Add Field and Change Type pickers, in list order. kFieldDBPopup is
// not among them, so a field of that type can be shown in the table but cannot be chosen here.
constexpr int kDesignableTypes[] = {kFieldText, kFieldInteger, kFieldFloat, kFieldPopup, kFieldCheckbox,
                                    kFieldUnique, kFieldDate, kFieldTime, kFieldNote, kFieldCalculated,
                                    kFieldConditional, kFieldHeading, kFieldImage, kFieldLink};
// Labels for the six permission rows. A label's index is the operation number passed to
// SetPermission and CheckPermissions, so reordering this array changes which operation each row
// controls. The loop bound 6 in BuildProtectionTab and in Refresh depends on this count.
const char* const kPermissionOps[] = {"Open the database", "Add records", "Edit records",
                                      "Delete records", "Change properties", "Delete the database"};
// Combo item index equals the permission value: the handler in BuildProtectionTab sends the chosen
// index to SetPermission, and Refresh selects the index returned by CheckPermissions.
const char* const kPermissionValues[] = {"Allowed", "Password required", "Not allowed", "View only"};

// Names of kDesignableTypes in the same order. RetypeField looks up a field's current type here by
// position, and FieldTypeFromName turns the chosen name back into a type.
QStringList TypeNames() {
  QStringList names;
  for (int t : kDesignableTypes) names << QString::fromLatin1(FieldTypeName(t));
  return names;
}

// Creates a button owned by parent, adds it to layout and runs fn on click. Passing parent as the
// connection context ties the connection's lifetime to parent.
QPushButton* Button(QLayout* layout, const QString& text, QWidget* parent, std::function<void()> fn) {
  auto* b = new QPushButton(text, parent);
  QObject::connect(b, &QPushButton::clicked, parent, [fn = std::move(fn)] { fn(); });
  layout->addWidget(b);
  return b;
}

// Text for the "Items, default or formula" column. Calculated and conditional fields show their
// formula or rule, popups show their items and dates or times show their automatic fill. Every
// other type shows either a previous-field default or its fixed default.
QString SettingText(const FieldDefType& d, const Database& db, int field) {
  const MasterRecord& m = db.GetMasterRecord();
  switch (d.fieldtype) {
    case kFieldCalculated: return FromEngineText(CalculatedFieldToText(field, m, db.Formats()));
    case kFieldConditional: return FromEngineText(ConditionalFieldToText(field, m));
    case kFieldPopup: {
      const PopupField* list = db.GetPopupList(field);
      QStringList items;
      // Items are joined in stored order, e.g. items Red and Blue give "Red, Blue".
      for (const auto& i : list->items) items << FromEngineText(i.text);
      return items.join(QStringLiteral(", "));
    }
    // Behavior 1, 2 and 3 mean filled on creation, save and open. Any other value gives an empty
    // cell.
    case kFieldDate:
      return d.behavior == 1 ? QStringLiteral("today when created") : d.behavior == 2 ? QStringLiteral("today when saved")
             : d.behavior == 3 ? QStringLiteral("today when opened") : QString();
    case kFieldTime:
      // Time fields have only behaviors 1 and 2. A 3 falls through to an empty cell.
      return d.behavior == 1 ? QStringLiteral("now when created") : d.behavior == 2 ? QStringLiteral("now when saved") : QString();
    default:
      // A valid field number in operatefieldnums[1] takes precedence over defaultval. Both
      // kNoField and out-of-range numbers are skipped before FieldName is called.
      if (d.operatefieldnums[1] != kNoField && d.operatefieldnums[1] < kNumFields)
        return QStringLiteral("default: previous %1").arg(FromEngineText(FieldName(d.operatefieldnums[1], m)));
      // A fixed default is shown only when its first byte is non-zero and the type is text,
      // integer, float or note.
      if (d.defaultval[0] && (d.fieldtype == kFieldText || d.fieldtype == kFieldInteger || d.fieldtype == kFieldFloat ||
                              d.fieldtype == kFieldNote))
        return QStringLiteral("default: %1").arg(FromEngineText(FixedText(d.defaultval)));
      return QString();
  }
}

}  // namespace

// undo_ comes from DesignUndoStack for the document rather than being created per dialog. The
// window is the QDialog parent, which ShowDatabaseProperties relies on when it searches for an
// open dialog with findChild.
CV3DatabasePropertiesWindow::CV3DatabasePropertiesWindow(Corvane3DatabaseWindow& window, Alerts& alerts)
    : QDialog(&window), window_(window), document_(window.Document()), alerts_(alerts),
      undo_(DesignUndoStack(window.Document())) {
  setWindowTitle(QStringLiteral("Database Properties \u2013 %1").arg(document_.DatabaseName()));
  // Closing destroys the dialog, so the next ShowDatabaseProperties call builds a fresh one and
  // checks permission again.
  setAttribute(Qt::WA_DeleteOnClose);
  auto* layout = new QVBoxLayout(this);
  tabs_ = new QTabWidget(this);
  tabs_->addTab(BuildFieldsTab(), QStringLiteral("Fields"));
  tabs_->addTab(BuildViewsTab(), QStringLiteral("Views"));
  tabs_->addTab(BuildProtectionTab(), QStringLiteral("Protection"));
  layout->addWidget(tabs_);
  auto* bottom = new QHBoxLayout;
  // Undo and Redo act on the design stack. Each DesignChangeCommand carries the reload callback
  // built in Apply.
  QPushButton* undo = Button(bottom, QStringLiteral("Undo"), this, [this] { undo_->undo(); });
  QPushButton* redo = Button(bottom, QStringLiteral("Redo"), this, [this] { undo_->redo(); });
  undo->setShortcut(QKeySequence::Undo);
  redo->setShortcut(QKeySequence::Redo);
  // Sets the starting enabled state, because the canUndoChanged and canRedoChanged signals
  // connected below only report later changes.
  undo->setEnabled(undo_->canUndo());
  redo->setEnabled(undo_->canRedo());
  connect(undo_, &QUndoStack::canUndoChanged, undo, &QWidget::setEnabled);
  connect(undo_, &QUndoStack::canRedoChanged, redo, &QWidget::setEnabled);
  // The tooltip names the step that Undo would reverse, e.g. "Undo Rename Field". An empty stack
  // text clears the tooltip.
  connect(undo_, &QUndoStack::undoTextChanged, undo, [undo](const QString& t) {
    undo->setToolTip(t.isEmpty() ? QString() : QStringLiteral("Undo %1").arg(t));
  });
  bottom->addStretch();
  Button(bottom, QStringLiteral("Close"), this, [this] { close(); });
  layout->addLayout(bottom);
  // Keeps the tables current when the document is reloaded by something other than this dialog.
  connect(&document_, &Corvane3DatabaseDocument::reloaded, this, &CV3DatabasePropertiesWindow::Refresh);
  resize(860, 480);
  // Must follow the three Build calls, because Refresh writes to fields_, views_, quick_,
  // encryption_, permissionPassword_ and permissions_.
  Refresh();
}

// Goes through the engine on every call instead of caching a reference, so each use sees the
// engine's current Database.
Database& CV3DatabasePropertiesWindow::Db() { return document_.Engine().Database(); }

QWidget* CV3DatabasePropertiesWindow::BuildFieldsTab() {
  auto* page = new QWidget(this);
  auto* layout = new QHBoxLayout(page);
  // Seven read-only columns. Refresh stores the field number under Qt::UserRole in each cell,
  // because a row's position follows the display order, not the field number.
  fields_ = new QTableWidget(0, 7, page);
  fields_->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Type"), QStringLiteral("Size"),
                                      QStringLiteral("Width"), QStringLiteral("Shown"), QStringLiteral("Exported"),
                                      QStringLiteral("Items, default or formula")});
  fields_->setSelectionBehavior(QAbstractItemView::SelectRows);
  fields_->setSelectionMode(QAbstractItemView::SingleSelection);
  fields_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  fields_->verticalHeader()->setVisible(false);
  fields_->horizontalHeader()->setStretchLastSection(true);
  layout->addWidget(fields_, 1);
  auto* buttons = new QVBoxLayout;
  // Every field button below acts on SelectedField and returns without doing anything when no row
  // is selected.
  Button(buttons, QStringLiteral("Add Field\u2026"), page, [this] { AddField(); });
  Button(buttons, QStringLiteral("Rename\u2026"), page, [this] { RenameField(); });
  Button(buttons, QStringLiteral("Change Type\u2026"), page, [this] { RetypeField(); });
  Button(buttons, QStringLiteral("Delete"), page, [this] { DeleteField(); });
  // Move Up passes -1 and Move Down passes +1; MoveField turns this into a one-based target
  // position.
  Button(buttons, QStringLiteral("Move Up"), page, [this] { MoveField(-1); });
  Button(buttons, QStringLiteral("Move Down"), page, [this] { MoveField(1); });
  Button(buttons, QStringLiteral("Size\u2026"), page, [this] { SetSize(); });
  Button(buttons, QStringLiteral("Column Width\u2026"), page, [this] { SetWidth(); });
  Button(buttons, QStringLiteral("Show/Hide on Form"), page, [this] { ToggleVisible(); });
  Button(buttons, QStringLiteral("Export On/Off"), page, [this] { ToggleExport(); });
  Button(buttons, QStringLiteral("Popup Items\u2026"), page, [this] { EditPopupItems(); });
  Button(buttons, QStringLiteral("Default\u2026"), page, [this] { SetDefault(); });
  Button(buttons, QStringLiteral("Formula\u2026"), page, [this] { SetFormula(); });
  buttons->addStretch();
  layout->addLayout(buttons);
  return page;
}

QWidget* CV3DatabasePropertiesWindow::BuildViewsTab() {
  auto* page = new QWidget(this);
  auto* outer = new QVBoxLayout(page);
  auto* layout = new QHBoxLayout;
  // Rows are filled in view index order, so SelectedView can treat the current row as the view
  // number.
  views_ = new QTableWidget(0, 3, page);
  views_->setHorizontalHeaderLabels({QStringLiteral("View"), QStringLiteral("Filters"), QStringLiteral("Sorted by")});
  views_->setSelectionBehavior(QAbstractItemView::SelectRows);
  views_->setSelectionMode(QAbstractItemView::SingleSelection);
  views_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  views_->verticalHeader()->setVisible(false);
  views_->horizontalHeader()->setStretchLastSection(true);
  layout->addWidget(views_, 1);
  auto* buttons = new QVBoxLayout;
  Button(buttons, QStringLiteral("Add View\u2026"), page, [this] { AddView(); });
  Button(buttons, QStringLiteral("Rename\u2026"), page, [this] { RenameView(); });
  Button(buttons, QStringLiteral("Copy\u2026"), page, [this] { CopyView(); });
  Button(buttons, QStringLiteral("Delete"), page, [this] { DeleteView(); });
  Button(buttons, QStringLiteral("Sort By\u2026"), page, [this] { SetViewSort(); });
  Button(buttons, QStringLiteral("Make Active"), page, [this] { ActivateView(); });
  buttons->addStretch();
  layout->addLayout(buttons);
  outer->addLayout(layout, 1);
  auto* quickRow = new QFormLayout;
  quick_ = new QComboBox(page);
  quickRow->addRow(QStringLiteral("Quick search field:"), quick_);
  outer->addLayout(quickRow);
  // Item data is a field number, or -1 for None. The handler returns early while Refresh is
  // refilling the combo.
  connect(quick_, &QComboBox::activated, this, [this](int index) {
    if (refreshing_) return;
    const int field = quick_->itemData(index).toInt();
    Apply(QStringLiteral("Quick Search Field"),
          [field](Database& db, DesignReport& r) { return SetQuickSearchField(db, field, r); });
  });
  return page;
}

QWidget* CV3DatabasePropertiesWindow::BuildProtectionTab() {
  auto* page = new QWidget(this);
  auto* layout = new QVBoxLayout(page);
  auto* enc = new QGroupBox(QStringLiteral("Encryption"), page);
  auto* encLayout = new QFormLayout(enc);
  encryption_ = new QLabel(enc);
  encLayout->addRow(QStringLiteral("Now:"), encryption_);
  encryptionSetting_ = new QComboBox(enc);
  // Item data is the encryption setting constant that SetEncryptionPassword reads with
  // currentData. Refresh never changes this combo, so it keeps the user's last pick rather than
  // showing the stored setting.
  encryptionSetting_->addItem(QStringLiteral("Whole records"), kEncipherWholeRecords);
  encryptionSetting_->addItem(QStringLiteral("Fields marked on the Fields tab (all at once)"), kEncipherFieldsAtOnce);
  encLayout->addRow(QStringLiteral("Encipher:"), encryptionSetting_);
  auto* encButtons = new QHBoxLayout;
  Button(encButtons, QStringLiteral("Set Password\u2026"), enc, [this] { SetEncryptionPassword(); });
  Button(encButtons, QStringLiteral("Turn Off"), enc, [this] { RemoveEncryption(); });
  encButtons->addStretch();
  encLayout->addRow(encButtons);
  layout->addWidget(enc);

  auto* perm = new QGroupBox(QStringLiteral("Permissions"), page);
  auto* permLayout = new QFormLayout(perm);
  permissionPassword_ = new QLabel(perm);
  auto* pwRow = new QHBoxLayout;
  pwRow->addWidget(permissionPassword_);
  Button(pwRow, QStringLiteral("Set Password\u2026"), perm, [this] { SetPermissionPassword(); });
  // Clears the permission password by passing an empty password through Apply, which keeps the
  // step on the undo stack.
  Button(pwRow, QStringLiteral("Clear Password"), perm, [this] {
    Apply(QStringLiteral("Clear Permission Password"),
          [](Database& db, DesignReport& r) { return design::SetPermissionPassword(db, "", r); });
  });
  pwRow->addStretch();
  permLayout->addRow(QStringLiteral("Permission password:"), pwRow);
  // One combo per operation, stored at permissions_[op]. The loop variable op is captured so each
  // handler knows its own operation.
  for (int op = 0; op < 6; ++op) {
    auto* box = new QComboBox(perm);
    for (const char* v : kPermissionValues) box->addItem(QString::fromLatin1(v));
    permLayout->addRow(QString::fromLatin1(kPermissionOps[op]) + QStringLiteral(":"), box);
    permissions_[static_cast<std::size_t>(op)] = box;
    // The activated index is the permission value. On failure the combo is refreshed back to the
    // stored value, so it never shows a choice that was refused.
    connect(box, &QComboBox::activated, this, [this, op](int value) {
      if (refreshing_) return;
      if (!Apply(QStringLiteral("Permission"),
                 [op, value](Database& db, DesignReport& r) { return SetPermission(db, op, value, r); }))
        Refresh();
    });
  }
  layout->addWidget(perm);
  layout->addStretch();
  return page;
}

// Every design edit runs through this method. It captures the state before the change, runs the
// change and then takes one of two paths. On failure it shows the message plus problems and
// refreshes. On success it pushes an undo command carrying the prior snapshot, then marks the
// document edited, reloads the window and refreshes. The lambda handed to DesignChangeCommand
// holds the same three steps. Returns whether the change succeeded.
bool CV3DatabasePropertiesWindow::Apply(const QString& what,
                                        const std::function<Result(Database&, DesignReport&)>& change) {
  Database& db = Db();
  auto before = DesignChangeCommand::Capture(db);
  DesignReport report;
  const Result result = change(db, report);
  if (!result) {
    QString text = FromEngineText(result.message);
    // At most 12 problems are listed. For example, 15 problems give 12 bullet lines followed by
    // one ellipsis line.
    for (int i = 0; i < static_cast<int>(report.problems.size()) && i < 12; ++i)
      text += QStringLiteral("\n\u2022 ") + FromEngineText(report.problems[static_cast<std::size_t>(i)]);
    if (report.problems.size() > 12) text += QStringLiteral("\n\u2026");
    alerts_.Tell(this, what, text);
    Refresh();
    return false;
  }
  // The command takes ownership of the before snapshot. Its label what becomes the undo text shown
  // in the Undo tooltip.
  undo_->push(new DesignChangeCommand(db, std::move(before), what, [this] {
    document_.SetEdited(true);
    window_.ReloadEverything();
    Refresh();
  }));
  document_.SetEdited(true);
  window_.ReloadEverything();
  Refresh();
  return true;
}

// Reads the field number stored in column 0 of the current row. Returns -1 when no row is current
// or that cell is missing.
int CV3DatabasePropertiesWindow::SelectedField() const {
  const int row = fields_->currentRow();
  if (row < 0 || !fields_->item(row, 0)) return -1;
  return fields_->item(row, 0)->data(Qt::UserRole).toInt();
}

// Finds a field by its stored number rather than by row, so the selection follows a field whose
// row moved after Refresh. If no row matches, the selection is left unchanged.
void CV3DatabasePropertiesWindow::SelectField(int field) {
  for (int r = 0; r < fields_->rowCount(); ++r)
    if (fields_->item(r, 0)->data(Qt::UserRole).toInt() == field) fields_->selectRow(r);
}

// The current row doubles as the view index, or -1 when no row is current.
int CV3DatabasePropertiesWindow::SelectedView() const { return views_->currentRow(); }

// Rebuilds every widget from the master record. refreshing_ stays set throughout so the combo
// handlers ignore this refill.
void CV3DatabasePropertiesWindow::Refresh() {
  refreshing_ = true;
  const Database& db = Db();
  const MasterRecord& m = db.GetMasterRecord();
  // Read before the rows are replaced, so the same field, not the same row, is reselected
  // afterwards.
  const int selected = SelectedField();
  // Field numbers in display order. Only the fields it returns get rows, so the row count equals
  // its size.
  const std::vector<int> order = UsedInOrder(m.fieldorder, m);
  fields_->setRowCount(static_cast<int>(order.size()));
  for (int r = 0; r < static_cast<int>(order.size()); ++r) {
    const int f = order[static_cast<std::size_t>(r)];
    const FieldDefType& d = m.Fields[static_cast<std::size_t>(f)];
    // Only text, float and DB popup fields show sizealloc. Other types leave the Size cell empty.
    const bool sized = d.fieldtype == kFieldText || d.fieldtype == kFieldFloat || d.fieldtype == kFieldDBPopup;
    // The " (enciphered)" suffix needs both the field's encrypt flag and an encryption setting
    // other than kNoEncryption. A marked field in an unencrypted database shows its plain type
    // name.
    const QStringList cells{FromEngineText(FieldName(f, m)),
                            QString::fromLatin1(FieldTypeName(d.fieldtype)) + (d.encrypt && m.encryptionsetting != kNoEncryption ? QStringLiteral(" (enciphered)") : QString()),
                            sized ? QString::number(d.sizealloc) : QString(),
                            QString::number(GetPixelsShown(f, m)),
                            d.visible ? QStringLiteral("yes") : QStringLiteral("no"),
                            d.exportable ? QStringLiteral("yes") : QStringLiteral("no"),
                            SettingText(d, db, f)};
    // Every cell, not just column 0, stores f, so a lookup on any column of the row gives the same
    // field.
    for (int c = 0; c < cells.size(); ++c) {
      auto* item = new QTableWidgetItem(cells[c]);
      item->setData(Qt::UserRole, f);
      fields_->setItem(r, c, item);
    }
  }
  fields_->resizeColumnsToContents();
  if (selected >= 0) SelectField(selected);

  // The view row is kept by index. If a deletion leaves it past the end, no view row is selected.
  const int view = SelectedView();
  const int views = ViewCount(m);
  views_->setRowCount(views);
  for (int v = 0; v < views; ++v) {
    const ViewType& vt = m.views[static_cast<std::size_t>(v)];
    // The active view is marked in the Name column, which reads e.g. "Orders  (active)".
    const QString name = FromEngineText(FixedText(vt.viewname)) + (v == m.activeview ? QStringLiteral("  (active)") : QString());
    views_->setItem(v, 0, new QTableWidgetItem(name));
    views_->setItem(v, 1, new QTableWidgetItem(FromEngineText(text::FiltersText(db, vt.Filters))));
    views_->setItem(v, 2, new QTableWidgetItem(FromEngineText(text::SortText(db, vt.Sorts))));
  }
  views_->resizeColumnsToContents();
  if (view >= 0 && view < views) views_->selectRow(view);

  // Refilled on each refresh. None (-1) comes first, then searchable, non-heading fields in
  // display order.
  quick_->clear();
  quick_->addItem(QStringLiteral("None"), -1);
  for (int f : order) {
    const int t = m.Fields[static_cast<std::size_t>(f)].fieldtype;
    if (IsSearchableType(t) && t != kFieldHeading) quick_->addItem(FromEngineText(FieldName(f, m)), f);
  }
  // Values of kNumFields or more mean no field and map to -1. If the stored field is absent from
  // the list, findData gives -1 and the combo falls back to None at index 0.
  const int q = quick_->findData(m.quicksearchfield < kNumFields ? static_cast<int>(m.quicksearchfield) : -1);
  quick_->setCurrentIndex(q < 0 ? 0 : q);

  const int setting = m.encryptionsetting;
  QString enc = setting == kNoEncryption ? QStringLiteral("No encryption")
                : setting == kEncipherWholeRecords ? QStringLiteral("Whole records enciphered")
                                                   : QStringLiteral("Marked fields enciphered");
  // Adds a note when encryption is on and AnyRecordHeldEnciphered reports a record still held
  // enciphered.
  if (setting != kNoEncryption && AnyRecordHeldEnciphered(db))
    enc += QStringLiteral(" \u2013 the records are locked (open the database with its password to change this)");
  encryption_->setText(enc);
  // Shows only whether a permission password is stored, never the password itself.
  permissionPassword_->setText(FixedText(m.Password).empty() ? QStringLiteral("not set") : QStringLiteral("set"));
  // Each operation's current permission selects the matching kPermissionValues entry.
  for (int op = 0; op < 6; ++op) permissions_[static_cast<std::size_t>(op)]->setCurrentIndex(CheckPermissions(m, op));
  refreshing_ = false;
}

// ---- fields ------------------------------------------------------------------

void CV3DatabasePropertiesWindow::AddField() {
  // Asks for a name, which may not be empty, and then a type from TypeNames. Cancelling either
  // dialog stops here. The new field's slot is written through the pointer and selected once Apply
  // succeeds.
  bool ok = false;
  const QString name = QInputDialog::getText(this, QStringLiteral("Add Field"), QStringLiteral("Name of the new field:"),
                                             QLineEdit::Normal, QString(), &ok);
  if (!ok || name.isEmpty()) return;
  const QString type = QInputDialog::getItem(this, QStringLiteral("Add Field"), QStringLiteral("Type:"), TypeNames(), 0, false, &ok);
  if (!ok) return;
  const std::string engineName = ToEngineTextLossy(name);
  // Type names are ASCII, so toLatin1 matches the text that FieldTypeName produced.
  const int t = FieldTypeFromName(type.toLatin1().constData());
  int slot = -1;
  // Apply runs the lambda before returning, so capturing engineName, t and slot by reference does
  // not outlive them.
  if (Apply(QStringLiteral("Add Field"), [&](Database& db, DesignReport& r) {
        return design::AddField(db, {engineName, t, -1, -1}, &slot, r);
      }))
    SelectField(slot);
}

void CV3DatabasePropertiesWindow::RenameField() {
  const int f = SelectedField();
  if (f < 0) return;
  bool ok = false;
  // The prompt starts with the current name. An empty answer is not rejected here, unlike in
  // AddField; design::RenameField receives it as entered.
  const QString name = QInputDialog::getText(this, QStringLiteral("Rename Field"), QStringLiteral("New name:"), QLineEdit::Normal,
                                             FromEngineText(FieldName(f, Db().GetMasterRecord())), &ok);
  if (!ok) return;
  const std::string engineName = ToEngineTextLossy(name);
  Apply(QStringLiteral("Rename Field"), [&](Database& db, DesignReport& r) { return design::RenameField(db, f, engineName, r); });
}

void CV3DatabasePropertiesWindow::DeleteField() {
  const int f = SelectedField();
  if (f < 0) return;
  const QString name = FromEngineText(FieldName(f, Db().GetMasterRecord()));
  // Only answer 0, the Delete button, continues. Cancel or any other result leaves the field
  // untouched.
  if (alerts_.Ask(this, QStringLiteral("Delete Field"),
                  QStringLiteral("Delete the field \u201c%1\u201d and every value it holds?").arg(name),
                  {QStringLiteral("Delete"), QStringLiteral("Cancel")}) != 0)
    return;
  Apply(QStringLiteral("Delete Field"), [&](Database& db, DesignReport& r) { return design::DeleteField(db, f, {}, r); });
}

void CV3DatabasePropertiesWindow::MoveField(int by) {
  const int f = SelectedField();
  if (f < 0) return;
  // Target is a one-based row position. For example, the third row (currentRow 2) with Move Up
  // gives 2 + 1 - 1 = 2. Moving the top row up gives 0, and moving the bottom row down gives
  // rowCount + 1, which the next line rejects.
  const int position = fields_->currentRow() + 1 + by;
  if (position < 1 || position > fields_->rowCount()) return;
  // The field's row changes, so it is reselected by field number after Refresh.
  if (Apply(QStringLiteral("Move Field"),
            [&](Database& db, DesignReport& r) { return design::MoveField(db, f, position, kCurrentView, r); }))
    SelectField(f);
}

void CV3DatabasePropertiesWindow::RetypeField() {
  const int f = SelectedField();
  if (f < 0) return;
  bool ok = false;
  // Preselects the field's current type in the list. A type that is not listed gives -1, which
  // falls back to the first entry.
  const int current = static_cast<int>(TypeNames().indexOf(QString::fromLatin1(FieldTypeName(FieldType(f, Db().GetMasterRecord())))));
  const QString type = QInputDialog::getItem(this, QStringLiteral("Change Type"), QStringLiteral("New type:"), TypeNames(),
                                             current < 0 ? 0 : current, false, &ok);
  if (!ok) return;
  const int t = FieldTypeFromName(type.toLatin1().constData());
  // Try first; values that do not convert are shown before anything changes.
  DesignReport trial;
  // The dry run works on the live database with dryRun set, so it only collects the values that
  // would not convert.
  DesignOptions dry;
  dry.dryRun = true;
  const Result tried = design::RetypeField(Db(), f, t, -1, dry, trial);
  // A failing dry run is reported without asking anything, and nothing is applied.
  if (!tried) {
    alerts_.Tell(this, QStringLiteral("Change Type"), FromEngineText(tried.message));
    return;
  }
  DesignOptions options;
  // Up to 10 failing values are listed, without an ellipsis. For example, 14 problems give the
  // count 14 and ten bullet lines. force is set only after the user chooses Convert Anyway.
  if (!trial.problems.empty()) {
    QString text = QStringLiteral("%1 value(s) do not convert to %2 and would be left empty:").arg(trial.problems.size()).arg(type);
    for (int i = 0; i < static_cast<int>(trial.problems.size()) && i < 10; ++i)
      text += QStringLiteral("\n\u2022 ") + FromEngineText(trial.problems[static_cast<std::size_t>(i)]);
    if (alerts_.Ask(this, QStringLiteral("Change Type"), text, {QStringLiteral("Convert Anyway"), QStringLiteral("Cancel")}) != 0)
      return;
    options.force = true;
  }
  // A conditional field needs a rule, so the retype and the rule are applied inside one Apply
  // call. That makes a single undo step, and SetFieldCondition is skipped if the retype fails.
  if (t == kFieldConditional) {
    const QString rule = QInputDialog::getText(this, QStringLiteral("Change Type"),
                                               QStringLiteral("Rule, e.g. If Qty > 10 then \"bulk\" else \"few\":"),
                                               QLineEdit::Normal, QString(), &ok);
    if (!ok) return;
    const std::string engineRule = ToEngineTextLossy(rule);
    Apply(QStringLiteral("Change Type"), [&](Database& db, DesignReport& r) {
      if (Result a = design::RetypeField(db, f, t, -1, options, r); !a) return a;
      return SetFieldCondition(db, f, engineRule, r);
    });
    return;
  }
  // options still has force false when the dry run found no problems.
  Apply(QStringLiteral("Change Type"), [&](Database& db, DesignReport& r) { return design::RetypeField(db, f, t, -1, options, r); });
}

void CV3DatabasePropertiesWindow::SetSize() {
  const int f = SelectedField();
  if (f < 0) return;
  const FieldDefType& d = Db().GetMasterRecord().Fields[static_cast<std::size_t>(f)];
  const bool places = d.fieldtype == kFieldFloat;
  bool ok = false;
  // For float fields the size is decimal places, from 0 to kMaxFloatPlaces. For every other type
  // it is a maximum character count, from 1 to kMaxTextSize. The field's type is not checked here.
  const int size = QInputDialog::getInt(this, QStringLiteral("Size"),
                                        places ? QStringLiteral("Decimal places:") : QStringLiteral("Most characters:"),
                                        d.sizealloc, places ? 0 : 1, places ? kMaxFloatPlaces : kMaxTextSize, 1, &ok);
  if (!ok) return;
  DesignReport trial;
  DesignOptions options;
  options.dryRun = true;
  // The user is asked only when the dry run succeeds and reports values to cut. A failing dry run
  // falls through to Apply, which reports the real error.
  if (design::SetFieldSize(Db(), f, size, options, trial) && !trial.problems.empty()) {
    if (alerts_.Ask(this, QStringLiteral("Size"),
                    QStringLiteral("%1 value(s) are longer and would be cut.").arg(trial.problems.size()),
                    {QStringLiteral("Cut Them"), QStringLiteral("Cancel")}) != 0)
      return;
  }
  // The same options object is reused with force on. This is reached only when there was nothing
  // to cut or the user agreed to cut.
  options.dryRun = false;
  options.force = true;
  Apply(QStringLiteral("Size"), [&](Database& db, DesignReport& r) { return design::SetFieldSize(db, f, size, options, r); });
}

void CV3DatabasePropertiesWindow::SetWidth() {
  const int f = SelectedField();
  if (f < 0) return;
  bool ok = false;
  // Width is limited to 0 through 999 pixels and applied to kCurrentView. The prompt text says 0
  // hides the column.
  const int width = QInputDialog::getInt(this, QStringLiteral("Column Width"), QStringLiteral("Width in pixels (0 hides the column):"),
                                         Db().GetMasterRecord().Fields[static_cast<std::size_t>(f)].pixelsshown, 0, 999, 1, &ok);
  if (!ok) return;
  Apply(QStringLiteral("Column Width"),
        [&](Database& db, DesignReport& r) { return SetFieldWidth(db, f, width, kCurrentView, r); });
}

void CV3DatabasePropertiesWindow::ToggleVisible() {
  const int f = SelectedField();
  if (f < 0) return;
  // The current flag is read before Apply, and the lambda sets the opposite value.
  const bool now = Db().GetMasterRecord().Fields[static_cast<std::size_t>(f)].visible != 0;
  Apply(QStringLiteral("Show on Form"), [&](Database& db, DesignReport& r) { return SetFieldVisible(db, f, !now, kCurrentView, r); });
}

void CV3DatabasePropertiesWindow::ToggleExport() {
  const int f = SelectedField();
  if (f < 0) return;
  const bool now = Db().GetMasterRecord().Fields[static_cast<std::size_t>(f)].exportable != 0;
  // Same toggle pattern as ToggleVisible, applied to the exportable flag.
  Apply(QStringLiteral("Export"), [&](Database& db, DesignReport& r) { return SetFieldExportable(db, f, !now, kCurrentView, r); });
}

void CV3DatabasePropertiesWindow::EditPopupItems() {
  const int f = SelectedField();
  if (f < 0) return;
  QStringList items;
  // The existing items seed the editor, one per line.
  for (const auto& i : Db().GetPopupList(f)->items) items << FromEngineText(i.text);
  bool ok = false;
  const QString text = QInputDialog::getMultiLineText(this, QStringLiteral("Popup Items"),
                                                      QStringLiteral("One item a line (at most 60):"), items.join(QLatin1Char('\n')), &ok);
  if (!ok) return;
  std::vector<std::string> wanted, removed;
  // Blank lines are dropped and each kept line is trimmed into wanted, which includes items that
  // are kept. An old item goes into removed when no line matches it exactly. For example, old
  // items Red and Blue with text "Red\nGreen" give wanted Red and Green and removed Blue.
  const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  for (const QString& line : lines) wanted.push_back(ToEngineTextLossy(line.trimmed()));
  for (const QString& old : items)
    if (!lines.contains(old)) removed.push_back(ToEngineTextLossy(old));
  // Removal runs before addition inside one Apply, so the edit is one undo step. A failed removal
  // returns before anything is added.
  Apply(QStringLiteral("Popup Items"), [&](Database& db, DesignReport& r) {
    if (!removed.empty())
      if (Result a = RemovePopupItems(db, f, removed, {}, r); !a) return a;
    return AddPopupItems(db, f, wanted, r);
  });
}

void CV3DatabasePropertiesWindow::SetDefault() {
  const int f = SelectedField();
  if (f < 0) return;
  bool ok = false;
  // The prompt starts empty rather than showing the current default.
  const QString value = QInputDialog::getText(this, QStringLiteral("Default"), QStringLiteral("Value of a new record (empty for none):"),
                                              QLineEdit::Normal, QString(), &ok);
  if (!ok) return;
  const std::string text = ToEngineTextLossy(value);
  Apply(QStringLiteral("Default"), [&](Database& db, DesignReport& r) { return SetFieldDefault(db, f, text, r); });
}

void CV3DatabasePropertiesWindow::SetFormula() {
  const int f = SelectedField();
  if (f < 0) return;
  const Database& db = Db();
  const int type = FieldType(f, db.GetMasterRecord());
  // Only calculated and conditional fields get this editor. Any other type gets a notice and no
  // change.
  if (type != kFieldCalculated && type != kFieldConditional) {
    alerts_.Tell(this, QStringLiteral("Formula"), QStringLiteral("Only Calculated and Conditional fields have a formula."));
    return;
  }
  const bool calc = type == kFieldCalculated;
  QString current = calc ? FromEngineText(CalculatedFieldToText(f, db.GetMasterRecord(), db.Formats()))
                         : FromEngineText(ConditionalFieldToText(f, db.GetMasterRecord()));
  // Cuts the text from the last " (" onward. If there is none, lastIndexOf gives -1 and
  // QString::left(-1) keeps the whole string.
  if (!calc) current = current.left(current.lastIndexOf(QStringLiteral(" (")));
  bool ok = false;
  const QString text = QInputDialog::getText(this, QStringLiteral("Formula"),
                                             calc ? QStringLiteral("Formula, e.g. (Price * Qty) + 5:")
                                                  : QStringLiteral("Rule, e.g. If Status = \"Yes\" then \"Paid\" else \"Open\":"),
                                             QLineEdit::Normal, current, &ok);
  if (!ok) return;
  const std::string engineText = ToEngineTextLossy(text);
  Apply(QStringLiteral("Formula"), [&](Database& d, DesignReport& r) {
    // calc was decided before the dialog opened and picks which engine setter receives the text.
    return calc ? SetFieldFormula(d, f, engineText, -1, r) : SetFieldCondition(d, f, engineText, r);
  });
}

// ---- views -------------------------------------------------------------------

void CV3DatabasePropertiesWindow::AddView() {
  // The name may not be empty. The view is created from what the database shows now, per the
  // prompt, with nullptr passed for AddView's last pointer argument.
  bool ok = false;
  const QString name = QInputDialog::getText(this, QStringLiteral("Add View"),
                                             QStringLiteral("Name of the new view (it holds what the database shows now):"),
                                             QLineEdit::Normal, QString(), &ok);
  if (!ok || name.isEmpty()) return;
  const std::string n = ToEngineTextLossy(name);
  Apply(QStringLiteral("Add View"), [&](Database& db, DesignReport& r) { return design::AddView(db, n, nullptr, r); });
}

void CV3DatabasePropertiesWindow::RenameView() {
  const int v = SelectedView();
  if (v < 0) return;
  bool ok = false;
  const QString name = QInputDialog::getText(this, QStringLiteral("Rename View"), QStringLiteral("New name:"), QLineEdit::Normal,
                                             FromEngineText(FixedText(Db().GetMasterRecord().views[static_cast<std::size_t>(v)].viewname)), &ok);
  if (!ok) return;
  const std::string n = ToEngineTextLossy(name);
  Apply(QStringLiteral("Rename View"), [&](Database& db, DesignReport& r) { return design::RenameView(db, v, n, r); });
}

void CV3DatabasePropertiesWindow::CopyView() {
  const int v = SelectedView();
  if (v < 0) return;
  bool ok = false;
  const QString name = QInputDialog::getText(this, QStringLiteral("Copy View"), QStringLiteral("Name of the copy:"), QLineEdit::Normal,
                                             QString(), &ok);
  // An empty name for the copy is rejected before reaching the engine.
  if (!ok || name.isEmpty()) return;
  const std::string n = ToEngineTextLossy(name);
  Apply(QStringLiteral("Copy View"), [&](Database& db, DesignReport& r) { return design::CopyView(db, v, n, nullptr, r); });
}

void CV3DatabasePropertiesWindow::DeleteView() {
  const int v = SelectedView();
  if (v < 0) return;
  // No confirmation is asked. The deletion goes on the undo stack like every other change made
  // through Apply.
  Apply(QStringLiteral("Delete View"), [&](Database& db, DesignReport& r) { return design::DeleteView(db, v, r); });
}

void CV3DatabasePropertiesWindow::ActivateView() {
  const int v = SelectedView();
  if (v < 0) return;
  Apply(QStringLiteral("Make View Active"), [&](Database& db, DesignReport& r) { return design::ActivateView(db, v, r); });
}

void CV3DatabasePropertiesWindow::SetViewSort() {
  const int v = SelectedView();
  if (v < 0) return;
  const MasterRecord& m = Db().GetMasterRecord();
  // names and fields run in parallel. -1 means no sorting, a field number f means ascending, and
  // -2 - f means descending. For example, field 3 gives 3 and -5, and -2 - (-5) decodes back to 3.
  // Since f is at least 0, descending codes are -2 or lower and never collide with -1.
  QStringList names{QStringLiteral("(no sorting)")};
  std::vector<int> fields{-1};
  for (int f : UsedInOrder(m.fieldorder, m)) {
    names << FromEngineText(FieldName(f, m)) << FromEngineText(FieldName(f, m)) + QStringLiteral(" (descending)");
    fields.push_back(f);
    fields.push_back(-2 - f);
  }
  bool ok = false;
  const QString chosen = QInputDialog::getItem(this, QStringLiteral("Sort By"), QStringLiteral("Sort the view by:"), names, 0, false, &ok);
  if (!ok) return;
  const int pick = fields[static_cast<std::size_t>(names.indexOf(chosen))];
  std::vector<design::SortKey> keys;
  // At most one key is built, with true for ascending. Choosing no sorting passes an empty key
  // list.
  if (pick != -1) keys.push_back(pick >= 0 ? design::SortKey{pick, true} : design::SortKey{-2 - pick, false});
  Apply(QStringLiteral("Sort By"), [&](Database& db, DesignReport& r) { return design::SetViewSort(db, v, keys, r); });
}

// ---- protection ----------------------------------------------------------------

std::optional<QString> CV3DatabasePropertiesWindow::AskNewPassword(const QString& title) {
  // Asks twice. Cancelling, an empty first entry or a mismatch all return nullopt, and only the
  // mismatch is reported to the user.
  bool ok = false;
  const QString first = QInputDialog::getText(this, title, QStringLiteral("New password:"), QLineEdit::Password, QString(), &ok);
  if (!ok || first.isEmpty()) return std::nullopt;
  const QString again = QInputDialog::getText(this, title, QStringLiteral("The same again:"), QLineEdit::Password, QString(), &ok);
  if (!ok) return std::nullopt;
  if (again != first) {
    alerts_.Tell(this, title, QStringLiteral("The two passwords differ; nothing was changed."));
    return std::nullopt;
  }
  return first;
}

void CV3DatabasePropertiesWindow::SetEncryptionPassword() {
  const auto password = AskNewPassword(QStringLiteral("Encryption Password"));
  if (!password) return;
  // The setting comes from the combo on this tab, not from the stored encryption setting.
  const int setting = encryptionSetting_->currentData().toInt();
  std::vector<int> marked;
  const MasterRecord& m = Db().GetMasterRecord();
  // For field-level encryption, every field with its encrypt flag set is collected. If none is
  // marked, the selected field is used instead, when there is one. Whole-record encryption passes
  // an empty list.
  if (setting != kEncipherWholeRecords) {
    const int selected = SelectedField();
    for (int f = 0; f < kNumFields; ++f)
      if (m.Fields[static_cast<std::size_t>(f)].encrypt) marked.push_back(f);
    if (marked.empty() && selected >= 0) marked.push_back(selected);
  }
  const std::string engine = ToEngineTextLossy(*password);
  Apply(QStringLiteral("Encryption Password"),
        [&](Database& db, DesignReport& r) { return SetEncryption(db, setting, marked, engine, r); });
}

void CV3DatabasePropertiesWindow::RemoveEncryption() {
  // No confirmation is asked before turning encryption off.
  Apply(QStringLiteral("Turn Off Encryption"), [](Database& db, DesignReport& r) { return design::RemoveEncryption(db, r); });
}

void CV3DatabasePropertiesWindow::SetPermissionPassword() {
  const auto password = AskNewPassword(QStringLiteral("Permission Password"));
  if (!password) return;
  const std::string engine = ToEngineTextLossy(*password);
  // The password is converted to engine text before Apply, and the lambda captures that copy by
  // reference.
  Apply(QStringLiteral("Permission Password"),
        [&](Database& db, DesignReport& r) { return design::SetPermissionPassword(db, engine, r); });
}

// Reuses an existing direct child dialog without checking permission again. Otherwise the
// properties permission decides the next step: allowed continues, a password prompt must succeed
// and any other value is refused. Returns nullptr when access is refused or the password check
// fails.
CV3DatabasePropertiesWindow* ShowDatabaseProperties(Corvane3DatabaseWindow& window, Alerts& alerts) {
  if (auto* open = window.findChild<CV3DatabasePropertiesWindow*>(QString(), Qt::FindDirectChildrenOnly)) {
    open->show();
    open->raise();
    open->activateWindow();
    return open;
  }
  DocumentEngine& engine = window.Document().Engine();
  const MasterRecord& m = engine.Database().GetMasterRecord();
  switch (CheckPermissions(m, kPermProperties)) {
    case kPermAllowed:
      break;
    case kPermPassword:
      // The entered text is checked by PermissionPasswordMatches on the engine. A failed or
      // cancelled check stops here.
      if (!alerts.CheckPassword(&window,
                                QStringLiteral("\u201c%1\u201d asks for its password before its properties are changed.")
                                    .arg(engine.DatabaseName()),
                                [&engine](const QString& entered) { return engine.PermissionPasswordMatches(entered); }))
        return nullptr;
      break;
    default:
      alerts.Tell(&window, QStringLiteral("Access Denied"),
                  QStringLiteral("This Database does not permit its properties being changed."));
      return nullptr;
  }
  // Parented to the window, so the findChild lookup above finds it until it is closed and deleted.
  auto* properties = new CV3DatabasePropertiesWindow(window, alerts);
  properties->show();
  return properties;
}

}  // namespace corvane::app
