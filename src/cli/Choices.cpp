#include "cli/Choices.h"

namespace corvane::cli {
namespace {

// CLI11 keeps no user data on an option, so the words ride on a validator
// that accepts every value and says nothing in the help: its name is this
// prefix followed by the words, each ended by the separator.
constexpr std::string_view kChoicesPrefix = "choices:";
constexpr char kSeparator = '\x1f';

}  // namespace

CLI::Option* OneOf(CLI::Option* option, const std::vector<std::string>& values) {
  option->check(CLI::IsMember(values));
  return KeepChoices(option, values);
}

CLI::Option* KeepChoices(CLI::Option* option, const std::vector<std::string>& values) {
  std::string name(kChoicesPrefix);
  for (const std::string& value : values) name += value + kSeparator;
  option->check(CLI::Validator([](const std::string&) { return std::string(); }, std::string(), name));
  return option;
}

std::vector<std::string> ChoicesOf(const CLI::Option& option) {
  // Looking a validator up does not change the option; CLI11 only offers it
  // on a non-const one.
  auto& readable = const_cast<CLI::Option&>(option);
  for (int i = 0;; ++i) {
    const CLI::Validator* validator = nullptr;
    try {
      validator = readable.get_validator(i);
    } catch (const CLI::OptionNotFound&) {
      return {};
    }
    const std::string& name = validator->get_name();
    if (name.rfind(kChoicesPrefix, 0) != 0) continue;
    std::vector<std::string> values;
    std::string word;
    for (std::size_t k = kChoicesPrefix.size(); k < name.size(); ++k) {
      if (name[k] == kSeparator) {
        values.push_back(std::move(word));
        word.clear();
      } else {
        word += name[k];
      }
    }
    return values;
  }
}

}  // namespace corvane::cli
