#include "app/application/AppTranslations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>

// Both are set for this file by src/app/CMakeLists.txt.
#ifndef CORVANE_TRANSLATIONS_INSTALL_DIR
#error "CORVANE_TRANSLATIONS_INSTALL_DIR (the .qm folder below the prefix) is not defined"
#endif
#ifndef CORVANE_TRANSLATIONS_BUILD_DIR
#error "CORVANE_TRANSLATIONS_BUILD_DIR (the .qm folder of the build tree) is not defined"
#endif

namespace corvane::app {
namespace {

// The .qm files are named <prefix>_<language>.qm: corvane_de.qm, qtbase_de.qm.
const QString kOwnPrefix = QStringLiteral("corvane");
const QString kQtPrefix = QStringLiteral("qtbase");

}  // namespace

QString InstalledTranslationsDir() { return QStringLiteral(CORVANE_TRANSLATIONS_INSTALL_DIR); }

QString BuildTreeTranslationsDir() { return QStringLiteral(CORVANE_TRANSLATIONS_BUILD_DIR); }

QStringList TranslationPlaces(const QString& applicationDir, const QString& buildDir) {
  QStringList places;
  if (!applicationDir.isEmpty())
    places << QDir::cleanPath(QDir(applicationDir).filePath(QStringLiteral("../") + InstalledTranslationsDir()));
  if (!buildDir.isEmpty()) places << QDir::cleanPath(buildDir);
  return places;
}

AppTranslations::AppTranslations(const QLocale& locale) : locale_(locale) {
  // The source texts are English: an English locale needs no file of ours
  // (and must not pick up another language listed after it).
  if (locale_.language() != QLocale::English && locale_.language() != QLocale::C) {
    for (const QString& place : TranslationPlaces(QCoreApplication::applicationDirPath(), BuildTreeTranslationsDir())) {
      if (own_.load(locale_, kOwnPrefix, QStringLiteral("_"), place)) {
        ownLoaded_ = QCoreApplication::installTranslator(&own_);
        break;
      }
    }
  }
  if (locale_.language() != QLocale::C &&
      qt_.load(locale_, kQtPrefix, QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    qtLoaded_ = QCoreApplication::installTranslator(&qt_);
}

AppTranslations::~AppTranslations() {
  if (qtLoaded_) QCoreApplication::removeTranslator(&qt_);
  if (ownLoaded_) QCoreApplication::removeTranslator(&own_);
}

}  // namespace corvane::app
