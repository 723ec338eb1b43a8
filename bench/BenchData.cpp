/*
 * Builds the benchmark's data from fixed seeds. BuildBenchDatabase defines the eleven BenchField
 * fields and fills a database with generated records under a standing clock. ChangeCopy edits and
 * deletes a shuffled share of one copy's records. The Sqlite* functions turn a database's records
 * and deleted-record log into CSV rows for SQLite tables. WriteBenchFiles runs them in order: it
 * builds, saves and exports the base database, then reopens the saved file twice and writes each
 * changed copy with its rows and log. Every random value comes from a std::mt19937 with a fixed
 * seed, so each run generates the same values.
 */
#include "BenchData.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <numeric>
#include <random>
#include <vector>

#include "engine/DelimitedExport.h"
#include "engine/FieldText.h"
#include "engine/Formats.h"
#include "base/AtomicFile.h"
#include "storage/ByteOrder.h"
#include "storage/Clock.h"
#include "storage/DateTime.h"

namespace corvane::bench {
namespace {

// Each record's first name is drawn from this pool. A few entries hold bytes above 127 written as
// hex escapes, so not every name is plain ASCII; MailPart drops those bytes when it builds the
// address.
constexpr const char* kFirstNames[] = {
    "Ana",    "Ben",    "Carla",  "David",  "Emma",   "Felix",  "Grace",   "Hugo",    "Ines",
    "Jonas",  "Karin",  "Liam",   "Maria",  "Marco",  "Nadia",  "Oscar",   "Paula",   "Quentin",
    "Rosa",   "Samuel", "Tanja",  "Umar",   "Vera",   "Walter", "Xenia",   "Yusuf",   "Zoe",
    "Martin", "Mathilde", "Maya", "Noah",   "Olivia", "Pedro",  "Chlo\xE9", "Jos\xE9", "Bj\xF6rn",
    "Sofia",  "Tom",    "Lena",   "Max",    "Elena",  "Diego",  "Hannah",  "Ivan",    "Julia",
    "Kenji",  "Lucia",  "Mark",   "Nina",   "Otto",   "Priya",  "Rafael",  "Sara",    "Tariq"};
// Used twice per record: once for the person's last name and once, in a separate draw, for the
// company name. The apostrophe in one entry reaches the CSV writers, and MailPart removes it from
// the address.
constexpr const char* kLastNames[] = {
    "Ferreira", "Lindqvist", "Martin",  "Okafor",  "Tanaka",  "Schmidt", "Rossi",    "Dubois",
    "Kowalski", "Novak",     "Jensen",  "Garcia",  "Silva",   "M\xFCller", "Andersen", "Costa",
    "Nakamura", "O'Brien",   "Weber",   "Moreau",  "Horvat",  "Petrov",  "Kaya",     "Santos",
    "Fischer",  "Bianchi",   "Larsen",  "Lopez",   "Meyer",   "Nowak",   "Popescu",  "Quinn",
    "Reyes",    "Sato",      "Thomsen", "Ueda",    "Vargas",  "Walsh",   "Young",    "Zimmer",
    "Mason",    "Marsh",     "Maddox",  "Baker",   "Carter",  "Dalton",  "Evans",    "Foster"};
// Appended after a last name and a space to form the Company value, e.g. "Rossi" and "GmbH" give
// "Rossi GmbH"; some suffixes themselves hold a space or an ampersand.
constexpr const char* kCompanySuffixes[] = {"Ltd",     "& Sons",   "GmbH",     "Trading",
                                            "Supplies", "Bakery",   "Hardware", "Garage",
                                            "Studio",  "Partners", "Farm",     "Caf\xE9"};
// The City value of each record. Entries containing "an", such as "Milan" or "Ankara", are the
// ones the report's city LIKE '%an%' filter matches.
constexpr const char* kCities[] = {
    "Lisbon",    "Porto",     "Stockholm", "Paris",      "Lyon",     "Lagos",    "Tokyo",
    "Osaka",     "Berlin",    "Hamburg",   "Munich",     "Rome",     "Milan",    "Turin",
    "Warsaw",    "Krakow",    "Prague",    "Brno",       "Vienna",   "Graz",     "Madrid",
    "Seville",   "Valencia",  "Boston",    "Houston",    "Denver",   "Austin",   "Seattle",
    "Toronto",   "Ottawa",    "Dublin",    "Cork",       "Oslo",     "Bergen",   "Aarhus",
    "Copenhagen", "Helsinki", "Tampere",   "Riga",       "Tallinn",  "Vilnius",  "Zagreb",
    "Ljubljana", "Budapest",  "Bucharest", "Sofia",      "Athens",   "Istanbul", "Ankara",
    "Nairobi",   "Accra",     "Cairo",     "Casablanca", "Tunis",    "Dakar",    "Luanda",
    "Santiago",  "Lima",      "Quito",     "Bogota",     "Caracas",  "Recife",   "Manaus",
    "Sydney",    "Perth",     "Auckland",  "Wellington", "Brighton", "Taunton",  "Preston"};
// Category values. BuildBenchDatabase also registers every entry as a popup value, so each
// generated Category is one of the popup's own values.
constexpr const char* kCategories[] = {
    "Hardware", "Paint",     "Garden",   "Electrical", "Plumbing", "Timber",  "Tools",
    "Fixings",  "Lighting",  "Flooring", "Kitchen",    "Bathroom", "Outdoor", "Storage",
    "Cleaning", "Safety",    "Heating",  "Doors",      "Windows",  "Roofing", "Adhesives",
    "Sealants", "Insulation", "Other"};
// Vocabulary for MakeNote. Every entry is non-empty, which the capitalisation of word[0] relies
// on.
constexpr const char* kWords[] = {
    "delivery", "invoice",  "customer", "called",  "asked",    "about",   "the",
    "order",    "will",     "send",     "replacement", "parts", "next",   "week",
    "paid",     "by",       "card",     "prefers", "morning",  "calls",   "discount",
    "agreed",   "on",       "bulk",     "pallet",  "back",     "entrance", "closed",
    "Tuesdays", "check",    "stock",    "before",  "confirming", "a",     "second",
    "site",     "near",     "station",  "has",     "account",  "with",    "us",
    "since",    "reminder", "sent",     "quote",   "accepted", "colour",  "matched",
    "sample",   "returned", "damaged",  "in",      "transit",  "credit",  "note",
    "issued",   "and",      "for",      "to",      "of",       "is",      "van"};

// Returns a reference into the static array, so the string literal outlives the caller, and each
// caller copies it into a std::string.
template <typename T, std::size_t N>
const T& Pick(const T (&items)[N], std::mt19937& rng) {
  // rng() % N always lands inside the array; e.g. with the 24 categories a draw of 50 picks
  // items[2].
  return items[rng() % N];
}

// Folds ASCII A to Z only. Every other byte is left as it is, including bytes above 127.
std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// Letters and digits only, for a mail address.
std::string MailPart(const std::string& text) {
  std::string out;
  // Lower-cases first, then keeps only a to z and 0 to 9; e.g. "O'Brien" becomes "obrien".
  for (char c : Lower(text))
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) out.push_back(c);
  return out;
}

// Formats three ints into a 64-byte buffer; snprintf truncates anything longer. E.g.
// ("%02d/%02d/%04d", 3, 7, 2015) gives "03/07/2015".
std::string Format(const char* format, int a, int b, int c) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, a, b, c);
  return buffer;
}

