/*
 * Moves a document's records to and from delimited text files for the window. Export has the
 * engine render every record as delimited text, encodes it and writes it with progress. Import
 * reads the file through ImportSource, which converts UTF-8 on the way when asked, and hands it
 * with a ProgressAdapter to the engine, either into the open document (append or replace) or into
 * a fresh DocumentDatabase. GuessTextEncoding and PreviewDelimitedFile help choose settings before
 * an import, and every outcome comes back as counts, replaced characters and the engine's lines on
 * values not kept.
 */
#include "app/document/DocumentTransfer.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <optional>

#include "app/common/TextConvert.h"
#include "engine/DelimitedImport.h"
#include "engine/DelimitedReader.h"
#include "engine/TextEncoding.h"
#include "engine/TextFileWrite.h"
#include "engine/DocumentTransfer.h"
#include "engine/TextSource.h"

namespace corvane::app {
namespace {

// The engine's lines about the values an import did not keep as written.
QStringList NotKept(const ImportReport& report, const corvane::Document& document) {
  QStringList lines;
  for (const std::string& line : DescribeNotKept(document, report)) lines << FromEngineText(line);
  return lines;
}

// Bridges the engine's progress calls to the window's callback: Start keeps the total, and Update
// passes done and total on and stops the engine once the callback returns false. With no callback
// it never stops. Cancelled is read after the import to tell a cancel from a failure.
class ProgressAdapter final : public DelimitedProgress {
 public:
  explicit ProgressAdapter(const ProgressFn& fn) : fn_(fn) {}
  void Start(std::uint64_t total) override { total_ = total; }
  bool Update(std::uint64_t done) override {
    if (!fn_) return true;
    cancelled_ = !fn_(done, total_);
    return !cancelled_;
  }
  bool Cancelled() const { return cancelled_; }

 private:
  // Held by reference, so the adapter must not outlive the ProgressFn it was given; each adapter
  // here lives only inside the function that received it.
  const ProgressFn& fn_;
  std::uint64_t total_ = 0;
  bool cancelled_ = false;
};

// The text of a file as the engine reads it: Windows-1252 as it stands,
// UTF-8 converted on the way.
class ImportSource {
 public:
  // utf8_ reads through file_, which is constructed first because it is declared first.
  ImportSource(const QString& path, TextReading reading) : file_(PathToEngine(path)) {
    if (reading.encoding == TextEncoding::kUtf8) utf8_.emplace(file_, reading.replacement);
  }
  bool IsOpen() const { return file_.IsOpen(); }
  TextSource& Source() { return utf8_ ? static_cast<TextSource&>(*utf8_) : file_; }
  // Counts characters the UTF-8 conversion substituted; always zero for Windows-1252, which is
  // read unconverted.
  long Replaced() const { return utf8_ ? utf8_->Replaced().count : 0; }

