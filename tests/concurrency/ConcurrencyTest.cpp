// Work on different databases at the same time on different threads: open,
// edit, sort, import with different formats and delimiters, export, merge
// and save, each job in an engine context of its own. Every result must be
// the one the same work gives when the jobs run one after another. Built
// with ThreadSanitizer by scripts/test.sh.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "FixedClock.h"
#include "TempDir.h"
#include "engine/Database.h"
#include "engine/DelimitedExport.h"
#include "engine/DelimitedImport.h"
#include "engine/FieldText.h"
#include "engine/RecordEdit.h"
#include "engine/RecordValues.h"
#include "engine/Sorting.h"
#include "merge/Merge.h"
#include "base/AtomicFile.h"

namespace corvane {
namespace {

using testing::FixedClock;
using testing::MakeLocalTime;
using testing::TempDir;

enum Field : int { kName, kAmount, kWhen, kCount };

struct Outcome {
  int imported = 0;
  std::string exported;
  int mergeResult = 0;
  Bytes saved;
  Bytes copySaved;
  std::string error;
};

// The text of one job's import: amounts in its decimal style, dates in its
// date format, values separated by its delimiter.
std::string ImportText(int job, char delimiter, const DisplayFormats& formats) {
  std::string text = "Name" + std::string(1, delimiter) + "Amount" + delimiter + "When" + delimiter + "Count\n";
  const char point = formats.numericformat == 1 ? ',' : '.';
  for (int i = 0; i < 300; ++i) {
    const int month = 1 + (i * 7 + job) % 12, day = 1 + (i * 13) % 28, year = 1990 + (i * 3 + job) % 30;
    const std::string date = formats.dateformat == 2 ? std::to_string(day) + "/" + std::to_string(month) + "/" +
                                                           std::to_string(year)
                                                     : std::to_string(month) + "/" + std::to_string(day) + "/" +
                                                           std::to_string(year);
    text += "item " + std::to_string((i * 37 + job) % 1000) + delimiter;
    text += std::to_string((i * 53 + job * 11) % 997) + point + std::to_string(i % 100) + delimiter;
    text += date + delimiter + std::to_string(i * job) + "\n";
  }
  return text;
}

Outcome RunJob(const std::filesystem::path& folder, int job) {
  Outcome out;
  FixedClock clock(MakeLocalTime(2024, 1 + job % 12, 10, 9, job), 1700000000 + job * 3600);
  EngineContext context(clock);
  context.identities.Seed(100 + static_cast<std::uint32_t>(job));
  static constexpr std::array<const char*, 2> kDates = {"%m/%d/%Y", "%d/%m/%Y"};
  static constexpr std::array<const char*, 2> kTimes = {"%H:%M:%S", "%I:%M %p"};
  SetGlobalFormats(context.formats, kDates[job % 2], kTimes[job % 2], job % 3 == 0 ? "," : ".");
  const char delimiter = ",;\t|"[job % 4];
  const std::string path = (folder / "db.pdb").string();

  {
    // A new database of four fields, filled by importing text.
    Database db(context);
    db.Store().SetDatabaseName("Job" + std::to_string(job));
    const std::array<int, 4> types = {kFieldText, kFieldFloat, kFieldDate, kFieldInteger};
    for (int f = 0; f < 4; ++f) {
      FieldDefType& def = db.GetMasterRecord().Fields[static_cast<std::size_t>(f)];
      def.fieldtype = types[static_cast<std::size_t>(f)];
      def.sizealloc = 40;
      SetFixedText(def.fieldname, "F" + std::to_string(f));
    }
    const std::string text = ImportText(job, delimiter, context.formats);
    MemoryTextSource source(text);
    if (const Result imported = CSVToPDB(source, db, true, &out.imported, kImportAppend, std::string(1, delimiter));
        !imported) {
      out.error = "import: " + imported.message;
      return out;
    }
    db.SetFileName(path);
    if (const Result saved = db.Save(db.GetFileName()); !saved) {
      out.error = "first save: " + saved.message;
      return out;
    }
  }

  Database db(context);
  if (const Result opened = db.Open(path); !opened) {
    out.error = "open: " + opened.message;
    return out;
  }
  // Edits: one field set from text, a record added the way the form adds one.
  int record = 3;
  SetFieldOFRecordNStr(db, &record, kName, "edited " + std::to_string(job));
  auto working = LoadRecordForForm(db, kNewRecord, true);
  if (!working) {
    out.error = "new record";
    return out;
  }
  SetFieldStr(db, kName, "added", db.GetMasterRecord(), *working);
  SetFieldStr(db, kAmount, job % 3 == 0 ? "1,25" : "1.25", db.GetMasterRecord(), *working);
  int added = kNewRecord;
  SaveRecordToPDB(db, *working, &added, true);
  // Sorted by amount, largest first, then by name.
  db.GetMasterRecord().Sorts[0] = SortType{kAmount, 0};
  db.GetMasterRecord().Sorts[1] = SortType{kName, 1};
  Sort(db);
  if (const Result exported = ExportRecordsToText(db, job % 2 == 1, true, std::string(1, delimiter), out.exported);
      !exported) {
    out.error = "export: " + exported.message;
    return out;
  }

  // A copy that changed elsewhere, merged both ways.
  const std::string copyPath = (folder / "copy.pdb").string();
  Database copy(context);
  db.SetFileName(copyPath);
  if (!db.Save(db.GetFileName()) || !copy.OpenFile(copyPath)) {
    out.error = "copy";
    return out;
  }
  db.SetFileName(path);
  int renamed = 10;
  SetFieldOFRecordNStr(copy, &renamed, kName, "renamed in the copy");
  copy.Store().DeleteRecord(20, false, true);
  out.mergeResult = MultiSyncDatabases(db, copy, 1);

  if (!db.Save(db.GetFileName()) || !copy.Save(copy.GetFileName())) {
    out.error = "final save";
    return out;
  }
  ReadWholeFile(path, out.saved);
  ReadWholeFile(copyPath, out.copySaved);
  return out;
}

constexpr int kJobs = 6;

std::vector<std::filesystem::path> Folders(const TempDir& dir, const std::string& name) {
  std::vector<std::filesystem::path> folders;
  for (int job = 0; job < kJobs; ++job) {
    folders.push_back(dir.path() / (name + std::to_string(job)));
    std::filesystem::create_directories(folders.back());
  }
  return folders;
}

TEST(Concurrency, JobsOnDifferentDatabasesGiveTheSerialResults) {
  TempDir dir;
  const auto serialFolders = Folders(dir, "serial");
  std::vector<Outcome> serial;
  for (int job = 0; job < kJobs; ++job) serial.push_back(RunJob(serialFolders[static_cast<std::size_t>(job)], job));

  const auto parallelFolders = Folders(dir, "parallel");
  std::vector<Outcome> parallel(kJobs);
  {
    std::vector<std::jthread> threads;
    for (int job = 0; job < kJobs; ++job)
      threads.emplace_back([&, job] {
        parallel[static_cast<std::size_t>(job)] = RunJob(parallelFolders[static_cast<std::size_t>(job)], job);
      });
  }

  for (int job = 0; job < kJobs; ++job) {
    SCOPED_TRACE(job);
    const Outcome& s = serial[static_cast<std::size_t>(job)];
    const Outcome& p = parallel[static_cast<std::size_t>(job)];
    ASSERT_EQ(s.error, "");
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(s.imported, 300);
    EXPECT_EQ(s.mergeResult, 1);
    EXPECT_EQ(p.imported, s.imported);
    EXPECT_EQ(p.exported, s.exported);
    EXPECT_EQ(p.mergeResult, s.mergeResult);
    EXPECT_EQ(p.saved, s.saved);
    EXPECT_EQ(p.copySaved, s.copySaved);
  }
  // Each job worked in its own formats: decimal commas only where chosen.
  EXPECT_NE(serial[0].exported.find("1,25"), std::string::npos);
  EXPECT_NE(serial[1].exported.find("1.25"), std::string::npos);
  EXPECT_NE(serial[1].exported.find(';'), std::string::npos);
}

}  // namespace
}  // namespace corvane
