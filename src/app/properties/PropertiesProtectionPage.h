// The Protection page of the Database Properties window: the encryption
// (whole records, or the fields picked from a list of those that hold a
// value to encipher; its password; or off) and the permission password with
// the six permissions.
#pragma once

#include <QWidget>
#include <array>
#include <map>
#include <optional>
#include <vector>

namespace corvane {
class Database;
}

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace corvane::app {

class DatabasePropertiesWindow;

class PropertiesProtectionPage : public QWidget {
  Q_OBJECT

 public:
  PropertiesProtectionPage(DatabasePropertiesWindow& owner, QWidget* parent);

  QLabel* EncryptionLabel() const { return encryption_; }
  QComboBox* EncryptionSetting() const { return encryptionSetting_; }
  // The fields that can be enciphered, each with a check box.
  QListWidget* FieldPicker() const { return picker_; }
  QComboBox* PermissionBox(int op) const { return permissions_[static_cast<std::size_t>(op)]; }

  // The fields checked in the picker, in field order.
  std::vector<int> PickedFields() const;
  void PickFields(const std::vector<int>& fields);

  // The commands, with their questions (also the buttons).
  void SetEncryptionPassword();
  void RemoveEncryption();
  void SetPermissionPassword();
  void ClearPermissionPassword();
  // What the commands do once the new password is known: encipher by the
  // chosen setting and fields, or set the permission password. True when
  // the change was made.
  bool EncipherWith(const QString& password);
  bool SetPermissionPasswordTo(const QString& password);

  void Refresh(const Database& db);

 private:
  // Asks for a new password twice; none when cancelled or they differ.
  std::optional<QString> AskNewPassword(const QString& title);
  // The password as engine text; none, with an alert, when it holds a
  // character that a database cannot store.
  std::optional<std::string> EnginePassword(const QString& title, const QString& password);
  void FollowSetting();

  DatabasePropertiesWindow& owner_;
  QLabel* encryption_ = nullptr;
  QLabel* permissionPassword_ = nullptr;
  QComboBox* encryptionSetting_ = nullptr;
  QListWidget* picker_ = nullptr;
  QPushButton* turnOff_ = nullptr;
  std::array<QComboBox*, 6> permissions_{};
  bool refreshing_ = false;
  // What the last refresh showed from the database: the setting, and each
  // offered field's tick. A control that differs holds the user's choice.
  int shownSetting_ = 0;  // whole records, as the box starts
  std::map<int, bool> shownTicks_;
};

}  // namespace corvane::app
