// The merge of two large copies of one database, each with a few thousand
// changes of its own: edits, deletions and new records.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "engine/Database.h"
#include "merge/DatabaseDiff.h"
#include "merge/Merge.h"
#include "storage/CorvanePDB.h"

namespace corvane {
namespace {

// Holds one side's copy as plain data: its master record, encoded records and deleted log. Load
// builds a fresh store from it, so each iteration can start from the same copy without rebuilding
// it inside the timing.
struct Prototype {
  MasterRecord master;
  std::vector<Bytes> records;
  DeletedLog log;
};

// Appends the decimal form of k to the prefix; for example, Name("edited ", 3) gives "edited 3".
std::string Name(const char* prefix, long k) {
  std::string name(prefix);
  name += std::to_string(k);
  return name;
}

// Encodes one record with a text name in field 0. The id's low three bytes go into header user
// bytes 5 to 7, lowest byte first. For example, id 1<<20 gives 0x00, 0x00, 0x10. The created stamp
// is fixed at 1000, and unique takes the low 16 bits of id*7.
Bytes MakeRecord(const MasterRecord& master, std::uint32_t id, std::uint32_t stamp,
                 const std::string& name) {
  WorkingRecord working = InitWorkingRecordHandle(master);
  RecordHeader header;
  std::memcpy(header.user.data(), "duvid", 5);
  header.user[5] = static_cast<std::uint8_t>(id);
  header.user[6] = static_cast<std::uint8_t>(id >> 8);
  header.user[7] = static_cast<std::uint8_t>(id >> 16);
  SetStamp(header.created, 1000);
  SetStamp(header.modified, stamp);
  header.unique = static_cast<std::uint16_t>(id * 7);
  SetHeader(header, working);
  auto slot = WorkingSlot(0, working);
  // Copies at most slot.size() - 1 bytes of the name, so a long name never reaches the slot's last
  // byte.
  std::memcpy(slot.data(), name.data(), std::min(name.size(), slot.size() - 1));
  return WriteWorkingRecord(working, master);
}

// One side's copy: the base records with `edits` restamped, `deletes`
// removed (and logged) and `adds` new ones, chosen by `seed`.
Prototype MakeSide(const MasterRecord& master, const std::vector<Bytes>& base, int edits,
                   int deletes, int adds, std::uint32_t seed, std::uint32_t firstNewId) {
  Prototype p;
  p.master = master;
  p.records = base;
  // A fixed seed makes each side's changes the same on every run. TwoCopies passes different seeds
  // to the two sides.
  std::mt19937 rng(seed);
  for (int k = 0; k < edits; ++k) {
    // Edits run before any deletion, so index i still holds the base record with id i and the
    // rewrite keeps that id. The new stamp of 2000 to 2099 is later than the base's 1000. Indices
    // are drawn with replacement, so one record may be edited twice.
    const std::size_t i = rng() % p.records.size();
    p.records[i] = MakeRecord(master, static_cast<std::uint32_t>(i), 2000 + rng() % 100,
                              Name("edited ", k));
  }
  // Deletions draw from the shrinking vector and may remove an edited record. A deletion is logged
  // only when its header can be read.
  for (int k = 0; k < deletes; ++k) {
    const std::size_t i = rng() % p.records.size();
    RecordHeader header;
    if (GetHeaderOfRecord(p.records[i], header)) p.log.Add(DeletedEntryFromHeader(header));
    p.records.erase(p.records.begin() + static_cast<std::ptrdiff_t>(i));
  }
  // New records take consecutive ids from firstNewId upward.
  for (int k = 0; k < adds; ++k)
    p.records.push_back(MakeRecord(master, firstNewId + static_cast<std::uint32_t>(k),
                                   2000 + rng() % 100, Name("new ", k)));
  return p;
}

// Merging changes both stores, so each iteration needs new ones built from the unchanged
// prototype.
std::unique_ptr<CorvanePDB> Load(const Prototype& p) {
  auto db = std::make_unique<CorvanePDB>();
  db->GetMasterRecord(1) = p.master;
  db->Deleted() = p.log;
  for (const Bytes& bytes : p.records) db->AddRawRecord(bytes, false, nullptr);
  return db;
}

// Two copies of `count` records, each side with `changes` edits, a third as
// many deletions and as many new records.
std::pair<Prototype, Prototype> TwoCopies(int count, int changes) {
  MasterRecord master;
  IdentitySource ids;
  // Field 0 is made text because MakeRecord writes the name into slot 0.
  SetDefaultRecordInfo(master, ids);
  master.Fields[0].fieldtype = kFieldText;
  std::vector<Bytes> base;
  base.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i)
    base.push_back(MakeRecord(master, static_cast<std::uint32_t>(i), 1000, Name("record ", i)));
  // New ids start at 1<<20 on the first side and 2<<20 on the second, so the two sides never add
  // records with the same id. For example, changes = 3000 gives each side 3000 edits, 1000
  // deletions and 1000 additions.
  return {MakeSide(master, base, changes, changes / 3, changes / 3, 1, 1u << 20),
          MakeSide(master, base, changes, changes / 3, changes / 3, 2, 2u << 20)};
}

void BM_MergeTwoLargeCopies(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const int changes = static_cast<int>(state.range(1));
  // The copies are generated once, outside the timed loop.
  const auto [first, second] = TwoCopies(count, changes);

  MultiSyncResults counts;
  for (auto _ : state) {
    // Loading is paused, so only the merge itself is timed.
    state.PauseTiming();
    auto a = Load(first);
    auto b = Load(second);
    state.ResumeTiming();
    benchmark::DoNotOptimize(MultiSyncDatabasesVerbose(*a, *b, 1, MultiSyncOptions::All(), &counts));
    state.PauseTiming();
    a.reset();
    b.reset();
    state.ResumeTiming();
  }
  // These counters report what the last iteration left in counts.
  state.counters["replaced"] = counts.replacedInFirst + counts.replacedInSecond;
  state.counters["added"] = counts.addedToFirst + counts.addedToSecond;
  state.counters["deleted"] = counts.deletedFromFirst + counts.deletedFromSecond;
  state.counters["records"] = counts.firstCountAfter;
}

BENCHMARK(BM_MergeTwoLargeCopies)
    ->Args({1000, 100})
    ->Args({10000, 1000})
    ->Args({64000, 3000})
    ->Unit(benchmark::kMillisecond);

// The differences of the same two copies (which the diff leaves as they
// are, so they are loaded once): no slower than their merge.
void BM_DiffTwoLargeCopies(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const int changes = static_cast<int>(state.range(1));
  const auto [first, second] = TwoCopies(count, changes);
  // The diff leaves both databases as they are, so they are filled once, before the loop.
  EngineContext context;
  Database a(context), b(context);
  // Fills each database the same way Load fills a store, so both benchmarks work on equal data.
  for (auto [db, p] : {std::pair{&a, &first}, std::pair{&b, &second}}) {
    db->Store().GetMasterRecord(1) = p->master;
    db->Store().Deleted() = p->log;
    for (const Bytes& bytes : p->records) db->Store().AddRawRecord(bytes, false, nullptr);
  }
  std::size_t changed = 0, oneSided = 0;
  for (auto _ : state) {
    const DatabaseDiff diff = DiffDatabases(a, b);
    // Changed and conflicting records are counted together, and records found on only one side are
    // counted apart.
    changed = diff.changed.size() + diff.conflicts.size();
    oneSided = diff.onlyInFirst.size() + diff.onlyInSecond.size();
    benchmark::DoNotOptimize(changed);
  }
  state.counters["changed"] = static_cast<double>(changed);
  state.counters["oneSided"] = static_cast<double>(oneSided);
}

BENCHMARK(BM_DiffTwoLargeCopies)
    ->Args({1000, 100})
    ->Args({10000, 1000})
    ->Args({64000, 3000})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvane
