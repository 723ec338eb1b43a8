#include "cli/Choices.h"

#include <map>

namespace corvane::cli {
namespace {

// CLI11 keeps no user data on an option, so the words are kept here, by
// option. The option's name is kept as well: when a later parser (tests
// build several) reuses an address for an option of another name, the
// earlier option's words are not taken for its own.
struct Kept {
  std::string name;
  std::vector<std::string> values;
};

std::map<const CLI::Option*, Kept>& KeptChoices() {
  static std::map<const CLI::Option*, Kept> kept;
  return kept;
}

}  // namespace

CLI::Option* OneOf(CLI::Option* option, const std::vector<std::string>& values) {
  option->check(CLI::IsMember(values));
  return KeepChoices(option, values);
}

CLI::Option* KeepChoices(CLI::Option* option, const std::vector<std::string>& values) {
  KeptChoices()[option] = Kept{option->get_name(), values};
  return option;
}

std::vector<std::string> ChoicesOf(const CLI::Option& option) {
  const auto found = KeptChoices().find(&option);
  if (found == KeptChoices().end() || found->second.name != option.get_name()) return {};
  return found->second.values;
}

}  // namespace corvane::cli
