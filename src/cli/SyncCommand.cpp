// corvane-cli sync USER: one sync session with the user's device, over the
// network (iPhone-family users) or through its mounted volume (Android
// users).
#include <csignal>
#include <algorithm>
#include <iostream>
#include <nlohmann/json.hpp>

#include "cli/CliSupport.h"
#include "cli/Command.h"
#include "cli/Commands.h"
#include "cli/SyncPreviewOutput.h"
#include "cli/SyncSupport.h"
#include "sync/FolderDevice.h"
#include "sync/NetworkDevice.h"
#include "sync/SessionText.h"
#include "sync/SyncPreview.h"
#include "sync/SyncSession.h"
#include "sync/WayfoldText.h"

namespace corvane::cli {
namespace {

// Set by Ctrl-C: the session stops before its next database.
std::atomic<bool> g_interrupted{false};
// Only stores to the atomic flag, which Run and Preview hand to the session or preview; the
// handler is installed just before a run and set back to the default just after.
extern "C" void OnInterrupt(int) { g_interrupted = true; }

// Prints what the session shows: the status lines as they come (on
// standard error when standard output carries JSON), a progress line on a
// terminal, and the questions, answered from the options, on a terminal,
// or with the safe answer.
class CommandLineObserver : public SyncObserver {
 public:
  // The stream and the terminal test are fixed here, once. With JSON, status lines go to standard
  // error so that standard output carries only the JSON document.
  CommandLineObserver(bool json, std::optional<bool> restore, bool ignoreRunning)
      : out_(json ? std::cerr : std::cout), restore_(restore), ignoreRunning_(ignoreRunning),
        terminal_(Interactive()) {}

  // Wipes any progress line first; otherwise the status text would be written over the end of the
  // line that progress keeps rewriting with a carriage return.
  void Status(std::string_view line) override {
    ClearProgress();
    out_ << line << "\n" << std::flush;
  }
  // Remembers the database counts and redraws with a byte total of zero, so the byte part is left
  // out: DatabaseProgress(2, 5) shows "[2/5 databases]".
  void DatabaseProgress(int done, int total) override {
    done_ = done;
    total_ = total;
    ShowProgress(0, 0);
  }
  // Redraws with the last database counts kept by DatabaseProgress: after (2, 5), bytes 1024 of
  // 4096 shows "[2/5 databases] 1024 of 4096 bytes".
  void TransferProgress(std::uint64_t bytes, std::uint64_t total) override { ShowProgress(bytes, total); }

  // Returns an index into q.buttons. --restore answers 0 and --no-restore answers 1 to a restore
  // offer, and --ignore-running answers 0 to a running handheld. Without those options the
  // question falls through to the terminal or to the safe answer. The log questions are never
  // asked, and the two notices are only printed and answered 0.
  int Ask(const SyncQuestion& q) override {
    ClearProgress();
    switch (q.kind) {
      case SyncQuestionKind::RestoreOffer:
        if (restore_) return *restore_ ? 0 : 1;
        break;
      case SyncQuestionKind::HandheldRunning:
        if (ignoreRunning_) return 0;
        break;
      case SyncQuestionKind::ViewLog:
      case SyncQuestionKind::DeleteLog:
        return q.safeAnswer;  // the log is one command away
      case SyncQuestionKind::NoLogToView:
      case SyncQuestionKind::DeviceNotConnected:
        std::cerr << q.title << ": " << q.message << "\n";
        return 0;
    }
    // AskOnTerminal answers safeAnswer on end of input or after its attempts run out.
    if (terminal_) return AskOnTerminal(q.title, q.message, q.buttons, q.safeAnswer);
    // Of the kinds handled above, only RestoreOffer and HandheldRunning without their option get
    // here. The hint names the option that would have given the other answer.
    std::cerr << q.title << " " << q.message << "\nNo terminal to ask: answered \""
              << q.buttons[static_cast<std::size_t>(q.safeAnswer)] << "\""
              << (q.kind == SyncQuestionKind::RestoreOffer ? " (--restore restores)"
                                                           : " (--ignore-running syncs anyway)")
              << ".\n";
    return q.safeAnswer;
  }

 private:
  // Draws only on a terminal and always on standard error, even in text mode. "\r" returns to the
  // start of the line and "\x1b[K" erases what is left, so a shorter line leaves no stale
  // characters behind.
  void ShowProgress(std::uint64_t bytes, std::uint64_t total) {
    if (!terminal_) return;
    std::cerr << "\r[" << done_ << "/" << total_ << " databases]";
    if (total > 0) std::cerr << " " << bytes << " of " << total << " bytes";
    std::cerr << "\x1b[K" << std::flush;
    progressShown_ = true;
  }
  // Sends escape codes only when a line was drawn, so output that is not on a terminal never
  // receives any.
  void ClearProgress() {
    if (progressShown_) std::cerr << "\r\x1b[K" << std::flush;
    progressShown_ = false;
  }

