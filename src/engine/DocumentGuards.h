// The guards of a document's changes: whether a record may be added,
// edited or deleted, whether a field is set from text at all, and whether
// a popup list may be changed. Each answers Ok or the refusal with the
// message to show; nothing here changes the document.
#pragma once

#include "base/Result.h"
#include "engine/DocumentPermissions.h"
#include "engine/DocumentState.h"

namespace corvane {

class DocumentGuards {
 public:
  DocumentGuards(const DocumentState& state, const DocumentPermissions& permissions)
      : state_(&state), permissions_(&permissions) {}

  // An open document whose file check found nothing (kDocumentNotOpen,
  // kDocumentDamaged with the check's first line).
  Result NotDamaged() const;
  // kFieldTakesNoText for a field out of range, unused, or of a type not
  // set from text.
  Result FieldTakesText(int field) const;
  // Damage, the add permission, whole-record encryption while locked, the
  // record limit.
  Result MayAddRecord() const;
  // Damage, the record, the edit permission, the field (field < 0: the
  // record as a whole), and the record or field held enciphered.
  Result MayEdit(int record, int field) const;
  // Damage, the record, the delete permission.
  Result MayDelete(int record) const;
  // Damage, the edit permission, a used field, and, while locked, no record
  // holding the field enciphered.
  Result MayChangePopupList(int field) const;

 private:
  const DocumentState* state_;
  const DocumentPermissions* permissions_;
};

}  // namespace corvane
