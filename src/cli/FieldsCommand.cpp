// corvane-cli fields FILE: the fields in display order.
#include <iostream>

#include "cli/CliSupport.h"
#include "cli/Command.h"
#include "cli/Commands.h"
#include "engine/Links.h"
#include "engine/design/DesignLinks.h"

namespace corvane::cli {
namespace {

// What a Link, Linked, DB Popup or Relationship field refers to: the other
// database's name and the field there (from 1); a Relationship also its
// Link field. Null for a database not set.
nlohmann::json ReferenceJson(const MasterRecord& m, int f) {
  // The definition of slot f in the master record. f is a slot number from 0, not a display
  // position.
  const FieldDefType& def = m.Fields[static_cast<std::size_t>(f)];
  nlohmann::json j;
  // A Relationship without a Link field yields null. Its database name falls back to the Link
  // field's name when its own is empty: with no dbname and Link field 2 named "Orders", the result
  // is "Orders".
  if (def.fieldtype == kFieldRelationship) {
    const int link = RelationshipLinkField(m, f);
    if (link < 0) return nullptr;
    j["linkField"] = link + 1;
    j["database"] = ToUtf8(FixedText(def.dbname).empty() ? FixedText(m.Fields[static_cast<std::size_t>(link)].dbname)
                                                          : FixedText(def.dbname));
  } else {
    if (FixedText(def.dbname).empty()) return nullptr;
    j["database"] = ToUtf8(FixedText(def.dbname));
  }
  // dbfieldnum is counted from 0, so field 0 of the other database is shown as 1.
  j["field"] = def.dbfieldnum + 1;
  return j;
}

class FieldsCommand : public Command {
 public:
  CLI::App* Register(CLI::App& app) override {
    auto* cmd = app.add_subcommand("fields", "List the fields of a database in display order");
    cmd->add_option("FILE", path_, "Database file (.pdb)")->required();
    cmd->add_flag("--all", all_, "Also list the unused field slots");
    AddFormatOption(*cmd, format_, false);
    return cmd;
  }

  int Run() override {
    auto doc = OpenDatabase(context_, path_);
    if (!doc) return kExitFailure;
    Database* db = &doc->database();
    const MasterRecord& m = db->GetMasterRecord();
    std::vector<std::vector<std::string>> rows = {
        {"POS", "NUM", "NAME", "TYPE", "SIZE", "WIDTH", "EXPORT", "VISIBLE", "ENCRYPTED", "REFERS TO"}};
    nlohmann::json list = nlohmann::json::array();
    // Walks display positions, with fieldorder giving the slot at each one. Unused slots are
    // skipped unless --all, so POS can jump, for example from 3 to 5.
    for (int pos = 0; pos < kNumFields; ++pos) {
      const int f = m.fieldorder[pos];
      const FieldDefType& def = m.Fields[f];
      if (def.fieldtype == kFieldUnused && !all_) continue;
      const auto yes = [](int v) { return std::string(v ? "yes" : "no"); };
      // The table rows and the JSON list are both filled in every case. Only the one matching
      // --format is printed.
      rows.push_back({std::to_string(pos + 1), std::to_string(f + 1), ToUtf8(FieldName(f, m)),
                      FieldTypeName(def.fieldtype), std::to_string(def.sizealloc),
                      std::to_string(GetPixelsShown(f, m)), yes(def.exportable), yes(def.visible),
                      yes(def.encrypt), ToUtf8(design::FieldReferenceText(m, f))});
      nlohmann::json entry{{"position", pos + 1},
                      {"number", f + 1},
                      {"name", ToUtf8(FieldName(f, m))},
                      {"type", FieldTypeName(def.fieldtype)},
                      {"size", def.sizealloc},
                      {"columnWidth", GetPixelsShown(f, m)},
                      {"exportable", def.exportable != 0},
                      {"visible", def.visible != 0},
                      {"encrypted", def.encrypt != 0}};
      // Only types that take a reference get the key. Its value may be null when the database name
      // is unset.
      if (design::TakesReference(def.fieldtype)) entry["refersTo"] = ReferenceJson(m, f);
      list.push_back(std::move(entry));
    }
    if (format_ == Format::kJson)
      std::cout << nlohmann::json{{"fields", list}}.dump(2) << "\n";
    else
      PrintTable(rows, std::cout);
    return kExitOK;
  }

 private:
  std::string path_;
  bool all_ = false;
  Format format_ = Format::kText;
};

}  // namespace

std::unique_ptr<Command> MakeFieldsCommand() { return std::make_unique<FieldsCommand>(); }

}  // namespace corvane::cli
