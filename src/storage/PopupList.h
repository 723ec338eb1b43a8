// Popup lists: one per field slot, stored in records 1 ... 100. A Popup
// field stores the 14-byte identity of the chosen item, not its text.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "storage/Identity.h"
#include "storage/RecordLayout.h"

namespace corvane {

struct MasterRecord;
class RecordIO;

struct PopupHeader {
  std::array<std::uint8_t, 8> user{};
  std::array<std::uint8_t, 3> created{};
  std::uint8_t flags = 0;
  std::uint16_t unique = 0;
  std::array<std::uint8_t, 3> modified{};
  std::uint8_t level = 0;
  std::uint16_t offset = 0;
};

inline constexpr std::size_t kPopupHeaderSize = 20;

struct PopupItem {
  std::string text;
  PopupHeader header;
  bool emptySlot = false;  // deleted, slot kept until DeleteMarkedPopups
};

struct PopupField {
  RecordHeader header{};           // the popup record's own header
  std::vector<PopupItem> items;    // at most 60
  Bytes deletedpopups;             // deleted-item log, 16 bytes an entry, newest first
  std::uint32_t offset = 0;        // file offset, set at save
  std::array<std::uint8_t, 3> uid{};  // record-list ID, least significant first
  std::uint8_t attr = 0;

  int numpopups() const { return static_cast<int>(items.size()); }
  int numdeletedpopups() const { return static_cast<int>(deletedpopups.size() / 16); }
};

// Identity helpers on the 14-byte identity of an item.
void SetNoValue(VeskGUID& identity);
bool NoValue(const VeskGUID& identity);
void ReadPopupValueIntoStruct(const std::uint8_t* in14, VeskGUID& identity);
void ReadPopupValueIntoMemory(const VeskGUID& identity, std::uint8_t* out14);
VeskGUID PopupIdentity(const PopupHeader& header);
// 0 when the identities are equal, 1 otherwise.
int ComparePopupHeaders(const VeskGUID& a, const VeskGUID& b);

void ReadPopupHeaderIntoStruct(const std::uint8_t* in20, PopupHeader& header);
void ReadPopupHeaderIntoMemory(const PopupHeader& header, std::uint8_t* out20);
void WritePopupHeader(const PopupHeader& header, RecordIO& io);
int ReadPopupMemoryIntoStruct(PopupHeader& header, RecordIO& io);

void InitNewPopupHeader(PopupHeader& header, MasterRecord& master, IdentitySource& ids);
void UpdatePopupHeader(PopupHeader& header, const Clock& clock);

// Record form of one list.
std::size_t PopupRecordSize(const PopupField& list);
// -1 when given no bytes, 0 otherwise. `diagnostic` receives why a damaged
// record was refused (a damaged record gives -2).
int ParsePopups(PopupField& list, ByteView record, std::string* diagnostic = nullptr);
Bytes EncodePopupRecord(PopupField& list);

// The deleted-item log: entries of the DeletedRecordGUID layout.
int AddToDeletedPopupLog(PopupField& list, const PopupHeader& item);
int IsPopupDeleted(const PopupField& list, const VeskGUID& identity, DeletedRecordGUID* found);
int RemoveDeletedPopupHeader(PopupField& list, const DeletedRecordGUID& entry);

bool HasSubItems(const PopupField& list, int index);

}  // namespace corvane
