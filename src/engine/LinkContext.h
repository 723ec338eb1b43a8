// The link context: which child records of one parent record are in view
// when a database is reached through a Link field.
#pragma once

#include <cstdint>
#include <string>

#include "storage/Identity.h"
#include "storage/RecordLayout.h"

namespace corvane {

class Database;

// Link value that admits the children of any parent.
inline constexpr std::uint32_t kAnyLinkValue = 0xFFFFFFFE;

struct DBLinkInfoType {
  std::uint32_t linkvalue = kAnyLinkValue;  // the parent's link number
  std::int32_t field = -1;                  // the child's Linked field; -1 = no restriction
  std::int32_t parentrecord = -1;           // the parent's record number
  VeskGUID parent{};                        // the parent record's identity
  std::string text;                         // display text carried to new children
};

// 1 when the stored record belongs to the link context: its entry for the
// link's field holds the link value (or the link admits any value) and,
// right after the value, the parent's 14-byte identity.
int CheckLink(const DBLinkInfoType& link, ByteView record);

}  // namespace corvane
