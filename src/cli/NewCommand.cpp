// corvane-cli new OUT --field NAME:TYPE[:SIZE] ... | --from-json FILE: a new,
// empty database from a description of its fields.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "cli/CliSupport.h"
#include "cli/Command.h"
#include "cli/Commands.h"
#include "cli/DesignSupport.h"
#include "cli/ViewSupport.h"
#include "engine/design/DesignFormulas.h"
#include "engine/design/NewDatabase.h"

namespace corvane::cli {
namespace {

using namespace design;

// 1 << 20 is 1048576 bytes; Run compares the file size against it before reading anything, which
// matches the "larger than 1 MB" message.
constexpr std::uintmax_t kMaxJsonBytes = 1 << 20;

// The JSON description: {"name": "...", "quickSearch": "Field",
//  "fields": [{"name": "Qty", "type": "Integer", "size": 2, "width": 40,
//  "items": ["a", "b"], "default": "1", "formula": "Qty * 2",
//  "result": "integer", "hidden": false}, {"name": "Customer", "type":
//  "Linked", "database": "Customers", "linkField": 2}, ...]}: the fields a
//  reference names (linkField, linkedField, valueField) by number or name.
bool FromJson(const nlohmann::json& j, DatabaseDescription& d, std::string& why) {
  // Stops at the first problem with why set, so d may be partly filled on false. Only "fields" is
  // required; a missing "name" leaves d.name empty for Run to fill.
  if (!j.is_object() || !j.contains("fields") || !j["fields"].is_array()) {
    why = "the description is an object with a \"fields\" list";
    return false;
  }
  // A non-string is refused with a message naming the key; otherwise ToEngineText converts the
  // text and reports its own failure through why.
  auto text = [&](const nlohmann::json& v, const char* what, std::string& out) {
    if (!v.is_string()) {
      why = std::string("\"") + what + "\" is a text";
      return false;
    }
    return ToEngineText(v.get<std::string>(), out, why);
  };
  // Whole numbers 0 to 9999 only: 2.0 is refused because it is not an integer. The range is
  // checked on long long before get<int>, so the value fits.
  auto number = [&](const nlohmann::json& v, const char* what, int& out) {
    if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() > 9999) {
      why = std::string("\"") + what + "\" is a whole number from 0 to 9999";
      return false;
    }
    out = v.get<int>();
    return true;
  };
  if (j.contains("name") && !text(j["name"], "name", d.name)) return false;
  if (j.contains("quickSearch") && !text(j["quickSearch"], "quickSearch", d.quickSearchField)) return false;
  // Fields become d.fields in array order, which is their display order.
  for (const auto& f : j["fields"]) {
    if (!f.is_object()) {
      why = "each field is an object";
      return false;
    }
    FieldDescription fd;
    std::string typeName;
    // text() fills why for a non-string name; the generic message here covers a missing key.
    if (!f.contains("name") || !text(f["name"], "name", fd.name)) {
      if (why.empty()) why = "each field has a \"name\"";
      return false;
    }
    // Without "type", fd.type keeps FieldDescription's default; FieldTypeFromName answers 0 or
    // less for an unknown name.
    if (f.contains("type")) {
      if (!text(f["type"], "type", typeName)) return false;
      fd.type = FieldTypeFromName(typeName.c_str());
      if (fd.type <= 0) {
        why = "'" + typeName + "' is not a field type";
        return false;
      }
    }
    if (f.contains("size") && !number(f["size"], "size", fd.size)) return false;
    if (f.contains("width") && !number(f["width"], "width", fd.width)) return false;
    if (f.contains("default") && !text(f["default"], "default", fd.defaultValue)) return false;
    if (f.contains("formula") && !text(f["formula"], "formula", fd.formula)) return false;
    // "rule" writes the same member as "formula", and is read later, so when both are given "rule"
    // wins.
    if (f.contains("rule") && !text(f["rule"], "rule", fd.formula)) return false;
    if (f.contains("result")) {
      std::string kind;
      if (!text(f["result"], "result", kind)) return false;
      // A negative kind means the name is not one of the listed results.
      fd.resultKind = CalcResultKindFromName(kind);
      if (fd.resultKind < 0) {
        why = "'" + kind + "' is not a result (float4 ... float1, integer, time, date)";
        return false;
      }
    }
    if (f.contains("hidden")) {
      if (!f["hidden"].is_boolean()) {
        why = "\"hidden\" is true or false";
        return false;
      }
      fd.hidden = f["hidden"].get<bool>();
    }
    // What a Link, Linked, DB Popup or Relationship field refers to.
    for (const auto& [key, member] : {std::pair{"database", &FieldReference::database},
                                      std::pair{"linkField", &FieldReference::linkField},
                                      std::pair{"linkedField", &FieldReference::linkedField},
                                      std::pair{"valueField", &FieldReference::valueField}}) {
      if (!f.contains(key)) continue;
      const auto& v = f[key];
      std::string t;
      if (v.is_number_integer() && std::string(key) != "database") {
        t = std::to_string(v.get<long long>());
      } else if (!text(v, key, t)) {
        // For a field key of another type, text()'s "is a text" is replaced by the clearer "field
        // number or name"; for "database" it stays.
        if (!v.is_string() && std::string(key) != "database") why = std::string("\"") + key + "\" is a field number or name";
        return false;
      }
      fd.reference.*member = t;
    }
    // Every item must be text; their order is kept.
    if (f.contains("items")) {
      if (!f["items"].is_array()) {
        why = "\"items\" is a list of texts";
        return false;
      }
      for (const auto& item : f["items"]) {
        std::string t;
        if (!text(item, "items", t)) return false;
        fd.items.push_back(t);
      }
    }
    d.fields.push_back(std::move(fd));
  }
  return true;
}

// Register binds the options to the members below, and Run reads them after parsing.
class NewCommand : public Command {
 public:
  CLI::App* Register(CLI::App& app) override {
    auto* cmd = app.add_subcommand(
        "new",
        "Create a new, empty database from a list of fields (NAME:TYPE[:SIZE]) or a small JSON "
        "description. An existing file is not overwritten");
    cmd->add_option("OUT", out_, "Database file to create (.pdb)")->required();
    auto* field = cmd->add_option("--field", fields_,
                                  "A field as NAME:TYPE[:SIZE], e.g. Name:Text:60, Qty:Integer, Price:Float:2 "
                                  "(repeat, in display order; SIZE is a Text or DB Popup field's most "
                                  "characters, default 40, a Float field's decimal places, 0-4, default 2, "
                                  "an External field's bytes, default 40). A field that refers to another database "
                                  "names it after @ and the field there after #: Jobs:Link@Jobs#2 (the "
                                  "child's Linked field), Customer:Linked@Customers#3 (the parent's Link "
                                  "field), Supplier:DB Popup:30@Suppliers#Name; a Relationship names its Link "
                                  "field: Parts:Relationship@Jobs");
    // .excludes(field) means --from-json and --field are never both given, so Run reads only one
    // source.
    cmd->add_option("--from-json", json_,
                    "A JSON description: {\"name\": \"Tasks\", \"quickSearch\": \"Task\", \"fields\": "
                    "[{\"name\": \"Task\", \"type\": \"Text\", \"size\": 60}, {\"name\": \"State\", "
                    "\"type\": \"Popup\", \"items\": [\"Open\", \"Done\"], \"default\": \"Open\"}, "
                    "{\"name\": \"Total\", \"type\": \"Calculated\", \"formula\": \"Qty * Price\", "
                    "\"result\": \"float2\"}]}; also \"width\", \"hidden\", \"rule\" (Conditional), "
                    "and what a field refers to: \"database\" with \"linkField\" (Linked), \"linkedField\" "
                    "(Link) or \"valueField\" (DB Popup); \"linkField\" (Relationship)")
        ->type_name("FILE")
        ->excludes(field);
    cmd->add_option("--name", name_, "Database name (at most 31 characters; default: the name of OUT without its extension)");
    cmd->add_option("--quick-field", quick_, "The quick-search field");
    return cmd;
  }

