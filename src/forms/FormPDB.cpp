// Lifecycle of the forms file: header, open with the version upgrade, save,
// rename.
#include "forms/FormPDB.h"

#include <cstdio>
#include <filesystem>
#include <memory>

#include "forms/FormRecordIO.h"
#include "base/AtomicFile.h"
#include "storage/ByteOrder.h"
#include "storage/Clock.h"
#include "storage/RecordIO.h"

namespace corvane {
namespace {

// Creation and modification stamps of every new forms header.
constexpr std::uint32_t kFormsCreationTime = 893970430;
constexpr std::uint32_t kFormsModificationTime = 893970435;

}  // namespace

// Resets the whole header to its defaults before filling it, so any field not set below, such as
// the record count, starts at its default; FormPDB's constructor calls this with an empty name.
void InitFormPDBHeader(std::string_view name, PDBHeader& header) {
  header = PDBHeader{};
  header.SetName(name);
  // Assigns rather than ORs, so the backup flag is the only flag a new header carries;
  // SetBackupDatabase can toggle it afterwards.
  header.pdbflags = kBackupFlag;
  header.pdbversion = 1;
  header.creationTime = kFormsCreationTime;
  header.modificationTime = kFormsModificationTime;
  header.backupTime = 0;
  header.modificationNumber = 86;
  // EncodeFile sets appInfoOffset back to 0 before writing, so this value only lasts in memory
  // until the next save.
  header.appInfoOffset = 416;
  header.sortInfoOffset = 0;
  header.pdbtype = kFormsType;
  header.pdbcreator = kFormsCreator;
}

int ReadFormHeader(const std::string& path, PDBHeader& header) {
  return ReadHeaderWithCreator(path, header, kFormsCreator);
}

// Works byte by byte: bytes below 0x20, 0x7F and the listed punctuation become '_', while bytes
// from 0x80 up pass through unchanged; for example "My.Forms/2" gives "My_Forms_2".
std::string FormsFileBaseName(std::string_view name) {
  std::string base(name);
  for (char& c : base) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) {
      c = '_';
      continue;
    }
    switch (c) {
      case ' ': case '"': case '&': case '*': case '.': case '/': case ':':
      case '<': case '>': case '?': case '\\': case '|':
        c = '_';
        break;
      default:
        break;
    }
  }
  return base;
}

FormPDB::FormPDB() { InitFormPDBHeader("", header_); }

// Only records the path; nothing is read until OpenFile is called.
FormPDB::FormPDB(const std::string& path) : FormPDB() { fileName_ = path; }

// Always returns 0, so a failing method can store its message and return in one statement.
int FormPDB::Fail(std::string message) {
  lastError_ = std::move(message);
  return 0;
}

void FormPDB::SetBackupDatabase(bool backup) {
  if (backup)
    header_.pdbflags |= kBackupFlag;
  else
    header_.pdbflags &= static_cast<std::uint16_t>(~kBackupFlag);
}

// Unlike FreeRecords, this also marks the forms unchanged; the header and file name stay as they
// were.
void FormPDB::CloseFile() {
  FreeRecords();
  forms_.SetChanged(false);
}

void FormPDB::FreeRecords() {
  forms_.Clear();
  uidMap_.Init();
}

int FormPDB::OpenFile(const std::string& path) {
  SetFileName(path);
  return OpenFile();
}

Result FormPDB::Read(const std::string& path) {
  if (OpenFile(path)) return Result::Ok();
  // Falls back to a generic message when OpenFile failed without setting lastError_.
  return Result::Fail(0, lastError_.empty() ? "the file cannot be read" : lastError_);
}

