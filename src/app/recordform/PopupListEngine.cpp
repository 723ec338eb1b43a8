/*
 * Passes a field's popup list reads and changes to the engine. Each call builds a new
 * PopupListEdit through List(), so it works on the document held at that moment. Texts go through
 * FromEngineText and ToEngineTextLossy, and refused changes come back as -1, false or the
 * unchanged index.
 */
#include "app/recordform/PopupListEngine.h"

#include "app/common/TextConvert.h"

namespace corvane::app {

QString PopupListEngine::Refusal() const {
  const Result allowed = List().MayChange();
  return allowed ? QString() : FromEngineText(allowed.message);
}

QString PopupListEngine::FieldName() const { return FromEngineText(List().FieldName()); }

std::vector<PopupEntry> PopupListEngine::Items() const {
  std::vector<PopupEntry> items;
  for (const corvane::PopupListEdit::Item& item : List().Items()) items.push_back({FromEngineText(item.text), item.level});
  return items;
}

std::vector<int> PopupListEngine::Levels() const { return List().Levels(); }

int PopupListEngine::Count() const { return List().Count(); }

int PopupListEngine::New(int selected) {
  int index = -1;
  return List().New(selected, &index) ? index : -1;
}

bool PopupListEngine::Rename(int index, const QString& text) {
  bool changed = false;
  // Characters beyond kMaxPopupText are dropped first. A rename that leaves the text as it was
  // returns false.
  return List().Rename(index, ToEngineTextLossy(text.left(kMaxPopupText)), &changed) && changed;
}

int PopupListEngine::Delete(int index) {
  int cleared = 0;
  return List().Delete(index, &cleared) ? cleared : -1;
}

bool PopupListEngine::Indent(int index) { return static_cast<bool>(List().Indent(index)); }

bool PopupListEngine::Outdent(int index) { return static_cast<bool>(List().Outdent(index)); }

// Whether sorting changed anything is ignored here.
void PopupListEngine::Sort() { (void)List().Sort(); }

int PopupListEngine::Move(int from, int to) {
  int at = from;
  // If the engine does not move the item, from is returned.
  return List().Move(from, to, &at) ? at : from;
}

}  // namespace corvane::app
