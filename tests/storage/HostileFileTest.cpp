// Damaged and hostile database files: each is refused with its result code
// and a diagnostic, never a crash or a read outside a buffer.
#include <gtest/gtest.h>

#include <random>

#include "FixedClock.h"
#include "StorageTestUtil.h"
#include "storage/CorvanePDB.h"
#include "storage/FileCheck.h"

namespace corvane {
namespace {

using testing::EntryOffset;
using testing::ReadBytes;
using testing::SetEntryOffset;
using testing::TempDir;

// A saved sample database, built once.
const Bytes& SampleFile() {
  static const Bytes file = [] {
    testing::ScopedFixedClock clock(testing::MakeLocalTime(2015, 4, 4, 4, 4), 1428120240);
    clock.ids().Seed(3);
    TempDir dir;
    CorvanePDB db(&clock.ids());
    testing::BuildSampleDatabase(db);
    db.SetFileName(dir.File("sample.pdb"));
    EXPECT_EQ(db.Save(db.GetFileName()), kFileOK);
    return ReadBytes(dir.File("sample.pdb"));
  }();
  return file;
}

int NumEntries(const Bytes& file) { return testing::NumRecordsField(file); }

// Index of the first data record in the record list.
constexpr int kFirstData = 102;

struct HostileCase {
  const char* name;
  void (*damage)(Bytes&);
  int code;
};

void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

class HostileFileTest : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileFileTest, IsRefusedWithItsCode) {
  const auto& c = GetParam();
  Bytes file = SampleFile();
  c.damage(file);
  TempDir dir;
  testing::WriteBytes(dir.File("bad.pdb"), file);
  CorvanePDB db;
  EXPECT_EQ(db.OpenFile(dir.File("bad.pdb")), c.code) << c.name;
  EXPECT_FALSE(db.LastError().empty()) << c.name;
  EXPECT_EQ(db.GetNumRecords(), 0) << c.name;
  EXPECT_FALSE(db.FileOpen()) << c.name;
  std::cout << "[ diagnostic ] " << c.name << ": " << db.LastError() << "\n";
}

// Moves the data after `index` so that record `index` becomes `size` bytes
// long, fixing the later offsets.
void ResizeRecord(Bytes& file, int index, std::size_t size) {
  const std::uint32_t start = EntryOffset(file, index);
  const std::uint32_t end =
      index + 1 < NumEntries(file) ? EntryOffset(file, index + 1) : static_cast<std::uint32_t>(file.size());
  const long delta = static_cast<long>(size) - static_cast<long>(end - start);
  if (delta > 0)
    file.insert(file.begin() + end, static_cast<std::size_t>(delta), 0);
  else
    file.erase(file.begin() + end + delta, file.begin() + end);
  for (int i = index + 1; i < NumEntries(file); ++i)
    SetEntryOffset(file, i, static_cast<std::uint32_t>(EntryOffset(file, i) + delta));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostileFileTest,
    ::testing::Values(
        HostileCase{"shorter than a header", [](Bytes& f) { f.resize(50); }, kHeaderWrong},
        HostileCase{"record list cut off", [](Bytes& f) { f.resize(kPdbHeaderSize + 8 * 50); },
                    kCouldNotInitialize},
        HostileCase{"cut inside the schema", [](Bytes& f) { f.resize(20000); }, kCouldNotRead},
        HostileCase{"cut inside the data records", [](Bytes& f) { f.resize(EntryOffset(f, 104)); },
                    kCouldNotRead},
        HostileCase{"record starts past the end",
                    [](Bytes& f) { SetEntryOffset(f, 103, static_cast<std::uint32_t>(f.size() + 10)); },
                    kCouldNotRead},
        HostileCase{"record list points backwards",
                    [](Bytes& f) { SetEntryOffset(f, 50, EntryOffset(f, 40)); }, kCouldNotRead},
        HostileCase{"huge offset", [](Bytes& f) { SetEntryOffset(f, 1, 0xFFFFFFF0); }, kCouldNotRead},
        HostileCase{"101 record-list entries", [](Bytes& f) { StoreBE16(f.data() + 76, 101); },
                    kCouldNotRead},
        HostileCase{"no record-list entries", [](Bytes& f) { StoreBE16(f.data() + 76, 0); },
                    kCouldNotRead},
        HostileCase{"more than 65000 records",
                    [](Bytes& f) {
                      // A list of 65103 entries that is all there, pointing
                      // at the end of the file.
                      const std::size_t listEnd = kPdbHeaderSize + 8 * 65103;
                      Bytes grown(listEnd + 16, 0);
                      std::copy(f.begin(), f.begin() + kPdbHeaderSize, grown.begin());
                      StoreBE16(grown.data() + 76, 65103);
                      for (int i = 0; i < 65103; ++i)
                        SetEntryOffset(grown, i, static_cast<std::uint32_t>(listEnd));
                      f = grown;
                    },
                    kCouldNotRead},
        HostileCase{"popup record with 61 items",
                    [](Bytes& f) { f[EntryOffset(f, 3) + 23] = 61; }, kCouldNotRead},
        HostileCase{"popup text outside the record",
                    [](Bytes& f) { StoreBE16(f.data() + EntryOffset(f, 3) + 27 + 18, 0x7FFF); },
                    kCouldNotRead},
        HostileCase{"popup log past the record",
                    [](Bytes& f) { f[EntryOffset(f, 3) + 25] = 200; }, kCouldNotRead},
        HostileCase{"data record over 65535 bytes",
                    [](Bytes& f) { ResizeRecord(f, kFirstData + 1, 65536); }, kCouldNotRead},
        HostileCase{"last record over 65535 bytes",
                    [](Bytes& f) { f.resize(f.size() + 65536, 0); }, kCouldNotRead},
        HostileCase{"popup record over 65535 bytes",
                    [](Bytes& f) { ResizeRecord(f, 7, 70000); }, kCouldNotRead},
        HostileCase{"schema shorter than 35852 bytes",
                    [](Bytes& f) { ResizeRecord(f, 0, 35851); }, kCouldNotRead},
        HostileCase{"empty schema", [](Bytes& f) { ResizeRecord(f, 0, 0); }, kCouldNotRead},
        HostileCase{"deleted log claims more entries",
                    [](Bytes& f) { f[EntryOffset(f, 101) + 23] = 40; }, kCouldNotRead},
        HostileCase{"deleted log cut to its first byte",
                    [](Bytes& f) { ResizeRecord(f, 101, 1); }, kCouldNotRead}));

// A log record that is not a log is ignored, as are short popup records.
TEST(HostileFileLenientTest, UnknownLogRecordIsIgnored) {
  Bytes file = SampleFile();
  file[EntryOffset(file, 101)] = 0;
  TempDir dir;
  testing::WriteBytes(dir.File("log.pdb"), file);
  CorvanePDB db;
  EXPECT_EQ(db.OpenFile(dir.File("log.pdb")), kFileOK) << db.LastError();
  EXPECT_EQ(db.Deleted().Count(), 0);
  EXPECT_EQ(db.GetNumRecords(), 5);
}

TEST(HostileFileLenientTest, ZeroLengthRecordsAreKept) {
  Bytes file = SampleFile();
  ResizeRecord(file, kFirstData + 2, 0);
  TempDir dir;
  testing::WriteBytes(dir.File("z.pdb"), file);
  CorvanePDB db;
  ASSERT_EQ(db.OpenFile(dir.File("z.pdb")), kFileOK) << db.LastError();
  EXPECT_EQ(db.GetRecordSize(2), 0);
  WorkingRecord w = InitWorkingRecordHandle(db.GetMasterRecord());
  EXPECT_EQ(db.GetRecord(2, w), 0) << "no data";
  EXPECT_FALSE(db.ReadRecord(2).has_value());
}

// Every kind of damage at many places of a real file: opening never crashes
// or reads outside a buffer, whatever it answers. The check the open makes
// of the bytes it read finds what checking the file finds. A file that
// opens is then used and encoded again, and that file must open.
struct SweepCounts {
  int opened = 0;
  int refused = 0;
  int damaged = 0;  // opened, with problems found by the check
};

void OpenAndUse(const Bytes& file, const std::string& path, const std::string& savePath,
                SweepCounts& counts) {
  testing::WriteBytes(path, file);
  CorvanePDB db;
  std::vector<std::string> problems{"left from before"};
  const int result = db.OpenFile(path, &problems);
  ++(result == kFileOK ? counts.opened : counts.refused);
  if (result != kFileOK) {
    ASSERT_TRUE(result == kHeaderWrong || result == kCouldNotInitialize || result == kCouldNotRead)
        << result;
    ASSERT_FALSE(db.LastError().empty());
    ASSERT_EQ(db.GetNumRecords(), 0);
    ASSERT_TRUE(problems.empty());
    return;
  }
  ASSERT_EQ(problems, CheckDatabaseFile(path));
  counts.damaged += problems.empty() ? 0 : 1;
  for (int i = 0; i < db.GetNumRecords(); ++i) {
    if (auto w = db.ReadRecord(i)) {
      int size = 0;
      std::vector<std::uint8_t> value(70000);
      db.GetFieldOfRecordN(i, 0, value.data(), &size);
      (void)WriteWorkingRecord(*w, db.GetMasterRecord());
    }
    (void)db.RowHeaderToText(i, true);
  }
  for (int f = 0; f < kNumFields; ++f) {
    VeskGUID id{};
    (void)db.GetPopupValue(f, id);
    (void)db.GetPopupVal(f, "probe", &id);
  }
  // What a save would write (encoded in memory: the sweeps save thousands
  // of times) opens again.
  const Bytes encoded = db.EncodeFile();
  if (!encoded.empty()) {
    testing::WriteBytes(savePath, encoded);
    CorvanePDB again;
    ASSERT_EQ(again.OpenFile(savePath), kFileOK) << again.LastError();
  } else {
    ASSERT_FALSE(db.LastError().empty());
  }
}

// Checking a file reads only as much of it as a database can use; what it
// finds is what the check of the whole file's bytes finds, for the file as
// saved as for one with more bytes after its last record than a record can
// hold. Each damage is seen: the check finds more than in the saved file.
TEST(FileCheckReadTest, FindsWhatTheWholeBytesShow) {
  struct Case {
    const char* name;
    void (*make)(Bytes&);
    bool damaged;
  };
  const Case cases[] = {
      {"as saved", [](Bytes&) {}, false},
      {"200 KB after the last record", [](Bytes& f) { f.resize(f.size() + 200000, 0x5A); }, true},
      {"one byte more than a record holds",
       [](Bytes& f) {
         const std::size_t last = EntryOffset(f, NumEntries(f) - 1);
         f.resize(last + 65536, 0);
       },
       true},
      {"last record starts past the end",
       [](Bytes& f) { SetEntryOffset(f, NumEntries(f) - 1, static_cast<std::uint32_t>(f.size() + 9)); },
       true},
      {"shorter than a header", [](Bytes& f) { f.resize(40); }, true},
      {"not a database, large", [](Bytes& f) { f.assign(300000, 'x'); }, true},
  };
  const std::vector<std::string> saved = CheckDatabaseBytes(SampleFile());
  TempDir dir;
  const std::string path = dir.File("checked.pdb");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes file = SampleFile();
    c.make(file);
    testing::WriteBytes(path, file);
    const std::vector<std::string> problems = CheckDatabaseFile(path);
    EXPECT_EQ(problems, CheckDatabaseBytes(file));
    EXPECT_EQ(problems != saved, c.damaged);
  }
  EXPECT_EQ(CheckDatabaseFile(dir.File("missing.pdb")), std::vector<std::string>{"cannot read the file"});
  EXPECT_EQ(CheckDatabaseFile(dir.path().string()), std::vector<std::string>{"cannot read the file"});
}

