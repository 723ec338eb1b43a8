/*
 * Shows a database's properties dialog, with fields, views and protection pages, each refreshed
 * from the engine's design view. Pages change the design through Apply, or run a trial through
 * Try. Apply runs the change through ChangeDesign and pushes an undoable command holding the prior
 * design state. It then marks the document edited, reloads the database window, refreshes the
 * pages and shows the report in a status line. ShowDatabaseProperties is the entry point: it
 * brings back an already open dialog, or else checks the properties permission, asking for the
 * password when required, before creating one.
 */
#include "app/properties/DatabasePropertiesWindow.h"

#include <QCoreApplication>
#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QStyle>
#include <QTabWidget>
#include <QUndoStack>

#include "app/common/Alerts.h"
#include "app/properties/PropertiesFieldsPage.h"
#include "app/properties/PropertiesProtectionPage.h"
#include "app/properties/PropertiesViewsPage.h"
#include "app/document/Corvane3DatabaseDocument.h"
#include "app/databasewindow/Corvane3DatabaseWindow.h"
#include "app/properties/DesignUndo.h"
#include "app/document/DocumentDatabase.h"
#include "app/common/TextConvert.h"
#include "engine/Database.h"
#include "engine/DocumentDesign.h"

namespace corvane::app {

using design::DesignReport;

// The click goes through a lambda that owns fn, with parent as the connection context, so the
// connection ends when parent is destroyed. For example, a size hint 80 pixels wide gives a
// minimum width of 92.
QPushButton* AddPropertiesButton(QBoxLayout* layout, const QString& text, QWidget* parent, std::function<void()> fn) {
  auto* b = new QPushButton(text, parent);
  b->setMinimumWidth(b->sizeHint().width() + 12);  // the text never touches the edges
  QObject::connect(b, &QPushButton::clicked, parent, [fn = std::move(fn)] { fn(); });
  layout->addWidget(b);
  return b;
}

// With WA_DeleteOnClose, closing the dialog deletes it, and its parent is the database window;
// ShowDatabaseProperties relies on both to find an open one.
DatabasePropertiesWindow::DatabasePropertiesWindow(Corvane3DatabaseWindow& window, Alerts& alerts)
    : QDialog(&window), window_(window), document_(window.Document()), alerts_(alerts),
      undo_(DesignUndoStack(window.Document())) {
  setWindowTitle(tr("Database Properties \u2013 %1").arg(document_.DatabaseName()));
  setAttribute(Qt::WA_DeleteOnClose);
  auto* layout = new QVBoxLayout(this);
  tabs_ = new QTabWidget(this);
  fields_ = new PropertiesFieldsPage(*this, tabs_);
  views_ = new PropertiesViewsPage(*this, tabs_);
  protection_ = new PropertiesProtectionPage(*this, tabs_);
  tabs_->addTab(fields_, tr("&Fields"));
  tabs_->addTab(views_, tr("&Views"));
  tabs_->addTab(protection_, tr("&Protection"));
  layout->addWidget(tabs_);
  auto* statusRow = new QHBoxLayout;
  statusIcon_ = new QLabel(this);
  statusIcon_->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(16, 16));
  statusIcon_->setAlignment(Qt::AlignTop);
  statusIcon_->hide();
  status_ = new QLabel(this);
  status_->setWordWrap(true);
  status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  statusRow->addWidget(statusIcon_);
  statusRow->addWidget(status_, 1);
  layout->addLayout(statusRow);
  auto* bottom = new QHBoxLayout;
  QPushButton* undo = AddPropertiesButton(bottom, tr("Undo"), this, [this] { undo_->undo(); });
  QPushButton* redo = AddPropertiesButton(bottom, tr("Redo"), this, [this] { undo_->redo(); });
  undo->setShortcut(QKeySequence::Undo);
  redo->setShortcut(QKeySequence::Redo);
  // The initial states come from the stack, because the signals connected next only report later
  // changes.
  undo->setEnabled(undo_->canUndo());
  redo->setEnabled(undo_->canRedo());
  connect(undo_, &QUndoStack::canUndoChanged, undo, &QWidget::setEnabled);
  connect(undo_, &QUndoStack::canRedoChanged, redo, &QWidget::setEnabled);
  connect(undo_, &QUndoStack::undoTextChanged, undo, [undo](const QString& t) {
    undo->setToolTip(t.isEmpty() ? QString() : tr("Undo %1").arg(t));
  });
  bottom->addStretch();
  AddPropertiesButton(bottom, tr("Close"), this, [this] { close(); });
  layout->addLayout(bottom);
  // Clears the status when undo or redo moves the stack, but not during Apply's own push, which
  // then shows its report.
  connect(undo_, &QUndoStack::indexChanged, this, [this] {
    if (!applying_) ShowStatus({});
  });
  // When the document reloads, the pages show the reloaded design.
  connect(&document_, &Corvane3DatabaseDocument::reloaded, this, &DatabasePropertiesWindow::Refresh);
  resize(860, 560);
  Refresh();
  // The window opens on the fields, not on the tabs above them.
  fields_->Table()->setFocus();
}

