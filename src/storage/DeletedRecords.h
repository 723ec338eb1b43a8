// The deleted-record bookkeeping of a database: its deleted-record log
// (record 101), which the identity of every deleted record joins so that a
// merge can tell a deletion from a record never seen, read from and written
// to the log's record. A new log header is numbered from the database's
// schema, which belongs to the database that owns this part.
#pragma once

#include <string>

#include "storage/DeletedLog.h"
#include "storage/Identity.h"

namespace corvane {

struct MasterRecord;
class RecordIO;

class DeletedRecords {
 public:
  DeletedRecords(MasterRecord& master, IdentitySource& ids) : master_(master), ids_(ids) {}
  DeletedRecords(const DeletedRecords&) = delete;
  DeletedRecords& operator=(const DeletedRecords&) = delete;

  DeletedLog& Log() { return log_; }
  const DeletedLog& Log() const { return log_; }
  // An empty log without header, identity or attributes.
  void Reset() { log_ = DeletedLog{}; }

  // Logs the identity of a record about to be deleted.
  void Add(const RecordHeader& header);
  int IsDeleted(const RecordHeader& header, DeletedRecordGUID* found) const;
  int Remove(const DeletedRecordGUID& entry);

  // Reads the log's record: 1 when read, 0 when the record is no log, -1
  // (`why` says why) when it is unreadable or damaged.
  int Read(RecordIO& io, std::string* why);
  int Write(RecordIO& io) const;

  void Clear();
  // Empties the log; with newHeader it also gets a new header.
  void Init(bool newHeader);

 private:
  MasterRecord& master_;
  IdentitySource& ids_;
  DeletedLog log_;
};

}  // namespace corvane
