/*
 * Converts between the engine's Windows-1252 bytes and Qt's Unicode strings, by way of UTF-8 in
 * both directions. It also converts between Qt paths and the system's file-name bytes, for the
 * engine and for std::filesystem.
 */
#include "app/common/TextConvert.h"

#include <QFile>

#include "engine/Cp1252.h"

namespace corvane::app {

QString FromEngineText(std::string_view cp1252) {
  const std::string utf8 = Cp1252ToUtf8(cp1252);
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::optional<std::string> ToEngineText(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  std::string out;
  // A failed conversion gives no partial text: the half-filled result is dropped.
  if (!Utf8ToCp1252(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())), out,
                    nullptr))
    return std::nullopt;
  return out;
}

std::string ToEngineTextLossy(const QString& text) {
  std::string out;
  for (const QChar c : text) {
    // Each QChar is tried alone. A character outside the basic plane is two QChars: its high half
    // fails and gives "?", and its low half is skipped, so it becomes a single "?".
    if (auto one = ToEngineText(QString(c)))
      out += *one;
    else if (!c.isLowSurrogate())
      out += '?';
  }
  return out;
}

std::string PathToEngine(const QString& path) {
  const QByteArray bytes = QFile::encodeName(path);
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

std::filesystem::path PathToFs(const QString& path) { return std::filesystem::path(PathToEngine(path)); }

QString PathFromEngine(const std::string& path) {
  return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}

}  // namespace corvane::app
