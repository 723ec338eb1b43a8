#include "cli/Commands.h"

namespace corvane::cli {

std::vector<std::unique_ptr<Command>> AllCommands() {
  std::vector<std::unique_ptr<Command>> all;
  all.push_back(MakeInfoCommand());
  all.push_back(MakeFieldsCommand());
  all.push_back(MakeDumpCommand());
  all.push_back(MakeCheckCommand());
  all.push_back(MakeCopyCommand());
  return all;
}

// Until the forms library reports on forms files, nothing is forwarded.
void ForwardFormsFile(const std::string&, const char*, bool, int*) {}

}  // namespace corvane::cli
