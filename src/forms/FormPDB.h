// The forms file: a container of type and creator "CVFM" whose records are
// the custom record forms of one database. FormPDB reads the whole file,
// edits its forms in memory and writes it back. The forms themselves are
// kept and edited by a FormList, to which the form operations here delegate.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "forms/FormList.h"
#include "forms/FormTypes.h"
#include "storage/PdbHeader.h"
#include "storage/RecordLayout.h"
#include "base/Result.h"
#include "storage/UIDMap.h"

namespace corvane {

class WriteDevice;

// A new forms header: the name, backup flag, version 1, fixed stamps, type
// and creator "CVFM".
void InitFormPDBHeader(std::string_view name, PDBHeader& header);
// 1 when the file opens and its creator is "CVFM", -1 for another creator,
// 0 when it cannot be opened (or is shorter than a header).
int ReadFormHeader(const std::string& path, PDBHeader& header);

class FormPDB {
 public:
  FormPDB();
  explicit FormPDB(const std::string& path);

  // ---- file ------------------------------------------------------------
  // Reads the file (the given path becomes the file name). 1 on success; 0
  // with LastError() set, leaving no forms in memory.
  int OpenFile(const std::string& path);
  int OpenFile();
  // OpenFile as a Result (why in words on failure), for readers in other
  // modules.
  Result Read(const std::string& path);
  // Writes every form to `path` through a temporary file renamed over the
  // original; the file name the forms go by stays as it is. 1 on success; 0
  // with LastError() set and the file untouched. The modification time is
  // that of `clock` (the system clock without one).
  int Save(const std::string& path, const Clock& clock, const WriteDevice* device = nullptr);
  int Save(const std::string& path, const WriteDevice* device = nullptr) {
    return Save(path, SystemClock(), device);
  }
  // The bytes Save writes (Save stamps the modification time first).
  // Sets the header's offset and count and drops slots left empty by a
  // delete; empty when a form holds more than 100 controls.
  Bytes EncodeFile();
  void CloseFile();
  void FreeRecords();
  // Opens the forms file at `path`, names it `newName` and moves it to
  // <folder of path>/<newName made safe as a file name>.PDB. 1 on success;
  // 0 when it cannot be read, the name gives no file name, another file
  // already has the new name, or the new file cannot be written.
  int RenameFormsFile(const std::string& path, const std::string& newName);

  const std::string& LastError() const { return lastError_; }

  // ---- header ----------------------------------------------------------
  PDBHeader& Header() { return header_; }
  const PDBHeader& Header() const { return header_; }
  void SetDatabaseName(const std::string& name) { header_.SetName(name); }
  std::string GetDatabaseName() const { return header_.Name(); }
  void SetFileName(const std::string& path) { fileName_ = path; }
  const std::string& GetFileName() const { return fileName_; }
  void SetBackupDatabase(bool backup);

  // ---- records ---------------------------------------------------------
  int GetNumRecords() const { return forms_.GetNumRecords(); }
  // The form at `index`; null out of range or for an emptied slot.
  CVRecordType* GetRecord(int index) { return forms_.GetRecord(index); }
  const CVRecordType* GetRecord(int index) const { return forms_.GetRecord(index); }
  // Copies the form out; 1, or 0 when there is none at `index`.
  int GetRecord(int index, CVRecordType& out) const { return forms_.GetRecord(index, out); }
  int ReadRecord(int index, CVRecordType& out) const { return GetRecord(index, out); }
  const FormEntry* GetEntry(int index) const { return forms_.GetEntry(index); }
  // Stores a copy of `record` at `index`, or appends it when `index` is
  // 65000 (`index` then names the new entry). Marks the form and the file
  // modified. The index, or -1 when it is out of range, the list is full or
  // the form holds more than 100 controls.
  int SaveRecord(int& index, const CVRecordType& record) {
    return forms_.SaveRecord(index, record);
  }
  int AddRecord(const CVRecordType& record) { return forms_.AddRecord(record); }
  void DeleteRecord(int index, bool keepSlot) { forms_.DeleteRecord(index, keepSlot); }
  void DeleteMarkedRecords() { forms_.DeleteMarkedRecords(); }
  // Moves entry `from` before the entry that was at `to`; a `to` at or past
  // the end moves it to the end.
  void DmMoveRecord(int from, int to) { forms_.DmMoveRecord(from, to); }

  void SetModified(int index) { forms_.SetModified(index); }
  // 1 when any form carries the modified bit.
  int GetModified() const { return forms_.GetModified(); }
  // Whether the forms in memory differ from the file.
  bool FileModified() const { return forms_.Changed(); }
  void SetFileModified(bool modified) { forms_.SetChanged(modified); }
  UIDMap& GetUIDMap() { return uidMap_; }

  // ---- IDs -------------------------------------------------------------
  // The ID for a new form: the last form's ID + 100, or 1000 without forms.
  std::uint16_t GetHighestFormID() const { return forms_.GetHighestFormID(); }
  // The ID for a new control: the largest control ID of the form + 10, or
  // 10 when the form does not exist or has no controls.
  std::uint16_t GetHighestResourceID(int record) const {
    return forms_.GetHighestResourceID(record);
  }

  // ---- start forms and scale factors -------------------------------------
  void SetStartFormForRecord(int record, int platform, int kind) {
    forms_.SetStartFormForRecord(record, platform, kind);
  }
  // Gives the first start form of (source, kind) the flag of (target, kind).
  // 1, or 0 when there is none.
  int SetStartForm(int sourcePlatform, int kind, int targetPlatform) {
    return forms_.SetStartForm(sourcePlatform, kind, targetPlatform);
  }
  int HasStartForm(int platform, int kind) const { return forms_.HasStartForm(platform, kind); }
  void UncheckOtherStartForms(int platform, int kind, int record) {
    forms_.UncheckOtherStartForms(platform, kind, record);
  }
  void UncheckOtherPalmStartForms(int kind, int record) {
    UncheckOtherStartForms(kPlatformPalm, kind, record);
  }
  void UncheckOtherPPCStartForms(int kind, int record) {
    UncheckOtherStartForms(kPlatformPPC, kind, record);
  }
  void UncheckOtherDesktopStartForms(int kind, int record) {
    UncheckOtherStartForms(kPlatformDesktop, kind, record);
  }
  // Copies the text (at most 4 characters) into scale factor k of every form.
  void SetScaleFactors(int k, std::string_view text) { forms_.SetScaleFactors(k, text); }

 private:
  int Fail(std::string message);

  std::string fileName_;
  PDBHeader header_{};
  FormList forms_;
  UIDMap uidMap_;
  std::string lastError_;
};

// The file-name form of a forms file's name: control characters, spaces and
// the characters " & * . / : < > ? \ | become "_", so the result always
// names a file inside the folder it is put in.
std::string FormsFileBaseName(std::string_view name);

}  // namespace corvane
