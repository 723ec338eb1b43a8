/*
 * Implements WidgetAlerts with Qt message boxes, file dialogs, the input dialog and
 * PasswordDialog. Ask and AskWithCheckBox share RunQuestion, which gives each button a message-box
 * role and turns the clicked button back into its index. Warn and Fail share RunNotice and differ
 * only in icon. The password methods run PasswordDialog in checking mode with the caller's matches
 * function. AskEncryptionPassword wraps that function to capture the accepted password and maps
 * the dialog's result to an EncryptionAnswer.
 */
#include "app/common/Alerts.h"

#include "app/common/PasswordDialog.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace corvane::app {

namespace {

// A question with up to three buttons, the first the default, and an
// optional check box under the text.
int RunQuestion(QWidget* parent, const QString& title, const QString& text, const QStringList& buttons,
                int escapeIndex, const QString* checkBoxText, bool* checked) {
  QMessageBox box(parent);
  box.setIcon(buttons.size() > 1 ? QMessageBox::Question : QMessageBox::Information);
  box.setText(title);
  box.setInformativeText(text);
  box.setWindowTitle(title);
  QList<QAbstractButton*> made;
  for (int i = 0; i < buttons.size(); ++i) {
    const bool last = i == buttons.size() - 1;
    // The first button accepts, the last of several rejects, and any button between them is
    // destructive. With Save, Discard, Cancel: Save is AcceptRole, Discard is DestructiveRole and
    // Cancel is RejectRole. A lone button is AcceptRole.
    const QMessageBox::ButtonRole role = i == 0 ? QMessageBox::AcceptRole
                                         : last && buttons.size() > 1 ? QMessageBox::RejectRole
                                                                      : QMessageBox::DestructiveRole;
    QPushButton* b = box.addButton(buttons[i], role);
    made << b;
    if (i == 0) box.setDefaultButton(b);
  }
  // An out-of-range escapeIndex, including the default -1, picks the last button, so three buttons
  // with -1 give 2. With no buttons, escape is -1 and is never used as an index.
  const int escape = escapeIndex >= 0 && escapeIndex < made.size() ? escapeIndex : static_cast<int>(made.size()) - 1;
  if (!made.isEmpty()) box.setEscapeButton(made[escape]);
  QCheckBox* check = checkBoxText ? new QCheckBox(*checkBoxText, &box) : nullptr;
  if (check) box.setCheckBox(check);  // the box takes it
  box.exec();
  // With no check box, *checked comes out false, as in the default AskWithCheckBox in Alerts.
  if (checked) *checked = check && check->isChecked();
  const int index = static_cast<int>(made.indexOf(box.clickedButton()));
  // When clickedButton is not one of the buttons made here, indexOf gives -1 and the escape index
  // is returned instead.
  return index < 0 ? escape : index;
}

// A notice with one "OK" button and the given icon.
void RunNotice(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text) {
  QMessageBox box(parent);
  box.setIcon(icon);
  box.setText(title);
  box.setInformativeText(text);
  box.setWindowTitle(title);
  box.setDefaultButton(box.addButton(WidgetAlerts::tr("OK"), QMessageBox::AcceptRole));
  box.exec();
}

}  // namespace

int WidgetAlerts::Ask(QWidget* parent, const QString& title, const QString& text,
                      const QStringList& buttons, int escapeIndex) {
  return RunQuestion(parent, title, text, buttons, escapeIndex, nullptr, nullptr);
}

int WidgetAlerts::AskWithCheckBox(QWidget* parent, const QString& title, const QString& text,
                                  const QStringList& buttons, const QString& checkBoxText, bool* checked,
                                  int escapeIndex) {
  return RunQuestion(parent, title, text, buttons, escapeIndex, &checkBoxText, checked);
}

void WidgetAlerts::TellWithDetails(QWidget* parent, const QString& title, const QString& text,
                                   const QString& details) {
  QMessageBox box(parent);
  box.setIcon(QMessageBox::Warning);
  box.setText(title);
  box.setInformativeText(text);
  // The details go behind the box's own show-details button, where the base class appends them to
  // the text instead.
  box.setDetailedText(details);
  box.setWindowTitle(title);
  box.setDefaultButton(box.addButton(tr("OK"), QMessageBox::AcceptRole));
  box.exec();
}

QString WidgetAlerts::OpenFile(QWidget* parent, const QString& caption, const QString& folder,
                               const QString& filter) {
  return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

QString WidgetAlerts::SaveFile(QWidget* parent, const QString& caption, const QString& proposedPath,
                               const QString& filter) {
  return QFileDialog::getSaveFileName(parent, caption, proposedPath, filter);
}

QString WidgetAlerts::ChooseFolder(QWidget* parent, const QString& caption, const QString& folder) {
  return QFileDialog::getExistingDirectory(parent, caption, folder);
}

bool WidgetAlerts::CheckPassword(QWidget* parent, const QString& prompt,
                                 const std::function<bool(const QString&)>& matches) {
  // Only QDialog::Accepted from exec gives true; any other result counts as cancelled.
  PasswordDialog dialog(*this, PasswordDialog::kChecking, matches, prompt, parent);
  return dialog.exec() == QDialog::Accepted;
}

Alerts::EncryptionReply WidgetAlerts::AskEncryptionPassword(QWidget* parent, const QString& prompt,
                                                           const std::function<bool(const QString&)>& matches) {
  EncryptionReply reply;
  // The wrapper stores each entered password that matches accepts, so reply.password holds the one
  // the dialog was accepted with.
  PasswordDialog dialog(*this, PasswordDialog::kChecking, [&](const QString& entered) {
    if (!matches(entered)) return false;
    reply.password = entered;
    return true;
  }, prompt, parent);
  // Adds the open-locked choice, whose result code kOpenLockedResult is told apart from Accepted
  // and from cancelling below.
  dialog.OfferOpenLocked();
  const int result = dialog.exec();
  reply.answer = result == QDialog::Accepted                     ? EncryptionAnswer::kPassword
                 : result == PasswordDialog::kOpenLockedResult ? EncryptionAnswer::kOpenLocked
                                                                  : EncryptionAnswer::kCancelled;
  // A password that matched during the dialog is dropped unless the dialog ended Accepted, so only
  // kPassword replies carry one.
  if (reply.answer != EncryptionAnswer::kPassword) reply.password.clear();
  return reply;
}

void WidgetAlerts::Warn(QWidget* parent, const QString& title, const QString& text) {
  RunNotice(parent, QMessageBox::Warning, title, text);
}

void WidgetAlerts::Fail(QWidget* parent, const QString& title, const QString& text) {
  RunNotice(parent, QMessageBox::Critical, title, text);
}

std::optional<QString> WidgetAlerts::EnterPassword(QWidget* parent, const QString& title, const QString& label) {
  bool ok = false;
  // ok tells cancelling apart from an accepted empty entry: an empty password comes back as an
  // empty string, a cancel as nullopt.
  const QString text = QInputDialog::getText(parent, title, label, QLineEdit::Password, QString(), &ok);
  if (!ok) return std::nullopt;
  return text;
}

}  // namespace corvane::app
