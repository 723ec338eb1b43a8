/*
 * Converts command-line arguments into engine terms and applies view choices and quick searches to
 * an open database. Each name argument first goes through ToEngineText, so it is compared with
 * field names in the engine's encoding. ResolveField tries an exact match, then a case-insensitive
 * one, then a 1-based field number; if none works, it builds a message that lists the fields.
 * ChooseView and ApplyQuickSearch change the view state and filter table held in memory, and both
 * report failure through `why`.
 */
#include "cli/ViewSupport.h"

#include <algorithm>
#include <cctype>

#include "cli/CliSupport.h"
#include "engine/Cp1252.h"
#include "engine/Views.h"

namespace corvane::cli {
namespace {

// Each byte is cast to unsigned char before tolower, so bytes above 127 fold by the current C
// locale. Strings of different lengths never match.
bool EqualIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::tolower(x) == std::tolower(y);
         });
}

}  // namespace

bool ToEngineText(const std::string& utf8, std::string& out, std::string& why) {
  std::size_t bad = 0;
  // On failure, `bad` holds the byte offset the converter reports, and the message quotes the
  // UTF-8 the user typed.
  if (Utf8ToCp1252(utf8, out, &bad)) return true;
  why = "'" + utf8 + "' holds a character that a Corvane database cannot store (at byte " +
        std::to_string(bad) + ")";
  return false;
}

int ResolveField(const Database& db, const std::string& arg, std::string& why) {
  const MasterRecord& m = db.GetMasterRecord(0);
  std::string name;
  if (!ToEngineText(arg, name, why)) return -1;
  // Searches in two passes: first only fields whose type is not kFieldUnused, then every field. A
  // used field therefore wins over an unused one with the same name, and the lowest index wins
  // within a pass.
  auto find = [&](auto&& same) {
    for (bool usedOnly : {true, false})
      for (int f = 0; f < kNumFields; ++f)
        if ((!usedOnly || m.Fields[f].fieldtype != kFieldUnused) && same(FieldName(f, m), name)) return f;
    return -1;
  };
  int field = find([](const std::string& a, const std::string& b) { return a == b; });
  // The case-insensitive search runs only when no field matches exactly, in either pass. For
  // example, "qty" finds "Qty" only if no field is named "qty".
  if (field < 0) field = find(EqualIgnoringCase);
  if (field >= 0) return field;
  const bool digits =
      std::all_of(arg.begin(), arg.end(), [](char c) { return c >= '0' && c <= '9'; });
  // all_of is true for an empty string, hence the emptiness check. Three digits at most keeps stoi
  // in range. "7" gives field index 6; "0", or a number above kNumFields, falls through to the
  // error.
  if (!arg.empty() && arg.size() <= 3 && digits) {
    const int number = std::stoi(arg);
    if (number >= 1 && number <= kNumFields) return number - 1;
  }
  // Name the fields there are, so that a misspelt name is easy to mend.
  std::string names;
  int listed = 0, more = 0;
  for (int f = 0; f < kNumFields; ++f) {
    if (m.Fields[f].fieldtype == kFieldUnused) continue;
    // At most 12 names are listed. With 15 used fields, 12 are named and the text ends " and 3
    // more".
    if (listed == 12) {
      ++more;
      continue;
    }
    names += (listed++ ? ", '" : "'") + ToUtf8(FieldName(f, m)) + "'";
  }
  if (more) names += " and " + std::to_string(more) + " more";
  why = "no field named '" + arg + "' (" +
        (listed ? "the fields are " + names : std::string("the database has no fields")) +
        "; a field can also be given by its number, as 'fields' lists them)";
  return -1;
}

// numviews is read from the file, so it is clamped: a negative count gives 0 and an oversized one
// gives kNumViews. This keeps every loop over m.views inside the array.
int ViewCount(const MasterRecord& m) { return std::clamp<int>(m.numviews, 0, kNumViews); }

bool ChooseView(Database& db, int number, std::string& why) {
  MasterRecord& m = db.GetMasterRecord(0);
  const int count = ViewCount(m);
  if (number < 1 || number > count) {
    why = "no view " + std::to_string(number) + " (the database has " +
          (count ? std::to_string(count) + " view" + (count == 1 ? "" : "s") + ", 1-" + std::to_string(count)
                 : std::string("no views")) +
          ")";
    return false;
  }
  ViewType& view = m.views[static_cast<std::size_t>(number - 1)];
  // A view whose action is 1 is refused and left unchanged.
  if (view.action == 1) {
    why = "view " + std::to_string(number) + " ('" + ToUtf8(FixedText(view.viewname)) +
          "') runs an action and cannot be chosen";
    return false;
  }
  // Any other nonzero action is cleared before activation, so the view behaves as a plain one.
  view.action = 0;  // as the window does for any other action value
  // SetViewActive takes the 0-based index; a negative result counts as failure.
  if (SetViewActive(number - 1, db) < 0) {
    why = "view " + std::to_string(number) + " could not be made active";
    return false;
  }
  return true;
}

bool ApplyQuickSearch(Database& db, const std::string& engineText, std::string& why) {
  // A quicksearchfield of kNumFields or more means none is defined. The message is the one the
  // database window shows.
  if (db.GetMasterRecord(0).quicksearchfield >= kNumFields) {
    why = "No Quick Search Field: This Database does not have a quick search field defined.  Please "
          "define a quick search field before using this search box, or consider using the Find "
          "button to search any or all fields.";
    return false;
  }
  // The filter table is rebuilt after the text is stored, so the rebuild sees the new search text.
  db.View().SetQuickSearchText(engineText);
  db.CreateFilterTable();
  return true;
}

}  // namespace corvane::cli
