// The views of the database window: the views popup and the Records > View
// menu list the database's views with the active one chosen; choosing one
// shows its columns and records. Without views the popup reads "No views"
// and is disabled.
#pragma once

#include <QObject>

class QComboBox;
class QMenu;
class QWidget;

namespace corvane::app {

class DatabaseTable;
class DocumentDatabase;

class ViewChooser : public QObject {
  Q_OBJECT

 public:
  // `popup` is the window's views popup; the menu comes with SetMenu.
  ViewChooser(DocumentDatabase& engine, DatabaseTable& table, QComboBox* popup, QWidget* window);

  void SetMenu(QMenu* menu);
  // Lists the views again (names, the active one).
  void Rebuild();
  // Shows view `tag` (a tag past the last view shows the first).
  void SelectView(int tag);

 Q_SIGNALS:
  void rowsChanged();

 private:
  DocumentDatabase& engine_;
  DatabaseTable& table_;
  QComboBox* popup_;
  QMenu* menu_ = nullptr;
};

}  // namespace corvane::app
