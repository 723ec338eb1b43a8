/*
 * Turns formula and condition text into the stored forms of Calculated and Conditional fields,
 * then applies the changed schema and recalculates records. Tokenize splits the text into numbers,
 * words, bracketed names, quoted text and symbols. FormulaParser walks those tokens by recursive
 * descent, with one method per binding level, and emits postfix items as each operator's operands
 * finish. ParseFormula checks the item and constant limits and fills a CalcDefType.
 * SetFieldFormula, SetFieldResultKind and SetFieldCondition each copy the master record, change
 * one field, and hand the copy to Recalculate; SetFieldCondition reads its If/then/else form
 * straight from the tokens, without the parser class.
 */
#include "engine/design/DesignFormulas.h"

#include <cctype>
#include <vector>

#include "engine/Dependencies.h"
#include "engine/FormulaText.h"
#include "engine/NumberText.h"
#include "engine/design/DesignFields.h"
#include "engine/design/SchemaChange.h"

namespace corvane::design {
namespace {

// kWord is a bare word (a field name, keyword or function name), kName is the text inside
// brackets, kText is the text inside quotes, and kEnd is the sentinel that ends every token list.
enum class Tok { kEnd, kNumber, kWord, kName, kText, kSymbol };

struct Token {
  Tok kind = Tok::kEnd;
  std::string text;
  // Zero-based offset of the token's first character; messages show it as at + 1.
  std::size_t at = 0;
};

// Bytes of 0x80 and above count as word characters, so accented Windows-1252 letters can appear in
// bare names. The cast to unsigned char keeps isalnum defined for those bytes.
bool WordChar(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return std::isalnum(u) || c == '_' || u >= 0x80;
}

// Lowercases byte by byte; keywords and function names are matched against the result, so "SQRT",
// "And" and "IF" all match.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Appends tokens to `out` and, when every character is understood, ends the list with a kEnd
// token. The parser depends on that sentinel to peek one token ahead without leaving the vector.
// On failure it sets `why` and returns false, leaving `out` partly filled.
bool Tokenize(const std::string& s, bool decimalComma, std::vector<Token>& out, std::string& why) {
  std::size_t i = 0;
  while (i < s.size()) {
    const char c = s[i];
    if (std::isspace(static_cast<unsigned char>(c))) { ++i; continue; }
    Token t;
    t.at = i;
    // A number starts with a digit or with '.' followed by a digit, so ".5" is a number while a
    // lone '.' falls through to the symbol branch and is refused.
    if (std::isdigit(static_cast<unsigned char>(c)) ||
        (c == '.' && i + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
      std::size_t j = i;
      // Dots are taken without limit, so "1.2.3" becomes one token that ScanDouble later refuses.
      // With decimalComma, a comma stays in the number only when a digit follows it: "1,5" is one
      // number, and "min(1,2)" also reads "1,2" as one number, so a space after the comma is
      // needed there.
      while (j < s.size() && (std::isdigit(static_cast<unsigned char>(s[j])) || s[j] == '.' ||
                              (decimalComma && s[j] == ',' && j + 1 < s.size() &&
                               std::isdigit(static_cast<unsigned char>(s[j + 1])))))
        ++j;
      // A letter straight after the digits turns the whole run into a word. "2nd" and "1.5x"
      // therefore become kWord tokens and are looked up as field names.
      if (j < s.size() && WordChar(s[j]) && !std::isdigit(static_cast<unsigned char>(s[j]))) {
        // A name that starts with a digit.
        while (j < s.size() && WordChar(s[j])) ++j;
        t.kind = Tok::kWord;
      } else {
        t.kind = Tok::kNumber;
      }
      t.text = s.substr(i, j - i);
      i = j;
    } else if (WordChar(c)) {
      std::size_t j = i;
      while (j < s.size() && WordChar(s[j])) ++j;
      t.kind = Tok::kWord;
      t.text = s.substr(i, j - i);
      i = j;
    } else if (c == '[') {
      const std::size_t j = s.find(']', i);
      if (j == std::string::npos) { why = "a '[' without its ']'"; return false; }
      t.kind = Tok::kName;
      t.text = s.substr(i + 1, j - i - 1);
      i = j + 1;
    } else if (c == '"') {
      const std::size_t j = s.find('"', i + 1);
      if (j == std::string::npos) { why = "a quote without its closing quote"; return false; }
      t.kind = Tok::kText;
      t.text = s.substr(i + 1, j - i - 1);
      i = j + 1;
    } else {
      t.kind = Tok::kSymbol;
      const std::string two = s.substr(i, 2);
      // Two-character operators are tried first so "<=" is not split into "<" and "=". "!="
      // becomes "<>" and "==" becomes "=", so the parser sees one spelling of each.
      if (two == "<=" || two == ">=" || two == "<>" || two == "!=" || two == "==") {
        t.text = two == "!=" ? "<>" : two == "==" ? "=" : two;
        i += 2;
      } else if (std::string("+-*/^()<>=,").find(c) != std::string::npos) {
        t.text = std::string(1, c);
        ++i;
      } else {
        why = std::string("'") + c + "' at character " + std::to_string(i + 1) + " is not understood";
        return false;
      }
    }
    out.push_back(std::move(t));
  }
  out.push_back(Token{Tok::kEnd, "", s.size()});
  return true;
}

// Looks the label up among the schema's own names first, so a field really called "Field 3" wins
// over slot 3. Otherwise it accepts "field N" in any case, with one to three digits. N counts from
// 1 and the slot must be in use. "Field 12" returns 11 when slot 11 is used. "field 0" and "field
// 1234" return -1, and the three-digit cap keeps stoi from overflowing.
int FieldByLabel(const MasterRecord& m, const std::string& label) {
  int f = FindFieldByName(m, label);
  if (f >= 0) return f;
  const std::string l = Lower(label);
  if (l.rfind("field ", 0) == 0) {
    const std::string digits = l.substr(6);
    if (!digits.empty() && digits.size() <= 3 && digits.find_first_not_of("0123456789") == std::string::npos) {
      f = std::stoi(digits) - 1;
      if (f >= 0 && f < kNumFields && m.Fields[static_cast<std::size_t>(f)].fieldtype != kFieldUnused) return f;
    }
  }
  return -1;
}

// Each level parses its left operand through the next tighter level, then loops over its own
// operators and emits CalcBinary after the right operand. The result is postfix and
// left-associative: "A - B - C" gives A B - C -. Build a new parser for each formula; Parse moves
// the items out.
class FormulaParser {
 public:
  FormulaParser(std::vector<Token> tokens, const MasterRecord& m) : t_(std::move(tokens)), m_(m) {}

  // The whole input must be a single Or expression followed by kEnd. "A B" fails with "unexpected
  // text at 'B'".
  bool Parse(std::vector<CalcFormulaItemType>& items, std::string& why) {
    if (!Or() || !Expect(Tok::kEnd, "")) {
      why = why_;
      return false;
    }
    items = std::move(items_);
    return true;
  }

 private:
  // Lookahead at pos_ + 1 is only taken while the current token is not kEnd, and the list always
  // ends with kEnd, so indexing stays inside t_.
  const Token& Peek() const { return t_[pos_]; }
  bool IsSym(const char* s) const { return Peek().kind == Tok::kSymbol && Peek().text == s; }
  bool IsWord(const char* w) const { return Peek().kind == Tok::kWord && Lower(Peek().text) == w; }
  // Only the first message is kept, so the earliest and innermost failure is the one reported. The
  // current token and its 1-based position are added to it. It returns false so callers can write
  // `return Fail(...)`.
  bool Fail(const std::string& what) {
    if (why_.empty())
      why_ = what + (Peek().kind == Tok::kEnd ? " at the end" : " at '" + Peek().text + "' (character " + std::to_string(Peek().at + 1) + ")");
    return false;
  }
  // For kEnd the text argument is ignored; for symbols the text must match exactly.
  bool Expect(Tok kind, const char* text) {
    if (Peek().kind == kind && (kind == Tok::kEnd || Peek().text == text)) { ++pos_; return true; }
    return Fail(kind == Tok::kEnd ? "unexpected text" : std::string("'") + text + "' expected");
  }
  void Emit(CalcFormulaItemType item) { items_.push_back(item); }

  // "or" and "xor" are bare words, so a field with one of those names must be written in brackets:
  // [or] is a kName token and is never taken as an operator.
  bool Or() {
    if (!And()) return false;
    while (IsWord("or") || IsWord("xor")) {
      const int op = IsWord("or") ? kOpOr : kOpXor;
      ++pos_;
      if (!And()) return false;
      Emit(CalcBinary(op));
    }
    return true;
  }
  bool And() {
    if (!Compare()) return false;
    while (IsWord("and")) {
      ++pos_;
      if (!Compare()) return false;
      Emit(CalcBinary(kOpAnd));
    }
    return true;
  }
  // Comparisons chain left to right: "A < B < C" gives A B < C <, which compares the first
  // comparison's result with C.
  bool Compare() {
    if (!Add()) return false;
    for (;;) {
      int op = -1;
      if (IsSym("<")) op = kOpLess;
      else if (IsSym(">")) op = kOpGreater;
      else if (IsSym("<=")) op = kOpLessEqual;
      else if (IsSym(">=")) op = kOpGreaterEqual;
      else if (IsSym("<>")) op = kOpNotEqual;
      else if (IsSym("=")) op = kOpEqual;
      if (op < 0) return true;
      ++pos_;
      if (!Add()) return false;
      Emit(CalcBinary(op));
    }
  }
  bool Add() {
    if (!Mul()) return false;
    while (IsSym("+") || IsSym("-")) {
      const int op = IsSym("+") ? kOpAdd : kOpSubtract;
      ++pos_;
      if (!Mul()) return false;
      Emit(CalcBinary(op));
    }
    return true;
  }
  bool Mul() {
    if (!Pow()) return false;
    // "mod" is a keyword at the same level as * and /, so "A * B mod 7" gives A B * 7 mod.
    while (IsSym("*") || IsSym("/") || IsWord("mod")) {
      const int op = IsSym("*") ? kOpMultiply : IsSym("/") ? kOpDivide : kOpRemainder;
      ++pos_;
      if (!Pow()) return false;
      Emit(CalcBinary(op));
    }
    return true;
  }
  // Powers also group from the left: "2^3^2" gives 2 3 ^ 2 ^, which is (2^3)^2 = 64.
  bool Pow() {
    if (!Unary()) return false;
    while (IsSym("^")) {
      ++pos_;
      if (!Unary()) return false;
      Emit(CalcBinary(kOpPower));
    }
    return true;
  }
  bool Unary() {
    // A minus directly before a number literal becomes part of the constant. "-2^2" emits -2, 2
    // and ^, so it equals 4. A minus before anything else, such as "-A", reaches Primary and fails
    // with "a field name expected".
    if (IsSym("-") && t_[pos_ + 1].kind == Tok::kNumber) {
      ++pos_;
      return Number("-");
    }
    if (IsSym("+")) ++pos_;
    return Primary();
  }
  // A token holding '.' or ',' is real; any other number is an integer of at most 8 characters,
  // leading zeros counted. That keeps stol within int32: "-12345678" is accepted, "123456789" is
  // refused. Before ScanDouble, commas become dots, so "1,5" in decimal-comma mode stores 1.5.
  bool Number(const std::string& sign) {
    std::string text = Peek().text;
    ++pos_;
    const bool real = text.find_first_of(".,") != std::string::npos;
    if (!real) {
      if (text.size() > 8) return Fail("the number " + text + " has more than 8 digits");
      Emit(CalcInteger(static_cast<std::int32_t>(std::stol(sign + text))));
      return true;
    }
    for (char& c : text) if (c == ',') c = '.';
    double v = 0;
    if (!ScanDouble(sign + text, v)) return Fail("'" + text + "' is not a number");
    Emit(CalcReal(v));
    return true;
  }
  // Takes a bare word or a bracketed name. `previous` marks the item as reading the value from the
  // record before.
  bool FieldRef(bool previous) {
    const Token& tok = Peek();
    if (tok.kind != Tok::kWord && tok.kind != Tok::kName) return Fail("a field name expected");
    const int f = FieldByLabel(m_, tok.text);
    if (f < 0) return Fail("no field is called '" + tok.text + "'");
    ++pos_;
    Emit(CalcField(f, previous));
    return true;
  }
  // The order of the checks matters. A number is read first, then a parenthesised expression, then
  // a function call (a word directly followed by "("). Anything else is read as a field reference.
  bool Primary() {
    const Token& tok = Peek();
    if (tok.kind == Tok::kNumber) return Number("");
    if (IsSym("(")) {
      ++pos_;
      return Or() && Expect(Tok::kSymbol, ")");
    }
    if (tok.kind == Tok::kWord && t_[pos_ + 1].kind == Tok::kSymbol && t_[pos_ + 1].text == "(") {
      const std::string name = Lower(tok.text);
      static const struct { const char* name; int op; } unary[] = {
          {"sqrt", kOpSqrt}, {"sin", kOpSin}, {"cos", kOpCos}, {"ln", kOpLn},
          {"log10", kOpLog10}, {"floor", kOpFloor}, {"ceil", kOpCeil}, {"not", kOpNot}};
      static const struct { const char* name; int op; } binary[] = {
          {"min", kOpMin}, {"max", kOpMax}, {"average", kOpAverage}};
      // previous() takes only a field, not an expression. pos_ += 2 skips the word and the "(".
      if (name == "previous") {
        pos_ += 2;
        return FieldRef(true) && Expect(Tok::kSymbol, ")");
      }
      // Arguments are full expressions and the operator is emitted after them: "sqrt(A+1)" gives A
      // 1 + sqrt.
      for (const auto& u : unary)
        if (name == u.name) {
          pos_ += 2;
          if (!Or() || !Expect(Tok::kSymbol, ")")) return false;
          Emit(CalcUnary(u.op));
          return true;
        }
      // "max(A, B+1)" gives A B 1 + max.
      for (const auto& b : binary)
        if (name == b.name) {
          pos_ += 2;
          if (!Or() || !Expect(Tok::kSymbol, ",") || !Or() || !Expect(Tok::kSymbol, ")")) return false;
          Emit(CalcBinary(b.op));
          return true;
        }
      // A word before "(" that is neither a function nor a field is refused as an unknown
      // function. A field name there is read as a field, and the "(" left behind is later reported
      // as unexpected text by Parse.
      if (FieldByLabel(m_, tok.text) < 0) return Fail("no function is called '" + tok.text + "'");
    }
    return FieldRef(false);
  }

  std::vector<Token> t_;
  std::size_t pos_ = 0;
  // Held by reference, so the schema must outlive the parser.
  const MasterRecord& m_;
  std::vector<CalcFormulaItemType> items_;
  // Stays empty until the first Fail.
  std::string why_;
};

// The bounds check comes before indexing, so out-of-range field numbers simply count as not being
// of the type.
bool UsedOfType(const MasterRecord& m, int field, int type) {
  return field >= 0 && field < kNumFields && m.Fields[static_cast<std::size_t>(field)].fieldtype == type;
}

// Applies `next` as a schema change that keeps every field in its slot and asks for recalculation.
// On success, `line` is inserted at the position report.changes had before the call, so the
// summary comes ahead of any lines the change itself added. On failure, `line` is not added.
Result Recalculate(Database& db, const MasterRecord& next, DesignReport& report, std::string line) {
  SchemaChange change{next, SameSlots(next)};
  change.recalculate = true;
  const std::size_t at = report.changes.size();
  Result applied = ApplySchemaChange(db, change, {}, report);
  if (!applied) return applied;
  report.changes.insert(report.changes.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
  return Result::Ok();
}

// A Conditional operand: a field, or a constant of at most `most` characters.
bool ConditionOperand(const std::vector<Token>& t, std::size_t& pos, const MasterRecord& m, int most,
                      int& field, std::string& constant, std::string& why) {
  // Quoted text, a number, or a minus followed by a number is kept as constant text ("-5", or
  // "1,5" unchanged). Its length in bytes is checked against `most`, and field is set to kNoField.
  // A bare word or bracketed name is read as a field, and `constant` is left as it was.
  const Token& tok = t[pos];
  if (tok.kind == Tok::kText || tok.kind == Tok::kNumber ||
      (tok.kind == Tok::kSymbol && tok.text == "-" && t[pos + 1].kind == Tok::kNumber)) {
    // For "-", the ++pos here steps onto the number and the ++pos below steps past it.
    constant = tok.kind == Tok::kSymbol ? "-" + t[++pos].text : tok.text;
    ++pos;
    field = kNoField;
    if (constant.size() > static_cast<std::size_t>(most)) {
      why = "\"" + constant + "\" is longer than " + std::to_string(most) + " characters";
      return false;
    }
    return true;
  }
  if (tok.kind == Tok::kWord || tok.kind == Tok::kName) {
    field = FieldByLabel(m, tok.text);
    if (field < 0) {
      why = "no field is called '" + tok.text + "'";
      return false;
    }
    ++pos;
    return true;
  }
  why = "a field or a constant expected" + (tok.kind == Tok::kEnd ? std::string(" at the end") : " at '" + tok.text + "'");
  return false;
}

}  // namespace

// Decimal commas are on when numericformat is 1. After parsing, the postfix item count and the
// number of constants are checked against the stored limits. "A+B+C+D+E+F" already makes 11 items:
// six field reads and five additions.
bool ParseFormula(const std::string& text, const MasterRecord& master, const DisplayFormats& formats,
                  CalcDefType& def, std::string& why) {
  std::vector<Token> tokens;
  if (!Tokenize(text, formats.numericformat == 1, tokens, why)) return false;
  std::vector<CalcFormulaItemType> items;
  FormulaParser parser(std::move(tokens), master);
  if (!parser.Parse(items, why)) return false;
  if (items.size() > static_cast<std::size_t>(kMaxCalcItems)) {
    why = "the formula has " + std::to_string(items.size()) + " numbers, fields and operators; a field holds at most 11";
    return false;
  }
  int constants = 0;
  // Only integer and real constants count; field reads and operators do not.
  for (const auto& item : items) constants += item.kind == kCalcInteger || item.kind == kCalcReal;
  if (constants > kMaxCalcConstants) {
    why = "the formula has " + std::to_string(constants) + " numbers; a field holds at most 6";
    return false;
  }
  // The reset clears every item slot past count. prevrecord and dbfieldnum stay zero here and are
  // filled in by SetFieldFormula.
  def = CalcDefType{};
  def.count = static_cast<int>(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) def.items[i] = items[i];
  return true;
}

// Case-insensitive; "float" is another name for float4. Any other name returns -1.
int CalcResultKindFromName(const std::string& name) {
  const std::string l = Lower(name);
  if (l == "float4" || l == "float") return kResultFloat4;
  if (l == "float3") return kResultFloat3;
  if (l == "float2") return kResultFloat2;
  if (l == "float1") return kResultFloat1;
  if (l == "integer") return kResultInteger;
  if (l == "time") return kResultTime;
  if (l == "date") return kResultDate;
  return -1;
}

// Parses against the current schema, then works on a copy. A negative kind leaves the result kind
// alone. SetFormulaToMasterRecord may still refuse the formula, on self-reference or on a constant
// too long for its stored form. The report line uses CalculatedFieldToText of the copy, so it
// shows the formula as stored, not as typed.
Result SetFieldFormula(Database& db, int field, const std::string& text, int kind, DesignReport& report) {
  const MasterRecord& m = db.GetMasterRecord();
  if (!UsedOfType(m, field, kFieldCalculated))
    return Result::Fail(0, "field " + std::to_string(field + 1) + " is not a Calculated field");
  CalcDefType def;
  std::string why;
  if (!ParseFormula(text, m, db.Formats(), def, why)) return Result::Fail(0, why);
  MasterRecord next = m;
  FieldDefType& d = next.Fields[static_cast<std::size_t>(field)];
  if (kind >= 0) SetCalcResultKind(d, kind);
  // ParseFormula leaves these two zero. Copying them from the existing definition keeps them
  // unchanged when the formula is edited.
  def.prevrecord = d.prevrecord;
  def.dbfieldnum = d.dbfieldnum;
  if (!SetFormulaToMasterRecord(def, field, next, db.Formats()))
    return Result::Fail(0, "the formula reads " + FieldLabel(m, field) +
                               " itself (directly or through other calculated fields), or a number does not fit in 8 characters");
  return Recalculate(db, next, report,
                     "formula of " + FieldLabel(m, field) + " set to " + CalculatedFieldToText(field, next, db.Formats()));
}

// Only kinds numerically from kResultFloat4 to kResultFloat1 inclusive pass the range check;
// anything outside that range is refused before the copy is made.
Result SetFieldResultKind(Database& db, int field, int kind, DesignReport& report) {
  const MasterRecord& m = db.GetMasterRecord();
  if (!UsedOfType(m, field, kFieldCalculated))
    return Result::Fail(0, "field " + std::to_string(field + 1) + " is not a Calculated field");
  if (kind < kResultFloat4 || kind > kResultFloat1) return Result::Fail(0, "no such result kind");
  MasterRecord next = m;
  SetCalcResultKind(next.Fields[static_cast<std::size_t>(field)], kind);
  return Recalculate(db, next, report, "result of " + FieldLabel(m, field) + ": " + CalcResultKindText(kind));
}

// Reads "If <field> <op> <operand> then <operand> else <operand>". The operands may be a field or
// a constant of at most 8, 10 and 19 characters. "If Qty < 10 then Reorder else "enough"" sets a
// to Qty, op to 2, b to kNoField with bText "10", yes to Reorder, and no to kNoField with noText
// "enough".
Result SetFieldCondition(Database& db, int field, const std::string& text, DesignReport& report) {
  const MasterRecord& m = db.GetMasterRecord();
  if (!UsedOfType(m, field, kFieldConditional))
    return Result::Fail(0, "field " + std::to_string(field + 1) + " is not a Conditional field");
  std::vector<Token> t;
  std::string why;
  if (!Tokenize(text, db.Formats().numericformat == 1, t, why)) return Result::Fail(0, why);
  std::size_t pos = 0;
  // On a mismatch it sets `why` and does not advance.
  auto word = [&](const char* w) {
    if (t[pos].kind == Tok::kWord && Lower(t[pos].text) == w) { ++pos; return true; }
    why = std::string("'") + w + "' expected" + (t[pos].kind == Tok::kEnd ? " at the end" : " at '" + t[pos].text + "'");
    return false;
  };
  int a = kNoField, b = kNoField, yes = kNoField, no = kNoField;
  std::string bText, yesText, noText;
  if (!word("if")) return Result::Fail(0, why);
  // The left side of the test must be a field; a constant is refused there.
  if (t[pos].kind != Tok::kWord && t[pos].kind != Tok::kName) return Result::Fail(0, "the field to test expected after 'If'");
  a = FieldByLabel(m, t[pos].text);
  if (a < 0) return Result::Fail(0, "no field is called '" + t[pos].text + "'");
  ++pos;
  // The position of the match in this list is the operation code stored in operations[0]: "=" is 0
  // and ">=" is 5.
  static const char* ops[] = {"=", "<>", "<", "<=", ">", ">="};
  int op = -1;
  for (int k = 0; k < 6; ++k)
    if (t[pos].kind == Tok::kSymbol && t[pos].text == ops[k]) op = k;
  if (op < 0) return Result::Fail(0, "a comparison (=, <>, <, <=, >, >=) expected after the field");
  ++pos;
  // The checks stop at the first failure, which leaves its own message in `why`.
  if (!ConditionOperand(t, pos, m, 8, b, bText, why) || !word("then") ||
      !ConditionOperand(t, pos, m, 10, yes, yesText, why) || !word("else") ||
      !ConditionOperand(t, pos, m, 19, no, noText, why))
    return Result::Fail(0, why);
  // What the word form adds after the rule is only a remark.
  if (t[pos].kind != Tok::kEnd && !(t[pos].kind == Tok::kSymbol && t[pos].text == "("))
    return Result::Fail(0, "unexpected text at '" + t[pos].text + "'");
  // This catches direct self-reference only; ReadsOwnValue below catches reads through other
  // fields.
  if (a == field || b == field || yes == field || no == field)
    return Result::Fail(0, "a Conditional field cannot read its own value");
  MasterRecord next = m;
  FieldDefType& d = next.Fields[static_cast<std::size_t>(field)];
  // Cleared so that only operations[0] carries the comparison and nothing from an earlier rule
  // remains.
  d.operations.fill(0);
  d.operations[0] = static_cast<std::uint8_t>(op);
  // Field numbers are narrowed to bytes; a constant operand stores kNoField in its slot.
  d.operatefieldnums = {static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(b),
                        static_cast<std::uint8_t>(yes), static_cast<std::uint8_t>(no)};
  // std::string::copy adds no terminator, so zeroing first ends each constant and removes
  // leftovers from the old rule. The constants sit at offsets 0, 9 and 20. The length caps of 8,
  // 10 and 19 leave a zero byte after each, so the first two never run into the next.
  d.dbname.fill('\0');
  d.prevrecord = 0;
  bText.copy(d.dbname.data(), bText.size());
  yesText.copy(d.dbname.data() + 9, yesText.size());
  noText.copy(d.dbname.data() + 20, noText.size());
  // Runs on the finished copy, because it follows the new rule through the other fields of `next`.
  if (ReadsOwnValue(field, next)) return Result::Fail(0, "the rule reads the field's own value through other fields");
  return Recalculate(db, next, report, "rule of " + FieldLabel(m, field) + " set to " + ConditionalFieldToText(field, next));
}

}  // namespace corvane::design
