// corvane-cli field add|rename|delete|move|set|retype: designing the fields
// of a database.
#include <iostream>
#include <optional>

#include "cli/CliSupport.h"
#include "cli/Command.h"
#include "cli/Commands.h"
#include "cli/DesignSupport.h"
#include "engine/design/DesignFields.h"
#include "engine/design/DesignFormulas.h"
#include "engine/design/DesignLinks.h"

namespace corvane::cli {
namespace {

using namespace design;

// Set by the parse-complete callback of whichever subcommand was parsed. Run switches on it to
// pick the one design change to make.
enum class Action { kAdd, kRename, kDelete, kMove, kSet, kRetype };

// Shared by the --type help, the retype TYPE help and the error Type prints. The three texts stay
// the same only while this one list is kept in step with FieldTypeFromName.
const char* const kTypeHelp =
    "Text, Integer, Float, Popup, Checkbox, Unique, Image, Date, Time, Link, Linked, Note, Heading, "
    "DB Popup (or dbpopup), Calculated, Relationship, Conditional or External";

// Exact, case-sensitive words only: "yes" gives true, "Yes" fails. On failure value is left
// unchanged.
bool OnOff(const std::string& text, bool& value) {
  if (text == "on" || text == "yes" || text == "1") { value = true; return true; }
  if (text == "off" || text == "no" || text == "0") { value = false; return true; }
  return false;
}

// Maps the --auto word to the behavior number passed to SetFieldAutoValue: "saved" gives 2. Any
// other word gives -1, which ApplySettings turns into an error.
int AutoValue(const std::string& text) {
  if (text == "none") return 0;
  if (text == "created") return 1;
  if (text == "saved") return 2;
  if (text == "opened") return 3;
  return -1;
}

// One object registers all six subcommands, and they share the same member fields. Only the
// options of the subcommand actually given are filled, and Run reads just the ones its action
// needs.
class FieldCommand : public Command {
 public:
  CLI::App* Register(CLI::App& app) override {
    auto* cmd = app.add_subcommand(
        "field",
        "Design the fields of a database: add, rename, delete, move, change settings or type. Each "
        "change is saved only when the whole database is rewritten; the file is replaced only "
        "once the new one is completely written");
    // Exactly one of add, rename, delete, move, set or retype must follow. Run therefore sees
    // action_ as set by that subcommand's callback rather than the default.
    cmd->require_subcommand(1);

    auto* add = Add(*cmd, Action::kAdd, "add",
                    "Add a field at the end of the display order and of every view. A Link field numbers "
                    "the records; a Linked, DB Popup or Relationship field needs what it refers to "
                    "(--database with --link-field or --value-field; --link-field)");
    add->add_option("NAME", name_, "The field's name (at most 19 characters)")->required();
    // The default_str only affects the help text. The actual default comes from the "Text"
    // initializer of typeName_.
    add->add_option("--type", typeName_, std::string("The type: ") + kTypeHelp)->default_str("Text");
    add->add_option("--size", size_,
                    "Text, DB Popup: the most characters (1-244, default 40); Float: decimal places (0-4, "
                    "default 2); External: bytes (1-4096, default 40)");
    // Given from 1 and stored as given. Run subtracts 1, so --slot 3 becomes slot 2, and -1 (no
    // --slot) lets AddField pick.
    add->add_option("--slot", slot_, "The field number (1-100) to use; default the first free one");
    AddSettings(*add);
    AddReferenceOptions(*add);

    auto* rename = Add(*cmd, Action::kRename, "rename", "Give a field a new name");
    rename->add_option("FIELD", field_, "A field by name or number")->required();
    rename->add_option("NAME", name_, "The new name (at most 19 characters)")->required();

    auto* remove = Add(*cmd, Action::kDelete, "delete",
                       "Delete a field and every value it holds; filters, sort keys and the quick search "
                       "naming it are cleared, its popup items deleted. Refused while a calculated field reads it");
    remove->add_option("FIELD", field_, "A field by name or number")->required();
    // delete takes only --dry-run here. set and retype get the fuller dry-run options from
    // AddDryRunOptions.
    remove->add_flag("--dry-run,-n", options_.dryRun, "List what would be deleted and save nothing");

    auto* move = Add(*cmd, Action::kMove, "move", "Move a field in the display order");
    move->add_option("FIELD", field_, "A field by name or number")->required();
    move->add_option("POSITION", position_, "Its new place among the used fields: 1 is the first")->required();
    // A name or number, resolved by DesignView in Run. Left empty, the change applies to
    // kCurrentView.
    move->add_option("--view", view_, "Change this view's order (by number or name) instead of the current one");

    auto* set = Add(*cmd, Action::kSet, "set",
                    "Change a field's settings: what it refers to, size, column width, record-form "
                    "visibility, export, automatic dates and times, popup items, default, formula or rule");
    set->add_option("FIELD", field_, "A field by name or number")->required();
    set->add_option("--size", size_,
                    "Text, DB Popup: the most characters (1-244; longer values are cut, see --force); Float: "
                    "decimal places (0-4); External: bytes (1-4096)");
    AddSettings(*set);
    AddReferenceOptions(*set);
    set->add_option("--remove-item", removeItems_, "Delete this popup item (repeat for more); refused for an item in use unless --force");
    set->add_option("--default-from", defaultFrom_, "New records take this field's value from the previous record");
    set->add_option("--view", view_, "Width, visibility and export of this view (by number or name) instead of the current one");
    AddDryRunOptions(*set, options_);

    auto* retype = Add(*cmd, Action::kRetype, "retype",
                       "Change a field's type; every value is converted through its text form. Values that "
                       "do not convert are listed and the change is refused unless --force (they become empty)");
    retype->add_option("FIELD", field_, "A field by name or number")->required();
    retype->add_option("TYPE", typeName_, std::string("The new type: ") + kTypeHelp)->required();
    retype->add_option("--size", size_,
                       "Text, DB Popup: the most characters (default: room for the longest value, at least "
                       "40); Float: decimal places (default 2); External: bytes (default 40)");
    AddReferenceOptions(*retype);
    retype->add_option("--formula", formula_, "Calculated: the formula, as 'formula' prints it");
    retype->add_option("--result", result_, "Calculated: float4, float3, float2, float1, integer, time or date");
    retype->add_option("--condition", condition_, "Conditional: the rule, as 'formula' prints it");
    AddDryRunOptions(*retype, options_);
    return cmd;
  }

