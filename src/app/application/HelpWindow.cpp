/*
 * Builds a dialog that shows the user guide in a QTextBrowser, with a row of Back, Home and Close
 * buttons under it. The browser's backwardAvailable signal turns Back on and off. Each
 * sourceChanged signal retitles the window through PageChanged. Home goes back to the URL kept in
 * home_ when the window was built.
 */
#include "app/application/HelpWindow.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace corvane::app {

HelpWindow::HelpWindow(const QUrl& guide, QWidget* parent) : QDialog(parent), home_(guide) {
  setObjectName(QStringLiteral("HelpWindow"));
  // Closing the window deletes it, so no caller may keep the pointer after the window closes.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowFlag(Qt::WindowMaximizeButtonHint, true);
  auto* layout = new QVBoxLayout(this);
  browser_ = new QTextBrowser(this);
  browser_->setAccessibleName(tr("User guide"));
  browser_->setOpenLinks(true);
  browser_->setOpenExternalLinks(true);
  layout->addWidget(browser_, 1);

  auto* bar = new QHBoxLayout();
  back_ = new QPushButton(tr("&Back"), this);
  auto* home = new QPushButton(tr("&Home"), this);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  buttons->button(QDialogButtonBox::Close)->setText(tr("&Close"));
  // With auto-default off, focusing Back or Home does not make it the button that Enter presses.
  for (QPushButton* b : {back_, home}) b->setAutoDefault(false);
  bar->addWidget(back_);
  bar->addWidget(home);
  bar->addStretch(1);
  bar->addWidget(buttons);
  layout->addLayout(bar);

  connect(back_, &QPushButton::clicked, browser_, &QTextBrowser::backward);
  connect(home, &QPushButton::clicked, this, [this] { browser_->setSource(home_); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(browser_, &QTextBrowser::backwardAvailable, back_, &QWidget::setEnabled);
  connect(browser_, &QTextBrowser::sourceChanged, this, &HelpWindow::PageChanged);
  // Back starts disabled because the history is empty, and backwardAvailable only fires when that
  // state changes.
  back_->setEnabled(false);
  browser_->setSource(guide);
  // Called directly so the window always has a title, even when loading the first page emitted no
  // change.
  PageChanged();
  browser_->setFocus();
  resize(760, 640);
}

QString HelpWindow::PageTitle() const { return browser_->documentTitle(); }

void HelpWindow::PageChanged() {
  const QString title = PageTitle();
  // A page with no title, or no page loaded, gets the application's help title instead.
  setWindowTitle(title.isEmpty() ? tr("Corvane Desktop Help") : title);
}

}  // namespace corvane::app
