// The operations of the side-by-side benchmark, each on the files that
// corvane-bench-report writes into the data folder (named by the
// environment variable CORVANE_BENCH_DATA):
// open, save, sort, filters, quick search, export, import and merge.
// corvane-bench-report runs each in a process of its own, so that the
// process's peak memory is that of the one operation.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "BenchData.h"
#include "engine/DelimitedExport.h"
#include "engine/DelimitedImport.h"
#include "engine/Database.h"
#include "engine/Sorting.h"
#include "merge/DatabaseDiff.h"
#include "merge/Merge.h"
#include "storage/CorvanePDB.h"

namespace corvane::bench {
namespace {

// The data folder: CORVANE_BENCH_DATA, else the current folder.
std::string DataPath(const char* name) {
  const char* dir = std::getenv("CORVANE_BENCH_DATA");
  return (std::filesystem::path(dir && *dir ? dir : ".") / name).string();
}

std::unique_ptr<Database> OpenOrSkip(benchmark::State& state, const char* name) {
  auto db = std::make_unique<Database>(BenchContext());
  if (db->OpenFile(DataPath(name)) != kFileOK) {
    state.SkipWithError((DataPath(name) + ": " + db->LastError()).c_str());
    return nullptr;
  }
  return db;
}

// Reading the file into one block of fresh memory that is kept (freed
// outside the timing): the least any opening that keeps what it reads must
// do. Shown beside the open row as a second reference.
void BM_ReadIntoMemory(benchmark::State& state) {
  const std::string path = DataPath(kBenchPdb);
  for (auto _ : state) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) {
      state.SkipWithError((path + ": cannot be read").c_str());
      break;
    }
    const auto size = static_cast<std::size_t>(std::filesystem::file_size(path));
    auto bytes = std::make_unique_for_overwrite<std::uint8_t[]>(size);  // not zeroed, as read() fills it
    if (std::fread(bytes.get(), 1, size, file.get()) != size) {
      state.SkipWithError((path + ": short read").c_str());
      break;
    }
    benchmark::DoNotOptimize(bytes.get());
    state.PauseTiming();
    bytes.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ReadIntoMemory)->Unit(benchmark::kMillisecond);

// Opening the database: reading the file, every record, and building the
// filter table (no filters: every record is shown).
void BM_Open(benchmark::State& state) {
  UseBenchFormats(BenchContext().formats);
  const std::string path = DataPath(kBenchPdb);
  int rows = 0;
  for (auto _ : state) {
    auto db = std::make_unique<Database>(BenchContext());
    if (db->OpenFile(path) != kFileOK) {
      state.SkipWithError((path + ": " + db->LastError()).c_str());
      break;
    }
    rows = db->View().NumFilteredRows();
    state.PauseTiming();
    db.reset();
    state.ResumeTiming();
  }
  state.counters["rows"] = rows;
}
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond);

// Saving the whole database: encoding, writing a temporary file, flushing it
// to the disk and renaming it over the target.
void BM_Save(benchmark::State& state) {
  UseBenchFormats(BenchContext().formats);
  auto db = OpenOrSkip(state, kBenchPdb);
  if (!db) return;
  db->SetFileName(DataPath("saved.pdb"));
  for (auto _ : state) {
    if (db->Save(db->GetFileName()) != kFileOK) {
      state.SkipWithError(db->LastError().c_str());
      break;
    }
  }
  state.counters["rows"] = db->GetNumRecords();
}
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond);

// The sort command on one key: the records sorted in place and the filter
// table rebuilt. Each iteration starts from the order of the file.
void SortOn(benchmark::State& state, int field) {
  UseBenchFormats(BenchContext().formats);
  auto db = OpenOrSkip(state, kBenchPdb);
  if (!db) return;
  MasterRecord& m = db->GetMasterRecord();
  m.Sorts = {};
  m.Sorts[0] = SortType{static_cast<std::uint8_t>(field), 1};
  std::vector<const RecordItem*> fileOrder;
  for (int i = 0; i < db->GetNumRecords(); ++i) fileOrder.push_back(db->GetRecord(i));
  std::unordered_map<const RecordItem*, int> position;
  std::vector<int> back(fileOrder.size());
  for (auto _ : state) {
    Sort(*db);
    state.PauseTiming();
    // Back to the order of the file: the sort moved the same records.
    position.clear();
    for (int i = 0; i < db->GetNumRecords(); ++i) position[db->GetRecord(i)] = i;
    for (std::size_t p = 0; p < fileOrder.size(); ++p) back[p] = position.at(fileOrder[p]);
    db->Store().ReorderRecords(0, back);
    state.ResumeTiming();
  }
  state.counters["rows"] = db->View().NumFilteredRows();
}
void BM_SortText(benchmark::State& state) { SortOn(state, kName); }
void BM_SortDate(benchmark::State& state) { SortOn(state, kDue); }
BENCHMARK(BM_SortText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortDate)->Unit(benchmark::kMillisecond);

