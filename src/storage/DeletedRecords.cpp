// The deleted-record log of a database and its record.
#include "storage/DeletedRecords.h"

#include "storage/RecordIO.h"

namespace corvane {

void DeletedRecords::Add(const RecordHeader& header) { log_.Add(DeletedEntryFromHeader(header)); }

// Looks up the header's user ID, creation stamp and unique number in the log; the result and what
// found receives come from DeletedLog::Find.
int DeletedRecords::IsDeleted(const RecordHeader& header, DeletedRecordGUID* found) const {
  return log_.Find(header.user, header.created, header.unique, found);
}

int DeletedRecords::Remove(const DeletedRecordGUID& entry) { return log_.Remove(entry); }

int DeletedRecords::Read(RecordIO& io, std::string* why) {
  if (!io.ReadRecord(&log_.attr, log_.uid.data())) {
    // Only a file-backed stream can give error text; any other stream is described as missing.
    auto* file = dynamic_cast<RecordIOFile*>(&io);
    if (why) {
      *why = "Could not read file: the deleted-record log is unreadable (" +
             (file ? file->LastError() : std::string("missing")) + ")";
    }
    return -1;
  }
  std::string damage;
  // The record's attributes and ID are read first, then the body is parsed from the stream's
  // buffer; a negative result carries Parse's damage text.
  const int r = log_.Parse(ByteView(io.GetBuf(), io.GetLength()), &damage);
  if (r < 0) {
    if (why) *why = "Could not read file: " + damage;
    return -1;
  }
  return r;
}

int DeletedRecords::Write(RecordIO& io) const {
  const Bytes bytes = log_.Encode();
  io.Write(bytes.data(), bytes.size());
  return io.WriteRecord(log_.attr, log_.uid.data());
}

void DeletedRecords::Clear() { log_.entries.clear(); }

void DeletedRecords::Init(bool newHeader) {
  Clear();
  // A new header takes the next record unique from the schema, so this also changes the database's
  // master record.
  if (newHeader) InitNewHeader(log_.header, master_, ids_);
}

}  // namespace corvane
