/*
 * Renders a SyncPreviewReport in two forms. PreviewJson builds a JSON document, and PrintPreview
 * writes indented text; both walk report.databases in order and then report.notes. For each merged
 * database, PrintPreview calls CopyChanges twice: the handheld side reads the First counters and
 * the desktop side reads the Second counters. None of these functions changes the report.
 */
#include "cli/SyncPreviewOutput.h"

#include "sync/SyncSettingsParams.h"

namespace corvane::cli {
namespace {

// No plural handling: Count(3, "added") gives "3 added", so callers pick the singular or plural
// word themselves, as the popup case does.
std::string Count(std::uint32_t n, const char* what) { return std::to_string(n) + " " + what; }

}  // namespace

std::string CopyChanges(const DatabasePreview& p, bool handheld) {
  const MultiSyncResults& c = p.counts;
  // Restored records count as added: with addedToFirst 2 and restoredToFirst 1, the handheld side
  // reads "3 added".
  const std::uint32_t added = handheld ? c.addedToFirst + c.restoredToFirst : c.addedToSecond + c.restoredToSecond;
  const std::uint32_t replaced = handheld ? c.replacedInFirst : c.replacedInSecond;
  const std::uint32_t deleted = handheld ? c.deletedFromFirst : c.deletedFromSecond;
  const std::uint32_t popups = handheld ? p.effects.popupsInHandheld : p.effects.popupsInDesktop;
  const bool schema = handheld ? p.effects.schemaInHandheld : p.effects.schemaInDesktop;
  std::string out;
  // Puts ", " only between parts. Zero counts are skipped, and the part order is fixed: added,
  // replaced, deleted, popups, schema.
  auto add = [&](const std::string& part) { out += (out.empty() ? "" : ", ") + part; };
  if (added) add(Count(added, "added"));
  if (replaced) add(Count(replaced, "replaced"));
  if (deleted) add(Count(deleted, "deleted"));
  if (popups) add(Count(popups, popups == 1 ? "popup item" : "popup items"));
  if (schema) add("schema replaced");
  return out.empty() ? "no change" : out;
}

nlohmann::json PreviewJson(const std::string& user, const SyncPreviewReport& report) {
  nlohmann::json out;
  out["dryRun"] = true;
  out["user"] = user;
  out["device"] = report.deviceName;
  out["cancelled"] = report.cancelled;
  out["databases"] = nlohmann::json::array();
  for (const DatabasePreview& p : report.databases) {
    nlohmann::json db{{"name", p.name}, {"action", std::string(PreviewActionName(p.action))}};
    // An install has no sync mode to show, in JSON as in text.
    if (p.action != PreviewAction::Install) {
      db["mode"] = p.mode;
      db["modeLabel"] = SyncModeLabel(p.mode);
    }
    if (!p.note.empty()) db["note"] = p.note;
    if (p.emptiesHandheld) db["emptiesHandheld"] = true;
    if (p.emptiesDesktop) db["emptiesDesktop"] = true;
    // Same "merge" shape as ReportJson builds for a real sync, so a reader handles both the same
    // way.
    if (p.merge) {
      nlohmann::json counts;
      for (const auto& counter : kMultiSyncCounters) counts[counter.name] = p.counts.*counter.member;
      db["merge"] = {{"result", p.mergeResult},
                     {"counts", counts},
                     {"conflicts", p.effects.conflicts},
                     {"popups", {{"handheld", p.effects.popupsInHandheld}, {"desktop", p.effects.popupsInDesktop}}},
                     {"schema", {{"handheld", p.effects.schemaInHandheld}, {"desktop", p.effects.schemaInDesktop}}}};
    }
    out["databases"].push_back(db);
  }
  // Always present, as an empty array when there are no notes.
  out["notes"] = report.notes;
  return out;
}

void PrintPreview(std::ostream& out, const SyncPreviewReport& report) {
  out << "Sync preview for " << report.deviceName << ": nothing has been changed\n";
  if (report.databases.empty()) out << "  (no databases)\n";
  for (const DatabasePreview& p : report.databases) {
    out << "  " << p.name << ": " << PreviewActionName(p.action);
    if (p.action != PreviewAction::Install) out << " (" << SyncModeLabel(p.mode) << ")";
    if (!p.note.empty()) out << ": " << p.note;
    out << "\n";
    if (p.merge) {
      out << "    handheld: " << CopyChanges(p, true) << "\n";
      out << "    desktop: " << CopyChanges(p, false) << "\n";
      // Printed only when there are conflicts; one conflict reads "1 record was".
      if (p.effects.conflicts)
        out << "    " << p.effects.conflicts
            << (p.effects.conflicts == 1 ? " record was" : " records were")
            << " changed on both sides in the same minute and stays different\n";
    }
    if (p.emptiesHandheld) out << "    then the handheld's copy is emptied\n";
    if (p.emptiesDesktop) out << "    then the desktop's copy is emptied\n";
  }
  for (const std::string& note : report.notes) out << "Note: " << note << "\n";
  if (report.cancelled) out << "The preview was interrupted before the last database.\n";
}

}  // namespace corvane::cli
