// The indexed merge against the plain one (every lookup a walk in record or
// log order) on randomised pairs of copies: both must leave identical
// databases and counters. The pairs are made to hit the awkward corners:
// equal stamps, stamps equal to logged ones, several records with one
// identity, log entries for records that still exist, duplicate log
// entries, records without a header and a record log at its capacity.
#include <gtest/gtest.h>

#include <random>

#include "MergeTestSupport.h"
#include "ReferenceMerge.h"
#include "merge/DatabaseMerger.h"
#include "merge/Merge.h"

namespace corvane::mergetest {
namespace {

constexpr int kOtherPopupField = 5;

class RandomSide {
 public:
  RandomSide(CorvanePDB& db, CorvanePDB& other, std::mt19937& rng, PinnedClock& clock)
      : db_(db), other_(other), rng_(rng), clock_(clock) {}

  int Pick(int n) { return n <= 0 ? 0 : static_cast<int>(rng_() % static_cast<unsigned>(n)); }
  bool Chance(int percent) { return Pick(100) < percent; }
  std::uint32_t Minute() { return 1000 + static_cast<std::uint32_t>(Pick(4)); }

  void RandomChange() {
    clock_.SetMinute(Minute());
    const int n = db_.GetNumRecords();
    switch (Pick(12)) {
      case 0:
      case 1:
        if (n) Rename(db_, NameOf(db_, Pick(n)), "e" + std::to_string(next_++));
        break;
      case 2:
      case 3:
        if (n) db_.DeleteRecord(Pick(n), false, true);
        break;
      case 4:
        AddNamed(db_, "n" + std::to_string(next_++));
        break;
      case 5:  // a second record with an existing identity
        if (n) AddCopy(Pick(n));
        break;
      case 6:  // a log entry for a record of either side
        LogIdentityOf(Chance(50) ? db_ : other_);
        break;
      case 7:
        if (Chance(30)) AddWithoutHeader();
        break;
      case 8:
        PopupChange(kKindField);
        break;
      case 9:
        PopupChange(kOtherPopupField);
        break;
      case 10:
        if (Chance(30)) UpdateHeader(db_.GetMasterRecord(1).masterrecordheader, clock_);
        break;
      default:
        PopupChange(Chance(50) ? kKindField : kOtherPopupField);
        break;
    }
  }

  // Logs a few of this side's records and buries them under junk entries,
  // so that deletions made by the merge push them out of the full log.
  void FillLog() {
    for (int k = 0; k < 3 && db_.GetNumRecords(); ++k)
      db_.DeleteRecord(Pick(db_.GetNumRecords()), false, true);
    const int junk = static_cast<int>(kMaxDeletedEntries) - db_.Deleted().Count() - Pick(3);
    for (int k = 0; k < junk; ++k) {
      DeletedRecordGUID e;
      for (auto& b : e.user) b = static_cast<std::uint8_t>(rng_());
      db_.Deleted().Add(e);
    }
  }

 private:
  void AddCopy(int index) {
    RecordHeader header;
    if (!db_.GetRecordHeader(index, &header)) return;
    Bytes bytes = db_.GetRecord(index)->data.ToBytes();
    SetStamp(header.modified, 999 + static_cast<std::uint32_t>(Pick(6)));
    WriteRecordHeaderIntoMemory(header, bytes.data() + 1);
    const int at = db_.AddRawRecord(bytes, false, nullptr);
    if (at != 99999 && Chance(50)) Rename(db_, NameOf(db_, at), "d" + std::to_string(next_++));
  }

  void LogIdentityOf(CorvanePDB& source) {
    RecordHeader header;
    if (!source.GetNumRecords() || !source.GetRecordHeader(Pick(source.GetNumRecords()), &header))
      return;
    DeletedRecordGUID entry = DeletedEntryFromHeader(header);
    SetStamp(entry.modified, 999 + static_cast<std::uint32_t>(Pick(6)));
    db_.Deleted().Add(entry);
  }

  void AddWithoutHeader() {
    if (!db_.GetNumRecords()) return;
    Bytes bytes = db_.GetRecord(Pick(db_.GetNumRecords()))->data.ToBytes();
    if (bytes.size() < 23 || bytes[0] != 22) return;
    bytes.erase(bytes.begin() + 1, bytes.begin() + 23);
    bytes[0] = 0;
    db_.AddRawRecord(bytes, false, nullptr);
  }

