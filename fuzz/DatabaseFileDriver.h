// One fuzz input as a database file: the structural check, then the open
// the command line does; an opened file has every record read as text and
// loaded for editing (again after deciphering with the seeds' password), is
// exported, saved to another path and opened again.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>

#include "FuzzCheck.h"
#include "FuzzRecordText.h"
#include "FuzzScratch.h"
#include "FuzzSetup.h"
#include "crypto/DatabaseCrypto.h"
#include "engine/DelimitedExport.h"
#include "engine/Database.h"
#include "storage/CorvanePDB.h"
#include "storage/FileCheck.h"
#include "storage/PopupList.h"

namespace corvane::fuzz {

// The password of the enciphered seed databases; an input that keeps their
// verifier is deciphered with it.
inline constexpr const char* kSeedPassword = "fuzz";

inline void RunDatabaseFile(std::span<const std::uint8_t> data) {
  StartInput();
  const ScratchDir& dir = ScratchDir::Get();
  const std::string input = dir.Write("input.pdb", data);
  (void)CheckDatabaseFile(input);
  {
    Database db(FuzzContext());
    if (db.OpenFile(input) == kFileOK) {
      ReadRecordsAsText(db);
      if (db.GetMasterRecord().encryptionsetting != 3 &&
          DecryptDatabase(db.Store(), kSeedPassword, true) >= 0)
        ReadRecordsAsText(db);
      std::string exported;
      (void)ExportRecordsToText(db, false, true, ",", exported);
      const std::string copy = dir.File("copy.pdb");
      const Result saved = db.Save(copy);
      CORVANE_FUZZ_CHECK(saved.ok(), "an opened file could not be saved: " + saved.message);
      Database again(FuzzContext());
      const Result reopened = again.OpenFile(copy);
      CORVANE_FUZZ_CHECK(reopened.ok(), "a saved file did not open: " + reopened.message);
      CORVANE_FUZZ_CHECK(again.GetNumRecords() == db.GetNumRecords(),
                         "the saved file holds another number of records");
      for (int i = 0; i < db.GetNumRecords(); ++i) {
        const ByteView a = db.GetRawRecord(i), b = again.GetRawRecord(i);
        CORVANE_FUZZ_CHECK(std::equal(a.begin(), a.end(), b.begin(), b.end()),
                           "record " + std::to_string(i) + " changed through a save");
      }
      for (int field = 0; field < kNumFields; ++field) {
        const PopupField& a = *db.GetPopupList(field);
        const PopupField& b = *again.GetPopupList(field);
        bool same = a.numpopups() == b.numpopups() && a.deletedpopups == b.deletedpopups;
        for (int i = 0; same && i < a.numpopups(); ++i) same = a.items[i].text == b.items[i].text;
        CORVANE_FUZZ_CHECK(same, "the popup list of field " + std::to_string(field) +
                                     " changed through a save");
      }
      ReadRecordsAsText(again);
    }
  }
  dir.Clear();
}

}  // namespace corvane::fuzz