// Clears the forms first, so every failure leaves none in memory, and copies the new header into
// header_ only once every record has been read; on failure header_ keeps its earlier value.
int FormPDB::OpenFile() {
  FreeRecords();
  forms_.SetChanged(false);
  lastError_.clear();
  {
    // Opening the file once here tells a file that cannot be opened apart from one too short for a
    // header, which ReadFormHeader reports with the same 0; the unique_ptr closes it at the end of
    // the block.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> probe(std::fopen(fileName_.c_str(), "rb"),
                                                          &std::fclose);
    if (!probe) return Fail("ERROR: Cannot Open File: " + fileName_ + " for reading");
  }
  PDBHeader header;
  const int headerResult = ReadFormHeader(fileName_, header);
  // A result of 0 means too short; any other value than 1 means a different creator, whose code is
  // shown with non-printing characters as '?'.
  if (headerResult != 1) {
    const std::string why = headerResult == 0
                                ? "the file is shorter than a header"
                                : "its creator is '" + PrintableFourCC(header.pdbcreator) +
                                      "', not 'CVFM'";
    return Fail(
        "ERROR: Reading header!\nMake sure you are read a Corvane forms data file!\n(" + why + ")");
  }
  const int count = header.numRecords;
  // Counts above 65000 are refused before any record entry is used.
  if (count > kMaxForms) {
    return Fail("Could not initialize file: the file lists " + std::to_string(count) +
                " forms, more than the 65000 a forms file can hold");
  }
  RecordIOFile io;
  if (!io.InitRead(fileName_, count, static_cast<long>(kPdbHeaderSize))) {
    return Fail("Could not initialize file: " + io.LastError());
  }
  auto readError = [&](int index, const std::string& why) {
    FreeRecords();
    return Fail("ERROR:Reading Record: " + std::to_string(index) + " (" + why + ")");
  };
  // The first byte a record may start at; for three records it is kPdbHeaderSize + 3 *
  // kRecordEntrySize. Checking every offset before any record is read turns away a list that
  // points back into the header or the list itself.
  const std::uint64_t listEnd = kPdbHeaderSize + kRecordEntrySize * std::uint64_t(count);
  for (int i = 0; i < count; ++i) {
    const std::uint32_t offset = io.Entries()[static_cast<std::size_t>(i)].offset;
    if (offset < listEnd) {
      return readError(i, "it starts at offset " + std::to_string(offset) +
                              ", inside the header or the record list");
    }
  }
  io.SetUIDMap(&uidMap_);
  std::vector<FormEntry>& entries = forms_.Entries();
  entries.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    FormEntry entry;
    entry.record = std::make_unique<CVRecordType>();
    std::uint8_t uid[3] = {0, 0, 0};
    if (!io.ReadRecord(&entry.attr, uid)) {
      return readError(i, io.LastError().empty() ? "the record cannot be read" : io.LastError());
    }
    std::string why;
    if (!ReadFormRecord(io, *entry.record, &why)) return readError(i, why);
    entry.uid = {uid[0], uid[1], uid[2]};
    // The size is that of the form as it will be written, not its length on disk: a short record
    // with 2 controls is 198 + 660 = 858 bytes in the file but gets 422 + 660 = 1082.
    entry.size = static_cast<std::uint32_t>(CalculateCVRecordSize(*entry.record));
    entries.push_back(std::move(entry));
  }
  header_ = header;
  // Forms changed by the upgrade mark the file modified, so the caller sees that it needs saving
  // even though nothing was edited.
  if (forms_.UpgradeRecords()) forms_.SetChanged(true);
  return 1;
}

