// The Database Properties window of a database window: a page for the
// fields with their settings, one for the views with their filters and sort
// keys (and the quick-search field), one for the protection (encryption and
// permissions). This is the window around them: the pages, undo and redo,
// and the one way every page changes the database — through the engine's
// design operations, each change undoable back to the last save.
#pragma once

#include <QDialog>
#include <functional>

#include "engine/design/DesignTypes.h"
#include "engine/Result.h"

class QBoxLayout;
class QLabel;
class QPushButton;
class QTabWidget;
class QUndoStack;

namespace corvane {
class Database;
}

namespace corvane::app {

class Alerts;
class Corvane3DatabaseDocument;
class Corvane3DatabaseWindow;
class PropertiesFieldsPage;
class PropertiesViewsPage;
class PropertiesProtectionPage;

class DatabasePropertiesWindow : public QDialog {
  Q_OBJECT

 public:
  DatabasePropertiesWindow(Corvane3DatabaseWindow& window, Alerts& alerts);

  QTabWidget* Tabs() const { return tabs_; }
  PropertiesFieldsPage* FieldsPage() const { return fields_; }
  PropertiesViewsPage* ViewsPage() const { return views_; }
  PropertiesProtectionPage* ProtectionPage() const { return protection_; }
  QUndoStack* UndoStack() const { return undo_; }
  Alerts& Ui() const { return alerts_; }
  // The line under the pages: what the last change did, or what the
  // engine warned of when it made it.
  QLabel* StatusLine() const { return status_; }
  bool StatusIsWarning() const;
  // The database as the pages show it (read only: every change goes
  // through Apply, every trial through Try).
  const Database& Db() const;
  // Runs a change that asks for a dry run: what it would do, in `trial`.
  Result Try(const std::function<Result(Database&, design::DesignReport&)>& change, design::DesignReport& trial);

  // Runs one design change: undoable, the database window and this window
  // brought up to date, its warnings (or what it did) on the status line;
  // on failure the reason (and the values that do not convert) is shown
  // under the title `what` and the database is left as it was, even when
  // the change failed halfway. True when the change was made.
  bool Apply(const QString& what,
             const std::function<Result(Database&, design::DesignReport&)>& change);

  // Shows the database as it is now on every page.
  void Refresh();

 private:
  void ShowStatus(const design::DesignReport& report);

  Corvane3DatabaseWindow& window_;
  Corvane3DatabaseDocument& document_;
  Alerts& alerts_;
  QUndoStack* undo_;
  QTabWidget* tabs_ = nullptr;
  PropertiesFieldsPage* fields_ = nullptr;
  PropertiesViewsPage* views_ = nullptr;
  PropertiesProtectionPage* protection_ = nullptr;
  QLabel* statusIcon_ = nullptr;
  QLabel* status_ = nullptr;
  bool applying_ = false;  // a change being pushed, not undone or redone
};

// A push button added to a layout that runs `fn` when clicked.
QPushButton* AddPropertiesButton(QBoxLayout* layout, const QString& text, QWidget* parent,
                                 std::function<void()> fn);

// Opens the window of a database window (or raises the one open) once the
// database's permission to change its properties allows it: refused with
// an alert, or after its permission password. The window, or null.
DatabasePropertiesWindow* ShowDatabaseProperties(Corvane3DatabaseWindow& window, Alerts& alerts);

}  // namespace corvane::app
