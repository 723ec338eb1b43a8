// corvane-cli device name|version|list|images|forms|get|put --address URL:
// talks to a handheld (or the simulated one, wayfold-sim) over its web
// service.
#include <iostream>

#include "cli/CliSupport.h"
#include "cli/Command.h"
#include "cli/Commands.h"
#include "cli/DeviceSession.h"
#include "engine/Cp1252.h"

namespace corvane::cli {
namespace {

// Which device subcommand was parsed; Add's parse-complete callback stores it in action_ for Run
// to dispatch on.
enum class Action { kName, kVersion, kList, kImages, kForms, kGet, kPut };

// What `get` fetches.
enum class GetKind { kDatabase, kForms, kImage };

// One object serves every device subcommand. CLI11 writes the parsed options into its fields, and
// Run opens a DeviceSession and calls the handler for action_.
class DeviceCommand : public Command {
 public:
  // list, images and forms all bind the same format_ field. Only the subcommand that is parsed
  // sets it, because require_subcommand(1) admits exactly one.
  CLI::App* Register(CLI::App& app) override {
    auto* cmd = app.add_subcommand("device", "Talk to a handheld's Wayfold service (or wayfold-sim)");
    cmd->require_subcommand(1);
    Add(*cmd, Action::kName, "name", "Show the device's name");
    Add(*cmd, Action::kVersion, "version", "Show the handheld application's version and whether it is accepted");
    AddFormatOption(*Add(*cmd, Action::kList, "list", "List the device's databases: name and file"), format_, false);
    AddFormatOption(*Add(*cmd, Action::kImages, "images", "List the device's images"), format_, false);
    AddFormatOption(*Add(*cmd, Action::kForms, "forms", "List the device's forms files: name and file"), format_, false);
    auto* get = Add(*cmd, Action::kGet, "get",
                    "Fetch a database by its name (or, with --forms or --image, a forms file or an image "
                    "by its file name); the file is replaced only by a complete, valid copy");
    get->add_option("NAME", name_, "Database name (forms file or image file name)")->required();
    get->add_option("OUT", out_, "File to write, or a folder to write it into")->required();
    // Without either flag, kind_ keeps its default kDatabase, so NAME is taken as a database name.
    // excludes() rejects giving both flags at parse time.
    auto* forms = get->add_flag_callback("--forms", [this] { kind_ = GetKind::kForms; }, "NAME is a forms file");
    get->add_flag_callback("--image", [this] { kind_ = GetKind::kImage; }, "NAME is an image")->excludes(forms);
    auto* put = Add(*cmd, Action::kPut, "put", "Send a database or forms file to the device");
    put->add_option("FILE", file_, "File to send")->required();
    return cmd;
  }

  // The address is checked before any request is sent. A malformed address is a usage error, not a
  // device failure.
  int Run() override {
    DeviceSession session(address_);
    if (!session.AddressAccepted()) return kExitUsage;
    switch (action_) {
      case Action::kName: return Name(session);
      case Action::kVersion: return Version(session);
      case Action::kList: return List(session);
      case Action::kImages: return Images(session);
      case Action::kForms: return Forms(session);
      case Action::kGet: return Get(session);
      case Action::kPut: return Put(session);
    }
    // Reached only if action_ holds a value outside the enumerators handled above.
    return kExitUsage;
  }

 private:
  // Every subcommand gets its own required --address, and all of them write to address_. The
  // parse-complete callback records which action was chosen, which is how Run tells the
  // subcommands apart.
  CLI::App* Add(CLI::App& parent, Action action, const char* name, const char* help) {
    auto* sub = parent.add_subcommand(name, help);
    sub->add_option("--address", address_, "The device's address, e.g. http://192.168.1.20:8080")->required();
    sub->parse_complete_callback([this, action] { action_ = action; });
    return sub;
  }

  // A null result means no answer came back; an empty name counts as a separate failure. The name
  // arrives as engine text and is converted to UTF-8 for the terminal.
  int Name(DeviceSession& session) {
    auto name = session.Client().GetDevicePin();
    if (!name) return session.Fail("the device did not answer");
    if (name->empty()) return session.Fail("the device answered with an empty name");
    std::cout << ToUtf8(*name) << "\n";
    return kExitOK;
  }

  // CheckVersion returns whether the version is accepted and writes the version it read into
  // `version`. When it is not accepted but a version was read, that version is still printed with
  // " (not accepted)" before the failure line and the failure exit code.
  int Version(DeviceSession& session) {
    std::string version;
    const bool accepted = session.Client().CheckVersion(&version);
    if (!accepted && version.empty()) return session.Fail("the device's version page names no version");
    std::cout << ToUtf8(version) << (accepted ? " (accepted)" : " (not accepted)") << "\n";
    if (accepted) return kExitOK;
    return session.Fail(
        "Device is not running the required version of Corvane.  Please update to the latest version "
        "and try again.");
  }

  // Notes are printed to standard error before the table, so the user learns that entries were
  // left out while the rows are still read from standard output.
  int List(DeviceSession& session) {
    PDBFileList list;
    if (!session.Client().ReadiPhoneFiles(list, {})) return session.Fail("the list could not be read");
    session.PrintNotes();
    std::vector<std::pair<std::string, std::string>> rows;
    for (const auto& e : list.entries) rows.emplace_back(e.name, e.file);
    PrintPairs(rows);
    return kExitOK;
  }

