// Databases for the record form, popup list editor, undo and link suites,
// built through the engine, and reading their files back.
#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace corvane::app::test {

// The fields of the form database, one of every type.
enum FormField : int {
  kName = 0,      // Text, 10 characters, popup list Alpha, Beta
  kCount = 1,     // Integer, popup list 5, 7
  kPrice = 2,     // Float, 2 places
  kColour = 3,    // Popup: Red, Warm (Orange, Amber), Blue
  kDone = 4,      // Checkbox
  kNumber = 5,    // Unique
  kSketch = 6,    // Image
  kDue = 7,       // Date
  kAt = 8,        // Time
  kOrders = 9,    // Link to "Orders"
  kOwner = 10,    // Linked (to "Owners", not present)
  kNotes = 11,    // Note
  kSection = 12,  // Heading
  kSupplier = 13, // DB Popup, 30 characters
  kDouble = 14,   // Calculated: Count * 2
  kRelated = 15,  // Relationship (through the Orders link)
  kBig = 16,      // Conditional: "big" when Count > 10, else "small"
  kExtra = 17,    // External, 8 bytes
};
inline constexpr int kFormFieldCount = 18;

struct FormDatabaseOptions {
  int permissions = 0;
  std::string password;
  // The Notes field enciphered in record 1.
  bool encipherNotes = false;
  int popupMode = 0;  // of the Name field
};

// "Everything": three records (apple 3 Red, banana 12 Orange, cherry 0 no
// colour). False on failure.
bool WriteFormDatabase(const QString& path, const FormDatabaseOptions& options = {});

// "Customers" (Name, Orders link to "Orders") with Ana and Ben, and
// "Orders" (Item, Customer linked) with two orders of Ana and one of Ben,
// in the same folder.
bool WriteLinkedDatabases(const QString& customersPath, const QString& ordersPath);

// A database whose field 0 (of `type`) has a popup list of these texts and
// levels, and `records` records whose field 0 holds item `recordItems[i]`
// (-1: none; Popup fields only).
bool WritePopupDatabase(const QString& path, int type, const std::vector<std::pair<std::string, int>>& items,
                        const std::vector<int>& recordItems = {});

// Reading a database file back through the engine.
struct FileRecords {
  int count = 0;
  std::vector<std::vector<std::uint8_t>> records;  // stored bytes
  // Field values as the engine's export text.
  std::string Text(int record, int field) const;
  std::vector<std::uint8_t> Slot(int record, int field) const;
  std::array<std::uint8_t, 3> Modified(int record) const;
  std::vector<std::pair<std::string, int>> PopupItems(int field) const;
  std::vector<std::array<std::uint8_t, 3>> PopupStamps(int field) const;
  QString path;
};
std::optional<FileRecords> ReadDatabase(const QString& path);

// A database file's bytes without the dates of its header (bytes 36-47:
// created, modified, backed up), which every save sets to the time.
QByteArray FileWithoutDates(const QString& path);

}  // namespace corvane::app::test
