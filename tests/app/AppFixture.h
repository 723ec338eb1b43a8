// A running desktop application for one test: its own temporary folder
// (with Documents under it), settings held in memory and alerts answered
// from a script.
#pragma once

#include <QString>
#include <QTemporaryDir>

#include "AppTestSupport.h"
#include "app/application/AppFolders.h"
#include "app/application/Corvane3Application.h"
#include "app/databasewindow/Corvane3DatabaseWindow.h"
#include "platform/MemorySettingsStore.h"

namespace corvane::app::test {

struct AppFixture {
  QTemporaryDir dir;
  MemorySettingsStore settings;
  ScriptedAlerts alerts;
  Corvane3Application app{settings, alerts, AppFolders(dir.filePath(QStringLiteral("Documents")))};

  AppFixture() { app.Start(false); }
  QString File(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

  // Writes the database to the folder and opens it in a window; null when
  // either fails.
  Corvane3DatabaseWindow* Open(const TestDatabase& desc, const QString& file = QStringLiteral("Parts.pdb")) {
    const QString path = dir.filePath(file);
    if (!WriteTestDatabase(desc, path)) return nullptr;
    return app.OpenPath(path, std::nullopt);
  }
};

}  // namespace corvane::app::test
