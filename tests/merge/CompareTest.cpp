// The comparison helpers and the identity indexes.
#include <gtest/gtest.h>

#include "merge/Compare.h"
#include "merge/IdentityIndex.h"
#include "storage/DeletedLog.h"

namespace corvane {
namespace {

// Builds a header from the parts identity compares (one user byte, the creation stamp and the
// unique number) plus a modification stamp and flags.
RecordHeader Header(std::uint8_t user, std::uint32_t created, std::uint16_t unique,
                    std::uint32_t modified, std::uint8_t flags = 0) {
  RecordHeader h;
  h.user = {'d', 'u', 'v', 'i', 'd', user, 0, 0};
  SetStamp(h.created, created);
  h.unique = unique;
  SetStamp(h.modified, modified);
  h.flags = flags;
  return h;
}

TEST(Compare, IdentityIsUserCreatedAndUnique) {
  const RecordHeader a = Header(1, 100, 7, 500);
  struct Case {
    const char* title;
    RecordHeader other;
    int matches;
  };
  // Only user, created and unique matter, so a changed modification stamp or changed flags still
  // match.
  const Case cases[] = {
      {"same", Header(1, 100, 7, 500), 1},
      {"other stamp and flags", Header(1, 100, 7, 900, 0x20), 1},
      {"other user", Header(2, 100, 7, 500), 0},
      {"other created", Header(1, 101, 7, 500), 0},
      {"other unique", Header(1, 100, 8, 500), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    EXPECT_EQ(HeaderMatches(a, c.other), c.matches);
    // The identity key must agree with HeaderMatches in every case.
    EXPECT_EQ(IdentityKey(KeyOf(a)) == KeyOf(c.other), c.matches == 1);
    DeletedRecordGUID x = DeletedEntryFromHeader(a), y = DeletedEntryFromHeader(c.other);
    // With a last argument of 0 the stamp is not compared. The result is 0 for equal entries and 1
    // otherwise.
    EXPECT_EQ(CompareDeletedRecordGUIDs(x, y, 0), 1 - c.matches);
  }
  // With the stamp, a different logged stamp makes the entries differ.
  EXPECT_EQ(CompareDeletedRecordGUIDs(DeletedEntryFromHeader(a),
                                      DeletedEntryFromHeader(Header(1, 100, 7, 900)), 1),
            1);
}

TEST(Compare, StampsCompareAsSignedDifferences) {
  // Differences are first minus second as signed values: 0xFFFFFF - 0 stays positive, and 10 - 300
  // gives -290.
  EXPECT_EQ(CompareHeaderDates(Header(1, 0, 0, 0xFFFFFF), Header(1, 0, 0, 0)), 0xFFFFFF);
  EXPECT_EQ(CompareHeaderDates(Header(1, 0, 0, 10), Header(1, 0, 0, 300)), -290);
  const DeletedRecordGUID logged = DeletedEntryFromHeader(Header(1, 0, 0, 500));
  // The header overload returns 1 only when the record's stamp is after the logged one. The entry
  // overload returns the plain difference, 450 - 500 = -50.
  EXPECT_EQ(ChangedSinceDeleted(Header(1, 0, 0, 501), logged), 1);
  EXPECT_EQ(ChangedSinceDeleted(Header(1, 0, 0, 500), logged), 0);  // equal: not after
  EXPECT_EQ(ChangedSinceDeleted(DeletedEntryFromHeader(Header(1, 0, 0, 450)), logged), -50);
  PopupHeader p;
  SetStamp(p.modified, 500);
  EXPECT_EQ(ChangedSinceDeleted(p, logged), 0);
  PopupHeader q = p;
  SetStamp(q.modified, 520);
  EXPECT_EQ(ComparePopupHeaderDates(&q, &p), 20);
  // A null popup header compares as 0 and matches nothing.
  EXPECT_EQ(ComparePopupHeaderDates(&q, nullptr), 0);
  EXPECT_EQ(PopupHeaderMatches(&q, &p), 1);
  EXPECT_EQ(PopupHeaderMatches(nullptr, &p), 0);
}

TEST(Compare, FindersTakeTheFirstMatchAndSkipEmptySlots) {
  std::vector<SyncRecordHeader> list(4);
  list[0].header = Header(1, 1, 1, 5);
  list[1].header = Header(2, 1, 1, 5);
  list[2].header = Header(2, 1, 1, 9);
  list[3].header = Header(3, 1, 1, 5);
  unsigned at = 99;
  // Records 1 and 2 share user 2, created 1 and unique 1. The finder returns the first of them,
  // index 1, and the index agrees. A miss gives 0 from the finder and -1 from the index.
  EXPECT_EQ(FindHeader(Header(2, 1, 1, 0), list, &at), 1);
  EXPECT_EQ(at, 1u);
  EXPECT_EQ(RecordIdentityIndex(list).Find(Header(2, 1, 1, 0)), 1);
  EXPECT_EQ(FindHeader(Header(4, 1, 1, 0), list, &at), 0);
  EXPECT_EQ(RecordIdentityIndex(list).Find(Header(4, 1, 1, 0)), -1);

  PopupField popups;
  popups.items.resize(3);
  popups.items[0].emptySlot = true;  // a deleted item whose slot is kept
  popups.items[1].header.unique = 5;
  popups.items[2].header.unique = 5;
  PopupHeader probe;
  probe.unique = 5;
  // Items 1 and 2 both have unique 5, and the first wins. The emptied slot at 0 is passed over.
  EXPECT_EQ(FindPopupHeader(&probe, popups, &at), 1);
  EXPECT_EQ(at, 1u);
  probe.unique = 0;  // the emptied slot's zeroed header is not an item
  EXPECT_EQ(FindPopupHeader(&probe, popups, &at), 0);
}

TEST(Compare, LogEntriesUnpackFromTheirSixteenBytes) {
  // Eight bytes of user, three of creation stamp, three of modification stamp and two of unique
  // number make the 16 that the read returns.
  const unsigned char bytes[16] = {'d', 'u', 'v', 'i', 'd', 1, 2, 3, 0x10, 0x20, 0x30,
                                   0x01, 0x02, 0x03, 0x12, 0x34};
  DeletedRecordGUID e;
  EXPECT_EQ(ReadDeletedRecordGUIDIntoStruct(&e, bytes), 16);
  EXPECT_EQ(e.user[7], 3);
  // Stamps are read low byte first, so 0x10 0x20 0x30 gives 0x302010. The unique number is read
  // high byte first, so 0x12 0x34 gives 0x1234.
  EXPECT_EQ(StampValue(e.created), 0x302010u);
  EXPECT_EQ(StampValue(e.modified), 0x030201u);
  EXPECT_EQ(e.unique, 0x1234);
}

// The log index answers like the log walked from its newest entry, also
// after entries are removed through it, and Commit drops exactly those.
TEST(DeletedLogIndex, AnswersLikeTheLogWalk) {
  DeletedLog log;
  const auto entry = [](std::uint8_t user, std::uint32_t stamp) {
    return DeletedEntryFromHeader(Header(user, 1, 1, stamp));
  };
  // Both user-1 entries share created 1 and unique 1, and therefore one key, so Find must return
  // the one with stamp 30 first.
  log.Add(entry(1, 10));  // oldest
  log.Add(entry(2, 20));
  log.Add(entry(1, 30));  // newest entry of user 1
  log.Add(entry(3, 40));
  // A copy changed only through the log's own Remove, to compare against after Commit.
  DeletedLog walked = log;

  DeletedLogIndex index(log.entries);
  DeletedRecordGUID got;
  ASSERT_EQ(index.Find(KeyOf(entry(1, 0)), &got), 1);
  EXPECT_EQ(StampValue(got.modified), 30u);
  // Each Remove takes the newest entry still held for the key. The second leaves none, and a third
  // returns 0.
  EXPECT_EQ(index.Remove(KeyOf(entry(1, 0))), 1);
  walked.Remove(entry(1, 0));
  ASSERT_EQ(index.Find(KeyOf(entry(1, 0)), &got), 1);
  EXPECT_EQ(StampValue(got.modified), 10u);
  EXPECT_EQ(index.Remove(KeyOf(entry(1, 0))), 1);
  walked.Remove(entry(1, 0));
  EXPECT_EQ(index.Find(KeyOf(entry(1, 0)), &got), 0);
  EXPECT_EQ(index.Remove(KeyOf(entry(1, 0))), 0);
  EXPECT_EQ(index.Find(KeyOf(entry(4, 0)), nullptr), 0);
  // Commit applies both removals to log.entries, leaving the entries of users 2 and 3.
  index.Commit();
  EXPECT_EQ(log.entries, walked.entries);
  EXPECT_EQ(log.Count(), 2);
}

}  // namespace
}  // namespace corvane
