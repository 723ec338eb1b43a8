// What the command line shows of a forms file: the listing of its forms and
// controls, a structural check, and a summary of its header. Every text here
// is Windows-1252, as in the file; convert it for display.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "forms/FormTypes.h"
#include "storage/PdbHeader.h"
#include "base/Result.h"

namespace corvane {

// ---- listing ------------------------------------------------------------

struct ControlListing {
  int index = 0;               // position in the form
  std::uint16_t id = 0;        // control (resource) ID
  int type = 0;                // control type code
  RectangleType bounds;        // top-left point and extent
  // The bound field number when the control uses a field (ControlUsesField),
  // else -1.
  int field = -1;
  // The field's name, when a database was given and `field` is not -1.
  std::string fieldName;
  // GetControlDesc with the type word (field names from the database, if any).
  std::string description;
};

struct FormListingEntry {
  int index = 0;               // position in the file
  std::uint16_t formID = 0;
  int version = 0;             // after the upgrade applied when reading
  std::uint8_t attr = 0;       // record attribute (0x40 = modified)
  // startForm[platform][kind]: platform 0 Palm, 1 PPC, 2 Desktop, 3 fourth.
  std::array<std::array<bool, 2>, kNumPlatforms> startForm{};
  int controlCount = 0;
  std::array<std::string, 4> scaleFactors;
  std::vector<ControlListing> controls;
};

struct FormListing {
  std::string path;
  std::string name;            // the forms file's name (header)
  std::string databasePath;    // empty when no database was given
  std::vector<FormListingEntry> forms;
};

// Code of a listing that failed.
inline constexpr int kFormsNotListed = 8001;

// Lists the forms of the forms file at `path`; with `dbPath` the field names
// come from that database's schema. Fails (kFormsNotListed, saying why) when
// the forms file or the database cannot be read.
Result ListForms(const std::string& path, const std::string* dbPath, FormListing& out);

// ---- structural check ---------------------------------------------------

// Checks the header, the record list (offsets inside the file, ascending,
// past the list) and every record (size, control count, short or full
// format), collecting one line per problem without stopping at the first.
// 1 when there is no problem, 0 otherwise (also when the file cannot be
// opened; `problems` then says so).
int CheckFormsFile(const std::string& path, std::vector<std::string>& problems);

// ---- header summary -----------------------------------------------------

struct FormsHeaderSummary {
  std::string path;
  PDBHeader header;            // as read
  std::string name;            // header.Name()
  std::string type;            // four characters, non-printing ones as '?'
  std::string creator;
  bool backup = false;         // header attribute bit 8
  int formCount = 0;           // header.numRecords
  std::uint64_t fileSize = 0;
};

// Reads the header of the file at `path` into `out`. Returns ReadFormHeader's
// result: 1 for a forms file, -1 when the creator is not "CVFM" (`out` is
// filled, `error` says so), 0 when the file cannot be opened or is shorter
// than a header (`error` says which).
int DescribeFormsHeader(const std::string& path, FormsHeaderSummary& out, std::string& error);

// The summary as label/value pairs in display order ("Name", "Type",
// "Creator", "Attributes", "Version", "Created", "Modified", "Backed up",
// "Modification number", "App info offset", "Sort info offset",
// "Unique ID seed", "Next record list", "Forms", "File size"). Stamps are
// shown as the raw second counts of the header.
std::vector<std::pair<std::string, std::string>> FormsHeaderLines(const FormsHeaderSummary& summary);

}  // namespace corvane
