// The benchmark data: a realistic database of 65000 records (an order list
// with a field of every common type and a few hundred bytes a record), two
// copies of it changed on each side for the merge, and the same data as
// delimited text for the SQLite tables. Everything is built from a seed, so
// every run measures the same bytes.
#pragma once

#include <cstdint>
#include <string>

#include "engine/Database.h"
#include "storage/CorvanePDB.h"

namespace corvane::bench {

enum BenchField : int {
  kName,
  kCompany,
  kCity,
  kEmail,
  kQuantity,  // Integer
  kPrice,     // Float
  kCategory,  // Popup
  kPaid,      // Checkbox
  kDue,       // Date
  kCallAt,    // Time
  kNotes,     // Note
  kBenchFieldCount,
};

inline constexpr int kBenchRecords = 65000;

// The files written into the data folder.
inline constexpr const char* kBenchPdb = "bench.pdb";           // the database
inline constexpr const char* kBenchCsv = "bench.csv";           // its export, with field names
inline constexpr const char* kTableCsv = "table.csv";           // typed rows for SQLite
inline constexpr const char* kMergeFirstPdb = "merge-first.pdb";
inline constexpr const char* kMergeSecondPdb = "merge-second.pdb";
inline constexpr const char* kMergeFirstCsv = "merge-first.csv";
inline constexpr const char* kMergeSecondCsv = "merge-second.csv";
inline constexpr const char* kMergeFirstLogCsv = "merge-first-deleted.csv";
inline constexpr const char* kMergeSecondLogCsv = "merge-second-deleted.csv";

// Formats the benchmark works in: dates %m/%d/%Y, times %H:%M:%S, decimal point.
void UseBenchFormats(DisplayFormats& formats);
// The context every benchmark works in (one thread: the benchmark runner).
EngineContext& BenchContext();

// Defines the schema and adds `count` records to an empty database object.
void BuildBenchDatabase(Database& db, int count, std::uint32_t seed);

// One copy's own changes since the copies parted: `editShare` of the
// records edited (quantity and notes, stamped `stamp` minutes and later)
// and `deleteShare` deleted and entered in the deleted-record log.
struct CopyChanges {
  int edited = 0;
  int deleted = 0;
};
CopyChanges ChangeCopy(Database& db, double editShare, double deleteShare, std::uint32_t seed,
                       std::uint32_t stamp);

// The records as SQLite rows: a line of column names, then id (the record
// identity in hex), modified (its stamp), and the fields typed as SQLite
// keeps them (dates as YYYY-MM-DD, times as HH:MM:SS, the box as 0 or 1).
std::string SqliteRowsCsv(const Database& db);
// The deleted-record log as rows: id, modified.
std::string SqliteDeletedCsv(const Database& db);

// The column names of SqliteRowsCsv, in order, for CREATE TABLE.
std::string SqliteColumnsDefinition();
std::string SqliteFieldColumns();  // the field columns only, comma-separated

// Writes every file above into `dir`. False with the reason in `error`.
bool WriteBenchFiles(const std::string& dir, int count, std::string* error);

}  // namespace corvane::bench
