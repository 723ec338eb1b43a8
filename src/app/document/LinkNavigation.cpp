/*
 * Bridges the record form's link features to the engine. FollowLink asks the engine where a
 * field's button leads and converts the path, record and filter into Qt types. ApplyLinkFilter
 * converts a filter back and hands it to the engine's view. LinkedDeletion holds the engine's
 * record of what a linked deletion changed. Engine failures come back as text through the optional
 * `why` pointer.
 */
#include "app/document/LinkNavigation.h"

#include "app/common/TextConvert.h"
#include "engine/DocumentLinks.h"
#include "engine/Links.h"

namespace corvane::app {

std::optional<LinkTarget> FollowLink(const DocumentDatabase& engine, int record, int field, QString* why) {
  corvane::LinkDestination destination;
  // On failure the engine's message is copied only when the caller gave somewhere to put it, and
  // no part of the target is built.
  if (const Result followed = corvane::FollowLink(engine.EngineDocument(), record, field, destination); !followed) {
    if (why) *why = FromEngineText(followed.message);
    return std::nullopt;
  }
  LinkTarget target;
  target.path = PathFromEngine(destination.path);
  if (destination.filter) {
    LinkFilter filter;
    filter.linkValue = destination.filter->linkValue;
    filter.field = destination.filter->field;
    filter.parent = destination.filter->parent;
    filter.parentText = FromEngineText(destination.filter->parentText);
    target.filter = filter;
  }
  target.record = destination.record;
  return target;
}

void ApplyLinkFilter(DocumentDatabase& engine, const std::optional<LinkFilter>& filter) {
  std::optional<corvane::ChildFilter> children;
  if (filter) {
    corvane::ChildFilter f;
    f.linkValue = filter->linkValue;
    f.field = filter->field;
    f.parent = filter->parent;
    // The text going back to the engine uses the lossy conversion, so it need not match the text
    // the filter first carried.
    f.parentText = ToEngineTextLossy(filter->parentText);
    children = std::move(f);
  }
  // An empty optional reaches the engine as no filter at all, which shows every record again.
  corvane::ApplyChildFilter(engine.EngineDocument(), children);
}

LinkedDeletion::LinkedDeletion() : changes_(std::make_unique<LinkedChanges>()) {}
LinkedDeletion::~LinkedDeletion() = default;
LinkedDeletion::LinkedDeletion(LinkedDeletion&&) noexcept = default;
LinkedDeletion& LinkedDeletion::operator=(LinkedDeletion&&) noexcept = default;

// A moved-from object has a null changes_, and these accessors then answer as if nothing was
// deleted or changed.
int LinkedDeletion::Deleted() const { return changes_ ? changes_->deleted : 0; }
bool LinkedDeletion::AnyChildren() const { return changes_ && !changes_->children.empty(); }

std::vector<const corvane::Database*> LinkedDeletion::ChangedOpen() const {
  if (!changes_) return {};
  return {changes_->changedOpen.begin(), changes_->changedOpen.end()};
}

QStringList LinkedDeletion::SaveChildren() {
  QStringList failed;
  if (!changes_) return failed;
  // Each child that could not be written becomes one line "path: reason", with surrounding
  // whitespace trimmed from the reason.
  for (const auto& [path, why] : corvane::SaveLinkedChildren(*changes_))
    failed << QStringLiteral("%1: %2").arg(PathFromEngine(path), FromEngineText(why).trimmed());
  return failed;
}

int RecordWithIdentity(const DocumentDatabase& engine, const std::array<std::uint8_t, 14>& identity) {
  return corvane::RecordWithIdentity(engine.EngineDocument(), identity);
}

}  // namespace corvane::app
