// Sorting a full database (65000 records) by keys of different types, and
// rebuilding its filter table under active filters.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "engine/Database.h"
#include "engine/Filters.h"
#include "engine/Formats.h"
#include "engine/Sorting.h"
#include "storage/ByteOrder.h"
#include "storage/CorvanePDB.h"
#include "storage/PopupList.h"

namespace corvane {
namespace {

// These are the field indices in the order of the types array in SortDatabase.
enum Field : int { kName, kQty, kPrice, kKind, kAt };

// Writes a two-byte length, low byte first, followed by the value. For example, "ab" with its NUL
// gives 03 00 'a' 'b' 00.
void Slot(Bytes& out, const Bytes& value) {
  out.push_back(static_cast<std::uint8_t>(value.size()));
  out.push_back(static_cast<std::uint8_t>(value.size() >> 8));
  out.insert(out.end(), value.begin(), value.end());
}

// The stored text carries a terminating zero byte.
Bytes Text(const std::string& s) {
  Bytes b(s.begin(), s.end());
  b.push_back(0);
  return b;
}

// A database of 65000 records with a text, an integer, a float, a popup
// and a time field, in random order.
class SortDatabase {
 public:
  SortDatabase() : db(context) {
    // The float text built below uses the same "," given here as the last format argument.
    SetGlobalFormats(context.formats, "%m/%d/%Y", "%H:%M:%S", ",");
    MasterRecord& m = db.GetMasterRecord();
    const int types[] = {kFieldText, kFieldInteger, kFieldFloat, kFieldPopup, kFieldTime};
    for (int f = 0; f < 5; ++f) m.Fields[f].fieldtype = types[f];
    // The 40 popup values are added in scrambled order, because k*7919 % 40 equals (40 - k) % 40.
    // The order is "Kind 0", "Kind 39", "Kind 38", and so on, so sorting must reorder them.
    for (int k = 0; k < 40; ++k) db.Store().AddPopupValue("Kind " + std::to_string((k * 7919) % 40), kKind);
    // A fixed seed gives the same records on every run.
    std::mt19937 rng(5);
    for (int i = 0; i < kMaxRecords; ++i) {
      // Each record is a leading zero byte, then five length-prefixed slots, then the two bytes
      // 0xFF 0xFF.
      Bytes r{0};
      std::string name;
      // Names are 3 to 12 letters long, each letter randomly upper or lower case.
      for (int c = 0, n = 3 + static_cast<int>(rng() % 10); c < n; ++c)
        name += static_cast<char>((rng() % 2 ? 'a' : 'A') + rng() % 26);
      Slot(r, Text(name));
      Bytes qty(4);
      StoreLE32(qty.data(), rng() % 2000);
      Slot(r, qty);
      // The fraction is not zero-padded, so a value can look like "4821,7".
      Slot(r, Text(std::to_string(rng() % 100000) + "," + std::to_string(rng() % 100)));
      Bytes kind(kGuidSize);
      const auto& items = db.GetPopupList(kKind)->items;
      // The popup slot holds the identity of a random list item, kGuidSize bytes long.
      ReadPopupValueIntoMemory(PopupIdentity(items[rng() % items.size()].header), kind.data());
      Slot(r, kind);
      Slot(r, Bytes{static_cast<std::uint8_t>(rng() % 60), static_cast<std::uint8_t>(rng() % 60),
                    static_cast<std::uint8_t>(rng() % 24), 0});
      r.insert(r.end(), {0xFF, 0xFF});
      db.AddRawRecord(r, false, nullptr);
      // A copy of each record's bytes is kept, so Restore can undo a sort.
      original.push_back(r);
    }
  }
  // Position i gets back the bytes first added at i. This returns the database to its random order
  // even though the sort moved the records.
  void Restore() {
    for (int i = 0; i < kMaxRecords; ++i) db.Store().GetRecord(i)->data = original[static_cast<std::size_t>(i)];
  }
  EngineContext context;
  corvane::Database db;
  std::vector<Bytes> original;
};

SortDatabase& Shared() {
  // The database is built once, on first use, before any timing loop. Every benchmark below then
  // shares it.
  static SortDatabase d;
  return d;
}

void SortBy(benchmark::State& state, std::vector<SortType> keys) {
  SortDatabase& d = Shared();
  MasterRecord& m = d.db.GetMasterRecord();
  // The given keys fill the first sort slots and the remaining slots are reset. A key left over
  // from an earlier benchmark would otherwise change the order.
  for (int k = 0; k < kNumSorts; ++k) m.Sorts[k] = k < static_cast<int>(keys.size()) ? keys[k] : SortType{};
  for (auto _ : state) {
    // Restoring is untimed, so each sort starts from the same unsorted data.
    state.PauseTiming();
    d.Restore();
    state.ResumeTiming();
    Sort(d.db);
  }
  state.SetItemsProcessed(state.iterations() * kMaxRecords);
}

void BM_SortText(benchmark::State& s) { SortBy(s, {{kName, 1}}); }
void BM_SortInteger(benchmark::State& s) { SortBy(s, {{kQty, 0}}); }
void BM_SortFloat(benchmark::State& s) { SortBy(s, {{kPrice, 1}}); }
void BM_SortPopup(benchmark::State& s) { SortBy(s, {{kKind, 1}}); }
void BM_SortThreeKeys(benchmark::State& s) { SortBy(s, {{kKind, 1}, {kAt, 0}, {kName, 1}}); }
BENCHMARK(BM_SortText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortInteger)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortFloat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortPopup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortThreeKeys)->Unit(benchmark::kMillisecond);

void BM_FilterTable(benchmark::State& state) {
  SortDatabase& d = Shared();
  MasterRecord& m = d.db.GetMasterRecord();
  m.Filters[0] = EnabledFilter(kName);
  SetFixedText(m.Filters[0].expressions[0], "ab");
  m.Filters[1] = EnabledFilter(kQty);
  m.Filters[1].values = {100, 900};
  // The second filter's mode is set to kFilterOr.
  m.Filters[1].filtermode = kFilterOr;
  for (auto _ : state) {
    d.db.CreateFilterTable();
    benchmark::DoNotOptimize(d.db.View().FilterTable().data());
  }
  // The filters are cleared so that later benchmarks on the shared database see none.
  ClearFilter(m.Filters[0]);
  ClearFilter(m.Filters[1]);
  state.SetItemsProcessed(state.iterations() * kMaxRecords);
}
BENCHMARK(BM_FilterTable)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvane
