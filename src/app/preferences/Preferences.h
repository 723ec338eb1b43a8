// The application's preferences in the settings store: their keys and
// defaults, the choices the preferences window offers and the mapping
// between what it shows and what is stored.
#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>
#include <map>
#include <string>
#include <vector>

#include "app/document/DocumentDatabase.h"
#include "platform/SettingsStore.h"

namespace corvane::app {

namespace keys {
inline constexpr const char* kDateFormat = "cv3DateFormat";
inline constexpr const char* kTimeFormat = "cv3TimeFormat";
inline constexpr const char* kDecimalSeparator = "cv3DecimalSeparatorFormat";
inline constexpr const char* kDelimiter = "cv3DelimiterFormat";
inline constexpr const char* kAutoSaveOnClose = "cv3AutoSaveWhenWindowCloses";
inline constexpr const char* kAutoInstallWhenSaved = "cv3AutoInstallDatabaseWhenSaved";
inline constexpr const char* kAskBeforeDeletingRecord = "cv3AskBeforeDeletingRecord";
// "YES": the install window comes after every save of a file from no
// device; otherwise once for each file (those offered are remembered).
inline constexpr const char* kOfferInstallAfterEverySave = "cv3OfferInstallAfterEverySave";
inline constexpr const char* kInstallOfferedFiles = "cv3InstallOfferedFiles";
inline constexpr const char* kNoteRows = "cv3RowsForNoteFieldInRecordView";
inline constexpr const char* kLastOpenSaveFolder = "cv3LastDirectoryUsedForOpenOrSave";
inline constexpr const char* kLastImportExportFolder = "cv3LastDirectoryForImportOrExport";
inline constexpr const char* kRecentFiles = "cv3RecentFiles";
inline constexpr const char* kLaunchWindowGeometry = "cv3LaunchWindowGeometry";
inline constexpr const char* kDatabaseWindowGeometry = "cv3DatabaseWindowGeometry";
inline constexpr const char* kPreferencesGeometry = "cv3PreferencesWindowGeometry";
inline constexpr const char* kLastDevice = "cv3LastSelectedDevice";
inline constexpr const char* kDeviceDetailsPrefix = "cv3DeviceDetails@@";
inline constexpr const char* kRescanDatabases = "RescanDatabases";
inline constexpr const char* kRescanUsers = "RescanUsers";
}  // namespace keys

// Every preference with its default, as registered at start. The two
// folder keys have no default (the home folder is used while unset).
const std::map<std::string, std::string>& PreferenceDefaults();
void RegisterPreferenceDefaults(SettingsStore& store);

// The date, time and decimal preferences that suit a locale: its order of
// day and month and its date separator (with a four-digit year), its 12- or
// 24-hour clock (with seconds) and its decimal sign, each one of the
// preferences window's choices. The C locale keeps the fixed defaults.
struct LocaleFormatDefaults {
  std::string date;
  std::string time;
  std::string decimal;
};
LocaleFormatDefaults FormatDefaultsFor(const QLocale& locale);
// The defaults with the date, time and decimal ones taken from `locale`:
// registered at start, they are stored only where a key holds no value
// yet, so the locale decides at a first start and the user's choice wins
// after that. Nothing of this reaches a database file but through those
// preferences.
void RegisterPreferenceDefaults(SettingsStore& store, const QLocale& locale);

// The display formats the preferences ask for.
FormatSettings FormatsFromPreferences(const SettingsStore& store);

// A "YES"/"NO" preference.
bool PreferenceIsYes(const SettingsStore& store, const char* key);
void SetPreferenceYes(SettingsStore& store, const char* key, bool yes);

// The delimiter character the delimiter preference names (",", tab or ";").
char PreferredDelimiter(const SettingsStore& store);

// One choice of a preferences popup: what it shows and what is stored.
struct PreferenceChoice {
  QString display;
  std::string stored;
};
const std::vector<PreferenceChoice>& DateFormatChoices();
const std::vector<PreferenceChoice>& TimeFormatChoices();
// The decimal separator and the delimiter store their display text.
const std::vector<PreferenceChoice>& DecimalSeparatorChoices();
const std::vector<PreferenceChoice>& DelimiterChoices();

// The preferences' value transformer: a display text to its stored value
// and back. Texts it does not know pass through unchanged.
class CV3PreferencesValueTransformer {
 public:
  static std::string Transform(const QString& display);
  static QString ReverseTransform(const std::string& stored);
};

// The index of the choice that shows a stored value: by the stored text,
// then by the transformer's mapping; -1 when none does.
int ChoiceIndexForStored(const std::vector<PreferenceChoice>& choices, const std::string& stored);

// Recently opened files, newest first, at most `kMaxRecentFiles`.
inline constexpr int kMaxRecentFiles = 10;
QStringList RecentFiles(const SettingsStore& store);
void AddRecentFile(SettingsStore& store, const QString& path);
void ClearRecentFiles(SettingsStore& store);

// Whether saving `path` should offer the install window now: always with
// kOfferInstallAfterEverySave, else only the first time for the file (this
// call remembers it; at most 500 files are kept, the oldest dropped).
bool TakeInstallOffer(SettingsStore& store, const QString& path);

// A folder preference, or the home folder when unset or gone.
QString FolderPreference(const SettingsStore& store, const char* key);
void SetFolderPreference(SettingsStore& store, const char* key, const QString& folder);

// Window geometry kept as base64 text.
QByteArray StoredGeometry(const SettingsStore& store, const char* key);
void StoreGeometry(SettingsStore& store, const char* key, const QByteArray& geometry);

}  // namespace corvane::app
