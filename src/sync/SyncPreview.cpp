/*
 * Works out what a sync session would do, reporting each step instead of doing it. It runs the
 * session's opening checks, reads the desktop and device lists, and walks shared, device and
 * desktop databases in the session's order, adding a DatabasePreview for each. The steps come from
 * SyncPlan, so they match the session. Merges are tried for real on copies fetched into a scratch
 * folder, which is removed when the preview ends, and they give record counts and effects. Run
 * attaches a sink that keeps only the device's refusal notes.
 */
#include "sync/SyncPreview.h"

#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <set>

#include "engine/EngineContext.h"
#include "platform/Folders.h"
#include "sync/DatabaseSync.h"
#include "sync/DatabaseWork.h"
#include "sync/FileOps.h"
#include "sync/SessionStore.h"
#include "sync/SessionText.h"
#include "sync/SyncNames.h"
#include "sync/SyncPlan.h"
#include "sync/SyncSession.h"
#include "sync/WayfoldText.h"

namespace corvane {
namespace fs = std::filesystem;

std::string_view PreviewActionName(PreviewAction action) {
  switch (action) {
    case PreviewAction::Merge: return "merge";
    case PreviewAction::Fetch: return "fetch";
    case PreviewAction::Send: return "send";
    case PreviewAction::Archive: return "archive";
    case PreviewAction::Install: return "install";
    case PreviewAction::LeaveAlone: return "leave alone";
    case PreviewAction::NotFound: return "not found";
    case PreviewAction::Fail: return "fail";
  }
  // Reached only by a value outside the enumerators.
  return "fail";
}

namespace {

// Every preview failure carries kPreviewFailed, except the missing partnership, which has a code
// of its own.
Result Failed(std::string why) { return Result::Fail(kPreviewFailed, std::move(why)); }

// A folder of the preview's own under the temporary folder, removed with
// everything in it when the preview ends, however it ends.
class ScratchFolder {
 public:
  // An empty root means the system's temporary folder. If that folder is unknown, or mkdtemp
  // fails, path_ stays empty and Run treats that as a failure. mkdtemp fills in the Xs of
  // `pattern` in place with a name that did not exist yet.
  explicit ScratchFolder(const fs::path& root) {
    std::error_code ec;
    const fs::path base = root.empty() ? fs::temp_directory_path(ec) : root;
    if (ec) return;
    std::string pattern = (base / "corvane-preview-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ec;
    // A folder that cannot be removed is left behind without an error.
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  // A copy would give two owners, each removing the same folder.
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

// Keeps what the device says about files it refused; its other lines are
// those of a session's log, which a preview does not keep.
class NoteSink : public DeviceSink {
 public:
  // Keeps a reference to the list, so the list must outlive the sink. In Run the list is the
  // report's notes.
  explicit NoteSink(std::vector<std::string>& notes) : notes_(notes) {}
  void Log(std::string_view) override {}
  void Progress(std::uint64_t, std::uint64_t) override {}
  void Refused(std::string_view message) override { notes_.emplace_back(message); }

 private:
  std::vector<std::string>& notes_;
};

bool SamePathIgnoringCase(const std::string& a, const std::string& b) {
  // The size check comes first, so std::equal never reads past the end of `b`.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// One pass of a preview: the session's walk over the databases, with each
// step said instead of done.
class PreviewPass {
 public:
  PreviewPass(const SyncSessionConfig& config, SyncDevice& device, SettingsStore& store, const Clock& clock,
              const std::atomic<bool>& cancel, const fs::path& scratch, SyncPreviewReport& report)
      : config_(config),
        device_(device),
        settings_(store),
        engine_(clock),
        cancel_(cancel),
        scratch_(scratch),
        report_(report) {}

  // Order of a pass: prologue, install rows, desktop list, device list, left-out notes, restore
  // offer, install overlay, then the three walks. Shared databases come first so that the entries
  // they mark are skipped by the device walk and the desktop walk.
  Result Run() {
    std::string name;
    if (Result met = device_.Kind() == DeviceKind::Volume ? VolumePrologue(name) : NetworkPrologue(name); !met)
      return met;
    if (!Folders::IsUsableFolderName(name))
      return Failed("\"" + name + "\" cannot be used as the name of a user's folder");
    report_.deviceName = name;
    report_.userFolder = SyncSession::UserFolder(config_.corvaneFolder, name);
    // The prologues test the device kind for themselves, because volume_ is set only after they
    // run.
    volume_ = device_.Kind() == DeviceKind::Volume;

    // Install rows come first and are named by file, not by database. Reported ignores them, so a
    // database that is installed still gets its own row later.
    const SyncFileList waiting = WaitingInstallFiles(report_.userFolder / "Install", volume_);
    for (const SyncFileEntry& file : waiting) {
      DatabasePreview& p = Add(file.file.filename().string(), kSyncDatabase);
      p.action = PreviewAction::Install;
    }
    desktopFiles_ = ReadDesktopFiles(report_.userFolder);
    // An empty path: the list is not kept in the user's folder.
    if (!device_.ReadDatabaseList({}, &deviceFiles_))
      return Failed("Could not read the list of databases on the device");
    for (const std::string& left : device_.LeftOutDatabases()) {
      // Collected so that the desktop walk keeps these databases' desktop copies instead of
      // archiving them.
      leftOut_.insert(left);
      report_.notes.push_back(Fill("Database %s is listed by the device under a file name that cannot be used; "
                                   "it will not be synchronized",
                                   PrintableName(left)));
    }
    // A volume's files are installed after the restore offer, the
    // network's before the list is read.
    if (volume_) NoteRestoreOffer();
    Installed(waiting);
    if (!volume_) NoteRestoreOffer();

    SharedDatabases();
    DeviceDatabases();
    DesktopDatabases();
    return Result::Ok();
  }

 private:
  Result NetworkPrologue(std::string& name) {
    if (!device_.ReadName(&name)) return Failed("Could not read Device ID");
    if (!device_.VersionAccepted())
      return Failed("Device is not running the required version of Corvane.  Please update to the latest "
                    "version and try again.");
    // Unless dontCheckName is set, a name differing from the configured user fails here, before
    // the empty-name check. An empty name therefore reaches the partnership failure only when it
    // matches, or when the check is off.
    if (!config_.dontCheckName && name != config_.user)
      return Failed("Device ID does not match Device ID of the selected User");
    if (name.empty())
      return Result::Fail(kPreviewNoPartnership,
                          "Device ID does not have an active partnership.  Please create one now");
    return Result::Ok();
  }

  Result VolumePrologue(std::string& name) {
    std::string identity;
    // The identity only shows that the device answers: the folder name is the configured user.
    if (!device_.ReadName(&identity)) return Failed("Could not read Device ID");
    if (!device_.Locate())
      return Failed("Device does not appear to be connected.  Please double check and try again.");
    if (device_.ApplicationRunning())
      report_.notes.emplace_back(
          "The handheld application is running on the device: the sync will ask whether to go on");
    name = config_.user;
    return Result::Ok();
  }

  void NoteRestoreOffer() {
    const auto builtIn = settings_.BuiltInDatabases();
    // Noted only when the device holds nothing but built-in databases and the desktop holds at
    // least one other.
    if (!HasUserFiles(deviceFiles_, builtIn) && HasUserFiles(desktopFiles_, builtIn))
      report_.notes.emplace_back(
          "The device holds none of the desktop's databases: the sync will offer to restore them to it");
  }

  // The databases waiting to be installed are on the device by the time
  // the session comes to them: their files stand for the device's copies.
  void Installed(const SyncFileList& waiting) {
    for (const SyncFileEntry& file : waiting) {
      // Forms and other files are skipped. A database the device does not list is appended under
      // its file name. Either way its index maps to the waiting file, which MergePreview reads
      // instead of fetching.
      if (file.kind != SyncFileKind::Database) continue;
      int at = FindDatabase(deviceFiles_, file.name);
      if (at < 0) {
        deviceFiles_.push_back({file.file.filename(), file.name, SyncFileKind::Database, false});
        at = static_cast<int>(deviceFiles_.size()) - 1;
      }
      pending_[at] = file.file;
    }
  }

  bool Cancelled() {
    // Once set, report_.cancelled stays true. Each walk checks it before each database, so a
    // cancelled report keeps the rows it already has.
    if (cancel_.load()) report_.cancelled = true;
    return report_.cancelled;
  }

  // The returned reference is valid only until the next Add, since push_back may reallocate.
  DatabasePreview& Add(const std::string& name, int mode) {
    DatabasePreview p;
    p.name = name;
    p.mode = mode;
    report_.databases.push_back(std::move(p));
    return report_.databases.back();
  }

  bool Reported(const std::string& name) const {
    return std::any_of(report_.databases.begin(), report_.databases.end(), [&](const DatabasePreview& p) {
      return p.name == name && p.action != PreviewAction::Install;
    });
  }

  // An index of -1, meaning absent, is ignored.
  void Mark(SyncFileList& list, int index) {
    if (index >= 0) list[static_cast<std::size_t>(index)].processed = true;
  }

  void SharedDatabases() {
    // Skips entries that the device's user has not subscribed to, and entries whose settings
    // cannot be read.
    for (const std::string& entry : settings_.SharedEntries()) {
      if (Cancelled()) return;
      if (!settings_.IsSubscribed(report_.deviceName, entry)) continue;
      const auto shared = settings_.SharedSettings(entry);
      if (!shared) continue;
      int desktop = FindDatabase(desktopFiles_, shared->DBName);
      if (desktop >= 0) {
        const std::string file = desktopFiles_[static_cast<std::size_t>(desktop)].file.string();
        const fs::path wanted = DesktopFileFor(report_.userFolder, shared->DBName, *shared);
        // A desktop copy found by name but not at the path the shared settings want is reported as
        // archived, and then counted as absent.
        if (!SamePathIgnoringCase(file, wanted.string())) {
          Mark(desktopFiles_, desktop);
          DatabasePreview& moved = Add(shared->DBName, shared->SyncMode);
          moved.action = PreviewAction::Archive;
          moved.note = "now part of a shared sync in another folder: the old file is archived";
          desktop = -1;
        }
      }
      // The device copy is found by database name. Database decides presence on the desktop from
      // the wanted file on disk, and uses the desktop index only to mark the entry.
      Database(shared->DBName, *shared, FindDatabase(deviceFiles_, shared->DBName), desktop);
    }
  }

  void DeviceDatabases() {
    for (std::size_t i = 0; i < deviceFiles_.size(); ++i) {
      // Entries already marked by the shared walk are skipped.
      if (deviceFiles_[i].processed) continue;
      if (Cancelled()) return;
      const std::string name = deviceFiles_[i].name;
      Database(name, settings_.PeekForDatabase(report_.deviceName, name), static_cast<int>(i),
               FindDatabase(desktopFiles_, name));
    }
  }

  void DesktopDatabases() {
    for (std::size_t i = 0; i < desktopFiles_.size(); ++i) {
      if (desktopFiles_[i].processed) continue;
      if (Cancelled()) return;
      const std::string name = desktopFiles_[i].name;
      const SyncSettingsParams settings = settings_.PeekForDatabase(report_.deviceName, name);
      const DesktopOnlyStep step =
          PlanDesktopOnly(settings.SyncMode, Reported(name), leftOut_.count(name) > 0, RefusedOnDevice(name));
      // DealtWith adds no row, because the database already has one.
      if (step == DesktopOnlyStep::DealtWith) continue;
      DatabasePreview& p = Add(name, settings.SyncMode);
      switch (step) {
        case DesktopOnlyStep::Archive:
          p.action = PreviewAction::Archive;
          p.note = "not on the device";
          break;
        case DesktopOnlyStep::Send:
          // Only Send marks the entry. The other steps leave it for nothing further, since this is
          // the last walk.
          desktopFiles_[i].processed = true;
          p.action = PreviewAction::Send;
          p.emptiesDesktop = settings.DeleteDesktopRecords != 0;
          break;
        case DesktopOnlyStep::KeepLeftOut:
          p.note = "the device lists it under a file name that cannot be used";
          break;
        case DesktopOnlyStep::KeepRefused:
          p.action = PreviewAction::Fail;
          p.note = "its file on the device was refused";
          break;
        case DesktopOnlyStep::LeaveAlone:
        case DesktopOnlyStep::DealtWith:
          break;
      }
    }
  }

  bool RefusedOnDevice(const std::string& name) const {
    auto lower = [](std::string text) {
      for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      return text;
    };
    const std::string file = lower(MakePDBFilename(name));
    // Compares both names in lower case: "My Notes" becomes "my_notes.pdb", which matches a
    // refused "MY_NOTES.PDB".
    const auto& refused = device_.RefusedFileNames();
    return std::any_of(refused.begin(), refused.end(), [&](const std::string& r) { return lower(r) == file; });
  }

  // What the session's database step would do with this database.
  void Database(const std::string& name, const SyncSettingsParams& settings, int device, int desktop) {
    DatabasePreview& p = Add(name, settings.SyncMode);
    const fs::path desktopFile = DesktopFileFor(report_.userFolder, name, settings);
    std::error_code ec;
    // Presence on the desktop comes from the file the settings point to, not from the index. A
    // file that cannot be checked counts as absent.
    const bool exists = fs::is_regular_file(desktopFile, ec);
    const DatabaseStep step = PlanDatabase(settings.SyncMode, device >= 0, exists);
    const bool emptyHandheld = settings.DeleteHandheldRecords != 0;
    const bool emptyDesktop = settings.DeleteDesktopRecords != 0;
    // The lists' entries the session marks dealt with.
    switch (step) {
      case DatabaseStep::Merge:
      case DatabaseStep::MergeToDevice:
      case DatabaseStep::MergeToDesktop:
      case DatabaseStep::LeaveAlone:
        Mark(deviceFiles_, device);
        Mark(desktopFiles_, desktop);
        break;
      case DatabaseStep::Fetch:
        Mark(deviceFiles_, device);
        if (settings.SyncMode == kHandheldOverwritesDesktop) Mark(desktopFiles_, desktop);
        break;
      case DatabaseStep::Send:
        Mark(desktopFiles_, desktop);
        if (settings.SyncMode == kDesktopOverwritesHandheld) Mark(deviceFiles_, device);
        break;
      case DatabaseStep::NotFound:
      case DatabaseStep::Unknown:
        break;
    }
    switch (step) {
      case DatabaseStep::Merge:
      case DatabaseStep::MergeToDevice:
      case DatabaseStep::MergeToDesktop:
        MergePreview(p, device, desktopFile);
        if (p.action == PreviewAction::Merge) {
          // Emptying flags are set only for a merge that succeeded. A merge to the device never
          // empties the handheld.
          p.emptiesHandheld = emptyHandheld && step != DatabaseStep::MergeToDevice;
          p.emptiesDesktop = emptyDesktop;
        }
        break;
      case DatabaseStep::Fetch:
        p.action = PreviewAction::Fetch;
        p.emptiesHandheld = emptyHandheld;
        // When the handheld overwrites the desktop, the desktop copy is replaced, so it is not
        // reported as emptied.
        p.emptiesDesktop = emptyDesktop && settings.SyncMode != kHandheldOverwritesDesktop;
        break;
      case DatabaseStep::Send:
        p.action = PreviewAction::Send;
        // A send empties the desktop only when the desktop overwrites the handheld.
        p.emptiesDesktop = emptyDesktop && settings.SyncMode == kDesktopOverwritesHandheld;
        break;
      case DatabaseStep::LeaveAlone:
        p.action = PreviewAction::LeaveAlone;
        break;
      case DatabaseStep::NotFound:
        p.action = PreviewAction::NotFound;
        // A device copy without a desktop copy means the desktop side is the one missing.
        p.note = device >= 0 ? "no desktop copy" : "not on the device";
        break;
      case DatabaseStep::Unknown:
        p.action = PreviewAction::Fail;
        p.note = "unknown sync mode";
        break;
    }
  }

  // Fetches the device's copy into the scratch folder and merges it with
  // the desktop's copy, saving neither.
  void MergePreview(DatabasePreview& p, int device, const fs::path& desktopFile) {
    // A row stays Fail unless the merge below succeeds.
    p.action = PreviewAction::Fail;
    if (device < 0) {
      p.note = "the device holds no copy to merge with";
      return;
    }
    // Each fetch gets its own numbered name (device-1.PDB, then device-2.PDB), so copies never
    // collide.
    fs::path copy = scratch_ / ("device-" + std::to_string(++fetched_) + ".PDB");
    const auto waiting = pending_.find(device);
    // A file waiting to be installed is only read: the merge saves nothing.
    const Result got = waiting != pending_.end() ? Result::Ok()
                                                 : device_.Fetch(deviceFiles_[static_cast<std::size_t>(device)], copy);
    // A waiting file stands for the device's copy. `got` is Ok, and the file is read where it
    // lies.
    if (waiting != pending_.end()) copy = waiting->second;
    if (!got) {
      p.note = "could not get the device's copy" + (got.message.empty() ? std::string() : ": " + got.message);
      return;
    }
    std::string why;
    if (!IsSoundDatabase(copy, &why)) {
      p.note = "the device's copy is not a sound database (" + why + ")";
      // Only a fetched scratch copy is removed. A waiting install file is never deleted.
      if (waiting == pending_.end()) RemoveFile(copy);
      return;
    }
    const SyncMergeOutcome merged = PreviewMergeForSync(copy, desktopFile, engine_);
    if (waiting == pending_.end()) RemoveFile(copy);
    if (!merged.ok) {
      p.note = merged.error.empty() ? "the copies cannot be merged" : merged.error;
      return;
    }
    p.action = PreviewAction::Merge;
    p.merge = true;
    p.mergeResult = merged.result;
    p.counts = merged.counts;
    p.effects = merged.effects;
    // Both of these results mean one whole copy replaces the other, so the note says so.
    if (merged.result == kMergeDifferentDatabases)
      p.note = "the copies are different databases: the newer one replaces the other";
    else if (merged.result == kMergeDifferentFieldTypes)
      p.note = "the copies' field types differ: the newer one replaces the other";
  }

  const SyncSessionConfig& config_;
  SyncDevice& device_;
  SessionStore settings_;
  EngineContext engine_;
  const std::atomic<bool>& cancel_;
  // Refers to the path of the ScratchFolder in Run, so it is valid only while that folder object
  // lives.
  const fs::path& scratch_;
  SyncPreviewReport& report_;
  bool volume_ = false;
  SyncFileList desktopFiles_, deviceFiles_;
  std::set<std::string> leftOut_;
  std::map<int, fs::path> pending_;  // device list entries that are files waiting to be installed
  // Counts fetches, to number the scratch copies.
  int fetched_ = 0;
};

}  // namespace

// Keeps references to the device, store, clock and cancel flag, so these must outlive the preview.
SyncPreview::SyncPreview(SyncSessionConfig config, SyncDevice& device, SettingsStore& store, const Clock& clock,
                         const std::atomic<bool>& cancel, fs::path scratchRoot)
    : config_(std::move(config)),
      device_(device),
      store_(store),
      clock_(clock),
      cancel_(cancel),
      scratchRoot_(std::move(scratchRoot)) {}

Result SyncPreview::Run(SyncPreviewReport& report) {
  // Starts from an empty report, so a reused report carries nothing from an earlier run.
  report = SyncPreviewReport{};
  NoteSink sink(report.notes);
  device_.Attach(&sink);
  // Detaches the sink on every return, so the device never keeps a pointer to this stack sink.
  // Locals are destroyed in reverse order, so the scratch folder goes first.
  struct Detach {
    SyncDevice& device;
    ~Detach() { device.Attach(nullptr); }
  } detach{device_};
  const ScratchFolder scratch(scratchRoot_);
  if (scratch.Path().empty()) return Failed("could not make a temporary folder for the device's copies");
  Result made = PreviewPass(config_, device_, store_, clock_, cancel_, scratch.Path(), report).Run();
  // A preview that could not be made announces nothing.
  if (!made) report.databases.clear();
  // Notes are kept even when the pass fails, so the device's refusals still reach the caller.
  return made;
}

}  // namespace corvane
