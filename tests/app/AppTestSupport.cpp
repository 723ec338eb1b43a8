/*
 * Helpers for the application tests. They build database files through the engine from a
 * TestDatabase description, read and write raw files, and drive real windows with QTest to check
 * Escape, mnemonic letters, label buddies and the Tab order. Each window helper that presses keys
 * first shows the window, raises it and activates it, and gives up when it does not become active.
 */
#include "AppTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QPointer>
#include <QTest>
#include <QWidget>

#include "engine/Database.h"
#include "engine/FieldText.h"

namespace corvane::app::test {

bool WriteTestDatabase(const TestDatabase& desc, const QString& path) {
  EngineContext context;
  Database db(context);
  db.Store().SetDatabaseName(desc.name);
  MasterRecord& m = db.GetMasterRecord();
  // Description fields index m.Fields directly, so a description must hold no more than kNumFields
  // fields.
  for (std::size_t i = 0; i < desc.fields.size(); ++i) {
    FieldDefType& f = m.Fields[i];
    f.fieldtype = desc.fields[i].type;
    f.sizealloc = desc.fields[i].size;
    f.pixelsshown = desc.fields[i].width;
    SetFixedText(f.fieldname, desc.fields[i].name);
  }
  // Every existing view first takes the described column widths, before the described views are
  // appended.
  for (auto& view : m.views)
    for (std::size_t i = 0; i < desc.fields.size(); ++i) view.Fields[i].pixelsshown = desc.fields[i].width;
  m.quicksearchfield = static_cast<std::uint8_t>(desc.quickSearchField);
  // Each described view is appended at numviews. It copies the current field order, shows every
  // field at its own width, and sorts by sortField with direction 1.
  for (const auto& v : desc.views) {
    ViewType& view = m.views[static_cast<std::size_t>(m.numviews++)];
    SetFixedText(view.viewname, v.name);
    view.action = static_cast<std::uint8_t>(v.action);
    view.fieldorder = m.fieldorder;
    for (int f = 0; f < kNumFields; ++f)
      view.Fields[static_cast<std::size_t>(f)] =
          FieldView{m.Fields[static_cast<std::size_t>(f)].pixelsshown, 1, 1};
    view.Sorts[0] = SortType{static_cast<std::uint8_t>(v.sortField), 1};
  }
  // Row entry f is field f, and an empty string leaves that field at the record's default. Any
  // failed add stops the whole write.
  for (const auto& row : desc.rows) {
    WorkingRecord working = InitWorkingRecordHandle(m);
    for (std::size_t f = 0; f < row.size(); ++f)
      if (!row[f].empty()) SetFieldStr(db, static_cast<int>(f), row[f], m, working);
    if (db.AddNewRecord(&working, true) < 0) return false;
  }
  // Permissions last: the engine itself honours a refused add.
  m.permissions = desc.permissions;
  // Like the permissions, the password is set only after the rows have been added.
  SetFixedText(m.Password, desc.password);
  // The path is encoded to the file system's byte form for the engine.
  const QByteArray p = QFile::encodeName(path);
  db.SetFileName(std::string(p.constData(), static_cast<std::size_t>(p.size())));
  return db.Save(db.GetFileName()).ok();
}

// The rows include "No Time" for the Time field and a Note with a line break. Hidden has width 0,
// so it gets no table column.
TestDatabase PartsDatabase() {
  TestDatabase d;
  d.fields = {{"Name", kFieldText, 40, 80},    {"Count", kFieldInteger, 0, 30}, {"Price", kFieldFloat, 2, 40},
              {"Done", kFieldCheckbox, 0, 20}, {"At", kFieldTime, 0, 40},       {"Hidden", kFieldText, 20, 0},
              {"Notes", kFieldNote, 0, 60}};
  d.rows = {{"apple", "3", "1.50", "1", "08:30:00", "h1", "first\nsecond"},
            {"Banana", "-5", "10.25", "0", "No Time", "h2", ""},
            {"cherry", "12", "0.75", "1", "00:00:00", "h3", "note"}};
  d.quickSearchField = 0;
  return d;
}

bool WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  // A short write counts as a failure.
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray ReadBytes(const QString& path) {
  QFile f(path);
  // A file that cannot be opened gives an empty array, just like an empty file.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool EscapeCloses(QWidget* window) {
  window->show();
  window->raise();
  window->activateWindow();
  if (!QTest::qWaitForWindowActive(window)) return false;
  const QPointer<QWidget> alive(window);  // a window may delete itself on close
  QTest::keyClick(window, Qt::Key_Escape);
  // Waits up to 2000 ms for the window to be hidden or deleted.
  return QTest::qWaitFor([&alive] { return alive.isNull() || !alive->isVisible(); }, 2000);
}

namespace {

// The letter after a single '&' ("&&" is a literal ampersand); none: '\0'.
QChar MnemonicOf(const QString& text) {
  // For example, "Save && &Quit" gives 'q'. A trailing '&' has no letter after it, and the loop
  // bound leaves it unclaimed.
  for (qsizetype i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != QLatin1Char('&')) continue;
    if (text[i + 1] == QLatin1Char('&')) {
      ++i;
      continue;
    }
    return text[i + 1].toLower();
  }
  return QChar();
}

}  // namespace

