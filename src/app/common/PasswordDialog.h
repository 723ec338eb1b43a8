// The password window: one password field. In checking mode (every
// purpose uses it) OK succeeds only with the expected password; a wrong one
// is told and the window stays open. In the other mode any non-empty text
// succeeds. Cancel fails.
#pragma once

#include <QDialog>
#include <functional>

class QDialogButtonBox;
class QLineEdit;
class QPushButton;

namespace corvane::app {

class Alerts;

// What the password is asked for.
enum class PasswordPurpose { kOpen = 0, kAdd = 1, kEdit = 2, kDelete = 3, kDecipher = 4 };

class PasswordDialog : public QDialog {
  Q_OBJECT

 public:
  enum Mode { kChecking = 0, kAnyNonEmpty = 1 };
  using Checker = std::function<bool(const QString& entered)>;

  PasswordDialog(Alerts& alerts, Mode mode, Checker matches, const QString& prompt,
                    QWidget* parent = nullptr);

  // The result of a window closed with "Open Locked".
  static constexpr int kOpenLockedResult = 2;
  // Adds the button "Open Locked": the window closes without a password.
  void OfferOpenLocked();
  QPushButton* OpenLockedButton() const { return openLocked_; }

  QLineEdit* PasswordField() const { return field_; }
  // The entered text, for the non-checking mode; cleared when the window
  // closes in checking mode.
  QString EnteredText() const;

 public Q_SLOTS:
  void accept() override;
  void done(int result) override;

 private:
  Alerts& alerts_;
  Mode mode_;
  Checker matches_;
  QLineEdit* field_;
  QDialogButtonBox* buttons_ = nullptr;
  QPushButton* openLocked_ = nullptr;
};

// The prompt shown for a purpose.
QString PasswordPrompt(PasswordPurpose purpose, const QString& databaseName);

}  // namespace corvane::app
