// corvane-cli views FILE: the views of a database with their filters and
// sort keys in words.
#include <iostream>

#include "cli/CliSupport.h"
#include "cli/Command.h"
#include "cli/Commands.h"
#include "cli/RecordText.h"
#include "cli/ViewSupport.h"

namespace corvane::cli {
namespace {

// Read-only subcommand: it opens the database, prints its views and current filters and sorts, and
// saves nothing.
class ViewsCommand : public Command {
 public:
  CLI::App* Register(CLI::App& app) override {
    auto* cmd = app.add_subcommand(
        "views",
        "List the views of a database: number, name, filters and sort keys, and the filters and "
        "sort keys in use now. Filters are joined left to right without precedence: A OR B AND C "
        "means (A OR B) AND C; parentheses show the groups as they are evaluated. Views are "
        "numbered from 1, as 'dump --view' and 'find --view' take them.");
    cmd->add_option("FILE", path_, "Database file (.pdb)")->required();
    AddFormatOption(*cmd, format_, false);
    AddTextFormatOptions(*cmd, formats_);
    return cmd;
  }

  int Run() override {
    // A bad text-format option ends with the usage exit code before the file is opened.
    if (!ApplyTextFormats(formats_, context_.formats)) return kExitUsage;
    auto doc = OpenDatabase(context_, path_);
    if (!doc) return kExitFailure;
    Database* db = &doc->database();
    const MasterRecord& m = db->GetMasterRecord(0);
    // Views are counted with ViewCount, so a damaged numviews cannot index past m.views.
    const int count = ViewCount(m);
    if (format_ == Format::kJson) {
      nlohmann::json views = nlohmann::json::array();
      for (int v = 0; v < count; ++v) {
        const ViewType& view = m.views[static_cast<std::size_t>(v)];
        // Numbers are 1-based, matching ChooseView. "selectable" is false exactly when ChooseView
        // would refuse the view (action 1).
        views.push_back({{"number", v + 1},
                         {"name", ToUtf8(FixedText(view.viewname))},
                         {"active", v == m.activeview},
                         {"selectable", view.action != 1},
                         {"action", view.action},
                         {"filters", FiltersJson(*db, view.Filters)},
                         {"filterExpression", FiltersText(*db, view.Filters)},
                         {"sortKeys", SortJson(*db, view.Sorts)},
                         {"sort", SortText(*db, view.Sorts)}});
      }
      // The master record carries its own filters and sorts, which can differ from any view's.
      // They are reported separately as what is in use now.
      nlohmann::json current{{"filters", FiltersJson(*db, m.Filters)},
                             {"filterExpression", FiltersText(*db, m.Filters)},
                             {"sortKeys", SortJson(*db, m.Sorts)},
                             {"sort", SortText(*db, m.Sorts)}};
      // activeView is reported 1-based, like the view numbers, by adding one to the stored index.
      std::cout << nlohmann::json{{"views", views}, {"activeView", m.activeview + 1}, {"current", current}}.dump(2)
                << "\n";
      return kExitOK;
    }
    // Even with no views, the text output still ends with the filters and sort in use.
    if (count == 0) std::cout << "No views.\n";
    for (int v = 0; v < count; ++v) {
      const ViewType& view = m.views[static_cast<std::size_t>(v)];
      std::cout << "View " << v + 1 << ": " << ToUtf8(FixedText(view.viewname))
                << (v == m.activeview ? "  (active)" : "")
                << (view.action == 1 ? "  (runs an action; cannot be chosen)" : "") << "\n"
                << "  Filters: " << FiltersText(*db, view.Filters) << "\n"
                << "  Sort:    " << SortText(*db, view.Sorts) << "\n";
    }
    std::cout << "In use now:\n"
              << "  Filters: " << FiltersText(*db, m.Filters) << "\n"
              << "  Sort:    " << SortText(*db, m.Sorts) << "\n";
    return kExitOK;
  }

 private:
  std::string path_;
  TextFormatOptions formats_;
  // Text output is the default; JSON is chosen through AddFormatOption.
  Format format_ = Format::kText;
};

}  // namespace

std::unique_ptr<Command> MakeViewsCommand() { return std::make_unique<ViewsCommand>(); }

}  // namespace corvane::cli
