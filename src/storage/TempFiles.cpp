#include "storage/TempFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>

namespace corvane {
namespace {

// ---- the table the signal handler reads ----------------------------------

enum SlotState : int { kFree = 0, kClaimed = 1, kArmed = 2 };

struct Slot {
  std::atomic<int> state{kFree};
  char path[4096]{};
};
static_assert(std::atomic<int>::is_always_lock_free);

constexpr int kSlots = 32;
// Constant-initialised, so the handler may read it at any moment.
constinit Slot gTempSlots[kSlots];

extern "C" void RemoveTempFilesOnSignal(int sig) {
  const int savedErrno = errno;
  for (Slot& slot : gTempSlots)
    if (slot.state.load(std::memory_order_acquire) == kArmed) ::unlink(slot.path);
  errno = savedErrno;
  // The signal is blocked while its handler runs: raised again with its
  // default action, it ends the process as soon as the handler returns.
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

// Checked at every registration rather than once, so that a signal put
// back to its default action later is covered again (two system calls per
// save).
void InstallHandlerWhereDefault() {
  for (const int sig : {SIGINT, SIGTERM}) {
    struct sigaction current {};
    if (::sigaction(sig, nullptr, &current) != 0) continue;
    // Someone handles or ignores it already: theirs is the choice.
    if ((current.sa_flags & SA_SIGINFO) || current.sa_handler != SIG_DFL) continue;
    struct sigaction action {};
    action.sa_handler = &RemoveTempFilesOnSignal;
    sigemptyset(&action.sa_mask);
    sigaddset(&action.sa_mask, SIGINT);
    sigaddset(&action.sa_mask, SIGTERM);
    ::sigaction(sig, &action, nullptr);
  }
}

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// ---- registration ---------------------------------------------------------

TempFileRegistration::TempFileRegistration(const std::string& path) {
  if (path.size() >= sizeof(Slot::path)) return;
  InstallHandlerWhereDefault();
  for (int i = 0; i < kSlots; ++i) {
    int expected = kFree;
    if (!gTempSlots[i].state.compare_exchange_strong(expected, kClaimed, std::memory_order_acquire))
      continue;
    std::memcpy(gTempSlots[i].path, path.c_str(), path.size() + 1);
    gTempSlots[i].state.store(kArmed, std::memory_order_release);
    slot_ = i;
    return;
  }
}

TempFileRegistration& TempFileRegistration::operator=(TempFileRegistration&& other) noexcept {
  if (this != &other) {
    Release();
    slot_ = other.slot_;
    other.slot_ = -1;
  }
  return *this;
}

void TempFileRegistration::Release() {
  if (slot_ < 0) return;
  gTempSlots[slot_].state.store(kFree, std::memory_order_release);
  slot_ = -1;
}

TermSignalsBlocked::TermSignalsBlocked() {
  sigset_t block;
  sigemptyset(&block);
  sigaddset(&block, SIGINT);
  sigaddset(&block, SIGTERM);
  blocked_ = ::pthread_sigmask(SIG_BLOCK, &block, &saved_) == 0;
}

TermSignalsBlocked::~TermSignalsBlocked() {
  if (blocked_) ::pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
}

// ---- names ----------------------------------------------------------------

std::string TempFilePrefix(const std::string& target) {
  // Room for the prefix's own characters and the id and random part
  // within the usual 255-byte name limit.
  std::string name = NameOf(target).substr(0, 200);
  const std::string folder = FolderOf(target);
  return (folder == "/" ? "/" : folder + "/") + "." + name + ".corvane-";
}

int CreateTempFileFor(const std::string& target, mode_t mode, std::string& temp,
                      TempFileRegistration& registration) {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device random;
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
  const std::string stem = TempFilePrefix(target) + std::to_string(::getpid()) + "-";
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = stem;
    for (int i = 0; i < 6; ++i) temp += kLetters[pick(random)];
    // Registered before it exists, so no moment is left in which a signal
    // would leave it behind.
    registration = TempFileRegistration(temp);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd >= 0) return fd;
    const int why = errno;
    registration.Release();
    if (why != EEXIST) {
      errno = why;
      return -1;
    }
  }
  errno = EEXIST;
  return -1;
}

int RemoveStaleTempFiles(const std::string& target) {
  const std::string prefix = TempFilePrefix(target);
  const std::string folder = FolderOf(prefix);
  const std::string namePrefix = NameOf(prefix);
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return 0;
  int removed = 0;
  const pid_t self = ::getpid();
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.compare(0, namePrefix.size(), namePrefix) != 0) continue;
    // The rest is "PID-XXXXXX".
    const std::string rest = name.substr(namePrefix.size());
    const auto dash = rest.find('-');
    if (dash == std::string::npos || dash == 0 || rest.size() != dash + 7) continue;
    char* end = nullptr;
    const long pid = std::strtol(rest.c_str(), &end, 10);
    if (end != rest.c_str() + dash || pid <= 0 || pid == self) continue;
    // A process that still runs may be writing it (or its id was reused:
    // then the file stays, which is the safe mistake).
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    const std::string path = (folder == "/" ? "/" : folder + "/") + name;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (::unlink(path.c_str()) == 0) ++removed;
  }
  ::closedir(dir);
  return removed;
}

}  // namespace corvane