  void PopupChange(int field) {
    PopupField& list = *db_.GetPopupList(field);
    const int n = list.numpopups();
    switch (Pick(6)) {
      case 0:
      case 1:
        if (n) db_.SetPopupValue("p" + std::to_string(next_++), field, Pick(n), true);
        break;
      case 2:
        if (n) db_.DeletePopupItem(Pick(n), field, false);
        break;
      case 3:
        db_.AddPopupValue("q" + std::to_string(next_++), field);
        break;
      case 4:  // an item with an existing identity and another stamp
        if (n && n < kMaxPopups) {
          PopupHeader header = list.items[static_cast<std::size_t>(Pick(n))].header;
          SetStamp(header.modified, 999 + static_cast<std::uint32_t>(Pick(6)));
          const int at = db_.AddPopupValue("c" + std::to_string(next_++), field);
          if (at >= 0) list.items[static_cast<std::size_t>(at)].header = header;
        }
        break;
      default: {  // a logged identity of an item of either side
        const PopupField& source = *(Chance(50) ? db_ : other_).GetPopupList(field);
        if (!source.numpopups()) break;
        PopupHeader header = source.items[static_cast<std::size_t>(Pick(source.numpopups()))].header;
        SetStamp(header.modified, 999 + static_cast<std::uint32_t>(Pick(6)));
        AddToDeletedPopupLog(list, header);
        break;
      }
    }
  }

  CorvanePDB& db_;
  CorvanePDB& other_;
  std::mt19937& rng_;
  PinnedClock& clock_;
  int next_ = 0;
};

struct Outcome {
  int result = 0;
  MultiSyncResults counts;
  Bytes first, second;
};

TEST(MergeEquivalence, IndexedMergeMatchesThePlainMergeOnRandomPairs) {
  PinnedClock clock(1000);
  TempDir dir;
  const std::string basePath = dir.Path("base.pdb");
  const std::string firstPath = dir.Path("first.pdb");
  const std::string secondPath = dir.Path("second.pdb");
  int changedRuns = 0;

  for (std::uint32_t seed = 1; seed <= 150; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    clock.ids().Seed(seed);
    clock.SetMinute(1000);
    auto base = NewDatabase(clock.ids());
    const int records = static_cast<int>(rng() % 40);
    for (int i = 0; i < records; ++i) AddNamed(*base, "r" + std::to_string(i));
    for (int field : {kKindField, kOtherPopupField})
      for (int i = static_cast<int>(rng() % 10); i > 0; --i)
        base->AddPopupValue("i" + std::to_string(i), field);
    CopyThroughFile(*base, basePath);

    {
      auto first = OpenOn(clock.ids(), basePath, Device{1, 1});
      auto second = OpenOn(clock.ids(), basePath, Device{2, 2});
      RandomSide a(*first, *second, rng, clock);
      RandomSide b(*second, *first, rng, clock);
      if (rng() % 8 == 0) a.FillLog();
      for (int k = static_cast<int>(rng() % 30); k > 0; --k) (rng() % 2 ? a : b).RandomChange();
      WriteCopy(*first, firstPath);
      WriteCopy(*second, secondPath);
    }

    const int twoWay = static_cast<int>(rng() % 4 != 0);
    MultiSyncOptions options;
    options.deleteFromSecond = rng() % 4 != 0;
    options.deleteFromFirst = rng() % 4 != 0;
    options.mergePopups = rng() % 4 != 0;
    options.mergeSchema = rng() % 4 != 0;
    clock.SetMinute(2000);

    auto run = [&](bool indexed) {
      CorvanePDB first(&clock.ids()), second(&clock.ids());
      EXPECT_EQ(first.OpenFile(firstPath), kFileOK);
      EXPECT_EQ(second.OpenFile(secondPath), kFileOK);
      clock.ids().Seed(seed);
      Outcome out;
      out.result = indexed ? MultiSyncDatabasesVerbose(first, second, twoWay, options, &out.counts)
                           : ReferenceMultiSync(first, second, twoWay, options, &out.counts);
      out.first = first.EncodeFile();
      out.second = second.EncodeFile();
      return out;
    };
    const Outcome indexed = run(true);
    const Outcome plain = run(false);
    EXPECT_EQ(indexed.result, plain.result);
    EXPECT_EQ(Changes(indexed.counts), Changes(plain.counts));
    EXPECT_EQ(indexed.counts, plain.counts);
    EXPECT_TRUE(indexed.first == plain.first);
    EXPECT_TRUE(indexed.second == plain.second);
    changedRuns += indexed.result == 1;
  }
  // The pairs really differ: most runs have something to merge.
  EXPECT_GT(changedRuns, 100);
}

}  // namespace
}  // namespace corvane::mergetest
