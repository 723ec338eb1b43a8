// Help > Corvane Desktop Help on a desktop without a web browser: the
// guide this build made is shown in the application's own help window,
// under the guide's title, and Escape closes it. With a browser the guide
// goes to the browser and no window of ours opens.
#include <QTextBrowser>
#include <QtTest>

#include "AppFixture.h"
#include "AppTestSupport.h"
#include "app/application/HelpWindow.h"
#include "app/application/UserGuide.h"

using namespace corvane::app;
using namespace corvane::app::test;

class HelpWindowTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void WithoutABrowserTheGuideOpensInItsOwnWindow() {
    AppFixture f;
    QList<QUrl> tried;
    f.app.SetBrowserOpener([&tried](const QUrl& url) {
      tried << url;
      return false;
    });
    f.app.ShowHelp(nullptr);
    QCOMPARE(tried, QList<QUrl>{UserGuideUrl()});
    HelpWindow* help = f.app.HelpWindowShown();
    QVERIFY(help);
    QVERIFY(help->isVisible());
    QCOMPARE(help->windowTitle(), QStringLiteral("Corvane Desktop user guide"));
    QCOMPARE(help->PageTitle(), help->windowTitle());
    const QString text = help->Browser()->toPlainText();
    for (const char* part : {"Getting started", "The database window", "The command line"})
      QVERIFY2(text.contains(QString::fromUtf8(part)), part);
    QVERIFY(f.alerts.asked.empty());

    // Help again brings the same window forward.
    f.app.ShowHelp(nullptr);
    QCOMPARE(f.app.HelpWindowShown(), help);

    QVERIFY(RepeatedMnemonics(help).isEmpty());
    QVERIFY(help->Browser()->hasFocus() || help->focusWidget() == help->Browser());
    QVERIFY(EscapeCloses(help));
  }

  // A link inside the guide is followed in the window, and Back returns.
  void TheWindowFollowsTheGuidesLinks() {
    HelpWindow help(UserGuideUrl());
    QTextBrowser* browser = help.Browser();
    const QUrl home = browser->source();
    browser->setSource(QUrl(home.toString() + QStringLiteral("#getting-started")));
    QVERIFY(browser->isBackwardAvailable());
    browser->backward();
    QCOMPARE(browser->source(), home);
  }

  void WithABrowserNoWindowOfOursOpens() {
    AppFixture f;
    QList<QUrl> tried;
    f.app.SetBrowserOpener([&tried](const QUrl& url) {
      tried << url;
      return true;
    });
    f.app.ShowHelp(nullptr);
    QCOMPARE(tried.size(), 1);
    QVERIFY(tried[0].isLocalFile());
    QVERIFY(tried[0].toLocalFile().endsWith(QStringLiteral("index.html")));
    QVERIFY(!f.app.HelpWindowShown());
    QVERIFY(f.alerts.asked.empty());
  }
};

QTEST_MAIN(HelpWindowTest)
#include "HelpWindowTest.moc"