Bytes FormPDB::EncodeFile() {
  // Deleting first makes count and the record list cover only the forms actually written.
  DeleteMarkedRecords();
  std::vector<FormEntry>& entries = forms_.Entries();
  const std::size_t count = entries.size();
  header_.appInfoOffset = 0;
  header_.numRecords = static_cast<std::uint16_t>(count);
  ClampHeaderTimes(header_);

  // The buffer starts as header, record list and two zero bytes; the first record begins right
  // after them, at file.size().
  Bytes file(kPdbHeaderSize + kRecordEntrySize * count + 2, 0);
  EncodeHeader(header_, file.data());
  RecordIO io;
  io.Init();
  std::uint32_t offset = static_cast<std::uint32_t>(file.size());
  for (std::size_t i = 0; i < count; ++i) {
    FormEntry& entry = entries[i];
    io.Reset();
    // Reset gives each form an empty buffer; a form over 100 controls or one that overflows the
    // buffer makes the whole result empty, which Save reports as an encoding failure.
    if (!WriteFormRecord(*entry.record, io) || io.Overflowed()) return {};
    std::uint8_t* e = file.data() + kPdbHeaderSize + kRecordEntrySize * i;
    // Each entry gets the big-endian offset in its first four bytes, then the attribute byte and
    // the UID bytes in reverse order.
    StoreBE32(e, offset);
    e[4] = entry.attr;
    e[5] = entry.uid[2];
    e[6] = entry.uid[1];
    e[7] = entry.uid[0];
    // entry.size and the next offset follow the bytes actually written, so with forms of 0 and 1
    // controls the second starts 422 bytes after the first.
    entry.size = static_cast<std::uint32_t>(io.GetBufLen());
    file.insert(file.end(), io.GetBuf(), io.GetBuf() + io.GetBufLen());
    offset += entry.size;
  }
  return file;
}

int FormPDB::Save(const std::string& path, const Clock& clock, const WriteDevice* device) {
  lastError_.clear();
  if (path.empty()) return Fail("ERROR: The forms file has no file name");
  // Checking the control counts here lets the message name the form; EncodeFile would otherwise
  // only return empty bytes.
  for (int i = 0; i < GetNumRecords(); ++i) {
    const CVRecordType* record = GetRecord(i);
    if (record && record->controls.size() > static_cast<std::size_t>(kMaxFormControls)) {
      return Fail("ERROR: Cannot save " + path + ": form " + std::to_string(i) + " holds " +
                  std::to_string(record->controls.size()) + " controls, more than 100");
    }
  }
  // Stamped before encoding so that the written header carries the new time.
  header_.modificationTime = AdjustedTime(clock);
  const Bytes bytes = EncodeFile();
  if (bytes.empty()) return Fail("ERROR: Cannot save " + path + ": a form cannot be encoded");
  std::string why;
  if (!WriteFileAtomically(path, bytes, device ? *device : WriteDevice::Default(), &why)) {
    return Fail("ERROR: Cannot save " + path + ": " + why);
  }
  // Cleared only after the write succeeded, so a failed save leaves the forms marked changed.
  forms_.SetChanged(false);
  return 1;
}

// Opening first replaces the forms in memory and sets the file name to path; for path
// "data/Old.PDB" and newName "New Forms" the new file is "data/New_Forms.PDB".
int FormPDB::RenameFormsFile(const std::string& path, const std::string& newName) {
  namespace fs = std::filesystem;
  if (!OpenFile(path)) return 0;
  SetDatabaseName(newName);
  const std::string base = FormsFileBaseName(GetDatabaseName());
  // FormsFileBaseName only replaces characters and never drops them, so the base is empty only
  // when the stored name is empty.
  if (base.empty()) return Fail("ERROR: Cannot rename the forms file: the new name is empty");
  const std::size_t slash = path.find_last_of("/\\");
  // The folder keeps its trailing separator, or is empty for a bare file name.
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const std::string newPath = folder + base + ".PDB";

  std::error_code ec;
  // equivalent also catches a different spelling of the same file; when newPath does not exist it
  // fails through ec and the paths count as different. symlink_status below counts a link as
  // existing even when it points nowhere.
  const bool samePath = newPath == path || fs::equivalent(newPath, path, ec);
  // Never replace another file that happens to have the new name.
  if (!samePath && fs::exists(fs::symlink_status(newPath, ec))) {
    return Fail("ERROR: Cannot rename the forms file: " + newPath + " already exists");
  }
  // The new file is written before the old one goes, so a failed save loses
  // nothing.
  if (!Save(newPath)) return 0;
  // From here on the forms go by the new path.
  SetFileName(newPath);
  // When old and new paths name the same file, removing the old one would delete the file just
  // saved, so only a different file is removed.
  if (!samePath && std::remove(path.c_str()) != 0) {
    return Fail("ERROR: The forms file was saved as " + newPath + " but " + path +
                " could not be removed");
  }
  return 1;
}

}  // namespace corvane
