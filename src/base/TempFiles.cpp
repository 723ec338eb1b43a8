#include "base/TempFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <limits>
#include <string_view>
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

namespace {

constexpr std::string_view kTempMarker = ".corvane-";

// A process that still runs may be writing the file (or its id was reused:
// then the file stays, which is the safe mistake).
bool ProcessEnded(long pid) {
  if (pid <= 0 || pid == static_cast<long>(::getpid())) return false;
  if (pid > static_cast<long>(std::numeric_limits<pid_t>::max())) return true;
  return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// Removes the entries of an open folder whose names `pick` accepts and
// whose writer has ended; links and anything but regular files stay.
template <typename Pick>
int SweepFolder(int dirFd, Pick pick) {
  DIR* dir = ::fdopendir(dirFd);
  if (!dir) {
    ::close(dirFd);
    return 0;
  }
  int removed = 0;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (!pick(name) || !ProcessEnded(TempFileOwner(name))) continue;
    struct stat st {};
    if (::fstatat(::dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
    if (::unlinkat(::dirfd(dir), name.c_str(), 0) == 0) ++removed;
  }
  ::closedir(dir);
  return removed;
}

}  // namespace

long TempFileOwner(const std::string& name) {
  // ".", a name of at least one character, ".corvane-", digits, "-", six
  // letters or digits.
  if (name.size() < 1 + 1 + kTempMarker.size() + 1 + 1 + 6 || name.front() != '.') return 0;
  const std::size_t tail = name.size() - 6;
  for (std::size_t i = tail; i < name.size(); ++i)
    if (!std::isalnum(static_cast<unsigned char>(name[i]))) return 0;
  if (name[tail - 1] != '-') return 0;
  std::size_t digits = tail - 1;
  while (digits > 0 && std::isdigit(static_cast<unsigned char>(name[digits - 1]))) --digits;
  if (digits == tail - 1 || tail - 1 - digits > 18) return 0;
  if (digits < 2 + kTempMarker.size() || name.compare(digits - kTempMarker.size(), kTempMarker.size(), kTempMarker) != 0)
    return 0;
  return std::strtol(name.c_str() + digits, nullptr, 10);
}

int RemoveStaleTempFiles(const std::string& target) {
  const std::string prefix = TempFilePrefix(target);
  const std::string folder = FolderOf(prefix);
  const std::string namePrefix = NameOf(prefix);
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return 0;
  return SweepFolder(fd, [&](const std::string& name) {
    // The rest is "PID-XXXXXX".
    return name.compare(0, namePrefix.size(), namePrefix) == 0 &&
           name.find('-', namePrefix.size()) == name.size() - 7;
  });
}

int RemoveStaleTempFilesIn(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return 0;
  return SweepFolder(fd, [](const std::string&) { return true; });
}

}  // namespace corvane
