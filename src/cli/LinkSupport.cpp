/*
 * Works out, from command-line options, which parent record and which of its Link fields lead to a
 * child database, then builds the link context the engine itself uses to reach that child.
 * AddParentOptions registers the options, and ParentLinkContext checks them in order: the record
 * exists, a single Link field leads to the child file, and the link number is not enciphered.
 * NestIntoLinkDatabase then fills `link`. The result is accepted only when the engine reached this
 * same child object. Every refusal prints through Fail and returns false.
 */
#include "cli/LinkSupport.h"

#include <algorithm>
#include <optional>

#include "cli/CliSupport.h"
#include "cli/Passwords.h"
#include "cli/ViewSupport.h"
#include "engine/Links.h"
#include "base/AtomicFile.h"

namespace corvane::cli {
namespace {

// The Link fields of the parent whose child database is the file at
// `childPath`.
std::vector<int> LinksTo(const Database& parent, const std::string& childPath) {
  // Each of the kNumFields fields is checked. A Link field's database name is looked up next to
  // the parent's file, and names that find no file are skipped. The result is in field order.
  std::vector<int> found;
  const MasterRecord& m = parent.GetMasterRecord();
  for (int f = 0; f < kNumFields; ++f) {
    if (FieldType(f, m) != kFieldLink) continue;
    const std::string path = FindDatabaseFile(parent.GetFileName(), FixedText(m.Fields[static_cast<std::size_t>(f)].dbname));
    if (!path.empty() && IsSameFile(path, childPath)) found.push_back(f);
  }
  return found;
}

std::string Label(const MasterRecord& m, int f) { return "'" + ToUtf8(FieldName(f, m)) + "'"; }

}  // namespace

void AddParentOptions(CLI::App& cmd, ParentOptions& options, const std::string& what) {
  auto* parent = cmd.add_option("--parent", options.file,
                                what + " record --parent-record of this parent database; its Link field "
                                       "must lead to this database (a file next to it)")
                     ->type_name("FILE");
  // --parent-record and --link-field are accepted only together with --parent, and the record
  // number must be at least 1.
  cmd.add_option("--parent-record", options.record, "The parent's record, numbered from 1 as dump numbers them")
      ->check(CLI::PositiveNumber)
      ->needs(parent);
  cmd.add_option("--link-field", options.linkField,
                 "The parent's Link field (by number or name) when more than one leads to this database")
      ->type_name("FIELD")
      ->needs(parent);
}

bool ParentLinkContext(EngineContext& context, Database& child, const std::string& childPath,
                       const ParentOptions& options, int operation, DBLinkInfoType& link) {
  const std::string& path = options.file;
  // Prints the reason and yields false, so each check below is a single return.
  auto refuse = [](const std::string& file, const std::string& why) {
    Fail(file, why);
    return false;
  };
  // A record of 0 is the default and means --parent-record was not given.
  if (options.record < 1) return refuse(path, "name the parent record with --parent-record N");
  // A database that is its own parent is used in one copy.
  std::unique_ptr<Document> opened;
  Database* parent = &child;
  if (!IsSameFile(path, childPath)) {
    // `opened` owns a separate parent until the function returns, keeping `parent` valid. It is
    // opened with no passwords given.
    opened = OpenDocument(context, path, PasswordOptions{});
    if (!opened) return false;
    parent = &opened->database();
  }
  const MasterRecord& m = parent->GetMasterRecord();
  // Dump numbers from 1 and the engine from 0, e.g. --parent-record 3 on a two-record parent is
  // refused with "there is no record 3 (the database has 2)".
  const int record = options.record - 1;
  if (record >= parent->GetNumRecords())
    return refuse(path, "there is no record " + std::to_string(options.record) + " (the database has " +
                            std::to_string(parent->GetNumRecords()) + ")");
  int linkField = -1;
  const std::vector<int> leading = LinksTo(*parent, childPath);
  if (!options.linkField.empty()) {
    std::string why, name;
    // A named field must convert to engine text, resolve, be a Link field and lead to the child
    // file; each step that fails gives its own message.
    if (!ToEngineText(options.linkField, name, why) || (linkField = ResolveField(*parent, name, why)) < 0)
      return refuse(path, why);
    if (FieldType(linkField, m) != kFieldLink) return refuse(path, Label(m, linkField) + " is not a Link field");
    if (std::find(leading.begin(), leading.end(), linkField) == leading.end())
      return refuse(path, Label(m, linkField) + " leads to the database '" +
                              ToUtf8(FixedText(m.Fields[static_cast<std::size_t>(linkField)].dbname)) + "', not to " +
                              childPath);
  } else if (leading.empty()) {
    return refuse(path, "no Link field of this database leads to " + childPath + " (database '" +
                            ToUtf8(child.GetDatabaseName()) + "' next to it)");
  } else if (leading.size() > 1) {
    std::string names;
    for (int f : leading) names += (names.empty() ? "" : ", ") + Label(m, f);
    // Several candidates are listed by quoted name, e.g. "'Orders', 'Items'", and the user must
    // choose one.
    return refuse(path, "the Link fields " + names + " lead to " + childPath + "; choose one with --link-field");
  } else {
    linkField = leading.front();
  }
  const ByteView raw = parent->GetRawRecord(record);
  RecordHeader header;
  // The link number cannot be read when the whole record is enciphered or the Link field itself is
  // encrypted.
  if ((GetHeaderOfRecord(raw, header) && (header.flags & kFlagRecordEnciphered)) ||
      IsFieldEncryptedByPtr(raw, linkField, m))
    return refuse(path, "the link number of record " + std::to_string(options.record) + " is enciphered");

  // The engine's own way of reaching the child, finding this copy of it in
  // the table of open databases.
  OpenDatabaseTable table;
  OpenDatabaseEntry parentEntry(table, *parent);
  std::optional<OpenDatabaseEntry> childEntry;
  // A database that is its own parent is registered only once, which is why the child entry is
  // optional.
  if (parent != &child) childEntry.emplace(table, child);
  LinkedDatabase reached = NestIntoLinkDatabase(linkField, *parent, record, operation, link);
  if (!reached) {
    std::string why = ToUtf8(reached.status().message);
    while (!why.empty() && why.back() == '\n') why.pop_back();
    return refuse(childPath, why);
  }
  // The engine must have found this very object, not another copy; otherwise `link` would describe
  // a database this command is not changing.
  if (reached.get() != &child) return refuse(childPath, "the parent's link leads to another copy of this database");
  // A link value of 0 or kAnyLinkValue means the parent record has no usable link number.
  if (link.linkvalue == 0 || link.linkvalue == kAnyLinkValue)
    return refuse(path, "record " + std::to_string(options.record) + " has no link number");
  return true;
}

}  // namespace corvane::cli
