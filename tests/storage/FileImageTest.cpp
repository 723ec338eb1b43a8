// The layout of a file image: record-list entries, records and header.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>

#include "storage/FileImage.h"
#include "storage/PdbHeader.h"
#include "storage/RecordIO.h"

namespace corvane {
namespace {

// The front of the file is the header, two record-list entries and a two-byte gap that stays zero.
constexpr std::size_t kFront = kPdbHeaderSize + 2 * kRecordEntrySize + 2;

TEST(FileImageTest, EntriesPointAtTheRecordsPlacedThroughTheStreamAndByAppend) {
  FileImage image(kFront, 2, 64);
  const std::array<std::uint8_t, 3> firstUid{0x01, 0x02, 0x03};
  const std::array<std::uint8_t, 3> secondUid{0xA1, 0xB2, 0xC3};

  // Place writes a list entry and returns where its record starts: the first at kFront.
  EXPECT_EQ(image.Place(0x40, firstUid), kFront);
  const std::uint8_t streamed[] = {'a', 'b', 'c'};
  image.Stream().Write(streamed, sizeof streamed);
  ASSERT_EQ(image.Stream().WriteRecord(0x40, firstUid.data()), 1);

  // The second record starts after the three bytes the first wrote through the stream.
  EXPECT_EQ(image.Place(0x00, secondUid), kFront + 3);
  const Bytes appended = {'d', 'e'};
  image.Append(appended);

  PDBHeader header;
  header.SetName("Layout");
  header.numRecords = 2;
  // Finish consumes the image and writes the header in front of the list.
  const Bytes file = std::move(image).Finish(header);
  ASSERT_EQ(file.size(), kFront + 5);

  PDBHeader decoded;
  DecodeHeader(file.data(), decoded);
  EXPECT_EQ(decoded.Name(), "Layout");
  EXPECT_EQ(decoded.numRecords, 2);

  // Offsets big-endian, then the attributes, then the ID most significant
  // byte first.
  const std::uint8_t* first = file.data() + kPdbHeaderSize;
  const std::uint32_t firstOffset = kFront;
  // Each entry has a four-byte big-endian offset (here only the low byte is nonzero), then the
  // attribute byte, then the three ID bytes in reverse array order.
  const std::array<std::uint8_t, 8> firstEntry{
      0, 0, 0, static_cast<std::uint8_t>(firstOffset), 0x40, 0x03, 0x02, 0x01};
  EXPECT_TRUE(std::equal(firstEntry.begin(), firstEntry.end(), first));
  const std::uint8_t* second = first + kRecordEntrySize;
  const std::array<std::uint8_t, 8> secondEntry{
      0, 0, 0, static_cast<std::uint8_t>(firstOffset + 3), 0x00, 0xC3, 0xB2, 0xA1};
  EXPECT_TRUE(std::equal(secondEntry.begin(), secondEntry.end(), second));

  // The gap after the record list stays zero; the records follow in order.
  EXPECT_EQ(file[kFront - 2], 0);
  EXPECT_EQ(file[kFront - 1], 0);
  EXPECT_EQ(Bytes(file.begin() + kFront, file.end()), (Bytes{'a', 'b', 'c', 'd', 'e'}));
}

TEST(FileImageTest, LargeOffsetsUseAllFourBytes) {
  const std::size_t front = 0x01020304;
  // 0x01020304 must be written as 01 02 03 04, with no byte dropped.
  FileImage image(front, 1, front);
  EXPECT_EQ(image.Place(0, {0, 0, 0}), front);
  const Bytes file = std::move(image).Finish(PDBHeader{});
  const std::uint8_t* entry = file.data() + kPdbHeaderSize;
  EXPECT_EQ(entry[0], 0x01);
  EXPECT_EQ(entry[1], 0x02);
  EXPECT_EQ(entry[2], 0x03);
  EXPECT_EQ(entry[3], 0x04);
}

TEST(FileImageTest, TooLittleSpaceInFrontForTheEntriesGivesNoFile) {
  // The front has room for only one entry, so placing two makes Finish return no bytes.
  FileImage image(kPdbHeaderSize + kRecordEntrySize, 2, 0);
  image.Place(0, {0, 0, 0});
  image.Place(0, {0, 0, 0});
  EXPECT_TRUE(std::move(image).Finish(PDBHeader{}).empty());
}

}  // namespace
}  // namespace corvane
