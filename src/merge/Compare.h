// Comparisons of identities and stamps used by the merge. Two headers name
// the same record or item when `user`, `created` and `unique` are equal; the
// `flags` byte and the stamps take no part.
#pragma once

#include <span>

#include "merge/MergeTypes.h"
#include "storage/Identity.h"
#include "storage/PopupList.h"

namespace corvane {

// 1 when the identifier fields are equal, else 0.
int HeaderMatches(const RecordHeader& a, const RecordHeader& b);
// 1 and the position of the first entry of `list` with the same identifier,
// or 0 (index untouched).
int FindHeader(const RecordHeader& header, std::span<const SyncRecordHeader> list,
               unsigned* index);
// stamp(a) - stamp(b) of the 24-bit `modified` stamps.
int CompareHeaderDates(const RecordHeader& a, const RecordHeader& b);

// 1 when the header was modified after the logged stamp (strictly later).
int ChangedSinceDeleted(const RecordHeader& header, const DeletedRecordGUID& entry);
int ChangedSinceDeleted(const PopupHeader& header, const DeletedRecordGUID& entry);
// The signed difference of the two logged stamps, a minus b.
int ChangedSinceDeleted(const DeletedRecordGUID& a, const DeletedRecordGUID& b);

// 0 when the identifier fields are equal and, with `withStamp`, the logged
// stamps too; 1 otherwise.
int CompareDeletedRecordGUIDs(const DeletedRecordGUID& a, const DeletedRecordGUID& b,
                              int withStamp);

// 1 when both headers exist and their identifier fields are equal.
int PopupHeaderMatches(const PopupHeader* a, const PopupHeader* b);
// The header of item `index`, or null for an emptied slot or a bad index.
const PopupHeader* PopupItemHeader(const PopupField& list, int index);
// 1 and the position of the first item of `list` with the same identifier.
int FindPopupHeader(const PopupHeader* header, const PopupField& list, unsigned* index);
// stamp(a) - stamp(b); 0 when either header is missing.
int ComparePopupHeaderDates(const PopupHeader* a, const PopupHeader* b);
// Stamps the header with the current time (the reference form is in
// storage/PopupList.h); a null header is left alone.
void UpdatePopupHeader(PopupHeader* header, const Clock& clock);

// Unpacks one 16-byte log entry; returns 16.
int ReadDeletedRecordGUIDIntoStruct(DeletedRecordGUID* out, const unsigned char* in);

}  // namespace corvane
