// A sync session over the loopback against the simulated handheld: twenty
// databases of 5,000 records, a few hundred changes on each side of each,
// compared with curl fetching and posting the same files and with the
// merges run on their own. Each size runs in a child process so that its
// peak memory is its own.
//
//   sync_bench [DATABASES...]   (default: 5 10 20)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchData.h"
#include "Process.h"
#include "WayfoldSimulator.h"
#include "platform/HttpClient.h"
#include "platform/MemorySettingsStore.h"
#include "sync/DatabaseWork.h"
#include "sync/NetworkDevice.h"
#include "sync/SyncSession.h"
#include "sync/SyncUsers.h"

namespace corvane::bench {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRecords = 5000;
constexpr const char* kUser = "Bench Phone";

// Returns the seconds elapsed since `start` as a double, measured on the steady clock so that
// changes to the system time do not skew the timings.
double Since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The desktop's and the device's copies of `count` databases, each with its
// own changes (about 4% edited, 1% deleted on each side).
void WriteCopies(const fs::path& desktop, const fs::path& device, int count) {
  fs::create_directories(desktop);
  fs::create_directories(device);
  // Each database is saved once on the device side and copied to the desktop, so both copies start
  // identical. Then each side gets its own edits and deletions. Base seeds are 1000 + i, desktop
  // 2000 + i and device 3000 + i, so the two sides differ from each other but every run repeats
  // the same data.
  for (int i = 0; i < count; ++i) {
    const std::string name = "Bench " + std::to_string(i);
    const std::string file = "Bench_" + std::to_string(i) + ".PDB";
    CorvanePDB base;
    BuildBenchDatabase(base, kRecords, 1000 + i);
    base.SetDatabaseName(name);
    if (!base.Save((device / file).string())) throw std::runtime_error("cannot write " + (device / file).string());
    fs::copy_file(device / file, desktop / file, fs::copy_options::overwrite_existing);
    for (const auto& [path, seed] : {std::pair{desktop / file, 2000 + i}, std::pair{device / file, 3000 + i}}) {
      CorvanePDB copy;
      copy.OpenFile(path.string());
      ChangeCopy(copy, 0.04, 0.01, static_cast<std::uint32_t>(seed), 2'000'000);
      if (!copy.Save(path.string())) throw std::runtime_error("cannot write " + path.string());
    }
  }
}

// The child process writes this struct raw through a pipe and the parent reads it back byte for
// byte, so its fields must stay plain values with no pointers or strings.
struct Result {
  double session = 0, merges = 0, curl = 0;
  long peakKb = 0;
  bool clean = false;
};

Result Measure(const fs::path& root, int count) {
  Result result;
  const fs::path corvane = root / "Documents" / "Corvane";
  const fs::path user = corvane / kUser;
  const fs::path device = root / "device";
  const fs::path spare = root / "spare";
  WriteCopies(user, device, count);
  for (const char* sub : {"Archive", "Backup", "Install"}) fs::create_directories(user / sub);
  fs::copy(device, spare, fs::copy_options::recursive);  // for the curl run

  // The merges alone, on copies of the same files.
  const fs::path merges = root / "merges";
  // The merge-only run works on its own copy of the desktop folder, so the files the session syncs
  // later are left as written.
  fs::copy(user, merges, fs::copy_options::recursive);
  auto start = Clock::now();
  for (int i = 0; i < count; ++i) {
    const std::string file = "Bench_" + std::to_string(i) + ".PDB";
    MergeForSync(spare / file, merges / file, nullptr);
  }
  result.merges = Since(start);
  // The spare folder is replaced with a fresh copy of the device files. This way the curl uploads
  // send the device's files as written, not whatever the merges left in them.
  fs::remove_all(spare);
  fs::copy(device, spare, fs::copy_options::recursive);

  WayfoldSimulatorOptions options;
  options.folder = device;
  options.deviceName = kUser;
  options.port = 0;
  WayfoldSimulator simulator(options);
  std::string error;
  // If the simulator cannot start, the result comes back with zero timings and `clean` false, and
  // main prints it as a session with errors.
  if (!simulator.Start(&error)) {
    std::fprintf(stderr, "simulator: %s\n", error.c_str());
    return result;
  }

  MemorySettingsStore store;
  SyncUsers(store).AddIPhoneUser(kUser);
  SyncSessionConfig config;
  config.user = kUser;
  config.corvaneFolder = corvane;
  CurlHttpClient http;
  NetworkDevice networkDevice(http, simulator.Address());
  SyncObserver observer;
  // The namespace qualification is needed because the local `Clock` alias names `steady_clock`.
  const corvane::Clock systemClock;
  // Nothing sets this flag, so the session always runs to its end.
  std::atomic<bool> cancel{false};
  start = Clock::now();
  const SyncReport report = SyncSession(config, networkDevice, store, observer, systemClock, cancel).Run();
  result.session = Since(start);
  // A clean run needs no errors and exactly one report entry per database.
  result.clean = !report.anyErrors && report.databases.size() == static_cast<std::size_t>(count);
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  // This is the peak for this child process only, which is why each size runs in a fork.
  result.peakKb = usage.ru_maxrss;

  // curl: the same transfers, one fetch and one upload a database.
  ProcessRequest request;
  // A single curl process carries every transfer. Each `--next` starts a new transfer, which
  // resets the options, so `-s -f` is repeated each time. For example, with a count of 2 the order
  // is get 0, post 0, get 1, post 1.
  request.argv = {"curl", "-s", "-f"};
  for (int i = 0; i < count; ++i) {
    const std::string file = "Bench_" + std::to_string(i) + ".PDB";
    if (i > 0) request.argv.push_back("--next");
    request.argv.insert(request.argv.end(), {"-s", "-f", "-o", "/dev/null", simulator.Address() + "/" + file});
    request.argv.insert(request.argv.end(), {"--next", "-s", "-f", "-o", "/dev/null", "-H",
                                             "Content-Type: application/pdb", "--data-binary",
                                             "@" + (spare / file).string(), simulator.Address()});
  }
  const ProcessRun curl = RunProcess(request);
  // A value of -1 marks a failed curl run. The overhead column then no longer means anything for
  // that row.
  result.curl = curl.exitCode == 0 ? curl.seconds : -1;
  simulator.Stop();
  return result;
}

}  // namespace
}  // namespace corvane::bench

