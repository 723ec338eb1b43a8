// The database window's searches: the find panel with Find and Find Again,
// and the quick search box that shows only the records matching its text
// (disabled, with a tip saying why, when the database has no quick search
// field).
#pragma once

#include <QObject>

class QLineEdit;
class QWidget;

namespace corvane::app {

class Alerts;
class DatabaseTable;
class DocumentDatabase;
class FindPanel;

class FindCommands : public QObject {
  Q_OBJECT

 public:
  // `quickSearch` is the window's quick search box; the alerts and the
  // find panel are shown over `window`.
  FindCommands(DocumentDatabase& engine, DatabaseTable& table, Alerts& alerts, QLineEdit* quickSearch,
               QWidget* window);

  // The find panel (made when first asked for).
  FindPanel* Finder();
  void ShowFindPanel();
  void HideFindPanel();
  void PerformFind();
  void FindAgain();
  // Selects the first match from `startRow` on, or tells there is none.
  // The row found, or -1.
  int FindRecord(int startRow);
  void QuickSearchChanged(const QString& text);
  // Edit > Quick Search: the focus into the box, or the alert saying the
  // database has no quick search field.
  void FocusQuickSearch();

  // After the database changed whole (reload, design): the panel's fields
  // and the quick search text as the database holds them.
  void Refresh();

 Q_SIGNALS:
  void rowsChanged();

 private:
  // The box is enabled only when the database has a quick search field;
  // otherwise its placeholder and tip say why it takes no text.
  void UpdateQuickSearchBox();

  DocumentDatabase& engine_;
  DatabaseTable& table_;
  Alerts& alerts_;
  QLineEdit* quickSearch_;
  QWidget* window_;
  FindPanel* findPanel_ = nullptr;
};

}  // namespace corvane::app
