// Modal alerts and file panels behind one interface, so that the windows'
// decisions can be driven by tests. The texts passed in are the system's
// own and are shown exactly as given.
#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QWidget;

namespace corvane::app {

class Alerts {
  Q_DECLARE_TR_FUNCTIONS(Alerts)

 public:
  virtual ~Alerts() = default;
  // An alert with a title, a message and up to three buttons, the first
  // the default. The index of the button chosen; the last one when the
  // alert is dismissed with Escape (or `escapeIndex` when given).
  virtual int Ask(QWidget* parent, const QString& title, const QString& text,
                  const QStringList& buttons, int escapeIndex = -1) = 0;
  // The same question with a check box under its text ("Do not ask
  // again", say): the button chosen as Ask answers it, and `*checked` gets
  // the box's state when the alert closes (it starts off).
  virtual int AskWithCheckBox(QWidget* parent, const QString& title, const QString& text,
                              const QStringList& buttons, const QString& checkBoxText, bool* checked,
                              int escapeIndex = -1) {
    if (checked) *checked = false;
    (void)checkBoxText;
    return Ask(parent, title, text, buttons, escapeIndex);
  }
  // An alert with one "OK" button.
  void Tell(QWidget* parent, const QString& title, const QString& text) {
    Ask(parent, title, text, {tr("OK")});
  }
  // An alert with one "OK" button and the warning icon: something the
  // user just tried was refused, and why.
  virtual void Warn(QWidget* parent, const QString& title, const QString& text) { Tell(parent, title, text); }
  // An alert with one "OK" button and the error icon: something the user
  // asked for failed (a file that cannot be written or read).
  virtual void Fail(QWidget* parent, const QString& title, const QString& text) { Warn(parent, title, text); }
  // The same with details (a long list, say) that the alert shows when
  // asked to.
  virtual void TellWithDetails(QWidget* parent, const QString& title, const QString& text,
                               const QString& details) {
    Tell(parent, title, text + QStringLiteral("\n\n") + details);
  }

  // File panels; an empty path when cancelled. `filter` is a Qt name filter.
  virtual QString OpenFile(QWidget* parent, const QString& caption, const QString& folder,
                           const QString& filter) = 0;
  virtual QString SaveFile(QWidget* parent, const QString& caption, const QString& proposedPath,
                           const QString& filter) = 0;
  virtual QString ChooseFolder(QWidget* parent, const QString& caption, const QString& folder) = 0;

  // The password window in checking mode; true when a password that
  // `matches` accepts was entered, false when cancelled.
  virtual bool CheckPassword(QWidget* parent, const QString& prompt,
                             const std::function<bool(const QString&)>& matches) = 0;
  // The password window asking for the encryption password of a file
  // being opened, with the choice to open it locked instead.
  enum class EncryptionAnswer { kPassword, kOpenLocked, kCancelled };
  struct EncryptionReply {
    EncryptionAnswer answer = EncryptionAnswer::kCancelled;
    QString password;  // with kPassword: one that `matches` accepted
  };
  virtual EncryptionReply AskEncryptionPassword(QWidget* parent, const QString& prompt,
                                                const std::function<bool(const QString&)>& matches) = 0;
  // A password typed into a window with a title and a label, not shown as
  // it is typed; none when cancelled.
  virtual std::optional<QString> EnterPassword(QWidget* parent, const QString& title, const QString& label) = 0;
};

// The real alerts and panels.
class WidgetAlerts : public Alerts {
  Q_DECLARE_TR_FUNCTIONS(WidgetAlerts)

 public:
  int Ask(QWidget* parent, const QString& title, const QString& text,
          const QStringList& buttons, int escapeIndex = -1) override;
  int AskWithCheckBox(QWidget* parent, const QString& title, const QString& text, const QStringList& buttons,
                      const QString& checkBoxText, bool* checked, int escapeIndex = -1) override;
  void TellWithDetails(QWidget* parent, const QString& title, const QString& text,
                       const QString& details) override;
  QString OpenFile(QWidget* parent, const QString& caption, const QString& folder,
                   const QString& filter) override;
  QString SaveFile(QWidget* parent, const QString& caption, const QString& proposedPath,
                   const QString& filter) override;
  QString ChooseFolder(QWidget* parent, const QString& caption, const QString& folder) override;
  bool CheckPassword(QWidget* parent, const QString& prompt,
                     const std::function<bool(const QString&)>& matches) override;
  EncryptionReply AskEncryptionPassword(QWidget* parent, const QString& prompt,
                                        const std::function<bool(const QString&)>& matches) override;
  void Warn(QWidget* parent, const QString& title, const QString& text) override;
  void Fail(QWidget* parent, const QString& title, const QString& text) override;
  std::optional<QString> EnterPassword(QWidget* parent, const QString& title, const QString& label) override;
};

}  // namespace corvane::app
