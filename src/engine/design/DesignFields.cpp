// Adding, renaming, deleting, moving, sizing and retyping fields, and their
// display settings.
#include "engine/design/DesignFields.h"

#include <algorithm>

#include "engine/Formula.h"
#include "engine/FieldText.h"
#include "engine/Filters.h"
#include "engine/design/FieldLayout.h"
#include "engine/design/SchemaChange.h"

namespace corvane::design {
namespace {

// Checks the range before indexing, so any int may be passed.
bool UsedField(const MasterRecord& m, int field) {
  return field >= 0 && field < kNumFields && m.Fields[static_cast<std::size_t>(field)].fieldtype != kFieldUnused;
}

// The message numbers fields from 1; code 0 marks every design refusal in this file.
Result NoField(int field) {
  return Result::Fail(0, "field " + std::to_string(field + 1) + " is not used");
}

// Types a field can be given here; the others refer to other databases.
bool DesignableType(int type) {
  switch (type) {
    case kFieldText: case kFieldInteger: case kFieldFloat: case kFieldPopup: case kFieldCheckbox:
    case kFieldUnique: case kFieldImage: case kFieldDate: case kFieldTime: case kFieldLink:
    case kFieldNote: case kFieldHeading: case kFieldCalculated: case kFieldConditional:
    case kFieldLinked: case kFieldDBPopup: case kFieldRelationship: case kFieldExternal:
      return true;
    default:
      return false;
  }
}

Result TypeRefused(int) { return Result::Fail(0, "no such field type"); }

// Size members of a field of this type: the given size or the default.
Result ApplySize(FieldDefType& d, int type, int size) {
  switch (type) {
    case kFieldText:
    case kFieldDBPopup:
      if (size < 0) size = d.fieldtype == kFieldText || d.fieldtype == kFieldDBPopup ? d.sizealloc : 40;
      if (size < 1 || size > kMaxTextSize)
        return Result::Fail(0, std::string("a ") + FieldTypeName(type) +
                                   " field holds 1 to 244 characters (a Note holds longer texts)");
      d.sizealloc = size;
      return Result::Ok();
    case kFieldExternal:
      if (size < 0) size = d.fieldtype == kFieldExternal && d.sizealloc > 0 ? d.sizealloc : 40;
      if (size < 1 || size > kMaxExternalSize) return Result::Fail(0, "an External field holds 1 to 4096 bytes");
      d.sizealloc = size;
      return Result::Ok();
    case kFieldFloat:
      if (size < 0) size = d.fieldtype == kFieldFloat ? d.sizealloc : 2;
      if (size > kMaxFloatPlaces) return Result::Fail(0, "a Float field has 0 to 4 decimal places");
      d.sizealloc = size;
      return Result::Ok();
    default:
      if (size >= 0 && size != d.sizealloc && type != kFieldCalculated)
        return Result::Fail(0, std::string("a ") + FieldTypeName(type) + " field has no size to set");
      return Result::Ok();
  }
}

// The members of a formula or rule, cleared when a field stops being
// calculated or starts being so.
void ClearCalculation(FieldDefType& d) {
  d.operations.fill(0);
  d.operatefieldnums.fill(0);
  // Only the first two operand slots are set to kNoField; the others are zeroed.
  d.operatefieldnums[0] = kNoField;
  d.operatefieldnums[1] = kNoField;
  d.numoperands.fill(0);
  d.dbname.fill('\0');
  d.defaultval.fill('\0');
  d.dbgroupnum = 0;
  d.dbfieldnum = 0;
  d.prevrecord = 0;
}

void SetUpNewType(FieldDefType& d, int type) {
  const int old = d.fieldtype;
  d.fieldtype = type;
  // The test is made after fieldtype is set but uses old, so leaving Calculated, Conditional or
  // Popup clears as well as entering a calculated type.
  if (old == kFieldCalculated || old == kFieldConditional || type == kFieldCalculated ||
      type == kFieldConditional || old == kFieldPopup)
    ClearCalculation(d);
  if (old != type && (TakesReference(old) || TakesReference(type))) {
    // Another database's name and field mean nothing to the new type.
    d.dbname.fill('\0');
    d.dbfieldnum = 0;
    d.dbgroupnum = 0;
  }
  if (type == kFieldCalculated) {
    d.behavior = 1;
    d.dbname[19] = 5;  // Float with 2 decimal places until a formula says otherwise
  } else if (type == kFieldConditional) {
    // All four operand slots start as kNoField, where ClearCalculation set only two.
    d.operatefieldnums = {kNoField, kNoField, kNoField, kNoField};
  } else if (type == kFieldDate || type == kFieldTime) {
    d.behavior = 0;  // no automatic value unless asked for
  }
}

// Which calculated fields read `field`.
std::vector<int> Readers(const MasterRecord& m, int field, const DisplayFormats& formats) {
  std::vector<int> readers;
  for (int f = 0; f < kNumFields; ++f) {
    if (f == field) continue;
    const FieldDefType& d = m.Fields[static_cast<std::size_t>(f)];
    if (d.fieldtype == kFieldConditional) {
      for (int k = 0; k < 4; ++k)
        if (d.operatefieldnums[static_cast<std::size_t>(k)] == field) { readers.push_back(f); break; }
    } else if (d.fieldtype == kFieldCalculated) {
      CalcDefType def;
      GetFormulaFromField(def, d, formats);
      for (int k = 0; k < def.count && k < kMaxCalcItems; ++k) {
        const CalcFormulaItemType& item = def.items[static_cast<std::size_t>(k)];
        // Formula items number fields from 1 with either sign, so item.field 3 or -3 both refer to
        // field index 2.
        if (item.kind == kCalcField && (item.field - 1 == field || -item.field - 1 == field)) {
          readers.push_back(f);
          break;
        }
      }
    } else if (d.operatefieldnums[1] == field && d.operatefieldnums[1] != kNoField &&
               d.fieldtype != kFieldPopup && d.fieldtype != kFieldDate && d.fieldtype != kFieldTime) {
      readers.push_back(f);  // its default comes from this field
    }
  }
  return readers;
}

std::string Names(const MasterRecord& m, const std::vector<int>& fields) {
  std::string s;
  // Labels are joined with ", ", e.g. "A, B, C", and an empty list gives "".
  for (int f : fields) s += (s.empty() ? "" : ", ") + FieldLabel(m, f);
  return s;
}

Result SchemaOnly(Database& db, const MasterRecord& next, DesignReport& report, std::string line) {
  // Replaces the whole master record and only touches the schema: no stored value is rewritten, so
  // it serves changes that move no value, such as names, order, widths and flags.
  db.GetMasterRecord() = next;
  TouchSchema(db);
  report.changes.push_back(std::move(line));
  return Result::Ok();
}

// Refused while Relationship fields go through a Link field.
Result NoneGoThrough(const MasterRecord& m, int field) {
  const auto through = RelationshipsThrough(m, field);
  if (through.empty()) return Result::Ok();
  // Gives e.g. "A and B" as "A, B go through L; change them first", and "goes" and "it" for a
  // single field.
  return Result::Fail(0, Names(m, through) + (through.size() == 1 ? " goes" : " go") + " through " +
                             FieldLabel(m, field) + "; change " + (through.size() == 1 ? "it" : "them") + " first");
}

}  // namespace

int FindFieldByName(const MasterRecord& m, const std::string& name) {
  // An exact match wins over a case-insensitive one, so with both "Name" and "NAME" in use, "NAME"
  // finds its own field; -1 when none matches.
  for (int f = 0; f < kNumFields; ++f)
    if (UsedField(m, f) && FieldName(f, m) == name) return f;
  for (int f = 0; f < kNumFields; ++f) {
    const std::string n = FieldName(f, m);
    if (UsedField(m, f) && n.size() == name.size() &&
        std::equal(n.begin(), n.end(), name.begin(), [](char a, char b) {
          return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        }))
      return f;
  }
  return -1;
}

Result AddField(Database& db, const NewField& field, int* slotOut, DesignReport& report) {
  const MasterRecord& m = db.GetMasterRecord();
  if (!DesignableType(field.type)) return TypeRefused(field.type);
  std::string why;
  if (!ValidFieldName(m, field.name, -1, why)) return Result::Fail(0, why);
  int slot = field.slot;
  if (slot >= 0) {
    if (slot >= kNumFields || UsedField(m, slot))
      return Result::Fail(0, "slot " + std::to_string(slot + 1) + " is not free");
  } else {
    // The loop stops once slot is set, so the lowest free slot is taken.
    for (int f = 0; f < kNumFields && slot < 0; ++f)
      if (!UsedField(m, f)) slot = f;
    if (slot < 0) return Result::Fail(0, "the database already has 100 fields");
  }
  SchemaChange change{m, SameSlots(m)};
  MasterRecord& next = change.next;
  ResetFieldSlot(next, slot);
  FieldDefType& d = next.Fields[static_cast<std::size_t>(slot)];
  SetFixedText(d.fieldname, field.name);
  // Sized while the slot still has its old type: the default size is
  // chosen by what the slot was before.
  if (Result sized = ApplySize(d, field.type, field.size); !sized) return sized;
  // Set up after sizing, because ApplySize chooses defaults by the slot's previous type.
  SetUpNewType(d, field.type);
  if (!IsListColumnType(field.type)) d.pixelsshown = 0;
  std::vector<std::string> warnings;
  if (!field.referenceLater)
    if (Result placed = PlaceFieldReference(db, next, slot, field.reference, warnings); !placed) return placed;
  // At the end of the schema's order and of every view's.
  d.fieldtype = kFieldUnused;
  const int shown = static_cast<int>(UsedInOrder(next.fieldorder, next).size());
  d.fieldtype = field.type;
  PlaceInOrder(next.fieldorder, slot, shown, next);
  for (int v = 0; v < kNumViews; ++v) {
    ViewType& view = next.views[static_cast<std::size_t>(v)];
    // Every view gets the new column's width, export and visibility, but only views below
    // ViewCount get the field placed in their order, at its end.
    view.Fields[static_cast<std::size_t>(slot)] = FieldView{d.pixelsshown, d.exportable, d.visible};
    if (v < ViewCount(next)) PlaceInOrder(view.fieldorder, slot, kNumFields, next);
  }
  // A new slot has no old values to carry into the rewritten records.
  change.sources[static_cast<std::size_t>(slot)] = kNoSource;
  change.recalculate = field.type == kFieldCalculated || field.type == kFieldConditional;
  std::string added = "added " + std::string(FieldTypeName(field.type)) + " field '" + field.name + "' (field " +
                      std::to_string(slot + 1) + ")";
  if (const std::string refers = FieldReferenceText(next, slot); !refers.empty()) added += ", referring to " + refers;
  const std::size_t at = report.changes.size();
  Result applied = ApplySchemaChange(db, change, {}, report);
  if (!applied) return applied;
  if (slotOut) *slotOut = slot;
  // Inserted at the index saved before ApplySchemaChange appended its own lines, so the report
  // names the addition before its effects; slotOut and the warnings are written only when the
  // change applied.
  report.changes.insert(report.changes.begin() + static_cast<std::ptrdiff_t>(at), added);
  report.warnings.insert(report.warnings.end(), warnings.begin(), warnings.end());
  return Result::Ok();
}

Result RenameField(Database& db, int field, const std::string& name, DesignReport& report) {
  const MasterRecord& m = db.GetMasterRecord();
  if (!UsedField(m, field)) return NoField(field);
  std::string why;
  // The field's own number is passed to ValidFieldName along with the name.
  if (!ValidFieldName(m, name, field, why)) return Result::Fail(0, why);
  MasterRecord next = m;
  SetFixedText(next.Fields[static_cast<std::size_t>(field)].fieldname, name);
  return SchemaOnly(db, next, report, "renamed " + FieldLabel(m, field) + " to '" + name + "'");
}

Result DeleteField(Database& db, int field, const DesignOptions& options, DesignReport& report) {
  const MasterRecord& m = db.GetMasterRecord();
  if (!UsedField(m, field)) return NoField(field);
  if (Result free = NoneGoThrough(m, field); !free) return free;
  if (const auto readers = Readers(m, field, db.Formats()); !readers.empty())
    return Result::Fail(0, Names(m, readers) + " read" + (readers.size() == 1 ? "s " : " ") +
                               FieldLabel(m, field) + "; change " +
                               (readers.size() == 1 ? "it" : "them") + " first");
  // Counts values that are not empty and not one of the placeholder texts "No Value", "No Date"
  // and "No Time", for the report line.
  int values = 0;
  for (int i = 0; i < db.GetNumRecords(); ++i) {
    std::string text;
    if (GetFieldOfPtrStr(db, db.GetRawRecord(i), field, text, kUnbounded, 1) && !text.empty() &&
        text != "No Value" && text != "No Date" && text != "No Time")
      ++values;
  }
  SchemaChange change{m, SameSlots(m)};
  MasterRecord& next = change.next;
  const std::string label = FieldLabel(m, field);
  ResetFieldSlot(next, field);
  change.sources[static_cast<std::size_t>(field)] = kNoSource;
  auto clearIn = [&](std::array<FilterType, kNumFilters>& filters, std::array<SortType, kNumSorts>& sorts) {
    // Only enabled filters on the field are cleared.
    for (FilterType& f : filters)
      if (f.enabled && f.whichfield == field) ClearFilter(f);
    std::vector<SortType> kept;
    for (const SortType& s : sorts)
      if (s.whichfield < kNumFields && s.whichfield != field) kept.push_back(s);
    // The remaining sort keys move to the front and the rest become empty: keys on fields 3, 5
    // (deleted) and 8 become 3, 8 and an empty key. Keys naming no field are dropped too.
    for (std::size_t k = 0; k < sorts.size(); ++k) sorts[k] = k < kept.size() ? kept[k] : SortType{};
  };
  clearIn(next.Filters, next.Sorts);
  for (int v = 0; v < ViewCount(next); ++v)
    clearIn(next.views[static_cast<std::size_t>(v)].Filters, next.views[static_cast<std::size_t>(v)].Sorts);
  if (next.quicksearchfield == field) next.quicksearchfield = 231;
  if (next.SearchFieldNum == field) next.SearchFieldNum = kNoField;
  const std::string lost = LinkLostWarning(m, field);
  const std::size_t at = report.changes.size();
  // The report line is inserted only after the change applied, at the index saved before it, so it
  // precedes the lines ApplySchemaChange added.
  Result applied = ApplySchemaChange(db, change, options, report);
  if (!applied) return applied;
  if (!lost.empty()) report.warnings.push_back(lost);
  report.changes.insert(report.changes.begin() + static_cast<std::ptrdiff_t>(at),
                        "deleted field " + label + " and its " + std::to_string(values) + " value" +
                            (values == 1 ? "" : "s"));
  // On a dry run the popup items are left alone and not reported.
  if (!options.dryRun) {
    PopupField* list = db.Store().GetPopupList(field);
    if (list && list->numpopups() > 0) {
      report.changes.push_back("deleted its " + std::to_string(list->numpopups()) + " popup items");
      while (db.GetPopupList(field)->numpopups() > 0) db.Store().DeletePopupItem(0, field, false);
      db.Store().SetPopupModified(field);
    }
  }
  return Result::Ok();
}

Result MoveField(Database& db, int field, int position, int view, DesignReport& report) {
  const MasterRecord& m = db.GetMasterRecord();
  if (!UsedField(m, field)) return NoField(field);
  const int used = static_cast<int>(UsedInOrder(m.fieldorder, m).size());
  // Positions count from 1 among the used fields only, so with 12 fields in use the range is 1 to
  // 12.
  if (position < 1 || position > used)
    return Result::Fail(0, "positions go from 1 to " + std::to_string(used));
  MasterRecord next = m;
  // ForEachDisplay answers false for a view that does not exist, and nothing is stored then.
  if (!ForEachDisplay(next, view, field, [&](auto& order, auto&, auto&, auto&) {
        PlaceInOrder(order, field, position - 1, next);
      }))
    return Result::Fail(0, "no view " + std::to_string(view + 1));
  return SchemaOnly(db, next, report, "moved " + FieldLabel(m, field) + " to position " + std::to_string(position));
}

Result SetFieldSize(Database& db, int field, int size, const DesignOptions& options, DesignReport& report) {
  const MasterRecord& m = db.GetMasterRecord();
  if (!UsedField(m, field)) return NoField(field);
  const int type = m.Fields[static_cast<std::size_t>(field)].fieldtype;
  if (type != kFieldText && type != kFieldDBPopup && type != kFieldFloat && type != kFieldExternal)
    return Result::Fail(0, std::string("a ") + FieldTypeName(type) + " field has no size to set");
  // Problems already in the report from earlier calls are not counted in the message.
  const std::size_t problemsBefore = report.problems.size();
  auto tooLong = [&] {
    const std::size_t n = report.problems.size() - problemsBefore;
    return Result::Fail(0, std::to_string(n) + " value" + (n == 1 ? " is" : "s are") + " longer; nothing was changed");
  };
  SchemaChange change{m, SameSlots(m)};
  // Sizes are checked on the copy first, so a size outside the type's range is refused before any
  // record is read.
  if (Result sized = ApplySize(change.next.Fields[static_cast<std::size_t>(field)], type, size); !sized)
    return sized;
  if (type == kFieldExternal) {
    // Its bytes are no text: only bytes that are not zero count as lost.
    for (int i = 0; i < db.GetNumRecords(); ++i) {
      const ByteView slot = RecordSlot(field, db.GetRawRecord(i));
      if (slot.size() > static_cast<std::size_t>(size) &&
          std::any_of(slot.begin() + size, slot.end(), [](std::uint8_t b) { return b != 0; }))
        report.problems.push_back("record " + std::to_string(i + 1) + ", " + FieldLabel(m, field) +
                                  ": bytes after the first " + std::to_string(size) + " would be cut");
    }
    if (report.problems.size() > problemsBefore && !options.force && !options.dryRun) return tooLong();
  } else if (type != kFieldFloat) {
    for (int i = 0; i < db.GetNumRecords(); ++i) {
      std::string text;
      GetFieldOfPtrStr(db, db.GetRawRecord(i), field, text, kUnbounded, 1);
      if (text.size() > static_cast<std::size_t>(size))
        report.problems.push_back("record " + std::to_string(i + 1) + ", " + FieldLabel(m, field) + ": '" +
                                  text + "' would be cut to " + std::to_string(size) + " characters");
    }
    // With problems found, the change is refused unless force or dryRun is set; with either, it
    // goes on and the problems stay in the report.
    if (report.problems.size() > problemsBefore && !options.force && !options.dryRun) return tooLong();
  }
  const std::size_t at = report.changes.size();
  Result applied = ApplySchemaChange(db, change, options, report);
  if (!applied) return applied;
  report.changes.insert(report.changes.begin() + static_cast<std::ptrdiff_t>(at),
                        (type == kFieldFloat ? "decimal places of " : "size of ") + FieldLabel(db.GetMasterRecord(), field) +
                            " set to " + std::to_string(size));
  return Result::Ok();
}

Result SetFieldWidth(Database& db, int field, int pixels, int view, DesignReport& report) {
  const MasterRecord& m = db.GetMasterRecord();
  if (!UsedField(m, field)) return NoField(field);
  // A width of 0 hides the column.
  if (pixels < 0 || pixels > 999) return Result::Fail(0, "a column is 0 (hidden) to 999 pixels wide");
  MasterRecord next = m;
  if (!ForEachDisplay(next, view, field, [&](auto&, std::int32_t& px, auto&, auto&) { px = pixels; }))
    return Result::Fail(0, "no view " + std::to_string(view + 1));
  return SchemaOnly(db, next, report, "column width of " + FieldLabel(m, field) + " set to " + std::to_string(pixels));
}

Result SetFieldVisible(Database& db, int field, bool visible, int view, DesignReport& report) {
  const MasterRecord& m = db.GetMasterRecord();
  if (!UsedField(m, field)) return NoField(field);
  MasterRecord next = m;
  if (!ForEachDisplay(next, view, field, [&](auto&, auto&, auto&, std::uint8_t& v) { v = visible ? 1 : 0; }))
    return Result::Fail(0, "no view " + std::to_string(view + 1));
  return SchemaOnly(db, next, report, FieldLabel(m, field) + (visible ? " shown" : " hidden") + " on the record form");
}

Result SetFieldExportable(Database& db, int field, bool exportable, int view, DesignReport& report) {
  const MasterRecord& m = db.GetMasterRecord();
  if (!UsedField(m, field)) return NoField(field);
  MasterRecord next = m;
  if (!ForEachDisplay(next, view, field, [&](auto&, auto&, std::uint8_t& e, auto&) { e = exportable ? 1 : 0; }))
    return Result::Fail(0, "no view " + std::to_string(view + 1));
  return SchemaOnly(db, next, report, FieldLabel(m, field) + (exportable ? " exported" : " not exported"));
}

Result SetFieldAutoValue(Database& db, int field, int behavior, DesignReport& report) {
  const MasterRecord& m = db.GetMasterRecord();
  if (!UsedField(m, field)) return NoField(field);
  const int type = m.Fields[static_cast<std::size_t>(field)].fieldtype;
  // A Date field takes automatic values 0 to 3 and a Time field 0 to 2; -1 marks every other type.
  const int most = type == kFieldDate ? 3 : type == kFieldTime ? 2 : -1;
  if (most < 0) return Result::Fail(0, "only Date and Time fields take an automatic value");
  if (behavior < 0 || behavior > most) return Result::Fail(0, "no such automatic value for this field");
  MasterRecord next = m;
  next.Fields[static_cast<std::size_t>(field)].behavior = static_cast<std::uint8_t>(behavior);
  return SchemaOnly(db, next, report, "automatic value of " + FieldLabel(m, field) + " set");
}

Result RetypeField(Database& db, int field, int type, int size, const DesignOptions& options,
                   DesignReport& report) {
  // The overload without a reference passes an empty FieldReference.
  return RetypeField(db, field, type, size, FieldReference{}, options, report);
}

Result RetypeField(Database& db, int field, int type, int size, const FieldReference& reference,
                   const DesignOptions& options, DesignReport& report) {
  const MasterRecord& m = db.GetMasterRecord();
  if (!UsedField(m, field)) return NoField(field);
  if (!DesignableType(type)) return TypeRefused(type);
  const int oldType = m.Fields[static_cast<std::size_t>(field)].fieldtype;
  // The same type with a size given is accepted and only resizes the field.
  if (type == oldType && size < 0) return Result::Fail(0, FieldLabel(m, field) + " already is a " + FieldTypeName(type) + " field");
  if (type != oldType)
    if (Result free = NoneGoThrough(m, field); !free) return free;
  // Computed from the schema before the change, while the old type still stands.
  const std::string lost = type != oldType ? LinkLostWarning(m, field) : std::string();
  SchemaChange change{m, SameSlots(m)};
  FieldDefType& d = change.next.Fields[static_cast<std::size_t>(field)];
  if ((type == kFieldText || type == kFieldDBPopup) && size < 0 && oldType != kFieldText && oldType != kFieldDBPopup) {
    // Big enough for the longest value it is given.
    std::size_t longest = 1;
    for (int i = 0; i < db.GetNumRecords(); ++i) {
      std::string text;
      GetFieldOfPtrStr(db, db.GetRawRecord(i), field, text, kUnbounded, 1);
      longest = std::max(longest, text.size());
    }
    // Sized for the longest current value as the old type writes it, at least 40 and at most
    // kMaxTextSize: a longest value of 12 characters gives 40, one of 120 gives 120.
    size = static_cast<int>(std::clamp<std::size_t>(std::max<std::size_t>(longest, 40), 1, kMaxTextSize));
  }
  if (Result sized = ApplySize(d, type, size); !sized) return sized;
  SetUpNewType(d, type);
  if (!IsListColumnType(type)) d.pixelsshown = 0;
  else if (d.pixelsshown == 0) d.pixelsshown = 58;
  std::vector<std::string> warnings;
  if (Result placed = PlaceFieldReference(db, change.next, field, reference, warnings); !placed) return placed;
  // Set even for a resize within the same type.
  change.recalculate = true;
  std::string changed = FieldLabel(m, field) + " changed from " + FieldTypeName(oldType) + " to " + FieldTypeName(type);
  if (const std::string refers = FieldReferenceText(change.next, field); !refers.empty())
    changed += ", referring to " + refers;
  const std::size_t at = report.changes.size();
  Result applied = ApplySchemaChange(db, change, options, report);
  if (!applied) return applied;
  // Like AddField, the change line precedes the lines the applied change added, and the warnings
  // are added only on success.
  report.changes.insert(report.changes.begin() + static_cast<std::ptrdiff_t>(at), changed);
  if (!lost.empty()) report.warnings.push_back(lost);
  report.warnings.insert(report.warnings.end(), warnings.begin(), warnings.end());
  return Result::Ok();
}

}  // namespace corvane::design
