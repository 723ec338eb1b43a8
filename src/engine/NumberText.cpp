/*
 * Turns text into numbers and numbers into fixed-point text, with the decimal comma used when
 * numericformat is 1. ScanDouble skips space and one sign and reads hexadecimal after a "0x"
 * prefix, otherwise decimal, through std::from_chars. An out-of-range value becomes infinity or
 * zero. AtoL saturates instead of overflowing, and IsFixedForm checks whether text has the exact
 * form format_number gives for a number of places.
 */
#include "engine/NumberText.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <limits>

#include "engine/Formats.h"
#include "engine/StringHelpers.h"

namespace corvane {
namespace {

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Skips white space and an optional sign; returns the position after them.
std::size_t SkipSpaceAndSign(std::string_view text, bool& negative) {
  std::size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  return i;
}

// Whether a decimal number that from_chars found out of range is too large
// (rather than too small): the decimal exponent of its first significant
// digit is positive.
bool Overflows(std::string_view number) {
  long magnitude = 0;
  bool significant = false, fraction = false;
  std::size_t i = 0;
  for (; i < number.size(); ++i) {
    const char c = number[i];
    if (c == '.') {
      fraction = true;
    } else if (IsDigit(c)) {
      if (c != '0') significant = true;
      if (!fraction && significant) ++magnitude;
      if (fraction && !significant) --magnitude;
    } else {
      break;
    }
  }
  if (i < number.size() && (number[i] == 'e' || number[i] == 'E')) {
    bool negative = false;
    std::size_t j = i + 1;
    if (j < number.size() && (number[j] == '+' || number[j] == '-')) negative = number[j++] == '-';
    long exponent = 0;
    for (; j < number.size() && IsDigit(number[j]); ++j)
      exponent = std::min(exponent * 10 + (number[j] - '0'), 1000000L);
    magnitude += negative ? -exponent : exponent;
  }
  return magnitude > 0;
}

}  // namespace

bool ScanDouble(std::string_view text, double& value) {
  text = CText(text);
  bool negative = false;
  std::size_t i = SkipSpaceAndSign(text, negative);
  const char* first = text.data() + i;
  const char* last = text.data() + text.size();
  // Rejects text such as "+-5" or "--5" rather than letting from_chars accept the second sign.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) return false;  // a second sign
  double v = 0;
  std::from_chars_result r{first, std::errc::invalid_argument};
  // from_chars does not accept the "0x" prefix, so it is skipped for the hexadecimal attempt; when
  // that finds no digits, as in "0xg", the decimal read takes "0".
  if (text.size() - i > 2 && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X'))
    r = std::from_chars(first + 2, last, v, std::chars_format::hex);
  if (r.ec == std::errc::invalid_argument) r = std::from_chars(first, last, v);
  if (r.ec == std::errc::invalid_argument) return false;
  // The sign is applied afterwards, so an overflowing negative number gives minus infinity.
  if (r.ec == std::errc::result_out_of_range)
    v = Overflows(std::string_view(first, static_cast<std::size_t>(r.ptr - first)))
            ? std::numeric_limits<double>::infinity()
            : 0.0;
  value = negative ? -v : v;
  return true;
}

double AtoF(std::string_view text) {
  double v = 0;
  return ScanDouble(text, v) ? v : 0.0;
}

// Reads decimal digits up to the first other character; text with no digits gives 0.
long AtoL(std::string_view text) {
  text = CText(text);
  bool negative = false;
  std::size_t i = SkipSpaceAndSign(text, negative);
  // Accumulate as a negative number so that LONG_MIN fits.
  long v = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    const int d = text[i] - '0';
    // True exactly when v * 10 - d would fall below LONG_MIN, so the value saturates there.
    if (v < (LONG_MIN + d) / 10) {
      v = LONG_MIN;
      break;
    }
    v = v * 10 - d;
  }
  if (negative) return v;
  // The magnitude of LONG_MIN has no positive long, so a positive overflow gives LONG_MAX.
  return v == LONG_MIN ? LONG_MAX : -v;
}

int AtoI(std::string_view text) {
  const long v = AtoL(text);
  return static_cast<int>(std::clamp<long>(v, INT_MIN, INT_MAX));
}

// Places are clamped to 0..30; 400 bytes hold the fixed form of the largest double (about 309
// whole digits) with 30 places.
std::string format_number(double value, int places, const DisplayFormats& formats) {
  // Fixed point as "%12.<places>f" writes it, without the padding, and with
  // "." whatever the C locale says.
  places = std::clamp(places, 0, 30);
  char buffer[400];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed,
                               places);
  if (r.ec != std::errc()) return {};
  std::string text = strcpystrip(std::string_view(buffer, static_cast<std::size_t>(r.ptr - buffer)));
  if (formats.numericformat == 1) std::replace(text.begin(), text.end(), '.', ',');
  return text;
}

// True only for text in canonical form: an optional minus, no leading zero unless the whole part
// is "0", exactly `places` decimals after the format's separator, and at most 15 digits. Example:
// "12.50" with 2 places passes; "012.5" and "12.5" do not.
bool IsFixedForm(std::string_view text, int places, const DisplayFormats& formats) {
  if (places < 0 || places > 15) return false;
  const std::size_t sign = !text.empty() && text.front() == '-' ? 1 : 0;
  std::size_t i = sign;
  while (i < text.size() && IsDigit(text[i])) ++i;
  const std::size_t whole = i - sign;
  if (whole == 0 || (whole > 1 && text[sign] == '0')) return false;
  std::size_t digits = whole;
  if (places > 0) {
    if (i == text.size() || text[i] != (formats.numericformat == 1 ? ',' : '.')) return false;
    const std::size_t first = ++i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    if (i - first != static_cast<std::size_t>(places)) return false;
    digits += i - first;
  }
  if (i != text.size() || digits > 15) return false;
  // A negative zero is left to the long way.
  return !sign || text.find_first_not_of("0.,", 1) != std::string_view::npos;
}

double convertatof(std::string_view text, const DisplayFormats& formats) {
  // With numericformat 1 each comma becomes a point, so "1,5" reads as 1.5.
  std::string copy(CText(text));
  if (formats.numericformat == 1) std::replace(copy.begin(), copy.end(), ',', '.');
  return AtoF(copy);
}

double cvt_atof(std::string_view text, const DisplayFormats& formats) {
  return convertatof(text, formats);
}

std::string StrLToA(long value) { return std::to_string(value); }
std::string StrIToA(int value) { return std::to_string(value); }

}  // namespace corvane
