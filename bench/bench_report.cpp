// corvane-bench-report: writes the benchmark data (the database, its text
// and the same rows as SQLite tables), then measures each operation of
// corvane-bench next to the tool a user would otherwise reach for, and
// prints one table: our time, the other tool's time, their ratio against
// its target, and the peak memory of both processes.
//
// Our side: corvane-bench runs the one operation in a process of its own
// (Google Benchmark, the median of its repetitions, the operation alone).
// The other side: cat and dd are timed as whole processes; sqlite3 is
// timed by its own `.timer`, around the statements alone, except `.import`
// (a dot command, which `.timer` does not time): that is the whole process
// less the same process running `SELECT 1`. Each is run several times and
// the median taken.
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "BenchData.h"
#include "Process.h"

namespace corvane::bench {
namespace {

namespace fs = std::filesystem;

// Command-line settings. peerRuns is the number of timed runs per peer command after one warm-up
// run; repetitions and minTime are passed to Google Benchmark as given.
struct Options {
  std::string dataDir = "bench-data";
  std::string benchBinary;  // corvane-bench beside this program by default
  std::string cliBinary;    // corvane-cli of the same build by default
  std::string markdown;     // also write the table here
  int peerRuns = 11;
  int repetitions = 5;
  std::string minTime = "0.3";
  bool reuseData = false;
};

// One side's result: milliseconds, peak memory in KB, a row count as text, and an error that, when
// set, makes the ms value meaningless.
struct Measured {
  double ms = 0;
  long peakKb = 0;
  std::string rows;
  std::string error;
};

struct Row {
  std::string operation;
  std::string peer;
  // The largest ratio of our time to theirs that still counts as met.
  double target = 1;
  Measured ours;
  Measured theirs;
};

std::string Path(const Options& o, const char* name) { return (fs::path(o.dataDir) / name).string(); }

// Returns the first three fields of /proc/loadavg; if the file cannot be read, the fields are
// empty.
std::string LoadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

std::string Now() {
  const std::time_t t = std::time(nullptr);
  char buffer[64];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M %Z", std::localtime(&t));
  return buffer;
}

// Truncates any old content. It reports failure only through the stream state after writing.
bool WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
}

// Runs a sqlite3 script on a database; false (and the output shown) when it fails.
bool RunSqlite(const Options& o, const std::string& db, const std::string& script) {
  // The script is written to setup.sql in the data folder and fed to sqlite3 as standard input.
  // ".bail on" makes sqlite3 stop at the first error with a non-zero exit.
  const std::string scriptPath = Path(o, "setup.sql");
  if (!WriteFile(scriptPath, ".bail on\n" + script)) return false;
  // Output is captured so that it can be shown when the script fails.
  const ProcessRun run = RunProcess({{"sqlite3", "-batch", db}, scriptPath, true});
  if (run.exitCode != 0) {
    std::cerr << "sqlite3 " << db << " failed:\n" << run.output << "\n";
    return false;
  }
  return true;
}

// Builds "modified = excluded.modified, name = excluded.name, ..." for ON CONFLICT DO UPDATE. The
// leading spaces are trimmed because SqliteFieldColumns separates names with ", ".
std::string UpsertSet() {
  std::string set = "modified = excluded.modified";
  std::stringstream columns(SqliteFieldColumns());
  std::string column;
  while (std::getline(columns, column, ',')) {
    while (!column.empty() && column.front() == ' ') column.erase(0, 1);
    set += ", " + column + " = excluded." + column;
  }
  return set;
}

bool PrepareData(const Options& o) {
  const auto start = std::chrono::steady_clock::now();
  // The data is built in a child process, so that this process stays small:
  // a child started from it counts this process's peak memory as its own.
  std::cout.flush();
  const pid_t pid = ::fork();
  if (pid < 0) return false;
  if (pid == 0) {
    std::string error;
    const bool written = WriteBenchFiles(o.dataDir, kBenchRecords, &error);
    if (!written) std::cerr << "corvane-bench-report: " << error << "\n";
    // std::_Exit ends the child without running destructors or atexit handlers inherited from this
    // process.
    std::_Exit(written ? 0 : 1);
  }
  int status = 0;
  // Fails if the child could not be waited for, was killed, or exited non-zero.
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return false;
  const std::string table = SqliteColumnsDefinition();
  // Matches the "id,modified" columns of SqliteDeletedCsv.
  const std::string log = "id TEXT PRIMARY KEY, modified INTEGER";
  // Old databases are removed so that CREATE TABLE does not fail on existing tables.
  for (const char* name : {"bench.sqlite", "merge.sqlite"}) fs::remove(Path(o, name));
  // The tables are created first with typed columns, so ".import --skip 1" only drops each CSV's
  // header line. bench.sqlite gets the base rows; merge.sqlite gets both copies and both deletion
  // logs.
  const bool ok =
      RunSqlite(o, Path(o, "bench.sqlite"),
                "CREATE TABLE records(" + table + ");\n.import --csv --skip 1 " +
                    Path(o, kTableCsv) + " records\n") &&
      RunSqlite(o, Path(o, "merge.sqlite"),
                "CREATE TABLE a(" + table + ");\nCREATE TABLE b(" + table +
                    ");\nCREATE TABLE a_deleted(" + log + ");\nCREATE TABLE b_deleted(" + log +
                    ");\n.import --csv --skip 1 " + Path(o, kMergeFirstCsv) +
                    " a\n.import --csv --skip 1 " + Path(o, kMergeSecondCsv) +
                    " b\n.import --csv --skip 1 " + Path(o, kMergeFirstLogCsv) +
                    " a_deleted\n.import --csv --skip 1 " + Path(o, kMergeSecondLogCsv) +
                    " b_deleted\n");
  if (ok)
    std::cout << "data written to " << o.dataDir << " in "
              << std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()
              << " s\n";
  return ok;
}

// Our side: one benchmark in a process of its own.
Measured RunOurs(const Options& o, const std::string& benchmark) {
  // The filter is anchored at both ends so that only the named benchmark runs, not others that
  // share its prefix.
  Measured m;
  const ProcessRun run = RunProcess(
      {{o.benchBinary, "--benchmark_filter=^" + benchmark + "$",
        "--benchmark_repetitions=" + std::to_string(o.repetitions),
        "--benchmark_report_aggregates_only=true", "--benchmark_min_time=" + o.minTime,
        "--benchmark_format=json"},
       "",
       true});
  m.peakKb = run.peakKb;
  if (run.exitCode != 0) {
    m.error = "corvane-bench exited with " + std::to_string(run.exitCode);
    return m;
  }
  try {
    const auto json = nlohmann::json::parse(run.output);
    // With several repetitions, only the "median" aggregate is used. With one repetition every
    // entry is taken, and the last one wins.
    for (const auto& b : json.at("benchmarks")) {
      if (b.contains("error_occurred") && b["error_occurred"].get<bool>()) {
        m.error = b.value("error_message", std::string("failed"));
        return m;
      }
      const bool median = b.value("aggregate_name", std::string()) == "median";
      if (!median && o.repetitions > 1) continue;
      const std::string unit = b.value("time_unit", std::string("ms"));
      // Converts to milliseconds; e.g. 2.5e6 in ns × 1e-6 gives 2.5 ms. An unknown unit is taken
      // as ms.
      const double scale = unit == "ns" ? 1e-6 : unit == "us" ? 1e-3 : unit == "s" ? 1e3 : 1;
      m.ms = b.at("real_time").get<double>() * scale;
      if (b.contains("rows")) {
        // Row counters are rounded to the nearest whole number; a second counter is appended after
        // a slash, as in "a/b".
        m.rows = std::to_string(static_cast<long>(b["rows"].get<double>() + 0.5));
        if (b.contains("rows2"))
          m.rows += "/" + std::to_string(static_cast<long>(b["rows2"].get<double>() + 0.5));
      }
    }
  } catch (const std::exception& e) {
    m.error = std::string("unreadable benchmark output: ") + e.what();
  }
  // If no entry was used, ms stays 0, and that is reported as an error instead of a zero time.
  if (m.ms == 0 && m.error.empty()) m.error = "no result";
  return m;
}

// A command timed as a whole process, the median of several runs after
// one run that warms the caches.
Measured TimeProcess(const Options& o, const std::vector<std::string>& argv) {
  // Runs the command peerRuns + 1 times and drops the first run as the warm-up. Peak memory is the
  // maximum over all runs, including the warm-up. The first failing run ends the measurement with
  // an error.
  Measured m;
  std::vector<double> times;
  for (int i = 0; i <= o.peerRuns; ++i) {
    const ProcessRun run = RunProcess({argv, "", false});
    if (run.exitCode != 0) {
      m.error = argv[0] + " failed";
      return m;
    }
    if (i > 0) times.push_back(run.seconds);
    m.peakKb = std::max(m.peakKb, run.peakKb);
  }
  m.ms = Median(times) * 1000;
  return m;
}

// The value printed after "rows:" by a check query.
std::string RowsFrom(const std::string& output) {
  // Uses the last "rows:" and reads up to the line end; e.g. "...rows:42\n" gives "42". No marker
  // gives "".
  const auto at = output.rfind("rows:");
  if (at == std::string::npos) return "";
  std::string rows = output.substr(at + 5);
  return rows.substr(0, rows.find_first_of("\r\n"));
}

// sqlite3 statements timed by `.timer`: the sum of their "real" times.
// `before` and `after` run untimed, `check` prints "rows:..." untimed.
Measured TimeStatements(const Options& o, const std::string& db, const std::string& before,
                        const std::string& timed, const std::string& check,
                        const std::string& after) {
  // The script sends the output of `before` and `timed` to /dev/null, turns the timer on only
  // around `timed`, and then restores list-mode output to stdout for `check` so its line can be
  // read.
  Measured m;
  const std::string scriptPath = Path(o, "peer.sql");
  WriteFile(scriptPath, ".bail on\n.output /dev/null\n" + before + "\n.timer on\n" + timed +
                            "\n.timer off\n.headers off\n.mode list\n.output stdout\n" + check +
                            "\n" + after + "\n");
  std::vector<double> times;
  for (int i = 0; i <= o.peerRuns; ++i) {
    const ProcessRun run = RunProcess({{"sqlite3", "-batch", db}, scriptPath, true});
    if (run.exitCode != 0) {
      m.error = "sqlite3 failed: " + run.output;
      return m;
    }
    double total = 0;
    std::size_t at = 0;
    // Adds up every "Run Time: real" figure, one per timed statement; e.g. 0.012 and 0.030 s give
    // 0.042 s, and after the median × 1000 that is 42 ms.
    while ((at = run.output.find("Run Time: real ", at)) != std::string::npos) {
      at += 15;
      total += std::strtod(run.output.c_str() + at, nullptr);
    }
    if (i > 0) times.push_back(total);
    m.peakKb = std::max(m.peakKb, run.peakKb);
    // The row count is taken from each run, so the last run's value is kept.
    m.rows = RowsFrom(run.output);
  }
  m.ms = Median(times) * 1000;
  return m;
}

// `.import` into a new database file: the whole sqlite3 process less the
// same process running `SELECT 1`.
Measured TimeImport(const Options& o) {
  Measured m;
  const std::string db = Path(o, "imported.sqlite");
  const std::string importScript = Path(o, "import.sql");
  const std::string baselineScript = Path(o, "baseline.sql");
  // Without --skip, the first CSV line becomes the column names of the new table that .import
  // creates.
  WriteFile(importScript, ".bail on\n.import --csv " + Path(o, kBenchCsv) + " imported\n");
  WriteFile(baselineScript, "SELECT 1;\n");
  std::vector<double> imports;
  std::vector<double> baselines;
  for (int i = 0; i <= o.peerRuns; ++i) {
    // The database file is removed before each run so that every import creates its table from
    // nothing.
    fs::remove(db);
    const ProcessRun run = RunProcess({{"sqlite3", "-batch", db}, importScript, true});
    if (run.exitCode != 0) {
      m.error = "sqlite3 .import failed: " + run.output;
      return m;
    }
    m.peakKb = std::max(m.peakKb, run.peakKb);
    const std::string scratch = Path(o, "baseline.sqlite");
    fs::remove(scratch);
    // The baseline pays the same sqlite3 start-up and file creation with almost no work; e.g. a
    // 180 ms import median less a 5 ms baseline median gives 175 ms.
    const ProcessRun baseline = RunProcess({{"sqlite3", "-batch", scratch}, baselineScript, true});
    if (i > 0) {
      imports.push_back(run.seconds);
      baselines.push_back(baseline.seconds);
    }
  }
  m.ms = (Median(imports) - Median(baselines)) * 1000;
  // Counts the rows of the database left by the last import run.
  const ProcessRun count = RunProcess(
      {{"sqlite3", "-batch", db, "SELECT 'rows:' || count(*) FROM imported;"}, "", true});
  m.rows = RowsFrom(count.output);
  return m;
}

std::string Fixed(double value, int places) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.*f", places, value);
  return buffer;
}

