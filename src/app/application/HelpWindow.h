// The user guide shown in the application's own window, for a desktop
// with no web browser to open it in: the guide's pages in a text browser,
// Back and Home, and Close (Escape closes too). Links to other sites go to
// the desktop.
#pragma once

#include <QDialog>
#include <QUrl>

class QPushButton;
class QTextBrowser;

namespace corvane::app {

class HelpWindow : public QDialog {
  Q_OBJECT

 public:
  // Shows the page at `guide` (a local index.html).
  explicit HelpWindow(const QUrl& guide, QWidget* parent = nullptr);

  QTextBrowser* Browser() const { return browser_; }
  // The title of the page shown (the guide's own title on its first page).
  QString PageTitle() const;

 private:
  void PageChanged();

  QUrl home_;
  QTextBrowser* browser_ = nullptr;
  QPushButton* back_ = nullptr;
};

}  // namespace corvane::app
