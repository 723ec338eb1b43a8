/*
 * Writes formulas and rules as readable text. FormulaToText replays the postfix items on a stack
 * of text pieces: operands push, operators replace their operands with one combined piece. A flag
 * on each piece records whether it is a bare infix operation, so the enclosing operator wraps it
 * in parentheses. Conditional rules are assembled from the compared field, the comparison code and
 * the then/else sources, with constants read from dbname. Names of result kinds are also given.
 */
#include "engine/FormulaText.h"

#include <cctype>
#include <vector>

#include "engine/NumberText.h"

namespace corvane {
namespace {

struct Piece {
  std::string text;
  // Only pieces with this flag are parenthesized when used as an operand.
  bool infix = false;  // a binary operation written between its operands
};

// Letters, digits, underscore and any byte from 0x80 count as word characters, so "Qty" stays bare
// and "Unit Price" gets brackets.
bool PlainWord(const std::string& name) {
  if (name.empty()) return false;
  for (char c : name) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (!(std::isalnum(u) || c == '_' || u >= 0x80)) return false;
  }
  return true;
}

std::string FieldText(int field, const MasterRecord& m) {
  // Out-of-range fields are shown 1-based with a question mark, e.g. index 100 gives "field 101?".
  if (field < 0 || field >= kNumFields) return "field " + std::to_string(field + 1) + "?";
  const std::string name = FieldName(field, m);
  if (name.empty()) return "[field " + std::to_string(field + 1) + "]";
  return PlainWord(name) ? name : "[" + name + "]";
}

// Formats with four places, then drops trailing zeros but keeps one digit after the separator:
// "2.5000" becomes "2.5" and "3.0000" becomes "3.0".
std::string RealText(double value, const DisplayFormats& formats) {
  std::string text = format_number(value, 4, formats);
  // Both separators are searched, so text with a decimal comma is trimmed too.
  const std::size_t point = text.find_first_of(".,");
  if (point != std::string::npos) {
    while (text.size() > point + 2 && text.back() == '0') text.pop_back();
  }
  return text;
}

// Function calls, constants and fields are never wrapped; only infix operations are.
std::string Operand(const Piece& p) { return p.infix ? "(" + p.text + ")" : p.text; }

const char* UnaryName(int op) {
  switch (op) {
    case kOpSqrt: return "sqrt";
    case kOpSin: return "sin";
    case kOpCos: return "cos";
    case kOpLn: return "ln";
    case kOpLog10: return "log10";
    case kOpFloor: return "floor";
    case kOpCeil: return "ceil";
    case kOpNot: return "not";
    default: return nullptr;
  }
}

const char* InfixSymbol(int op) {
  switch (op) {
    case kOpDivide: return "/";
    case kOpMultiply: return "*";
    case kOpAdd: return "+";
    case kOpSubtract: return "-";
    case kOpPower: return "^";
    case kOpRemainder: return "mod";
    case kOpLess: return "<";
    case kOpGreater: return ">";
    case kOpLessEqual: return "<=";
    case kOpGreaterEqual: return ">=";
    case kOpNotEqual: return "<>";
    case kOpEqual: return "=";
    case kOpAnd: return "and";
    case kOpOr: return "or";
    case kOpXor: return "xor";
    default: return nullptr;
  }
}

const char* FunctionName(int op) {
  switch (op) {
    case kOpMin: return "min";
    case kOpMax: return "max";
    case kOpAverage: return "average";
    default: return nullptr;
  }
}

// Conditional comparison codes use a numbering of their own: 0 is "=" here, while kOpEqual is 14.
const char* ComparisonSymbol(int op) {
  switch (op) {
    case 0: return "=";
    case 1: return "<>";
    case 2: return "<";
    case 3: return "<=";
    case 4: return ">";
    case 5: return ">=";
    default: return nullptr;
  }
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// Reads dbname from at up to end or the first NUL.
std::string ConstantAt(const FieldDefType& def, std::size_t at, std::size_t end) {
  std::size_t n = at;
  while (n < end && def.dbname[n] != '\0') ++n;
  return std::string(def.dbname.data() + at, n - at);
}

}  // namespace

std::string FormulaToText(const CalcDefType& def, const MasterRecord& m,
                          const DisplayFormats& formats) {
  std::vector<Piece> stack;
  // A count above 11 is read as 11; zero or negative runs no items and gives "0".
  const int count = def.count < kMaxCalcItems ? def.count : kMaxCalcItems;
  for (int i = 0; i < count; ++i) {
    const CalcFormulaItemType& item = def.items[static_cast<std::size_t>(i)];
    switch (item.kind) {
      case kCalcInteger:
        stack.push_back({std::to_string(item.integer), false});
        break;
      case kCalcReal:
        stack.push_back({RealText(item.real, formats), false});
        break;
      case kCalcField:
        // Reference bytes are 1-based and negative for the previous record.
        if (item.field >= 1)
          stack.push_back({FieldText(item.field - 1, m), false});
        else if (item.field <= -1)
          stack.push_back({"previous(" + FieldText(-item.field - 1, m) + ")", false});
        else
          stack.push_back({"0", false});
        break;
      case kCalcUnary: {
        if (stack.empty())
          return "malformed formula: " + std::string(UnaryName(item.op) ? UnaryName(item.op) : "an operator") +
                 " without an operand (the result is -1)";
        Piece& a = stack.back();
        const char* name = UnaryName(item.op);
        // Replaces the top piece in place; an unknown code shows as e.g. "unknown9(x)".
        a = {std::string(name ? name : "unknown" + std::to_string(item.op)) + "(" + a.text + ")", false};
        break;
      }
      case kCalcBinary: {
        if (stack.size() < 2)
          return "malformed formula: an operator without two operands (the result is -1)";
        // b is copied before the pop, and a then refers to the new top, so postfix x y - becomes
        // "x - y" with the earlier operand on the left.
        const Piece b = stack.back();
        stack.pop_back();
        Piece& a = stack.back();
        // e.g. Price, Qty, *, 5, + gives "Price * Qty" marked infix, then "(Price * Qty) + 5".
        if (const char* symbol = InfixSymbol(item.op))
          a = {Operand(a) + " " + symbol + " " + Operand(b), true};
        else if (const char* name = FunctionName(item.op))
          a = {std::string(name) + "(" + a.text + ", " + b.text + ")", false};
        else
          a = {"unknown" + std::to_string(item.op) + "(" + a.text + ", " + b.text + ")", false};
        break;
      }
      default:
        break;
    }
  }
  // An empty stack, such as a formula of only Nothing items, shows as "0".
  if (stack.empty()) return "0";
  std::string text = stack.front().text;
  // Pieces after the first were never consumed by an operator and are listed as ignored.
  if (stack.size() > 1) {
    text += " (ignored:";
    for (std::size_t k = 1; k < stack.size(); ++k) text += (k > 1 ? ", " : " ") + stack[k].text;
    text += ")";
  }
  return text;
}

std::string CalculatedFieldToText(int field, const MasterRecord& m, const DisplayFormats& formats) {
  CalcDefType def;
  // An out-of-range field reads as an empty formula, shown as "0".
  GetFormulaFromMasterRecord(def, field, m, formats);
  return FormulaToText(def, m, formats);
}

std::string ConditionalFieldToText(int field, const MasterRecord& m) {
  if (field < 0 || field >= kNumFields) return {};
  const FieldDefType& def = m.Fields[static_cast<std::size_t>(field)];
  // a and b are the compared operands, op the comparison; operatefieldnums[2] and [3] are the then
  // and else sources.
  const int a = def.operatefieldnums[0];
  const int b = def.operatefieldnums[1];
  const int op = def.operations[0];
  // The comparison is described as textual only for text-like types of a and only for = or <>; any
  // other case is described as numeric.
  const int aType = FieldType(a, m);
  const bool textual = (aType == kFieldText || aType == kFieldDBPopup || aType == kFieldNote ||
                        aType == kFieldRelationship || aType == kFieldConditional || aType == kFieldPopup) &&
                       (op == 0 || op == 1);
  // kNoField means the value is the constant text stored in dbname between at and end.
  auto value = [&](int source, std::size_t at, std::size_t end) {
    return source == kNoField ? Quoted(ConstantAt(def, at, end)) : FieldText(source, m);
  };
  const char* symbol = ComparisonSymbol(op);
  std::string text = "If " + (a == kNoField ? std::string("(no field)") : FieldText(a, m)) + " " +
                     (symbol ? symbol : "unknown" + std::to_string(op)) + " ";
  // A constant right-hand side comes from dbname[0-8] and is quoted only when the comparison is
  // textual.
  text += b == kNoField ? (textual ? Quoted(ConstantAt(def, 0, 9)) : ConstantAt(def, 0, 9)) : FieldText(b, m);
  // The then constant comes from dbname[9-19] and the else constant from dbname[20-39].
  text += " then " + value(def.operatefieldnums[2], 9, 20) + " else " + value(def.operatefieldnums[3], 20, 40);
  // An unknown comparison code gets this note in place of the text-or-number note.
  if (!symbol)
    text += " (the comparison never holds)";
  else
    text += textual ? " (compared as text, exactly)" : " (compared as numbers)";
  return text;
}

std::string CalcResultKindText(int kind) {
  switch (kind) {
    case kResultFloat4: return "Float with 4 decimal places";
    case kResultFloat3: return "Float with 3 decimal places";
    case kResultFloat2: return "Float with 2 decimal places";
    case kResultFloat1: return "Float with 1 decimal place";
    case kResultInteger: return "Integer";
    case kResultTime: return "Time (hours:minutes:seconds)";
    case kResultDate: return "Date";
    default: return "unknown (" + std::to_string(kind) + ")";
  }
}

}  // namespace corvane