// A note of a few sentences, mostly 120-320 characters; some hold commas,
// quotes or a line break, as typed notes do.
std::string MakeNote(std::mt19937& rng) {
  // The target is 120 to 319 characters. The loop stops at the first word that reaches it, so a
  // note can run past the target by one word, its punctuation and the ending.
  const std::size_t target = 120 + rng() % 200;
  std::string note;
  bool sentenceStart = true;
  while (note.size() < target) {
    std::string word = Pick(kWords, rng);
    // Only the first letter of a word that opens a sentence is raised, through unsigned char so
    // toupper gets a valid value.
    if (sentenceStart) word[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
    if (!note.empty()) note.push_back(' ');
    note += word;
    sentenceStart = false;
    // Per word: a roll of 0 to 7 (8%) ends the sentence with a period, 8 to 11 (4%) adds a comma,
    // and anything else adds nothing.
    const unsigned roll = rng() % 100;
    if (roll < 8) {
      note += ".";
      sentenceStart = true;
    } else if (roll < 12) {
      note += ",";
    }
  }
  // 3% of notes end with a quoted sentence and 2% end with a line break and "Call first."; the
  // remaining 95% end with a period. The quotes and line breaks exercise the delimited-text
  // writers.
  const unsigned roll = rng() % 100;
  if (roll < 3) note += " He said \"leave it at the door\".";
  else if (roll < 5) note += "\nCall first.";
  else note += ".";
  return note;
}

// The values of one record as the user would type them.
std::array<std::string, kBenchFieldCount> MakeValues(std::mt19937& rng) {
  // Indexed by the BenchField enum, so slot kCity holds the city, and so on.
  std::array<std::string, kBenchFieldCount> v;
  // First and last are kept apart so that the email address is derived from the same person's
  // name.
  const std::string first = Pick(kFirstNames, rng);
  const std::string last = Pick(kLastNames, rng);
  v[kName] = first;
  v[kName] += ' ';
  v[kName] += last;
  // The company uses its own last-name draw, so it usually differs from the person's surname.
  v[kCompany] = std::string(Pick(kLastNames, rng)) + " " + Pick(kCompanySuffixes, rng);
  v[kCity] = Pick(kCities, rng);
  v[kEmail] = MailPart(first);
  v[kEmail] += '.';
  v[kEmail] += MailPart(last);
  v[kEmail] += std::to_string(rng() % 100);
  v[kEmail] += "@example.com";
  // Quantity is 0 to 4999. The report's filter selects the 100 to 2499 part of this range.
  v[kQuantity] = std::to_string(rng() % 5000);
  char price[32];
  // The whole part is 0 to 1999 and the cents are zero-padded 00 to 99, e.g. 1999 and 5 give
  // "1999.05".
  std::snprintf(price, sizeof price, "%u.%02u", static_cast<unsigned>(rng() % 2000),
                static_cast<unsigned>(rng() % 100));
  v[kPrice] = price;
  v[kCategory] = Pick(kCategories, rng);
  // '1' for about 70% of records (a draw of 0 to 6 out of 0 to 9).
  v[kPaid].assign(1, rng() % 10 < 7 ? '1' : '0');
  // Month/day/year, matching the "%m/%d/%Y" date format that UseBenchFormats sets. Days stop at 28
  // so every month is valid, and years run from 2000 to 2030.
  v[kDue] = Format("%02d/%02d/%04d", 1 + static_cast<int>(rng() % 12), 1 + static_cast<int>(rng() % 28),
                   2000 + static_cast<int>(rng() % 31));
  // One record in ten gets "No Time". The others get hours 07 to 18, minutes 00, 15, 30 or 45, and
  // seconds 00.
  v[kCallAt] = rng() % 10 == 0 ? "No Time"
                               : Format("%02d:%02d:%02d", 7 + static_cast<int>(rng() % 12),
                                        static_cast<int>(rng() % 4) * 15, 0);
  v[kNotes] = MakeNote(rng);
  return v;
}

// A clock that stands still where the generator puts it.
class BenchClock final : public Clock {
 public:
  // Seconds since the Unix epoch, returned as is by UnixNow. BuildBenchDatabase moves it before
  // each record is added.
  std::int64_t unix = 0;
  std::int64_t UnixNow() const override { return unix; }
  // Converts with gmtime_r, so the "local" time is UTC whatever the machine's time zone, and the
  // generated times do not depend on where the benchmark runs.
  LocalTime LocalNow() const override {
    const std::time_t t = static_cast<std::time_t>(unix);
    std::tm tm{};
    gmtime_r(&t, &tm);
    LocalTime local;
    // struct tm counts years from 1900 and months from 0, hence the offsets.
    local.year = tm.tm_year + 1900;
    local.month = tm.tm_mon + 1;
    local.day = tm.tm_mday;
    local.hour = tm.tm_hour;
    local.minute = tm.tm_min;
    local.second = tm.tm_sec;
    return local;
  }
};

// Makes a clock the context's for the guard's life.
class ClockGuard {
 public:
  // Keeps a reference to the context's current clock before installing the new one. The destructor
  // puts the old clock back, so both clocks must outlive the guard.
  ClockGuard(EngineContext& context, const Clock& clock) : context_(context), previous_(context.clock()) {
    context.SetClock(clock);
  }
  ~ClockGuard() { context_.SetClock(previous_); }
  // Copying is deleted so the previous clock is restored exactly once.
  ClockGuard(const ClockGuard&) = delete;
  ClockGuard& operator=(const ClockGuard&) = delete;

 private:
  EngineContext& context_;
  const Clock& previous_;
};

constexpr std::int64_t kFirstRecordCreated = 1609459200;  // 1 January 2021 00:00 UTC

// One row of the schema. type, size and width are copied into the master record's fieldtype,
// sizealloc and pixelsshown.
struct FieldDefinition {
  const char* name;
  int type;
  int size;
  int width;
};
// Must stay in BenchField order, because BuildBenchDatabase indexes this table and the master
// record's fields with the same i.
constexpr FieldDefinition kFields[kBenchFieldCount] = {
    {"Name", kFieldText, 40, 90},         {"Company", kFieldText, 40, 80},
    {"City", kFieldText, 30, 60},         {"Email", kFieldText, 60, 100},
    {"Quantity", kFieldInteger, 0, 40},   {"Price", kFieldFloat, 2, 50},
    {"Category", kFieldPopup, 40, 60},    {"Paid", kFieldCheckbox, 0, 20},
    {"Due", kFieldDate, 0, 60},           {"Call at", kFieldTime, 0, 50},
    {"Notes", kFieldNote, 2000, 120}};

// Also in BenchField order. The first word is the column name (SqliteFieldColumns cuts at the
// space) and the rest is its SQLite type.
constexpr const char* kSqliteColumns[kBenchFieldCount] = {
    "name TEXT",     "company TEXT", "city TEXT", "email TEXT",     "quantity INTEGER", "price REAL",
    "category TEXT", "paid INTEGER", "due TEXT",  "call_at TEXT",   "notes TEXT"};

// Two lower-case hex digits per byte, high nibble first; e.g. 0x3c gives "3c".
std::string Hex(const std::uint8_t* bytes, std::size_t n) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < n; ++i) {
    out.push_back(digits[bytes[i] >> 4]);
    out.push_back(digits[bytes[i] & 15]);
  }
  return out;
}