const Database& DatabasePropertiesWindow::Db() const { return document_.Engine().DesignView(); }

// Runs change through TryDesign on the engine document, filling trial with its report.
Result DatabasePropertiesWindow::Try(const std::function<Result(Database&, DesignReport&)>& change,
                                        DesignReport& trial) {
  return TryDesign(document_.Engine().EngineDocument(), change, trial);
}

// Returns false if the engine rejects the change. In that case it reloads everything and warns
// with the message plus at most 12 problem lines; for example, 15 problems give 12 bullets and a
// final ellipsis. On success the prior state goes into an undo command, and the status shows the
// report.
bool DatabasePropertiesWindow::Apply(const QString& what,
                                        const std::function<Result(Database&, DesignReport&)>& change) {
  DocumentDatabase& engine = document_.Engine();
  DesignState before;
  DesignReport report;
  const Result result = ChangeDesign(engine.EngineDocument(), change, report, &before);
  if (!result) {
    // The engine took back whatever the change made before it failed.
    window_.ReloadEverything();
    ShowStatus({});
    QString text = FromEngineText(result.message);
    for (int i = 0; i < static_cast<int>(report.problems.size()) && i < 12; ++i)
      text += QStringLiteral("\n\u2022 ") + FromEngineText(report.problems[static_cast<std::size_t>(i)]);
    if (report.problems.size() > 12) text += QStringLiteral("\n\u2026");
    alerts_.Warn(this, what, text);
    Refresh();
    return false;
  }
  // QUndoStack::push emits indexChanged, and applying_ keeps that handler from clearing the status
  // before ShowStatus runs.
  applying_ = true;
  undo_->push(new DesignChangeCommand(engine, std::move(before), what, [this] {
    document_.SetEdited(true);
    window_.ReloadEverything();
    Refresh();
  }));
  applying_ = false;
  document_.SetEdited(true);
  window_.ReloadEverything();
  Refresh();
  ShowStatus(report);
  return true;
}

bool DatabasePropertiesWindow::StatusIsWarning() const { return !statusIcon_->isHidden(); }

// Warnings replace the list of changes when there are any, and only then is the icon shown. An
// empty report clears the line. With 6 lines, the tool tip holds all 6, and the label shows 3
// followed by "… and 3 more" (6 − 3).
void DatabasePropertiesWindow::ShowStatus(const DesignReport& report) {
  // Engine lines start in lower case; the status line shows sentences.
  const auto sentence = [](const std::string& line) {
    QString text = FromEngineText(line);
    if (!text.isEmpty()) text[0] = text[0].toUpper();
    return text;
  };
  QStringList lines;
  const bool warned = !report.warnings.empty();
  for (const std::string& line : warned ? report.warnings : report.changes) lines << sentence(line);
  const int shown = 4;  // the rest in the tool tip
  status_->setToolTip(lines.size() > shown ? lines.join(QLatin1Char('\n')) : QString());
  if (lines.size() > shown) {
    const qsizetype more = lines.size() - (shown - 1);
    lines.erase(lines.begin() + (shown - 1), lines.end());
    lines << tr("\u2026 and %1 more").arg(more);
  }
  status_->setText(lines.join(QLatin1Char('\n')));
  statusIcon_->setVisible(warned);
}

// All three pages read the same design view, so they stay consistent with each other.
void DatabasePropertiesWindow::Refresh() {
  const Database& db = Db();
  fields_->Refresh(db);
  views_->Refresh(db);
  protection_->Refresh(db);
}

DatabasePropertiesWindow* ShowDatabaseProperties(Corvane3DatabaseWindow& window, Alerts& alerts) {
  // Only a direct child is matched, which is where the constructor parents the dialog.
  if (auto* open = window.findChild<DatabasePropertiesWindow*>(QString(), Qt::FindDirectChildrenOnly)) {
    open->show();
    open->raise();
    open->activateWindow();
    return open;
  }
  DocumentDatabase& engine = window.Document().Engine();
  const MasterRecord& m = engine.DesignView().GetMasterRecord();
  // Allowed opens the dialog. A password result opens it only when CheckPassword succeeds, and any
  // other result is refused with a warning. Both refusals return nullptr.
  switch (CheckPermissions(m, kPermProperties)) {
    case kPermAllowed:
      break;
    case kPermPassword:
      if (!alerts.CheckPassword(
              &window,
              QCoreApplication::translate("DatabasePropertiesWindow",
                                          "\u201c%1\u201d asks for its password before its properties are changed.")
                  .arg(engine.DatabaseName()),
              [&engine](const QString& entered) { return engine.PermissionPasswordMatches(entered); }))
        return nullptr;
      break;
    default:
      alerts.Warn(&window, QCoreApplication::translate("DatabasePropertiesWindow", "Access Denied"),
                  QCoreApplication::translate("DatabasePropertiesWindow", "This Database does not permit its properties being changed."));
      return nullptr;
  }
  auto* properties = new DatabasePropertiesWindow(window, alerts);
  properties->show();
  // It takes the keyboard at once, also when its database window has only
  // just been shown (File > New Database).
  properties->raise();
  properties->activateWindow();
  return properties;
}

}  // namespace corvane::app
