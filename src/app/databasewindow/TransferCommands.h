// The database window's import and export of delimited text: the questions
// about field names and quotes, the file dialogs, the import preview, and
// a progress window that can cancel. An import is one undo step.
#pragma once

#include <QObject>
#include <QString>
#include <memory>

#include "app/document/DocumentTransfer.h"

class QWidget;

namespace corvane {
class SettingsStore;
}

namespace corvane::app {

class Alerts;
class CommandGuard;
class Corvane3DatabaseDocument;
class DatabaseTable;
class DocumentUndo;

class TransferCommands : public QObject {
  Q_OBJECT

 public:
  // The alerts and dialogs are shown over `window`.
  TransferCommands(Alerts& alerts, SettingsStore& settings, Corvane3DatabaseDocument& document, DatabaseTable& table,
                   DocumentUndo& undo, CommandGuard& guard, QWidget* window);

  void ExportWithDelimiter(char delimiter);
  void ImportWithDelimiter(char delimiter);
  // Runs the import itself (after the questions and the preview).
  TransferResult RunImport(const QString& path, char delimiter, bool firstLineHasFieldNames, ImportInto mode,
                           TextReading reading);
  TransferResult RunExport(const QString& path, char delimiter, bool fieldNames, bool quotes,
                           TextEncoding encoding = TextEncoding::kWindows1252);

 Q_SIGNALS:
  void rowsChanged();
  void statusMessage(const QString& text, int timeout);

 private:
  ProgressFn MakeProgress(const QString& label, std::shared_ptr<void>& keepAlive);

  Alerts& alerts_;
  SettingsStore& settings_;
  Corvane3DatabaseDocument& document_;
  DatabaseTable& table_;
  DocumentUndo& undo_;
  CommandGuard& guard_;
  QWidget* window_;
};

}  // namespace corvane::app
