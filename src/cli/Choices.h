// Options whose value is one of a fixed set of words. The set checks the
// value when it is parsed and stays known for the option, so that the manual
// pages and the shell completion offer exactly the words that are accepted.
#pragma once

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

namespace corvane::cli {

// Accepts only `values` for the option (compared exactly) and keeps them.
CLI::Option* OneOf(CLI::Option* option, const std::vector<std::string>& values);

// Keeps the words of an option that checks its value itself, for example
// with a transformer that maps the words to an enumeration.
CLI::Option* KeepChoices(CLI::Option* option, const std::vector<std::string>& values);

// The words kept for the option, in the order given; empty for any other.
std::vector<std::string> ChoicesOf(const CLI::Option& option);

}  // namespace corvane::cli
