// corvane-cli info FILE: what a database file is and how it is set up.
#include <iostream>

#include "cli/CliSupport.h"
#include "cli/Command.h"
#include "cli/Commands.h"
#include "cli/SchemaText.h"
#include "storage/PdbHeader.h"
#include "text/RecordWords.h"

namespace corvane::cli {
namespace {

// Joins names with ", ", e.g. {"A", "B"} gives "A, B"; an empty list gives an empty string, which
// the caller replaces with "none".
std::string Joined(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& name : names) out += (out.empty() ? "" : ", ") + name;
  return out;
}

// Run prints a database's header, setup and permissions, either as a JSON object or as a
// two-column table followed by a numbered list of views. It opens the file without asking for
// passwords.
class InfoCommand : public Command {
 public:
  CLI::App* Register(CLI::App& app) override {
    auto* cmd = app.add_subcommand("info", "Show a database's name, dates, permissions, views and sort keys");
    cmd->add_option("FILE", path_, "Database file (.pdb)")->required();
    AddFormatOption(*cmd, format_, false);
    return cmd;
  }

  int Run() override {
    // ForwardFormsFile sets `handled` to nonzero when it dealt with the file itself: positive
    // means success, negative means failure. Zero falls through to reading the file as a database.
    if (int handled = 0; ForwardFormsFile(path_, "info", format_ == Format::kJson, &handled), handled)
      return handled > 0 ? kExitOK : kExitFailure;
    auto doc = OpenDatabase(context_, path_);
    if (!doc) return kExitFailure;
    Database* db = &doc->database();
    const PDBHeader& h = db->Header();
    const MasterRecord& m = db->GetMasterRecord();
    // The permission password counts as set when its first character is not NUL; the password
    // itself is never printed.
    const bool passwordSet = m.Password[0] != '\0';
    std::vector<std::string> enciphered;
    for (int f : text::EncipheredFields(m)) enciphered.push_back(ToUtf8(FieldName(f, m)));
    const int encipheredRecords = text::EncipheredRecordCount(*db);
    // The quick search field is shown only when its index lies inside the field table and that
    // field is in use. Otherwise text output says "none" and JSON gives null.
    const bool hasQuick = m.quicksearchfield < kNumFields && m.Fields[m.quicksearchfield].fieldtype != kFieldUnused;
    const std::string quick = hasQuick ? ToUtf8(FieldName(m.quicksearchfield, m)) : std::string();
    if (format_ == Format::kJson) {
      nlohmann::json j;
      j["name"] = ToUtf8(db->GetDatabaseName());
      j["type"] = FourCCText(h.pdbtype);
      j["creator"] = FourCCText(h.pdbcreator);
      j["created"] = h.creationTime;
      j["modified"] = h.modificationTime;
      j["backedUp"] = h.backupTime;
      j["records"] = db->GetNumRecords();
      j["backup"] = m.BackupDatabase != 0;
      j["encryptionSetting"] = m.encryptionsetting;
      j["encryption"] = text::EncryptionSettingWords(m.encryptionsetting);
      // Counts as encrypted either when the whole database is or when at least one record is
      // enciphered on its own.
      j["encrypted"] = db->IsDatabaseEncrypted() || encipheredRecords > 0;
      j["encipheredRecords"] = encipheredRecords;
      j["encipheredFields"] = enciphered;
      j["quickSearchField"] = hasQuick ? nlohmann::json(quick) : nlohmann::json();
      j["permissionPasswordSet"] = passwordSet;
      nlohmann::json perms;
      // Permission operations 0 to 5 are each reported through CheckPermissions under their
      // operation name.
      for (int op = 0; op < 6; ++op) perms[PermissionOpName(op)] = PermissionValueName(CheckPermissions(m, op));
      j["permissions"] = perms;
      j["views"] = ViewsJson(m);
      // JSON gives the active view as a 0-based index, while text output numbers views from 1 and
      // marks the active one with "*".
      j["activeView"] = m.activeview;
      j["sortKeys"] = SortKeysJson(m.Sorts, m);
      std::cout << j.dump(2) << "\n";
      return kExitOK;
    }
    std::vector<std::vector<std::string>> rows = {
        {"Name:", ToUtf8(db->GetDatabaseName())},
        {"Type/creator:", FourCCText(h.pdbtype) + "/" + FourCCText(h.pdbcreator)},
        {"Created:", HeaderTimeText(h.creationTime)},
        {"Modified:", HeaderTimeText(h.modificationTime)},
        {"Backed up:", HeaderTimeText(h.backupTime)},
        {"Records:", std::to_string(db->GetNumRecords())},
        {"Backup flag:", m.BackupDatabase ? "yes" : "no"},
        {"Encryption:", text::EncryptionSettingWords(m.encryptionsetting)},
        {"Enciphered fields:", enciphered.empty() ? std::string("none") : Joined(enciphered)},
        {"Enciphered records:", std::to_string(encipheredRecords)},
        {"Quick search field:", hasQuick ? quick : "none"},
        {"Permission password:", passwordSet ? "set" : "not set"},
    };
    // These rows are indented so that they read as parts of the permission password row above
    // them.
    for (int op = 0; op < 6; ++op)
      rows.push_back({std::string("  ") + PermissionOpName(op) + ":",
                      PermissionValueName(CheckPermissions(m, op))});
    rows.push_back({"Sort keys:", SortKeysText(m.Sorts, m)});
    PrintTable(rows, std::cout);
    std::cout << "Views: " << m.numviews << (m.numviews ? "" : " (none)") << "\n";
    // The loop stops at kNumViews even when numviews is larger. For example, numviews 3 with
    // activeview 1 prints "   1.", " * 2." and "   3.".
    for (int v = 0; v < m.numviews && v < kNumViews; ++v)
      std::cout << (v == m.activeview ? " * " : "   ") << v + 1 << ". "
                << ToUtf8(FixedText(m.views[v].viewname)) << "  (sort: "
                << SortKeysText(m.views[v].Sorts, m) << ")\n";
    return kExitOK;
  }

 private:
  std::string path_;
  Format format_ = Format::kText;
};

}  // namespace

std::unique_ptr<Command> MakeInfoCommand() { return std::make_unique<InfoCommand>(); }

}  // namespace corvane::cli