int main(int argc, char** argv) {
  using namespace corvane::bench;
  std::vector<int> counts;
  // An argument that is not a number gives a count of 0.
  for (int i = 1; i < argc; ++i) counts.push_back(std::atoi(argv[i]));
  if (counts.empty()) counts = {5, 10, 20};
  UseBenchFormats();
  std::printf("%-10s %12s %12s %12s %14s %12s\n", "databases", "session s", "curl s", "merges s",
              "overhead s", "peak MiB");
  for (int count : counts) {
    // The folder name includes the process id and the count, so runs and sizes do not collide.
    // Anything left from before is removed first.
    const auto root = std::filesystem::temp_directory_path() /
                      ("corvane-sync-bench-" + std::to_string(::getpid()) + "-" + std::to_string(count));
    std::filesystem::remove_all(root);
    int pipe[2];
    if (::pipe(pipe) != 0) return 1;
    const pid_t child = ::fork();
    // The child measures, sends its Result and leaves through `_exit`, so the parent's state is
    // not torn down twice.
    if (child == 0) {
      const Result r = Measure(root, count);
      ::write(pipe[1], &r, sizeof r);
      ::_exit(0);
    }
    ::close(pipe[1]);
    Result r;
    // If the child died or wrote fewer bytes than a Result, `got` is false and the benchmark stops
    // with status 1.
    const bool got = ::read(pipe[0], &r, sizeof r) == static_cast<ssize_t>(sizeof r);
    ::close(pipe[0]);
    ::waitpid(child, nullptr, 0);
    std::filesystem::remove_all(root);
    if (!got) return 1;
    // Overhead is the session time minus the curl time and the merge time. Peak memory is
    // converted from kilobytes to MiB.
    std::printf("%-10d %12.3f %12.3f %12.3f %14.3f %12.1f%s\n", count, r.session, r.curl, r.merges,
                r.session - r.curl - r.merges, r.peakKb / 1024.0, r.clean ? "" : "  (session had errors)");
  }
  return 0;
}
