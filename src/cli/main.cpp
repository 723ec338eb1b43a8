// corvane-cli: the command-line face of the database engine.
#include <CLI/CLI.hpp>
#include <iostream>

#include "cli/CliApp.h"
#include "cli/CliSupport.h"
#include "cli/Command.h"

int main(int argc, char** argv) {
  using namespace corvane::cli;
  CLI::App app;
  ConfigureApp(app);
  auto commands = AllCommands();
  std::vector<std::pair<CLI::App*, Command*>> registered;
  // Each command is paired with the subcommand it registered, so after parsing, the command behind
  // the parsed subcommand can be found and run.
  for (auto& command : commands) registered.emplace_back(command->Register(app), command.get());
  // A first word that is neither an option nor a command: name the nearest.
  if (argc > 1 && argv[1][0] != '-') {
    const std::string word = argv[1];
    bool known = false;
    for (const CLI::App* sub : AllSubcommands(app)) known = known || sub->get_name() == word;
    if (!known) return UsageFail(UnknownCommandText(app, word));
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    app.exit(e);
    return kExitUsage;
  }
  // Only the first parsed subcommand runs. With no subcommand given, the exit code is kExitUsage.
  for (auto& [sub, command] : registered)
    if (sub->parsed()) return FinishStandardOutput(command->Run());
  return kExitUsage;
}
