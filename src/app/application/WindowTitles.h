// The titles of the database windows open together. Each is its
// database's name; where two windows would show the same name, each of
// them adds where it is from, as editors do for files of the same name:
// the user of the device it was opened from, else its folder's name, else
// (folders of the same name) the folder's whole path; a database never
// saved says so.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace corvane::app {

struct TitleSource {
  QString name;    // the database name
  QString path;    // the file; empty for a database not saved yet
  QString device;  // the user of the device it was opened from; empty for none
};

// One title per source, in order.
QStringList DistinctTitles(const std::vector<TitleSource>& windows);

}  // namespace corvane::app