  // Refers to std::cout or std::cerr, which outlive the observer.
  std::ostream& out_;
  std::optional<bool> restore_;
  bool ignoreRunning_;
  bool terminal_;
  bool progressShown_ = false;
  // The last database counts, reused by every TransferProgress redraw.
  int done_ = 0, total_ = 0;
};

// Used for both a finished report and a refused one. "refused" and "refusal" appear only on
// refusal. In each database entry, the emptied flags appear only when true and "merge" only when
// the database was merged.
nlohmann::json ReportJson(const SyncReport& report) {
  nlohmann::json out;
  out["result"] = report.code;
  out["status"] = report.status;
  out["summary"] = report.summary;
  out["completed"] = report.completed;
  out["log"] = report.logPath.string();
  if (report.refused) {
    out["refused"] = true;
    out["refusal"] = report.refusal;
  }
  out["databases"] = nlohmann::json::array();
  for (const DatabaseSyncReport& d : report.databases) {
    nlohmann::json db{{"name", d.name}, {"mode", d.mode}, {"modeLabel", SyncModeLabel(d.mode)},
                      {"action", d.action}, {"ok", d.ok}};
    if (d.emptiedHandheld) db["emptiedHandheld"] = true;
    if (d.emptiedDesktop) db["emptiedDesktop"] = true;
    if (d.merged) {
      nlohmann::json counts;
      // Each entry of kMultiSyncCounters pairs a key name with a pointer to a member of the
      // counts, so the table alone decides which counters appear.
      for (const auto& counter : kMultiSyncCounters) counts[counter.name] = d.counts.*counter.member;
      db["merge"] = {{"result", d.mergeResult},
                     {"counts", counts},
                     {"conflicts", d.effects.conflicts},
                     {"popups", {{"handheld", d.effects.popupsInHandheld}, {"desktop", d.effects.popupsInDesktop}}},
                     {"schema", {{"handheld", d.effects.schemaInHandheld}, {"desktop", d.effects.schemaInDesktop}}}};
    }
    out["databases"].push_back(db);
  }
  return out;
}

class SyncCommand : public Command {
 public:
  // --no-restore excludes --restore, and --dry-run excludes --restore but not --no-restore. When
  // neither is given, restore_ stays empty and the restore offer is asked, or answered with its
  // safe answer.
  CLI::App* Register(CLI::App& app) override {
    auto* cmd = app.add_subcommand(
        "sync",
        "Synchronise a user's databases with the user's device: over the network for an "
        "iPhone/iPad/iPod touch user, through the mounted volume for an Android user. Exits 0 after a "
        "clean run, 1 otherwise");
    cmd->add_option("USER", user_, "The sync user (see 'corvane-cli users')")->required();
    cmd->add_option("--address", address_,
                    "The device's address, e.g. http://192.168.1.20:8080 (default: the last one used)");
    auto* restore = cmd->add_flag_callback("--restore", [this] { restore_ = true; },
                                           "Restore the desktop's databases to a device that holds only its "
                                           "own databases");
    cmd->add_flag_callback("--no-restore", [this] { restore_ = false; }, "Never restore")->excludes(restore);
    cmd->add_flag("--ignore-running", ignoreRunning_,
                  "Sync even when the handheld application is running on an Android device");
    cmd->add_flag("--dry-run", dryRun_,
                  "Change nothing: read the device's list and the copies a merge needs, and say for each "
                  "database what the sync would do (fetch, send, merge with the records added, replaced and "
                  "deleted in each copy, archive, install, leave alone)")
        ->excludes(restore);
    AddFormatOption(*cmd, format_, false);
    return cmd;
  }

