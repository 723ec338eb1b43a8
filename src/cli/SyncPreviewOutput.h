// What `corvane-cli sync USER --dry-run` prints: the preview of the
// session, per database, as text or as JSON.
#pragma once

#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

#include "sync/SyncPreview.h"

namespace corvane::cli {

nlohmann::json PreviewJson(const std::string& user, const SyncPreviewReport& report);
void PrintPreview(std::ostream& out, const SyncPreviewReport& report);

// "1 added, 2 replaced, 1 deleted, 3 popup items, schema replaced" for one
// copy; "no change" when nothing changes in it.
std::string CopyChanges(const DatabasePreview& p, bool handheld);

}  // namespace corvane::cli
