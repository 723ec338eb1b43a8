// corvane-cli copy FILE OUT [--name NAME]: Save As.
#include <iostream>

#include "cli/CliSupport.h"
#include "cli/Command.h"
#include "cli/Commands.h"
#include "engine/Cp1252.h"

namespace corvane::cli {
namespace {

class CopyCommand : public Command {
 public:
  // FILE and OUT are required positionals, so parsing fails before Run when either is missing;
  // --name is optional, and empty means the copy keeps the source's database name.
  CLI::App* Register(CLI::App& app) override {
    auto* cmd = app.add_subcommand("copy", "Open a database and save it under a new path (Save As)");
    cmd->add_option("FILE", path_, "Database file to read")->required();
    cmd->add_option("OUT", out_, "Path of the copy")->required();
    cmd->add_option("--name", name_, "Database name of the copy (at most 31 characters)");
    return cmd;
  }

  int Run() override {
    // Checked before anything is opened, so a rejected pair of paths reads nothing and ends as a
    // usage error; the source is only read, and the copy goes to OUT.
    if (!DistinctFiles(path_, out_)) return kExitUsage;
    auto doc = OpenDatabase(context_, path_);
    if (!doc) return kExitFailure;
    Database* db = &doc->database();
    if (!name_.empty()) {
      std::string name;
      std::size_t bad = 0;
      if (!Utf8ToCp1252(name_, name, &bad))
        return Fail(out_, "the name cannot be written in the database's character set");
      // The limit is counted after conversion, one Windows-1252 byte per character, so a name of
      // 31 accented letters passes although its UTF-8 form is longer.
      if (name.size() > 31) return Fail(out_, "the name is longer than 31 characters");
      db->Store().SetDatabaseName(name);
    }
    if (!SaveDocument(*doc, out_, out_)) return kExitFailure;
    return kExitOK;
  }

 private:
  std::string path_, out_, name_;
};

}  // namespace

std::unique_ptr<Command> MakeCopyCommand() { return std::make_unique<CopyCommand>(); }

}  // namespace corvane::cli