// 1024 KB per MB with one decimal, e.g. 2048 gives "2.0". Zero or an unknown peak prints "-".
std::string Megabytes(long kb) { return kb > 0 ? Fixed(kb / 1024.0, 1) : "-"; }

// Met only when both sides succeeded and our time divided by theirs is within the target; e.g. 30
// ms against 12 ms is 2.5, which meets a target of 3.
bool Meets(const Row& r) {
  return r.ours.error.empty() && r.theirs.error.empty() && r.theirs.ms > 0 &&
         r.ours.ms / r.theirs.ms <= r.target;
}

std::string Ratio(const Row& r) {
  if (!r.ours.error.empty() || !r.theirs.error.empty() || r.theirs.ms <= 0) return "-";
  return Fixed(r.ours.ms / r.theirs.ms, 2);
}

// Fixed-width columns, with ERR in place of a failed time. The error messages are listed after the
// table so the columns stay aligned.
void PrintTable(const std::vector<Row>& rows, std::ostream& out) {
  char line[512];
  std::snprintf(line, sizeof line, "%-28s %10s  %-44s %10s %7s %7s  %-6s %9s %9s  %s\n",
                "operation", "ours ms", "compared with", "their ms", "ratio", "target", "met",
                "ours MB", "their MB", "rows ours | theirs");
  out << line;
  for (const Row& r : rows) {
    std::snprintf(line, sizeof line, "%-28s %10s  %-44s %10s %7s %7s  %-6s %9s %9s  %s | %s\n",
                  r.operation.c_str(), r.ours.error.empty() ? Fixed(r.ours.ms, 1).c_str() : "ERR",
                  r.peer.c_str(), r.theirs.error.empty() ? Fixed(r.theirs.ms, 1).c_str() : "ERR",
                  Ratio(r).c_str(), ("<= " + Fixed(r.target, 0)).c_str(), Meets(r) ? "yes" : "NO",
                  Megabytes(r.ours.peakKb).c_str(), Megabytes(r.theirs.peakKb).c_str(),
                  r.ours.rows.c_str(), r.theirs.rows.c_str());
    out << line;
  }
  for (const Row& r : rows) {
    if (!r.ours.error.empty()) out << r.operation << " (ours): " << r.ours.error << "\n";
    if (!r.theirs.error.empty()) out << r.operation << " (" << r.peer << "): " << r.theirs.error << "\n";
  }
}

