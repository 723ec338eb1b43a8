/*
 * Stands between commands and the database. Granted turns the engine's permission for a record
 * operation into a yes or no, showing the warning or the password window on the way. CopyRefusal
 * gives the reason Save As and export are off, and Refused shows any non-empty reason as a
 * warning. Every alert is shown over the parent widget passed at construction.
 */
#include "app/databasewindow/CommandGuard.h"

#include "app/common/Alerts.h"
#include "app/common/PasswordDialog.h"

namespace corvane::app {

CommandGuard::CommandGuard(DocumentDatabase& engine, Alerts& alerts, QWidget* parent)
    : engine_(engine), alerts_(alerts), parent_(parent) {}

bool CommandGuard::Granted(RecordOperation op) {
  struct Texts {
    const char* denied;
    PasswordPurpose purpose;
  };
  // QT_TR_NOOP only marks these texts for translation; tr translates them when they are shown.
  const Texts texts =
      op == RecordOperation::kAdd
          ? Texts{QT_TR_NOOP("This Database does not permit records being added."), PasswordPurpose::kAdd}
      : op == RecordOperation::kEdit
          ? Texts{QT_TR_NOOP("This Database does not permit records being edited."), PasswordPurpose::kEdit}
          : Texts{QT_TR_NOOP("This Database does not permit records being deleted."), PasswordPurpose::kDelete};
  switch (engine_.PermissionFor(op)) {
    case Permission::kAllowed:
      return true;
    case Permission::kViewOnly:
      // View-only refuses edits with an alert of its own. Adds and deletes fall through to the
      // plain denial.
      if (op == RecordOperation::kEdit) {
        alerts_.Warn(parent_, tr("Access Temporarily Denied"),
                     tr("View Only Support still in Development.."));
        return false;
      }
      [[fallthrough]];
    case Permission::kDenied:
      alerts_.Warn(parent_, tr("Access Denied"), tr(texts.denied));
      return false;
    case Permission::kPasswordRequired: {
      // A plain reference is captured, so the checker calls the same engine object for each try.
      DocumentDatabase& engine = engine_;
      // Each OK in the password window runs UnlockOperation with the typed text. The window's
      // result becomes the answer.
      return alerts_.CheckPassword(parent_, PasswordPrompt(texts.purpose, engine.DatabaseName()),
                                   [&engine, op](const QString& entered) { return engine.UnlockOperation(op, entered); });
    }
  }
  // A permission value outside the four cases denies the operation.
  return false;
}

bool CommandGuard::Refused(const QString& title, const QString& why) {
  // An empty reason means the command may go on, and nothing is shown.
  if (why.isEmpty()) return false;
  alerts_.Warn(parent_, title, why);
  return true;
}

QString CommandGuard::CopyRefusal() const {
  if (engine_.CopyLosesNothing()) return {};
  return tr("This database file is damaged: a copy would lose what cannot be read, so Save As and "
                        "export are off. Keep the file as it is and repair it with a copy you trust.");
}

}  // namespace corvane::app