// Eight user bytes, three created bytes and the two bytes of unique (high byte first) give 26 hex
// characters. This id is the primary key that lets the merge match rows across the two copies.
std::string IdentityHex(const std::array<std::uint8_t, 8>& user,
                        const std::array<std::uint8_t, 3>& created, std::uint16_t unique) {
  const std::uint8_t u[2] = {static_cast<std::uint8_t>(unique >> 8), static_cast<std::uint8_t>(unique)};
  return Hex(user.data(), user.size()) + Hex(created.data(), created.size()) + Hex(u, 2);
}

// The value of a field as SQLite keeps it.
std::string SqliteValue(const Database& db, ByteView record, int field) {
  // RecordSlot yields the field's raw bytes, which the date, time and checkbox cases decode
  // directly.
  const ByteView slot = RecordSlot(field, record);
  switch (field) {
    case kPaid:
      // An empty slot or a zero first byte both read as "0".
      return !slot.empty() && slot[0] ? "1" : "0";
    case kDue: {
      // A slot shorter than four bytes, or a day count of zero, is exported as an empty value
      // rather than a date.
      if (slot.size() < 4) return "";
      const std::int32_t days = LoadDays(slot.data());
      if (days == 0) return "";
      DateTriple d;
      NewDateDaysToDate(days, &d);
      // ISO year-month-day sorts as text in date order, which the report's ORDER BY due comparison
      // relies on.
      return Format("%04d-%02d-%02d", d.year, d.month, d.day);
    }
    case kCallAt:
      // The bytes are read as [2] hour, [1] minute, [0] second; e.g. {0, 30, 9, ...} gives
      // "09:30:00". An hour equal to kNoTimeHour, the "No Time" value, gives an empty string.
      if (slot.size() < 4 || slot[2] == kNoTimeHour) return "";
      return Format("%02d:%02d:%02d", slot[2], slot[1], slot[0]);
    default: {
      std::string text;
      // Every other field goes through the engine's own text conversion, with kUnbounded as the
      // length limit.
      GetFieldOfPtrStr(db, record, field, text, kUnbounded, 1);
      return text;
    }
  }
}

