// The edits of a document's records: a field set from text (checked once
// against the field: type, formats, size, popup list, who fills it), a
// record added as the record form makes one, a record deleted as the form
// deletes it. Every edit passes the document's guards first; nothing is
// stored when one refuses.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "base/Result.h"
#include "engine/DocumentGuards.h"
#include "engine/DocumentState.h"

namespace corvane {

// What is done with a text longer than its field holds.
enum class TextFit { kRefuseLonger, kCutLonger };

// What an edit of a field did.
struct FieldEdit {
  bool changed = false;  // the record was stored with the new value
  bool cut = false;      // the text was cut to the field's size
};

// A field's value as text (Windows-1252).
struct FieldTextValue {
  int field = 0;
  std::string text;
};

class RecordEdits {
 public:
  RecordEdits(DocumentState& state, const DocumentGuards& guards) : state_(&state), guards_(&guards) {}

  // What SetFieldText would store for the text, without storing it.
  Result CheckFieldText(int field, std::string_view text, TextFit fit, std::string& stored,
                        bool* cut = nullptr) const;
  // Checks the text and stores it with what follows a record's save; a text
  // that leaves the field's bytes as they are is no edit. *record follows
  // the record when the sort moves it.
  Result SetFieldText(int* record, int field, std::string_view text, TextFit fit, FieldEdit* edit);
  // A record made as the record form makes one, with the given texts (all
  // checked first); *record receives its index.
  Result AddRecord(std::span<const FieldTextValue> values, int* record, const DBLinkInfoType* parent, TextFit fit);
  // Deletes a record (with its linked records when `linked` is given).
  Result DeleteRecord(int record, LinkedChanges* linked);

 private:
  DocumentState* state_;
  const DocumentGuards* guards_;
};

}  // namespace corvane
