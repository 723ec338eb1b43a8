// Small database and forms files for the sync tests, written through the
// storage and forms libraries.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

#include "forms/FormPDB.h"
#include "storage/CorvanePDB.h"

namespace corvane::testing {

inline void WriteDatabase(const std::filesystem::path& path, const std::string& name) {
  CorvanePDB db;
  db.SetFileName(path.string());
  db.SetDatabaseName(name);
  if (db.Save(db.GetFileName()) != kFileOK) throw std::runtime_error("cannot write " + path.string());
}

inline void WriteFormsFile(const std::filesystem::path& path, const std::string& name) {
  FormPDB forms(path.string());
  forms.SetDatabaseName(name);
  if (forms.Save(forms.GetFileName()) != 1) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace corvane::testing
