/*
 * Compares the schema records and popup lists of two databases and appends each difference to a
 * DatabaseDiff. DiffSchemas compares field definitions slot by slot, and views by position up to
 * the larger of the two clamped view counts. It also compares the database-wide settings and picks
 * which schema a merge keeps from the two header dates. DiffPopupLists pairs popup items field by
 * field by identity and reports pairs whose text or date differ, with the side to take. For an
 * item found on one side only, it consults the other side's deleted-item log to tell a deletion, a
 * restoration or an addition apart.
 */
#include "merge/SchemaDiff.h"

#include "merge/Compare.h"

namespace corvane {
namespace {

// Every listed member must be equal; one difference is enough for the view or the settings to
// count as different.
bool SameFilter(const FilterType& a, const FilterType& b) {
  return a.enabled == b.enabled && a.whichfield == b.whichfield && a.expressions == b.expressions &&
         a.values == b.values && a.filtermode == b.filtermode && a.parenthesis == b.parenthesis;
}

// Both arrays have the same length N by type, so index i is valid on both.
template <std::size_t N>
bool SameFilters(const std::array<FilterType, N>& a, const std::array<FilterType, N>& b) {
  for (std::size_t i = 0; i < N; ++i)
    if (!SameFilter(a[i], b[i])) return false;
  return true;
}

template <std::size_t N>
bool SameSorts(const std::array<SortType, N>& a, const std::array<SortType, N>& b) {
  for (std::size_t i = 0; i < N; ++i)
    if (a[i].whichfield != b[i].whichfield || a[i].direction != b[i].direction) return false;
  return true;
}

// A difference in any one of these properties reports the field; DiffSchemas flags separately
// whether the type itself differs.
bool SameField(const FieldDefType& a, const FieldDefType& b) {
  return a.fieldtype == b.fieldtype && a.sizealloc == b.sizealloc && a.popupmode == b.popupmode &&
         a.behavior == b.behavior && a.pixelsshown == b.pixelsshown && a.exportable == b.exportable &&
         a.visible == b.visible && a.prevrecord == b.prevrecord && a.encrypt == b.encrypt &&
         a.operations == b.operations && a.operatefieldnums == b.operatefieldnums &&
         a.numoperands == b.numoperands && a.dbname == b.dbname && a.dbgroupnum == b.dbgroupnum &&
         a.dbfieldnum == b.dbfieldnum && a.fieldname == b.fieldname && a.defaultval == b.defaultval;
}

// Checked in three steps: the view's own settings, then each field's width, export and visibility,
// then its filters and sorts. The first difference returns false.
bool SameView(const ViewType& a, const ViewType& b) {
  if (a.viewname != b.viewname || a.liveupdate != b.liveupdate || a.action != b.action ||
      a.todatabase != b.todatabase || a.fieldorder != b.fieldorder ||
      a.defaultform != b.defaultform || a.filtermode != b.filtermode)
    return false;
  for (std::size_t f = 0; f < a.Fields.size(); ++f) {
    const FieldView& x = a.Fields[f];
    const FieldView& y = b.Fields[f];
    if (x.pixelsshown != y.pixelsshown || x.exportable != y.exportable || x.visible != y.visible)
      return false;
  }
  return SameFilters(a.Filters, b.Filters) && SameSorts(a.Sorts, b.Sorts);
}

// Clamps the stored count to 0..kNumViews, so -1 gives 0 and kNumViews + 2 gives kNumViews, which
// keeps every views[] index in bounds.
int ViewCount(const MasterRecord& m) {
  return m.numviews < 0 ? 0 : (m.numviews > kNumViews ? kNumViews : m.numviews);
}

// Whether anything the person sees of a schema differs besides the fields
// and views: the database-wide settings a merge of the schema carries.
bool SameSettings(const MasterRecord& a, const MasterRecord& b) {
  return a.fieldorder == b.fieldorder && SameFilters(a.Filters, b.Filters) &&
         SameSorts(a.Sorts, b.Sorts) && a.permissions == b.permissions && a.Author == b.Author &&
         a.Description == b.Description && a.category == b.category &&
         a.Password == b.Password && a.popupsorted == b.popupsorted &&
         a.encryptionsetting == b.encryptionsetting && a.startingview == b.startingview;
}

// No other list means nothing is logged, so the item counts as added. A logged item whose header
// changed since its deletion counts as restored; otherwise it counts as deleted.
DiffFate FateAgainstLog(const PopupHeader& header, const PopupField* otherList, bool* logged) {
  DeletedRecordGUID found;
  *logged = otherList && IsPopupDeleted(*otherList, PopupIdentity(header), &found) != 0;
  if (!*logged) return DiffFate::kAdded;
  return ChangedSinceDeleted(header, found) ? DiffFate::kRestored : DiffFate::kDeleted;
}

}  // namespace

void DiffSchemas(const Database& first, const Database& second, DatabaseDiff& diff) {
  const MasterRecord& a = first.GetMasterRecord();
  const MasterRecord& b = second.GetMasterRecord();
  bool differs = false;
  for (int f = 0; f < kNumFields; ++f) {
    const FieldDefType& x = a.Fields[static_cast<std::size_t>(f)];
    const FieldDefType& y = b.Fields[static_cast<std::size_t>(f)];
    if (SameField(x, y)) continue;
    differs = true;
    diff.fields.push_back({f, FieldName(f, a), FieldName(f, b), x.fieldtype, y.fieldtype,
                           x.fieldtype != y.fieldtype});
  }
  // Positions past one side's count are still reported, as present on one side only, with an empty
  // name for the missing side.
  const int views = std::max(ViewCount(a), ViewCount(b));
  for (int v = 0; v < views; ++v) {
    const bool inFirst = v < ViewCount(a), inSecond = v < ViewCount(b);
    const ViewType& x = a.views[static_cast<std::size_t>(v)];
    const ViewType& y = b.views[static_cast<std::size_t>(v)];
    if (inFirst && inSecond && SameView(x, y)) continue;
    differs = true;
    diff.views.push_back({v, inFirst, inSecond, inFirst ? FixedText(x.viewname) : std::string(),
                          inSecond ? FixedText(y.viewname) : std::string()});
  }
  // A positive d keeps the first schema, a negative one the second, and zero neither. The schema
  // counts as different even when fields and views match but only the dates or settings differ.
  const int d = CompareHeaderDates(a.masterrecordheader, b.masterrecordheader);
  diff.schemaDiffers = differs || d != 0 || !SameSettings(a, b);
  diff.schemaTake = d > 0 ? DiffTake::kFirst : d < 0 ? DiffTake::kSecond : DiffTake::kNeither;
}

void DiffPopupLists(const CorvanePDB& first, const CorvanePDB& second, DatabaseDiff& diff) {
  for (int f = 0; f < kNumFields; ++f) {
    const PopupField* x = first.GetPopupList(f);
    const PopupField* y = second.GetPopupList(f);
    // Marks items of the second list already paired with an item of the first, so the second pass
    // reports only the unpaired ones.
    std::vector<bool> matched(y ? y->items.size() : 0, false);
    if (x) {
      for (int i = 0; i < x->numpopups(); ++i) {
        const PopupHeader* hi = PopupItemHeader(*x, i);
        if (!hi) continue;
        unsigned j = 0;
        if (y && FindPopupHeader(hi, *y, &j)) {
          matched[j] = true;
          const PopupItem& a = x->items[static_cast<std::size_t>(i)];
          const PopupItem& b = y->items[j];
          const int d = ComparePopupHeaderDates(hi, &b.header);
          // Same text and same date gives no entry. A pair differing in either is reported, taking
          // the side the date comparison favours, or neither when the dates tie.
          if (a.text == b.text && d == 0) continue;
          DiffPopupItem item{f, PopupIdentity(*hi), true, true, a.text, b.text};
          item.take = d > 0 ? DiffTake::kFirst : d < 0 ? DiffTake::kSecond : DiffTake::kNeither;
          diff.popups.push_back(std::move(item));
          continue;
        }
        // The item is only in the first list; its fate depends on whether the second side logged
        // its deletion.
        DiffPopupItem item{f, PopupIdentity(*hi), true, false, x->items[static_cast<std::size_t>(i)].text, {}};
        bool logged = false;
        item.fate = FateAgainstLog(*hi, y, &logged);
        diff.popups.push_back(std::move(item));
      }
    }
    if (!y) continue;
    for (int j = 0; j < y->numpopups(); ++j) {
      const PopupHeader* hj = PopupItemHeader(*y, j);
      if (!hj || matched[static_cast<std::size_t>(j)]) continue;
      unsigned i = 0;
      if (x && FindPopupHeader(hj, *x, &i)) continue;  // a second item of one identity
      // The mirror case: the item is only in the second list, judged against the first side's log.
      DiffPopupItem item{f, PopupIdentity(*hj), false, true, {}, y->items[static_cast<std::size_t>(j)].text};
      bool logged = false;
      item.fate = FateAgainstLog(*hj, x, &logged);
      diff.popups.push_back(std::move(item));
    }
  }
}

}  // namespace corvane