// Passes the string's bytes, unchanged, to WriteFileAtomically with the default write device.
bool WriteText(const std::filesystem::path& path, const std::string& text, std::string* error) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  return WriteFileAtomically(path.string(), ByteView(bytes, text.size()), WriteDevice::Default(),
                             error);
}

// Sets the file name first so that the database saves to the new path and keeps it. On failure the
// error names the path and the database's last error.
bool SaveAs(Database& db, const std::filesystem::path& path, std::string* error) {
  db.SetFileName(path.string());
  if (db.Save(db.GetFileName()) == kFileOK) return true;
  *error = path.string() + ": " + db.LastError();
  return false;
}

}  // namespace

// Called at the start of BuildBenchDatabase and ChangeCopy, so that typed values such as
// "03/07/2015" are read as month/day/year.
void UseBenchFormats(DisplayFormats& formats) {
  SetGlobalFormats(formats, "%m/%d/%Y", "%H:%M:%S", ".");
}

// A function-local static: created on the first call and shared by every Database this process
// constructs with it.
EngineContext& BenchContext() {
  static EngineContext context;
  return context;
}

void BuildBenchDatabase(Database& db, int count, std::uint32_t seed) {
  UseBenchFormats(db.Context().formats);
  BenchClock clock;
  // While the guard lives, every record added takes its timestamps from the bench clock; the
  // context's previous clock returns when the function exits.
  const ClockGuard guard(db.Context(), clock);
  // Identities are seeded with the same seed as the values, so both repeat from run to run.
  db.Identities().Seed(seed);
  db.Store().SetDatabaseName("Orders");
  MasterRecord& m = db.GetMasterRecord();
  // Copies kFields into the first kBenchFieldCount field definitions of the master record, before
  // any record exists.
  for (int i = 0; i < kBenchFieldCount; ++i) {
    FieldDefType& f = m.Fields[static_cast<std::size_t>(i)];
    f.fieldtype = kFields[i].type;
    f.sizealloc = kFields[i].size;
    f.pixelsshown = kFields[i].width;
    SetFixedText(f.fieldname, kFields[i].name);
  }
  // Popup values are registered before records are added.
  for (const char* category : kCategories) db.Store().AddPopupValue(category, kCategory);
  // A single generator drives every value, so the order of draws in MakeValues fixes the whole
  // data set. Adding or moving a draw changes every record after it.
  std::mt19937 rng(seed);
  for (int r = 0; r < count; ++r) {
    // Record r is created at the base time plus 1200r seconds; e.g. r = 3 is one hour after the
    // first. 65000 records span about 903 days.
    clock.unix = kFirstRecordCreated + std::int64_t{r} * 1200;  // one every 20 minutes
    const auto values = MakeValues(rng);
    WorkingRecord working = InitWorkingRecordHandle(m);
    // Each field is set from its typed text, in field order.
    for (int f = 0; f < kBenchFieldCount; ++f) SetFieldStr(db, f, values[static_cast<std::size_t>(f)], m, working);
    db.AddNewRecord(&working, true);
  }
  // Marks the database as changed so that the following Save writes it.
  db.Store().SetDBChanged(true);
}

