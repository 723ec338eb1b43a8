// The merge command's job (options, backups, output, exit codes), as the
// command-line tool words what the merge of two files answered.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "FileMergeFixture.h"
#include "cli/MergeFiles.h"

namespace corvane::mergetest {
namespace {

using cli::MergeFiles;
using cli::MergeFilesOptions;
using cli::MergeFilesResult;
using cli::MergeOutputFormat;
using cli::ParseMergeOutputFormat;
using cli::kMergeExitFailed;
using cli::kMergeExitOK;
using cli::kMergeExitRefused;
using cli::kMergeExitUsage;

class MergeCommandJob : public FileMerge {
 protected:
  MergeFilesOptions Options() {
    MergeFilesOptions options;
    options.context = &context_;
    return options;
  }
};

MergeFilesOptions Json(EngineContext* context) {
  MergeFilesOptions o;
  o.format = MergeOutputFormat::Json;
  o.context = context;
  return o;
}

TEST_F(MergeCommandJob, TheCommandPrintsTheCountersAsJson) {
  SaveBoth({{On::Handheld, 2000, Do::Add, "D"}, {On::Desktop, 2100, Do::Rename, "B", "B-dt"}});
  const MergeFilesResult r = MergeFiles(hhPath, dtPath, Json(&context_));
  EXPECT_EQ(r.exitCode, kMergeExitOK);
  EXPECT_EQ(r.output,
            "{\"addedToFirst\": 0, \"addedToSecond\": 1, \"firstCountBefore\": 4, "
            "\"firstCountAfter\": 4, \"secondCountBefore\": 3, \"secondCountAfter\": 4, "
            "\"replacedInFirst\": 1, \"replacedInSecond\": 0, \"deletedFromFirst\": 0, "
            "\"deletedFromSecond\": 0, \"restoredToFirst\": 0, \"restoredToSecond\": 0, "
            "\"conflicts\": 0, \"conflictRecords\": [], \"result\": 1}\n");
  EXPECT_EQ(NamesIn(dtPath), "A B-dt C D");
}

TEST_F(MergeCommandJob, TheCommandPrintsOneCounterALine) {
  SaveBoth({{On::Desktop, 2000, Do::Remove, "A"}});
  const MergeFilesResult r = MergeFiles(hhPath, dtPath, Options());
  EXPECT_EQ(r.output,
            "addedToFirst: 0\naddedToSecond: 0\nfirstCountBefore: 3\nfirstCountAfter: 2\n"
            "secondCountBefore: 2\nsecondCountAfter: 2\nreplacedInFirst: 0\n"
            "replacedInSecond: 0\ndeletedFromFirst: 1\ndeletedFromSecond: 0\n"
            "restoredToFirst: 0\nrestoredToSecond: 0\nconflicts: 0\n");
}

// Each file is backed up, under a dated name, before it is overwritten.
TEST_F(MergeCommandJob, TheCommandBacksUpWhatItOverwrites) {
  SaveBoth({{On::Handheld, 2000, Do::Add, "D"}});
  const Bytes hhBefore = Read(hhPath);
  const Bytes dtBefore = Read(dtPath);
  const MergeFilesResult first = MergeFiles(hhPath, dtPath, Options());
  ASSERT_EQ(first.exitCode, kMergeExitOK) << first.messages;
  // 5000 minutes after 1 January 2000 is 4 January, 11:20.
  EXPECT_EQ(Backups(), (std::vector<std::string>{"Inventory.HH.20000104-112000.bak",
                                                 "Inventory.PDB.20000104-112000.bak"}));
  EXPECT_EQ(Read(dir_.Path("Inventory.HH.20000104-112000.bak")), hhBefore);
  EXPECT_EQ(Read(dir_.Path("Inventory.PDB.20000104-112000.bak")), dtBefore);
  // A second run in the same second never replaces a backup.
  {
    auto hh = OpenOn(clock_.ids(), hhPath, handheld_);
    AddNamed(*hh, "E");
    hh->SetFileName(hhPath);
    ASSERT_EQ(hh->Save(hh->GetFileName()), kFileOK);
  }
  ASSERT_EQ(MergeFiles(hhPath, dtPath, Options()).exitCode, kMergeExitOK);
  EXPECT_EQ(Backups().size(), 4u);
  EXPECT_EQ(Read(dir_.Path("Inventory.PDB.20000104-112000.bak")), dtBefore);
  EXPECT_TRUE(std::filesystem::exists(dir_.Path("Inventory.PDB.20000104-112000-2.bak")));
}

// A link of a backup's name is a name taken: never written through.
TEST_F(MergeCommandJob, ABackupIsNeverWrittenThroughALink) {
  SaveBoth({{On::Handheld, 2000, Do::Add, "D"}});
  const Bytes dtBefore = Read(dtPath);
  std::ofstream(dir_.Path("outside.txt")) << "someone's own file\n";
  std::filesystem::create_symlink(dir_.Path("outside.txt"), dir_.Path("Inventory.PDB.20000104-112000.bak"));
  ASSERT_EQ(MergeFiles(hhPath, dtPath, Options()).exitCode, kMergeExitOK);
  std::ifstream outside(dir_.Path("outside.txt"));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(outside), {}), "someone's own file\n");
  EXPECT_EQ(Read(dir_.Path("Inventory.PDB.20000104-112000-2.bak")), dtBefore);
}

