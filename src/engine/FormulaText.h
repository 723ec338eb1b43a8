// Formulas and conditions in words, for people: a Calculated field's
// postfix formula written in infix form, e.g. (Price * Qty) + 5, and a
// Conditional field's rule, e.g. If Status = "Yes" then "Paid" else "Open".
// Text is Windows-1252 like the field names it is made of.
#pragma once

#include <string>

#include "engine/Formula.h"
#include "engine/Formats.h"
#include "storage/Schema.h"

namespace corvane {

// The formula in infix form. Every binary operation that is an operand of
// another is put in parentheses; functions are written name(argument).
// Fields of the previous record are written previous(Name). A name that is
// not a plain word is put in brackets. A formula whose operator lacks
// operands is described as such; operands left over at the end are listed
// as ignored.
// Real constants are written in the decimal style of `formats`.
std::string FormulaToText(const CalcDefType& def, const MasterRecord& master,
                          const DisplayFormats& formats);
// The stored formula of a Calculated field.
std::string CalculatedFieldToText(int field, const MasterRecord& master,
                                  const DisplayFormats& formats);

// The rule of a Conditional field.
std::string ConditionalFieldToText(int field, const MasterRecord& master);

// "Float with 2 decimal places", "Integer", "Time (hours:minutes:seconds)",
// "Date", or "unknown (n)".
std::string CalcResultKindText(int kind);

}  // namespace corvane