CopyChanges ChangeCopy(Database& db, double editShare, double deleteShare, std::uint32_t seed,
                       std::uint32_t stamp) {
  UseBenchFormats(db.Context().formats);
  // The record indexes 0 to count-1 are shuffled. The first `edits` of them are edited and the
  // next `deletes` are deleted, so no record is both.
  const int count = db.GetNumRecords();
  std::vector<int> order(static_cast<std::size_t>(count));
  std::iota(order.begin(), order.end(), 0);
  std::mt19937 rng(seed);
  std::shuffle(order.begin(), order.end(), rng);
  CopyChanges changes;
  // Shares are truncated: 65000 × 0.05 gives 3250 edits and 65000 × 0.01 gives 650 deletions.
  const int edits = static_cast<int>(count * editShare);
  const int deletes = static_cast<int>(count * deleteShare);
  MasterRecord& m = db.GetMasterRecord();
  for (int k = 0; k < edits; ++k) {
    const int index = order[static_cast<std::size_t>(k)];
    std::optional<WorkingRecord> working = db.ReadRecord(index);
    RecordHeader header;
    // A record that cannot be read, or whose header cannot be read, is skipped and not counted. k
    // still advances, so stamps stay tied to position in the shuffle.
    if (!working || !GetHeaderOfRecord(db.GetRawRecord(index), header)) continue;
    SetFieldStr(db, kQuantity, std::to_string(rng() % 5000), m, *working);
    SetFieldStr(db, kNotes, MakeNote(rng), m, *working);
    // Spreads the modified stamps over 600 consecutive minutes; e.g. k = 601 gets stamp + 1.
    SetStamp(header.modified, stamp + static_cast<std::uint32_t>(k % 600));
    SetHeader(header, *working);
    // The edited record is encoded again and written back at its own index.
    db.Store().SetRecord(index, WriteWorkingRecord(*working, m));
    ++changes.edited;
  }
  // The slice of the shuffle after the edits. It needs edits + deletes to be no more than count.
  std::vector<int> doomed(order.begin() + edits, order.begin() + edits + deletes);
  // Deleting from the highest index down keeps the indexes still waiting to be deleted pointing at
  // the same records.
  std::sort(doomed.rbegin(), doomed.rend());
  for (int index : doomed) {
    db.Store().DeleteRecord(index, false, true);
    ++changes.deleted;
  }
  db.Store().SetDBChanged(true);
  return changes;
}

