// Records are read from the file through a window of it, one read serving
// many records: records that straddle the window's edges, records larger
// than most of it and empty records all come back byte for byte, and the
// file encodes back to the same bytes. The records share the image read.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>

#include "StorageTestUtil.h"

namespace corvane {
namespace {

TEST(RecordWindow, ManyWindowsOfRecordsReadBackExactly) {
  testing::TempDir dir;
  const std::string path = dir.File("big.pdb");
  std::vector<Bytes> records;
  std::mt19937 rng(3);
  {
    CorvanePDB db;
    testing::DefineSampleFields(db.GetMasterRecord());
    db.SetDatabaseName("Big");
    // Over 4 MB: mostly small records, many close to the largest a record
    // can be, and a few empty ones.
    for (int i = 0; i < 400; ++i) {
      const unsigned shape = rng() % 10;
      const std::size_t size = shape < 2 ? 60000 + rng() % 5535 : shape == 2 ? 0 : 1 + rng() % 700;
      Bytes bytes(size);
      for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
      const std::uint8_t uid[3] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i >> 8), 7};
      ASSERT_EQ(db.AddRawRecord(bytes, false, uid), i);
      db.GetRecord(i)->attr = static_cast<std::uint8_t>(rng() & 0x0F);
      records.push_back(bytes);
    }
    db.SetFileName(path);
    ASSERT_EQ(db.Save(db.GetFileName()), kFileOK) << db.LastError();
  }
  const Bytes file = testing::ReadBytes(path);
  ASSERT_GT(file.size(), 4u << 20);

  CorvanePDB db;
  ASSERT_EQ(db.OpenFile(path), kFileOK) << db.LastError();
  ASSERT_EQ(db.GetNumRecords(), static_cast<int>(records.size()));
  for (int i = 0; i < db.GetNumRecords(); ++i) {
    const RecordItem* item = db.GetRecord(i);
    ASSERT_EQ(item->data, records[static_cast<std::size_t>(i)]) << "record " << i;
    EXPECT_EQ(item->uid(), static_cast<std::uint32_t>(i) | (7u << 16)) << "record " << i;
    EXPECT_EQ(item->attr, file[kPdbHeaderSize + 8 * (102 + i) + 4]) << "record " << i;
  }
  EXPECT_EQ(db.EncodeFile(), file);

  // The record-list ID map made while the records were read is the one
  // BuildUIDMap makes (empty records have no position).
  auto pairs = [&db] {
    std::vector<std::pair<std::uint32_t, int>> out;
    std::uint32_t uid = 0;
    int position = 0;
    for (int k = 0; db.GetUIDMap().GetUID(k, &uid, &position); ++k) out.emplace_back(uid, position);
    std::sort(out.begin(), out.end());
    return out;
  };
  const auto read = pairs();
  db.BuildUIDMap();
  EXPECT_EQ(read, pairs());
  EXPECT_EQ(read.size(), 101 + records.size() - std::count(records.begin(), records.end(), Bytes{}));
}

// A record that the record list places past the end of the file is
// refused, also after the records before it filled several windows.
TEST(RecordWindow, RecordListPastTheEndIsRefused) {
  testing::TempDir dir;
  const std::string path = dir.File("cut.pdb");
  {
    CorvanePDB db;
    for (int i = 0; i < 50; ++i) db.AddRawRecord(Bytes(30000, static_cast<std::uint8_t>(i)), false, nullptr);
    db.SetFileName(path);
    ASSERT_EQ(db.Save(db.GetFileName()), kFileOK);
  }
  Bytes file = testing::ReadBytes(path);
  testing::SetEntryOffset(file, 102 + 49, static_cast<std::uint32_t>(file.size() + 10));
  testing::WriteBytes(path, file);
  CorvanePDB db;
  EXPECT_EQ(db.OpenFile(path), kCouldNotRead);
  EXPECT_NE(db.LastError().find("starts past the end of the file"), std::string::npos) << db.LastError();
  EXPECT_EQ(db.GetNumRecords(), 0);
}


// The records of an opened file share one image of it; a record that
// changes takes bytes of its own and nothing else moves. Copies keep what
// they were given, also after the database is gone.
TEST(RecordWindow, RecordsShareTheFileImageUntilOneChanges) {
  testing::TempDir dir;
  const std::string path = dir.File("shared.pdb");
  std::vector<Bytes> records;
  {
    CorvanePDB db;
    for (int i = 0; i < 20; ++i) {
      records.push_back(Bytes(100 + i, static_cast<std::uint8_t>(i)));
      db.AddRawRecord(records.back(), false, nullptr);
    }
    db.SetFileName(path);
    ASSERT_EQ(db.Save(db.GetFileName()), kFileOK);
  }
  RecordBytes kept;
  {
    CorvanePDB db;
    ASSERT_EQ(db.OpenFile(path), kFileOK) << db.LastError();
    for (int i = 0; i < db.GetNumRecords(); ++i) EXPECT_TRUE(db.GetRecord(i)->data.IsShared()) << i;
    kept = db.GetRecord(5)->data;

    // Changed in place, as enciphering does, and replaced, as saving does.
    db.GetRecord(5)->data.Mutable()[0] = 0xEE;
    ASSERT_TRUE(db.SetRecord(7, Bytes{1, 2, 3}));
    records[5][0] = 0xEE;
    records[7] = {1, 2, 3};
    EXPECT_FALSE(db.GetRecord(5)->data.IsShared());
    EXPECT_FALSE(db.GetRecord(7)->data.IsShared());
    for (int i = 0; i < db.GetNumRecords(); ++i)
      EXPECT_EQ(db.GetRecord(i)->data, records[static_cast<std::size_t>(i)]) << "record " << i;
    EXPECT_EQ(kept, Bytes(105, 5));
    ASSERT_EQ(db.Save(db.GetFileName()), kFileOK) << db.LastError();
  }
  EXPECT_EQ(kept, Bytes(105, 5));  // the image outlives the database

  CorvanePDB db;
  ASSERT_EQ(db.OpenFile(path), kFileOK) << db.LastError();
  for (int i = 0; i < db.GetNumRecords(); ++i)
    EXPECT_EQ(db.GetRecord(i)->data, records[static_cast<std::size_t>(i)]) << "record " << i;
}

// A record list out of order is read record by record and refused where
// it goes wrong, as before any reading ahead.
TEST(RecordWindow, InconsistentRecordListIsNotReadAhead) {
  testing::TempDir dir;
  const std::string path = dir.File("order.pdb");
  {
    CorvanePDB db;
    for (int i = 0; i < 10; ++i) db.AddRawRecord(Bytes(50, static_cast<std::uint8_t>(i)), false, nullptr);
    db.SetFileName(path);
    ASSERT_EQ(db.Save(db.GetFileName()), kFileOK);
  }
  Bytes file = testing::ReadBytes(path);
  testing::SetEntryOffset(file, 102 + 6, static_cast<std::uint32_t>(file.size() - 300));
  testing::WriteBytes(path, file);
  CorvanePDB db;
  EXPECT_EQ(db.OpenFile(path), kCouldNotRead);
  EXPECT_NE(db.LastError().find("Reading Record: 5 (record 108 starts before record 107"), std::string::npos)
      << db.LastError();
}

}  // namespace
}  // namespace corvane