namespace {

using Claims = QMap<QChar, QStringList>;

// A text without a mnemonic claims nothing.
void Claim(Claims& claims, const QString& text) {
  const QChar c = MnemonicOf(text);
  if (!c.isNull()) claims[c] << text;
}

// Adds lines such as "q: &Quit | &Query" with the where prefix in front; letters claimed only once
// are left out.
void AddRepeated(const Claims& claims, const QString& where, QStringList& repeated) {
  for (auto it = claims.cbegin(); it != claims.cend(); ++it)
    if (it.value().size() > 1)
      repeated << where + QStringLiteral("%1: %2").arg(it.key(), it.value().join(QStringLiteral(" | ")));
}

// The menu's title without ampersands, or its object name when the title is empty.
QString MenuName(const QMenu* menu) {
  QString title = menu->title();
  title.remove(QLatin1Char('&'));
  return title.isEmpty() ? menu->objectName() : title;
}

}  // namespace

QStringList RepeatedMnemonics(QWidget* window) {
  // A letter belongs to one window: the controls of a panel or dialog
  // that the window owns count in their own window.
  const auto here = [window](const QWidget* w) { return w->window() == window; };
  Claims claims;
  // Labels, buttons, tab titles and menu-bar titles share one claim map. findChildren searches the
  // whole tree, so controls on hidden tab pages are counted too.
  for (const QLabel* l : window->findChildren<QLabel*>())
    if (here(l)) Claim(claims, l->text());
  for (const QAbstractButton* b : window->findChildren<QAbstractButton*>())
    if (here(b)) Claim(claims, b->text());
  for (const QTabBar* t : window->findChildren<QTabBar*>())
    if (here(t))
      for (int i = 0; i < t->count(); ++i) Claim(claims, t->tabText(i));
  // Alt+letter opens a menu of the bar as it presses a button: the bar's
  // titles share the window's letters.
  for (const QMenuBar* bar : window->findChildren<QMenuBar*>())
    if (here(bar))
      for (const QAction* a : bar->actions())
        if (a->isVisible()) Claim(claims, a->text());
  QStringList repeated;
  AddRepeated(claims, QString(), repeated);
  // Within an open menu a letter picks an item of that menu only.
  for (const QMenu* menu : window->findChildren<QMenu*>()) {
    Claims items;
    for (const QAction* a : menu->actions())
      if (!a->isSeparator() && a->isVisible()) Claim(items, a->text());
    AddRepeated(items, MenuName(menu) + QStringLiteral(" menu: "), repeated);
  }
  return repeated;
}

// A rich-text label is left out.
QStringList LabelsWithoutBuddy(QWidget* window) {
  QStringList found;
  for (const QLabel* l : window->findChildren<QLabel*>())
    if (l->window() == window && !MnemonicOf(l->text()).isNull() && !l->buddy() && l->textFormat() != Qt::RichText)
      found << l->text();
  return found;
}

namespace {

QString FocusName(const QWidget* w) {
  if (!w) return QStringLiteral("(no focus)");
  if (!w->accessibleName().isEmpty()) return w->accessibleName();
  // Object names starting with "qt_" are skipped, so the button text or class name is used
  // instead.
  if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_"))) return w->objectName();
  if (const auto* b = qobject_cast<const QAbstractButton*>(w); b && !b->text().isEmpty())
    return QString(b->text()).remove(QLatin1Char('&'));
  return QString::fromLatin1(w->metaObject()->className());
}

}  // namespace

QStringList TabChain(QWidget* window, int limit) {
  window->show();
  window->raise();
  window->activateWindow();
  if (!QTest::qWaitForWindowActive(window)) return {};
  // The chain starts at whichever widget holds the focus once the window is active.
  QWidget* start = QApplication::focusWidget();
  QStringList chain{FocusName(start)};
  if (!start) return chain;
  for (int i = 0; i < limit; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget* now = QApplication::focusWidget();
    // The loop stops when the focus returns to the start, or after limit presses.
    if (now == start) break;
    chain << FocusName(now);
    // Losing the focus records "(no focus)" and ends the chain.
    if (!now) break;
  }
  return chain;
}

}  // namespace corvane::app::test
