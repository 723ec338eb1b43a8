// corvane-cli add, set, delete and formula on a database with calculated
// fields, defaults, stamped dates and times, conditional and unique fields,
// and on linked databases in one folder.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "CliRunner.h"
#include "engine/DateTimeText.h"
#include "engine/Database.h"
#include "engine/FieldText.h"
#include "engine/Formats.h"
#include "engine/Formula.h"
#include "storage/ByteOrder.h"
#include "storage/Clock.h"
#include "storage/CorvanePDB.h"
#include "storage/DateTime.h"

namespace corvane::testing {
namespace {

// Field indexes into the shop's field table, in the order MakeShop defines them. The command line
// also names a field by number counted from 1, so "3" is kQty and "12" is kStatus.
enum Field : int {
  kItem, kPrice, kQty, kTotal, kRunning, kDouble, kAdded, kSaved, kAt, kUnit, kCopy, kStatus,
  kFlag, kPaid, kId, kTicket, kLater, kDue, kAvg, kTax, kThird,
};

// Builds a calculation from items in postfix order (operands before their operator, as in Price,
// Qty, multiply), appending each to def.items and counting it in def.count.
CalcDefType Formula(std::initializer_list<CalcFormulaItemType> items) {
  CalcDefType def;
  for (const auto& item : items) def.items[static_cast<std::size_t>(def.count++)] = item;
  return def;
}

// Sets a field's type, allocated size and name in the master record. Size defaults to 40; it is
// the only per-field setting, so later code adds behaviour, defaults and links itself.
void Define(Database& db, int field, int type, const char* name, int size = 40) {
  FieldDefType& f = db.GetMasterRecord().Fields[field];
  f.fieldtype = type;
  f.sizealloc = size;
  SetFixedText(f.fieldname, name);
}

// Defines a Calculated field, sets its result kind and stores its formula; the ASSERT fails the
// test if the formula is refused. The dumps below show the kinds: 5 two decimals ("6.00"), 1 a
// whole number, 4 three decimals, 0 four decimals, 6 one decimal, 2 a time, 3 a date.
void DefineCalc(Database& db, int field, const char* name, int kind, const CalcDefType& formula) {
  Define(db, field, kFieldCalculated, name);
  SetCalcResultKind(db.GetMasterRecord().Fields[field], kind);
  ASSERT_EQ(SetFormulaToMasterRecord(formula, field, db.GetMasterRecord(), db.Formats()), 1);
}

// A Conditional field compares field a with the text b using op. b, the then-text and the
// else-text are packed into dbname at offsets 0, 9 and 20. The Formula test shows op 4 printing as
// ">" compared as numbers, and op 0 as "=" compared as text.
void DefineConditional(Database& db, int field, const char* name, int a, int op, const char* b,
                       const char* thenText, const char* elseText) {
  Define(db, field, kFieldConditional, name);
  FieldDefType& f = db.GetMasterRecord().Fields[field];
  f.operations[0] = static_cast<std::uint8_t>(op);
  f.operatefieldnums = {static_cast<std::uint8_t>(a), kNoField, kNoField, kNoField};
  std::copy(b, b + std::strlen(b), f.dbname.begin());
  std::copy(thenText, thenText + std::strlen(thenText), f.dbname.begin() + 9);
  std::copy(elseText, elseText + std::strlen(elseText), f.dbname.begin() + 20);
}

// The shop: every result kind, a running total over the previous record,
// chained calculations, a constant and a copied default, dates and a time
// stamped on create and save, two conditions and two unique fields whose
// counter stands at 17.
std::string MakeShop(const TempDir& dir, int permissions = 0) {
  EngineContext context;
  // The shop's own display formats. The command line reads the file with its default formats,
  // which is why Today uses those.
  SetGlobalFormats(context.formats, "%m/%d/%Y", "%H:%M:%S", ".");
  Database db(context);
  db.Store().SetDatabaseName("Shop");
  MasterRecord& m = db.GetMasterRecord();
  Define(db, kItem, kFieldText, "Item");
  Define(db, kPrice, kFieldFloat, "Price", 2);
  Define(db, kQty, kFieldInteger, "Qty");
  DefineCalc(db, kTotal, "Total", 5, Formula({CalcField(kPrice), CalcField(kQty), CalcBinary(kOpMultiply)}));
  // The true flag makes Running read its own value on the previous record, and it then adds this
  // record's Total. Record 1 has no previous record and starts from 0: Totals 6 and 24 give 6.00,
  // then 30.00.
  DefineCalc(db, kRunning, "Running", 5,
             Formula({CalcField(kRunning, true), CalcField(kTotal), CalcBinary(kOpAdd)}));
  DefineCalc(db, kDouble, "Double", 1, Formula({CalcField(kQty), CalcInteger(2), CalcBinary(kOpMultiply)}));
  Define(db, kAdded, kFieldDate, "Added");
  // Behaviour 1 stamps Added when a record is created; behaviour 2 stamps Saved and At on every
  // save.
  m.Fields[kAdded].behavior = 1;
  Define(db, kSaved, kFieldDate, "Saved");
  m.Fields[kSaved].behavior = 2;
  Define(db, kAt, kFieldTime, "At");
  m.Fields[kAt].behavior = 2;
  Define(db, kUnit, kFieldText, "Unit");
  SetFixedText(m.Fields[kUnit].defaultval, "pcs");
  Define(db, kCopy, kFieldText, "Copy");
  // Copy's default is Item, copied from the record that is last when a new record is added. The
  // first record has none, so its Copy stays empty.
  m.Fields[kCopy].operatefieldnums[1] = kItem;
  // Status is "bulk" when Qty > 10 and "single" otherwise: Qty 12 gives bulk, Qty 10 gives single.
  DefineConditional(db, kStatus, "Status", kQty, 4, "10", "bulk", "single");
  Define(db, kFlag, kFieldText, "Flag");
  // Paid compares Flag with "Yes" exactly, so "Yes" gives Paid and "yes" gives Open.
  DefineConditional(db, kPaid, "Paid", kFlag, 0, "Yes", "Paid", "Open");
  Define(db, kId, kFieldUnique, "Id");
  Define(db, kTicket, kFieldUnique, "Ticket");
  // At plus 3600 seconds, shown as a duration one hour on.
  DefineCalc(db, kLater, "Later", 2, Formula({CalcField(kAt), CalcInteger(3600), CalcBinary(kOpAdd)}));
  // Added plus 30 days, the same arithmetic Today(30) performs.
  DefineCalc(db, kDue, "Due", 3, Formula({CalcField(kAdded), CalcInteger(30), CalcBinary(kOpAdd)}));
  DefineCalc(db, kAvg, "Avg", 0, Formula({CalcField(kPrice), CalcField(kQty), CalcBinary(kOpAverage)}));
  DefineCalc(db, kTax, "Tax", 4, Formula({CalcField(kTotal), CalcReal(0.075), CalcBinary(kOpMultiply)}));
  DefineCalc(db, kThird, "Third", 6, Formula({CalcField(kPrice), CalcInteger(3), CalcBinary(kOpDivide)}));
  // The unique counter. Each new record takes the next value for Id and then for Ticket: record 1
  // gets 17 and 18, record 2 gets 19 and 20.
  m.Unique = 17;
  // With the default 0, add, set and delete all run without a password. The Permissions test
  // rewrites this value after the file is made.
  m.permissions = permissions;
  SetFixedText(m.Password, "Tiger");
  const std::string path = dir / "shop.pdb";
  db.SetFileName(path);
  // EXPECT rather than ASSERT, because gtest's ASSERT can only be used in a function returning
  // void.
  EXPECT_EQ(db.Save(db.GetFileName()), kFileOK);
  return path;
}

// Returns today's date plus plusDays, as the command line prints it. The date is packed into four
// bytes, read as a little-endian 32-bit number, moved on by plusDays, and expanded with the
// default formats.
std::string Today(int plusDays = 0) {
  const LocalTime t = SystemClock().LocalNow();
  std::uint8_t bytes[4];
  SaveDate(t.month, t.day, t.year, bytes);
  StoreLE32(bytes, LoadLE32(bytes) + static_cast<std::uint32_t>(plusDays));
  DisplayFormats formats;
  SetDefaultGlobalFormats(formats);  // as the command line's default formats
  return ExpandDateToStr(formats, bytes);
}

// The JSON dump: the field names and each record's values as text, both in file order.
struct Dump {
  std::vector<std::string> fields;
  std::vector<std::vector<std::string>> records;
  std::string At(std::size_t record, const std::string& field) const {
    const auto it = std::find(fields.begin(), fields.end(), field);
    EXPECT_NE(it, fields.end()) << field;
    if (it == fields.end() || record >= records.size()) return "<none>";
    return records[record][static_cast<std::size_t>(it - fields.begin())];
  }
  std::vector<std::string> Column(const std::string& field) const {
    std::vector<std::string> out;
    for (std::size_t r = 0; r < records.size(); ++r) out.push_back(At(r, field));
    return out;
  }
};

// Runs dump with JSON output. The exit code is checked, but a parse of non-JSON output throws and
// fails the test.
Dump DumpOf(const std::string& path) {
  const CliResult r = RunCli({"dump", path, "--format", "json"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  const auto j = nlohmann::json::parse(r.out);
  Dump d;
  d.fields = j["fields"].get<std::vector<std::string>>();
  d.records = j["records"].get<std::vector<std::vector<std::string>>>();
  return d;
}

// Reads the whole file as raw bytes, so a refused command can be proven to have left it unchanged
// byte for byte.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(CliEdit, AddRunsTheRecordFormsValues) {
  TempDir dir;
  const std::string shop = MakeShop(dir);
  const std::string before = Today();
  // Price 1.50 × Qty 4 gives Total 6.00, Running 0 + 6 = 6.00, Double 8, Avg (1.50 + 4) / 2 =
  // 2.7500, Tax 0.450 and Third 0.5.
  CliResult r = RunCli({"add", shop, "Item=Apples", "Price=1.50", "Qty=4", "Flag=Yes"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("Added record 1 of 1; saved"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Apples"), std::string::npos);
  // "3=12" sets Qty by field number. For Pears: Total 2 × 12 = 24.00, Running 6 + 24 = 30.00,
  // Third 2/3 shows as 0.7, and Flag "yes" fails the exact test, so Paid is Open.
  r = RunCli({"add", shop, "Item=Pears", "Price=2", "3=12", "Flag=yes", "--format", "json"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto row = nlohmann::json::parse(r.out);
  EXPECT_EQ(row["record"], 2);
  // values is indexed from 0, so [3] is Total.
  EXPECT_EQ(row["values"][3], "24.00");

  const Dump d = DumpOf(shop);
  ASSERT_EQ(d.records.size(), 2u);
  // If the day changed while the commands ran, the stamps carry the later date.
  const std::string today = Today() == before ? before : Today();
  struct Case {
    const char* field;
    std::vector<std::string> values;
  };
  const Case cases[] = {
      {"Total", {"6.00", "24.00"}},         {"Running", {"6.00", "30.00"}},
      {"Double", {"8", "24"}},              {"Unit", {"pcs", "pcs"}},
      {"Copy", {"", "Apples"}},             {"Status", {"single", "bulk"}},
      {"Paid", {"Paid", "Open"}},           {"Id", {"17", "19"}},
      {"Ticket", {"18", "20"}},             {"Avg", {"2.7500", "7.0000"}},
      {"Tax", {"0.450", "1.800"}},          {"Third", {"0.5", "0.7"}},
      {"Added", {today, today}},            {"Saved", {today, today}},
      {"Due", {Today(30), Today(30)}},
  };
  for (const Case& c : cases) EXPECT_EQ(d.Column(c.field), c.values) << c.field;
  // The time was stamped, and the time result shows as a duration an hour on.
  EXPECT_NE(d.At(0, "At"), "No Time");
  const std::string at = d.At(0, "At");
  // The hour comes from the first two characters of HH:MM:SS. Later must show hour + 1 with the
  // same minutes and seconds; as a duration, 23 becomes 24 rather than 00.
  const int hour = std::stoi(at.substr(0, 2));
  EXPECT_EQ(d.At(0, "Later"), std::to_string(hour + 1) + at.substr(2));
}

TEST(CliEdit, TypedValuesAreStoredInTheFieldsForm) {
  TempDir dir;
  const std::string shop = MakeShop(dir);
  ASSERT_EQ(RunCli({"add", shop, "Item=a", "Added=3/4/19"}).exitCode, 0);
  EXPECT_EQ(DumpOf(shop).At(0, "Added"), "03/04/2019");  // two-digit years below 20 are 20xx
  // An empty value clears a date.
  const CliResult r = RunCli({"set", shop, "1", "Added", ""});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(DumpOf(shop).At(0, "Added"), "NO DATE");
  // Spaces around a number are dropped before it is read.
  ASSERT_EQ(RunCli({"set", shop, "1", "Qty", " 7 "}).exitCode, 0);
  EXPECT_EQ(DumpOf(shop).At(0, "Qty"), "7");
}

// Set and delete change only the record a person edits (only it is
// stamped as edited); the calculations of the records after it that read
// the previous record are brought up to date by recalc, on request.
TEST(CliEdit, SetAndDeleteChangeOnlyTheirRecordAndRecalcCatchesUp) {
  TempDir dir;
  const std::string shop = MakeShop(dir);
  // With Price 1 and Qty 1, 2, 3, Totals are 1, 2, 3 and Running is 1, 3, 6.
  for (const char* qty : {"Qty=1", "Qty=2", "Qty=3"})
    ASSERT_EQ(RunCli({"add", shop, "Price=1", qty}).exitCode, 0);
  ASSERT_EQ(DumpOf(shop).Column("Running"), (std::vector<std::string>{"1.00", "3.00", "6.00"}));

  // Qty 10 makes record 1's Total and Running 10.00. Records 2 and 3 keep their Running of 3 and 6
  // until a recalc.
  CliResult r = RunCli({"set", shop, "1", "Qty", "10"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("Set record 1"), std::string::npos);
  Dump d = DumpOf(shop);
  EXPECT_EQ(d.Column("Total"), (std::vector<std::string>{"10.00", "2.00", "3.00"}));
  EXPECT_EQ(d.Column("Running"), (std::vector<std::string>{"10.00", "3.00", "6.00"}));
  // recalc rewrites the two records whose Running changed: 10 + 2 = 12, then 12 + 3 = 15.
  r = RunCli({"recalc", shop});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("2 records changed"), std::string::npos) << r.out;
  d = DumpOf(shop);
  EXPECT_EQ(d.Column("Running"), (std::vector<std::string>{"10.00", "12.00", "15.00"}));
  // Qty 10 is not greater than 10, so record 1 stays single.
  EXPECT_EQ(d.Column("Status"), (std::vector<std::string>{"single", "single", "single"}));
  // A value that the condition tests, given by field number.
  ASSERT_EQ(RunCli({"set", shop, "2", "3", "11"}).exitCode, 0);
  EXPECT_EQ(DumpOf(shop).Column("Status"), (std::vector<std::string>{"single", "bulk", "single"}));

  // After record 1 is deleted, the others keep their stale Running of 21 and 15. recalc then
  // starts from 0: 11, then 11 + 3 = 14.
  r = RunCli({"delete", shop, "1"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("Deleted record 1; 2 records left"), std::string::npos) << r.out;
  d = DumpOf(shop);
  EXPECT_EQ(d.Column("Running"), (std::vector<std::string>{"21.00", "15.00"}));
  ASSERT_EQ(RunCli({"recalc", shop}).exitCode, 0);
  EXPECT_EQ(DumpOf(shop).Column("Running"), (std::vector<std::string>{"11.00", "14.00"}));
  // d was dumped before the recalc. Ids are not renumbered: the records had 17, 19 and 21 (Ticket
  // took each value in between), and 19 and 21 remain.
  EXPECT_EQ(d.Column("Id"), (std::vector<std::string>{"19", "21"}));
  // The deletion is logged for synchronisation.
  CorvanePDB db;
  ASSERT_EQ(db.OpenFile(shop), kFileOK);
  EXPECT_EQ(db.Deleted().Count(), 1);
}

TEST(CliEdit, AddPlacesTheRecordByTheSortKeys) {
  TempDir dir;
  const std::string shop = MakeShop(dir);
  // b and d are each added at the end. The sort then stores Item as the key that later adds obey.
  for (const char* item : {"Item=b", "Item=d"}) ASSERT_EQ(RunCli({"add", shop, item}).exitCode, 0);
  ASSERT_EQ(RunCli({"sort", shop, "--key", "Item"}).exitCode, 0);
  const CliResult r = RunCli({"add", shop, "Item=c", "Qty=5"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("Added record 2 of 3"), std::string::npos) << r.out;
  const Dump d = DumpOf(shop);
  EXPECT_EQ(d.Column("Item"), (std::vector<std::string>{"b", "c", "d"}));
  // c copied "d", the last record when c was added, not b, the record before the place it landed.
  EXPECT_EQ(d.Column("Copy"), (std::vector<std::string>{"", "d", "b"}));  // copied when each was added
  // No Price was given, so every Total and Running is 0.00.
  EXPECT_EQ(d.Column("Running"), (std::vector<std::string>{"0.00", "0.00", "0.00"}));
}

TEST(CliEdit, Formula) {
  TempDir dir;
  const std::string shop = MakeShop(dir);
  struct Case {
    const char* field;
    const char* text;
  };
  // Field names match regardless of case ("avg") and also by number ("12" is Status). Conditionals
  // also say how the values are compared.
  const Case cases[] = {
      {"Total", "Price * Qty\n"},
      {"Running", "previous(Running) + Total\n"},
      {"Tax", "Total * 0.075\n"},
      {"avg", "average(Price, Qty)\n"},
      {"Paid", "If Flag = \"Yes\" then \"Paid\" else \"Open\" (compared as text, exactly)\n"},
      {"12", "If Qty > 10 then \"bulk\" else \"single\" (compared as numbers)\n"},
  };
  for (const Case& c : cases) {
    const CliResult r = RunCli({"formula", shop, c.field});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, c.text);
  }
  // JSON adds the result kind in words and whether the formula reads the previous record, as
  // Running does.
  const CliResult j = RunCli({"formula", shop, "Running", "--format", "json"});
  ASSERT_EQ(j.exitCode, 0);
  const auto json = nlohmann::json::parse(j.out);
  EXPECT_EQ(json["result"], "Float with 2 decimal places");
  EXPECT_EQ(json["readsPreviousRecord"], true);
  // A Text field has no formula, so the command exits 1.
  const CliResult text = RunCli({"formula", shop, "Item"});
  EXPECT_EQ(text.exitCode, 1);
  EXPECT_NE(text.err.find("not a Calculated or Conditional field"), std::string::npos);
}

TEST(CliEdit, BadRequestsChangeNothing) {
  TempDir dir;
  const std::string shop = MakeShop(dir);
  // One record, so record 1 exists and record 2 does not.
  ASSERT_EQ(RunCli({"add", shop, "Item=a"}).exitCode, 0);
  const std::string bytes = Slurp(shop);
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    const char* message;
  };
  // Exit 2 is for an argument of the wrong form ("Item" without "="); exit 1 is for well-formed
  // requests the database refuses. Calculated, Conditional and database-numbered fields cannot be
  // given values by set or add.
  const Case cases[] = {
      {{"set", shop, "2", "Qty", "1"}, 1, "no record 2 (records are numbered from 1"},
      {{"set", shop, "0", "Qty", "1"}, 1, "no record 0"},
      {{"set", shop, "1", "Nope", "1"}, 1, "no field named 'Nope'"},
      {{"set", shop, "1", "Total", "1"}, 1, "is calculated from other fields"},
      {{"add", shop, "Status=x"}, 1, "is calculated from other fields"},
      // Typed values are read by the field's type before anything is stored.
      {{"set", shop, "1", "Qty", "abc"}, 1, "'abc' is not a whole number; field 'Qty' takes a whole number"},
      {{"set", shop, "1", "Qty", "99999999999"}, 1, "is not a whole number"},
      {{"set", shop, "1", "Price", "abc"}, 1, "'abc' is not a number; field 'Price' takes a number such as 3.25"},
      {{"set", shop, "1", "Added", "02/30/2001"}, 1, "is not a date; field 'Added' takes a date as MM/DD/YYYY"},
      {{"add", shop, "Added=hello"}, 1, "'hello' is not a date"},
      {{"set", shop, "1", "Id", "3"}, 1, "field 'Id' is numbered by the database; it cannot be set"},
      {{"add", shop, "Ticket=3"}, 1, "field 'Ticket' is numbered by the database"},
      {{"add", shop, "Item"}, 2, "'Item' is not FIELD=VALUE"},
      {{"delete", shop, "x"}, 1, "no record x"},
      {{"delete", dir / "missing.pdb", "1"}, 1, "cannot open the file"},
  };
  for (const Case& c : cases) {
    const CliResult r = RunCli(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  // None of the refused commands rewrote the file.
  EXPECT_EQ(Slurp(shop), bytes);
}

TEST(CliEdit, Permissions) {
  struct Case {
    int op, value;
    std::vector<std::string> args;
    const char* message;  // nullptr: allowed
  };
  // Each operation's permission takes two bits at position 2 × op, so perm sets one operation and
  // leaves the others at 0.
  auto perm = [](int op, int value) { return value << (2 * op); };
  TempDir dir;
  // "right" holds the database's password exactly; "wrong" differs only in case and is refused.
  std::ofstream(dir / "right") << "Tiger\n";
  std::ofstream(dir / "wrong") << "tiger\n";
  const std::vector<Case> cases = {
      {kPermAdd, kPermNotAllowed, {"add", "FILE", "Item=x"}, "Access Denied: This Database does not permit records being added."},
      {kPermAdd, kPermViewOnly, {"add", "FILE", "Item=x"}, "Access Denied: This Database does not permit records being added."},
      {kPermEdit, kPermNotAllowed, {"set", "FILE", "1", "Item", "x"}, "Access Denied: This Database does not permit records being edited."},
      {kPermEdit, kPermViewOnly, {"set", "FILE", "1", "Item", "x"}, "Access Temporarily Denied: View Only Support still in Development.."},
      {kPermDelete, kPermNotAllowed, {"delete", "FILE", "1"}, "Access Denied: This Database does not permit records being deleted."},
      {kPermDelete, kPermPassword, {"delete", "FILE", "1"}, "Access Denied: This Database asks for its password"},
      {kPermDelete, kPermPassword, {"delete", "FILE", "1", "--open-password-file", dir / "wrong"}, "Password Value Incorrect"},
      {kPermDelete, kPermPassword, {"delete", "FILE", "1", "--permission-password-file", dir / "right"}, nullptr},
      {kPermEdit, kPermPassword, {"set", "FILE", "1", "Item", "x", "--open-password-file", dir / "right"}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + std::to_string(c.value));
    // Each case rebuilds the shop at the same path, so earlier cases leave nothing behind.
    const std::string shop = MakeShop(dir);
    ASSERT_EQ(RunCli({"add", shop, "Item=a"}).exitCode, 0);
    {
      CorvanePDB db;
      ASSERT_EQ(db.OpenFile(shop), kFileOK);
      // Written through the storage layer, so the file carries exactly this permission value.
      db.GetMasterRecord().permissions = perm(c.op, c.value);
      ASSERT_EQ(db.Save(db.GetFileName()), kFileOK);
    }
    const std::string bytes = Slurp(shop);
    std::vector<std::string> args = c.args;
    // args[1] is replaced by the shop's path.
    args[1] = shop;
    const CliResult r = RunCli(args);
    // A denial must exit 1 with one line on stderr and leave the file's bytes as they were. An
    // allowed command must change the file.
    if (c.message) {
      EXPECT_EQ(r.exitCode, 1);
      EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
      // The first newline sitting at size − 1 means the message is a single line ending in a
      // newline.
      EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line";
      EXPECT_EQ(Slurp(shop), bytes);
    } else {
      EXPECT_EQ(r.exitCode, 0) << r.err;
      EXPECT_NE(Slurp(shop), bytes);
    }
  }
}

// ---- linked databases ---------------------------------------------------

enum LinkField : int { kName, kParent, kChildren };

// A database with a Name, a Linked field to its parent (when it has one)
// and a Link field to its children's database (when named).
void MakeLevel(const std::string& path, const char* name, const char* childDb, bool linked,
               const std::vector<std::pair<std::string, int>>& records, Database* parent) {
  EngineContext context;
  Database db(context);
  db.Store().SetDatabaseName(name);
  Define(db, kName, kFieldText, "Name");
  // Regions has no Parent, but Children still sits at index kChildren.
  if (linked) Define(db, kParent, kFieldLinked, "Parent");
  if (childDb) {
    Define(db, kChildren, kFieldLink, "Children");
    SetFixedText(db.GetMasterRecord().Fields[kChildren].dbname, childDb);
    // Children names the child database and the child's field, kParent, that holds the link back.
    db.GetMasterRecord().Fields[kChildren].dbfieldnum = kParent;
  }
  // parentRecord is the 0-based index of the parent record, or −1 for none.
  for (const auto& [text, parentRecord] : records) {
    WorkingRecord w = InitWorkingRecordHandle(db.GetMasterRecord());
    SetFieldStr(db, kName, text, db.GetMasterRecord(), w);
    // The Parent slot gets the first four bytes of the parent's Children slot, followed by the
    // GUID made from the parent record's header.
    if (parent && parentRecord >= 0) {
      auto slot = WorkingSlot(kParent, w);
      const ByteView link = RecordSlot(kChildren, parent->GetRawRecord(parentRecord));
      std::copy(link.begin(), link.begin() + 4, slot.begin());
      RecordHeader header;
      ASSERT_TRUE(parent->GetRecordHeader(parentRecord, &header));
      VeskGUID id;
      ConvertHeaderToGUID(header, id);
      WriteGUIDIntoMemory(id, slot.data() + 4);
    }
    ASSERT_EQ(db.AddNewRecord(&w, true), 0);
  }
  db.SetFileName(path);
  ASSERT_EQ(db.Save(db.GetFileName()), kFileOK);
}

std::vector<std::string> Names(const std::string& path) {
  std::vector<std::string> names;
  for (const auto& row : DumpOf(path).records) names.push_back(row[0]);
  return names;
}

TEST(CliEdit, DeleteLinkedDeletesChildrenAndGrandchildren) {
  TempDir dir;
  // The levels are built top-down, and each is reopened so the next level can read its link bytes
  // and record headers.
  const std::string top = dir / "regions.pdb", mid = dir / "stores.pdb", low = dir / "staff.pdb";
  MakeLevel(top, "Regions", "Stores", false, {{"North", -1}, {"South", -1}}, nullptr);
  EngineContext context;
  Database regions(context);
  ASSERT_EQ(regions.OpenFile(top), kFileOK);
  // N1 and N2 go under North; S1 goes under South.
  MakeLevel(mid, "Stores", "Staff", true, {{"N1", 0}, {"S1", 1}, {"N2", 0}}, &regions);
  Database stores(context);
  ASSERT_EQ(stores.OpenFile(mid), kFileOK);
  // ann and nora go under N1, sam under S1, nick under N2.
  MakeLevel(low, "Staff", nullptr, true, {{"ann", 0}, {"sam", 1}, {"nick", 2}, {"nora", 0}}, &stores);

  // Deleting North takes N1 and N2 and their staff ann, nick and nora: 5 linked records, leaving
  // South, S1 and sam.
  CliResult r = RunCli({"delete", top, "1", "--linked"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("Deleted record 1 and 5 linked records; 1 record left"), std::string::npos) << r.out;
  EXPECT_EQ(Names(top), (std::vector<std::string>{"South"}));
  EXPECT_EQ(Names(mid), (std::vector<std::string>{"S1"}));
  EXPECT_EQ(Names(low), (std::vector<std::string>{"sam"}));

  // The link numbers themselves are not edited.
  r = RunCli({"set", top, "1", "Children", "5"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("links records of two databases"), std::string::npos) << r.err;

  // Without --linked the children stay.
  ASSERT_EQ(RunCli({"delete", top, "1"}).exitCode, 0);
  EXPECT_EQ(Names(mid), (std::vector<std::string>{"S1"}));

  // A missing child database is reported, and the record is deleted.
  std::filesystem::remove(low);
  r = RunCli({"delete", mid, "1", "--linked"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("warning: Linked database is not present in this folder!"), std::string::npos) << r.err;
  EXPECT_TRUE(Names(mid).empty());
}

}  // namespace
}  // namespace corvane::testing
