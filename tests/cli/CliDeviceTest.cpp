// corvane-cli device ...: against the shipped simulator (started as a
// process, as a user would) and against the simulator in-process for the
// failures.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "CliRunner.h"
#include "WayfoldSimulator.h"
#include "forms/FormPDB.h"
#include "storage/CorvanePDB.h"

namespace corvane {
namespace {

using testing::CliResult;
using testing::RunCli;
using testing::TempDir;

// Tests the device subcommands of corvane-cli, run as a separate process through RunCli, against a
// Wayfold simulator. The first test forks the shipped simulator binary through SimulatorProcess
// and reads the address from its first output line. It then names, lists, fetches and uploads,
// checking the device and desktop folders byte for byte and entry by entry. The CliDeviceErrors
// fixture instead starts a WayfoldSimulator inside the test process with a chosen version, so a
// test can seed damaged files before starting it or stop it midway. Slurp, Write and Entries read
// a file whole, replace a file whole, and list a folder's names sorted.
std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void Write(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::string> Entries(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  // directory_iterator gives no fixed order, so the names are sorted to make comparisons stable;
  // it does not recurse, so a subfolder such as images counts as one entry.
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

void WriteForms(const std::filesystem::path& path, const std::string& name) {
  FormPDB forms(path.string());
  forms.SetDatabaseName(name);
  // The database name set here, not the file name, is what the device forms listing reports and
  // what device get --forms looks up.
  ASSERT_EQ(forms.Save(forms.GetFileName()), 1);
}

// The shipped wayfold-sim, run as a process on a free port; stopped with
// SIGTERM when the object goes.
class SimulatorProcess {
 public:
  // Forks; the child points its stdout at the pipe and execs the simulator with port 0 so it binds
  // a free port and prints where it listens; the parent keeps only the read end.
  explicit SimulatorProcess(const std::filesystem::path& folder) {
    int out[2];
    if (::pipe(out) != 0) throw std::runtime_error("pipe");
    pid_ = ::fork();
    // pid_ is 0 only in the child; if exec fails the child leaves through _exit(127), never
    // returning into test code, and the parent then reads end-of-file and ends with an empty
    // address.
    if (pid_ == 0) {
      ::dup2(out[1], 1);
      ::close(out[0]);
      ::close(out[1]);
      ::execl(CORVANE_WAYFOLD_SIM, CORVANE_WAYFOLD_SIM, folder.c_str(), "--port", "0", "--name",
              "Lab's Sim", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(out[1]);
    // The first line names the address; wait for it at most ten seconds.
    std::string line;
    pollfd p{out[0], POLLIN, 0};
    // Stops once a newline has arrived, when poll sees no data for ten seconds or fails, or when
    // read returns end-of-file or an error.
    while (line.find('\n') == std::string::npos && ::poll(&p, 1, 10000) > 0) {
      char chunk[256];
      const ssize_t n = ::read(out[0], chunk, sizeof chunk);
      if (n <= 0) break;
      line.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    // Kept whole so a failed address check can print what the simulator actually wrote.
    firstLine_ = line;
    const auto at = line.find("http://");
    if (at != std::string::npos) address_ = line.substr(at, line.find('\n', at) - at);
  }
  ~SimulatorProcess() {
    // pid_ stays -1 if fork failed; waitpid reaps the terminated child so it does not outlive the
    // test.
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
  }
  const std::string& Address() const { return address_; }
  const std::string& FirstLine() const { return firstLine_; }

 private:
  pid_t pid_ = -1;
  std::string address_;
  std::string firstLine_;
};

TEST(CliDevice, ListsFetchesAndUploadsAgainstTheShippedSimulator) {
  TempDir device, desk;
  testing::MakeSamples(device);  // Contacts.pdb, Inventory.pdb
  WriteForms(device.path() / "ContactsForms.PDB", "Contacts Forms");
  std::filesystem::create_directory(device.path() / "images");
  Write(device.path() / "images" / "photo 1.jpg", "jpeg bytes");
  // Originals are kept so the uploads below can be checked against them.
  const std::string contacts = Slurp(device / "Contacts.pdb");
  const std::string inventory = Slurp(device / "Inventory.pdb");

  SimulatorProcess sim(device.path());
  // On failure the message shows the simulator's first line.
  ASSERT_TRUE(sim.Address().starts_with("http://127.0.0.1:")) << sim.FirstLine();
  const std::string address = sim.Address();

  CliResult r = RunCli({"device", "name", "--address", address});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The simulator was launched as "Lab's Sim"; the name comes back without the apostrophe.
  EXPECT_EQ(r.out, "Labs Sim\n");
  r = RunCli({"device", "version", "--address", address});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // The shipped simulator, launched with no version option, reports one the CLI accepts.
  EXPECT_NE(r.out.find("(accepted)"), std::string::npos);

  r = RunCli({"device", "list", "--address", address, "--format", "json"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Compared as parsed JSON, so whitespace and key order don't matter while array order does; the
  // forms file and the images folder are not listed as databases.
  EXPECT_EQ(nlohmann::json::parse(r.out),
            nlohmann::json::parse(R"([{"name":"Contacts","file":"Contacts.pdb"},
                                      {"name":"Inventory","file":"Inventory.pdb"}])"));
  r = RunCli({"device", "list", "--address", address});
  EXPECT_NE(r.out.find("Inventory  Inventory.pdb"), std::string::npos) << r.out;
  r = RunCli({"device", "forms", "--address", address, "--format", "json"});
  EXPECT_EQ(nlohmann::json::parse(r.out),
            nlohmann::json::parse(R"([{"name":"Contacts Forms","file":"ContactsForms.PDB"}])"));
  r = RunCli({"device", "images", "--address", address});
  EXPECT_EQ(r.out, "photo 1.jpg\n");

  // Fetch a database by name, a forms file and an image.
  Write(desk / "Contacts.pdb", "the desktop's older copy");
  // With a folder as destination, the file keeps the device's file name and replaces the desktop's
  // older copy.
  r = RunCli({"device", "get", "Contacts", desk.path().string(), "--address", address});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Slurp(desk / "Contacts.pdb"), contacts);
  // With --forms, the forms database is found by its database name; an explicit path sets the
  // local file name.
  r = RunCli({"device", "get", "Contacts Forms", desk / "forms.PDB", "--forms", "--address", address});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Slurp(desk / "forms.PDB"), Slurp(device / "ContactsForms.PDB"));
  r = RunCli({"device", "get", "photo 1.jpg", desk.path().string(), "--image", "--address", address});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Slurp(desk / "photo 1.jpg"), "jpeg bytes");

  // Upload: a changed Contacts replaces the device's file of that name; a
  // new database becomes a new file.
  r = RunCli({"copy", desk / "Contacts.pdb", desk / "Contacts2.pdb"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // put matches by database name: Contacts2.pdb still holds a database named Contacts, so it
  // overwrites the device's Contacts.pdb instead of adding a file.
  r = RunCli({"device", "put", desk / "Contacts2.pdb", "--address", address});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Slurp(device / "Contacts.pdb"), Slurp(desk / "Contacts2.pdb"));
  // Renamed to Leads, which no device file holds, so the upload creates a new file, Leads.PDB.
  r = RunCli({"copy", desk / "Contacts.pdb", desk / "Leads.pdb", "--name", "Leads"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  r = RunCli({"device", "put", desk / "Leads.pdb", "--address", address});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Slurp(device / "Leads.PDB"), Slurp(desk / "Leads.pdb"));

  // The exact listing shows that no temporary or extra file was left on the device.
  EXPECT_EQ(Entries(device.path()),
            (std::vector<std::string>{"Contacts.pdb", "ContactsForms.PDB", "Inventory.pdb", "Leads.PDB", "images"}));
  EXPECT_EQ(Slurp(device / "Inventory.pdb"), inventory);
  EXPECT_EQ(Entries(desk.path()), (std::vector<std::string>{"Contacts.pdb", "Contacts2.pdb", "Leads.pdb",
                                                            "forms.PDB", "photo 1.jpg"}));
  // Uploading does not change the desktop file that was fetched earlier.
  EXPECT_EQ(Slurp(desk / "Contacts.pdb"), contacts);
}

class CliDeviceErrors : public ::testing::Test {
 protected:
  // Runs the simulator in-process on a free port, serving device_ with the given version string;
  // tests seed device_ before calling it.
  void Start(const std::string& version) {
    WayfoldSimulatorOptions options;
    options.folder = device_.path();
    options.version = version;
    options.port = 0;
    sim_ = std::make_unique<WayfoldSimulator>(options);
    std::string error;
    ASSERT_TRUE(sim_->Start(&error)) << error;
  }
  TempDir device_, desk_;
  std::unique_ptr<WayfoldSimulator> sim_;
};

TEST_F(CliDeviceErrors, OneLineNamingTheAddressAndTheReason) {
  Start("4.0.3b");
  const std::string address = sim_->Address();
  CliResult r = RunCli({"device", "version", "--address", address});
  // A rejected version still prints on stdout and exits 1.
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "4.0.3b (not accepted)\n");
  EXPECT_EQ(r.err, "corvane-cli: " + address +
                       ": Device is not running the required version of Corvane.  Please update to "
                       "the latest version and try again.\n");

  r = RunCli({"device", "list", "--address", "192.168.1.20:8080"});
  // Exit code 2 for an address not of the http form and for no address at all; 1 for failures
  // reported by the device or the connection.
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.err, "corvane-cli: 192.168.1.20:8080: Incorrect Format for Wayfold: The connection setting "
                   "given by Corvane's Wayfold feature must be of the format: http://xxx.xxx.xxx.xxx:8080.\n");
  r = RunCli({"device", "list"});
  EXPECT_EQ(r.exitCode, 2);

  r = RunCli({"device", "get", "Missing", desk_ / "x.pdb", "--address", address});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "corvane-cli: " + address + ": no database named \"Missing\" on the device\n");

  r = RunCli({"device", "put", desk_ / "none.pdb", "--address", address});
  EXPECT_EQ(r.exitCode, 1);
  // Two hundred bytes of one letter are no database; the simulator's refusal reaches stderr as
  // exactly one line.
  Write(desk_ / "junk.pdb", std::string(200, 'j'));
  r = RunCli({"device", "put", desk_ / "junk.pdb", "--address", address});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("Bad Request: "), std::string::npos) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);

  // The port is read before Stop, so the address names a port nothing listens on any more.
  const std::string gone = "http://127.0.0.1:" + std::to_string(sim_->Port());
  sim_->Stop();
  r = RunCli({"device", "name", "--address", gone});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(r.err.starts_with("corvane-cli: " + gone + ": Could not get device id: ")) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);
}

TEST_F(CliDeviceErrors, ADamagedDeviceFileLeavesTheDesktopCopyAlone) {
  // A file whose header says database but whose body is cut short.
  {
    CorvanePDB db;
    db.SetFileName((device_.path() / "Stock.PDB").string());
    db.SetDatabaseName("Stock");
    ASSERT_EQ(db.Save(db.GetFileName()), kFileOK);
  }
  const std::string whole = Slurp(device_ / "Stock.PDB");
  // Keeping only the first 200 bytes leaves a header that still reads as a database while the body
  // is cut short.
  Write(device_.path() / "Stock.PDB", whole.substr(0, 200));
  // Started after the damage so it serves the cut file.
  Start("4.1.0");
  Write(desk_ / "Stock.PDB", "desktop copy");
  const CliResult r = RunCli({"device", "get", "Stock", desk_.path().string(), "--address", sim_->Address()});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("not a Corvane database file"), std::string::npos) << r.err;
  EXPECT_EQ(Slurp(desk_ / "Stock.PDB"), "desktop copy");
  // The fetched bytes are checked before anything is written: the desktop file keeps its bytes and
  // no temporary or other file appears in desk_.
  EXPECT_EQ(Entries(desk_.path()), (std::vector<std::string>{"Stock.PDB"}));
}

}  // namespace
}  // namespace corvane