void PrintMarkdown(const std::vector<Row>& rows, std::ostream& out) {
  out << "| operation | ours (ms) | compared with | theirs (ms) | ratio | target | met | ours peak (MB) | "
         "theirs peak (MB) | rows ours / theirs |\n";
  // The alignment row right-aligns the numeric columns.
  out << "|---|---:|---|---:|---:|---:|---|---:|---:|---|\n";
  for (const Row& r : rows) {
    out << "| " << r.operation << " | " << (r.ours.error.empty() ? Fixed(r.ours.ms, 1) : "error")
        << " | `" << r.peer << "` | " << (r.theirs.error.empty() ? Fixed(r.theirs.ms, 1) : "error")
        << " | " << Ratio(r) << " | ≤ " << Fixed(r.target, 0) << " | " << (Meets(r) ? "yes" : "no")
        << " | " << Megabytes(r.ours.peakKb) << " | " << Megabytes(r.theirs.peakKb) << " | "
        << r.ours.rows << " / " << r.theirs.rows << " |\n";
  }
}

int Usage() {
  std::cerr << "usage: corvane-bench-report [--data DIR] [--bench PATH] [--cli PATH] [--runs N] "
               "[--repetitions N] [--min-time SECONDS] [--markdown FILE] [--reuse-data]\n";
  return 2;
}

