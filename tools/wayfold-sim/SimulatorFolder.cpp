/*
 * Lists, serves and stores the files of a folder that stands for a device. Database and forms
 * files are recognised by the creator in their header, and pictures are kept in an "images"
 * subfolder. Names are checked by IsPlainName, and entries are tested with symlink_status, so a
 * symbolic link never counts as a file. StoreUpload reads the header from the uploaded bytes and
 * picks either the file of the same kind and header name or a free new name. It writes the bytes
 * to a temporary file beside the target, opens that file with the matching reader, and only then
 * commits it over the target.
 */
#include "SimulatorFolder.h"

#include <algorithm>
#include <cstdio>

#include "forms/FormPDB.h"
#include "forms/FormTypes.h"
#include "platform/SafeFile.h"
#include "storage/CorvanePDB.h"
#include "storage/PdbHeader.h"

namespace corvane::sim {
namespace {

// symlink_status does not follow links, so a link to a regular file is rejected; on an error the
// type is not regular and the entry is rejected too.
bool IsPlainFile(const std::filesystem::directory_entry& entry) {
  std::error_code ec;
  return entry.symlink_status(ec).type() == std::filesystem::file_type::regular &&
         IsPlainName(entry.path().filename().string());
}

std::optional<FolderFile> Describe(const std::filesystem::path& path) {
  PDBHeader header;
  // A zero result from ReadHeader is taken as unreadable. Files whose creator is neither a
  // database nor forms creator are left out of the listing.
  if (ReadHeader(path.string(), header) == 0) return std::nullopt;
  if (header.pdbcreator != kCorvCreator && header.pdbcreator != kFormsCreator) return std::nullopt;
  const FileKind kind = header.pdbcreator == kFormsCreator ? FileKind::kForms : FileKind::kDatabase;
  return FolderFile{path.filename().string(), header.Name(), kind};
}

// The file-name form of a header name.
std::string BaseName(std::string_view name) {
  // Control characters, DEL, space and the listed punctuation each become '_', so "Stock 2/3"
  // gives "Stock_2_3"; a name with no characters gives "Untitled".
  std::string out;
  for (char c : name) {
    const bool bad = static_cast<unsigned char>(c) < 0x20 || c == 0x7F ||
                     std::string_view(" \"&*./:<>?\\|").find(c) != std::string_view::npos;
    out.push_back(bad ? '_' : c);
  }
  return out.empty() ? "Untitled" : out;
}

// Wraps the value in double quotes and doubles any inner quote, so ab"c becomes "ab""c".
std::string Quote(std::string_view value) {
  std::string out = "\"";
  for (char c : value) {
    if (c == '"') out += "\"\"";
    else out.push_back(c);
  }
  return out + "\"";
}

}  // namespace

std::vector<FolderFile> ListFolder(const std::filesystem::path& folder) {
  std::vector<FolderFile> files;
  std::error_code ec;
  // A missing or unreadable folder sets ec, which leaves the iterator at its end, so the result is
  // an empty list rather than an exception.
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
    if (IsPlainFile(entry))
      if (auto file = Describe(entry.path())) files.push_back(std::move(*file));
  // Sorted by file name so repeated listings come out in the same order.
  std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.file < b.file; });
  return files;
}

std::vector<std::string> ListImages(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder / "images", ec))
    if (IsPlainFile(entry)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string ListLine(std::string_view first, std::string_view second) {
  return Quote(first) + "," + Quote(second) + "\n";
}

// Rejects empty names, names starting with a dot (hidden names, "." and ".."), path separators and
// control characters, so a checked name cannot leave the folder it is joined to.
bool IsPlainName(std::string_view name) {
  if (name.empty() || name.front() == '.') return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    return c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
  });
}

std::optional<std::filesystem::path> FindServedFile(const std::filesystem::path& folder,
                                                    std::string_view name) {
  if (!IsPlainName(name)) return std::nullopt;
  // The folder is tried before its "images" subfolder, so a name present in both serves the file
  // in the folder.
  for (const auto& candidate : {folder / std::string(name), folder / "images" / std::string(name)}) {
    std::error_code ec;
    if (std::filesystem::symlink_status(candidate, ec).type() == std::filesystem::file_type::regular)
      return candidate;
  }
  return std::nullopt;
}

bool StoreUpload(const std::filesystem::path& folder, std::string_view bytes, std::string* stored,
                 std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  // The size check comes before DecodeHeader, which reads a full header's worth of bytes from the
  // buffer.
  if (bytes.size() < kPdbHeaderSize) return fail("the upload is not a database or forms file");
  PDBHeader header;
  DecodeHeader(reinterpret_cast<const std::uint8_t*>(bytes.data()), header);
  if (header.pdbcreator != kCorvCreator && header.pdbcreator != kFormsCreator)
    return fail("the upload is not a database or forms file");
  const FileKind kind = header.pdbcreator == kFormsCreator ? FileKind::kForms : FileKind::kDatabase;

  // The file it replaces, or a new name.
  std::string target;
  // Only a file of the same kind with the same header name is replaced.
  for (const auto& file : ListFolder(folder))
    if (file.kind == kind && file.name == header.Name()) {
      target = file.file;
      break;
    }
  if (target.empty()) {
    const std::string base = BaseName(header.Name());
    target = base + ".PDB";
    std::error_code ec;
    // Tries "Stock.PDB", then "Stock_2.PDB", "Stock_3.PDB" and so on until a name is not found in
    // the folder.
    for (int n = 2; std::filesystem::symlink_status(folder / target, ec).type() !=
                    std::filesystem::file_type::not_found;
         ++n)
      target = base + "_" + std::to_string(n) + ".PDB";
  }

  // The bytes are checked in the temporary file of the program's one atomic
  // write (hidden, beside the target, removed on failure or on SIGINT or
  // SIGTERM) before it replaces anything.
  TempFileBeside temp(folder / target);
  if (temp.path().empty()) return fail(temp.error());
  {
    std::FILE* f = std::fopen(temp.path().c_str(), "wb");
    const bool written = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The file is closed even after a short write, and a failed close also counts as a failed
    // write.
    const bool closed = f && std::fclose(f) == 0;
    if (!written || !closed) return fail("cannot write the upload");
  }
  if (kind == FileKind::kDatabase) {
    CorvanePDB db;
    // The upload is opened with the reader for its kind, and a file either reader rejects never
    // reaches the target name.
    if (db.OpenFile(temp.path().string()) != kFileOK) return fail("the database cannot be read: " + db.LastError());
  } else {
    FormPDB forms;
    if (forms.OpenFile(temp.path().string()) != 1) return fail("the forms file cannot be read: " + forms.LastError());
  }
  std::string why;
  // Commit moves the checked temporary file over the target. Only then is the stored name
  // reported.
  if (!temp.Commit(&why)) return fail(why);
  if (stored) *stored = target;
  return true;
}

}  // namespace corvane::sim