  int Run() override {
    auto doc = OpenForDesign(context_, path_, options_.passwords);
    if (!doc) return kExitFailure;
    Database* db = &doc->database();
    DesignReport report;
    Result result;
    std::string name;
    int field = -1;
    // Every action but add names an existing field. It is resolved before any change so that a bad
    // FIELD stops the command with the database untouched.
    if (action_ != Action::kAdd) {
      field = DesignField(*db, path_, field_);
      if (field < 0) return kExitFailure;
    }
    int view = kCurrentView;
    if (!view_.empty()) {
      view = DesignView(*db, path_, view_);
      if (view < 0) return kExitFailure;
    }
    // The types of all slots are snapshotted before the change and compared afterwards. Any action
    // whose outcome alters a slot's type gets the merge note below, not just retype.
    const auto typesBefore = Types(*db);
    switch (action_) {
      case Action::kAdd: {
        const int type = Type();
        if (type < 0) return kExitUsage;
        // Rejected before AddField runs, so a Conditional field is never added without its rule.
        if (type == kFieldConditional && condition_.empty())
          return Fail(path_, "a Conditional field needs its rule: give --condition");
        if (!EngineText(path_, name_, name)) return kExitFailure;
        FieldReference reference;
        if (!Reference(reference)) return kExitFailure;
        // size_ absent becomes -1 for the type's default size. AddField reports the new slot
        // through field, which ApplySettings then uses.
        result = AddField(*db, {name, type, size_.value_or(-1), slot_ ? *slot_ - 1 : -1, reference}, &field, report);
        if (result) result = ApplySettings(*db, field, view, report);
        break;
      }
      case Action::kRename:
        if (!EngineText(path_, name_, name)) return kExitFailure;
        result = RenameField(*db, field, name, report);
        break;
      case Action::kDelete:
        result = DeleteField(*db, field, options_.Options(), report);
        break;
      case Action::kMove:
        result = MoveField(*db, field, position_, view, report);
        break;
      case Action::kSet: {
        FieldReference reference;
        if (!Reference(reference)) return kExitFailure;
        // Each step runs only while result is still a success, so the first failure skips the
        // rest. result starts as a default Result, which this code treats as success when no
        // reference is given.
        if (!reference.empty()) result = SetFieldReference(*db, field, reference, report);
        if (result && size_) result = SetFieldSize(*db, field, *size_, options_.Options(), report);
        if (result && defaultFrom_) {
          // Resolved only when --default-from is given, and only after the earlier steps
          // succeeded. A bad name stops the command here.
          const int from = DesignField(*db, path_, *defaultFrom_);
          if (from < 0) return kExitFailure;
          result = SetFieldDefaultFromPrevious(*db, field, from, report);
        }
        if (result && !removeItems_.empty()) {
          std::vector<std::string> items;
          if (!EngineTexts(removeItems_, items)) return kExitFailure;
          result = RemovePopupItems(*db, field, items, options_.Options(), report);
        }
        if (result) result = ApplySettings(*db, field, view, report);
        // Every step succeeded but none recorded a change, as with "field set Price" and no
        // options. This is reported as a failure rather than saving an unchanged file.
        if (result && report.changes.empty()) return Fail(path_, "nothing to change: name a setting (see --help)");
        break;
      }
      case Action::kRetype: {
        const int type = Type();
        if (type < 0) return kExitUsage;
        if (type == kFieldConditional && condition_.empty())
          return Fail(path_, "a Conditional field needs its rule: give --condition");
        FieldReference reference;
        if (!Reference(reference)) return kExitFailure;
        // size_ absent becomes -1, letting RetypeField choose the size described in the retype
        // --size help.
        result = RetypeField(*db, field, type, size_.value_or(-1), reference, options_.Options(), report);
        if (result) result = ApplySettings(*db, field, view, report);
        break;
      }
    }
    // Added only when the change succeeded and is really saved. A dry run or a failure never gets
    // the note.
    if (result && !options_.dryRun && Types(*db) != typesBefore)
      report.changes.push_back("note: the field types changed, so other copies of this database no longer merge "
                               "with this one; replace them with this file");
    // FinishDesign receives the result, the collected report and the dry-run flag together, and
    // decides from them what is printed and saved.
    return FinishDesign(*doc, path_, result, report, options_.dryRun);
  }

