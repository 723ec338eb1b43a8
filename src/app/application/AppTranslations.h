// The application's texts in the user's language: the translation of this
// program's own texts and Qt's for its standard dialogs, loaded for one
// locale and installed into the running application for as long as this
// object lives. Without a translation for the locale the texts stay English.
#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTranslator>

namespace corvane::app {

class AppTranslations {
 public:
  // Loads and installs the translations for `locale`; a QCoreApplication
  // must exist.
  explicit AppTranslations(const QLocale& locale);
  ~AppTranslations();
  AppTranslations(const AppTranslations&) = delete;
  AppTranslations& operator=(const AppTranslations&) = delete;

  const QLocale& Locale() const { return locale_; }
  // Whether a translation of the program's own texts was found (none is
  // looked for under an English locale: the texts are written in English).
  bool HasOwnTranslation() const { return ownLoaded_; }
  bool HasQtTranslation() const { return qtLoaded_; }

 private:
  QLocale locale_;
  QTranslator own_;
  QTranslator qt_;
  bool ownLoaded_ = false;
  bool qtLoaded_ = false;
};

// The folders where the program's .qm files may be, in the order they are
// tried: <applicationDir>/../<installed translations folder>, then
// buildDir when it is not empty (a program run from its build tree).
QStringList TranslationPlaces(const QString& applicationDir, const QString& buildDir);

// The translations folder below the installation prefix ("share/...") and
// the one of the build tree this program was built in.
QString InstalledTranslationsDir();
QString BuildTreeTranslationsDir();

}  // namespace corvane::app