// Two filters (City contains "an", Quantity 100 ... 2499): the filter table
// rebuilt.
void BM_Filters(benchmark::State& state) {
  UseBenchFormats(BenchContext().formats);
  auto db = OpenOrSkip(state, kBenchPdb);
  if (!db) return;
  MasterRecord& m = db->GetMasterRecord();
  m.Filters[0] = EnabledFilter(kCity);
  SetFixedText(m.Filters[0].expressions[0], "an");
  m.Filters[1] = EnabledFilter(kQuantity);
  m.Filters[1].values = {100, 2499};
  for (auto _ : state) {
    db->CreateFilterTable();
    benchmark::DoNotOptimize(db->View().FilterTable().data());
  }
  state.counters["rows"] = db->View().NumFilteredRows();
}
BENCHMARK(BM_Filters)->Unit(benchmark::kMillisecond);

// The quick search: Name starting with "ma", ignoring case.
void BM_QuickSearch(benchmark::State& state) {
  UseBenchFormats(BenchContext().formats);
  auto db = OpenOrSkip(state, kBenchPdb);
  if (!db) return;
  db->GetMasterRecord().quicksearchfield = kName;
  db->View().SetQuickSearchText("ma");
  for (auto _ : state) {
    db->CreateFilterTable();
    benchmark::DoNotOptimize(db->View().FilterTable().data());
  }
  state.counters["rows"] = db->View().NumFilteredRows();
}
BENCHMARK(BM_QuickSearch)->Unit(benchmark::kMillisecond);

// Export of every record with a line of field names, written as a save is.
void BM_Export(benchmark::State& state) {
  UseBenchFormats(BenchContext().formats);
  auto db = OpenOrSkip(state, kBenchPdb);
  if (!db) return;
  const std::string path = DataPath("exported.csv");
  int exported = 0;
  for (auto _ : state) {
    if (const Result written = ExportRecords(*db, false, true, path, ",", &exported); !written) {
      state.SkipWithError(written.message.c_str());
      break;
    }
  }
  state.counters["rows"] = exported;
}
BENCHMARK(BM_Export)->Unit(benchmark::kMillisecond);

// Import of the exported text into a new database (fields derived from the
// text), saved as a new file.
void BM_Import(benchmark::State& state) {
  UseBenchFormats(BenchContext().formats);
  const std::string source = DataPath(kBenchCsv);
  const std::string target = DataPath("imported.pdb");
  int imported = 0;
  for (auto _ : state) {
    auto db = std::make_unique<Database>(BenchContext());
    if (!CSVToPDB(source, *db, true, &imported, kImportNewDatabase, ",")) {
      state.SkipWithError(db->LastError().c_str());
      break;
    }
    db->Store().SetDatabaseName("Imported");
    db->SetFileName(target);
    if (db->Save(db->GetFileName()) != kFileOK) {
      state.SkipWithError(db->LastError().c_str());
      break;
    }
    state.PauseTiming();
    db.reset();
    state.ResumeTiming();
  }
  state.counters["rows"] = imported;
}
BENCHMARK(BM_Import)->Unit(benchmark::kMillisecond);

// The two-way merge of the two changed copies, in memory.
void BM_Merge(benchmark::State& state) {
  UseBenchFormats(BenchContext().formats);
  MultiSyncResults counts;
  for (auto _ : state) {
    state.PauseTiming();
    auto first = OpenOrSkip(state, kMergeFirstPdb);
    auto second = OpenOrSkip(state, kMergeSecondPdb);
    state.ResumeTiming();
    if (!first || !second) break;
    benchmark::DoNotOptimize(
        MultiSyncDatabasesVerbose(*first, *second, 1, MultiSyncOptions::All(), &counts));
    state.PauseTiming();
    first.reset();
    second.reset();
    state.ResumeTiming();
  }
  state.counters["rows"] = counts.firstCountAfter;
  state.counters["rows2"] = counts.secondCountAfter;
  state.counters["replaced"] = counts.replacedInFirst + counts.replacedInSecond;
  state.counters["deleted"] = counts.deletedFromFirst + counts.deletedFromSecond;
  state.counters["added"] = counts.addedToFirst + counts.addedToSecond;
}
BENCHMARK(BM_Merge)->Unit(benchmark::kMillisecond);

// The differences of the same two copies, field by field where a record
// differs (nothing is changed, so the copies are opened once).
void BM_Diff(benchmark::State& state) {
  UseBenchFormats(BenchContext().formats);
  auto first = OpenOrSkip(state, kMergeFirstPdb);
  auto second = OpenOrSkip(state, kMergeSecondPdb);
  if (!first || !second) return;
  std::size_t differences = 0;
  for (auto _ : state) {
    const DatabaseDiff diff = DiffDatabases(*first, *second);
    differences = diff.onlyInFirst.size() + diff.onlyInSecond.size() + diff.changed.size() +
                  diff.conflicts.size();
    benchmark::DoNotOptimize(differences);
  }
  state.counters["rows"] = first->GetNumRecords();
  state.counters["rows2"] = second->GetNumRecords();
  state.counters["differences"] = static_cast<double>(differences);
}
BENCHMARK(BM_Diff)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvane::bench

