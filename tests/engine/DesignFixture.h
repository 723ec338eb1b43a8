// The fixture of the design tests: the sample databases written into a
// folder of their own, a database made from delimited text, and saving
// with the file checks and reading back.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "FixedClock.h"
#include "TempDir.h"
#include "engine/DelimitedImport.h"
#include "engine/EngineContext.h"
#include "engine/FieldText.h"
#include "engine/TextSource.h"
#include "engine/design/DesignFields.h"
#include "storage/FileCheck.h"

namespace corvane {

using namespace design;

// Later than the samples' stamps, so that any new stamp shows.
const LocalTime kLater{2031, 6, 1, 12, 0, 0, false};

// Each test gets a new fixture object, so each test starts with its own folder of freshly written
// samples and the same fixed clock.
class Design : public ::testing::Test {
 protected:
  Design() : clock_(kLater, 1938168000), context_(clock_) {
    SetGlobalFormats(context_.formats, "%m/%d/%Y", "%H:%M:%S", ".");
    const std::string command = std::string(CORVANE_MAKE_SAMPLES) + " '" + dir_.path().string() + "' >/dev/null";
    // The sample tool's output is discarded and only its exit status counts: a nonzero status
    // throws, so the test fails before its body runs.
    if (std::system(command.c_str()) != 0) throw std::runtime_error("corvane-make-samples failed");
  }

  std::unique_ptr<Database> Open(const std::string& name) {
    auto db = std::make_unique<Database>(context_);
    // A failed open is recorded as a test failure but is not fatal, and the caller still gets the
    // database object.
    EXPECT_TRUE(db->OpenFile(dir_ / name).ok()) << name;
    return db;
  }

  std::unique_ptr<Database> FromCsv(const std::string& text) {
    auto db = std::make_unique<Database>(context_);
    MemoryTextSource source(text);
    int added = 0;
    // The text is imported as a new comma-delimited database; a failed import is recorded and the
    // database is still returned.
    const Result imported = CSVToPDB(source, *db, true, &added, kImportNewDatabase, ",");
    EXPECT_TRUE(imported.ok()) << imported.message;
    db->Store().SetDatabaseName("FromCsv");
    // The file name lies in the test folder, so SaveCheckReopen writes there, next to the samples.
    db->SetFileName(dir_ / "FromCsv.pdb");
    return db;
  }

  // Saves, checks the file and reads it back.
  std::unique_ptr<Database> SaveCheckReopen(Database& db) {
    // The path is read before saving, so the file check and the reopen both use the file that Save
    // wrote.
    const std::string path = db.GetFileName();
    EXPECT_TRUE(db.Save(db.GetFileName()).ok()) << db.LastError();
    const auto problems = CheckDatabaseFile(path);
    EXPECT_TRUE(problems.empty()) << (problems.empty() ? "" : problems.front());
    auto back = std::make_unique<Database>(context_);
    EXPECT_TRUE(back->OpenFile(path).ok());
    return back;
  }

  static std::string Text(const Database& db, int record, const std::string& field) {
    const int f = FindFieldByName(db.GetMasterRecord(), field);
    EXPECT_GE(f, 0) << field;
    std::string text;
    GetFieldOfRecordNStr(db, record, f, text, kUnbounded, 1);
    return text;
  }
  static std::vector<std::string> Column(const Database& db, const std::string& field) {
    std::vector<std::string> texts;
    for (int i = 0; i < db.GetNumRecords(); ++i) texts.push_back(Text(db, i, field));
    return texts;
  }
  // Unlike Text, this does not check the result, so a missing name yields whatever FindFieldByName
  // returns for not found.
  static int Field(const Database& db, const std::string& name) {
    return FindFieldByName(db.GetMasterRecord(), name);
  }
  static std::vector<Bytes> Headers(const Database& db) {
    std::vector<Bytes> headers;
    for (int i = 0; i < db.GetNumRecords(); ++i) {
      const ByteView r = db.GetRawRecord(i);
      // The first 23 bytes of each raw record are kept; tests sort and compare them to see whether
      // records kept their stamps.
      headers.emplace_back(r.begin(), r.begin() + 23);
    }
    return headers;
  }

  // The members are built in declaration order, so context_ is built from an already built clock_,
  // and dir_ is destroyed last.
  testing::TempDir dir_;
  testing::FixedClock clock_;
  EngineContext context_;
};

// A small database made from delimited text by FromCsv.
inline const char* const kCsv =
    "Name,Qty,Price,When,Kind,Done\n"
    "Bolt,12,0.25,01/02/2024,Hardware,1\n"
    "Nut,7,0.1,03/15/2024,Hardware,0\n"
    "Paint,2,12.5,,Paint,yes\n";

}  // namespace corvane
