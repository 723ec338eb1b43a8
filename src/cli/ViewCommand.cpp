// corvane-cli view add|rename|delete|copy|set|filter|sort|activate:
// designing the views of a database.
#include <iostream>
#include <optional>

#include "cli/CliSupport.h"
#include "cli/Command.h"
#include "cli/Commands.h"
#include "cli/DesignSupport.h"
#include "engine/design/DesignViews.h"

namespace corvane::cli {
namespace {

using namespace design;

// Recorded by the callback in Add for whichever subcommand was parsed.
enum class Action { kAdd, kRename, kDelete, kCopy, kSet, kFilter, kSort, kActivate };

class ViewCommand : public Command {
 public:
  // Every subcommand goes through Add, which gives it FILE, the permission password options and
  // its action.
  CLI::App* Register(CLI::App& app) override {
    auto* cmd = app.add_subcommand(
        "view",
        "Design the views of a database: add, rename, delete, copy, the fields shown, the six "
        "filters, the sort keys and the active view. Views are named by number (1 = first, as "
        "'views' lists them) or by name");
    cmd->require_subcommand(1);

    auto* add = Add(*cmd, Action::kAdd, "add", "Add a view holding what the database shows now: field order, columns, filters, sort keys");
    add->add_option("NAME", name_, "The view's name (at most 31 characters)")->required();

    auto* rename = Add(*cmd, Action::kRename, "rename", "Give a view a new name");
    rename->add_option("VIEW", view_, "A view by number or name")->required();
    rename->add_option("NAME", name_, "The new name")->required();

    auto* remove = Add(*cmd, Action::kDelete, "delete", "Delete a view; the views after it move up");
    remove->add_option("VIEW", view_, "A view by number or name")->required();

    auto* copy = Add(*cmd, Action::kCopy, "copy", "Copy a view under a new name");
    copy->add_option("VIEW", view_, "A view by number or name")->required();
    copy->add_option("NAME", name_, "The copy's name")->required();

    auto* set = Add(*cmd, Action::kSet, "set", "Choose the fields a view shows as columns, in order");
    set->add_option("VIEW", view_, "A view by number or name")->required();
    set->add_option("--field", fields_, "A field to show (repeat in the order wanted); the other fields get no column")->required();

    auto* filter = Add(*cmd, Action::kFilter, "filter",
                       "Set or clear one of a view's six filters. The filters are evaluated left to right: "
                       "each is joined to those before it by AND (or OR with --or); --open and --close put "
                       "parentheses around filters");
    filter->add_option("VIEW", view_, "A view by number or name")->required();
    // CLI::Range keeps SLOT within 1..6; Run turns it into a 0-based index.
    filter->add_option("SLOT", slot_, "The filter's number, 1-6")->required()->check(CLI::Range(1, 6));
    filter->add_option("--field", field_, "The field tested (not an enciphered one)");
    auto* contains = filter->add_option("--contains", contains_, "Text, Note and Conditional fields: the value contains this text, ignoring case ('' : the value is empty)");
    // expected(2) makes --between take exactly two values, LOW then HIGH.
    auto* between = filter->add_option("--between", between_, "Numbers, dates, times: LOW HIGH, both included")->expected(2);
    auto* is = filter->add_option("--is", is_, "Popup: the item's text; Check box: checked or unchecked");
    auto* range = filter->add_option("--range", range_,
                                     "Date: this-year, this-month, this-week, last-year, last-month, last-week, "
                                     "past-7-days, past-month, past-year, yesterday, today, tomorrow, next-7-days, "
                                     "next-month, next-year, past-days, past-months, past-years, next-days, "
                                     "next-months, next-years (the last six take --count)");
    filter->add_option("--count", count_, "n of the date ranges that take one");
    auto* clear = filter->add_flag("--clear", clear_, "Clear the filter");
    // The excludes chains make the four tests and --clear mutually exclusive in pairs. --field,
    // --not, --or, --open and --close may still be given with --clear; Run ignores them then.
    contains->excludes(between)->excludes(is)->excludes(range)->excludes(clear);
    between->excludes(is)->excludes(range)->excludes(clear);
    is->excludes(range)->excludes(clear);
    range->excludes(clear);
    filter->add_flag("--not", negate_, "Negate the test");
    filter->add_flag("--or", or_, "Join to the filters before it by OR (default AND)");
    filter->add_flag("--open", open_, "An opening parenthesis before this filter");
    filter->add_flag("--close", close_, "A closing parenthesis after this filter");

    auto* sort = Add(*cmd, Action::kSort, "sort", "Set a view's sort keys (none given: no sorting)");
    sort->add_option("VIEW", view_, "A view by number or name")->required();
    // Each key's ":desc" or ":asc" suffix is split off in Run.
    sort->add_option("--key", keys_, "FIELD or FIELD:desc, up to three, most significant first");

    auto* activate = Add(*cmd, Action::kActivate, "activate",
                         "Make a view the active one: the database opens showing its records, sorted and filtered by it");
    activate->add_option("VIEW", view_, "A view by number or name")->required();
    return cmd;
  }

