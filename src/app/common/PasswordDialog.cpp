/*
 * A modal password window and the prompt texts shown in it. OK goes through accept, which either
 * keeps the window open with a warning or closes it as accepted. Cancel rejects, and the optional
 * Open Locked button closes it with its own result code. Every way out passes through done, which
 * clears the field first in checking mode, so callers can read EnteredText only in the
 * non-checking mode.
 */
#include "app/common/PasswordDialog.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/common/Alerts.h"

namespace corvane::app {

PasswordDialog::PasswordDialog(Alerts& alerts, Mode mode, Checker matches, const QString& prompt,
                                     QWidget* parent)
    : QDialog(parent), alerts_(alerts), mode_(mode), matches_(std::move(matches)), field_(new QLineEdit(this)) {
  setWindowTitle(tr("Password"));
  setObjectName(QStringLiteral("Password"));
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel(prompt, this);
  label->setWordWrap(true);
  // Ties the label to the field, so its text names the field and the label hands the keyboard
  // focus to the field.
  label->setBuddy(field_);
  layout->addWidget(label);
  field_->setEchoMode(QLineEdit::Password);
  field_->setAccessibleName(tr("Password"));
  field_->setMinimumWidth(260);
  layout->addWidget(field_);
  buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons_, &QDialogButtonBox::accepted, this, &PasswordDialog::accept);
  connect(buttons_, &QDialogButtonBox::rejected, this, &PasswordDialog::reject);
  layout->addWidget(buttons_);
  // Focus starts in the field, so the user can type the password at once.
  field_->setFocus();
}

void PasswordDialog::OfferOpenLocked() {
  // A second call adds no second button and no second connection.
  if (openLocked_) return;
  openLocked_ = buttons_->addButton(tr("Open Locked"), QDialogButtonBox::ActionRole);
  // Result 2 differs from QDialog::Rejected (0) and Accepted (1), so the caller can tell the three
  // endings apart from exec's return value.
  connect(openLocked_, &QPushButton::clicked, this, [this] { done(kOpenLockedResult); });
}

QString PasswordDialog::EnteredText() const { return field_->text(); }

void PasswordDialog::accept() {
  if (mode_ == kChecking) {
    // A missing checker counts as a wrong password, so checking mode never succeeds without one.
    if (!matches_ || !matches_(field_->text())) {
      alerts_.Warn(this, tr("Password Value Incorrect"),
                   tr("You must enter the correct password to continue."));
      // The wrong text is selected, so the next try overwrites it instead of appending to it.
      field_->selectAll();
      field_->setFocus();
      return;
    }
  } else if (field_->text().isEmpty()) {
    alerts_.Warn(this, tr("Password Value Required"),
                 tr("You must enter a valid password to continue."));
    return;
  }
  QDialog::accept();
}

void PasswordDialog::done(int result) {
  // A checked password is not kept once the window closes.
  if (mode_ == kChecking) field_->clear();
  QDialog::done(result);
}

QString PasswordPrompt(PasswordPurpose purpose, const QString& databaseName) {
  // An empty name falls back to a generic subject. Otherwise the name is shown inside quotation
  // marks and fills %1 of each prompt.
  const QString name = databaseName.isEmpty() ? QCoreApplication::translate("PasswordDialog", "This database")
                                              : QStringLiteral("\u201C%1\u201D").arg(databaseName);
  switch (purpose) {
    case PasswordPurpose::kOpen:
      return QCoreApplication::translate("PasswordDialog", "%1 asks for its password before it is opened.").arg(name);
    case PasswordPurpose::kAdd:
      return QCoreApplication::translate("PasswordDialog", "%1 asks for its password before records are added.")
          .arg(name);
    case PasswordPurpose::kEdit:
      return QCoreApplication::translate("PasswordDialog", "%1 asks for its password before records are edited.")
          .arg(name);
    case PasswordPurpose::kDelete:
      return QCoreApplication::translate("PasswordDialog", "%1 asks for its password before records are deleted.")
          .arg(name);
    case PasswordPurpose::kDecipher:
      return QCoreApplication::translate(
                 "PasswordDialog",
                 "%1 holds enciphered records. Enter its encryption password to show and change them, "
                 "or open it locked: enciphered values are then marked and cannot be changed.")
          .arg(name);
  }
  // Reached only for a value outside the five purposes, which gives an empty prompt.
  return {};
}

}  // namespace corvane::app
