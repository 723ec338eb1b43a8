// Prints the table of a database window: the columns of the view with
// their headers, page after page, each column as wide as in the window
// (scaled down when the columns are wider than the page).
#pragma once

#include <QCoreApplication>
#include <QString>

class QPrinter;

namespace corvane::app {

class DatabaseTableModel;

class TablePrinter {
  Q_DECLARE_TR_FUNCTIONS(TablePrinter)

 public:
  TablePrinter(const DatabaseTableModel& model, QString title) : model_(model), title_(std::move(title)) {}
  // `widths`: each column's width in the window.
  void Print(QPrinter* printer, const QList<int>& widths) const;

 private:
  const DatabaseTableModel& model_;
  QString title_;
};

}  // namespace corvane::app
