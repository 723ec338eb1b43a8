// One command of corvane-cli. Each command lives in its own source file,
// registers its options with the argument parser and runs on its own.
#pragma once

#include <CLI/CLI.hpp>
#include <memory>
#include <vector>

#include "engine/EngineContext.h"

namespace corvane::cli {

// Exit codes shared by every command.
inline constexpr int kExitOK = 0;
inline constexpr int kExitFailure = 1;  // the file could not be processed, or check found problems
inline constexpr int kExitUsage = 2;    // the command line was wrong

class Command {
 public:
  virtual ~Command() = default;
  // Adds the subcommand and its options.
  virtual CLI::App* Register(CLI::App& app) = 0;
  // Runs the command once its options were parsed; returns the exit code.
  virtual int Run() = 0;

 protected:
  // The formats, delimited-text settings, clock and identities of this
  // command's databases.
  EngineContext context_;
};

// Every command, in the order `--help` lists them.
std::vector<std::unique_ptr<Command>> AllCommands();

}  // namespace corvane::cli
