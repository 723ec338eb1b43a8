// The database object's identity and deleted-record log operations.
#include "storage/CorvanePDB.h"
#include "storage/RecordIO.h"

namespace corvane {

// False, with *header untouched, for an index with no record, an empty record or a header that
// cannot be read; a null header only tests.
bool CorvanePDB::GetRecordHeader(int index, RecordHeader* header) const {
  const RecordItem* item = GetRecord(index);
  if (!item || item->data.empty()) return false;
  RecordHeader h;
  if (!GetHeaderOfRecord(item->data, h)) return false;
  if (header) *header = h;
  return true;
}

// Reads the header of the record still held, so it must run before the record goes; a record
// without a header logs nothing.
void CorvanePDB::AddToDeletedRecordsHeader(int index) {
  RecordHeader header;
  if (!GetRecordHeader(index, &header)) return;
  deleted_.Add(DeletedEntryFromHeader(header));
}

int CorvanePDB::IsDeleted(const RecordHeader& header, DeletedRecordGUID* found) const {
  return deleted_.Find(header.user, header.created, header.unique, found);
}

int CorvanePDB::RemoveDeletedHeader(const DeletedRecordGUID& entry) {
  return deleted_.Remove(entry);
}

// -1 with LastError set when the record is unreadable or the log damaged, 0 when the record is not
// a log, 1 when read; attributes and unique ID are kept for writing back.
int CorvanePDB::ReadDeletedRecords(RecordIO& io) {
  if (!io.ReadRecord(&deleted_.attr, deleted_.uid.data())) {
    auto* file = dynamic_cast<RecordIOFile*>(&io);
    Error("Could not read file: the deleted-record log is unreadable (%s)",
          file ? file->LastError().c_str() : "missing");
    return -1;
  }
  std::string why;
  const int r = deleted_.Parse(ByteView(io.GetBuf(), io.GetLength()), &why);
  if (r < 0) {
    Error("Could not read file: %s", why.c_str());
    return -1;
  }
  return r;
}

// The attributes and unique ID kept from reading go back with the encoded bytes.
int CorvanePDB::WriteDeletedRecordsData(RecordIO& io) {
  const Bytes bytes = deleted_.Encode();
  io.Write(bytes.data(), bytes.size());
  return io.WriteRecord(deleted_.attr, deleted_.uid.data());
}

// Empties the entries only; the log's header, attributes and ID stay.
void CorvanePDB::FreeDeletedRecordsInfo() { deleted_.entries.clear(); }

// With newHeader the log also gets a fresh header from the schema and the identity source.
void CorvanePDB::InitDeletedRecordsHeader(bool newHeader) {
  FreeDeletedRecordsInfo();
  if (newHeader) InitNewHeader(deleted_.header, master_, *ids_);
}

std::string CorvanePDB::RowHeaderToText(int index, bool idPart) const {
  RecordHeader header;
  GetRecordHeader(index, &header);
  return corvane::RowHeaderToText(header, idPart);
}

}  // namespace corvane