// id and modified come first, in the same order as the columns of SqliteRowsCsv, so the CSV
// imports straight into this table.
std::string SqliteColumnsDefinition() {
  std::string columns = "id TEXT PRIMARY KEY, modified INTEGER";
  for (const char* c : kSqliteColumns) columns += std::string(", ") + c;
  return columns;
}

// Keeps each definition up to its first space, e.g. "quantity INTEGER" gives "quantity". The
// result is "name, company, ..., notes".
std::string SqliteFieldColumns() {
  std::string columns;
  for (const char* c : kSqliteColumns) {
    if (!columns.empty()) columns += ", ";
    const std::string definition(c);
    columns += definition.substr(0, definition.find(' '));
  }
  return columns;
}

std::string SqliteRowsCsv(const Database& db) {
  std::string out = "id,modified," + SqliteFieldColumns();
  // Removes the spaces after the commas. This works because no column name contains a space
  // ("call_at" uses an underscore).
  out.erase(std::remove(out.begin(), out.end(), ' '), out.end());
  out.push_back('\n');
  for (int r = 0; r < db.GetNumRecords(); ++r) {
    const ByteView record = db.GetRawRecord(r);
    RecordHeader header;
    GetHeaderOfRecord(record, header);
    out += IdentityHex(header.user, header.created, header.unique);
    // The modified stamp is written as a plain integer, which the merge SQL compares with >= and
    // >.
    out += ',' + std::to_string(StampValue(header.modified));
    for (int f = 0; f < kBenchFieldCount; ++f) {
      out.push_back(',');
      // Each field goes through AppendDelimitedValue with ',' as the delimiter; MakeNote's notes
      // can hold commas, quotes and line breaks.
      AppendDelimitedValue(out, SqliteValue(db, record, f), ',', false);
    }
    out.push_back('\n');
  }
  return out;
}