  // Every action but add first resolves the view. A given name is converted to engine text once,
  // before the switch, for add, rename and copy.
  int Run() override {
    auto doc = OpenForDesign(context_, path_, options_.passwords);
    if (!doc) return kExitFailure;
    Database* db = &doc->database();
    DesignReport report;
    Result result;
    std::string name;
    // Stays -1 for add, which takes no view.
    int view = -1;
    if (action_ != Action::kAdd) {
      // A negative index ends the command with failure; no message is printed here.
      view = DesignView(*db, path_, view_);
      if (view < 0) return kExitFailure;
    }
    if (!name_.empty() && !EngineText(path_, name_, name)) return kExitFailure;
    switch (action_) {
      case Action::kAdd: result = AddView(*db, name, nullptr, report); break;
      case Action::kRename: result = RenameView(*db, view, name, report); break;
      case Action::kDelete: result = DeleteView(*db, view, report); break;
      case Action::kCopy: result = CopyView(*db, view, name, nullptr, report); break;
      // Fields are resolved in the order given. The first unknown one ends the command before the
      // view is changed.
      case Action::kSet: {
        std::vector<int> fields;
        for (const std::string& f : fields_) {
          const int field = DesignField(*db, path_, f);
          if (field < 0) return kExitFailure;
          fields.push_back(field);
        }
        result = SetViewFields(*db, view, fields, report);
        break;
      }
      case Action::kFilter: {
        // The filter starts cleared, so with --clear the cleared filter is written as it is.
        FilterType filter;
        ClearFilter(filter);
        if (!clear_) {
          if (field_.empty()) return Fail(path_, "name the field tested with --field");
          FilterSpec wanted;
          wanted.field = DesignField(*db, path_, field_);
          if (wanted.field < 0) return kExitFailure;
          // The options exclude each other, so at most one test is present. The order of checks
          // matters only when none is given, which falls through to the error.
          if (contains_) {
            wanted.test = FilterTest::kContains;
            if (!EngineText(path_, *contains_, wanted.text)) return kExitFailure;
          } else if (between_.size() == 2) {
            wanted.test = FilterTest::kBetween;
            if (!EngineText(path_, between_[0], wanted.text) || !EngineText(path_, between_[1], wanted.high)) return kExitFailure;
          } else if (is_) {
            wanted.test = FilterTest::kIs;
            if (!EngineText(path_, *is_, wanted.text)) return kExitFailure;
          } else if (range_) {
            wanted.test = FilterTest::kPreset;
            wanted.preset = DateRangePresetFromName(*range_);
            // A negative preset means the name is not one of the date ranges.
            if (wanted.preset < 0) return Fail(path_, "no date range '" + *range_ + "' (see --help)");
            // count_ is passed for every preset; it stays 0 unless --count is given.
            wanted.count = count_;
          } else {
            return Fail(path_, "give the test: --contains, --between, --is or --range (or --clear)");
          }
          wanted.negate = negate_;
          wanted.joinWithOr = or_;
          wanted.openParen = open_;
          wanted.closeParen = close_;
          std::string why;
          // BuildFilter checks the test against the field and gives its reason, which ToUtf8
          // converts for the message.
          if (!BuildFilter(*db, wanted, filter, why)) return Fail(path_, ToUtf8(why));
        }
        // SLOT 3 becomes filter index 2.
        result = SetViewFilter(*db, view, slot_ - 1, filter, report);
        break;
      }
      case Action::kSort: {
        std::vector<SortKey> keys;
        for (const std::string& k : keys_) {
          std::string fieldText = k;
          bool ascending = true;
          // rfind splits at the last colon, and only "asc" or "desc" counts as a suffix.
          // "Due:Date:desc" gives field "Due:Date", descending. "Due:Date" stays a whole field
          // name, ascending.
          const std::size_t colon = k.rfind(':');
          if (colon != std::string::npos && (k.substr(colon + 1) == "desc" || k.substr(colon + 1) == "asc")) {
            ascending = k.substr(colon + 1) == "asc";
            fieldText = k.substr(0, colon);
          }
          const int field = DesignField(*db, path_, fieldText);
          if (field < 0) return kExitFailure;
          keys.push_back({field, ascending});
        }
        // With no --key given, keys is empty and the view is left unsorted.
        result = SetViewSort(*db, view, keys, report);
        break;
      }
      case Action::kActivate: result = ActivateView(*db, view, report); break;
    }
    return FinishDesign(*doc, path_, result, report, false);
  }

 private:
  // parse_complete_callback records the action once this subcommand has been parsed; FILE is
  // required by every subcommand.
  CLI::App* Add(CLI::App& parent, Action action, const char* name, const char* help) {
    auto* sub = parent.add_subcommand(name, help);
    sub->add_option("FILE", path_, "Database file (.pdb); it is rewritten in place")->required();
    AddPermissionPasswordOptions(*sub, options_.passwords);
    sub->parse_complete_callback([this, action] { action_ = action; });
    return sub;
  }

  // This default is never used for dispatch, because a subcommand is required and its callback
  // always sets the action.
  Action action_ = Action::kAdd;
  std::string path_, view_, name_, field_;
  std::vector<std::string> fields_, keys_, between_;
  std::optional<std::string> contains_, is_, range_;
  // slot_ is always set by the required SLOT for filter. count_ 0 is what the date presets receive
  // without --count.
  int slot_ = 1, count_ = 0;
  bool clear_ = false, negate_ = false, or_ = false, open_ = false, close_ = false;
  DesignCommandOptions options_;
};

}  // namespace

std::unique_ptr<Command> MakeViewCommand() { return std::make_unique<ViewCommand>(); }

}  // namespace corvane::cli
