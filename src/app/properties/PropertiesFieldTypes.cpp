/*
 * Keeps the list of field type codes the Properties window offers, and turns one field's
 * type-specific setup into a line of text. The three list functions all walk the same array, so a
 * type's place in the array is its place among both the codes and the names. A name maps back to
 * its code by comparing it with the same FieldTypeName text. FieldSettingText reads the field's
 * definition from the master record and picks the text by type; any type not handled by name falls
 * back to the default-value rules.
 */
#include "app/properties/PropertiesFieldTypes.h"

#include "app/common/TextConvert.h"
#include "engine/Database.h"
#include "engine/FormulaText.h"
#include "engine/design/DesignLinks.h"

#include <QCoreApplication>

namespace corvane::app {
namespace {

// The order here is the order shown. DesignableFieldTypeNames and DesignableFieldType both walk
// this array, so the names and codes stay matched by position.
constexpr int kDesignableTypes[] = {kFieldText, kFieldInteger, kFieldFloat, kFieldPopup, kFieldCheckbox,
                                    kFieldUnique, kFieldDate, kFieldTime, kFieldNote, kFieldCalculated,
                                    kFieldConditional, kFieldHeading, kFieldImage, kFieldLink, kFieldLinked,
                                    kFieldRelationship, kFieldDBPopup, kFieldExternal};

}  // namespace

std::span<const int> DesignableFieldTypes() { return kDesignableTypes; }

QStringList DesignableFieldTypeNames() {
  QStringList names;
  for (int t : kDesignableTypes) names << QString::fromLatin1(FieldTypeName(t));
  return names;
}

// This is a linear search for an exact, case-sensitive match. Any text that is not one of the
// listed FieldTypeName strings gives -1.
int DesignableFieldType(const QString& name) {
  for (int t : kDesignableTypes)
    if (name == QString::fromLatin1(FieldTypeName(t))) return t;
  return -1;
}

QString FieldSettingText(const Database& db, int field) {
  const MasterRecord& m = db.GetMasterRecord();
  // The field index is used without a range check, so the caller must pass a valid slot.
  const FieldDefType& d = m.Fields[static_cast<std::size_t>(field)];
  switch (d.fieldtype) {
    case kFieldCalculated: return FromEngineText(CalculatedFieldToText(field, m, db.Formats()));
    case kFieldConditional: return FromEngineText(ConditionalFieldToText(field, m));
    case kFieldPopup: {
      // The list pointer is used without a check, so a popup field must have one. Its items are
      // joined with a comma and a space; for example, three items become "Red, Green, Blue".
      const PopupField* list = db.GetPopupList(field);
      QStringList items;
      for (const auto& i : list->items) items << FromEngineText(i.text);
      return items.join(QStringLiteral(", "));
    }
    case kFieldDate:
      // A behavior of 1, 2 or 3 picks created, saved or opened. Any other value gives empty text.
      return d.behavior == 1   ? QCoreApplication::translate("PropertiesFieldTypes", "today when created")
             : d.behavior == 2 ? QCoreApplication::translate("PropertiesFieldTypes", "today when saved")
             : d.behavior == 3 ? QCoreApplication::translate("PropertiesFieldTypes", "today when opened")
                               : QString();
    // Time fields use only behavior 1 and 2; 3 or any other value gives empty text.
    case kFieldTime:
      return d.behavior == 1   ? QCoreApplication::translate("PropertiesFieldTypes", "now when created")
             : d.behavior == 2 ? QCoreApplication::translate("PropertiesFieldTypes", "now when saved")
                               : QString();
    case kFieldLink:
    case kFieldLinked:
    case kFieldDBPopup:
    case kFieldRelationship:
      return FromEngineText(design::FieldReferenceText(m, field));
    case kFieldExternal:
      return QCoreApplication::translate("PropertiesFieldTypes", "%1 bytes").arg(d.sizealloc);
    default:
      // A previous-record default is checked first, so it wins over a typed default. It applies
      // only when operatefieldnums[1] names a slot below kNumFields.
      if (d.operatefieldnums[1] != kNoField && d.operatefieldnums[1] < kNumFields)
        return QCoreApplication::translate("PropertiesFieldTypes", "default: previous %1")
            .arg(FromEngineText(FieldName(d.operatefieldnums[1], m)));
      // A typed default shows only for text, integer, float and note fields, and only when its
      // first byte is non-zero.
      if (d.defaultval[0] && (d.fieldtype == kFieldText || d.fieldtype == kFieldInteger || d.fieldtype == kFieldFloat ||
                              d.fieldtype == kFieldNote))
        return QCoreApplication::translate("PropertiesFieldTypes", "default: %1")
            .arg(FromEngineText(FixedText(d.defaultval)));
      return QString();
  }
}

}  // namespace corvane::app
