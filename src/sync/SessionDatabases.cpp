/*
 * Walks one sync session's databases in three passes: subscribed shared entries, then device
 * files, then desktop files. Most databases go to DatabaseSync, while desktop-only ones are
 * archived, sent or skipped here. The passes share SessionState: files handled earlier can be
 * marked processed, and the reports made so far let the desktop pass recognise names already dealt
 * with. Each pass checks the journal's cancel before each database.
 */
#include "sync/SessionDatabases.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "sync/SessionText.h"
#include "sync/SyncNames.h"
#include "sync/SyncPlan.h"

namespace corvane {
namespace fs = std::filesystem;

namespace {

// Compares paths byte by byte through std::tolower, sizes first, so "A.pdb" and "a.PDB" match but
// "a.pdb" and "a.pdbx" never do.
bool SamePathIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

SessionDatabases::SessionDatabases(SyncDevice& device, SessionStore& settings, SyncObserver& observer,
                                   SessionJournal& journal, SessionState& state,
                                   SessionTransfers& transfers, DatabaseSync& sync)
    : device_(device),
      settings_(settings),
      observer_(observer),
      journal_(journal),
      state_(state),
      transfers_(transfers),
      sync_(sync) {}

void SessionDatabases::SyncAll() {
  // The starting total counts distinct names, so a database on both device and desktop counts
  // once; the prefix keeps a shared entry apart from a database of the same name.
  std::set<std::string> names;
  for (const auto& e : state_.desktopFiles) names.insert(e.name);
  for (const auto& e : state_.deviceFiles) names.insert(e.name);
  for (const auto& entry : settings_.SharedEntries())
    if (settings_.IsSubscribed(state_.deviceName, entry)) names.insert("\x01" + entry);
  databasesTotal_ = static_cast<int>(names.size());
  observer_.DatabaseProgress(0, databasesTotal_);
  SharedDatabases();
  DeviceDatabases();
  DesktopDatabases();
}

std::vector<DatabaseSyncReport> SessionDatabases::TakeReports() {
  // Copies out and clears, so a second call returns only the reports made since the first.
  std::vector<DatabaseSyncReport> out(reports_.begin(), reports_.end());
  reports_.clear();
  return out;
}

void SessionDatabases::DatabaseDone() {
  ++databasesDone_;
  // A name can count as done in more than one pass, such as a device database the desktop pass
  // then finds already reported. Raising the total keeps progress from passing the end: 5 done of
  // 4 is shown as 5 of 5.
  databasesTotal_ = std::max(databasesTotal_, databasesDone_);
  observer_.DatabaseProgress(databasesDone_, databasesTotal_);
}

DatabaseSyncReport& SessionDatabases::Report(const std::string& name, int mode) {
  DatabaseSyncReport report;
  report.name = name;
  report.mode = mode;
  // A deque, because push_back leaves references to earlier reports valid; the reference returned
  // here goes into Process or DatabaseEntry::report while later reports are added.
  reports_.push_back(report);
  return reports_.back();
}

void SessionDatabases::SharedDatabases() {
  for (const std::string& entry : settings_.SharedEntries()) {
    if (journal_.Cancelled()) return;
    if (!settings_.IsSubscribed(state_.deviceName, entry)) continue;
    const auto shared = settings_.SharedSettings(entry);
    if (!shared) continue;
    int desktop = FindDatabase(state_.desktopFiles, shared->DBName);
    if (desktop >= 0) {
      const std::string file = state_.desktopFiles[static_cast<std::size_t>(desktop)].file.string();
      const fs::path wanted = DesktopFileFor(state_.userFolder, shared->DBName, *shared);
      // A desktop copy outside the folder the shared settings name is archived. Marking it
      // processed keeps the desktop pass off it, and desktop = -1 makes Process treat the database
      // as absent from the desktop.
      if (!SamePathIgnoringCase(file, wanted.string())) {
        state_.desktopFiles[static_cast<std::size_t>(desktop)].processed = true;
        journal_.Log(Fill("Desktop Database file for: %s is now part of a shared sync in a different "
                          "folder, archiving old file",
                          shared->DBName));
        transfers_.Archive(file, shared->DBName, false);
        desktop = -1;
      }
    }
    const int device = FindDatabase(state_.deviceFiles, shared->DBName);
    journal_.Log("Reading Shared Database Settings for:  " + entry);
    DatabaseSyncReport& report = Report(shared->DBName, shared->SyncMode);
    if (!sync_.Process(shared->DBName, *shared, device, desktop, report)) journal_.NoteError();
    DatabaseDone();
  }
}

void SessionDatabases::DeviceDatabases() {
  for (std::size_t i = 0; i < state_.deviceFiles.size(); ++i) {
    // Files already marked processed are skipped without counting toward progress.
    if (state_.deviceFiles[i].processed) continue;
    if (journal_.Cancelled()) return;
    const std::string name = state_.deviceFiles[i].name;
    const auto settings = settings_.ForDatabase(state_.deviceName, name);
    if (!settings) {
      journal_.Log("Error Reading Database Settings.");
      journal_.NoteError();
    } else if (!sync_.Process(name, *settings, static_cast<int>(i), FindDatabase(state_.desktopFiles, name),
                              Report(name, settings->SyncMode))) {
      journal_.NoteError();
    }
    DatabaseDone();
  }
}

void SessionDatabases::DesktopDatabases() {
  const SessionWording& words = WordingFor(device_.Kind());
  for (std::size_t i = 0; i < state_.desktopFiles.size(); ++i) {
    if (state_.desktopFiles[i].processed) continue;
    if (journal_.Cancelled()) return;
    const std::string name = state_.desktopFiles[i].name;
    const fs::path file = state_.desktopFiles[i].file;
    const auto settings = settings_.ForDatabase(state_.deviceName, name);
    if (!settings) {
      journal_.Log("Error Reading Database Settings.");
      journal_.NoteError();
      DatabaseDone();
      continue;
    }
    // A report under this name means an earlier pass already handed the database on. That, the
    // left-out set and the device's refused list are what PlanDesktopOnly chooses from.
    const bool reported = std::any_of(reports_.begin(), reports_.end(),
                                      [&](const DatabaseSyncReport& r) { return r.name == name; });
    const DesktopOnlyStep step = PlanDesktopOnly(settings->SyncMode, reported, state_.leftOutDatabases.count(name) > 0,
                                                 RefusedOnDevice(name));
    if (step == DesktopOnlyStep::DealtWith) {
      DatabaseDone();
      continue;  // dealt with already, and nothing to do here
    }
    DatabaseSyncReport& report = Report(name, settings->SyncMode);
    switch (step) {
      case DesktopOnlyStep::KeepLeftOut:
        // The device has it, under a name that was left out: keep it.
        report.action = "skipped";
        report.ok = false;
        break;
      case DesktopOnlyStep::KeepRefused:
        // The device may well hold it, behind a file that was not read.
        journal_.Log(Fill("Error: Database %s was not archived: its file on the device was refused", name));
        journal_.NoteError();
        report.action = "skipped";
        report.ok = false;
        break;
      case DesktopOnlyStep::Archive:
        journal_.Log(Fill("Desktop Database %s is not on handheld, archiving", name));
        report.action = "archived";
        report.ok = transfers_.Archive(file, name, true);
        break;
      case DesktopOnlyStep::Send: {
        journal_.Log(Fill("Database: %s Sync Mode: Desktop Overwrites Handheld", name));
        // The backup comes first: if it fails, nothing is sent, and the file is neither marked
        // processed nor listed.
        if (!transfers_.Backup(file, true, settings->NumberOfBackups)) {
          report.ok = false;
          report.action = "failed";
          break;
        }
        const std::string message = Fill(words.sendingDesktop, name);
        journal_.Log(message);
        const bool sent = transfers_.Send(file);
        journal_.LogResult(message, sent);
        // Marked processed and listed even when the send failed; only the report and the log show
        // the failure.
        state_.desktopFiles[i].processed = true;
        settings_.ListDatabase(state_.deviceName, name, file.string());
        report.action = sent ? "sent" : "failed";
        report.ok = sent;
        // Records are removed from the desktop only after a successful send, through an entry
        // pointing at this report.
        if (sent && settings->DeleteDesktopRecords) {
          DatabaseEntry e;
          e.name = name;
          e.settings = *settings;
          e.desktopFile = file;
          e.exists = true;
          e.report = &report;
          sync_.DeleteDesktopRecords(e);
        }
        break;
      }
      case DesktopOnlyStep::LeaveAlone:
      // DealtWith never reaches this switch because of the continue above; it is listed so every
      // step value is handled.
      case DesktopOnlyStep::DealtWith:
        report.action = "skipped";
        break;
    }
    DatabaseDone();
  }
}

bool SessionDatabases::RefusedOnDevice(const std::string& name) const {
  // Compared in lower case, so a refused "Memo.PDB" matches a file name "memo.pdb".
  const std::string file = MakePDBFilename(name);
  auto lower = [](std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  };
  return std::any_of(device_.RefusedFileNames().begin(), device_.RefusedFileNames().end(),
                     [&](const std::string& refused) { return lower(refused) == lower(file); });
}

}  // namespace corvane
