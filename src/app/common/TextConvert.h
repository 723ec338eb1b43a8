// Engine text is Windows-1252; the windows show Unicode. These are the only
// conversions between the two.
#pragma once

#include <QString>
#include <optional>
#include <filesystem>
#include <string>
#include <string_view>

namespace corvane::app {

// Engine text as shown. Texts that come from the engine (its messages,
// field type names, filter descriptions) reach the windows here and are not
// translated: they are shown in the engine's own English words.
QString FromEngineText(std::string_view cp1252);

// Shown text as engine text; none when it holds a character that a
// database cannot store.
std::optional<std::string> ToEngineText(const QString& text);

// Engine text with every character that cannot be stored replaced by "?":
// for names and search texts the user typed, where refusing would be worse.
std::string ToEngineTextLossy(const QString& text);

// A path for the engine's file operations (the system's own bytes).
std::string PathToEngine(const QString& path);
// The same as a path for the standard library's file operations.
std::filesystem::path PathToFs(const QString& path);
QString PathFromEngine(const std::string& path);

}  // namespace corvane::app
