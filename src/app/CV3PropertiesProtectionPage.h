// The Protection page of the Database Properties window: the encryption
// (its password, its setting and the fields it enciphers, or off) and the
// permission password with the six permissions.
#pragma once

#include <QWidget>
#include <array>
#include <optional>

namespace corvane {
class Database;
}

class QComboBox;
class QLabel;

namespace corvane::app {

class CV3DatabasePropertiesWindow;

class CV3PropertiesProtectionPage : public QWidget {
  Q_OBJECT

 public:
  CV3PropertiesProtectionPage(CV3DatabasePropertiesWindow& owner, QWidget* parent);

  QLabel* EncryptionLabel() const { return encryption_; }
  QComboBox* EncryptionSetting() const { return encryptionSetting_; }
  QComboBox* PermissionBox(int op) const { return permissions_[static_cast<std::size_t>(op)]; }

  // The commands, with their questions (also the buttons).
  void SetEncryptionPassword();
  void RemoveEncryption();
  void SetPermissionPassword();
  void ClearPermissionPassword();

  void Refresh(const Database& db);

 private:
  // Asks for a new password twice; none when cancelled or they differ.
  std::optional<QString> AskNewPassword(const QString& title);

  CV3DatabasePropertiesWindow& owner_;
  QLabel* encryption_ = nullptr;
  QLabel* permissionPassword_ = nullptr;
  QComboBox* encryptionSetting_ = nullptr;
  std::array<QComboBox*, 6> permissions_{};
  bool refreshing_ = false;
};

}  // namespace corvane::app
