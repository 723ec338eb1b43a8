// corvane-cli-docs --man DIR --completion FILE: writes corvane-cli's manual
// pages (corvane-cli.1 and corvane-cli-COMMAND.1) into DIR, removing pages
// of commands that no longer exist, and its bash completion script to FILE.
// Run by the build, so that both follow the program's own definitions.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>

#include "BashCompletion.h"
#include "CommandTree.h"
#include "ManPages.h"
#include "Version.h"
#include "cli/CliApp.h"
#include "cli/Command.h"

namespace {

namespace fs = std::filesystem;
using namespace corvane;

bool WriteText(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) std::cerr << "corvane-cli-docs: " << path.string() << ": cannot write the file\n";
  return static_cast<bool>(out);
}

// Removes pages this run does not write again: a removed command's page.
void RemoveStalePages(const fs::path& dir, const std::string& program,
                      const std::vector<clidocs::ManPage>& pages) {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(dir, error)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(program, 0) != 0) continue;
    std::string page = name;
    if (page.size() > 3 && page.compare(page.size() - 3, 3, ".gz") == 0) page.resize(page.size() - 3);
    const bool current = std::any_of(pages.begin(), pages.end(),
                                     [&](const clidocs::ManPage& p) { return p.fileName == page; });
    if (!current) fs::remove(entry.path(), error);
  }
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App docs{"Writes corvane-cli's manual pages and bash completion script"};
  std::string manDir, completionFile;
  docs.add_option("--man", manDir, "Folder for the manual pages")->required();
  docs.add_option("--completion", completionFile, "File for the bash completion script")->required();
  CLI11_PARSE(docs, argc, argv);

  CLI::App app;
  cli::ConfigureApp(app);
  const auto commands = cli::AllCommands();
  for (const auto& command : commands) command->Register(app);
  const auto program = clidocs::DescribeProgram(app, cli::kProgramSummary, kVersion);

  std::error_code error;
  fs::create_directories(manDir, error);
  const fs::path completion(completionFile);
  if (completion.has_parent_path()) fs::create_directories(completion.parent_path(), error);

  const auto pages = clidocs::ManPages(program);
  RemoveStalePages(manDir, program.name, pages);
  for (const auto& page : pages)
    if (!WriteText(fs::path(manDir) / page.fileName, page.text)) return 1;
  return WriteText(completion, clidocs::BashCompletionScript(program)) ? 0 : 1;
}
