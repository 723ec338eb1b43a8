// The field types the Fields page of the Database Properties window offers
// (adding a field, changing a field's type) and each type's own settings in
// words (popup items, the default, the formula, the date or time filled
// in, the database and field a linking field refers to). A type the window
// offers is added here and nowhere else.
#pragma once

#include <QString>
#include <QStringList>
#include <span>

namespace corvane {
class Database;
}

namespace corvane::app {

// The type codes offered, in the order offered.
std::span<const int> DesignableFieldTypes();
// Their names, in the same order.
QStringList DesignableFieldTypeNames();
// The type code of a name from that list; -1 for none.
int DesignableFieldType(const QString& name);

// The "Settings" column of a field: its type's settings in
// words; empty when it has none.
QString FieldSettingText(const Database& db, int field);

}  // namespace corvane::app
