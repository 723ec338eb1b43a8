// The import preview: the first records of a text as the import will read
// them, with the delimiter, the first line as field names or as a record,
// and the text's encoding; for an import into an open database the header
// names the field each column goes to. Nothing is written before Import.
#pragma once

#include <QDialog>
#include <QStringList>

#include "app/document/DocumentTransfer.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QTableWidget;

namespace corvane::app {

class ImportPreviewDialog : public QDialog {
  Q_OBJECT

 public:
  // `targetFields`: the database fields the columns fill, in order (empty
  // for a new database, whose fields come from the text).
  ImportPreviewDialog(const QString& path, char delimiter, bool firstLineHasFieldNames,
                   const QStringList& targetFields, const QString& what, QWidget* parent = nullptr);

  bool FirstLineHasFieldNames() const;
  TextEncoding Encoding() const;
  QTableWidget* Table() const { return table_; }
  // Reads the file again with the current choices.
  void Refresh();

  static constexpr int kPreviewRows = 20;

 private:
  QString path_;
  char delimiter_;
  QStringList targets_;
  QCheckBox* names_;
  QComboBox* encoding_;
  QLabel* summary_;
  QTableWidget* table_;
};

QString DelimiterName(char delimiter);

}  // namespace corvane::app
