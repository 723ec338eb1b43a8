// What stands between a command and the database: the permission of a
// record operation (with its password window), and the reason a command
// is refused, told in a warning.
#pragma once

#include <QCoreApplication>
#include <QString>

#include "app/document/DocumentDatabase.h"

class QWidget;

namespace corvane::app {

class Alerts;

class CommandGuard {
  Q_DECLARE_TR_FUNCTIONS(CommandGuard)

 public:
  // The alerts are shown over `parent`.
  CommandGuard(DocumentDatabase& engine, Alerts& alerts, QWidget* parent);

  // Asks the permission for a record operation; true to go on.
  bool Granted(RecordOperation op);
  // Tells `why` in a warning alert, when there is one; true when told.
  bool Refused(const QString& title, const QString& why);
  // Why Save As and export are off (a damaged file); empty when they are on.
  QString CopyRefusal() const;

 private:
  DocumentDatabase& engine_;
  Alerts& alerts_;
  QWidget* parent_;
};

}  // namespace corvane::app
