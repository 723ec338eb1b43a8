// The engine operations the desktop app's adapters call: undo states of a
// whole document, the header questions about database files, and the
// atomic write of an export's text.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "DocumentCaseFixture.h"
#include "TempDir.h"
#include "engine/DatabaseFiles.h"
#include "engine/DocumentPopups.h"
#include "engine/DocumentSnapshot.h"
#include "engine/TextFileWrite.h"
#include "crypto/Permissions.h"

namespace corvane::testing {
namespace {

// Covers three document operations. Snapshots restore a document's encoded file byte for byte.
// Database file headers are read without opening the file. Export text is written so that its
// target is replaced only once the write completes. ReadText loads a whole file in binary for
// these comparisons. The tests use the fixture's dir_ and its Write of a case file.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class DocumentOperationsTest : public DocumentCaseFixture {};

TEST_F(DocumentOperationsTest, AStateTakenBeforeEditsPutsRecordsAndPopupListsBackByteForByte) {
  const std::string path = Write(CaseFile::kPlain);
  Document doc(context_);
  ASSERT_TRUE(doc.Open(path, {}));
  DatabaseSnapshots snapshots;
  const auto before = snapshots.Take(doc);
  // The encoded bytes of the untouched file are the reference that the restore must reproduce.
  const Bytes encoded = doc.database().Store().EncodeFile();

  int record = 1;
  ASSERT_TRUE(doc.SetFieldText(&record, 0, "Zed"));
  // Removes the first item of the popup list for field 5.
  ASSERT_TRUE(PopupListEdit(doc, 5).Delete(0));
  const Document::FieldText values[] = {{1, "12"}};
  ASSERT_TRUE(doc.AddRecord(values, &record));
  const auto after = snapshots.Take(doc);
  // The edits must change the encoded bytes, or the restore check below would prove nothing.
  ASSERT_NE(doc.database().Store().EncodeFile(), encoded);

  snapshots.Restore(doc, *before);
  EXPECT_EQ(doc.database().Store().EncodeFile(), encoded);
  EXPECT_EQ(doc.database().GetNumRecords(), 2);
  // Restoring also works forward: the later state brings back the added record and the shortened
  // popup list.
  snapshots.Restore(doc, *after);
  EXPECT_EQ(doc.database().GetNumRecords(), 3);
  EXPECT_EQ(PopupListEdit(doc, 5).Count(), 1);
}

TEST_F(DocumentOperationsTest, FileHeadersAnswerWithoutOpeningAndRefuseWhatIsNoDatabase) {
  const std::string path = Write(CaseFile::kPlain);
  const auto summary = ReadDatabaseFileSummary(path);
  ASSERT_TRUE(summary);
  EXPECT_EQ(summary->databaseName, "Cases");
  EXPECT_EQ(summary->recordCount, 2);

  const std::string text = dir_ / "notes.txt";
  std::ofstream(text) << std::string(200, 'x');
  const std::string cut = dir_ / "cut.pdb";
  // The first 40 bytes of a valid file make a truncated one.
  const Bytes bytes = [&] {
    const std::string all = ReadText(path);
    return Bytes(all.begin(), all.begin() + 40);
  }();
  std::ofstream(cut, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), 40);
  // A text file, a truncated file and a missing file all give no summary and no password match.
  for (const std::string& other : {text, cut, dir_ / "missing.pdb"}) {
    SCOPED_TRACE(other);
    EXPECT_FALSE(ReadDatabaseFileSummary(other));
    EXPECT_FALSE(FilePermissionPasswordMatches(other, ""));
  }

  // The permission password is read from the schema, byte for byte.
  Document doc(context_);
  ASSERT_TRUE(doc.Open(path, {}));
  SetFixedText(doc.database().GetMasterRecord().Password, "Open Sesame");
  ASSERT_TRUE(doc.Save());
  EXPECT_TRUE(FilePermissionPasswordMatches(path, "Open Sesame"));
  // The comparison is case-sensitive.
  EXPECT_FALSE(FilePermissionPasswordMatches(path, "open sesame"));
  EXPECT_TRUE(doc.PermissionPasswordMatches("Open Sesame"));
}

TEST_F(DocumentOperationsTest, AnExportReplacesItsTargetWholeOrNotAtAll) {
  const std::string target = dir_ / "out.csv";
  std::ofstream(target) << "old";
  const std::string text(3 << 20, 'a');  // more than one chunk

  // Cancelled after the first chunk: the old file stays, no temporary is left.
  bool cancelled = false;
  int calls = 0;
  const Result stopped = WriteTextFile(target, text, [&](std::uint64_t done, std::uint64_t total) {
    EXPECT_EQ(total, text.size());
    EXPECT_LE(done, total);
    // The callback returns false on its second call, which cancels the write.
    return ++calls < 2;
  }, &cancelled);
  EXPECT_FALSE(stopped);
  EXPECT_TRUE(cancelled);
  EXPECT_EQ(ReadText(target), "old");
  // Only the target may remain in the directory after the cancel.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.Path("")), {}), 1) << "a temporary file was left";

  std::uint64_t last = 0;
  ASSERT_TRUE(WriteTextFile(target, text, [&](std::uint64_t done, std::uint64_t) {
    last = done;
    return true;
  }, &cancelled));
  EXPECT_FALSE(cancelled);
  // The last progress report equals the full size.
  EXPECT_EQ(last, text.size());
  EXPECT_EQ(ReadText(target), text);

  // A folder is not a file to replace.
  const Result folder = WriteTextFile(dir_.Path(""), "x", nullptr, &cancelled);
  EXPECT_FALSE(folder);
  EXPECT_FALSE(cancelled);
  EXPECT_FALSE(folder.message.empty());
}

}  // namespace
}  // namespace corvane::testing
