/*
 * Lists the database files of one folder as a table. Populate reads the header of each file whose
 * name ends in pdb and keeps those whose header can be read. The model then shows, for each file,
 * its name, record count, modification date and path. SetFormats changes how the date column is
 * written and tells the views to redraw that column.
 */
#include "app/application/DatabaseListModel.h"

#include <QDir>

#include "app/databasewindow/CellRules.h"

namespace corvane::app {

DatabaseListModel::DatabaseListModel(QObject* parent) : QAbstractTableModel(parent) {}

void DatabaseListModel::Populate(const QString& folder) {
  beginResetModel();
  folder_ = folder;
  entries_.clear();
  if (!folder.isEmpty()) {
    const QDir dir(folder);
    // Hidden files are included, sorted by name ignoring case. Names ending in pdb in any case are
    // kept, for example Tasks.PDB. Files whose header cannot be read are left out.
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : names) {
      if (name.right(3).compare(QLatin1String("pdb"), Qt::CaseInsensitive) != 0) continue;
      if (auto header = ReadDatabaseFileHeader(dir.filePath(name))) entries_.push_back(*header);
    }
  }
  endResetModel();
}

void DatabaseListModel::Clear() { Populate(QString()); }

void DatabaseListModel::SetFormats(std::string dateFormat, std::string timeFormat) {
  dateFormat_ = std::move(dateFormat);
  timeFormat_ = std::move(timeFormat);
  // Only the date column depends on the formats. An empty list is skipped because rowCount() - 1
  // would be -1.
  if (!entries_.empty()) Q_EMIT dataChanged(index(0, kDateModified), index(rowCount() - 1, kDateModified));
}

int DatabaseListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

int DatabaseListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount; }

// Lower-case names for the columns, apart from the titles that headerData shows. An unknown column
// gives an empty string.
QString DatabaseListModel::ColumnIdentifier(int column) {
  switch (column) {
    case kDatabaseName:
      return tr("database name");
    case kNumberOfRecords:
      return tr("number of records");
    case kDateModified:
      return tr("date modified");
    case kPathAndFileName:
      return tr("path and file name");
    default:
      return {};
  }
}

QVariant DatabaseListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const DatabaseFileHeader& e = entries_[static_cast<std::size_t>(index.row())];
  // Record counts are right-aligned. The path column also shows the path as a tooltip. Every other
  // role gives no value.
  if (role == Qt::TextAlignmentRole && index.column() == kNumberOfRecords)
    return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
  if (role == Qt::ToolTipRole && index.column() == kPathAndFileName) return e.path;
  if (role != Qt::DisplayRole) return {};
  switch (index.column()) {
    case kDatabaseName:
      return e.databaseName;
    case kNumberOfRecords:
      return QString::number(e.recordCount);
    case kDateModified:
      return FormatCalendar(e.modificationSeconds, dateFormat_, timeFormat_);
    case kPathAndFileName:
      return e.path;
    default:
      return {};
  }
}

QVariant DatabaseListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Only horizontal display titles are given. Row headers and other roles give nothing.
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  switch (section) {
    case kDatabaseName:
      return tr("Database Name");
    case kNumberOfRecords:
      return tr("Records");
    case kDateModified:
      return tr("Date Modified");
    case kPathAndFileName:
      return tr("Path and File Name");
    default:
      return {};
  }
}

}  // namespace corvane::app
