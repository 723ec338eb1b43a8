// Merging database files: SyncFiles as the sync session uses it, and the
// merge command's job (options, backups, output).
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "TwoDevices.h"
#include "merge/FileMerge.h"
#include "merge/MergeFiles.h"
#include "storage/AtomicFile.h"

namespace corvane::mergetest {
namespace {

class FileMerge : public TwoDevices {
 protected:
  // The handheld and desktop copies as files, after the steps.
  void SaveBoth(const std::vector<Step>& steps) {
    Apply(steps);
    hhPath = dir_.Path("Inventory.HH");
    dtPath = dir_.Path("Inventory.PDB");
    handheld->SetFileName(hhPath);
    desktop->SetFileName(dtPath);
    ASSERT_EQ(handheld->SavePDB(), kFileOK);
    ASSERT_EQ(desktop->SavePDB(), kFileOK);
  }
  static Bytes Read(const std::string& path) {
    Bytes bytes;
    EXPECT_TRUE(ReadWholeFile(path, bytes)) << path;
    return bytes;
  }
  static std::string NamesIn(const std::string& path) {
    CorvanePDB db(&TestIds());
    if (db.OpenFile(path) != kFileOK) return "<cannot open>";
    return Names(db);
  }
  std::vector<std::string> Backups() const {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(hhPath).parent_path()))
      if (entry.path().extension() == ".bak") found.push_back(entry.path().filename().string());
    std::sort(found.begin(), found.end());
    return found;
  }

  MergeFilesOptions Options() {
    MergeFilesOptions options;
    options.context = &context_;
    return options;
  }

  std::string hhPath, dtPath;
};

TEST_F(FileMerge, SyncFilesSavesBothMergedCopies) {
  SaveBoth({{On::Handheld, 2000, Do::Add, "D"}, {On::Desktop, 2100, Do::Rename, "B", "B-dt"}});
  EXPECT_EQ(SyncFiles(hhPath, dtPath, 1, 1, 1, &context_), 1);
  EXPECT_EQ(NamesIn(hhPath), "A B-dt C D");
  EXPECT_EQ(NamesIn(dtPath), "A B-dt C D");
}

TEST_F(FileMerge, SyncFilesLeavesAFileWhoseFlagIsClear) {
  SaveBoth({{On::Handheld, 2000, Do::Add, "D"}});
  const Bytes dtBefore = Read(dtPath);
  EXPECT_EQ(SyncFiles(hhPath, dtPath, 1, 1, 0, &context_), 1);
  EXPECT_EQ(Read(dtPath), dtBefore);
}

// Nothing changed is still saved: the bookkeeping moved.
TEST_F(FileMerge, SyncFilesSavesUnchangedCopiesToo) {
  SaveBoth({});
  EXPECT_EQ(SyncFiles(hhPath, dtPath, 1, 1, 1, &context_), 0);
  CorvanePDB hh(&TestIds());
  ASSERT_EQ(hh.OpenFile(hhPath), kFileOK);
  EXPECT_EQ(hh.GetMasterRecord(1).lastsyncedon, 946684800u + kMergeMinute * 60u);
}

// A file that cannot be opened, or that is not a database, stops the
// merge before anything is written.
TEST_F(FileMerge, AnUnreadableFileChangesNothing) {
  SaveBoth({{On::Handheld, 2000, Do::Add, "D"}});
  const Bytes dtBefore = Read(dtPath);
  const Bytes hhBefore = Read(hhPath);
  const std::string garbage = dir_.Path("garbage.pdb");
  std::ofstream(garbage) << "not a database";
  const std::string truncated = dir_.Path("truncated.pdb");
  std::ofstream(truncated, std::ios::binary)
      .write(reinterpret_cast<const char*>(hhBefore.data()), 700);
  for (const std::string& bad : {dir_.Path("missing.pdb"), garbage, truncated}) {
    EXPECT_EQ(SyncFiles(bad, dtPath, 1, 1, 1, &context_), 0) << bad;
    EXPECT_EQ(SyncFiles(hhPath, bad, 1, 1, 1, &context_), 0) << bad;
  }
  EXPECT_EQ(Read(dtPath), dtBefore);
  EXPECT_EQ(Read(hhPath), hhBefore);
}

