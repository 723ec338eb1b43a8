// Reading and writing the schema record, member by member in file order.
#include <cstring>

#include "storage/PdbHeader.h"
#include "storage/RecordIO.h"
#include "storage/Schema.h"

namespace corvane {
namespace {

// These helpers move all N bytes of a fixed array with no handling of terminators, so text arrays
// are stored and loaded exactly as they sit in memory.
template <std::size_t N>
void WriteBytes(const std::array<char, N>& a, RecordIO& io) {
  io.Write(a.data(), N);
}
template <std::size_t N>
void WriteBytes(const std::array<std::uint8_t, N>& a, RecordIO& io) {
  io.Write(a.data(), N);
}
template <std::size_t N>
void ReadBytes(std::array<char, N>& a, RecordIO& io) {
  io.Read(a.data(), N);
}
template <std::size_t N>
void ReadBytes(std::array<std::uint8_t, N>& a, RecordIO& io) {
  io.Read(a.data(), N);
}
// The cast keeps only the low 16 bits; for example, 70000 is written as 4464.
void Write16(std::int32_t v, RecordIO& io) { io.WriteShort(static_cast<std::uint16_t>(v)); }
void Read16(std::int32_t& v, RecordIO& io) { io.ReadShort(&v); }
void Write8(std::uint8_t v, RecordIO& io) { io.Putc(v); }
void Read8(std::uint8_t& v, RecordIO& io) { io.ReadByte(&v); }

// A display order byte above 99 names no field: it reads as field 0.
void RepairOrder(std::array<std::uint8_t, kNumFields>& order) {
  // Values from 0 to 99 pass through unchanged; for the master order, a value at or past
  // kNumFields or a repeat is caught later by CheckFieldOrder.
  for (auto& b : order)
    if (b > 99) b = 0;
}

}  // namespace

// The record carries no tags, so WriteField and ReadField must list the same members in the same
// order and widths; a change to one must be made to the other.
void WriteField(const FieldDefType& f, RecordIO& io) {
  Write16(f.fieldtype, io);
  Write16(f.sizealloc, io);
  Write8(f.popupmode, io);
  Write8(f.behavior, io);
  Write16(f.pixelsshown, io);
  Write8(f.exportable, io);
  Write8(f.visible, io);
  Write8(f.prevrecord, io);
  Write8(f.encrypt, io);
  WriteBytes(f.operations, io);
  WriteBytes(f.operatefieldnums, io);
  WriteBytes(f.numoperands, io);
  WriteBytes(f.dbname, io);
  Write8(f.dbgroupnum, io);
  Write8(f.dbfieldnum, io);
  WriteBytes(f.fieldname, io);
  WriteBytes(f.defaultval, io);
}

void ReadField(FieldDefType& f, RecordIO& io) {
  Read16(f.fieldtype, io);
  Read16(f.sizealloc, io);
  Read8(f.popupmode, io);
  Read8(f.behavior, io);
  Read16(f.pixelsshown, io);
  Read8(f.exportable, io);
  Read8(f.visible, io);
  Read8(f.prevrecord, io);
  Read8(f.encrypt, io);
  ReadBytes(f.operations, io);
  ReadBytes(f.operatefieldnums, io);
  ReadBytes(f.numoperands, io);
  ReadBytes(f.dbname, io);
  Read8(f.dbgroupnum, io);
  Read8(f.dbfieldnum, io);
  ReadBytes(f.fieldname, io);
  ReadBytes(f.defaultval, io);
  // Forces a terminator into the last byte so a stored name with none cannot run past the array;
  // dbname and defaultval are left as read.
  f.fieldname.back() = '\0';
}

// enabled and whichfield take 16 bits each, while the two bounds take a full long each.
void WriteFilter(const FilterType& f, RecordIO& io) {
  Write16(f.enabled, io);
  Write16(f.whichfield, io);
  WriteBytes(f.expressions[0], io);
  WriteBytes(f.expressions[1], io);
  io.WriteLong(f.values[0]);
  io.WriteLong(f.values[1]);
  Write8(f.filtermode, io);
  Write8(f.parenthesis, io);
}

void ReadFilter(FilterType& f, RecordIO& io) {
  Read16(f.enabled, io);
  Read16(f.whichfield, io);
  ReadBytes(f.expressions[0], io);
  ReadBytes(f.expressions[1], io);
  io.ReadLong(&f.values[0]);
  io.ReadLong(&f.values[1]);
  Read8(f.filtermode, io);
  Read8(f.parenthesis, io);
}

void WriteSort(const SortType& s, RecordIO& io) {
  Write8(s.whichfield, io);
  Write8(s.direction, io);
}
void ReadSort(SortType& s, RecordIO& io) {
  Read8(s.whichfield, io);
  Read8(s.direction, io);
}

void WriteFieldView(const FieldView& v, RecordIO& io) {
  Write16(v.pixelsshown, io);
  Write8(v.exportable, io);
  Write8(v.visible, io);
}
void ReadFieldView(FieldView& v, RecordIO& io) {
  Read16(v.pixelsshown, io);
  Read8(v.exportable, io);
  Read8(v.visible, io);
}

// ReadView mirrors this sequence; filtermode sits between the filters and the sorts, so moving it
// shifts every later byte.
void WriteView(const ViewType& v, RecordIO& io) {
  WriteBytes(v.viewname, io);
  Write8(v.liveupdate, io);
  Write8(v.action, io);
  WriteBytes(v.todatabase, io);
  WriteBytes(v.fieldorder, io);
  io.WriteLong(v.defaultform);
  for (const auto& fv : v.Fields) WriteFieldView(fv, io);
  for (const auto& f : v.Filters) WriteFilter(f, io);
  Write16(v.filtermode, io);
  for (const auto& s : v.Sorts) WriteSort(s, io);
}

void ReadView(ViewType& v, RecordIO& io) {
  ReadBytes(v.viewname, io);
  Read8(v.liveupdate, io);
  Read8(v.action, io);
  ReadBytes(v.todatabase, io);
  ReadBytes(v.fieldorder, io);
  io.ReadLong(&v.defaultform);
  for (auto& fv : v.Fields) ReadFieldView(fv, io);
  for (auto& f : v.Filters) ReadFilter(f, io);
  Read16(v.filtermode, io);
  for (auto& s : v.Sorts) ReadSort(s, io);
}

// Writes members in file order, and ReadRecordInfo reads the same sequence; widths vary, e.g.
// Unique is written as an unsigned long but recordunique as a short.
void WriteRecordInfo(const MasterRecord& m, RecordIO& io) {
  WriteRecordHeader(m.masterrecordheader, io);
  WriteBytes(m.header, io);
  Write8(m.version, io);
  io.WriteULong(m.Unique);
  for (const auto& f : m.Filters) WriteFilter(f, io);
  for (const auto& s : m.Sorts) WriteSort(s, io);
  Write8(m.CategoryNumber, io);
  Write8(m.LeftmostColumn, io);
  Write16(m.TopmostRecord, io);
  Write16(m.inedit, io);
  Write8(m.GlobalFind, io);
  Write8(m.BackupDatabase, io);
  WriteBytes(m.Password, io);
  for (const auto& f : m.Fields) WriteField(f, io);
  Write8(m.SearchFieldNum, io);
  Write8(m.SearchCaseSensitive, io);
  WriteBytes(m.SearchForStr, io);
  Write8(m.SearchMustStartWith, io);
  Write16(m.saveusername, io);
  Write16(m.fieldwidth, io);
  Write16(m.filtermode, io);
  Write8(m.resort, io);
  WriteBytes(m.fieldorder, io);
  WriteBytes(m.popupsorted, io);
  WriteBytes(m.fieldxtra2, io);
  Write8(m.startupoptions, io);
  Write16(m.permissions, io);
  WriteBytes(m.Author, io);
  WriteBytes(m.Description, io);
  Write16(m.recalc, io);
  WriteBytes(m.category, io);
  io.WriteShort(m.recordunique);
  io.WriteULong(m.nextalarm);
  io.WriteShort(m.alarmrecord);
  WriteVeskGUID(m.alarmguid, io);
  io.WriteShort(m.snoozetime);
  Write8(m.alarmenabled, io);
  Write8(m.autoalarm, io);
  Write8(m.alarmdatefield, io);
  Write8(m.alarmtimefield, io);
  Write8(m.showfield1, io);
  Write8(m.showfield2, io);
  Write8(m.snoozeunit, io);
  Write8(m.autoadddatebook, io);
  for (const auto& v : m.views) WriteView(v, io);
  Write16(m.numviews, io);
  Write8(m.activeview, io);
  Write8(m.startingview, io);
  Write8(m.quicksearchfield, io);
  Write8(m.encryptionsetting, io);
  WriteBytes(m.encryptionteststr, io);
  Write8(m.encryptiontestchecksum, io);
  Write8(m.anyencryptedrecords, io);
  WriteBytes(m.lastsynceduser, io);
  io.WriteULong(m.lastsyncedon);
  WriteBytes(m.currentuser, io);
  // A trailing zero short ends the record, and ReadRecordInfo never reads it back.
  io.WriteShort(0);
}

// Returns 0 only when the record cannot be fetched or is shorter than kMasterRecordSize; after
// that, no single member read is checked. attr and uid go straight to ReadRecord.
int ReadRecordInfo(MasterRecord& m, RecordIO& io, std::uint8_t* attr, std::uint8_t uid[3]) {
  if (!io.ReadRecord(attr, uid)) return 0;
  // The length check comes before any member is read, so a short record leaves m untouched.
  if (io.GetLength() < kMasterRecordSize) return 0;
  ReadRecordHeader(m.masterrecordheader, io);
  ReadBytes(m.header, io);
  Read8(m.version, io);
  io.ReadULong(&m.Unique);
  for (auto& f : m.Filters) ReadFilter(f, io);
  for (auto& s : m.Sorts) ReadSort(s, io);
  Read8(m.CategoryNumber, io);
  Read8(m.LeftmostColumn, io);
  Read16(m.TopmostRecord, io);
  Read16(m.inedit, io);
  Read8(m.GlobalFind, io);
  Read8(m.BackupDatabase, io);
  ReadBytes(m.Password, io);
  // Password and SearchForStr get a forced terminator in their last byte, the same as field names.
  m.Password.back() = '\0';
  for (auto& f : m.Fields) ReadField(f, io);
  Read8(m.SearchFieldNum, io);
  Read8(m.SearchCaseSensitive, io);
  ReadBytes(m.SearchForStr, io);
  m.SearchForStr.back() = '\0';
  Read8(m.SearchMustStartWith, io);
  Read16(m.saveusername, io);
  Read16(m.fieldwidth, io);
  Read16(m.filtermode, io);
  Read8(m.resort, io);
  ReadBytes(m.fieldorder, io);
  ReadBytes(m.popupsorted, io);
  ReadBytes(m.fieldxtra2, io);
  Read8(m.startupoptions, io);
  Read16(m.permissions, io);
  ReadBytes(m.Author, io);
  ReadBytes(m.Description, io);
  Read16(m.recalc, io);
  ReadBytes(m.category, io);
  io.ReadShort(&m.recordunique);
  io.ReadULong(&m.nextalarm);
  io.ReadShort(&m.alarmrecord);
  ReadVeskGUID(m.alarmguid, io);
  io.ReadShort(&m.snoozetime);
  Read8(m.alarmenabled, io);
  Read8(m.autoalarm, io);
  Read8(m.alarmdatefield, io);
  Read8(m.alarmtimefield, io);
  Read8(m.showfield1, io);
  Read8(m.showfield2, io);
  Read8(m.snoozeunit, io);
  Read8(m.autoadddatebook, io);
  for (auto& v : m.views) ReadView(v, io);
  Read16(m.numviews, io);
  Read8(m.activeview, io);
  Read8(m.startingview, io);
  Read8(m.quicksearchfield, io);
  Read8(m.encryptionsetting, io);
  ReadBytes(m.encryptionteststr, io);
  Read8(m.encryptiontestchecksum, io);
  Read8(m.anyencryptedrecords, io);
  ReadBytes(m.lastsynceduser, io);
  io.ReadULong(&m.lastsyncedon);
  ReadBytes(m.currentuser, io);

  // Repair comes before the check: bytes above 99 become 0, which can duplicate field 0; for
  // example, 0,1,150 becomes 0,1,0, fails CheckFieldOrder and is reset to 0,1,2. View orders are
  // only repaired.
  RepairOrder(m.fieldorder);
  for (auto& v : m.views) RepairOrder(v.fieldorder);
  if (!CheckFieldOrder(m))
    for (int i = 0; i < kNumFields; ++i) m.fieldorder[i] = static_cast<std::uint8_t>(i);
  // Keep the view count within the table.
  if (m.numviews < 0) m.numviews = 0;
  if (m.numviews > kNumViews) m.numviews = kNumViews;
  return 1;
}

int ReadRecordInfo(MasterRecord& master, RecordIO& io) {
  return ReadRecordInfo(master, io, nullptr, nullptr);
}

// The PDB header supplies the record count, and reading starts after kPdbHeaderSize bytes; the
// schema is the first record the reader yields, and any failure returns 0.
int ReadRecordInfo(MasterRecord& master, const std::string& path) {
  PDBHeader header;
  if (ReadHeader(path, header) != 1) return 0;
  RecordIOFile io;
  if (!io.InitRead(path, header.numRecords, kPdbHeaderSize)) return 0;
  return ReadRecordInfo(master, io);
}

}  // namespace corvane
