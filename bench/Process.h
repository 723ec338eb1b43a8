// Running a command as a child process for the benchmark report: its wall
// time, its peak memory (ru_maxrss from wait4) and, when asked, its output.
#pragma once

#include <string>
#include <vector>

namespace corvane::bench {

struct ProcessRun {
  double seconds = 0;   // wall time from fork to the end of wait4
  long peakKb = 0;      // the child's ru_maxrss
  int exitCode = -1;    // -1 when it did not exit normally
  std::string output;   // its standard output, when captured
};

struct ProcessRequest {
  std::vector<std::string> argv;  // argv[0] is looked up on PATH
  std::string input;              // file for standard input; "" reads /dev/null
  bool captureOutput = false;     // else standard output goes to /dev/null
};

// Runs the command and waits for it. exitCode stays -1 when it could not be
// started or was killed.
ProcessRun RunProcess(const ProcessRequest& request);

// The median of the values (0 for none).
double Median(std::vector<double> values);

}  // namespace corvane::bench
