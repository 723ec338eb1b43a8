/*
 * Builds the inputs the synchronisation fuzz targets start from and hands each to `write` together
 * with its target name and seed name. WriteSyncSeeds picks up to three sample databases, sorted by
 * path, and passes them on in turn. It writes settings files produced by the real settings store,
 * then device list inputs, then client sessions recorded against a running simulator, then upload
 * and served-name inputs, then volume inputs. Files on disk go under `work`, which gets a device
 * folder, a desktop folder per session and an upload copy. Where a target reads a selector byte,
 * that byte is put first.
 */
#include "SyncSeeds.h"

#include <iostream>
#include <stdexcept>
#include <vector>

#include "FuzzScratch.h"
#include "SimulatorFolder.h"
#include "WayfoldClientDriver.h"
#include "WayfoldSimulator.h"
#include "platform/JsonSettingsStore.h"
#include "platform/SafeFile.h"
#include "sync/SyncSettings.h"
#include "sync/SyncUsers.h"

namespace corvane::fuzz {
namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& file) {
  std::string bytes, error;
  // A file over 16 MiB (16u << 20) or a failed read throws with the reader's message, which ends
  // the whole seed run.
  if (!ReadFileContents(file, 16u << 20, bytes, &error)) throw std::runtime_error(error);
  return bytes;
}

// Each seed is whatever the store holds at that point. The first follows two users, their
// databases and a shared database. The second follows the iPhone user's deletion and a default
// device list. The third is a bare empty object.
void SettingsFiles(const SeedSink& write, const fs::path& work) {
  const fs::path file = work / "settings.json";
  JsonSettingsStore store(file, nullptr);
  SyncUsers users(store);
  SyncSettings settings(store);
  users.AddIPhoneUser("Labs iPhone 2");
  users.AddAndroidUser({"Field Tablet", "CARD-42\n", "/media/field/CARD"});
  settings.CheckAddToRegistry("Labs iPhone 2", StoreName("Caf\xE9 orders"), "");
  settings.CheckAddToRegistry("Field Tablet", "Inventory", "/home/field/Inventory.pdb");
  SyncSettingsParams params;
  params.DBOwner = "Labs iPhone 2";
  params.DBName = "Contacts";
  params.ShareMode = kShareWithSelectedUsers;
  settings.ShareDatabase(SharedEntryName("Contacts", "Labs iPhone 2"), params, {"Field Tablet"});
  settings.SetLastIPAddress("http://192.168.1.20:8080");
  settings.SetRescanUsers(true);
  write("settings_file_fuzz", "users-and-databases.json", ReadBytes(file));
  users.DeleteIPhoneUser("Labs iPhone 2");
  store.SetArray("DefaultDeviceDatabases", {"Contacts", "Expenses"});
  write("settings_file_fuzz", "one-user.json", ReadBytes(file));
  write("settings_file_fuzz", "empty.json", "{}\n");
}

// Only .pdb files directly in `samples` are taken, with the extension compared exactly. They are
// sorted so the choice repeats. With five samples and `most` 3, the first three paths are kept.
std::vector<fs::path> SampleDatabases(const fs::path& samples, std::size_t most) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(samples))
    if (entry.path().extension() == ".pdb") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  if (files.size() > most) files.resize(most);
  return files;
}

// The simulator's lists as it writes them, with a few names the desktop
// leaves out.
void DeviceLists(const SeedSink& write, const std::vector<fs::path>& databases) {
  std::string databaseList, imageList;
  for (const fs::path& file : databases) {
    CorvanePDB db;
    // Samples that fail to open are skipped, so the lists may name fewer files than `databases`
    // holds.
    if (db.OpenFile(file.string()) != kFileOK) continue;
    databaseList += sim::ListLine(db.GetDatabaseName(), "/Documents/" + file.filename().string());
    // Each database adds an image line named by its file stem plus .jpg, with an empty second
    // part.
    imageList += sim::ListLine(file.stem().string() + ".jpg", "");
  }
  const std::string formsList = sim::ListLine("Order forms", "/Documents/Order_forms.PDB");
  const std::string leftOut = sim::ListLine("Up", "/Documents/..") + sim::ListLine("Hidden", "/.hidden") +
                              sim::ListLine("Back", "a\\b.PDB") + sim::ListLine("Line", "x\ny.PDB");
  const std::vector<std::pair<std::string, std::string>> lists = {
      {"databases", databaseList}, {"images", imageList}, {"forms", formsList}};
  // The first byte is the list's index: 0 for databases, 1 for images, 2 for forms. Each list is
  // written once as is and once with the four left-out lines appended.
  for (std::size_t which = 0; which < lists.size(); ++which) {
    write("device_list_fuzz", lists[which].first, std::string(1, static_cast<char>(which)) + lists[which].second);
    write("device_list_fuzz", lists[which].first + "-left-out",
          std::string(1, static_cast<char>(which)) + lists[which].second + leftOut);
  }
  // A copy with every comma turned into a semicolon. Its first byte is 3 | (1 << 2), which is 7.
  std::string semicolons = databaseList;
  for (char& c : semicolons)
    if (c == ',') c = ';';
  write("device_list_fuzz", "databases-semicolons", std::string(1, static_cast<char>(3 | (1 << 2))) + semicolons);
}

// Passes requests to a real client and keeps every answer in the fuzz
// input's form.
class RecordingHttpClient : public HttpClient {
 public:
  // The caller gets the real answer unchanged. The recorded copy swaps in the saved file's bytes
  // for a request with `saveTo`, and answers are appended in call order.
  HttpResponse Send(const HttpRequest& request) override {
    HttpResponse response = real_.Send(request);
    HttpResponse kept = response;
    if (!request.saveTo.empty() && response.ok) kept.body = ReadBytes(request.saveTo);
    recorded_ += EncodeAnswer(kept);
    return response;
  }
  const std::string& Recorded() const { return recorded_; }

