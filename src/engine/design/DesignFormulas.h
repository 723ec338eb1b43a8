// Formulas of Calculated fields and rules of Conditional fields, read from
// the infix and word forms that FormulaText writes:
//   (Price * Qty) + 5        sqrt(Area)        min(A, B) mod 7
//   previous(Total) + Amount [Unit price] * 1.2
//   If Status = "Yes" then "Paid" else "Open"
//   If Qty < 10 then Reorder else "enough"
// Operators by binding, loosest first: or xor; and; = <> < <= > >=; + -;
// * / mod; ^. Functions: sqrt sin cos ln log10 floor ceil not (one
// argument), min max average (two). Names that are not plain words go in
// brackets. Text is Windows-1252.
#pragma once

#include <string>

#include "engine/Database.h"
#include "engine/Formula.h"
#include "engine/design/DesignTypes.h"
#include "base/Result.h"

namespace corvane::design {

// Parses a formula into postfix items against the schema. False with `why`
// (naming where it went wrong) when it does not parse or does not fit the
// stored form (11 items, 6 constants of at most 8 characters).
bool ParseFormula(const std::string& text, const MasterRecord& master, const DisplayFormats& formats,
                  CalcDefType& def, std::string& why);

// The result kinds by name: "float4" ... "float1", "integer", "time", "date"; -1.
int CalcResultKindFromName(const std::string& name);

// Sets the formula (and, when kind >= 0, the result kind) of a Calculated
// field and calculates every record again; refused for a formula that
// reads its own value. Records whose result changed are stamped.
Result SetFieldFormula(Database& db, int field, const std::string& text, int kind, DesignReport& report);
// Sets only the result kind of a Calculated field; its records are
// calculated again.
Result SetFieldResultKind(Database& db, int field, int kind, DesignReport& report);
// Sets the rule of a Conditional field and evaluates every record again.
Result SetFieldCondition(Database& db, int field, const std::string& text, DesignReport& report);

}  // namespace corvane::design
