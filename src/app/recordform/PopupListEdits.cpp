/*
 * Each call builds a new engine list edit through List() for the document held now. Texts are
 * converted between QString and engine text, and engine results become plain values: -1, false or
 * the unchanged index when a change is refused.
 */
#include "app/recordform/PopupListEdits.h"

#include "app/common/TextConvert.h"

namespace corvane::app {

QString PopupListEdits::Refusal() const {
  const Result allowed = List().MayChange();
  return allowed ? QString() : FromEngineText(allowed.message);
}

QString PopupListEdits::FieldName() const { return FromEngineText(List().FieldName()); }

std::vector<PopupEntry> PopupListEdits::Items() const {
  std::vector<PopupEntry> items;
  for (const corvane::PopupListEdit::Item& item : List().Items()) items.push_back({FromEngineText(item.text), item.level});
  return items;
}

std::vector<int> PopupListEdits::Levels() const { return List().Levels(); }

int PopupListEdits::Count() const { return List().Count(); }

int PopupListEdits::New(int selected) {
  int index = -1;
  return List().New(selected, &index) ? index : -1;
}

// Cuts the text to kMaxPopupText characters before converting it. Returns true only when the
// engine accepted the rename and the text really changed.
bool PopupListEdits::Rename(int index, const QString& text) {
  bool changed = false;
  return List().Rename(index, ToEngineTextLossy(text.left(kMaxPopupText)), &changed) && changed;
}

int PopupListEdits::Delete(int index) {
  int cleared = 0;
  return List().Delete(index, &cleared) ? cleared : -1;
}

bool PopupListEdits::Indent(int index) { return static_cast<bool>(List().Indent(index)); }

bool PopupListEdits::Outdent(int index) { return static_cast<bool>(List().Outdent(index)); }

// The sort's result is dropped; the editor compares the items itself.
void PopupListEdits::Sort() { (void)List().Sort(); }

int PopupListEdits::Move(int from, int to) {
  int at = from;
  // from comes back when the engine refuses the move.
  return List().Move(from, to, &at) ? at : from;
}

}  // namespace corvane::app
