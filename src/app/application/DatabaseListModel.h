// The launch window's list of the database files of a device's folder:
// database name, number of records, date modified, path and file name.
#pragma once

#include <QAbstractTableModel>
#include <string>
#include <vector>

#include "app/document/DatabaseFiles.h"

namespace corvane::app {

class DatabaseListModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { kDatabaseName, kNumberOfRecords, kDateModified, kPathAndFileName, kColumnCount };

  explicit DatabaseListModel(QObject* parent = nullptr);

  // Lists every file of the folder whose name ends in "pdb" (any case) and
  // which is a database file.
  void Populate(const QString& folder);
  void Clear();
  void SetFormats(std::string dateFormat, std::string timeFormat);
  const DatabaseFileHeader& Entry(int row) const { return entries_[static_cast<std::size_t>(row)]; }
  QString Folder() const { return folder_; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // The column identifiers.
  static QString ColumnIdentifier(int column);

 private:
  QString folder_;
  std::vector<DatabaseFileHeader> entries_;
  std::string dateFormat_ = "%m/%d/%Y";
  std::string timeFormat_ = "%H:%M:%S";
};

}  // namespace corvane::app
