/*
 * Counts what an import could not keep as written and turns the counts into sentences. During an
 * import the caller notes each issue by field and kind, or as an extra value or an unclosed quote;
 * each count keeps the line of its first case. Any tells whether anything was noted.
 * DescribeImportReport then writes one line per non-empty count, walking fields in display order
 * and using the field's type and the date and time forms to say what the lenient rule stored.
 */
#include "engine/ImportReport.h"

#include "engine/TypedText.h"
#include "storage/FieldTypes.h"

namespace corvane {
namespace {

// e.g. (1, "value", "values") gives "1 value" and 3 gives "3 values".
std::string Plural(long n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// What the lenient rule did with a value its field's type cannot read.
std::string UnreadableText(int type, long n, const DisplayFormats& formats) {
  const std::string values = Plural(n, "value", "values");
  switch (type) {
    case kFieldInteger:
      return values + " that " + (n == 1 ? "is" : "are") +
             " not a whole number, stored as the number it starts with (0 when none)";
    case kFieldFloat:
    case kFieldCalculated:
      return values + " that " + (n == 1 ? "is" : "are") + " not a number, kept as text (counted as 0)";
    case kFieldDate:
      return values + " that " + (n == 1 ? "is" : "are") + " not a date as " + DateFormWords(formats) +
             ", stored as the date its numbers give (01/01/2000 when it has none)";
    case kFieldTime:
      return values + " that " + (n == 1 ? "is" : "are") + " not a time as " + TimeFormWords(formats) +
             ", stored as 00:00:00";
    case kFieldCheckbox:
      return values + " that " + (n == 1 ? "is" : "are") +
             " not 1/0, yes/no, true/false or on/off, stored as checked (unchecked when starting with 0)";
    case kFieldUnique:
    case kFieldLink:
      return values + " that " + (n == 1 ? "is" : "are") + " not a number, given the next number";
    case kFieldLinked:
      return values + " without a linked record's identity, linked to a new one";
    case kFieldPopup:
      return values + " not in the popup list, which holds as many items as it can, stored as No Value";
    default:
      return values + " that the field cannot read";
  }
}

}  // namespace

void ImportReport::Note(int field, ImportIssue kind, long line) {
  // Out-of-range fields are dropped without a count.
  if (field < 0 || field >= kNumFields) return;
  ImportIssueCount& c = fields[static_cast<std::size_t>(field)][kind];
  if (c.count++ == 0) c.firstLine = line;
}

void ImportReport::NoteExtra(long line) {
  if (extraValues.count++ == 0) extraValues.firstLine = line;
}

void ImportReport::NoteUnterminatedQuote(long line) {
  if (unterminatedQuote.count++ == 0) unterminatedQuote.firstLine = line;
}

// True when any count, per field or global, is non-zero.
bool ImportReport::Any() const {
  if (extraValues.count || unterminatedQuote.count) return true;
  for (const auto& field : fields)
    for (const ImportIssueCount& c : field)
      if (c.count) return true;
  return false;
}

std::vector<std::string> DescribeImportReport(const ImportReport& report, const MasterRecord& master,
                                              const DisplayFormats& formats) {
  std::vector<std::string> lines;
  // Marks fields already described, so a field repeated in fieldorder is reported once, at its
  // first position.
  std::array<bool, kNumFields> done{};
  for (int pos = 0; pos < kNumFields; ++pos) {
    // The order value is reduced modulo kNumFields before use as an index.
    const int f = master.fieldorder[pos] % kNumFields;
    if (done[f]) continue;
    done[f] = true;
    const auto& counts = report.fields[f];
    const std::string name = "field '" + FieldName(f, master) + "': ";
    const auto first = [](const ImportIssueCount& c) {
      return " (first on line " + std::to_string(c.firstLine) + ")";
    };
    // Per field the lines come in a fixed order: cut, unreadable, renumbered, not stored; cutTo[f]
    // is the number of characters kept.
    if (const auto& c = counts[kValueCut]; c.count)
      lines.push_back(name + Plural(c.count, "value", "values") + " cut to " +
                      std::to_string(report.cutTo[f]) + " characters" + first(c));
    if (const auto& c = counts[kValueUnreadable]; c.count)
      lines.push_back(name + UnreadableText(master.Fields[f].fieldtype, c.count, formats) + first(c));
    if (const auto& c = counts[kValueRenumbered]; c.count)
      lines.push_back(name + Plural(c.count, "number", "numbers") +
                      " below the database's next number or already used, given the next number" +
                      first(c));
    if (const auto& c = counts[kValueNotStored]; c.count)
      lines.push_back(name + Plural(c.count, "value", "values") + " not stored: a field of type " +
                      FieldTypeName(master.Fields[f].fieldtype) + " takes no value from text" + first(c));
  }
  // The global lines follow all field lines, with the number of columns the import matched.
  if (report.extraValues.count)
    lines.push_back(Plural(report.extraValues.count, "line holds", "lines hold") +
                    " more values than there are fields (" + std::to_string(report.columns) +
                    "); the extra values were not imported (first on line " +
                    std::to_string(report.extraValues.firstLine) + ")");
  // This line names the record where the open quote began; the rest of the text became its value.
  if (report.unterminatedQuote.count)
    lines.push_back("the quoted value of the record on line " + std::to_string(report.unterminatedQuote.firstLine) +
                    " is not closed before the end of the text, so the rest of the text was taken as that value");
  return lines;
}

}  // namespace corvane