int Main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Consumes the following argument as the value. A flag given as the last argument gets nullptr
    // and falls through to Usage.
    auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    const char* v = nullptr;
    if (a == "--reuse-data") o.reuseData = true;
    else if (a == "--data" && (v = next())) o.dataDir = v;
    else if (a == "--bench" && (v = next())) o.benchBinary = v;
    else if (a == "--cli" && (v = next())) o.cliBinary = v;
    else if (a == "--markdown" && (v = next())) o.markdown = v;
    else if (a == "--runs" && (v = next())) o.peerRuns = std::max(1, std::atoi(v));
    else if (a == "--repetitions" && (v = next())) o.repetitions = std::max(1, std::atoi(v));
    else if (a == "--min-time" && (v = next())) o.minTime = v;
    else return Usage();
  }
  // The defaults are found from this executable's real path in /proc/self/exe: corvane-bench
  // beside it, and corvane-cli two levels up under src/cli.
  if (o.benchBinary.empty())
    o.benchBinary = (fs::read_symlink("/proc/self/exe").parent_path() / "corvane-bench").string();
  if (o.cliBinary.empty())
    o.cliBinary = (fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "src" / "cli" /
                   "corvane-cli")
                      .string();
  // Made absolute so that the paths given to child processes and to the environment variable work
  // from any working directory.
  o.dataDir = fs::absolute(o.dataDir).string();
  ::setenv("CORVANE_BENCH_DATA", o.dataDir.c_str(), 1);  // for corvane-bench

  const std::string loadBefore = LoadAverage();
  // Data is reused only if merge.sqlite exists, since PrepareData creates it last.
  if (!o.reuseData || !fs::exists(Path(o, "merge.sqlite"))) {
    if (!PrepareData(o)) return 1;
  }

  const std::string pdb = Path(o, kBenchPdb);
  const std::string bench = Path(o, "bench.sqlite");
  const std::string merge = Path(o, "merge.sqlite");
  // Has no semicolon, so the callers can append a WHERE clause.
  const std::string count = "SELECT 'rows:' || count(*) FROM records";
  const std::string columns = SqliteFieldColumns();
  const std::string upsert = UpsertSet();
  const std::string filters = "city LIKE '%an%' AND quantity BETWEEN 100 AND 2499";
  const std::string quick = "name LIKE 'ma%'";

  std::vector<Row> rows;
  // Runs our benchmark first and then the peer, and appends the row in the order of the calls
  // below.
  auto add = [&](std::string operation, const std::string& benchmark, std::string peer,
                 double target, auto&& measurePeer) {
    Row r;
    r.operation = std::move(operation);
    r.peer = std::move(peer);
    r.target = target;
    std::cout << "measuring " << r.operation << " ..." << std::endl;
    r.ours = RunOurs(o, benchmark);
    r.theirs = measurePeer();
    rows.push_back(std::move(r));
  };

  // Open and save are allowed three times the peer's time; every other row must be no slower.
  add("open + filter table", "BM_Open", "cat bench.pdb > /dev/null", 3,
      [&] { return TimeProcess(o, {"cat", pdb}); });
  // conv=fsync flushes the copy to disk before dd exits, which puts it alongside a flushed save.
  add("save (atomic, flushed)", "BM_Save", "dd conv=fsync (same bytes)", 3, [&] {
    return TimeProcess(o, {"dd", "if=" + pdb, "of=" + Path(o, "dd-copy.pdb"), "bs=1M",
                           "conv=fsync", "status=none"});
  });
  add("sort on text (Name)", "BM_SortText", "SELECT .. ORDER BY name COLLATE NOCASE", 1, [&] {
    return TimeStatements(o, bench, "", "SELECT rowid FROM records ORDER BY name COLLATE NOCASE;",
                          count + ";", "");
  });
  add("sort on date (Due)", "BM_SortDate", "SELECT .. ORDER BY due", 1, [&] {
    return TimeStatements(o, bench, "", "SELECT rowid FROM records ORDER BY due;", count + ";", "");
  });
  add("two filters", "BM_Filters", "SELECT .. WHERE LIKE '%an%' AND BETWEEN", 1, [&] {
    return TimeStatements(o, bench, "", "SELECT rowid FROM records WHERE " + filters + ";",
                          count + " WHERE " + filters + ";", "");
  });
  add("quick search", "BM_QuickSearch", "SELECT .. WHERE name LIKE 'ma%'", 1, [&] {
    return TimeStatements(o, bench, "", "SELECT rowid FROM records WHERE " + quick + ";",
                          count + " WHERE " + quick + ";", "");
  });
  // The `before` part switches on headers and CSV mode and redirects output to a file; these
  // settings stay in force for the timed SELECT.
  add("export to CSV", "BM_Export", ".mode csv / SELECT * (to a file)", 1, [&] {
    return TimeStatements(o, bench,
                          ".headers on\n.mode csv\n.output " + Path(o, "sqlite-export.csv"),
                          "SELECT " + columns + " FROM records;", count + ";", "");
  });
  add("import CSV into new database", "BM_Import", ".import into a new table", 1,
      [&] { return TimeImport(o); });
  // First, each side drops rows whose id appears in the other side's deletion log with a stamp at
  // least as new. Then rows are upserted both ways, keeping the newer modified. The "WHERE true"
  // lets SQLite parse ON CONFLICT after a SELECT.
  add("merge (5% edited, 1% deleted)", "BM_Merge", "upsert + delete both ways", 1, [&] {
    const std::string timed =
        "DELETE FROM a WHERE EXISTS (SELECT 1 FROM b_deleted d WHERE d.id = a.id AND d.modified >= "
        "a.modified);\n"
        "DELETE FROM b WHERE EXISTS (SELECT 1 FROM a_deleted d WHERE d.id = b.id AND d.modified >= "
        "b.modified);\n"
        "INSERT INTO a SELECT * FROM b WHERE true ON CONFLICT(id) DO UPDATE SET " + upsert +
        " WHERE excluded.modified > a.modified;\n"
        "INSERT INTO b SELECT * FROM a WHERE true ON CONFLICT(id) DO UPDATE SET " + upsert +
        " WHERE excluded.modified > b.modified;";
    // BEGIN and ROLLBACK run untimed, so every run starts from the same two tables.
    return TimeStatements(o, merge, "BEGIN;", timed,
                          "SELECT 'rows:' || (SELECT count(*) FROM a) || '/' || (SELECT count(*) FROM b);",
                          "ROLLBACK;");
  });

  // The diff of the same two copies, beside their merge: it must not take
  // longer (the rows are the records of each copy it compared).
  {
    // The merge row is copied before add runs, so the diff is measured against our own merge time.
    const Measured merged = rows.back().ours;
    add("diff (the merge's two copies)", "BM_Diff", "our merge of them (the row above)", 1,
        [&] { return merged; });
  }

  // dump, the command people run most, as whole processes printing every
  // record, beside sqlite3 printing the same table in the matching mode.
  auto addDump = [&](std::string operation, const std::string& format, std::string peer,
                     const std::vector<std::string>& sqliteArgs) {
    // Both sides run as whole processes. The row counts are set to kBenchRecords rather than
    // counted from the output.
    Row r;
    r.operation = std::move(operation);
    r.peer = std::move(peer);
    r.target = 1;
    std::cout << "measuring " << r.operation << " ..." << std::endl;
    std::vector<std::string> ours = {o.cliBinary, "dump", pdb};
    // An empty format leaves out --format, so the command prints its default text.
    if (!format.empty()) ours.insert(ours.end(), {"--format", format});
    r.ours = TimeProcess(o, ours);
    std::vector<std::string> theirs = {"sqlite3"};
    theirs.insert(theirs.end(), sqliteArgs.begin(), sqliteArgs.end());
    // Selects the same field columns as the export row, in the same order.
    theirs.insert(theirs.end(), {bench, "SELECT " + columns + " FROM records;"});
    r.theirs = TimeProcess(o, theirs);
    r.ours.rows = r.theirs.rows = std::to_string(kBenchRecords);
    rows.push_back(std::move(r));
  };
  addDump("dump --format csv (process)", "csv", "sqlite3 -csv -header (process)", {"-csv", "-header"});
  addDump("dump --format tsv (process)", "tsv", "sqlite3 -tabs -header (process)", {"-tabs", "-header"});
  addDump("dump, text (process)", "", "sqlite3 -list -header (process)", {"-list", "-header"});
  addDump("dump --format json (process)", "json", "sqlite3 -json (process)", {"-json"});

  // check, as a whole process, beside sqlite3's own check of the same rows,
  // also a whole process.
  {
    Row r;
    r.operation = "check (process)";
    r.peer = "sqlite3 'pragma integrity_check' (process)";
    r.target = 1;
    std::cout << "measuring " << r.operation << " ..." << std::endl;
    r.ours = TimeProcess(o, {o.cliBinary, "check", pdb});
    r.theirs = TimeProcess(o, {"sqlite3", bench, "pragma integrity_check;"});
    r.ours.rows = r.theirs.rows = std::to_string(kBenchRecords);
    rows.push_back(std::move(r));
  }

  // A second reference for opening: the file read into fresh memory that is
  // kept, as opening must (cat reads through one small buffer it reuses).
  std::cout << "measuring read into fresh memory ..." << std::endl;
  // Measured separately and reported only as a note, so it never affects whether every target was
  // met.
  const Measured readIntoMemory = RunOurs(o, "BM_ReadIntoMemory");
  std::string openNote;
  // The ratio is printed only when both this measurement and the open row succeeded and the time
  // is positive.
  if (readIntoMemory.error.empty() && !rows.empty() && rows.front().ours.error.empty() &&
      readIntoMemory.ms > 0) {
    openNote = "reference for opening: reading bench.pdb into fresh memory that is kept takes " +
               Fixed(readIntoMemory.ms, 1) + " ms; open + filter table is " +
               Fixed(rows.front().ours.ms / readIntoMemory.ms, 2) + "x that\n";
  } else if (!readIntoMemory.error.empty()) {
    openNote = "reference for opening (read into fresh memory): " + readIntoMemory.error + "\n";
  }

  struct utsname host {};
  ::uname(&host);
  std::ostringstream header;
  header << "Corvane benchmarks, " << Now() << ", " << host.machine << ", "
         << ::sysconf(_SC_NPROCESSORS_ONLN) << " cores, load average " << loadBefore
         << " before and " << LoadAverage() << " after\n"
         << "ours: median of " << o.repetitions << " repetitions; theirs: median of "
         << o.peerRuns << " runs; " << kBenchRecords << " records, bench.pdb "
         << fs::file_size(pdb) / 1024 << " KiB, bench.csv " << fs::file_size(Path(o, kBenchCsv)) / 1024
         << " KiB\n\n";
  std::cout << "\n" << header.str();
  PrintTable(rows, std::cout);
  std::cout << "\n" << openNote;
  // strtod reads only the first field, the one-minute load average.
  const double load = std::strtod(LoadAverage().c_str(), nullptr);
  // The warning appears when the load after the run exceeds the number of online cores.
  if (load > static_cast<double>(::sysconf(_SC_NPROCESSORS_ONLN)))
    std::cout << "\nwarning: the machine was busy (load " << load << " on "
              << ::sysconf(_SC_NPROCESSORS_ONLN) << " cores); the figures are noisy\n";
  if (!o.markdown.empty()) {
    std::ofstream md(o.markdown);
    md << header.str();
    PrintMarkdown(rows, md);
    if (!openNote.empty()) md << "\n" << openNote;
  }
  bool all = true;
  // The exit status is 0 only if every row met its target.
  for (const Row& r : rows) all = all && Meets(r);
  std::cout << (all ? "\nevery target met\n" : "\nsome targets missed\n");
  return all ? 0 : 1;
}

}  // namespace
}  // namespace corvane::bench

int main(int argc, char** argv) { return corvane::bench::Main(argc, argv); }