// One line per log entry. It uses the same id form as SqliteRowsCsv, so SQL can match deleted ids
// against the rows of the other copy.
std::string SqliteDeletedCsv(const Database& db) {
  std::string out = "id,modified\n";
  const DeletedLog& log = db.Store().Deleted();
  for (int i = 0; i < log.Count(); ++i) {
    const DeletedRecordGUID e = log.Entry(i);
    out += IdentityHex(e.user, e.created, e.unique) + ',' + std::to_string(StampValue(e.modified)) + '\n';
  }
  return out;
}

bool WriteBenchFiles(const std::string& dirText, int count, std::string* error) {
  const std::filesystem::path dir(dirText);
  std::error_code ec;
  // A directory that already exists is not an error; only a real failure sets ec.
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    *error = dirText + ": " + ec.message();
    return false;
  }
  {
    // The block destroys the base database before the copies are opened from its saved file.
    Database db(BenchContext());
    // The fixed seed makes every run produce the same base records.
    BuildBenchDatabase(db, count, 20240501);
    if (!SaveAs(db, dir / kBenchPdb, error)) return false;
    // On failure the Result's message becomes the error.
    if (const Result exported = ExportRecords(db, false, true, (dir / kBenchCsv).string(), ","); !exported) {
      *error = exported.message;
      return false;
    }
    if (!WriteText(dir / kTableCsv, SqliteRowsCsv(db), error)) return false;
  }
  // Two copies of the saved database, each with its own changes: 5% of the
  // records edited and 1% deleted on either side, the second side's edits
  // a day later than the first's.
  const std::uint32_t firstStamp = 13'000'000;  // minutes since 2000: 2024
  // One entry per copy: its output files, the seed of its shuffle and the first stamp of its
  // edits.
  const struct {
    const char* pdb;
    const char* csv;
    const char* log;
    std::uint32_t seed;
    std::uint32_t stamp;
  } sides[2] = {{kMergeFirstPdb, kMergeFirstCsv, kMergeFirstLogCsv, 1, firstStamp},
                {kMergeSecondPdb, kMergeSecondCsv, kMergeSecondLogCsv, 2, firstStamp + 1440}};
  // Each side reopens the saved base file, so both copies start from identical records. Seeds 1
  // and 2 give different shuffles, so the two sides mostly change different records.
  for (const auto& side : sides) {
    Database db(BenchContext());
    if (db.OpenFile((dir / kBenchPdb).string()) != kFileOK) {
      *error = db.LastError();
      return false;
    }
    // 5% of the records edited and 1% deleted, as the report's merge row describes.
    ChangeCopy(db, 0.05, 0.01, side.seed, side.stamp);
    if (!SaveAs(db, dir / side.pdb, error)) return false;
    if (!WriteText(dir / side.csv, SqliteRowsCsv(db), error)) return false;
    if (!WriteText(dir / side.log, SqliteDeletedCsv(db), error)) return false;
  }
  return true;
}

}  // namespace corvane::bench
