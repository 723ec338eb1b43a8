// What the commands that write files may replace, run as a user runs them:
// devices, the input itself, links, read-only files; damaged databases;
// the recalculation a person asks for; readings of empty stored values.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "CliRunner.h"
#include "engine/Database.h"
#include "engine/Formula.h"

namespace corvane::testing {
namespace {

enum Field : int { kName, kQty, kTotal, kLink };

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void Put(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

void Define(Database& db, int field, int type, const char* name, int size = 40) {
  FieldDefType& f = db.GetMasterRecord().Fields[field];
  f.fieldtype = type;
  f.sizealloc = size;
  SetFixedText(f.fieldname, name);
}

// Name, Qty, Total = Qty * 2 (an Integer result) and an External field;
// records imported from text, so Total was never calculated.
std::string MakeTally(const TempDir& dir, const std::string& lines = "a,1\nb,2\n") {
  EngineContext context;
  Database db(context);
  db.Store().SetDatabaseName("Tally");
  Define(db, kName, kFieldText, "Name");
  Define(db, kQty, kFieldInteger, "Qty");
  Define(db, kTotal, kFieldCalculated, "Total");
  SetCalcResultKind(db.GetMasterRecord().Fields[kTotal], 1);
  CalcDefType formula;
  formula.items[0] = CalcField(kQty);
  formula.items[1] = CalcInteger(2);
  formula.items[2] = CalcBinary(kOpMultiply);
  formula.count = 3;
  EXPECT_EQ(SetFormulaToMasterRecord(formula, kTotal, db.GetMasterRecord(), db.Formats()), 1);
  Define(db, kLink, kFieldExternal, "Ext", 8);
  db.GetMasterRecord().Fields[kTotal].exportable = 0;
  db.GetMasterRecord().Fields[kLink].exportable = 0;
  const std::string path = dir / "tally.pdb";
  db.SetFileName(path);
  EXPECT_EQ(db.Save(db.GetFileName()), kFileOK);
  Put(dir / "in.csv", lines);
  const CliResult r = RunCli({"import", path, dir / "in.csv"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  return path;
}

TEST(CliSafeWrites, ADeviceOrPipeOrFolderIsNeverReplaced) {
  TempDir dir;
  MakeSamples(dir);
  const std::string db = dir / "Contacts.pdb";
  const std::string pipe = dir / "pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  std::filesystem::create_directory(dir / "folder");
  for (const std::string& target : {std::string("/dev/null"), pipe, dir / "folder"}) {
    for (const char* command : {"export", "copy"}) {
      const CliResult r = RunCli({command, db, target});
      EXPECT_EQ(r.exitCode, 1) << command << " " << target;
      EXPECT_NE(r.err.find("only a regular file is replaced"), std::string::npos) << r.err;
    }
  }
  struct stat st {};
  ASSERT_EQ(::stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
  ASSERT_EQ(::lstat(pipe.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  // "-" is standard output.
  const CliResult out = RunCli({"export", db, "-", "--names"});
  ASSERT_EQ(out.exitCode, 0) << out.err;
  EXPECT_EQ(out.out.rfind("Name,", 0), 0u) << out.out;
}

TEST(CliSafeWrites, AnOutputThatIsTheInputIsRefused) {
  TempDir dir;
  MakeSamples(dir);
  const std::string db = dir / "Contacts.pdb";
  ASSERT_EQ(::symlink(db.c_str(), (dir / "link.pdb").c_str()), 0);
  const std::string before = Slurp(db);
  const std::vector<std::vector<std::string>> runs = {
      {"export", db, db}, {"import", db, db}, {"copy", db, db},
      {"copy", db, dir / "link.pdb"}, {"merge", db, dir / "link.pdb"}};
  for (const auto& args : runs) {
    const CliResult r = RunCli(args);
    EXPECT_EQ(r.exitCode, 2) << args[0] << " " << args[2] << ": " << r.err;
    EXPECT_NE(r.err.find("same file"), std::string::npos) << r.err;
  }
  EXPECT_EQ(Slurp(db), before);
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"Contacts.pdb", "Inventory.pdb", "link.pdb"}));
}

TEST(CliSafeWrites, ALinkedDatabaseIsSavedThroughItsLinkAndAReadOnlyOneNotAtAll) {
  TempDir dir;
  MakeSamples(dir);
  std::filesystem::create_directory(dir / "real");
  std::filesystem::rename(dir / "Contacts.pdb", dir / "real/Contacts.pdb");
  ASSERT_EQ(::symlink("real/Contacts.pdb", (dir / "Contacts.pdb").c_str()), 0);
  CliResult r = RunCli({"set", dir / "Contacts.pdb", "1", "Name", "Linked"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "Contacts.pdb"));
  r = RunCli({"dump", dir / "real/Contacts.pdb", "--format", "csv"});
  EXPECT_NE(r.out.find("Linked"), std::string::npos) << r.out;

  const std::string locked = dir / "Inventory.pdb";
  ASSERT_EQ(::chmod(locked.c_str(), 0444), 0);
  const std::string before = Slurp(locked);
  r = RunCli({"set", locked, "1", "1", "changed"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("read-only"), std::string::npos) << r.err;
  EXPECT_EQ(Slurp(locked), before);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 3)
      << "no temporary file is left";
}

// A database missing its last byte: the reading commands say so on standard
// error, the writing ones refuse to save it and leave every file as it was.
TEST(CliSafeWrites, ADamagedDatabaseIsReportedAndNeverSaved) {
  TempDir dir;
  MakeSamples(dir);
  const std::string db = dir / "Contacts.pdb";
  std::string bytes = Slurp(db);
  bytes.pop_back();
  Put(db, bytes);
  const std::vector<std::vector<std::string>> reads = {
      {"dump", db}, {"info", db}, {"export", db, "-"}};
  for (const auto& args : reads) {
    const CliResult r = RunCli(args);
    EXPECT_NE(r.err.find("warning: the file is damaged: "), std::string::npos)
        << args[0] << ": " << r.err;
  }
  const std::vector<std::vector<std::string>> writes = {
      {"set", db, "1", "1", "x"}, {"sort", db, "--key", "1"}, {"copy", db, dir / "copy.pdb"}};
  for (const auto& args : writes) {
    const CliResult r = RunCli(args);
    EXPECT_EQ(r.exitCode, 1) << args[0];
    EXPECT_NE(r.err.find("not saved: " + db + " is damaged: "), std::string::npos)
        << args[0] << ": " << r.err;
  }
  EXPECT_EQ(Slurp(db), bytes);
  EXPECT_FALSE(std::filesystem::exists(dir / "copy.pdb"));
}

// Readings of empty stored values: an External value of length 0 (as an
// import writes it) is sound, and a Calculated field whose stored text is
// empty shows "Error!" until it is calculated. The recalculation a person
// asks for fills it in and stamps the records it changed; run again it
// finds nothing to do and writes nothing.
TEST(CliSafeWrites, RecalcOnRequestAndEmptyStoredValues) {
  TempDir dir;
  const std::string db = MakeTally(dir);
  CliResult r = RunCli({"check", db});
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  r = RunCli({"dump", db, "--format", "csv"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("a,1,Error!"), std::string::npos) << r.out;

  r = RunCli({"recalc", db});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("2 records changed"), std::string::npos) << r.out;
  r = RunCli({"dump", db, "--format", "csv"});
  EXPECT_NE(r.out.find("a,1,2"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("b,2,4"), std::string::npos) << r.out;
  const std::string before = Slurp(db);
  r = RunCli({"recalc", db});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("was not written"), std::string::npos) << r.out;
  EXPECT_EQ(Slurp(db), before);
}

// An empty number in imported text is stored empty; the file is sound, so
// the commands that write go on saving it.
TEST(CliSafeWrites, AnImportedEmptyNumberLeavesASoundFile) {
  TempDir dir;
  const std::string db = MakeTally(dir, "a,\nb,2\n");
  CliResult r = RunCli({"check", db});
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  r = RunCli({"dump", db, "--format", "csv"});
  EXPECT_EQ(r.err, "");
  EXPECT_NE(r.out.find("\na,,"), std::string::npos) << r.out;
  r = RunCli({"set", db, "2", "1", "c"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  r = RunCli({"dump", db, "--format", "csv"});
  EXPECT_NE(r.out.find("\na,,"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\nc,2,"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace corvane::testing
