// Runs the built corvane-cli and captures what it prints.
#pragma once

#include "TempDir.h"

#include <filesystem>
#include <string>
#include <vector>

namespace corvane::testing {

struct CliResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs corvane-cli with the arguments (each passed as one word).
CliResult RunCli(const std::vector<std::string>& args, const std::string& stdinText = "");

// The same with standard output going to `stdoutPath` (e.g. "/dev/full");
// `out` stays empty.
CliResult RunCliInto(const std::vector<std::string>& args, const std::string& stdoutPath);

// The same, killed when it has not ended after `seconds` (a command that
// would wait for ever): its exit code is then -2.
CliResult RunCliOrKill(const std::vector<std::string>& args, int seconds);

// Writes the sample databases into the folder (Contacts.pdb, Inventory.pdb).
void MakeSamples(const TempDir& dir);

}  // namespace corvane::testing
