/*
 * Answers permission questions either from a schema already in memory or by reading a file's
 * header and schema first, and it reads or compares the permission password kept there. Each
 * path-based question makes one read and then calls OperationAllowed, so a file that cannot be
 * read is answered as denied.
 */
#include "crypto/Permissions.h"

namespace corvane {
namespace {

int AllowedFromFile(const std::string& path, int op) {
  MasterRecord master{};
  if (ReadRecordInfo(master, path) != 1) return kPermissionDenied;
  return OperationAllowed(master, op);
}

}  // namespace

int OperationAllowed(const MasterRecord& master, int op) {
  // Denied, view only and any other value from CheckPermissions all become kPermissionDenied.
  switch (CheckPermissions(master, op)) {
    case kPermAllowed: return kPermissionAllowed;
    case kPermPassword: return kPermissionWithPassword;
    default: return kPermissionDenied;
  }
}

int OpenAllowed(const std::string& path) { return AllowedFromFile(path, kPermOpen); }
int DBPropertiesAllowed(const std::string& path) { return AllowedFromFile(path, kPermProperties); }
int DeleteDBAllowed(const std::string& path) { return AllowedFromFile(path, kPermDeleteDatabase); }

int GetDBPassword(const std::string& path, SecureString& destination) {
  // Cleared first, so a failed read leaves it empty rather than holding a password from an earlier
  // call.
  destination.Clear();
  MasterRecord master{};
  const int read = ReadRecordInfo(master, path);
  if (read == 1) {
    std::size_t length = 0;
    while (length < master.Password.size() && master.Password[length] != '\0') ++length;
    destination.Assign(std::string_view(master.Password.data(), length));
  }
  // The local schema copy is wiped whether or not the read succeeded.
  SecureWipe(master.Password.data(), master.Password.size());
  return read == 1 ? 1 : 0;
}

bool PermissionPasswordMatches(const MasterRecord& master, const std::string& entered) {
  const std::array<char, 20>& stored = master.Password;
  std::size_t length = 0;
  while (length < stored.size() && stored[length] != '\0') ++length;
  // Starts from the XOR of the two lengths, so stored "abc" against entered "abcd" fails on 3 ^ 4
  // = 7 even though every compared byte agrees. The loop then visits all 20 positions whatever the
  // lengths.
  unsigned diff = static_cast<unsigned>(entered.size() ^ length);
  for (std::size_t i = 0; i < stored.size(); ++i) {
    const unsigned char want = i < length ? static_cast<unsigned char>(stored[i]) : 0;
    const unsigned char got = i < entered.size() ? static_cast<unsigned char>(entered[i]) : 0;
    diff |= static_cast<unsigned>(want ^ got);
  }
  return diff == 0;
}

}  // namespace corvane
