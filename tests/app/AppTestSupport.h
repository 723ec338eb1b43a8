// Shared by the application's test suites: alerts and panels that answer
// from a script and record what they were asked, and small database files
// built through the engine.
#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/common/Alerts.h"

class QWidget;

namespace corvane::app::test {

class ScriptedAlerts : public Alerts {
 public:
  struct Asked {
    QString title;
    QString text;
    QStringList buttons;
    QString details;  // of an alert with details
    bool warning = false;  // shown with the warning icon
    QString checkBox;      // the check box under the text, if any
    bool critical = false; // shown with the error icon
  };

  int Ask(QWidget*, const QString& title, const QString& text, const QStringList& buttons,
          int escapeIndex = -1) override {
    asked.push_back({title, text, buttons, {}, false, {}});
    if (!answers.empty()) {
      const int a = answers.front();
      answers.pop_front();
      return a;
    }
    return escapeIndex >= 0 ? escapeIndex : static_cast<int>(buttons.size()) - 1;
  }
  // The check box is ticked when the next scripted tick says so (left off
  // when none is scripted).
  int AskWithCheckBox(QWidget* parent, const QString& title, const QString& text, const QStringList& buttons,
                      const QString& checkBoxText, bool* checked, int escapeIndex = -1) override {
    const int answer = Ask(parent, title, text, buttons, escapeIndex);
    asked.back().checkBox = checkBoxText;
    bool tick = false;
    if (!ticks.empty()) {
      tick = ticks.front();
      ticks.pop_front();
    }
    if (checked) *checked = tick;
    return answer;
  }
  void TellWithDetails(QWidget*, const QString& title, const QString& text, const QString& details) override {
    asked.push_back({title, text, {QStringLiteral("OK")}, details, true, {}});
  }
  void Warn(QWidget*, const QString& title, const QString& text) override {
    asked.push_back({title, text, {QStringLiteral("OK")}, {}, true, {}});
    if (!answers.empty()) answers.pop_front();
  }
  void Fail(QWidget*, const QString& title, const QString& text) override {
    asked.push_back({title, text, {QStringLiteral("OK")}, {}, false, {}, true});
    if (!answers.empty()) answers.pop_front();
  }
  // The encryption password window: the scripted passwords are tried in
  // turn; when none is accepted, the scripted choice (open locked or
  // cancel) is taken.
  EncryptionReply AskEncryptionPassword(QWidget*, const QString& prompt,
                                        const std::function<bool(const QString&)>& matches) override {
    encryptionPrompts << prompt;
    while (!passwords.empty()) {
      const QString p = passwords.front();
      passwords.pop_front();
      if (matches(p)) return {EncryptionAnswer::kPassword, p};
    }
    return {withoutPassword, {}};
  }
  QString OpenFile(QWidget*, const QString&, const QString&, const QString&) override { return NextPath(); }
  QString SaveFile(QWidget*, const QString&, const QString& proposed, const QString&) override {
    proposedPaths << proposed;
    return NextPath();
  }
  QString ChooseFolder(QWidget*, const QString&, const QString&) override { return NextPath(); }
  bool CheckPassword(QWidget*, const QString&, const std::function<bool(const QString&)>& matches) override {
    ++passwordWindows;
    while (!passwords.empty()) {
      const QString p = passwords.front();
      passwords.pop_front();
      if (matches(p)) return true;
    }
    return false;
  }
  std::optional<QString> EnterPassword(QWidget*, const QString& title, const QString& label) override {
    enteredLabels << title + QStringLiteral(": ") + label;
    if (entered.empty()) return std::nullopt;
    const std::optional<QString> e = entered.front();
    entered.pop_front();
    return e;
  }

  QString NextPath() {
    if (paths.empty()) return {};
    const QString p = paths.front();
    paths.pop_front();
    return p;
  }
  QStringList Titles() const {
    QStringList t;
    for (const auto& a : asked) t << a.title;
    return t;
  }

  std::vector<Asked> asked;
  std::deque<int> answers;       // button indexes, in order
  std::deque<bool> ticks;        // check boxes of AskWithCheckBox, in order
  std::deque<QString> paths;     // answers of the file panels
  std::deque<QString> passwords; // tried in turn in the password window
  std::deque<std::optional<QString>> entered;  // typed into EnterPassword (none: cancelled; ran out: cancelled)
  QStringList enteredLabels;                   // "title: label" of each EnterPassword
  QStringList proposedPaths;
  int passwordWindows = 0;
  QStringList encryptionPrompts;  // each encryption password window's prompt
  EncryptionAnswer withoutPassword = EncryptionAnswer::kOpenLocked;
};

// A field of a test database.
struct TestField {
  const char* name;
  int type;
  int size = 40;   // characters, or a Float's decimal places
  int width = 50;  // pixels shown (0: no table column)
};

struct TestDatabase {
  std::string name = "Parts";
  std::vector<TestField> fields;
  std::vector<std::vector<std::string>> rows;  // engine text per field
  int quickSearchField = 255;
  int permissions = 0;
  std::string password;
  // Views: name, action byte, and the sort key field of each.
  struct View {
    std::string name;
    int action = 0;
    int sortField = 255;
  };
  std::vector<View> views;
};

// Writes the database to `path` through the engine; false on failure.
bool WriteTestDatabase(const TestDatabase& desc, const QString& path);

// A database with one field of every kind the table shows: Name (Text),
// Count (Integer), Price (Float, 2 places), Done (Checkbox), At (Time),
// Hidden (Text, width 0), Notes (Note). Three records.
TestDatabase PartsDatabase();

// Writes a file of raw bytes.
bool WriteBytes(const QString& path, const QByteArray& bytes);
QByteArray ReadBytes(const QString& path);

// Shows `window`, makes it the active window and presses Escape in it, as
// a person would; true when the window is then hidden (closed).
bool EscapeCloses(QWidget* window);

// The Alt+letter mnemonics that more than one label, button or tab of
// `window` claims (a letter in lower case, with the texts that claim it);
// empty when each is unique. Every page of a tab widget counts, and so do
// the titles of the menu bar's menus; the items of each menu count among
// themselves ("File menu: i: ...").
QStringList RepeatedMnemonics(QWidget* window);

// Labels of `window` with a mnemonic but no buddy: they show the '&'
// itself and Alt+letter goes nowhere.
QStringList LabelsWithoutBuddy(QWidget* window);

// Shows `window`, makes it active and presses Tab from the control that
// has the focus, again and again, until the focus comes back to where it
// started (at most `limit` presses). Each control is named by its
// accessible name, else its object name, else its text, else its class;
// the first entry is the starting control. Empty when the window does not
// become active; the last entry is "(no focus)" when the focus is lost.
QStringList TabChain(QWidget* window, int limit = 80);

}  // namespace corvane::app::test
