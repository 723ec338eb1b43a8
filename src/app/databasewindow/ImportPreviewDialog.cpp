/*
 * Shows a read-only table of the first kPreviewRows records of a delimited file, read by
 * PreviewDelimitedFile with the dialog's current field-names and encoding choices. Refresh runs
 * once at construction and again whenever either choice changes, redrawing headers, cells and the
 * summary below. With target fields each header names the field its column fills; without them the
 * headers come from the text's first line or are numbered. After exec returns Accepted, the caller
 * reads FirstLineHasFieldNames and Encoding.
 */
#include "app/databasewindow/ImportPreviewDialog.h"

#include <QCoreApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace corvane::app {

// The three common delimiters have translated names; any other shows as the character in curly
// quotes, e.g. '|' gives “|”.
QString DelimiterName(char delimiter) {
  switch (delimiter) {
    case ',':
      return QCoreApplication::translate("ImportPreviewDialog", "comma");
    case '\t':
      return QCoreApplication::translate("ImportPreviewDialog", "tab");
    case ';':
      return QCoreApplication::translate("ImportPreviewDialog", "semicolon");
    default:
      return QStringLiteral("\u201C%1\u201D").arg(QLatin1Char(delimiter));
  }
}

ImportPreviewDialog::ImportPreviewDialog(const QString& path, char delimiter, bool firstLineHasFieldNames,
                                   const QStringList& targetFields, const QString& what, QWidget* parent)
    : QDialog(parent),
      path_(path),
      delimiter_(delimiter),
      targets_(targetFields),
      names_(new QCheckBox(tr("First line has field names"), this)),
      encoding_(new QComboBox(this)),
      summary_(new QLabel(this)),
      table_(new QTableWidget(this)) {
  setWindowTitle(tr("Import Preview"));
  setObjectName(QStringLiteral("importPreview"));
  auto* layout = new QVBoxLayout(this);
  auto* intro = new QLabel(tr("%1 \u201C%2\u201D, %3-delimited. The first records as they will be read:")
                               .arg(what, QFileInfo(path).fileName(), DelimiterName(delimiter)),
                           this);
  intro->setWordWrap(true);
  layout->addWidget(intro);
  auto* options = new QHBoxLayout();
  names_->setChecked(firstLineHasFieldNames);
  options->addWidget(names_);
  options->addStretch(1);
  auto* encodingLabel = new QLabel(tr("&Encoding:"), this);
  encodingLabel->setBuddy(encoding_);
  // Item data is the TextEncoding value that Encoding() reads back; Windows-1252 at index 0 and
  // UTF-8 at index 1 are what the index choice below relies on.
  encoding_->addItem(tr("Western (Windows-1252)"), static_cast<int>(TextEncoding::kWindows1252));
  encoding_->addItem(tr("Unicode (UTF-8)"), static_cast<int>(TextEncoding::kUtf8));
  encoding_->setAccessibleName(tr("Encoding"));
  // A UTF-8 guess selects index 1; any other guess selects Windows-1252.
  encoding_->setCurrentIndex(GuessTextEncoding(path) == TextEncoding::kUtf8 ? 1 : 0);
  options->addWidget(encodingLabel);
  options->addWidget(encoding_);
  layout->addLayout(options);
  table_->setAccessibleName(tr("Preview of the records"));
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setAlternatingRowColors(true);
  table_->setWordWrap(false);
  table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 8);
  layout->addWidget(table_, 1);
  summary_->setWordWrap(true);
  layout->addWidget(summary_);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* go = buttons->addButton(tr("Import"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QDialogButtonBox::Cancel);
  go->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  connect(names_, &QCheckBox::toggled, this, &ImportPreviewDialog::Refresh);
  // Connected after the starting choices are set, so the single Refresh below draws the first
  // view.
  connect(encoding_, &QComboBox::currentIndexChanged, this, &ImportPreviewDialog::Refresh);
  resize(760, 420);
  Refresh();
}

bool ImportPreviewDialog::FirstLineHasFieldNames() const { return names_->isChecked(); }

TextEncoding ImportPreviewDialog::Encoding() const {
  return static_cast<TextEncoding>(encoding_->currentData().toInt());
}

void ImportPreviewDialog::Refresh() {
  const ImportPreview p = PreviewDelimitedFile(path_, delimiter_, FirstLineHasFieldNames(), Encoding(), kPreviewRows);
  table_->clear();
  // On a failed read the table is emptied and the summary shows the reason.
  if (!p.ok) {
    table_->setRowCount(0);
    table_->setColumnCount(0);
    summary_->setText(p.why);
    return;
  }
  // At least one column, so a text with no columns still gets one header.
  const int columns = std::max(p.columns, 1);
  table_->setColumnCount(columns);
  table_->setRowCount(static_cast<int>(p.rows.size()));
  QStringList headers;
  for (int c = 0; c < columns; ++c) {
    QString h;
    // With targets ["Name","Phone"] and a first line "First,Tel,Extra", the headers read "First\n→
    // Name", "Tel\n→ Phone" and "Extra\n(not imported)".
    if (!targets_.isEmpty())
      h = c < targets_.size() ? QStringLiteral("\u2192 %1").arg(targets_[c]) : tr("(not imported)");
    else
      h = c < p.header.size() && !p.header[c].isEmpty() ? p.header[c] : tr("Field %1").arg(c + 1);
    if (!targets_.isEmpty() && c < p.header.size() && !p.header[c].isEmpty()) h = p.header[c] + QLatin1Char('\n') + h;
    headers << h;
  }
  table_->setHorizontalHeaderLabels(headers);
  for (int r = 0; r < static_cast<int>(p.rows.size()); ++r)
    for (int c = 0; c < p.rows[static_cast<std::size_t>(r)].size() && c < columns; ++c) {
      QString text = p.rows[static_cast<std::size_t>(r)][c];
      // Line breaks in a value become spaces so each record stays on one line, as word wrap is
      // off.
      text.replace(QLatin1Char('\r'), QLatin1Char(' '));
      text.replace(QLatin1Char('\n'), QLatin1Char(' '));
      table_->setItem(r, c, new QTableWidgetItem(text));
    }
  table_->resizeColumnsToContents();
  // Columns fit their contents but are no wider than 240 pixels.
  for (int c = 0; c < columns; ++c) table_->setColumnWidth(c, std::min(table_->columnWidth(c), 240));
  // One record gets its own sentence rather than the plural form.
  QString summary = p.rows.empty() ? tr("The text holds no records.")
                   : p.rows.size() == 1 ? tr("Showing the first 1 record.")
                                        : tr("Showing the first %n records.", nullptr, static_cast<int>(p.rows.size()));
  // With 5 columns and 3 targets this adds " The database has 3 fields: the last 2 columns will
  // not be imported."; %n takes the count, %1 the number of targets.
  if (!targets_.isEmpty() && p.columns > targets_.size())
    summary += (p.columns - targets_.size() == 1
                    ? tr(" The database has %1 fields: the last 1 column will not be imported.")
                    : tr(" The database has %1 fields: the last %n columns will not be imported.", nullptr,
                         static_cast<int>(p.columns - targets_.size())))
                   .arg(targets_.size());
  // A nonzero count of replaced characters adds the note that the user will be asked about them.
  if (p.replaced > 0)
    summary += tr(" Characters that Windows-1252 cannot hold are shown as \u201C?\u201D; you will be "
                              "asked what to do with them.");
  summary_->setText(summary);
}

}  // namespace corvane::app
