// What the simulator finds in and writes to its folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::sim {

enum class FileKind { kDatabase, kForms };

struct FolderFile {
  std::string file;  // name in the folder
  std::string name;  // name in its header (Windows-1252)
  FileKind kind;
};

// The databases and forms files directly in the folder (regular files,
// not links, not hidden), in name order.
std::vector<FolderFile> ListFolder(const std::filesystem::path& folder);
// The regular files of the folder's "images" folder, in name order.
std::vector<std::string> ListImages(const std::filesystem::path& folder);

// A line of a list: the values quoted, quotes doubled, comma-separated.
std::string ListLine(std::string_view first, std::string_view second);

// A request's name as a file name of the folder, or nothing when it is
// not a plain name (empty, hidden, with a separator or control character).
bool IsPlainName(std::string_view name);
// The file a GET for `name` serves: the folder's file, else the image's;
// nothing when neither is a regular file.
std::optional<std::filesystem::path> FindServedFile(const std::filesystem::path& folder,
                                                    std::string_view name);

// Stores uploaded bytes: a database or forms file whose header name matches
// a file of the same kind replaces it; another becomes a new file named
// after it. False with `error` when the bytes are neither kind (or cannot
// be read as one) or cannot be written. `stored` gets the file's name.
bool StoreUpload(const std::filesystem::path& folder, std::string_view bytes, std::string* stored,
                 std::string* error);

}  // namespace corvane::sim