// One way, the second file is read and never written or backed up.
TEST_F(MergeCommandJob, OneWayLeavesTheSecondFileAlone) {
  SaveBoth({{On::Handheld, 2000, Do::Add, "D"}, {On::Desktop, 2000, Do::Add, "E"}});
  const Bytes dtBefore = Read(dtPath);
  MergeFilesOptions options = Options();
  options.oneWay = true;
  const MergeFilesResult r = MergeFiles(hhPath, dtPath, options);
  EXPECT_EQ(r.exitCode, kMergeExitOK);
  EXPECT_EQ(NamesIn(hhPath), "A B C D E");
  EXPECT_EQ(Read(dtPath), dtBefore);
  EXPECT_EQ(Backups(), std::vector<std::string>{"Inventory.HH.20000104-112000.bak"});
}

TEST_F(MergeCommandJob, TheCommandOptionsSwitchPartsOff) {
  SaveBoth({{On::Desktop, 2000, Do::Remove, "A"},
            {On::Desktop, 2000, Do::AddItem, "pink"},
            {On::Desktop, 2000, Do::RenameField, "1", "Weight"}});
  MergeFilesOptions options = Options();
  options.noDeletes = options.noPopups = options.noSchema = true;
  ASSERT_EQ(MergeFiles(hhPath, dtPath, options).exitCode, kMergeExitOK);
  CorvanePDB hh(&clock_.ids());
  ASSERT_EQ(hh.OpenFile(hhPath), kFileOK);
  EXPECT_EQ(Names(hh), "A B C");
  EXPECT_EQ(Items(hh), "red green blue");
  EXPECT_EQ(FieldName(1, hh.GetMasterRecord(1)), "Field 2");
}

// Without --keep-newer, copies that cannot be merged are refused whole;
// with it, the newer copy goes over both files after they are backed up.
TEST_F(MergeCommandJob, IncompatibleFilesAreRefusedUnlessKeepNewer) {
  Apply({{On::Desktop, 2000, Do::Add, "E"}});
  // Name becomes a Note: the records stay sound, the field types differ.
  desktop->GetMasterRecord(1).Fields[kNameField].fieldtype = kFieldNote;
  UpdateHeader(desktop->GetMasterRecord(1).masterrecordheader, clock_);
  SaveBoth({});
  const Bytes hhBefore = Read(hhPath);
  const Bytes dtBefore = Read(dtPath);

  MergeFilesResult refused = MergeFiles(hhPath, dtPath, Json(&context_));
  EXPECT_EQ(refused.exitCode, kMergeExitRefused);
  EXPECT_NE(refused.output.find("\"result\": -2}"), std::string::npos) << refused.output;
  EXPECT_NE(refused.messages.find("different field types; nothing was changed"), std::string::npos)
      << refused.messages;
  EXPECT_EQ(Read(hhPath), hhBefore);
  EXPECT_EQ(Read(dtPath), dtBefore);
  EXPECT_TRUE(Backups().empty());

  MergeFilesOptions keep = Json(&context_);
  keep.keepNewer = true;
  MergeFilesResult kept = MergeFiles(hhPath, dtPath, keep);
  EXPECT_EQ(kept.exitCode, kMergeExitOK) << kept.messages;
  EXPECT_EQ(NamesIn(hhPath), "A B C E");
  EXPECT_EQ(NamesIn(dtPath), "A B C E");
  EXPECT_EQ(Backups().size(), 2u);
}

TEST_F(MergeCommandJob, TheCommandReportsAFileItCannotOpen) {
  SaveBoth({});
  const MergeFilesResult r = MergeFiles(hhPath, dir_.Path("nowhere.pdb"), Options());
  EXPECT_EQ(r.exitCode, kMergeExitFailed);
  EXPECT_TRUE(r.output.empty());
  EXPECT_NE(r.messages.find("Cannot open " + dir_.Path("nowhere.pdb")), std::string::npos)
      << r.messages;
  EXPECT_TRUE(Backups().empty());
}