 private:
  CurlHttpClient real_;
  std::string recorded_;
};

// A sync with a running simulator, recorded.
void RecordedSync(const SeedSink& write, const std::string& name, const fs::path& deviceFolder,
                  const std::string& version, const fs::path& work) {
  WayfoldSimulatorOptions options;
  options.folder = deviceFolder;
  options.port = 0;
  options.version = version;
  WayfoldSimulator simulator(options);
  std::string error;
  // A simulator that cannot start throws, so no recording is written.
  if (!simulator.Start(&error)) throw std::runtime_error("the simulator does not start: " + error);
  RecordingHttpClient http;
  WayfoldClient client(http, simulator.Address(), nullptr);
  // Each recording gets its own desktop folder, named after the seed. All of them share one upload
  // file.
  const fs::path root = work / ("desktop-" + name);
  const fs::path upload = work / "upload.pdb";
  DriveWayfoldClient(client, root, upload);
  simulator.Stop();
  write("wayfold_client_fuzz", name, http.Recorded());
}

void SimulatorSeeds(const SeedSink& write, const std::vector<fs::path>& databases,
                    const fs::path& formsFile, const fs::path& work) {
  const fs::path device = work / "device";
  fs::create_directories(device / "images");
  // With default options copy_file fails when the target exists, so `work` must not already hold
  // these files.
  for (const fs::path& file : databases) fs::copy_file(file, device / file.filename());
  fs::copy_file(formsFile, device / "forms.pdb");
  std::string error;
  ReplaceFileContents(device / "images" / "photo.jpg", "\xFF\xD8\xFF\xE0 image bytes", &error);
  ReplaceFileContents(device / "images" / "Caf\xE9 #1.jpg", "\xFF\xD8\xFF\xE0 more bytes", &error);
  // front() is safe only because WriteSyncSeeds refuses an empty sample list.
  fs::copy_file(databases.front(), work / "upload.pdb");

  const fs::path empty = work / "empty-device";
  fs::create_directories(empty);
  // Three sessions are recorded: the current version, an older version string, and a device folder
  // with no files.
  RecordedSync(write, "sync", device, "4.1.0", work);
  RecordedSync(write, "old-version", device, "4.0.2", work);
  RecordedSync(write, "empty-device", empty, "4.1.0", work);

  // Uploads: the files themselves, and names asked for.
  for (const fs::path& file : databases)
    write("simulator_upload_fuzz", "upload-" + file.filename().string(), std::string(1, '\0') + ReadBytes(file));
  write("simulator_upload_fuzz", "upload-forms", std::string(1, '\0') + ReadBytes(formsFile));
  // Name seeds are named by length: "Existing.PDB" gives name-12, "photo.jpg" name-9,
  // "../Existing.PDB" name-15 and ".hidden" name-7, so the names stay distinct.
  for (const std::string name : {"Existing.PDB", "photo.jpg", "../Existing.PDB", ".hidden"})
    write("simulator_upload_fuzz", "name-" + std::to_string(name.size()), "\x01" + name);
}

void VolumeSeeds(const SeedSink& write, const std::vector<fs::path>& databases, const fs::path& formsFile) {
  // Files on the volume's application folder.
  write("volume_identity_fuzz", "database", "\x02" + ReadBytes(databases.front()));
  write("volume_identity_fuzz", "forms", "\x02" + ReadBytes(formsFile));
  // The length is given because the text starts with a NUL byte: 1 + 7 + 1 = 9.
  write("volume_identity_fuzz", "identity", std::string("\0CARD-42\n", 9));
  write("volume_identity_fuzz", "identity-crlf", std::string("\0ID-1\r\nsecond line", 18));
  // The literal is split so that "3" is not read into the \0 escape as an octal digit. That gives
  // 1 + 18 = 19 bytes.
  write("volume_identity_fuzz", "identity-bare", std::string("\0" "3f2a9c1e-77b0-4c1d", 19));
  // The table holds lines the mount check must tell apart: a path with an escaped space, /mnt next
  // to /mnta, and one volume listed twice.
  write("volume_identity_fuzz", "mounts",
        "\x01"
        "sysfs /sys sysfs rw,nosuid,nodev,noexec,relatime 0 0\n"
        "/dev/sda1 / ext4 rw,relatime 0 0\n"
        "/dev/sdb1 /media/field/CARD vfat rw,nosuid,nodev,relatime,uid=1000 0 0\n"
        "/dev/sdc1 /run/media/field/My\\040Phone exfat rw,nosuid 0 0\n"
        "/dev/sdd1 /mnt ext4 rw 0 0\n"
        "/dev/sde1 /mnta ext4 rw 0 0\n"
        "/dev/sdb1 /media/field/CARD vfat rw 0 0\n");
}

}  // namespace

void WriteSyncSeeds(const SeedSink& write, const fs::path& samples, const fs::path& formsFile,
                    const fs::path& work) {
  fs::create_directories(work);
  const auto databases = SampleDatabases(samples, 3);
  // Later seeds read the first sample, so an empty list stops the run here.
  if (databases.empty()) throw std::runtime_error("no sample databases in " + samples.string());
  SettingsFiles(write, work);
  DeviceLists(write, databases);
  SimulatorSeeds(write, databases, formsFile, work);
  VolumeSeeds(write, databases, formsFile);
}

}  // namespace corvane::fuzz
