/*
 * Runs a command in a forked child and measures it. Standard input comes from a file or /dev/null,
 * and standard output is either piped back to the parent or sent to /dev/null. The parent times
 * the run on a steady clock and reads the child's peak resident size from the rusage that wait4
 * fills. Median sorts its own copy of the samples and returns the middle value.
 */
#include "Process.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace corvane::bench {

ProcessRun RunProcess(const ProcessRequest& request) {
  ProcessRun run;
  if (request.argv.empty()) return run;
  std::vector<char*> argv;
  // execvp takes non-const char pointers. The strings belong to request, which outlives the exec
  // call.
  for (const std::string& a : request.argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const std::string input = request.input.empty() ? "/dev/null" : request.input;

  int pipeFds[2] = {-1, -1};
  // The pipe is made before the fork so that the parent and the child share both ends.
  if (request.captureOutput && ::pipe(pipeFds) != 0) return run;
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid < 0) {
    // If the fork fails, both pipe ends are closed so no descriptors leak.
    if (request.captureOutput) ::close(pipeFds[0]), ::close(pipeFds[1]);
    return run;
  }
  if (pid == 0) {
    const int in = ::open(input.c_str(), O_RDONLY);
    const int out = request.captureOutput ? pipeFds[1] : ::open("/dev/null", O_WRONLY);
    // Exit status 127 marks a child that could not open its redirections or exec the command.
    if (in < 0 || out < 0) ::_exit(127);
    ::dup2(in, STDIN_FILENO);
    ::dup2(out, STDOUT_FILENO);
    // The child closes its copy of the read end after redirecting standard output.
    if (request.captureOutput) ::close(pipeFds[0]);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  if (request.captureOutput) {
    ::close(pipeFds[1]);
    char buffer[65536];
    ssize_t n;
    while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0)
      run.output.append(buffer, static_cast<std::size_t>(n));
    ::close(pipeFds[0]);
  }
  int status = 0;
  struct rusage usage {};
  if (::wait4(pid, &status, 0, &usage) != pid) return run;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // On Linux, ru_maxrss is reported in kilobytes.
  run.peakKb = usage.ru_maxrss;
  // A child killed by a signal leaves exitCode at -1.
  if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  return run;
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t mid = values.size() / 2;
  // E.g. {3, 1, 2, 4} sorts to 1, 2, 3, 4, and the even count gives (2 + 3) / 2 = 2.5; an odd
  // count returns the middle value.
  return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

}  // namespace corvane::bench
