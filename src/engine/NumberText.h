// Numbers as text. Float and calculated values are kept as text in the
// user's decimal style; every numeric use of them reads them back through
// convertatof. The readers here never depend on the C locale.
#pragma once

#include <string>
#include <string_view>

#include "engine/Formats.h"

namespace corvane {

// The value in fixed point with `places` decimals (cut to 0 ... 30), as
// "%12.<places>f" gives it, without the leading spaces; "." becomes "," when
// the decimal comma is selected.
std::string format_number(double value, int places, const DisplayFormats& formats);

// Whether the text is already what format_number writes for it, so that
// format_number(convertatof(text, formats), places, formats) gives it back
// unchanged: an optional "-" (not before a zero), the integer digits
// without leading zeros and, when places > 0, the decimal separator and
// exactly `places` digits; at most 15 digits in all, which a double holds
// exactly. False tells nothing: the text may still come back unchanged.
bool IsFixedForm(std::string_view text, int places, const DisplayFormats& formats);

// The number at the start of the text; with the decimal comma selected every
// "," counts as the decimal point. Thousands separators are not recognised.
double convertatof(std::string_view text, const DisplayFormats& formats);
// The same as convertatof.
double cvt_atof(std::string_view text, const DisplayFormats& formats);

std::string StrLToA(long value);  // "%ld"
std::string StrIToA(int value);   // "%d"

// C-style readers: leading white space, an optional sign, then as much of a
// number as there is; 0 when there is none. The integer readers saturate
// instead of overflowing.
long AtoL(std::string_view text);
int AtoI(std::string_view text);
double AtoF(std::string_view text);
// Reads a floating-point number as "%lf" would; false when there is none.
bool ScanDouble(std::string_view text, double& value);

}  // namespace corvane