  int Forms(DeviceSession& session) {
    auto files = session.Client().ReadFormsList();
    if (!files) return session.Fail("the list could not be read");
    session.PrintNotes();
    std::vector<std::pair<std::string, std::string>> rows;
    for (const auto& f : *files) rows.emplace_back(f.name, f.file);
    PrintPairs(rows);
    return kExitOK;
  }

  // Images have only a file name, so the JSON objects carry just "file" and the text form prints
  // one name per line with no header.
  int Images(DeviceSession& session) {
    auto names = session.Client().ReadImageList();
    if (!names) return session.Fail("the list could not be read");
    session.PrintNotes();
    if (format_ == Format::kJson) {
      nlohmann::json out = nlohmann::json::array();
      for (const auto& n : *names) out.push_back({{"file", ToUtf8(n)}});
      std::cout << out.dump(2) << "\n";
    } else {
      for (const auto& n : *names) std::cout << ToUtf8(n) << "\n";
    }
    return kExitOK;
  }

  // Both columns arrive as engine text and are converted to UTF-8. The text table gets a
  // "Name"/"File" header row; JSON gets one object per row.
  void PrintPairs(const std::vector<std::pair<std::string, std::string>>& rows) const {
    if (format_ == Format::kJson) {
      nlohmann::json out = nlohmann::json::array();
      for (const auto& [name, file] : rows) out.push_back({{"name", ToUtf8(name)}, {"file", ToUtf8(file)}});
      std::cout << out.dump(2) << "\n";
      return;
    }
    std::vector<std::vector<std::string>> table = {{"Name", "File"}};
    for (const auto& [name, file] : rows) table.push_back({ToUtf8(name), ToUtf8(file)});
    PrintTable(table, std::cout);
  }

  // The name is converted to Windows-1252 first, because the device's lists are compared in engine
  // text. A name that cannot be converted is a usage error, and no request is sent for it.
  int Get(DeviceSession& session) {
    std::string name;
    std::size_t bad = 0;
    if (!Utf8ToCp1252(name_, name, &bad)) {
      cli::Fail(name_, "the name cannot be written in Windows-1252 (the handheld's text)");
      return kExitUsage;
    }
    WayfoldClient& client = session.Client();
    std::string deviceFile;
    // Starts as kImage because the image branch below does not set it; the other two branches
    // overwrite it.
    DeviceFileKind kind = DeviceFileKind::kImage;
    if (kind_ == GetKind::kDatabase) {
      PDBFileList list;
      if (!client.ReadiPhoneFiles(list, {})) return session.Fail("the list could not be read");
      int index = -1;
      // HasDatabase gives the list index of the matching entry, and that entry's file name is what
      // gets downloaded.
      if (!HasDatabase(list, name, &index)) return session.Fail("no database named \"" + name_ + "\" on the device");
      deviceFile = list.entries[static_cast<std::size_t>(index)].file;
      kind = DeviceFileKind::kDatabase;
    } else if (kind_ == GetKind::kForms) {
      auto files = client.ReadFormsList();
      if (!files) return session.Fail("the list could not be read");
      // A forms file matches by its file name or its display name. There is no break, so when
      // several entries match, the last one's file is taken.
      for (const auto& f : *files)
        if (f.file == name || f.name == name) deviceFile = f.file;
      if (deviceFile.empty()) return session.Fail("no forms file named \"" + name_ + "\" on the device");
      kind = DeviceFileKind::kForms;
    } else {
      auto names = client.ReadImageList();
      if (!names) return session.Fail("the list could not be read");
      // An image must appear exactly as given in the list; its name doubles as the device file
      // name.
      if (std::find(names->begin(), names->end(), name) == names->end())
        return session.Fail("no image named \"" + name_ + "\" on the device");
      deviceFile = name;
    }
    session.PrintNotes();
    std::filesystem::path target = out_;
    std::error_code ec;
    // If OUT is an existing folder, the device file name (converted to UTF-8) is appended.
    // Otherwise OUT itself is the target path. A path that does not exist, or an error reported
    // through `ec`, also falls through to using OUT as the file path.
    if (std::filesystem::is_directory(target, ec)) target /= Cp1252ToUtf8(deviceFile);
    if (!client.GetFileFromiPhone(deviceFile, target, kind)) return session.Fail("the file was not saved");
    std::cout << "saved " << target.string() << "\n";
    return kExitOK;
  }

  int Put(DeviceSession& session) {
    std::error_code ec;
    // The local file is checked before the device is contacted, so a wrong path fails without any
    // request.
    if (!std::filesystem::is_regular_file(file_, ec)) return cli::Fail(file_, "no such file");
    if (!session.Client().InstallDatabaseToiPhone(file_)) return session.Fail("the device did not take the file");
    std::cout << "sent " << file_ << "\n";
    return kExitOK;
  }

  // Overwritten by the callback of whichever subcommand is parsed.
  Action action_ = Action::kName;
  std::string address_;
  Format format_ = Format::kText;
  // The name as typed, in UTF-8; Get converts it before comparing it with the device's lists.
  std::string name_;
  std::string out_;
  std::string file_;
  // Set only by the --forms and --image flag callbacks of get.
  GetKind kind_ = GetKind::kDatabase;
};

}  // namespace

std::unique_ptr<Command> MakeDeviceCommand() { return std::make_unique<DeviceCommand>(); }

}  // namespace corvane::cli
