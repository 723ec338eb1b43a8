// A desktop application for one test: its own temporary folder (with
// Documents under it), settings held in memory and alerts answered from a
// script. It starts at once unless the test first prepares the settings or
// the folders (Start::kLater, then app.Start(false)). The locale is the C
// locale (English texts, the fixed preference defaults) unless a test asks
// for another.
#pragma once

#include <QDir>
#include <QLocale>
#include <QString>
#include <QTemporaryDir>

#include "AppTestSupport.h"
#include "app/application/AppFolders.h"
#include "app/application/Corvane3Application.h"
#include "app/databasewindow/Corvane3DatabaseWindow.h"
#include "platform/MemorySettingsStore.h"

namespace corvane::app::test {

struct AppFixture {
  enum class Start { kNow, kLater };

  QTemporaryDir dir;
  MemorySettingsStore settings;
  ScriptedAlerts alerts;
  AppFolders folders{dir.filePath(QStringLiteral("Documents"))};
  QLocale locale;
  Corvane3Application app{settings, alerts, folders, locale};

  explicit AppFixture(Start when = Start::kNow, const QLocale& in = QLocale::c()) : locale(in) {
    if (when == Start::kNow) app.Start(false);
  }
  QString File(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
  QString File(const QString& name) const { return dir.filePath(name); }

  // A sync user's folder, made on the disk.
  QString UserFolder(const QString& user) const {
    const QString f = folders.UserFolder(user);
    QDir().mkpath(f);
    return f;
  }

  // Writes the database to the folder and opens it in a window; null when
  // either fails.
  Corvane3DatabaseWindow* Open(const TestDatabase& desc, const QString& file = QStringLiteral("Parts.pdb")) {
    const QString path = dir.filePath(file);
    if (!WriteTestDatabase(desc, path)) return nullptr;
    return app.OpenPath(path, std::nullopt);
  }
};

}  // namespace corvane::app::test