TEST(CorruptionSweepTest, FlippedBytesNeverCrash) {
  const Bytes& good = SampleFile();
  TempDir dir(/*inMemory=*/true);
  SweepCounts counts;
  std::mt19937 rng(7);
  std::vector<std::size_t> positions;
  for (std::size_t p = 0; p < kPdbHeaderSize + 8 * 108; ++p) positions.push_back(p);  // header, list
  for (int i = 0; i < 600; ++i) positions.push_back(rng() % good.size());
  for (std::size_t p = EntryOffset(good, kFirstData); p < good.size(); p += 7) positions.push_back(p);
  const std::uint8_t masks[] = {0x01, 0x80, 0xFF, 0x10};
  int n = 0;
  for (std::size_t p : positions) {
    Bytes file = good;
    file[p] ^= masks[n++ % 4];
    SCOPED_TRACE("flipped byte " + std::to_string(p));
    OpenAndUse(file, dir.File("flip.pdb"), dir.File("flip-saved.pdb"), counts);
    if (::testing::Test::HasFatalFailure()) return;
  }
  EXPECT_GT(counts.opened, 0);
  EXPECT_GT(counts.refused, 0);
  EXPECT_GT(counts.damaged, 0);
}

TEST(CorruptionSweepTest, TruncatedFilesNeverCrash) {
  const Bytes& good = SampleFile();
  TempDir dir(/*inMemory=*/true);
  SweepCounts counts;
  std::vector<std::size_t> lengths;
  for (std::size_t n = 0; n < 1000; n += 3) lengths.push_back(n);
  for (std::size_t n = 1000; n < good.size(); n += 211) lengths.push_back(n);
  for (int i = 0; i < 112; ++i) {
    lengths.push_back(EntryOffset(good, i));
    lengths.push_back(EntryOffset(good, i) + 1);
  }
  for (std::size_t n : lengths) {
    if (n > good.size()) continue;
    Bytes file(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
    SCOPED_TRACE("cut to " + std::to_string(n));
    OpenAndUse(file, dir.File("cut.pdb"), dir.File("cut-saved.pdb"), counts);
    if (::testing::Test::HasFatalFailure()) return;
  }
  EXPECT_GT(counts.opened, 0);
  EXPECT_GT(counts.refused, 0);
}

TEST(CorruptionSweepTest, RandomRecordListsNeverCrash) {
  const Bytes& good = SampleFile();
  TempDir dir(/*inMemory=*/true);
  SweepCounts counts;
  std::mt19937 rng(11);
  for (int round = 0; round < 300; ++round) {
    Bytes file = good;
    const int entries = NumEntries(file);
    if (round % 2) {
      // Anywhere: mostly out of order or past the end.
      for (int k = 0; k < 3; ++k) {
        const int i = static_cast<int>(rng() % entries);
        SetEntryOffset(file, i, static_cast<std::uint32_t>(rng() % (file.size() + 100)));
      }
    } else {
      // Between its neighbours: the list stays in order, records change size.
      const int i = 1 + static_cast<int>(rng() % (entries - 2));
      const std::uint32_t lo = EntryOffset(file, i - 1);
      const std::uint32_t hi = EntryOffset(file, i + 1);
      SetEntryOffset(file, i, lo + static_cast<std::uint32_t>(rng() % (hi - lo + 1)));
    }
    SCOPED_TRACE("round " + std::to_string(round));
    OpenAndUse(file, dir.File("list.pdb"), dir.File("list-saved.pdb"), counts);
    if (::testing::Test::HasFatalFailure()) return;
  }
  EXPECT_GT(counts.opened, 0);
  EXPECT_GT(counts.refused, 0);
}

}  // namespace
}  // namespace corvane
