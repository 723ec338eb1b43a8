// Following links between databases from the database window: a link
// button opens the child database showing only the linked records, or the
// parent record; the status bar says when only linked records are shown.
#pragma once

#include <QObject>
#include <optional>

#include "app/document/LinkNavigation.h"

class QLabel;
class QStatusBar;
class QWidget;

namespace corvane::app {

class Alerts;
class Corvane3Application;
class Corvane3DatabaseDocument;
class DatabaseTable;
class RecordFormCommands;

class LinkCommands : public QObject {
  Q_OBJECT

 public:
  // The application opens the other database; the alerts are shown over
  // the record form when one is open, else over `window`; the label saying
  // what is shown goes into `statusBar`.
  LinkCommands(Corvane3Application& app, Alerts& alerts, Corvane3DatabaseDocument& document, DatabaseTable& table,
               RecordFormCommands& forms, QWidget* window, QStatusBar* statusBar);

  // Follows the link button of field `field` of record `record`: the child
  // database's window showing the linked records, or the parent record.
  // False (the user was told why) when it cannot be followed.
  bool FollowLinkFrom(int record, int field);
  // Shows only the records linked to one parent record (none: all again).
  void ShowLinkedRecords(const std::optional<LinkFilter>& filter);
  const std::optional<LinkFilter>& Filter() const { return filter_; }
  // The records changed: the filter is applied to them again.
  void Reapply();
  // The file was read again: the filter is gone with the old records.
  void Forget() { filter_.reset(); }

 Q_SIGNALS:
  void rowsChanged();

 private:
  Corvane3Application& app_;
  Alerts& alerts_;
  Corvane3DatabaseDocument& document_;
  DatabaseTable& table_;
  RecordFormCommands& forms_;
  QWidget* window_;
  QLabel* label_;
  std::optional<LinkFilter> filter_;
};

}  // namespace corvane::app
