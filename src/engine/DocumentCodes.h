// The failure codes a document answers with besides the open's codes
// (engine/Database.h) and kFieldTextRefused (engine/TypedText.h).
#pragma once

namespace corvane {

enum DocumentResult : int {
  kEncryptionPasswordMissing = 2005,  // enciphered values and no password (and not opened locked)
  kDocumentNotOpen = 2010,
  kDocumentDamaged = 2011,            // the file is damaged: nothing is changed or saved
  kDocumentLocked = 2012,             // an enciphered record or field without the password
  kOperationDenied = 2013,            // the database does not permit the operation
  kOperationViewOnly = 2014,          // editing is limited to viewing
  kOperationNeedsPassword = 2015,     // the operation asks for the permission password first
  kRecordLimit = 2016,                // the database holds the most records it can
  kNoSuchRecord = 2017,
  kFieldTakesNoText = 2018,           // unused field, or a type not set from text
  kRecordNotStored = 2019,            // the record could not be stored
  kDocumentHasNoFile = 2020,          // a new database not saved to a file yet
};

}  // namespace corvane
