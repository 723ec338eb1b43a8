// The schema record (record 0 of a database file): field definitions,
// display order, views, filters, sort keys, permissions and sync bookkeeping.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "storage/FieldTypes.h"
#include "storage/Identity.h"

namespace corvane {

class RecordIO;

inline constexpr std::size_t kMasterRecordSize = 35852;
inline constexpr std::size_t kFieldDefSize = 116;
inline constexpr std::size_t kViewSize = 1142;
inline constexpr std::size_t kFilterSize = 94;

// Copies text into a fixed character array, cut so that a NUL always fits.
template <std::size_t N>
void SetFixedText(std::array<char, N>& dst, std::string_view text) {
  dst.fill('\0');
  const std::size_t n = text.size() < N - 1 ? text.size() : N - 1;
  for (std::size_t i = 0; i < n; ++i) dst[i] = text[i];
}
// The text of a fixed character array up to its first NUL.
template <std::size_t N>
std::string FixedText(const std::array<char, N>& src) {
  std::size_t n = 0;
  while (n < N && src[n] != '\0') ++n;
  return std::string(src.data(), n);
}

struct FieldDefType {
  std::int32_t fieldtype = 0;  // 16 bits on disk
  std::int32_t sizealloc = 0;  // 16 bits on disk
  std::uint8_t popupmode = 0;
  std::uint8_t behavior = 0;
  std::int32_t pixelsshown = 0;  // 16 bits on disk
  std::uint8_t exportable = 0;
  std::uint8_t visible = 0;
  std::uint8_t prevrecord = 0;
  std::uint8_t encrypt = 0;
  std::array<std::uint8_t, 4> operations{};
  std::array<std::uint8_t, 4> operatefieldnums{};
  std::array<std::uint8_t, 4> numoperands{};
  std::array<char, 40> dbname{};
  std::uint8_t dbgroupnum = 0;
  std::uint8_t dbfieldnum = 0;
  std::array<char, 20> fieldname{};
  std::array<char, 30> defaultval{};
};

struct FilterType {
  std::int32_t enabled = 0;     // 16 bits on disk
  std::int32_t whichfield = 0;  // 16 bits on disk
  std::array<std::array<char, 40>, 2> expressions{};
  std::array<std::int32_t, 2> values{};
  std::uint8_t filtermode = 0;
  std::uint8_t parenthesis = 0;
};

struct SortType {
  std::uint8_t whichfield = kNoField;
  std::uint8_t direction = 1;
};

struct FieldView {
  std::int32_t pixelsshown = 0;  // 16 bits on disk
  std::uint8_t exportable = 0;
  std::uint8_t visible = 0;
};

struct ViewType {
  std::array<char, 32> viewname{};
  std::uint8_t liveupdate = 0;
  std::uint8_t action = 0;
  std::array<char, 32> todatabase{};
  std::array<std::uint8_t, kNumFields> fieldorder{};
  std::int32_t defaultform = 0;
  std::array<FieldView, kNumFields> Fields{};
  std::array<FilterType, kNumFilters> Filters{};
  std::int32_t filtermode = 0;  // 16 bits on disk
  std::array<SortType, kNumSorts> Sorts{};
};

struct MasterRecord {
  RecordHeader masterrecordheader{};
  std::array<char, 5> header{};
  std::uint8_t version = 0;
  std::uint32_t Unique = 0;
  std::array<FilterType, kNumFilters> Filters{};
  std::array<SortType, kNumSorts> Sorts{};
  std::uint8_t CategoryNumber = 0;
  std::uint8_t LeftmostColumn = 0;
  std::int32_t TopmostRecord = 0;  // 16 bits on disk
  std::int32_t inedit = 0;         // 16 bits on disk
  std::uint8_t GlobalFind = 0;
  std::uint8_t BackupDatabase = 0;
  std::array<char, 20> Password{};
  std::array<FieldDefType, kNumFields> Fields{};
  std::uint8_t SearchFieldNum = kNoField;
  std::uint8_t SearchCaseSensitive = 0;
  std::array<char, 35> SearchForStr{};
  std::uint8_t SearchMustStartWith = 0;
  std::int32_t saveusername = 0;  // 16 bits on disk
  std::int32_t fieldwidth = 0;    // 16 bits on disk
  std::int32_t filtermode = 0;    // 16 bits on disk
  std::uint8_t resort = 0;
  std::array<std::uint8_t, kNumFields> fieldorder{};
  std::array<std::uint8_t, kNumFields> popupsorted{};
  std::array<std::uint8_t, kNumFields> fieldxtra2{};
  std::uint8_t startupoptions = 0;
  std::int32_t permissions = 0;  // 16 bits on disk
  std::array<char, 40> Author{};
  std::array<char, 300> Description{};
  std::int32_t recalc = 0;  // 16 bits on disk
  std::array<char, 20> category{};
  std::uint16_t recordunique = 0;
  std::uint32_t nextalarm = 0;
  std::uint16_t alarmrecord = 0;
  VeskGUID alarmguid{};
  std::uint16_t snoozetime = 0;
  std::uint8_t alarmenabled = 0;
  std::uint8_t autoalarm = 0;
  std::uint8_t alarmdatefield = 0;
  std::uint8_t alarmtimefield = 0;
  std::uint8_t showfield1 = 0;
  std::uint8_t showfield2 = 0;
  std::uint8_t snoozeunit = 0;
  std::uint8_t autoadddatebook = 0;
  std::array<ViewType, kNumViews> views{};
  std::int32_t numviews = 0;  // 16 bits on disk
  std::uint8_t activeview = 0;
  std::uint8_t startingview = 0;
  std::uint8_t quicksearchfield = 0;
  std::uint8_t encryptionsetting = 0;
  std::array<std::uint8_t, 10> encryptionteststr{};
  std::uint8_t encryptiontestchecksum = 0;
  std::uint8_t anyencryptedrecords = 0;
  std::array<std::uint8_t, 8> lastsynceduser{};
  std::uint32_t lastsyncedon = 0;
  std::array<std::uint8_t, 8> currentuser{};
};

// Permission operations and values.
enum PermissionOp : int {
  kPermOpen = 0,
  kPermAdd = 1,
  kPermEdit = 2,
  kPermDelete = 3,
  kPermProperties = 4,
  kPermDeleteDatabase = 5,
};
// The stored 2-bit value of an operation (the file's form).
enum PermissionValue : int {
  kPermAllowed = 0,
  kPermPassword = 1,
  kPermNotAllowed = 2,
  kPermViewOnly = 3,
};
// The answer every permission question gives (Permissible, and the
// OperationAllowed / OpenAllowed family of crypto/Permissions.h, which
// answer only allowed, with password or denied).
enum PermissionAnswer : int {
  kPermissionDenied = 0,
  kPermissionAllowed = 1,
  kPermissionViewOnly = 2,
  kPermissionWithPassword = 3,
};

// Serialisation of the schema record and its parts.
int ReadRecordInfo(MasterRecord& master, RecordIO& io, std::uint8_t* attr, std::uint8_t uid[3]);
int ReadRecordInfo(MasterRecord& master, RecordIO& io);
int ReadRecordInfo(MasterRecord& master, const std::string& path);
void WriteRecordInfo(const MasterRecord& master, RecordIO& io);
void WriteField(const FieldDefType& field, RecordIO& io);
void ReadField(FieldDefType& field, RecordIO& io);
void WriteView(const ViewType& view, RecordIO& io);
void ReadView(ViewType& view, RecordIO& io);
void WriteFilter(const FilterType& filter, RecordIO& io);
void ReadFilter(FilterType& filter, RecordIO& io);
void WriteSort(const SortType& sort, RecordIO& io);
void ReadSort(SortType& sort, RecordIO& io);
void WriteFieldView(const FieldView& view, RecordIO& io);
void ReadFieldView(FieldView& view, RecordIO& io);

// Defaults and repairs.
// New identities for the schema and its users come from `ids`.
void SetDefaultRecordInfo(MasterRecord& master, IdentitySource& ids);
// Puts field slot `field` back to an unused field as a new schema holds it
// ("Field N", 40 bytes, shown 58 wide, visible and exported).
void ResetFieldSlot(MasterRecord& master, int field);
void ClearFilter(FilterType& filter);
// A cleared filter, enabled, on `field`.
FilterType EnabledFilter(int field);
int CheckFieldOrder(const MasterRecord& master);

// Questions answered from the schema alone.
int WhereInOrder(int field, const MasterRecord& master);
int WhereInCSVOrder(int field, const MasterRecord& master);
int GetFieldWorkingSize(int field, const MasterRecord& master);
int CalculateMaxWorkingSize(const MasterRecord& master);
int GetPlaces(int field, const MasterRecord& master);
int GetFieldTypeTreatCalculatedAs(int field, const MasterRecord& master);
int GetPixelsShown(int field, const MasterRecord& master);
int GetNumListViewFields(const MasterRecord& master);
int AnyMoreFields(int field, const MasterRecord& master);
int AnyMoreFieldsUsingOrder(int position, const MasterRecord& master);
int AnyLinks(const MasterRecord& master);
inline int FieldType(int field, const MasterRecord& master) {
  return (field >= 0 && field < kNumFields) ? master.Fields[field].fieldtype : kFieldUnused;
}
inline std::string FieldName(int field, const MasterRecord& master) {
  return (field >= 0 && field < kNumFields) ? FixedText(master.Fields[field].fieldname)
                                            : std::string();
}

// Permissions: 2 bits per operation.
int CheckPermissions(const MasterRecord& master, int op);
// Replaces the 2-bit value of one operation, leaving the others; returns 1.
int SetPermissions(MasterRecord& master, int op, int value);
// The PermissionAnswer: 1 allowed, 3 password required, 0 refused, 2 view
// only.
int Permissible(const MasterRecord& master, int op);
// 0 allowed, 1 password required, -1 anything else.
int OpenRequiresPassword(const MasterRecord& master);
int DBPropertiesRequiresPassword(const MasterRecord& master);
int DeleteDBRequiresPassword(const MasterRecord& master);

}  // namespace corvane