  // Order: build the description, settle the name, check the limits, refuse an existing OUT, then
  // build, warn and save.
  int Run() override {
    DatabaseDescription d;
    std::string why;
    if (!json_.empty()) {
      std::error_code ec;
      // The size is checked before reading, so an oversized file is never loaded; a file that
      // cannot be examined is reported with the system's message.
      const auto size = std::filesystem::file_size(json_, ec);
      if (ec) return Fail(json_, "cannot read the file: " + ec.message());
      if (size > kMaxJsonBytes) return Fail(json_, "the description is larger than 1 MB");
      std::ifstream in(json_, std::ios::binary);
      std::stringstream s;
      s << in.rdbuf();
      // No callback and exceptions off: invalid JSON comes back as a discarded value instead of
      // throwing.
      const auto j = nlohmann::json::parse(s.str(), nullptr, false);
      if (j.is_discarded()) return Fail(json_, "not valid JSON");
      if (!FromJson(j, d, why)) return Fail(json_, why);
    } else if (fields_.empty()) {
      Fail(out_, "describe the fields with --field NAME:TYPE[:SIZE] or --from-json FILE");
      return kExitUsage;
    }
    // Because of the exclusion, fields_ is empty with --from-json, so this loop only handles
    // --field entries, each converted to engine text before parsing.
    for (const std::string& f : fields_) {
      std::string text;
      FieldDescription fd;
      if (!ToEngineText(f, text, why) || !ParseFieldDescription(text, fd, why)) return Fail(out_, ToUtf8(why));
      d.fields.push_back(fd);
    }
    // --name overrides a name from the JSON.
    if (!name_.empty() && !ToEngineText(name_, d.name, why)) return Fail(out_, why);
    // Fallback is OUT's stem, e.g. "tasks.pdb" gives "tasks"; a stem that cannot be converted or
    // is empty gives "New database".
    if (d.name.empty() && (!ToEngineText(std::filesystem::path(out_).stem().string(), d.name, why) || d.name.empty()))
      d.name = "New database";
    // Applied after the fallback, so a long file stem is refused too; the limit is on the
    // converted text's size.
    if (d.name.size() > 31) return Fail(out_, "the name is longer than 31 characters");
    // --quick-field overrides the JSON's quickSearch.
    if (!quick_.empty() && !ToEngineText(quick_, d.quickSearchField, why)) return Fail(out_, why);
    std::error_code ec;
    if (std::filesystem::exists(out_, ec)) return Fail(out_, "the file already exists; choose another name or remove it first");
    auto db = NewDatabase(context_);
    // Other databases named by its fields are looked for next to it.
    db->SetFileName(out_);
    DesignReport report;
    // A failed build stops with its message; warnings in the report are printed below but do not
    // stop the save.
    if (const Result built = BuildNewDatabase(*db, d, &report); !built) return Fail(out_, ToUtf8(built.message));
    for (const std::string& w : report.warnings) std::cerr << "corvane-cli: " << out_ << ": warning: " << ToUtf8(w) << "\n";
    // Failure gives the failure exit code with no message printed here.
    if (!SaveDatabase(*db, out_)) return kExitFailure;
    std::cout << "Created " << out_ << ": " << d.fields.size() << " field" << (d.fields.size() == 1 ? "" : "s") << "\n";
    return kExitOK;
  }

 private:
  std::string out_, json_, name_, quick_;
  std::vector<std::string> fields_;
};

}  // namespace

std::unique_ptr<Command> MakeNewCommand() { return std::make_unique<NewCommand>(); }

}  // namespace corvane::cli
