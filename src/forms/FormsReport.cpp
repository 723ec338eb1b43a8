// The forms listing and the header summary.
#include "forms/FormsReport.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>

#include "forms/ControlDesc.h"
#include "forms/FormPDB.h"
#include "storage/CorvanePDB.h"

namespace corvane {
namespace {

// Pads with leading zeros to at least `digits` hex digits, so Hex(0x48, 4) gives "0x0048"; a
// longer value keeps all its digits.
std::string Hex(std::uint32_t value, int digits) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%0*X", digits, static_cast<unsigned>(value));
  return buffer;
}

ControlListing ListControl(const CVRecordType& form, int index, const MasterRecord* schema) {
  const CVResourceType& control = form.controls[static_cast<std::size_t>(index)];
  ControlListing item;
  item.index = index;
  item.id = control.resourceID;
  item.type = control.Type();
  item.bounds = control.bounds;
  // For a control that uses no field, `field` and `fieldName` keep -1 and empty; the name also
  // needs the schema.
  if (ControlUsesField(control)) {
    item.field = control.BoundField();
    if (schema) item.fieldName = FieldName(item.field, *schema);
  }
  // The description is built even without a database, with a null schema.
  GetControlDesc(schema, index, form, item.description, true);
  return item;
}

}  // namespace

Result ListForms(const std::string& path, const std::string* dbPath, FormListing& out) {
  // The listing is reset first, so on either failure the caller gets an empty listing rather than
  // a partial one.
  out = FormListing{};
  FormPDB forms;
  if (const Result read = forms.Read(path); !read) return Result::Fail(kFormsNotListed, read.message);
  // The database lives until the function returns because `schema` points into its master record
  // for every control listed.
  std::optional<CorvanePDB> db;
  const MasterRecord* schema = nullptr;
  if (dbPath) {
    db.emplace();
    if (const Result read = db->Read(*dbPath); !read)
      return Result::Fail(kFormsNotListed, "Cannot read the database " + *dbPath + ": " + read.message);
    schema = &db->GetMasterRecord();
    out.databasePath = *dbPath;
  }
  out.path = path;
  out.name = forms.GetDatabaseName();
  for (int i = 0; i < forms.GetNumRecords(); ++i) {
    const FormEntry* entry = forms.GetEntry(i);
    // Entries without a decoded record are left out, so item.index keeps the file position and may
    // skip numbers.
    if (!entry || !entry->record) continue;
    const CVRecordType& form = *entry->record;
    FormListingEntry item;
    item.index = i;
    item.formID = form.formID;
    item.version = form.version;
    item.attr = entry->attr;
    for (int p = 0; p < kNumPlatforms; ++p)
      for (int k = 0; k < 2; ++k) item.startForm[p][k] = form.startForm[p][k] != 0;
    item.controlCount = static_cast<int>(form.controls.size());
    for (int k = 0; k < 4; ++k) item.scaleFactors[k] = ScaleFactorText(form.scaleFactors[k]);
    for (int c = 0; c < item.controlCount; ++c) item.controls.push_back(ListControl(form, c, schema));
    out.forms.push_back(std::move(item));
  }
  return Result::Ok();
}

int DescribeFormsHeader(const std::string& path, FormsHeaderSummary& out, std::string& error) {
  out = FormsHeaderSummary{};
  error.clear();
  out.path = path;
  const int result = ReadFormHeader(path, out.header);
  // A zero result does not say why, so opening the file again tells a missing or unreadable file
  // from one too short for a header.
  if (result == 0) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> probe(std::fopen(path.c_str(), "rb"),
                                                          &std::fclose);
    error = probe ? path + " is shorter than a file header" : "Cannot open " + path;
    return 0;
  }
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  // A size that cannot be read is shown as 0 rather than failing the summary.
  out.fileSize = ec ? 0 : static_cast<std::uint64_t>(size);
  out.name = out.header.Name();
  out.type = PrintableFourCC(out.header.pdbtype);
  out.creator = PrintableFourCC(out.header.pdbcreator);
  out.backup = (out.header.pdbflags & kBackupFlag) != 0;
  out.formCount = out.header.numRecords;
  // For a result other than 1 the summary is still fully filled; only the error text marks the
  // file as not a forms file.
  if (result != 1) error = path + " is not a forms file: its creator is '" + out.creator + "'";
  return result;
}

std::vector<std::pair<std::string, std::string>> FormsHeaderLines(
    const FormsHeaderSummary& s) {
  const PDBHeader& h = s.header;
  // The attribute word is always shown with at least four hex digits, whatever the backup flag.
  std::string attributes = Hex(h.pdbflags, 4);
  if (s.backup) attributes += " (backup)";
  return {
      {"Name", s.name},
      {"Type", s.type},
      {"Creator", s.creator},
      {"Attributes", attributes},
      {"Version", std::to_string(h.pdbversion)},
      {"Created", std::to_string(h.creationTime)},
      {"Modified", std::to_string(h.modificationTime)},
      {"Backed up", std::to_string(h.backupTime)},
      {"Modification number", std::to_string(h.modificationNumber)},
      {"App info offset", std::to_string(h.appInfoOffset)},
      {"Sort info offset", std::to_string(h.sortInfoOffset)},
      {"Unique ID seed", std::to_string(h.uniqueID)},
      {"Next record list", std::to_string(h.nextRecordID)},
      {"Forms", std::to_string(s.formCount)},
      {"File size", std::to_string(s.fileSize)},
  };
}

}  // namespace corvane
