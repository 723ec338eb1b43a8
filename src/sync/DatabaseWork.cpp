#include "sync/DatabaseWork.h"

#include "engine/Cp1252.h"
#include "engine/Database.h"
#include "forms/FormPDB.h"
#include "merge/FileMerge.h"
#include "storage/CorvanePDB.h"
#include "storage/PdbHeader.h"

namespace corvane {

bool ReadDatabaseName(const std::filesystem::path& file, std::string* name) {
  PDBHeader header;
  if (ReadHeader(file.string(), header) != 1) return false;
  *name = Cp1252ToUtf8(header.Name());
  return true;
}

bool ReadFormsFileName(const std::filesystem::path& file, std::string* name) {
  PDBHeader header;
  if (ReadFormHeader(file.string(), header) != 1) return false;
  *name = Cp1252ToUtf8(header.Name());
  return true;
}

bool IsSoundDatabase(const std::filesystem::path& file, std::string* why) {
  // Reading is the whole test: nobody looks at this copy.
  CorvanePDB db(nullptr);
  const Result read = db.Read(file.string());
  if (read) return true;
  if (why) {
    *why = read.message.empty() ? "not a Corvane database (error " + std::to_string(read.code) + ")"
                                : read.message;
    while (!why->empty() && why->back() == '\n') why->pop_back();
  }
  return false;
}

namespace {

FileMergeRequest SyncMergeRequest(const std::filesystem::path& handheld, const std::filesystem::path& desktop,
                                  EngineContext& context, const WriteDevice* device) {
  FileMergeRequest request;
  request.firstPath = handheld.string();
  request.secondPath = desktop.string();
  request.twoWay = true;
  request.saveFirst = true;
  request.saveSecond = true;
  request.keepNewer = true;
  request.context = &context;
  request.device = device;
  return request;
}

SyncMergeOutcome OutcomeOf(const FileMergeOutcome& out) {
  SyncMergeOutcome outcome;
  outcome.result = out.result;
  outcome.counts = out.counts;
  outcome.conflicts = out.conflicts;
  outcome.error = out.error;
  outcome.ok = out.status == FileMergeStatus::Merged || out.status == FileMergeStatus::KeptNewer;
  outcome.effects.conflicts = static_cast<std::uint32_t>(out.conflicts.size());
  for (const MergeChange& change : out.changes) {
    const bool inHandheld = change.side == MergeSide::First;
    switch (change.action) {
      case MergeAction::PopupAdded:
      case MergeAction::PopupReplaced:
      case MergeAction::PopupDeleted:
      case MergeAction::PopupRestored:
        ++(inHandheld ? outcome.effects.popupsInHandheld : outcome.effects.popupsInDesktop);
        break;
      case MergeAction::SchemaReplaced:
        (inHandheld ? outcome.effects.schemaInHandheld : outcome.effects.schemaInDesktop) = true;
        break;
      default:
        break;
    }
  }
  return outcome;
}

}  // namespace

SyncMergeOutcome MergeForSync(const std::filesystem::path& handheld,
                              const std::filesystem::path& desktop, EngineContext& context,
                              const WriteDevice* device) {
  return OutcomeOf(MergeDatabaseFiles(SyncMergeRequest(handheld, desktop, context, device)));
}

SyncMergeOutcome PreviewMergeForSync(const std::filesystem::path& handheld,
                                     const std::filesystem::path& desktop, EngineContext& context) {
  FileMergeRequest request = SyncMergeRequest(handheld, desktop, context, nullptr);
  request.saveFirst = false;
  request.saveSecond = false;
  return OutcomeOf(MergeDatabaseFiles(request));
}

bool EmptyDatabaseFile(const std::filesystem::path& file, EngineContext& context,
                       std::string* error) {
  Database db(context);
  if (const Result opened = db.OpenFile(file.string(), nullptr, OpenView::kWithoutView); !opened) {
    if (error) *error = "cannot open " + file.string() + " (error " + std::to_string(opened.code) + ")";
    return false;
  }
  db.Store().DeleteAllRecordsNoSaveHeader();
  if (const Result saved = db.Save(file.string()); !saved) {
    if (error) *error = "cannot save " + file.string() + ": " + saved.message;
    return false;
  }
  return true;
}

}  // namespace corvane
