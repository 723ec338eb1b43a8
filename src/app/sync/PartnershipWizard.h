// The four-step partnership wizards, one for iPhone-family devices and one
// for Android devices: each step's title and text, the address or name
// field where a step asks for it, "Continue" and "Cancel". The steps and
// their checks are those of the synchronisation's wizards; the first sync
// starts at step 4 in a session window of its own.
#pragma once

#include <QDialog>
#include <memory>
#include <variant>

#include "sync/Partnerships.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace corvane {
class SettingsStore;
}  // namespace corvane

namespace corvane::app {

class Alerts;
class Corvane3Application;

class PartnershipWizard : public QDialog {
  Q_OBJECT

 public:
  enum class Kind { kIPhone, kAndroid };
  PartnershipWizard(Corvane3Application& app, Alerts& ui, SettingsStore& settings, Kind kind, QWidget* parent = nullptr);
  ~PartnershipWizard() override;

  // "Continue" with the field's text; the wizard closes when it is done.
  void PressContinue();
  int Step() const;
  bool GotIt() const;
  QString UserName() const;

  QLabel* StepTitle() const { return title_; }
  QLabel* StepText() const { return text_; }
  QLineEdit* Field() const { return field_; }
  QPushButton* ContinueButton() const { return continue_; }
  // "Cancel" until the partnership exists, then "Close" (closing keeps it).
  QPushButton* CancelButton() const { return cancel_; }

 Q_SIGNALS:
  // A partnership was made (the users lists change).
  void partnershipCreated(const QString& user);

 private:
  void ShowScreen();

  Corvane3Application& app_;
  Alerts& ui_;
  SettingsStore& settings_;
  Kind kind_;
  std::unique_ptr<IPhonePartnershipWizard> iphone_;
  std::unique_ptr<AndroidPartnershipWizard> android_;
  QLabel* stepsLine_;
  QLabel* title_;
  QLabel* text_;
  QLineEdit* field_;
  QPushButton* continue_;
  QPushButton* cancel_ = nullptr;
};

}  // namespace corvane::app
