// One fuzz input as a forms file: the structural check, the listing (alone
// and with a database's field names) and the open; an opened file has every
// form read, is saved to another path and opened again.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "FuzzScratch.h"
#include "FuzzSetup.h"
#include "forms/FormPDB.h"
#include "forms/FormsReport.h"
#include "storage/CorvanePDB.h"

namespace corvane::fuzz {

// FormsDatabase and the final Clear share this name, so the listing database is kept while each
// input's other files are cleared.
inline constexpr std::string_view kFormsDatabaseName = "fields.pdb";

// A database whose fields the listing names, written once per process.
inline std::string FormsDatabase(const ScratchDir& dir) {
  // The static local is initialised once per process, using the directory from the first call.
  // Every later call returns that same path.
  static const std::string path = [&dir] {
    CorvanePDB db;
    db.SetDatabaseName("Fields");
    MasterRecord& m = db.GetMasterRecord();
    const int types[] = {kFieldText, kFieldInteger, kFieldPopup, kFieldDate, kFieldNote};
    for (int f = 0; f < 5; ++f) {
      m.Fields[f].fieldtype = types[f];
      m.Fields[f].sizealloc = 20;
      SetFixedText(m.Fields[f].fieldname, "Field " + std::to_string(f + 1));
    }
    const std::string file = dir.File(kFormsDatabaseName);
    db.SetFileName(file);
    CORVANE_FUZZ_CHECK(db.Save(db.GetFileName()) == kFileOK, "cannot write the listing's database");
    return file;
  }();
  return path;
}

// The results of the check, the header description and both listings are thrown away. What is
// tested is that they do not crash and that save and reopen keep every form.
inline void RunFormsFile(std::span<const std::uint8_t> data) {
  StartInput();
  const ScratchDir& dir = ScratchDir::Get();
  const std::string database = FormsDatabase(dir);
  const std::string input = dir.Write("input.pdb", data);
  std::vector<std::string> problems;
  (void)CheckFormsFile(input, problems);
  FormsHeaderSummary summary;
  std::string error;
  // The header lines are built only when the description returns a nonzero value.
  if (DescribeFormsHeader(input, summary, error) != 0) (void)FormsHeaderLines(summary);
  FormListing listing;
  (void)ListForms(input, nullptr, listing);
  (void)ListForms(input, &database, listing);
  {
    FormPDB forms;
    if (forms.OpenFile(input) == 1) {
      for (int i = 0; i < forms.GetNumRecords(); ++i) {
        CVRecordType form;
        (void)forms.GetRecord(i, form);
        (void)forms.GetHighestResourceID(i);
      }
      (void)forms.GetHighestFormID();
      const std::string copy = dir.File("copy.pdb");
      // The file name is set before saving because Save is handed GetFileName(). The copy is then
      // reopened and compared with the opened file.
      forms.SetFileName(copy);
      const int saved = forms.Save(forms.GetFileName());
      CORVANE_FUZZ_CHECK(saved == 1, "an opened forms file could not be saved: " + forms.LastError());
      FormPDB again;
      const int reopened = again.OpenFile(copy);
      CORVANE_FUZZ_CHECK(reopened == 1, "a saved forms file did not open: " + again.LastError());
      CORVANE_FUZZ_CHECK(again.GetNumRecords() == forms.GetNumRecords(),
                         "the saved forms file holds another number of forms");
      for (int i = 0; i < forms.GetNumRecords(); ++i) {
        const CVRecordType* a = forms.GetRecord(i);
        const CVRecordType* b = again.GetRecord(i);
        // For each index, the two records must either both be missing or be equal.
        CORVANE_FUZZ_CHECK((a == nullptr) == (b == nullptr) && (a == nullptr || *a == *b),
                           "form " + std::to_string(i) + " changed through a save");
      }
    }
  }
  dir.Clear(kFormsDatabaseName);
}

}  // namespace corvane::fuzz
