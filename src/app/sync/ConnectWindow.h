// The connect window of an iPhone-family sync: the device's address (the
// last one used is offered), checked for its form; the device is asked its
// name there before any session starts, the address is remembered, and the
// device's name decides which user is synchronised.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace corvane {
class SettingsStore;
}  // namespace corvane

namespace corvane::app {

class Alerts;

class ConnectWindow : public QDialog {
  Q_OBJECT

 public:
  explicit ConnectWindow(Alerts& ui, SettingsStore& settings, QWidget* parent = nullptr);

  // "Continue": true when the device answered with the name of a user that
  // has a partnership; then UserName() and Address() say whom to sync.
  bool Continue();
  const QString& UserName() const { return user_; }
  const QString& Address() const { return address_; }

  QLineEdit* AddressField() const { return field_; }
  // A preview of a sync writes nothing, not even the address as the last one.
  void SetRemembersAddress(bool remembers) { remembers_ = remembers; }

 private:
  Alerts& ui_;
  SettingsStore& settings_;
  QLineEdit* field_;
  QLabel* note_;
  QPushButton* continue_;
  QString user_;
  QString address_;
  bool remembers_ = true;
};

}  // namespace corvane::app