 private:
  // Gives each subcommand the same FILE and password options, bound to the shared path_ and
  // options_. It registers a callback that records which action was parsed.
  CLI::App* Add(CLI::App& parent, Action action, const char* name, const char* help) {
    auto* sub = parent.add_subcommand(name, help);
    sub->add_option("FILE", path_, "Database file (.pdb); it is rewritten in place")->required();
    AddDesignPasswordOptions(*sub, options_);
    // Captures this, so the command object must outlive parsing. It runs once the subcommand's
    // arguments are fully parsed.
    sub->parse_complete_callback([this, action] { action_ = action; });
    return sub;
  }

  // Used by add and set only. retype declares its own --formula, --result and --condition because
  // it takes none of the other settings.
  void AddSettings(CLI::App& cmd) {
    cmd.add_option("--width", width_, "Column width in the list, in pixels (0 hides the column)");
    cmd.add_option("--visible", visible_, "on or off: shown on the record form");
    cmd.add_option("--export", export_, "on or off: included when the records are exported");
    cmd.add_option("--auto", auto_, "Date: none, created, saved or opened; Time: none, created or saved. When the field is set to today or now");
    cmd.add_option("--item", items_, "Add this popup item (repeat for more; at most 60 items)");
    cmd.add_option("--default", default_, "The value of a new record, in the field's text form ('' clears it)");
    cmd.add_option("--formula", formula_, "Calculated: the formula, as 'formula' prints it, e.g. \"(Price * Qty) + 5\"");
    cmd.add_option("--result", result_, "Calculated: float4, float3, float2, float1, integer, time or date");
    cmd.add_option("--condition", condition_,
                   "Conditional: the rule, e.g. \"If Status = \\\"Yes\\\" then \\\"Paid\\\" else \\\"Open\\\"\"");
    cmd.add_option("--popup-mode", popupMode_, "How the record form offers the popup list (0 none, 1 list; 0-255)");
  }

  // All four are optional strings, so an option that was not given stays distinct from one given
  // as an empty value.
  void AddReferenceOptions(CLI::App& cmd) {
    cmd.add_option("--database", database_,
                   "Link: its child database; Linked: its parent database; DB Popup: the database whose "
                   "values it offers. The database's name (at most 31 characters), by which the handheld "
                   "finds it; checked when its file is in this folder, taken as given (with a warning) "
                   "when not")
        ->type_name("NAME");
    cmd.add_option("--link-field", linkField_,
                   "Linked: the parent's Link field; Relationship: the Link field of this database it goes "
                   "through. By number (from 1) or by name")
        ->type_name("FIELD");
    cmd.add_option("--linked-field", linkedField_,
                   "Link: the child's Linked field; Relationship: the child's Linked field (default: that of "
                   "its Link field). By number (from 1) or by name")
        ->type_name("FIELD");
    cmd.add_option("--value-field", valueField_,
                   "DB Popup: the field of --database whose values it offers (a Text, Note, DB Popup or "
                   "Conditional field). By number (from 1) or by name")
        ->type_name("FIELD");
  }

  // The reference options as engine text; false after printing why.
  bool Reference(FieldReference& reference) {
    // Pairs each option with the FieldReference member it fills. Options not given leave their
    // member untouched, and the first text that fails conversion stops the loop with false.
    const std::pair<const std::optional<std::string>*, std::optional<std::string>*> parts[] = {
        {&database_, &reference.database},
        {&linkField_, &reference.linkField},
        {&linkedField_, &reference.linkedField},
        {&valueField_, &reference.valueField}};
    for (const auto& [given, into] : parts) {
      if (!*given) continue;
      std::string text;
      if (!EngineText(path_, **given, text)) return false;
      *into = text;
    }
    return true;
  }

