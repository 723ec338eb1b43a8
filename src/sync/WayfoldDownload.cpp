// The safe download: the answer is checked before it replaces anything.
#include "forms/FormPDB.h"
#include "forms/FormTypes.h"
#include "platform/SafeFile.h"
#include "storage/CorvanePDB.h"
#include "sync/WayfoldDownload.h"
#include "sync/WayfoldText.h"

namespace corvane {
namespace {

// Why the received bytes are not a file of the kind asked for; empty when
// they are. Opening only reads: nothing is written back.
std::string KindProblem(const std::filesystem::path& file, DeviceFileKind kind) {
  switch (kind) {
    // Images are not checked, so any complete 200 answer is accepted.
    case DeviceFileKind::kImage:
      return {};
    case DeviceFileKind::kDatabase: {
      // The storage layer reading the file without error is the whole test; its error code goes
      // into the logged reason.
      CorvanePDB db;  // no engine attached: the records are read as stored
      const Result read = db.Read(file.string());
      if (read) return {};
      return "it is not a Corvane database file (error " + std::to_string(read.code) + ")";
    }
    case DeviceFileKind::kForms: {
      PDBHeader header;
      // The header must read with result 1 before the full forms read is attempted.
      if (ReadFormHeader(file.string(), header) != 1) return "it is not a Corvane forms file";
      FormPDB forms;
      if (const Result read = forms.Read(file.string()); !read)
        return "it is not a readable Corvane forms file (" + read.message + ")";
      return {};
    }
  }
  // Reached only for a value outside the three enumerators.
  return "unknown kind of file";
}

}  // namespace

WayfoldDownload::WayfoldDownload(HttpClient& http, std::string baseAddress, LogFunction log,
                                 const std::atomic<bool>* cancel,
                                 std::function<void(std::uint64_t, std::uint64_t)> progress)
    : http_(http),
      base_(std::move(baseAddress)),
      log_(std::move(log)),
      cancel_(cancel),
      progress_(std::move(progress)) {}

bool WayfoldDownload::Fetch(std::string_view deviceFileName, const std::filesystem::path& target,
                            DeviceFileKind kind) const {
  const std::string name(deviceFileName);
  std::string why;
  // The name is checked before any temporary file is created or any request is sent.
  if (!IsUsableDeviceFileName(name, &why)) {
    Log("Error: \"" + PrintableName(name) + "\" cannot be fetched: " + why);
    return false;
  }
  std::string error;
  // The temporary file sits beside the target so that Commit can replace the target. When the
  // fetch is not committed, the temporary file is removed and the target stays as it was.
  TempFileBeside tempFile(target);
  const auto temp = tempFile.path();
  if (temp.empty()) {
    Log("Error: " + tempFile.error());
    return false;
  }
  HttpRequest request;
  request.method = "GET";
  // The URL is escaped after the name is joined to the base, so spaces, "%" and "#" in the name
  // reach the device escaped.
  request.url = MakeInternetFriendly(base_ + "/" + name);
  request.cancel = cancel_;
  request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
  request.maxAnswerBytes = kMaxDeviceFileBytes;
  request.saveTo = temp;
  // Only database fetches report progress.
  if (kind == DeviceFileKind::kDatabase) request.progress = progress_;
  const HttpResponse response = http_.Send(request);

  std::string problem;
  // The checks run in order: transfer, then status, then kind. The kind check therefore only reads
  // a complete 200 answer.
  if (!response.ok) problem = response.error;
  else if (response.status != 200) problem = StatusDescription(response.status);
  else problem = KindProblem(temp, kind);
  // The target is replaced only when every check passed, and a failed replace becomes the logged
  // reason.
  if (problem.empty() && !tempFile.Commit(&error)) problem = error;
  if (!problem.empty()) {
    Log("Error: " + name + " was not saved: " + problem);
    return false;
  }
  return true;
}

}  // namespace corvane
