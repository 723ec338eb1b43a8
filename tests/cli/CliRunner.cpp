/*
 * Runs the built corvane-cli (or the sample maker) as a child process and returns its exit code,
 * standard output and standard error. RunCli, RunCliInto and MakeSamples share Run, which builds
 * one shell command with every word single-quoted. Run also redirects all three streams through
 * files in a private TempDir and reads them back once std::system returns. RunCliOrKill instead
 * forks and execs the program directly and polls for its end, so a command that never ends can be
 * killed. An exit code of -1 means the child did not exit normally.
 */
#include "CliRunner.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace corvane::testing {
namespace {

// Each embedded single quote becomes the sequence close, escaped quote, reopen. For example, it's
// becomes 'it'\''s', so the shell passes every argument as one word.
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
        const std::string& stdinText, CliResult& result, const std::string& stdoutPath = {}) {
  TempDir io;
  const auto in = io.path() / "stdin";
  std::ofstream(in, std::ios::binary) << stdinText;
  std::string command = Quote(program);
  for (const auto& a : args) command += " " + Quote(a);
  // result.out is always read from io/out. When stdoutPath is given, io/out is never written and
  // out stays empty.
  const std::string out = stdoutPath.empty() ? (io.path() / "out").string() : stdoutPath;
  command += " <" + Quote(in.string()) + " >" + Quote(out) + " 2>" +
             Quote((io.path() / "err").string());
  const int status = std::system(command.c_str());
  result.out = Slurp(io.path() / "out");
  result.err = Slurp(io.path() / "err");
  // A child ended by a signal gives -1 instead of an exit status.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result.exitCode;
}

}  // namespace

CliResult RunCli(const std::vector<std::string>& args, const std::string& stdinText) {
  CliResult result;
  Run(CORVANE_CLI, args, stdinText, result);
  return result;
}

CliResult RunCliInto(const std::vector<std::string>& args, const std::string& stdoutPath) {
  CliResult result;
  Run(CORVANE_CLI, args, "", result, stdoutPath);
  return result;
}

CliResult RunCliOrKill(const std::vector<std::string>& args, int seconds) {
  TempDir io;
  const auto out = io.path() / "out", err = io.path() / "err";
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    const int in = ::open("/dev/null", O_RDONLY);
    const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // 126 means a redirection file could not be opened, and 127 means execv returned. _exit keeps
    // the child from running the parent's exit handlers.
    if (in < 0 || o < 0 || e < 0) ::_exit(126);
    ::dup2(in, STDIN_FILENO);
    ::dup2(o, STDOUT_FILENO);
    ::dup2(e, STDERR_FILENO);
    std::vector<std::string> words{CORVANE_CLI};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers refer to the buffers of words, which stay alive until execv replaces the
    // process.
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    ::execv(CORVANE_CLI, argv.data());
    ::_exit(127);
  }
  CliResult result;
  int status = 0;
  bool ended = false;
  // The loop polls every 50 ms for seconds * 20 ticks. For example, 3 seconds gives 60 checks.
  for (int tick = 0; tick < seconds * 20 && !ended; ++tick) {
    ended = ::waitpid(pid, &status, WNOHANG) == pid;
    if (!ended) ::usleep(50000);
  }
  // The blocking waitpid reaps the killed child so it does not linger. Its partial output is still
  // read below.
  if (!ended) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    result.exitCode = -2;
  } else {
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  result.out = Slurp(out);
  result.err = Slurp(err);
  return result;
}

void MakeSamples(const TempDir& dir) {
  CliResult result;
  // Failure throws with the program's standard error, which stops the calling test.
  if (Run(CORVANE_MAKE_SAMPLES, {dir.path().string()}, "", result) != 0)
    throw std::runtime_error("corvane-make-samples failed: " + result.err);
}

}  // namespace corvane::testing