  // Copies the fieldtype of each of the kNumFields slots from the master record. Run compares two
  // such copies to detect a type change.
  std::array<int, kNumFields> Types(const Database& db) const {
    std::array<int, kNumFields> t{};
    for (int f = 0; f < kNumFields; ++f) t[static_cast<std::size_t>(f)] = db.GetMasterRecord().Fields[static_cast<std::size_t>(f)].fieldtype;
    return t;
  }

  // Looks the name up and prints an error naming the accepted types when it is not recognised.
  // Callers stop when the result is negative.
  int Type() {
    const int type = FieldTypeFromName(typeName_.c_str());
    if (type <= 0) Fail(path_, "'" + typeName_ + "' is not a field type (" + kTypeHelp + ")");
    return type;
  }

  // Converts each text in order, appending to out. It stops at the first text that cannot be
  // converted, with the earlier ones already in out.
  bool EngineTexts(const std::vector<std::string>& in, std::vector<std::string>& out) {
    for (const std::string& s : in) {
      std::string t;
      if (!EngineText(path_, s, t)) return false;
      out.push_back(t);
    }
    return true;
  }

  // Applies each given setting in a fixed order: width, visibility, export, auto value, popup
  // items, default, formula or result, rule, and popup mode. Each runs only while the previous
  // ones succeeded. A malformed option value fails at once with Result::Fail(0, ...).
  Result ApplySettings(Database& db, int field, int view, DesignReport& report) {
    Result r;
    if (width_) r = SetFieldWidth(db, field, *width_, view, report);
    // Shared by --visible and --export. Each parse overwrites it before use.
    bool on = false;
    if (r && visible_) {
      if (!OnOff(*visible_, on)) return Result::Fail(0, "--visible takes on or off");
      r = SetFieldVisible(db, field, on, view, report);
    }
    if (r && export_) {
      if (!OnOff(*export_, on)) return Result::Fail(0, "--export takes on or off");
      r = SetFieldExportable(db, field, on, view, report);
    }
    if (r && auto_) {
      const int behavior = AutoValue(*auto_);
      if (behavior < 0) return Result::Fail(0, "--auto takes none, created, saved or opened");
      r = SetFieldAutoValue(db, field, behavior, report);
    }
    if (r && !items_.empty()) {
      std::vector<std::string> items;
      if (!EngineTexts(items_, items)) return Result::Fail(0, "an item holds characters Windows-1252 cannot represent");
      r = AddPopupItems(db, field, items, report);
    }
    if (r && default_) {
      std::string text;
      if (!EngineText(path_, *default_, text)) return Result::Fail(0, "the default holds characters Windows-1252 cannot represent");
      r = SetFieldDefault(db, field, text, report);
    }
    // A --result without --formula changes only the result kind. A --formula without --result
    // passes kind -1.
    if (r && (!formula_.empty() || !result_.empty())) {
      int kind = -1;
      // kind is assigned only when --result is given, and an unknown name fails before anything is
      // changed.
      if (!result_.empty() && (kind = CalcResultKindFromName(result_)) < 0)
        return Result::Fail(0, "--result takes float4, float3, float2, float1, integer, time or date");
      if (formula_.empty()) {
        r = SetFieldResultKind(db, field, kind, report);
      } else {
        std::string text;
        if (!EngineText(path_, formula_, text)) return Result::Fail(0, "the formula cannot be read");
        r = SetFieldFormula(db, field, text, kind, report);
      }
    }
    if (r && !condition_.empty()) {
      std::string text;
      if (!EngineText(path_, condition_, text)) return Result::Fail(0, "the rule cannot be read");
      r = SetFieldCondition(db, field, text, report);
    }
    // Only when --popup-mode was given. The 0-255 range in its help is not checked here.
    if (r && popupMode_) r = SetFieldPopupMode(db, field, *popupMode_, report);
    return r;
  }

  Action action_ = Action::kAdd;
  std::string path_, field_, name_, typeName_ = "Text", view_, formula_, result_, condition_;
  std::optional<int> size_, slot_, width_, popupMode_;
  std::optional<std::string> visible_, export_, auto_, default_, defaultFrom_;
  std::optional<std::string> database_, linkField_, linkedField_, valueField_;
  std::vector<std::string> items_, removeItems_;
  // The new place among used fields, from 1, as the move POSITION help says.
  int position_ = 0;
  DesignCommandOptions options_;
};

}  // namespace

std::unique_ptr<Command> MakeFieldCommand() { return std::make_unique<FieldCommand>(); }

}  // namespace corvane::cli