  // Order matters here: the settings must be usable, the user must exist, and the transport is
  // chosen before anything is written.
  int Run() override {
    SyncContext context;
    if (!context.Ready()) return kExitFailure;
    const auto kinds = KindsOfUser(context.Users(), user_);
    if (kinds.empty()) return Fail(user_, "no such sync user (see 'corvane-cli users')");
    // KindsOfUser puts kIPhone first, so front() is kIPhone whenever the name is an iPhone user. A
    // name held by both kinds goes through the Android volume unless --address is given. A name
    // that is only Android has kinds {kAndroid}, so network is false.
    const bool network = kinds.front() == UserKind::kIPhone && (kinds.size() == 1 || !address_.empty());

    SyncSessionConfig config;
    config.user = user_;
    config.corvaneFolder = context.UserFolders().CorvaneFolder();
    config.systemLog = SyslogSink();
    config.runner = "corvane-cli sync " + user_;
    const bool json = format_ == Format::kJson;
    // A dry run returns before the observer, the signal handler and the saving of the address.
    if (dryRun_) return Preview(context, network, config, json);
    CommandLineObserver observer(json, restore_, ignoreRunning_);
    std::signal(SIGINT, OnInterrupt);

    SyncReport report;
    if (network) {
      // An empty --address falls back to the last one saved. The format is checked before the
      // address is saved as the last one used. It is saved before the session runs, so it stays
      // saved even when the sync then fails.
      std::string address = address_.empty() ? context.Settings().LastIPAddress() : address_;
      if (address.empty()) return Fail(user_, "no device address: give one with --address");
      if (!IsWayfoldAddress(address)) {
        std::cerr << "corvane-cli: " << address << ": " << kIncorrectFormatMessage << "\n";
        return kExitUsage;
      }
      context.Settings().SetLastIPAddress(address);
      CurlHttpClient http;
      NetworkDevice device(http, address);
      report = SyncSession(config, device, context.Store(), observer, SystemClock(), g_interrupted).Run();
    } else {
      // network is false only when kinds holds kAndroid, so this lookup finds the user and the
      // dereference has a value.
      const AndroidUser android = *FindAndroidUser(context.Users(), user_);
      FolderDevice device(android.pin, android.drive, context.MountedVolumes().MountedVolumes());
      report = SyncSession(config, device, context.Store(), observer, SystemClock(), g_interrupted).Run();
    }
    std::signal(SIGINT, SIG_DFL);

    // A refusal is reported even with JSON: the JSON goes to standard output, and the refusal line
    // always goes to standard error.
    if (report.refused) {
      // Another session of this user runs: nothing was done, said on
      // standard error whatever the format.
      if (json) std::cout << ReportJson(report).dump(2) << "\n";
      std::cerr << "corvane-cli: " << report.refusal << "\n";
      return kExitFailure;
    }
    if (json) {
      std::cout << ReportJson(report).dump(2) << "\n";
    } else {
      std::cout << report.summary << "\n";
      if (report.anyErrors && !report.logPath.empty())
        std::cout << "There were errors during the sync; the log: corvane-cli log " << user_ << "\n";
    }
    // Exit 0 requires all four conditions; a cancelled or incomplete run fails even when its code
    // is kSyncClean.
    if (report.code == kSyncClean && report.completed && !report.cancelled && !report.anyErrors) return kExitOK;
    return kExitFailure;
  }

 private:
  // The preview of the session: the same device, nothing written (not even
  // the address as the last one used).
  int Preview(SyncContext& context, bool network, const SyncSessionConfig& config, bool json) {
    // Same Ctrl-C handling as Run: the flag is handed to SyncPreview, and the default handler is
    // put back afterwards.
    std::signal(SIGINT, OnInterrupt);
    SyncPreviewReport report;
    Result made;
    if (network) {
      // Unlike Run, the address is never saved here.
      const std::string address = address_.empty() ? context.Settings().LastIPAddress() : address_;
      if (address.empty()) return Fail(user_, "no device address: give one with --address");
      if (!IsWayfoldAddress(address)) {
        std::cerr << "corvane-cli: " << address << ": " << kIncorrectFormatMessage << "\n";
        return kExitUsage;
      }
      CurlHttpClient http;
      NetworkDevice device(http, address);
      made = SyncPreview(config, device, context.Store(), SystemClock(), g_interrupted).Run(report);
    } else {
      const AndroidUser android = *FindAndroidUser(context.Users(), user_);
      FolderDevice device(android.pin, android.drive, context.MountedVolumes().MountedVolumes());
      made = SyncPreview(config, device, context.Store(), SystemClock(), g_interrupted).Run(report);
    }
    std::signal(SIGINT, SIG_DFL);
    // A preview that could not be made still produces a JSON object with "error" for JSON readers,
    // and then the usual failure message.
    if (!made) {
      if (json) std::cout << nlohmann::json{{"dryRun", true}, {"user", user_}, {"error", made.message}}.dump(2) << "\n";
      return Fail(user_, made.message);
    }
    if (json) {
      std::cout << PreviewJson(user_, report).dump(2) << "\n";
    } else {
      PrintPreview(std::cout, report);
    }
    // The exit code is failure when the preview was interrupted or when any database would fail;
    // the output has already been printed in either case.
    const bool fails = std::any_of(report.databases.begin(), report.databases.end(),
                                   [](const DatabasePreview& p) { return p.action == PreviewAction::Fail; });
    return report.cancelled || fails ? kExitFailure : kExitOK;
  }

  // A function-local static, built on the first call and shared by every session and preview in
  // the process.
  static const Clock& SystemClock() {
    static const Clock clock;
    return clock;
  }

  // Filled by CLI11 while parsing, before Run.
  std::string user_, address_;
  std::optional<bool> restore_;
  bool ignoreRunning_ = false;
  bool dryRun_ = false;
  Format format_ = Format::kText;
};

}  // namespace

std::unique_ptr<Command> MakeSyncCommand() { return std::make_unique<SyncCommand>(); }

}  // namespace corvane::cli
