// wayfold-sim: a simulated handheld serving a folder over the handheld's
// web service, so that sync can be tried and tested without a phone.
#include <CLI/CLI.hpp>
#include <csignal>
#include <iostream>

#include "WayfoldSimulator.h"

int main(int argc, char** argv) {
  corvane::WayfoldSimulatorOptions options;
  CLI::App app{"wayfold-sim: a simulated handheld. Serves the databases and forms files of FOLDER\n"
               "(and the images of FOLDER/images) on 127.0.0.1 until interrupted."};
  app.name("wayfold-sim");
  std::string folder;
  app.add_option("FOLDER", folder, "The handheld's folder")->required();
  app.add_option("--port", options.port, "Port to listen on (0: any free port)")->default_str("8080");
  app.add_option("--name", options.deviceName, "The device's name")->default_str(options.deviceName);
  app.add_option("--version", options.version, "The handheld application's version")
      ->default_str(options.version);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int code = app.exit(e);
    return code == 0 ? 0 : 2;
  }
  options.folder = folder;

  // Interrupts are taken by sigwait below, not by the serving threads.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  corvane::WayfoldSimulator simulator(options);
  std::string error;
  if (!simulator.Start(&error)) {
    std::cerr << "wayfold-sim: " << error << "\n";
    return 1;
  }
  std::cout << "wayfold-sim: serving " << folder << " at " << simulator.Address() << std::endl;
  int signal = 0;
  sigwait(&stopSignals, &signal);
  simulator.Stop();
  return 0;
}