 private:
  FileTextSource file_;
  std::optional<Utf8TextSource> utf8_;
};

const char* ModeText(int mode) { return mode == kImportReplace ? "replace" : "append"; }

}  // namespace

TransferResult ExportDocument(DocumentDatabase& engine, const QString& path, char delimiter,
                              bool fieldNamesFirst, bool quoteEveryValue, TextEncoding encoding,
                              const ProgressFn& progress) {
  TransferResult result;
  std::string text;
  // The engine takes the delimiter as a one-character C string, hence the terminator.
  const char delimiterText[2] = {delimiter, '\0'};
  if (!ExportDocumentText(engine.EngineDocument(), quoteEveryValue, fieldNamesFirst, delimiterText, text,
                          &result.records)) {
    result.why = QCoreApplication::translate("DocumentTransfer", "Some records could not be read.");
    return result;
  }
  // Encoding happens only after every record was rendered, so a read failure returns before any
  // file is written.
  text = EncodeText(std::move(text), encoding);
  bool cancelled = false;
  const Result written = WriteTextFile(PathToEngine(path), text, progress, &cancelled);
  if (!written) {
    result.cancelled = cancelled;
    // A cancel leaves why empty, so the caller can tell it from a write error.
    if (!cancelled) result.why = QString::fromStdString(written.message);
    return result;
  }
  result.ok = true;
  return result;
}

TextEncoding GuessTextEncoding(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return TextEncoding::kWindows1252;
  // Only the first 64 KiB is sampled; bytes after it never change the guess.
  QByteArray start = file.read(64 * 1024);
  // A UTF-8 byte order mark decides at once.
  if (start.startsWith("\xEF\xBB\xBF")) return TextEncoding::kUtf8;
  bool nonAscii = false;
  for (char c : start)
    if (static_cast<unsigned char>(c) >= 0x80) nonAscii = true;
  if (!nonAscii) return TextEncoding::kWindows1252;
  // A sequence cut by the end of the sample is not held against the text.
  int cut = 0;
  while (cut < 3 && cut < start.size() &&
         (static_cast<unsigned char>(start[start.size() - 1 - cut]) & 0xC0) == 0x80)
    ++cut;
  if (cut < start.size() && static_cast<unsigned char>(start[start.size() - 1 - cut]) >= 0xC0)
    start.chop(cut + 1);
  const QString decoded = QString::fromUtf8(start);
  // Invalid UTF-8 decodes to replacement characters, so any in the sample sends the file to
  // Windows-1252.
  return decoded.contains(QChar::ReplacementCharacter) ? TextEncoding::kWindows1252 : TextEncoding::kUtf8;
}

ImportPreview PreviewDelimitedFile(const QString& path, char delimiter, bool firstLineHasFieldNames,
                                   TextEncoding encoding, int maxRows) {
  ImportPreview preview;
  // Characters the UTF-8 conversion cannot map show as '?' in the preview.
  ImportSource in(path, TextReading(encoding, '?'));
  if (!in.IsOpen()) {
    preview.why = QCoreApplication::translate("DocumentTransfer", "The file cannot be opened for reading.");
    return preview;
  }
  bool first = true;
  // Values beyond fieldCount are ignored, and columns tracks the widest record, header included.
  // The header is not counted against maxRows: with maxRows 5 and a header line, six records are
  // read. Returning false stops the reader.
  auto onRecord = [&](const DelimitedRecord& record) {
    QStringList values;
    for (int i = 0; i < record.fieldCount && i < static_cast<int>(record.values.size()); ++i)
      values << FromEngineText(record.values[static_cast<std::size_t>(i)]);
    preview.columns = std::max(preview.columns, static_cast<int>(values.size()));
    if (first && firstLineHasFieldNames)
      preview.header = values;
    else
      preview.rows.push_back(values);
    first = false;
    return static_cast<int>(preview.rows.size()) < maxRows;
  };
  const auto result = ReadDelimitedRecords(in.Source(), delimiter, onRecord);
  // Only kFailed is an error; a stop asked by onRecord still gives a preview.
  if (result == DelimitedReadResult::kFailed) {
    preview.why = FromEngineText(in.Source().FailureText());
    return preview;
  }
  preview.ok = true;
  preview.replaced = in.Replaced();
  return preview;
}

UnmappableScan FindUnmappable(const QString& path) {
  // Scans the raw bytes, with no UTF-8 conversion.
  FileTextSource file(PathToEngine(path));
  if (!file.IsOpen()) {
    UnmappableScan scan;
    scan.ok = false;
    scan.why = "The file cannot be opened for reading.";
    return scan;
  }
  return ScanUnmappable(file);
}

TransferResult ImportIntoDocument(DocumentDatabase& engine, const QString& path, char delimiter,
                                  bool firstLineHasFieldNames, ImportInto mode, TextReading reading,
                                  const ProgressFn& progress) {
  TransferResult result;
  ImportSource in(path, reading);
  if (!in.IsOpen()) {
    result.why = QCoreApplication::translate("DocumentTransfer", "The file cannot be opened for reading.");
    return result;
  }
  // A failed or cancelled import leaves the database as it was.
  corvane::Document& document = engine.EngineDocument();
  ProgressAdapter adapter(progress);
  const int importMode = mode == ImportInto::kReplace ? kImportReplace : kImportAppend;
  const char delimiterText[2] = {delimiter, '\0'};
  ImportChecks checks;
  const Result imported = ImportDocumentText(document, in.Source(), firstLineHasFieldNames, importMode, delimiterText,
                                             &adapter, &result.records, &checks);
  // A cancel is checked even when the engine returned success. records is zeroed on any failure or
  // cancel, so no partial count reaches the caller.
  if (!imported || adapter.Cancelled()) {
    result.cancelled = adapter.Cancelled();
    if (!result.cancelled)
      result.why = imported.message.empty()
                       ? QCoreApplication::translate("DocumentTransfer", "The text could not be imported (%1).")
                             .arg(QLatin1String(ModeText(importMode)))
                       : FromEngineText(imported.message).trimmed();
    result.records = 0;
    return result;
  }
  result.ok = true;
  result.replaced = in.Replaced();
  result.notKept = NotKept(checks.report, document);
  return result;
}

std::unique_ptr<DocumentDatabase> ImportNewDatabase(const QString& path, char delimiter,
                                                  bool firstLineHasFieldNames, TextReading reading,
                                                  TransferResult& result, const ProgressFn& progress) {
  result = TransferResult{};
  ImportSource in(path, reading);
  if (!in.IsOpen()) {
    result.why = QCoreApplication::translate("DocumentTransfer", "The file cannot be opened for reading.");
    return nullptr;
  }
  // The new database lives only in this function until the import succeeds; on failure or cancel
  // it is destroyed on return.
  auto engine = std::make_unique<DocumentDatabase>();
  ProgressAdapter adapter(progress);
  const char delimiterText[2] = {delimiter, '\0'};
  ImportChecks checks;
  const Result imported = ImportDocumentText(engine->EngineDocument(), in.Source(), firstLineHasFieldNames,
                                             kImportNewDatabase, delimiterText, &adapter, &result.records, &checks);
  if (!imported || adapter.Cancelled()) {
    result.cancelled = adapter.Cancelled();
    if (!result.cancelled)
      result.why = imported.message.empty()
                       ? QCoreApplication::translate("DocumentTransfer", "The text could not be imported.")
                       : FromEngineText(imported.message).trimmed();
    result.records = 0;
    return nullptr;
  }
  result.ok = true;
  result.replaced = in.Replaced();
  result.notKept = NotKept(checks.report, engine->EngineDocument());
  return engine;
}

// Replaces the last three characters of the file name with the extension: "names.abc" with ','
// becomes "names.csv". A name shorter than three characters gets a dot and the extension appended
// instead.
QString ProposedExportName(const QString& documentFileName, char delimiter) {
  const QString name = QFileInfo(documentFileName).fileName();
  const QString ext = delimiter == ',' ? QStringLiteral("csv") : QStringLiteral("txt");
  if (name.size() < 3) return name + QLatin1Char('.') + ext;
  return name.left(name.size() - 3) + ext;
}

}  // namespace corvane::app
