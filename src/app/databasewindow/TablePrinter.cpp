/*
 * Prints the table model as pages of text in a 9-point font. Each page starts with the bold title,
 * the date and page number, and a bold header row underlined across the columns, then as many rows
 * as fit. Column widths come from the window's widths in pixels, converted to printer units and
 * shrunk together to fit the page's width. The loop draws a page and starts a new one until every
 * row is printed, so an empty model still prints one page of headers.
 */
#include "app/databasewindow/TablePrinter.h"

#include <QDate>
#include <QPainter>
#include <QPrinter>

#include "app/databasewindow/DatabaseTableModel.h"

namespace corvane::app {

void TablePrinter::Print(QPrinter* printer, const QList<int>& widths) const {
  QPainter painter;
  // When the painter cannot begin on the printer, nothing is printed.
  if (!painter.begin(printer)) return;
  const QRectF page = printer->pageLayout().paintRectPixels(printer->resolution());
  const QRectF area(0, 0, page.width(), page.height());
  QFont font = painter.font();
  font.setPointSizeF(9);
  painter.setFont(font);
  const QFontMetricsF fm(font, printer);
  const qreal lineHeight = fm.height() * 1.35;
  const qreal pad = fm.averageCharWidth() * 0.6;

  // Window pixels to page units, then scaled to fit the page's width.
  const qreal screenToPage = printer->resolution() / 96.0;
  qreal total = 0;
  for (int w : widths) total += w * screenToPage;
  // Example: at 600 dpi, widths of 100 and 300 pixels become 625 and 1875 units, 2500 in all; on
  // an area 2000 units wide the scale is 0.8, giving 500 and 1500.
  const qreal scale = total > area.width() && total > 0 ? area.width() / total : 1.0;
  QList<qreal> columnWidths;
  for (int w : widths) columnWidths << w * screenToPage * scale;

  const int rows = model_.rowCount();
  const int columns = model_.columnCount();
  int page_number = 1;
  int row = 0;
  // The date is taken once, so every page shows the same one.
  const QString stamp = QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
  while (true) {
    qreal y = area.top();
    QFont bold = font;
    bold.setBold(true);
    painter.setFont(bold);
    painter.drawText(QRectF(area.left(), y, area.width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter, title_);
    painter.setFont(font);
    painter.drawText(QRectF(area.left(), y, area.width(), lineHeight), Qt::AlignRight | Qt::AlignVCenter,
                     tr("%1   Page %2").arg(stamp).arg(page_number));
    y += lineHeight * 1.4;
    painter.setFont(bold);
    qreal x = area.left();
    for (int c = 0; c < columns; ++c) {
      // Text is inset by pad on each side; a column narrower than twice pad gets no width, and a
      // column past the widths list gets width 0.
      const QRectF cell(x + pad, y, std::max<qreal>(columnWidths.value(c) - 2 * pad, 0), lineHeight);
      painter.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter,
                       fm.elidedText(model_.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(),
                                     Qt::ElideRight, cell.width()));
      x += columnWidths.value(c);
    }
    y += lineHeight;
    painter.drawLine(QPointF(area.left(), y), QPointF(area.left() + std::min(total * scale, area.width()), y));
    painter.setFont(font);
    // A row is drawn only when its whole line height fits above the bottom of the area.
    while (row < rows && y + lineHeight <= area.bottom()) {
      x = area.left();
      for (int c = 0; c < columns; ++c) {
        const QRectF cell(x + pad, y, std::max<qreal>(columnWidths.value(c) - 2 * pad, 0), lineHeight);
        QString text = model_.DisplayText(row, c);
        const QModelIndex index = model_.index(row, c);
        // A checkable cell prints a checked or empty ballot box instead of its text.
        if (index.data(Qt::CheckStateRole).isValid())
          text = index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStringLiteral("\u2611") : QStringLiteral("\u2610");
        // When the model gives no alignment, the text is left-aligned and centred vertically.
        const Qt::Alignment align = Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt());
        painter.drawText(cell, (align ? align : Qt::AlignLeft | Qt::AlignVCenter),
                         fm.elidedText(text, Qt::ElideRight, cell.width()));
        x += columnWidths.value(c);
      }
      y += lineHeight;
      ++row;
    }
    if (row >= rows) break;
    printer->newPage();
    ++page_number;
  }
  painter.end();
}

}  // namespace corvane::app
