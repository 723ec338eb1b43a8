/*
 * Keeps the application's preferences as strings in a SettingsStore: fixed defaults, date and time
 * defaults derived from the locale, YES/NO flags, and format choices whose display labels map to
 * stored patterns or separator characters. It also keeps the recent-files list, the files already
 * offered for install, remembered folders and window geometry. The choice lists serve both as menu
 * entries and as the lookup tables of the value transformer, so a label's text is also a value
 * that can be stored.
 */
#include "app/preferences/Preferences.h"

#include <QDir>
#include <QFileInfo>

namespace corvane::app {

// Built once on first call; flags are stored as the words YES and NO, not as booleans.
const std::map<std::string, std::string>& PreferenceDefaults() {
  static const std::map<std::string, std::string> defaults = {
      {keys::kDateFormat, "%m/%d/%Y"},
      {keys::kTimeFormat, "%H:%M:%S"},
      {keys::kDecimalSeparator, "."},
      {keys::kDelimiter, ","},
      {keys::kAutoSaveOnClose, "NO"},
      {keys::kAutoInstallWhenSaved, "NO"},
      {keys::kAskBeforeDeletingRecord, "YES"},
      {keys::kOfferInstallAfterEverySave, "NO"},
      {keys::kNoteRows, "5"},
      {keys::kRescanDatabases, "NO"},
      {keys::kRescanUsers, "NO"},
  };
  return defaults;
}

void RegisterPreferenceDefaults(SettingsStore& store) { store.RegisterDefaults(PreferenceDefaults()); }

LocaleFormatDefaults FormatDefaultsFor(const QLocale& locale) {
  const auto& fixed = PreferenceDefaults();
  // Starts from the fixed defaults, and the C locale keeps all of them.
  LocaleFormatDefaults d{fixed.at(keys::kDateFormat), fixed.at(keys::kTimeFormat), fixed.at(keys::kDecimalSeparator)};
  if (locale.language() == QLocale::C) return d;
  // Data, not interface: Qt's format patterns of the locale, read for the
  // order of their parts and their separator.
  const QString date = locale.dateFormat(QLocale::ShortFormat);
  // The order of the first 'd' and the first 'M' in the locale's short date pattern decides the
  // order: "dd.MM.yy" has day at 0 and month at 3, and its first separator '.', giving "%d.%m.%Y".
  const qsizetype day = date.indexOf(QLatin1Char('d'));
  const qsizetype month = date.indexOf(QLatin1Char('M'));
  // A pattern with none of '/', '.' or '-' keeps '/'.
  QChar separator = QLatin1Char('/');
  for (const QChar c : date)
    if (c == QLatin1Char('/') || c == QLatin1Char('.') || c == QLatin1Char('-')) {
      separator = c;
      break;
    }
  const std::string sep(1, static_cast<char>(separator.toLatin1()));
  // A pattern lacking either 'd' or 'M' keeps the default date order; the year is always four
  // digits.
  if (day >= 0 && month >= 0)
    d.date = day < month ? "%d" + sep + "%m" + sep + "%Y" : "%m" + sep + "%d" + sep + "%Y";
  const QString time = locale.timeFormat(QLocale::ShortFormat);
  // An 'a' or 'A', Qt's AM/PM marker, picks the 12-hour form: "h:mm AP" gives "%I:%M:%S %p";
  // seconds are always included.
  d.time = time.contains(QLatin1Char('A'), Qt::CaseInsensitive) ? "%I:%M:%S %p" : "%H:%M:%S";
  // The decimal separator stays the handheld's own "." whatever the
  // language: Float values are stored as text in that style, so guessing it
  // from the locale would change what a first start writes into files the
  // handheld reads. The user may still choose the comma in Preferences.
  return d;
}

void RegisterPreferenceDefaults(SettingsStore& store, const QLocale& locale) {
  // Copies the fixed defaults and replaces only the three format keys with the locale's.
  std::map<std::string, std::string> defaults = PreferenceDefaults();
  const LocaleFormatDefaults formats = FormatDefaultsFor(locale);
  defaults[keys::kDateFormat] = formats.date;
  defaults[keys::kTimeFormat] = formats.time;
  defaults[keys::kDecimalSeparator] = formats.decimal;
  store.RegisterDefaults(defaults);
}

FormatSettings FormatsFromPreferences(const SettingsStore& store) {
  FormatSettings f;
  // Each field's own starting value serves as the fallback when the store lacks the key.
  f.dateFormat = store.StringOr(keys::kDateFormat, f.dateFormat);
  f.timeFormat = store.StringOr(keys::kTimeFormat, f.timeFormat);
  f.decimal = store.StringOr(keys::kDecimalSeparator, f.decimal);
  return f;
}

bool PreferenceIsYes(const SettingsStore& store, const char* key) {
  // Only the exact string "YES" is true; a missing key or any other text is false.
  return store.StringOr(key, "NO") == "YES";
}

void SetPreferenceYes(SettingsStore& store, const char* key, bool yes) {
  store.SetString(key, yes ? "YES" : "NO");
}

char PreferredDelimiter(const SettingsStore& store) {
  // The stored delimiter is a label such as "; (semi-colon)", which Transform maps to ";" through
  // the separator pairs; an unknown string comes back unchanged and its first character is used.
  const std::string stored = CV3PreferencesValueTransformer::Transform(
      QString::fromStdString(store.StringOr(keys::kDelimiter, ",")));
  // An empty result falls back to the comma.
  if (stored.empty()) return ',';
  return stored.front();
}

// Data, not interface: the labels of these choices are the values kept in
// the settings store and read by the value transformer, so they stay as
// they are.
const std::vector<PreferenceChoice>& DateFormatChoices() {
  static const std::vector<PreferenceChoice> choices = {
      {QStringLiteral("MM/DD/YYYY"), "%m/%d/%Y"}, {QStringLiteral("DD/MM/YYYY"), "%d/%m/%Y"},
      {QStringLiteral("MM.DD.YYYY"), "%m.%d.%Y"}, {QStringLiteral("DD.MM.YYYY"), "%d.%m.%Y"},
      {QStringLiteral("MM-DD-YYYY"), "%m-%d-%Y"}, {QStringLiteral("DD-MM-YYYY"), "%d-%m-%Y"},
      {QStringLiteral("MM/DD/YY"), "%m/%d/%y"},   {QStringLiteral("DD/MM/YY"), "%d/%m/%y"},
      {QStringLiteral("MM.DD.YY"), "%m.%d.%y"},   {QStringLiteral("DD.MM.YY"), "%d.%m.%y"},
      {QStringLiteral("MM-DD-YY"), "%m-%d-%y"},   {QStringLiteral("DD-MM-YY"), "%d-%m-%y"},
  };
  return choices;
}

const std::vector<PreferenceChoice>& TimeFormatChoices() {
  static const std::vector<PreferenceChoice> choices = {
      {QStringLiteral("HH:MM:SS am/pm"), "%I:%M:%S %p"},
      {QStringLiteral("HH:MM:SS"), "%H:%M:%S"},
      {QStringLiteral("HH:MM am/pm"), "%I:%M %p"},
      {QStringLiteral("HH:MM"), "%H:%M"},
  };
  return choices;
}

const std::vector<PreferenceChoice>& DecimalSeparatorChoices() {
  static const std::vector<PreferenceChoice> choices = {
      {QStringLiteral(", (comma)"), ", (comma)"},
      {QStringLiteral(". (period)"), ". (period)"},
  };
  return choices;
}

const std::vector<PreferenceChoice>& DelimiterChoices() {
  static const std::vector<PreferenceChoice> choices = {
      {QStringLiteral(", (comma)"), ", (comma)"},
      {QStringLiteral("    (tab)"), "    (tab)"},
      {QStringLiteral("; (semi-colon)"), "; (semi-colon)"},
  };
  return choices;
}

namespace {

// The transformer's own pairs beyond the date and time choices.
const std::vector<PreferenceChoice>& SeparatorPairs() {
  static const std::vector<PreferenceChoice> pairs = {
      {QStringLiteral(": (colon)"), ":"},   {QStringLiteral("  (space)"), " "},
      {QStringLiteral(". (period)"), "."},  {QStringLiteral("    (tab)"), "\t"},
      {QStringLiteral(", (comma)"), ","},   {QStringLiteral("; (semi-colon)"), ";"},
  };
  return pairs;
}

}  // namespace

std::string CV3PreferencesValueTransformer::Transform(const QString& display) {
  // Searches dates, then times, then separators; the first matching label wins, and an unknown
  // label is returned unchanged as the stored value.
  for (const auto* list : {&DateFormatChoices(), &TimeFormatChoices(), &SeparatorPairs()})
    for (const auto& c : *list)
      if (c.display == display) return c.stored;
  return display.toStdString();
}

QString CV3PreferencesValueTransformer::ReverseTransform(const std::string& stored) {
  // The first pair whose stored value matches gives its label: "%d.%m.%Y" gives "DD.MM.YYYY", and
  // "\t" gives the tab label.
  for (const auto* list : {&DateFormatChoices(), &TimeFormatChoices(), &SeparatorPairs()})
    for (const auto& c : *list)
      if (c.stored == stored) return c.display;
  return QString::fromStdString(stored);
}

// Tries an exact stored match, then a match through the label: stored "\t" matches no delimiter
// choice directly, but its label matches the tab choice, giving 1; neither gives -1.
int ChoiceIndexForStored(const std::vector<PreferenceChoice>& choices, const std::string& stored) {
  for (std::size_t i = 0; i < choices.size(); ++i)
    if (choices[i].stored == stored) return static_cast<int>(i);
  const QString display = CV3PreferencesValueTransformer::ReverseTransform(stored);
  for (std::size_t i = 0; i < choices.size(); ++i)
    if (choices[i].display == display) return static_cast<int>(i);
  return -1;
}

QStringList RecentFiles(const SettingsStore& store) {
  QStringList list;
  if (auto stored = store.GetArray(keys::kRecentFiles))
    for (const auto& p : *stored) list << QString::fromStdString(p);
  return list;
}

void AddRecentFile(SettingsStore& store, const QString& path) {
  // The path moves to the front with any earlier copies removed, then the list is trimmed to
  // kMaxRecentFiles from the oldest end.
  QStringList list = RecentFiles(store);
  list.removeAll(path);
  list.prepend(path);
  while (list.size() > kMaxRecentFiles) list.removeLast();
  SettingsArray stored;
  for (const QString& p : list) stored.push_back(p.toStdString());
  store.SetArray(keys::kRecentFiles, stored);
}

void ClearRecentFiles(SettingsStore& store) { store.Remove(keys::kRecentFiles); }

bool TakeInstallOffer(SettingsStore& store, const QString& path) {
  // True means make the offer: always when offering after every save is on, otherwise only the
  // first time for a given absolute path, which is recorded here.
  if (PreferenceIsYes(store, keys::kOfferInstallAfterEverySave)) return true;
  constexpr std::size_t kKept = 500;
  const std::string file = QFileInfo(path).absoluteFilePath().toStdString();
  SettingsArray offered = store.GetArray(keys::kInstallOfferedFiles).value_or(SettingsArray{});
  for (const std::string& f : offered)
    if (f == file) return false;
  offered.push_back(file);
  // Keeps the newest 500 paths by dropping the oldest from the front: at 501 entries the first one
  // goes.
  if (offered.size() > kKept) offered.erase(offered.begin(), offered.begin() + static_cast<long>(offered.size() - kKept));
  store.SetArray(keys::kInstallOfferedFiles, offered);
  return true;
}

QString FolderPreference(const SettingsStore& store, const char* key) {
  const QString folder = QString::fromStdString(store.StringOr(key, ""));
  // An unset folder, or one that is no longer a directory, falls back to the home folder.
  if (!folder.isEmpty() && QFileInfo(folder).isDir()) return folder;
  return QDir::homePath();
}

void SetFolderPreference(SettingsStore& store, const char* key, const QString& folder) {
  // An empty folder leaves the stored value as it was.
  if (!folder.isEmpty()) store.SetString(key, folder.toStdString());
}

QByteArray StoredGeometry(const SettingsStore& store, const char* key) {
  // Geometry is kept as Base64 text because the store holds strings; a missing key decodes to an
  // empty array.
  return QByteArray::fromBase64(QByteArray::fromStdString(store.StringOr(key, "")));
}

void StoreGeometry(SettingsStore& store, const char* key, const QByteArray& geometry) {
  store.SetString(key, geometry.toBase64().toStdString());
}

}  // namespace corvane::app