// Records edited in both copies within the same minute are kept as they
// are, so the copies stay different: the merge counts them as conflicts and
// names them in JSON. Nothing else changed, so neither file is written.
TEST_F(MergeCommandJob, RecordsEditedOnBothSidesInOneMinuteAreCountedAsConflicts) {
  SaveBoth({{On::Handheld, 2000, Do::Rename, "B", "B-hh"},
            {On::Desktop, 2000, Do::Rename, "B", "B-dt"},
            {On::Handheld, 2000, Do::Rename, "C", "C-both"},
            {On::Desktop, 2000, Do::Rename, "C", "C-both"}});
  const RecordHeader b = HeaderOf(*handheld, "B-hh");
  const Bytes hhBefore = Read(hhPath);
  const Bytes dtBefore = Read(dtPath);
  const MergeFilesResult json = MergeFiles(hhPath, dtPath, Json(&context_));
  EXPECT_EQ(json.exitCode, kMergeExitOK) << json.messages;
  EXPECT_NE(json.output.find("\"conflicts\": 1, \"conflictRecords\": [\"" +
                             RowHeaderToText(b, true) + "\"]"),
            std::string::npos)
      << json.output;
  EXPECT_NE(json.messages.find("1 record was edited in both copies within the same minute"),
            std::string::npos)
      << json.messages;
  const MergeFilesResult text = MergeFiles(hhPath, dtPath, Options());
  EXPECT_NE(text.output.find("\nconflicts: 1\n"), std::string::npos) << text.output;
  EXPECT_EQ(Read(hhPath), hhBefore);
  EXPECT_EQ(Read(dtPath), dtBefore);
  EXPECT_TRUE(Backups().empty());
}

// A merge that changes nothing writes neither file and makes no backups;
// the sync's merge (SyncFiles) still saves both, for its bookkeeping.
TEST_F(MergeCommandJob, TheCommandWritesNothingWhenTheCopiesAgree) {
  SaveBoth({});
  const Bytes hhBefore = Read(hhPath);
  const Bytes dtBefore = Read(dtPath);
  const MergeFilesResult r = MergeFiles(hhPath, dtPath, Options());
  EXPECT_EQ(r.exitCode, kMergeExitOK);
  EXPECT_NE(r.messages.find("neither file was written"), std::string::npos) << r.messages;
  EXPECT_TRUE(r.outcome.written.empty());
  EXPECT_EQ(Read(hhPath), hhBefore);
  EXPECT_EQ(Read(dtPath), dtBefore);
  EXPECT_TRUE(Backups().empty());
}

// One file given twice (by its name, a link or a hard link) is refused
// before anything is read or written.
TEST_F(MergeCommandJob, TheCommandRefusesTheSameFileTwice) {
  SaveBoth({});
  const std::string soft = dir_.Path("soft.pdb");
  const std::string hard = dir_.Path("hard.pdb");
  std::filesystem::create_symlink(hhPath, soft);
  std::filesystem::create_hard_link(hhPath, hard);
  const Bytes before = Read(hhPath);
  for (const std::string& other : {hhPath, soft, hard}) {
    const MergeFilesResult r = MergeFiles(hhPath, other, Options());
    EXPECT_EQ(r.exitCode, kMergeExitUsage) << other;
    EXPECT_NE(r.messages.find("are the same file"), std::string::npos) << r.messages;
  }
  EXPECT_EQ(Read(hhPath), before);
  EXPECT_TRUE(Backups().empty());
}

// A copy that check finds damaged is not merged: its damage would be
// written into both files.
TEST_F(MergeCommandJob, TheCommandRefusesADamagedCopy) {
  SaveBoth({{On::Handheld, 2000, Do::Add, "D"}});
  Bytes hh = Read(hhPath);
  hh.pop_back();  // the last record loses its last byte
  std::ofstream(hhPath, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(hh.data()), static_cast<std::streamsize>(hh.size()));
  const Bytes dtBefore = Read(dtPath);
  const MergeFilesResult r = MergeFiles(hhPath, dtPath, Options());
  EXPECT_EQ(r.exitCode, kMergeExitFailed);
  EXPECT_NE(r.messages.find(hhPath + " is damaged: "), std::string::npos) << r.messages;
  EXPECT_EQ(Read(dtPath), dtBefore);
  EXPECT_EQ(Read(hhPath), hh);
  EXPECT_TRUE(Backups().empty());
}

TEST(MergeOutputFormat, OnlyTextAndJson) {
  MergeOutputFormat format = MergeOutputFormat::Text;
  EXPECT_TRUE(ParseMergeOutputFormat("json", &format));
  EXPECT_EQ(format, MergeOutputFormat::Json);
  EXPECT_TRUE(ParseMergeOutputFormat("text", &format));
  EXPECT_EQ(format, MergeOutputFormat::Text);
  EXPECT_FALSE(ParseMergeOutputFormat("JSON", &format));
  EXPECT_FALSE(ParseMergeOutputFormat("", &format));
}

}  // namespace
}  // namespace corvane::mergetest
