// After an import, the alert that says which values the text held could
// not be kept as written; nothing when every value was.
#pragma once

#include "app/common/Alerts.h"
#include "app/document/DocumentTransfer.h"

namespace corvane::app {

// The first lines of the import's report in the message, every line in
// the details.
void TellImportReport(Alerts& alerts, QWidget* parent, const TransferResult& result);

}  // namespace corvane::app