// Copies that cannot be merged: the one with the newer schema (the second
// when equal) is written over both files.
TEST_F(FileMerge, SyncFilesKeepsTheNewerOfIncompatibleCopies) {
  struct Case {
    const char* title;
    std::uint32_t hhSchema, dtSchema;
    int fieldType;  // of field 99 on the desktop; 0 keeps the types and changes the identity
    int result;
    const char* kept;  // names in both files afterwards
  };
  const Case cases[] = {
      {"different databases, desktop newer", 2000, 2100, 0, -1, "A B C E"},
      {"different databases, handheld newer", 2100, 2000, 0, -1, "A B C D"},
      {"different databases, same minute", 2000, 2000, 0, -1, "A B C E"},
      {"different field types, handheld newer", 2100, 2000, kFieldInteger, -2, "A B C D"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    SetUp();
    Apply({{On::Handheld, 2000, Do::Add, "D"}, {On::Desktop, 2000, Do::Add, "E"}});
    MasterRecord& dt = desktop->GetMasterRecord(1);
    if (c.fieldType)
      dt.Fields[99].fieldtype = c.fieldType;
    else
      dt.masterrecordheader.unique ^= 0x5555;
    SetStamp(handheld->GetMasterRecord(1).masterrecordheader.modified, c.hhSchema);
    SetStamp(dt.masterrecordheader.modified, c.dtSchema);
    SaveBoth({});
    EXPECT_EQ(SyncFiles(hhPath, dtPath, 1, 1, 1, &context_), c.result);
    EXPECT_EQ(NamesIn(hhPath), c.kept);
    EXPECT_EQ(NamesIn(dtPath), c.kept);
  }
}

MergeFilesOptions Json(EngineContext* context) {
  MergeFilesOptions o;
  o.format = MergeOutputFormat::Json;
  o.context = context;
  return o;
}

TEST_F(FileMerge, TheCommandPrintsTheCountersAsJson) {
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

TEST_F(FileMerge, TheCommandPrintsOneCounterALine) {
  SaveBoth({{On::Desktop, 2000, Do::Remove, "A"}});
  const MergeFilesResult r = MergeFiles(hhPath, dtPath, Options());
  EXPECT_EQ(r.output,
            "addedToFirst: 0\naddedToSecond: 0\nfirstCountBefore: 3\nfirstCountAfter: 2\n"
            "secondCountBefore: 2\nsecondCountAfter: 2\nreplacedInFirst: 0\n"
            "replacedInSecond: 0\ndeletedFromFirst: 1\ndeletedFromSecond: 0\n"
            "restoredToFirst: 0\nrestoredToSecond: 0\nconflicts: 0\n");
}

// Each file is backed up, under a dated name, before it is overwritten.
TEST_F(FileMerge, TheCommandBacksUpWhatItOverwrites) {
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
    auto hh = OpenOn(hhPath, handheld_);
    AddNamed(*hh, "E");
    hh->SetFileName(hhPath);
    ASSERT_EQ(hh->SavePDB(), kFileOK);
  }
  ASSERT_EQ(MergeFiles(hhPath, dtPath, Options()).exitCode, kMergeExitOK);
  EXPECT_EQ(Backups().size(), 4u);
  EXPECT_EQ(Read(dir_.Path("Inventory.PDB.20000104-112000.bak")), dtBefore);
  EXPECT_TRUE(std::filesystem::exists(dir_.Path("Inventory.PDB.20000104-112000-2.bak")));
}

// A disk that fills up part way through a write; the write says why, as
// the system's does.
class FullDisk : public WriteDevice {
 public:
  std::size_t Write(std::FILE* file, const std::uint8_t* bytes, std::size_t n) const override {
    const std::size_t written = std::fwrite(bytes, 1, n / 5, file);
    errno = ENOSPC;
    return written;
  }
};

// A backup is written like every other file: a full disk leaves no part of
// one, nothing is merged, and the reason is the disk's.
TEST_F(FileMerge, AFullDiskLeavesNoHalfWrittenBackupAndNamesTheCause) {
  SaveBoth({{On::Handheld, 2000, Do::Add, "D"}});
  const Bytes hhBefore = Read(hhPath);
  const Bytes dtBefore = Read(dtPath);
  const FullDisk disk;
  FileMergeRequest request;
  request.firstPath = hhPath;
  request.secondPath = dtPath;
  request.backup = true;
  request.context = &context_;
  request.device = &disk;
  const FileMergeOutcome out = MergeDatabaseFiles(request);
  EXPECT_EQ(out.status, FileMergeStatus::BackupFailed);
  EXPECT_NE(out.error.find(std::strerror(ENOSPC)), std::string::npos) << out.error;
  EXPECT_TRUE(Backups().empty());
  EXPECT_EQ(Read(hhPath), hhBefore);
  EXPECT_EQ(Read(dtPath), dtBefore);
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(hhPath).parent_path()))
    EXPECT_EQ(entry.path().filename().string().find(".corvane-"), std::string::npos) << entry.path();
}

// A link of a backup's name is a name taken: never written through.
TEST_F(FileMerge, ABackupIsNeverWrittenThroughALink) {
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
TEST_F(FileMerge, OneWayLeavesTheSecondFileAlone) {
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

TEST_F(FileMerge, TheCommandOptionsSwitchPartsOff) {
  SaveBoth({{On::Desktop, 2000, Do::Remove, "A"},
            {On::Desktop, 2000, Do::AddItem, "pink"},
            {On::Desktop, 2000, Do::RenameField, "1", "Weight"}});
  MergeFilesOptions options = Options();
  options.noDeletes = options.noPopups = options.noSchema = true;
  ASSERT_EQ(MergeFiles(hhPath, dtPath, options).exitCode, kMergeExitOK);
  CorvanePDB hh(&TestIds());
  ASSERT_EQ(hh.OpenFile(hhPath), kFileOK);
  EXPECT_EQ(Names(hh), "A B C");
  EXPECT_EQ(Items(hh), "red green blue");
  EXPECT_EQ(FieldName(1, hh.GetMasterRecord(1)), "Field 2");
}

// Without --keep-newer, copies that cannot be merged are refused whole;
// with it, the newer copy goes over both files after they are backed up.
TEST_F(FileMerge, IncompatibleFilesAreRefusedUnlessKeepNewer) {
  Apply({{On::Desktop, 2000, Do::Add, "E"}});
  // Name becomes a Note: the records stay sound, the field types differ.
  desktop->GetMasterRecord(1).Fields[kNameField].fieldtype = kFieldNote;
  UpdateHeader(desktop->GetMasterRecord(1).masterrecordheader, TestIds().clock());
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

TEST_F(FileMerge, TheCommandReportsAFileItCannotOpen) {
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
TEST_F(FileMerge, RecordsEditedOnBothSidesInOneMinuteAreCountedAsConflicts) {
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
TEST_F(FileMerge, TheCommandWritesNothingWhenTheCopiesAgree) {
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
TEST_F(FileMerge, TheCommandRefusesTheSameFileTwice) {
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
TEST_F(FileMerge, TheCommandRefusesADamagedCopy) {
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
