// corvane-cli forms FILE [--db DATABASE]: the forms of a forms file and their
// controls; and the forms-file side of info and check.
#include <iostream>

#include "cli/CliSupport.h"
#include "cli/Command.h"
#include "cli/Commands.h"
#include "forms/FormsReport.h"

namespace corvane::cli {
namespace {

// Indexed by platform number, both for the text start-form list and as the JSON startForm keys.
const char* kPlatformNames[kNumPlatforms] = {"Palm", "PPC", "Desktop", "Fourth"};

// Lists every set start-form flag as platform and kind. Palm kind 1 plus Desktop kind 0 gives
// "Palm kind 1, Desktop kind 0", and no flags gives "-".
std::string StartFormText(const FormListingEntry& form) {
  std::string text;
  for (int p = 0; p < kNumPlatforms; ++p)
    for (int kind = 0; kind < 2; ++kind)
      if (form.startForm[p][kind]) {
        if (!text.empty()) text += ", ";
        text += std::string(kPlatformNames[p]) + " kind " + std::to_string(kind);
      }
  return text.empty() ? "-" : text;
}

// Joins the scale factors with single spaces. With none it is empty, not "-".
std::string ScaleText(const FormListingEntry& form) {
  std::string text;
  for (const auto& s : form.scaleFactors) text += (text.empty() ? "" : " ") + ToUtf8(s);
  return text;
}

class FormsCommand : public Command {
 public:
  CLI::App* Register(CLI::App& app) override {
    auto* cmd = app.add_subcommand(
        "forms", "List the forms of a forms file (ID, start-form flags, controls, scale factors) "
                 "and each control (ID, rectangle, description)");
    cmd->add_option("FILE", path_, "Forms file")->required();
    cmd->add_option("--db", db_, "Database whose field names the controls show")->type_name("FILE");
    AddFormatOption(*cmd, format_, false);
    return cmd;
  }

  int Run() override {
    FormListing listing;
    // Passing nullptr without --db means the controls are listed without field names from a
    // database. listing is filled only on success.
    if (const Result listed = ListForms(path_, db_.empty() ? nullptr : &db_, listing); !listed) {
      // A database given where its forms file belongs is named as one.
      if (NewDatabase(context_)->OpenFile(path_).ok())
        return Fail(path_, "this is a Corvane database, not a forms file; 'forms' lists the forms "
                           "file that goes with a database (use 'info' or 'dump' for the database)");
      return Fail(path_, listed.message);
    }
    if (format_ == Format::kJson) {
      nlohmann::json forms = nlohmann::json::array();
      for (const auto& f : listing.forms) {
        nlohmann::json controls = nlohmann::json::array();
        for (const auto& c : f.controls)
          controls.push_back({{"id", c.id},
                              {"type", c.type},
                              {"rect", {c.bounds.topLeft.x, c.bounds.topLeft.y,
                                        c.bounds.extent.x, c.bounds.extent.y}},
                              {"field", c.field},
                              {"fieldName", ToUtf8(c.fieldName)},
                              {"description", ToUtf8(c.description)}});
        nlohmann::json start = nlohmann::json::object();
        for (int p = 0; p < kNumPlatforms; ++p)
          start[kPlatformNames[p]] = {f.startForm[p][0], f.startForm[p][1]};
        nlohmann::json scales = nlohmann::json::array();
        for (const auto& s : f.scaleFactors) scales.push_back(ToUtf8(s));
        forms.push_back({{"id", f.formID},
                         {"version", f.version},
                         {"startForm", start},
                         {"controlCount", f.controlCount},
                         {"scaleFactors", scales},
                         {"controls", controls}});
      }
      std::cout << nlohmann::json{{"name", ToUtf8(listing.name)}, {"forms", forms}}.dump(2) << "\n";
      return kExitOK;
    }
    // Text mode prints a header line, then for each form a summary line followed by its control
    // table.
    std::cout << "Forms file " << ToUtf8(listing.name) << ": " << listing.forms.size()
              << " form(s)\n";
    for (const auto& f : listing.forms) {
      std::cout << "\nForm " << f.formID << "  start form: " << StartFormText(f)
                << "  controls: " << f.controlCount << "  scale: " << ScaleText(f) << "\n";
      std::vector<std::vector<std::string>> rows = {{"  ID", "RECT (x y w h)", "DESCRIPTION"}};
      for (const auto& c : f.controls)
        rows.push_back({"  " + std::to_string(c.id),
                        std::to_string(c.bounds.topLeft.x) + " " + std::to_string(c.bounds.topLeft.y) +
                            " " + std::to_string(c.bounds.extent.x) + " " +
                            std::to_string(c.bounds.extent.y),
                        ToUtf8(c.description)});
      PrintTable(rows, std::cout);
    }
    return kExitOK;
  }

 private:
  std::string path_, db_;
  Format format_ = Format::kText;
};

}  // namespace

std::unique_ptr<Command> MakeFormsCommand() { return std::make_unique<FormsCommand>(); }

// Leaves *handled untouched when the header does not describe a forms file, so the caller can
// treat the path as something else. For check it prints each problem and sets *handled to 1 if
// sound or -1 if not. Otherwise it prints the header summary and sets 1.
void ForwardFormsFile(const std::string& path, const char* command, bool json, int* handled) {
  FormsHeaderSummary summary;
  std::string error;
  if (DescribeFormsHeader(path, summary, error) != 1) return;  // not a forms file
  if (std::string(command) == "check") {
    std::vector<std::string> problems;
    const int sound = CheckFormsFile(path, problems);
    for (const auto& p : problems) std::cout << path << ": " << p << "\n";
    *handled = sound ? 1 : -1;
    return;
  }
  const auto lines = FormsHeaderLines(summary);
  if (json) {
    nlohmann::json j = {{"kind", "forms file"}};
    // Each header label becomes a JSON key next to "kind", with its value converted to UTF-8.
    for (const auto& [label, value] : lines) j[label] = ToUtf8(value);
    std::cout << j.dump(2) << "\n";
  } else {
    std::vector<std::vector<std::string>> rows = {{"Kind:", "forms file"}};
    for (const auto& [label, value] : lines) rows.push_back({label + ":", ToUtf8(value)});
    PrintTable(rows, std::cout);
  }
  *handled = 1;
}

}  // namespace corvane::cli
