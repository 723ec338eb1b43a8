// Identities, minute stamps, the header texts, the deleted-record log and
// the record-ID map.
#include <gtest/gtest.h>

#include "FixedClock.h"
#include "StorageTestUtil.h"
#include "storage/DeletedLog.h"
#include "storage/Identity.h"
#include "storage/UIDMap.h"

namespace corvane {
namespace {

using testing::MakeLocalTime;
using testing::ScopedFixedClock;

// Every user byte, stamp and unique here shows up again in the expected texts and byte tables
// below and in the deleted-log helper, so changing a value here means updating those expectations
// as well.
RecordHeader SampleHeader() {
  RecordHeader h;
  h.user = {0x70, 0x64, 0x62, 0x6C, 0x62, 0x01, 0x02, 0x03};
  SetStamp(h.created, 100);
  h.unique = 7;
  return h;
}

TEST(IdentityTextTest, IdentityTextRoundTrips) {
  const RecordHeader h = SampleHeader();
  // With the flag true, the header is written in identity form: the user as 16 lower-case hex
  // digits, then the created stamp and the unique in decimal, joined by ", ". TextToRowHeader
  // returns 1 when the text parses.
  EXPECT_EQ(RowHeaderToText(h, true), "7064626c62010203, 100, 7");
  RecordHeader back;
  ASSERT_EQ(TextToRowHeader("7064626c62010203, 100, 7", back, true), 1);
  EXPECT_EQ(back.user, h.user);
  EXPECT_EQ(StampValue(back.created), 100u);
  EXPECT_EQ(back.unique, 7);
  EXPECT_EQ(CompareHeaderIDs(back, h), 0);
  // Parsing does not care about hex case or spaces after the commas, so a text that was edited by
  // hand still matches the header it came from.
  ASSERT_EQ(TextToRowHeader("7064626C62010203,100,7", back, true), 1) << "upper case, no spaces";
}

TEST(IdentityTextTest, InformationTextRoundTrips) {
  RecordHeader h;
  h.flags = 0x20;
  SetStamp(h.modified, 0xABCDEF);
  SetStamp(h.alarmtime, 3);
  h.checksum = 200;
  h.extra = 9;
  const std::string text = RowHeaderToText(h, false);
  // With the flag false, the form holds flags, modified, alarmtime, checksum and extra, all in
  // decimal. A three-byte stamp is written as one number, so 0x20 becomes 32 and 0xABCDEF becomes
  // 11259375.
  EXPECT_EQ(text, "32, 11259375, 3, 200, 9");
  RecordHeader back;
  ASSERT_EQ(TextToRowHeader(text, back, false), 1);
  EXPECT_EQ(back.flags, 0x20);
  EXPECT_EQ(back.modified, h.modified);
  EXPECT_EQ(back.alarmtime, h.alarmtime);
  EXPECT_EQ(back.checksum, 200);
  EXPECT_EQ(back.extra, 9);
}

TEST(IdentityTextTest, TextInNeitherFormIsRefused) {
  RecordHeader h;
  // Each refused text returns 0: 15 or 17 hex digits, a non-hex digit, a missing unique, an empty
  // stamp and plain words. No partial result is accepted.
  for (const char* text : {"", "7064626c6201020, 100, 7", "7064626c620102033, 100, 7",
                           "7064626c6201020x, 100, 7", "7064626c62010203, 100",
                           "7064626c62010203, , 7", "hello"})
    EXPECT_EQ(TextToRowHeader(text, h, true), 0) << text;
  // The information form needs five numeric fields, so four numbers or five letters are refused.
  for (const char* text : {"", "1, 2, 3, 4", "a, b, c, d, e"})
    EXPECT_EQ(TextToRowHeader(text, h, false), 0) << text;
}

TEST(StampTest, MinutesSince2000) {
  // At 00:00:59 the stamp is still 0, because stamps count whole minutes from midnight on 1
  // January 2000 and drop the seconds.
  ScopedFixedClock clock(MakeLocalTime(2000, 1, 1, 0, 0, 59));
  MasterRecord m;
  SetDefaultRecordInfo(m, clock.ids());
  RecordHeader a;
  InitNewHeader(a, m, clock.ids());
  EXPECT_EQ(StampValue(a.created), 0u);
  EXPECT_EQ(StampValue(a.modified), 0u);
  // One second later the clock reaches 00:01:00, which is stamp 1.
  clock.Set(MakeLocalTime(2000, 1, 1, 0, 1, 0), 0);
  RecordHeader b;
  InitNewHeader(b, m, clock.ids());
  EXPECT_EQ(StampValue(b.created), 1u);
  // 1 March 2024 13:07 is 8826 days after 1 January 2000.
  clock.Set(MakeLocalTime(2024, 3, 1, 13, 7, 0), 0);
  // 8826 * 1440 = 12709440, and adding 13 * 60 + 7 = 787 gives stamp 12710227.
  EXPECT_EQ(CurrentStamp(clock.clock()), 8826u * 1440 + 13 * 60 + 7);
  // UpdateHeader refreshes only the modified stamp from the clock. The created stamp keeps its
  // earlier value of 1.
  UpdateHeader(b, clock.clock());
  EXPECT_EQ(StampValue(b.modified), CurrentStamp(clock.clock()));
  EXPECT_EQ(StampValue(b.created), 1u);
}

TEST(StampTest, NewHeadersInTheSameMinuteDifferInUnique) {
  ScopedFixedClock clock(MakeLocalTime(2010, 6, 1, 8, 30));
  MasterRecord m;
  SetDefaultRecordInfo(m, clock.ids());
  // The master counter is set to its highest 16-bit value. InitNewHeader hands out the current
  // counter and then advances it, so a gets 0xFFFF, b gets 0 and the counter ends at 1.
  m.recordunique = 0xFFFF;
  RecordHeader a, b;
  a.checksum = 5;
  InitNewHeader(a, m, clock.ids());
  InitNewHeader(b, m, clock.ids());
  EXPECT_EQ(a.unique, 0xFFFF);
  EXPECT_EQ(b.unique, 0) << "the sequence wraps at 16 bits";
  EXPECT_EQ(m.recordunique, 1);
  // Both headers were made in the same minute, so their stamps are equal and only the unique keeps
  // the two identities apart.
  EXPECT_EQ(a.created, b.created);
  EXPECT_NE(CompareHeaderIDs(a, b), 0);
  // InitNewHeader fills in the identity and the stamps but does not touch checksum. Flags and
  // alarm time end up zero.
  EXPECT_EQ(a.checksum, 5) << "left as the caller had it";
  EXPECT_EQ(a.flags, 0);
  EXPECT_EQ(a.alarmtime, (std::array<std::uint8_t, 3>{0, 0, 0}));
  EXPECT_EQ(std::string(a.user.begin(), a.user.begin() + 5), "duvid");
}

TEST(IdentityTest, SeededGeneratorRepeatsIdentities) {
  std::uint8_t a[8], b[8];
  IdentitySource ids;
  // Seeding fixes the sequence of the identity source, so reseeding with the same value repeats
  // the eight identity bytes. BuildList in the popup tests relies on this to make identical lists.
  ids.Seed(11);
  GetUniqueIDBase(a, ids);
  ids.Seed(11);
  GetUniqueIDBase(b, ids);
  EXPECT_EQ(Bytes(a, a + 8), Bytes(b, b + 8));
}

TEST(IdentityTest, HeaderAndGuidMemoryForms) {
  RecordHeader h = SampleHeader();
  h.flags = 0x30;
  SetStamp(h.modified, 0x010203);
  SetStamp(h.alarmtime, 0x040506);
  h.checksum = 0xCC;
  h.extra = 0xEE;
  std::uint8_t bytes[22];
  // The 22-byte memory form is laid out as: user (8), created (3, least significant first, so
  // 100,0,0), flags, unique (2, most significant first, so 0,7), modified (3,2,1 for 0x010203),
  // alarmtime (6,5,4), checksum, extra.
  WriteRecordHeaderIntoMemory(h, bytes);
  EXPECT_EQ(Bytes(bytes, bytes + 22),
            (Bytes{0x70, 0x64, 0x62, 0x6C, 0x62, 1, 2, 3, 100, 0, 0, 0x30, 0, 7, 3, 2, 1, 6, 5, 4,
                   0xCC, 0xEE}));
  RecordHeader back;
  ReadRecordHeaderIntoStruct(bytes, back);
  std::uint8_t again[22];
  WriteRecordHeaderIntoMemory(back, again);
  // Reading and then writing again gives the same 22 bytes, so each field survives the round trip
  // unchanged.
  EXPECT_EQ(Bytes(bytes, bytes + 22), Bytes(again, again + 22));

  VeskGUID g;
  ConvertHeaderToGUID(h, g);
  EXPECT_EQ(CompareGUIDToHeaderID(g, h), 0);
  std::uint8_t gb[14];
  // The 14-byte GUID form equals the first 14 bytes of the header form: user, created, flags and
  // unique.
  WriteGUIDIntoMemory(g, gb);
  EXPECT_EQ(Bytes(gb, gb + 14), Bytes(bytes, bytes + 14));
  VeskGUID g2 = g;
  g2.flags = 0;
  EXPECT_EQ(CompareGUIDs(g, g2), 0) << "flags are not part of equality";
  // Changing one created byte makes CompareGUIDs return nonzero (1 in this case).
  g2.created[2] = 1;
  EXPECT_EQ(CompareGUIDs(g, g2), 1);

  DeletedRecordGUID e = DeletedEntryFromHeader(h);
  std::uint8_t eb[16];
  // The 16-byte deleted entry is user (8), created (3), modified (3,2,1), then unique (0,7).
  // Flags, alarm time, checksum and extra are dropped.
  WriteDeletedGUIDIntoMemory(e, eb);
  EXPECT_EQ(Bytes(eb, eb + 16),
            (Bytes{0x70, 0x64, 0x62, 0x6C, 0x62, 1, 2, 3, 100, 0, 0, 3, 2, 1, 0, 7}));
}

// ---- deleted-record log ------------------------------------------------------

DeletedRecordGUID Entry(std::uint16_t unique, std::uint32_t modified = 0) {
  // Every entry shares the sample user and created stamp, so Find and Remove must tell entries
  // apart by unique alone. The modified stamp lets a test see which entry matched.
  RecordHeader h = SampleHeader();
  h.unique = unique;
  SetStamp(h.modified, modified);
  return DeletedEntryFromHeader(h);
}

TEST(DeletedLogTest, OneEntryMakesA44ByteRecord) {
  DeletedLog log;
  log.header.unique = 3;
  log.Add(Entry(9));
  EXPECT_EQ(log.Count(), 1);
  // The encoded log is: byte 0 = 22, the 22-byte header (its unique's low byte lands at byte 14),
  // the entry count starting at byte 23, 16-byte entries from byte 25 (unique at +14, most
  // significant first), then three trailing bytes. That gives 1+22+2+16+3 = 44 bytes, or 28 with
  // no entries.
  const Bytes bytes = log.Encode();
  ASSERT_EQ(bytes.size(), 44u);
  EXPECT_EQ(bytes[0], 22);
  EXPECT_EQ(bytes[14], 3);
  EXPECT_EQ(bytes[23], 1);
  EXPECT_EQ(bytes[24], 0);
  EXPECT_EQ(LoadBE16(bytes.data() + 25 + 14), 9);
  EXPECT_EQ(Bytes(bytes.end() - 3, bytes.end()), (Bytes{0, 0, 1}));
  DeletedLog back;
  std::string why;
  ASSERT_EQ(back.Parse(bytes, &why), 1) << why;
  EXPECT_EQ(back.Encode(), bytes);
  EXPECT_EQ(DeletedLog{}.Encode().size(), 28u);
}

TEST(DeletedLogTest, FullLogDropsItsOldestEntry) {
  DeletedLog log;
  // Add puts each new entry at index 0, so after 4087 additions the first one added (unique 0)
  // sits at index 4086. 4087 is the capacity.
  for (int i = 0; i < 4087; ++i) log.Add(Entry(static_cast<std::uint16_t>(i)));
  ASSERT_EQ(log.Count(), 4087);
  EXPECT_EQ(log.Entry(4086).unique, 0);
  // Adding to a full log drops the entry at the last index, the oldest one, and shifts the rest
  // down.
  log.Add(Entry(50000));
  EXPECT_EQ(log.Count(), 4087);
  EXPECT_EQ(log.Entry(0).unique, 50000);
  EXPECT_EQ(log.Entry(4086).unique, 1) << "entry 0, the oldest, is gone";
  // Find accepts a null output pointer and returns 0 here, because the only entry with unique 0
  // was dropped.
  EXPECT_EQ(log.Find(SampleHeader().user, SampleHeader().created, 0, nullptr), 0);
}

TEST(DeletedLogTest, FindIgnoresStampsAndRemoveTakesTheFirstMatch) {
  DeletedLog log;
  log.Add(Entry(1, 10));
  log.Add(Entry(2, 20));
  log.Add(Entry(1, 30));
  DeletedRecordGUID found;
  const RecordHeader h = SampleHeader();
  // Find matches on user, created and unique, not on modified. It scans from index 0, so the
  // newest match (modified 30) is the one reported.
  EXPECT_EQ(log.Find(h.user, h.created, 1, &found), 1);
  EXPECT_EQ(StampValue(found.modified), 30u) << "the newest match";
  // Remove ignores the modified stamp (999 here) and removes only the first match in index order,
  // the newest. The older match, with modified 10, stays. Remove returns 1 on a removal and 0 when
  // nothing matches.
  EXPECT_EQ(log.Remove(Entry(1, 999)), 1);
  EXPECT_EQ(log.Count(), 2);
  EXPECT_EQ(log.Find(h.user, h.created, 1, &found), 1);
  EXPECT_EQ(StampValue(found.modified), 10u);
  EXPECT_EQ(log.Remove(Entry(3)), 0);
}

TEST(DeletedLogTest, ParseIgnoresOtherRecordsAndRefusesDamagedOnes) {
  DeletedLog log;
  log.Add(Entry(5));
  Bytes other = log.Encode();
  // A first byte other than 22 means the bytes are not a log record. Parse then returns 0 and
  // leaves the existing entries alone, and an empty buffer also gives 0.
  other[0] = 0;
  DeletedLog kept;
  kept.Add(Entry(6));
  std::string why;
  EXPECT_EQ(kept.Parse(other, &why), 0);
  EXPECT_EQ(kept.Count(), 1) << "the log stays as it was";
  EXPECT_EQ(kept.Parse(Bytes{}, &why), 0);

  Bytes claims = log.Encode();
  // A count larger than the entries present, or a buffer cut right after its first bytes, returns
  // -1. The reason text names the claimed count.
  claims[23] = 3;  // three entries claimed, one held
  EXPECT_EQ(kept.Parse(claims, &why), -1);
  EXPECT_NE(why.find("3"), std::string::npos) << why;
  EXPECT_EQ(kept.Parse(Bytes{22, 1, 2}, &why), -1);
}

TEST(DeletedLogTest, DatabaseIsDeletedIgnoresLaterStamps) {
  ScopedFixedClock clock(MakeLocalTime(2020, 5, 5, 5, 5));
  CorvanePDB db(&clock.ids());
  testing::DefineField(db.GetMasterRecord(), 0, kFieldText);
  WorkingRecord w = InitWorkingRecordHandle(db.GetMasterRecord());
  testing::PutText(w, 0, "gone");
  ASSERT_GE(db.AppendRecord(w), 0);
  RecordHeader h;
  ASSERT_TRUE(db.GetRecordHeader(0, &h));
  // Deleting the record adds its identity to the database's deleted log.
  db.DeleteRecord(0, false, true);
  ASSERT_EQ(db.Deleted().Count(), 1);
  // IsDeleted compares identities without the modified stamp, so a header stamped 500 minutes
  // later still matches and gets the logged entry.
  SetStamp(h.modified, StampValue(h.modified) + 500);  // re-created later
  DeletedRecordGUID found;
  EXPECT_EQ(db.IsDeleted(h, &found), 1);
  EXPECT_EQ(found.unique, h.unique);
  EXPECT_EQ(db.RemoveDeletedHeader(found), 1);
  EXPECT_EQ(db.IsDeleted(h, nullptr), 0);
  // InitDeletedRecordsHeader(true) empties the log and gives its header a nonzero unique.
  db.InitDeletedRecordsHeader(true);
  EXPECT_EQ(db.Deleted().Count(), 0);
  EXPECT_NE(db.Deleted().header.unique, 0);
}

TEST(DeletedLogTest, RecordWithoutHeaderIsNotLogged) {
  CorvanePDB db;
  // The raw record starts with 0 rather than 22, so it has no identity. Deleting it removes the
  // record but logs nothing.
  db.AddRawRecord(Bytes{0, 0xFF, 0xFF}, false, nullptr);
  db.DeleteRecord(0, false, true);
  EXPECT_EQ(db.GetNumRecords(), 0);
  EXPECT_EQ(db.Deleted().Count(), 0);
}

// ---- record-ID map -------------------------------------------------------------

TEST(UIDMapTest, FindsPositionsAndGrows) {
  UIDMap map;
  map.Init();
  // 7919 shares no factor with 1000, so (i * 7919) % 1000 + 1 visits every ID from 1 to 1000
  // exactly once. FindRecord returns the position passed with the ID: 920 was added at i = 1 and
  // ID 1 at i = 0.
  for (int i = 0; i < 1000; ++i) map.AddUID(static_cast<std::uint32_t>((i * 7919) % 1000 + 1), i);
  EXPECT_EQ(map.Count(), 1000);
  EXPECT_EQ(map.FindRecord(7919 % 1000 + 1), 1);
  EXPECT_EQ(map.FindRecord(1), 0);
  EXPECT_EQ(map.FindRecord(5000), -1);
  map.AddUID(5000, 77);  // an addition after a search is found too
  EXPECT_EQ(map.FindRecord(5000), 77);
  const std::uint8_t uid[3] = {0x56, 0x34, 0x12};
  // The three-byte form is read least significant first: {0x56, 0x34, 0x12} is 0x123456.
  map.AddUID(uid, 88);
  EXPECT_EQ(map.FindRecord(0x123456), 88);
  std::uint32_t id = 0;
  int position = 0;
  // GetUID returns 0 for an index outside 0 to Count() - 1, at either end.
  EXPECT_EQ(map.GetUID(map.Count(), &id, &position), 0);
  EXPECT_EQ(map.GetUID(-1, &id, &position), 0);
  // Calling Init again empties the map, so earlier IDs are no longer found.
  map.Init();
  EXPECT_EQ(map.Count(), 0);
  EXPECT_EQ(map.FindRecord(1), -1);
}

}  // namespace
}  // namespace corvane
