// The install window: a database file offered to the handheld users. Each
// device is listed with a check box; "Install" copies the file into the
// install folder of every device chosen, in the order chosen (an iPhone or
// Android device receives it at its next sync, a Palm device at its next
// HotSync), stopping at a device whose old copy cannot be removed.
#pragma once

#include <QStringList>
#include <QWidget>
#include <vector>

#include "app/document/CV3HandheldDevice.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace corvane::app {


class InstallWindow : public QWidget {
  Q_OBJECT

 public:
  explicit InstallWindow(QWidget* parent = nullptr);

  // The file to install, its database's name and the devices offered.
  void SetVars(const QString& databaseName, const QString& path, std::vector<CV3HandheldDevice> devices);
  // Toggles a device (by description) in the chosen list.
  void Toggle(const QString& description);
  const QStringList& Chosen() const { return chosen_; }
  // "Install": true when every chosen device got the file (the window
  // closes); false when one stopped the installs (it stays open).
  bool Install();

  QListWidget* DeviceList() const { return list_; }
  QLabel* Message() const { return message_; }

 private:
  QString databaseName_;
  QString path_;
  std::vector<CV3HandheldDevice> devices_;
  QStringList chosen_;
  QLabel* heading_;
  QListWidget* list_;
  QLabel* message_;
  bool filling_ = false;
};

}  // namespace corvane::app
