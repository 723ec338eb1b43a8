#include "CliRunner.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace corvane::testing {
namespace {

std::string Quote(const std::string& word) {
  std::string q = "'";
  for (char c : word) {
    if (c == '\'') q += "'\\''";
    else q += c;
  }
  return q + "'";
}

std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

int Run(const std::string& program, const std::vector<std::string>& args,
        const std::string& stdinText, CliResult& result) {
  TempDir io;
  const auto in = io.path() / "stdin";
  std::ofstream(in, std::ios::binary) << stdinText;
  std::string command = Quote(program);
  for (const auto& a : args) command += " " + Quote(a);
  command += " <" + Quote(in.string()) + " >" + Quote((io.path() / "out").string()) + " 2>" +
             Quote((io.path() / "err").string());
  const int status = std::system(command.c_str());
  result.out = Slurp(io.path() / "out");
  result.err = Slurp(io.path() / "err");
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result.exitCode;
}

}  // namespace

CliResult RunCli(const std::vector<std::string>& args, const std::string& stdinText) {
  CliResult result;
  Run(CORVANE_CLI, args, stdinText, result);
  return result;
}

void MakeSamples(const TempDir& dir) {
  CliResult result;
  if (Run(CORVANE_MAKE_SAMPLES, {dir.path().string()}, "", result) != 0)
    throw std::runtime_error("corvane-make-samples failed: " + result.err);
}

}  // namespace corvane::testing
