/*
 * Wraps the engine calls a sync session makes: reading a file's name from its database or forms
 * header as UTF-8, checking that the engine can read a file, running the two-way merge with both
 * files saved, and deleting every record of a file. Each call opens its own objects, in the
 * context passed where one is taken.
 */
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
  // Only a reader result of 1 counts as read; on any other value `name` is left as it was.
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

SyncMergeOutcome MergeForSync(const std::filesystem::path& handheld,
                              const std::filesystem::path& desktop, EngineContext& context,
                              const WriteDevice* device) {
  FileMergeRequest request;
  request.firstPath = handheld.string();
  request.secondPath = desktop.string();
  // Merge both ways, save both files, and keep the newer copy when they cannot be merged.
  request.twoWay = true;
  request.saveFirst = true;
  request.saveSecond = true;
  request.keepNewer = true;
  request.context = &context;
  request.device = device;
  const FileMergeOutcome out = MergeDatabaseFiles(request);
  SyncMergeOutcome outcome;
  outcome.result = out.result;
  outcome.counts = out.counts;
  outcome.conflicts = out.conflicts;
  outcome.error = out.error;
  // A merged and a kept-newer outcome both count as success; any other status fails.
  outcome.ok = out.status == FileMergeStatus::Merged || out.status == FileMergeStatus::KeptNewer;
  return outcome;
}

bool EmptyDatabaseFile(const std::filesystem::path& file, EngineContext& context,
                       std::string* error) {
  Database db(context);
  if (const Result opened = db.OpenFile(file.string(), nullptr, OpenView::kWithoutView); !opened) {
    if (error) *error = "cannot open " + file.string() + " (error " + std::to_string(opened.code) + ")";
    return false;
  }
  // After all records are deleted the file is saved over its own path; an open or save failure
  // leaves a message in `error`.
  db.Store().DeleteAllRecordsNoSaveHeader();
  if (const Result saved = db.Save(file.string()); !saved) {
    if (error) *error = "cannot save " + file.string() + ": " + saved.message;
    return false;
  }
  return true;
}

}  // namespace corvane
