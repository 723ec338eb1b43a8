// Import into a new database: a database name, the text file (with a
// Browse button), whether its first line holds field names. Import shows
// the preview, reads the text into a new database, asks where to save it
// and opens the saved file.
#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace corvane {
class SettingsStore;
}

namespace corvane::app {

class Alerts;
class Corvane3Application;

class ImportNewDatabasePanel : public QDialog {
  Q_OBJECT

 public:
  // The application opens the new database once it is saved.
  ImportNewDatabasePanel(Corvane3Application& app, Alerts& alerts, SettingsStore& settings, QWidget* parent = nullptr);

  // The delimiter of the command that brought the panel up.
  void SetDelimiter(char delimiter);
  char Delimiter() const { return delimiter_; }

  QLineEdit* NameField() const { return name_; }
  QLineEdit* FileField() const { return file_; }
  QCheckBox* FieldNamesBox() const { return names_; }

  void Browse();
  // Reads the text into a new database and, once the user chose where,
  // saves and opens it. With `askPreview` false the preview is skipped.
  bool Import(bool askPreview = true);

 private:
  Corvane3Application& app_;
  Alerts& alerts_;
  SettingsStore& settings_;
  char delimiter_ = ',';
  QLabel* intro_;
  QLineEdit* name_;
  QLineEdit* file_;
  QCheckBox* names_;
};

}  // namespace corvane::app
