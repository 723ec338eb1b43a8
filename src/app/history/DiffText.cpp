#include "app/history/DiffText.h"

#include "app/common/TextConvert.h"

namespace corvane::app {

namespace {
constexpr int kLongestShown = 80;
}

QString OneLineValue(const std::string& engineText) {
  QString text = FromEngineText(engineText);
  text.replace(QStringLiteral("\r\n"), QStringLiteral(" / "));
  text.replace(QLatin1Char('\r'), QStringLiteral(" / "));
  text.replace(QLatin1Char('\n'), QStringLiteral(" / "));
  if (text.size() > kLongestShown) text = text.left(kLongestShown - 1) + QChar(0x2026);
  return text;
}

QString OneLineLabel(const std::string& engineText) {
  QString text = OneLineValue(engineText);
  text.replace(QLatin1Char('&'), QStringLiteral("&&"));
  return text;
}

}  // namespace corvane::app
