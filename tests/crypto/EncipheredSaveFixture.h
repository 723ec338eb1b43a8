// The databases whose enciphered saves are compared byte for byte with the
// files kept in tests/data/save: one per encryption setting, built from a
// fixed clock and identity seed so that every run makes the same bytes.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "CryptoTestDb.h"
#include "FixedClock.h"
#include "crypto/FieldCrypto.h"
#include "storage/CorvanePDB.h"

namespace corvane::cryptotest {

inline const std::string kFixturePassword = "Open Sesame";

// The files the saves are compared with, by setting.
inline std::string EncipheredFixturePath(int setting) {
  return std::string(CORVANE_TEST_DATA_DIR) + "/save/enciphered-setting-" + std::to_string(setting) + ".pdb";
}

inline testing::ScopedFixedClock FixtureClock() {
  return testing::ScopedFixedClock(testing::MakeLocalTime(2021, 3, 4, 5, 6, 7), 1614834367);
}

// Sample records of every type, plus a short record without a header that
// no setting enciphers. Under setting 2 all but the last sample record are
// marked as deciphered on demand, so that the save enciphers those and
// writes the last one as it is.
inline void BuildEncipheredFixture(CorvanePDB& db, int setting) {
  DefineAllTypes(db.GetMasterRecord(), setting);
  db.SetDatabaseName("Enciphered");
  AddSampleRecords(db);
  if (setting == 2)
    for (int i = 0; i + 1 < db.GetNumRecords(); ++i) db.GetRecord(i)->data.Mutable()[12] |= kFlagReencipherAtSave;
  const Bytes headerless = {0, 3, 0, 'a', 'b', 0};
  const std::array<std::uint8_t, 3> uid = {0x21, 0x43, 0x05};
  db.AddRawRecord(headerless, false, uid.data());
}

}  // namespace corvane::cryptotest
