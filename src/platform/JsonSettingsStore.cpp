/*
 * Implements the settings store on one JSON file shared between processes. Both Snapshot and
 * Update go through Load, which reads the file with reader_, sorts it into missing, refused,
 * damaged or usable, and turns a usable object's members into a SettingsSnapshot while keeping the
 * whole parsed document. Snapshot reads under a shared flock on the lock file and takes an
 * exclusive one only to move a damaged file aside; Update holds the exclusive lock across read,
 * change and atomic replace. refusal_ carries the last refusal from Load to its callers, and
 * reported_ lets only the first problem reach the report function.
 */
#include "platform/JsonSettingsStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <nlohmann/json.hpp>

namespace corvane {
namespace {

using Json = nlohmann::json;

// A settings file is a few kilobytes; anything near this is not one.
constexpr std::uint64_t kMaxSettingsFileBytes = 64ull << 20;
// The store's own values are two levels deep (the file's object is level
// 0). A file nested far deeper is not a settings file, and writing its
// members back would recurse as deep as they go.
constexpr int kMaxSettingsNesting = 64;

// The file's text parsed (discarded when it is not JSON); `tooDeep` tells
// whether any value lies deeper than kMaxSettingsNesting.
Json ParseSettingsText(const std::string& text, bool& tooDeep) {
  // The callback keeps every value by returning true and only records depth; passing false for
  // exceptions makes unparsable text yield a discarded value instead of throwing.
  tooDeep = false;
  return Json::parse(
      text,
      [&tooDeep](int depth, Json::parse_event_t, Json&) {
        if (depth > kMaxSettingsNesting) tooDeep = true;
        return true;
      },
      false);
}

// An advisory lock on the lock file, held for the object's lifetime.
class FileLock {
 public:
  FileLock(const std::filesystem::path& path, bool exclusive) {
    // The lock file is opened read-write with O_CREAT so it exists for other processes; when that
    // fails a read-only descriptor is tried, since flock works on either.
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
      error_ = std::strerror(errno);
      return;
    }
    int result;
    // flock waits until the lock is granted; a wait cut short by a signal is restarted.
    do result = ::flock(fd_, exclusive ? LOCK_EX : LOCK_SH);
    while (result != 0 && errno == EINTR);
    if (result != 0) {
      error_ = std::strerror(errno);
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~FileLock() {
    if (fd_ >= 0) ::close(fd_);  // closing the descriptor releases the lock
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  bool Held() const { return fd_ >= 0; }
  const std::string& Error() const { return error_; }

 private:
  int fd_ = -1;
  std::string error_;
};

// Adds a member to `values` when it has one of the store's three forms.
void AddMember(SettingsSnapshot::Values& values, const std::string& key, const Json& value) {
  // An array or object with any non-string item is dropped whole by the early return, and numbers,
  // booleans and null match no branch, so such members read as missing while staying in the parsed
  // document.
  if (value.is_string()) {
    values.emplace(key, value.get<std::string>());
  } else if (value.is_array()) {
    SettingsArray array;
    for (const auto& item : value) {
      if (!item.is_string()) return;
      array.push_back(item.get<std::string>());
    }
    values.emplace(key, std::move(array));
  } else if (value.is_object()) {
    SettingsDictionary dictionary;
    for (const auto& [k, item] : value.items()) {
      if (!item.is_string()) return;
      dictionary.emplace(k, item.get<std::string>());
    }
    values.emplace(key, std::move(dictionary));
  }
}

Json ToJson(const SettingsValue& value) {
  if (const auto* s = std::get_if<std::string>(&value)) return *s;
  if (const auto* a = std::get_if<SettingsArray>(&value)) return *a;
  Json object = Json::object();
  // A dictionary is built into a JSON object member by member; strings and string arrays convert
  // directly.
  for (const auto& [k, v] : std::get<SettingsDictionary>(value)) object[k] = v;
  return object;
}

// "<file>.damaged-YYYY-MM-DD-HHMMSS", with "-2", "-3" ... when taken.
std::filesystem::path DamagedName(const std::filesystem::path& file) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // localtime_r fills the caller's tm instead of shared static storage.
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H%M%S", &local);
  const std::string base = file.string() + ".damaged-" + stamp;
  std::filesystem::path candidate = base;
  std::error_code ec;
  // symlink_status is used so that even a dangling link counts as taken. Worked: when the base
  // name and base-2 both exist, base-3 is returned; suffixes are tried from -2 up to -999.
  for (int n = 2; std::filesystem::symlink_status(candidate, ec).type() !=
                      std::filesystem::file_type::not_found && n < 1000;
       ++n)
    candidate = base + "-" + std::to_string(n);
  return candidate;
}

}  // namespace

struct JsonSettingsStore::Loaded {
  Json document = Json::object();
  SettingsSnapshot values;
};

JsonSettingsStore::JsonSettingsStore(std::filesystem::path file)
    : JsonSettingsStore(std::move(file), &SystemLog) {}

JsonSettingsStore::JsonSettingsStore(std::filesystem::path file, LogFunction report)
    : JsonSettingsStore(std::move(file), std::move(report), &ReadRegularFile) {}

JsonSettingsStore::JsonSettingsStore(std::filesystem::path file, LogFunction report, FileReader reader)
    : file_(std::move(file)), report_(std::move(report)), reader_(std::move(reader)) {
  // The lock lives in a separate file, e.g. settings.json.lock, because the settings file itself
  // is replaced by rename and a lock on its old inode would not be seen by the next reader.
  lockFile_ = file_;
  lockFile_ += ".lock";
}

std::filesystem::path JsonSettingsStore::DefaultPath() { return DefaultPath(&ProcessEnvironment); }

std::filesystem::path JsonSettingsStore::DefaultPath(const EnvironmentLookup& environment) {
  std::filesystem::path config;
  // XDG_CONFIG_HOME counts only when absolute, HOME only needs to be non-empty, and with neither
  // the path is relative to the working folder. Worked: XDG_CONFIG_HOME=cfg and HOME=/home/ann
  // give /home/ann/.config/corvane/settings.json.
  if (auto xdg = environment("XDG_CONFIG_HOME"); xdg && !xdg->empty() && xdg->front() == '/')
    config = *xdg;
  else if (auto home = environment("HOME"); home && !home->empty())
    config = std::filesystem::path(*home) / ".config";
  else
    config = ".config";
  return config / "corvane" / "settings.json";
}

void JsonSettingsStore::Report(const std::string& line) const {
  if (report_) report_(line);
}

void JsonSettingsStore::SetRefusal(const std::string& refusal) const {
  // The mutex is needed because const readers on several threads may set the refusal at once.
  std::lock_guard lock(refusalMutex_);
  refusal_ = refusal;
}

std::string JsonSettingsStore::Refusal() const {
  std::lock_guard lock(refusalMutex_);
  return refusal_;
}

bool JsonSettingsStore::Check() const {
  // Snapshot does the work, including moving a damaged file aside or reporting a refusal; its
  // values are discarded.
  Snapshot();
  return Refusal().empty();
}

bool JsonSettingsStore::Load(Loaded& out, bool exclusive) const {
  // Resetting first leaves an empty document and snapshot on every failure path, and lets a usable
  // file clear an earlier refusal.
  out = Loaded{};
  SetRefusal("");
  std::string text, error;
  std::string damage;
  switch (reader_(file_, kMaxSettingsFileBytes, text, &error)) {
    case ReadFailure::kMissing:
      // A missing file is an empty store, not a failure.
      return true;
    case ReadFailure::kDenied:
    case ReadFailure::kNotRegular: {
      // Not damage: the file may be fine for its owner, or be something the
      // user put there on purpose. It stays where it is, unused.
      const std::string refusal = "The settings file " + file_.string() + " cannot be used (" + error +
                                  "); it was left as it is, and the settings are neither read from it nor "
                                  "saved to it.";
      SetRefusal(refusal);
      // reported_ is shared by refusals and damage, so a store reports at most one problem in its
      // lifetime even if the file changes later.
      if (!reported_.exchange(true)) Report(refusal);
      return false;
    }
    case ReadFailure::kTooLarge:
    case ReadFailure::kUnreadable:
      damage = error;
      break;
    case ReadFailure::kNone: {
      bool tooDeep = false;
      Json document = ParseSettingsText(text, tooDeep);
      if (document.is_discarded()) {
        damage = "it is not valid JSON text";
      } else if (tooDeep) {
        damage = "its values are nested more than " + std::to_string(kMaxSettingsNesting) + " levels deep";
      } else if (!document.is_object()) {
        damage = "it does not hold a JSON object";
      } else {
        SettingsSnapshot::Values values;
        // The parsed document is kept whole so that Update can write back members the snapshot
        // does not hold.
        for (const auto& [key, value] : document.items()) AddMember(values, key, value);
        out.document = std::move(document);
        out.values = SettingsSnapshot(std::move(values));
        return true;
      }
      break;
    }
  }
  // Under the shared lock damage is only detected; moving the file needs the exclusive lock, which
  // Snapshot takes for a second call.
  if (!exclusive) return false;
  const auto aside = DamagedName(file_);
  std::error_code ec;
  std::filesystem::rename(file_, aside, ec);
  // exchange tests and sets in one step, so two threads cannot both report.
  const bool once = !reported_.exchange(true);
  if (ec) {
    if (once)
      Report("The settings file " + file_.string() + " cannot be used (" + damage +
             ") and could not be moved aside (" + ec.message() +
             "); the settings start empty and are not saved.");
    return false;
  }
  if (once)
    Report("The settings file " + file_.string() + " cannot be used (" + damage +
           "); it was moved to " + aside.string() + " and the settings start empty.");
  // The file is gone from its place, so the store reads as empty; out was reset on entry.
  return true;
}

SettingsSnapshot JsonSettingsStore::Snapshot() const {
  std::error_code ec;
  // When the folder does not exist the store reads as empty and no lock file is opened in it.
  if (!std::filesystem::exists(file_.parent_path().empty() ? "." : file_.parent_path(), ec))
    return {};
  Loaded loaded;
  {
    FileLock lock(lockFile_, false);
    if (Load(loaded, false)) return loaded.values;
  }
  // A refusal ends the read; only damage calls for the second, exclusive pass.
  if (!Refusal().empty()) return {};
  // Damaged: setting it aside needs the exclusive lock.
  FileLock lock(lockFile_, true);
  // The file is loaded again because another process may have changed or moved it between the two
  // locks.
  Load(loaded, true);
  return loaded.values;
}

Result JsonSettingsStore::Update(const std::function<bool(SettingsSnapshot&)>& change) {
  const auto notStored = [](std::string why) { return Result::Fail(kSettingsNotStored, std::move(why)); };
  std::error_code ec;
  // The folder is made first so the lock file can be created in it.
  if (!file_.parent_path().empty()) std::filesystem::create_directories(file_.parent_path(), ec);
  if (ec) return notStored("cannot create the folder " + file_.parent_path().string() + ": " + ec.message());
  FileLock lock(lockFile_, true);
  if (!lock.Held()) return notStored("cannot lock " + lockFile_.string() + ": " + lock.Error());
  Loaded loaded;
  // False here means a refusal or damage that could not be moved aside; the refusal text is
  // preferred as the reason.
  if (!Load(loaded, true)) {
    if (std::string refusal = Refusal(); !refusal.empty()) return notStored(std::move(refusal));
    return notStored("the settings file " + file_.string() +
                     " is damaged and could not be moved aside; nothing was saved");
  }
  SettingsSnapshot edited = loaded.values;
  // A declined change returns before any write, leaving the file as it was.
  if (!change(edited)) return Result::Fail(kSettingsChangeDeclined, "");
  // An unchanged snapshot skips the write only when the file exists; otherwise it is created, so a
  // first update that changes nothing still writes "{}".
  if (edited == loaded.values && std::filesystem::exists(file_, ec)) return Result::Ok();
  Json& document = loaded.document;
  // Only keys the snapshot held are erased, so members of other forms survive the rewrite.
  for (const auto& [key, value] : loaded.values.All())
    if (!edited.Contains(key)) document.erase(key);
  for (const auto& [key, value] : edited.All()) document[key] = ToJson(value);
  std::string text;
  try {
    // dump throws on strings that are not valid UTF-8; the catch turns that into a not-stored
    // result with nothing written.
    text = document.dump(2) + "\n";
  } catch (const Json::exception&) {
    return notStored("a value is not UTF-8 text; nothing was saved");
  }
  std::string error;
  // The replace runs while the exclusive lock is still held, so no other writer can load between
  // this load and the rename.
  if (!ReplaceFileContents(file_, text, &error))
    return notStored(error.empty() ? "the settings file " + file_.string() + " could not be written" : error);
  return Result::Ok();
}

}  // namespace corvane
