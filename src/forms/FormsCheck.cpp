// Structural check of a forms file: header, record list and record sizes,
// reporting every problem found rather than stopping at the first.
#include <cstdio>
#include <memory>

#include "forms/FormRecordIO.h"
#include "forms/FormsReport.h"
#include "storage/ByteOrder.h"
#include "storage/RecordIO.h"

namespace corvane {
namespace {

using FilePtr = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// Seeks to the absolute offset and reads exactly n bytes; false when the seek fails or fewer bytes
// arrive, as at end of file.
bool ReadAt(std::FILE* f, std::uint64_t offset, std::uint8_t* out, std::size_t n) {
  return std::fseek(f, static_cast<long>(offset), SEEK_SET) == 0 && std::fread(out, 1, n, f) == n;
}

std::string Num(std::uint64_t v) { return std::to_string(v); }

// Checks the record at [start, end), whose bounds are known to lie in the file.
void CheckRecord(std::FILE* f, int index, std::uint64_t start, std::uint64_t end,
                 std::vector<std::string>& problems) {
  const std::string name = "record " + Num(static_cast<std::uint64_t>(index));
  const std::uint64_t length = end - start;
  // An oversized record gets this one line and no further checks, and so does a record too short
  // for the form header below, whose fields could not be read.
  if (length > kMaxRecordSize) {
    problems.push_back(name + " is " + Num(length) + " bytes long, more than a record can hold");
    return;
  }
  if (length < kShortFormHeaderSize) {
    problems.push_back(name + " is " + Num(length) +
                       " bytes long, shorter than the 198 bytes every form starts with");
    return;
  }
  std::uint8_t head[kShortFormHeaderSize];
  if (!ReadAt(f, start, head, sizeof head)) {
    problems.push_back(name + " cannot be read");
    return;
  }
  // The count word is read as signed 16-bit, so a stored 0xFFFF becomes -1 and is caught by the
  // range check rather than taken as 65535.
  const int count = static_cast<std::int16_t>(LoadBE16(head + kControlCountOffset));
  const std::string form = name + " (form ID " + Num(LoadBE16(head + 40)) + ")";
  if (count < 0 || count > kMaxFormControls) {
    problems.push_back(form + " has a control count of " + std::to_string(count) +
                       "; a form holds 0 to 100 controls");
    return;
  }
  // Both expected sizes are computed in 64 bits only to be printed; which format applies is left
  // to ClassifyFormRecord.
  const std::uint64_t shortSize = kShortFormHeaderSize + kControlSize * std::uint64_t(count);
  const std::uint64_t fullSize = kFormHeaderSize + kControlSize * std::uint64_t(count);
  switch (ClassifyFormRecord(static_cast<std::size_t>(length), count)) {
    case FormRecordFormat::kInvalid:
      problems.push_back(form + " is " + Num(length) + " bytes long, which fits neither the short (" +
                         Num(shortSize) + ") nor the full (" + Num(fullSize) + ") size for " +
                         std::to_string(count) + " controls");
      break;
    case FormRecordFormat::kFull:
      // A full-format record may run past its controls, and only that excess is reported; a
      // short-format record is accepted as classified.
      if (length > fullSize) {
        problems.push_back(form + " has " + Num(length - fullSize) +
                           " bytes after its controls that are not part of the form");
      }
      break;
    case FormRecordFormat::kShort:
      break;
  }
}

}  // namespace

int CheckFormsFile(const std::string& path, std::vector<std::string>& problems) {
  // Success is judged only by lines this call adds, so a caller may pass a vector that already
  // holds problems from other files.
  const std::size_t before = problems.size();
  auto done = [&] { return problems.size() == before ? 1 : 0; };
  FilePtr f(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!f) {
    problems.push_back("cannot open " + path);
    return 0;
  }
  if (std::fseek(f.get(), 0, SEEK_END) != 0 || std::ftell(f.get()) < 0) {
    problems.push_back("cannot measure " + path);
    return 0;
  }
  const std::uint64_t size = static_cast<std::uint64_t>(std::ftell(f.get()));
  std::uint8_t bytes[kPdbHeaderSize];
  if (size < kPdbHeaderSize || !ReadAt(f.get(), 0, bytes, sizeof bytes)) {
    problems.push_back("the file is " + Num(size) + " bytes long, shorter than the 78-byte header");
    return 0;
  }
  PDBHeader header;
  DecodeHeader(bytes, header);
  // A wrong creator ends the check, while a wrong type below is only reported and the list is
  // still examined.
  if (header.pdbcreator != kFormsCreator) {
    problems.push_back("the creator is '" + PrintableFourCC(header.pdbcreator) +
                       "', not 'CVFM': this is not a forms file");
    return 0;
  }
  if (header.pdbtype != kFormsType)
    problems.push_back("the type is '" + PrintableFourCC(header.pdbtype) + "', not 'CVFM'");
  const int count = header.numRecords;
  if (count > kMaxForms) {
    problems.push_back("the header lists " + std::to_string(count) +
                       " forms, more than the 65000 a forms file can hold");
    return 0;
  }
  // Computed in 64 bits from the header's count, so the list's end can be compared with the file
  // size before any of it is read.
  const std::uint64_t listEnd = kPdbHeaderSize + kRecordEntrySize * std::uint64_t(count);
  if (listEnd > size) {
    problems.push_back("the record list of " + std::to_string(count) + " entries ends at " +
                       Num(listEnd) + ", past the end of the file (" + Num(size) + " bytes)");
    return 0;
  }
  std::vector<std::uint8_t> list(kRecordEntrySize * static_cast<std::size_t>(count));
  // With no records the list is empty and nothing is read.
  if (!list.empty() && !ReadAt(f.get(), kPdbHeaderSize, list.data(), list.size())) {
    problems.push_back("the record list cannot be read");
    return 0;
  }

  std::vector<std::uint64_t> offsets(static_cast<std::size_t>(count));
  std::vector<bool> placed(static_cast<std::size_t>(count), false);  // start lies in the file
  for (int i = 0; i < count; ++i) {
    const std::uint64_t offset = LoadBE32(list.data() + kRecordEntrySize * i);
    offsets[i] = offset;
    const std::string name = "record " + std::to_string(i);
    // An offset equal to the file size is still placed; as the last record it then has length zero
    // and is reported as too short.
    if (offset < listEnd) {
      problems.push_back(name + " starts at " + Num(offset) +
                         ", inside the header or the record list (which ends at " +
                         Num(listEnd) + ")");
    } else if (offset > size) {
      problems.push_back(name + " starts at " + Num(offset) + ", past the end of the file (" +
                         Num(size) + " bytes)");
    } else {
      placed[i] = true;
      // Order is checked only against the immediate predecessor, and only when that one was
      // placed.
      if (i > 0 && placed[i - 1] && offset < offsets[i - 1]) {
        problems.push_back(name + " starts at " + Num(offset) + ", before record " +
                           std::to_string(i - 1) + " at " + Num(offsets[i - 1]));
      }
    }
  }
  for (int i = 0; i < count; ++i) {
    if (!placed[i]) continue;
    const bool last = i + 1 == count;
    // A record is size-checked only when its end is known: the next start when that is placed and
    // not earlier, or the file size for the last record. With offsets 100 and 90, record 1 was
    // reported as out of order above, record 0 is skipped here, and record 1 is checked from 90 to
    // the end of the file.
    if (!last && (!placed[i + 1] || offsets[i + 1] < offsets[i])) continue;  // reported above
    CheckRecord(f.get(), i, offsets[i], last ? size : offsets[i + 1], problems);
  }
  return done();
}

}  // namespace corvane
