/*
 * Wraps design changes of a document. CaptureDesign copies the database's snapshot and any
 * re-encryption password held for saving. ChangeDesign captures first, runs the change, and on
 * failure restores the capture, then sets the changed flag back to the value read right after the
 * change ran. TryDesign only runs the change and relies on the change's own dry-run option to
 * leave the database alone.
 */
#include "engine/DocumentDesign.h"

namespace corvane {

DesignState CaptureDesign(const Document& document) {
  const Database& db = document.database();
  DesignState s;
  s.snapshot = db.TakeSnapshot();
  // The held password is copied into a new SecureString, so the capture keeps its own copy of the
  // text.
  if (const SecureString* p = db.Store().ReencryptionPassword()) s.reencrypt = std::make_shared<SecureString>(p->str());
  return s;
}

void RestoreDesign(Document& document, const DesignState& state) {
  Database& db = document.database();
  db.RestoreSnapshot(*state.snapshot);
  if (state.reencrypt)
    db.Store().ReencryptOnSave(state.reencrypt->str());
  else
    db.Store().ClearReencryption();
  db.Store().SetDBChanged(true);
  db.Store().BuildUIDMap();
  db.CreateFilterTable();
}

Result ChangeDesign(Document& document, const DesignChange& change, design::DesignReport& report,
                    DesignState* before) {
  DesignState was = CaptureDesign(document);
  Database& db = document.database();
  const Result result = change(db, report);
  if (!result) {
    // A change of several steps may have made some before one failed.
    const bool changed = db.DBChanged();
    RestoreDesign(document, was);
    db.Store().SetDBChanged(changed);
    return result;
  }
  if (before) *before = std::move(was);
  return result;
}

Result TryDesign(Document& document, const DesignChange& change, design::DesignReport& report) {
  return change(document.database(), report);
}

}  // namespace corvane
