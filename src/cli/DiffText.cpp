/*
 * Turns a DatabaseDiff into the diff command's output. DiffAsText writes the schema verdict,
 * field, view and popup differences, then one-sided records, changed records, conflicts and a
 * summary line. DiffAsJson carries the same data as one object. Engine text is converted with
 * ToUtf8, and field and view indices are shown counted from 1. Stamps pass through StampText in
 * both forms.
 */
#include "cli/DiffText.h"

#include <ctime>

#include "cli/CliSupport.h"
#include "storage/Identity.h"

namespace corvane::cli {
namespace {

// What a merge does with a record or item that `holder` has and `other`
// has not.
std::string FateText(DiffFate fate, const std::string& other) {
  // `other` names the copy that lacks the item, so the sentence says where a merge adds it or
  // whose deletion log applies.
  switch (fate) {
    case DiffFate::kAdded: return "a merge adds it to " + other;
    case DiffFate::kRestored: return other + " logged it deleted, but it changed since: a merge puts it back there";
    case DiffFate::kDeleted: return other + " logged it deleted: a merge deletes it here too";
  }
  // Reached only for a value outside the enumerators; it yields an empty phrase.
  return {};
}

std::string TakeText(DiffTake take) {
  switch (take) {
    case DiffTake::kFirst: return "a merge keeps FIRST's (newer)";
    case DiffTake::kSecond: return "a merge keeps SECOND's (newer)";
    case DiffTake::kNeither: return "same stamp: a merge leaves both as they are";
  }
  return {};
}

std::string Quoted(const std::string& cp1252) { return "\"" + ToUtf8(cp1252) + "\""; }

std::string Identity(const RecordHeader& header) { return RowHeaderToText(header, true); }

// Copies only the three identity parts of the popup item into an otherwise default header. That
// lets popup items print in the same identity form as records.
std::string IdentityOfItem(const VeskGUID& id) {
  RecordHeader header;
  header.user = id.user;
  header.created = id.created;
  header.unique = id.unique;
  return Identity(header);
}

// Plural(1, "record", "records") gives "1 record"; 0 or 2 give "0 records" or "2 records".
std::string Plural(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

void OneSidedText(const std::vector<DiffOneSided>& records, const char* holder, const char* other,
                  std::string& out) {
  // An empty list adds nothing, not even its heading, so the text shows only the sections that
  // have entries.
  if (records.empty()) return;
  out += "\nRecords only in " + std::string(holder) + " (" + std::to_string(records.size()) + "):\n";
  for (const DiffOneSided& r : records) {
    out += "  " + Identity(r.header) + "  changed " + StampText(StampValue(r.header.modified)) + ": " +
           FateText(r.fate, other) + "\n";
    for (const DiffFieldValue& v : r.values) out += "    " + ToUtf8(v.name) + ": " + Quoted(v.text) + "\n";
  }
}

// Used for both plain changes and conflicts; only the heading differs. Each entry shows both
// stamps and which side a merge keeps.
void ChangedText(const std::vector<DiffChanged>& records, const std::string& title, std::string& out) {
  if (records.empty()) return;
  out += "\n" + title + " (" + std::to_string(records.size()) + "):\n";
  for (const DiffChanged& c : records) {
    out += "  " + Identity(c.first) + "  FIRST " + StampText(StampValue(c.first.modified)) + ", SECOND " +
           StampText(StampValue(c.second.modified)) + ": " + TakeText(c.take) + "\n";
    // A changed record with no differing fields differs only in its header.
    if (c.fields.empty()) out += "    (only the record's header differs)\n";
    for (const DiffField& f : c.fields)
      out += "    " + ToUtf8(f.name) + ": " + Quoted(f.first) + " | " + Quoted(f.second) + "\n";
  }
}

nlohmann::json OneSidedJson(const std::vector<DiffOneSided>& records) {
  nlohmann::json list = nlohmann::json::array();
  for (const DiffOneSided& r : records) {
    nlohmann::json values = nlohmann::json::array();
    for (const DiffFieldValue& v : r.values)
      values.push_back({{"field", v.field + 1}, {"name", ToUtf8(v.name)}, {"value", ToUtf8(v.text)}});
    list.push_back({{"identity", Identity(r.header)},
                    {"modified", StampText(StampValue(r.header.modified))},
                    {"loggedDeletedInOther", r.loggedDeletedInOther},
                    {"merge", DiffFateName(r.fate)},
                    {"values", values}});
  }
  return list;
}

nlohmann::json ChangedJson(const std::vector<DiffChanged>& records) {
  nlohmann::json list = nlohmann::json::array();
  for (const DiffChanged& c : records) {
    nlohmann::json fields = nlohmann::json::array();
    for (const DiffField& f : c.fields)
      fields.push_back({{"field", f.field + 1}, {"name", ToUtf8(f.name)}, {"first", ToUtf8(f.first)},
                        {"second", ToUtf8(f.second)}});
    list.push_back({{"identity", Identity(c.first)},
                    {"firstModified", StampText(StampValue(c.first.modified))},
                    {"secondModified", StampText(StampValue(c.second.modified))},
                    {"mergeKeeps", DiffTakeName(c.take)},
                    {"fields", fields}});
  }
  return list;
}

}  // namespace

std::string StampText(std::uint32_t minutes) {
  // Adds the minutes, as seconds, to the fixed base. For example, minutes 90 add 5400 seconds, and
  // the base day prints with 01:30. gmtime_r applies no time-zone shift, which keeps the stored
  // local minutes as they are.
  const std::time_t t = static_cast<std::time_t>(946684800 + std::int64_t{minutes} * 60);
  std::tm tm{};
  gmtime_r(&t, &tm);  // the stamp counts local minutes: shown as they are
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &tm);
  return text;
}

std::string DiffAsText(const DatabaseDiff& d, const std::string& firstPath, const std::string& secondPath) {
  std::string out = "FIRST:  " + firstPath + "\nSECOND: " + secondPath + "\n";
  // Only -1 and -2 get a sentence here; any other value adds no line.
  if (d.compatible == -1)
    out += "The files are not copies of the same database: a merge keeps the copy with the newer schema whole.\n";
  else if (d.compatible == -2)
    out += "The copies have different field types: a merge keeps the copy with the newer schema whole.\n";
  if (d.schemaDiffers) {
    out += "\nSchema differs: ";
    out += d.schemaTake == DiffTake::kNeither ? "same stamp: a merge leaves both as they are\n"
                                              : TakeText(d.schemaTake) + "\n";
  }
  // Each differing field is listed. When the types match and the names are equal, "definition
  // differs" explains why it is listed; when the names differ, the two quoted names already show
  // the difference.
  for (const DiffFieldDefinition& f : d.fields) {
    out += "  Field " + std::to_string(f.field + 1) + ": " + Quoted(f.firstName) + " | " + Quoted(f.secondName);
    if (f.typeDiffers)
      out += ", type " + std::string(FieldTypeName(f.firstType)) + " | " + FieldTypeName(f.secondType);
    else
      out += f.firstName == f.secondName ? ", definition differs" : "";
    out += "\n";
  }
  for (const DiffView& v : d.views) {
    out += "  View " + std::to_string(v.view + 1) + ": ";
    // A view present in only one copy is named with the copy that has it.
    if (v.inFirst && v.inSecond)
      out += Quoted(v.firstName) + " | " + Quoted(v.secondName) + ", differs\n";
    else
      out += Quoted(v.inFirst ? v.firstName : v.secondName) + " only in " + (v.inFirst ? "FIRST" : "SECOND") + "\n";
  }
  if (!d.popups.empty()) out += "\nPopup items (" + std::to_string(d.popups.size()) + "):\n";
  for (const DiffPopupItem& p : d.popups) {
    out += "  Field " + std::to_string(p.field + 1) + " item " + IdentityOfItem(p.identity) + ": ";
    // An item in both copies gets which side a merge keeps; an item in one copy gets its fate,
    // with the other copy named as the one lacking it.
    if (p.inFirst && p.inSecond)
      out += Quoted(p.firstText) + " | " + Quoted(p.secondText) + ": " + TakeText(p.take) + "\n";
    else if (p.inFirst)
      out += Quoted(p.firstText) + " only in FIRST: " + FateText(p.fate, "SECOND") + "\n";
    else
      out += Quoted(p.secondText) + " only in SECOND: " + FateText(p.fate, "FIRST") + "\n";
  }
  OneSidedText(d.onlyInFirst, "FIRST", "SECOND", out);
  OneSidedText(d.onlyInSecond, "SECOND", "FIRST", out);
  ChangedText(d.changed, "Changed records", out);
  ChangedText(d.conflicts, "Conflicts: changed on both sides within the same minute", out);
  // "changed" takes no Plural because the word has no plural form.
  out += "\n" + Plural(d.onlyInFirst.size(), "record", "records") + " only in FIRST, " +
         Plural(d.onlyInSecond.size(), "record", "records") + " only in SECOND, " +
         std::to_string(d.changed.size()) + " changed, " +
         Plural(d.conflicts.size(), "conflict", "conflicts") + ", " + std::to_string(d.same) + " the same.\n";
  return out;
}

// The schema's mergeKeeps is written even when the schema does not differ. A popup item gets
// either "mergeKeeps" (in both copies) or "merge" (in one), never both. The paths are written as
// given, without ToUtf8.
nlohmann::json DiffAsJson(const DatabaseDiff& d, const std::string& firstPath, const std::string& secondPath) {
  nlohmann::json fields = nlohmann::json::array();
  for (const DiffFieldDefinition& f : d.fields)
    fields.push_back({{"field", f.field + 1},
                      {"firstName", ToUtf8(f.firstName)},
                      {"secondName", ToUtf8(f.secondName)},
                      {"firstType", FieldTypeName(f.firstType)},
                      {"secondType", FieldTypeName(f.secondType)}});
  nlohmann::json views = nlohmann::json::array();
  for (const DiffView& v : d.views) {
    nlohmann::json view{{"view", v.view + 1}, {"inFirst", v.inFirst}, {"inSecond", v.inSecond}};
    if (v.inFirst) view["firstName"] = ToUtf8(v.firstName);
    if (v.inSecond) view["secondName"] = ToUtf8(v.secondName);
    views.push_back(view);
  }
  nlohmann::json popups = nlohmann::json::array();
  for (const DiffPopupItem& p : d.popups) {
    nlohmann::json item{{"field", p.field + 1}, {"identity", IdentityOfItem(p.identity)},
                        {"inFirst", p.inFirst}, {"inSecond", p.inSecond}};
    if (p.inFirst) item["first"] = ToUtf8(p.firstText);
    if (p.inSecond) item["second"] = ToUtf8(p.secondText);
    if (p.inFirst && p.inSecond)
      item["mergeKeeps"] = DiffTakeName(p.take);
    else
      item["merge"] = DiffFateName(p.fate);
    popups.push_back(item);
  }
  return {{"first", firstPath},
          {"second", secondPath},
          {"compatible", d.compatible},
          {"schema", {{"differs", d.schemaDiffers}, {"mergeKeeps", DiffTakeName(d.schemaTake)}}},
          {"fields", fields},
          {"views", views},
          {"popupItems", popups},
          {"onlyInFirst", OneSidedJson(d.onlyInFirst)},
          {"onlyInSecond", OneSidedJson(d.onlyInSecond)},
          {"changed", ChangedJson(d.changed)},
          {"conflicts", ChangedJson(d.conflicts)},
          {"same", d.same}};
}

}  // namespace corvane::cli
