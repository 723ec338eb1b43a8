// The question asked before UTF-8 text is imported that holds characters
// Windows-1252, the handheld's character set, cannot hold: replace each of
// them, or stop.
#pragma once

#include <QString>

#include "app/document/DocumentTransfer.h"

class QWidget;

namespace corvane::app {

class Alerts;

// What an unmappable character becomes when the user agrees to replace it.
inline constexpr char kUnmappableReplacement = '?';

// How to read the file: with `encoding` UTF-8 and such characters in it,
// the user is told how many and on which lines and chooses; replacing
// gives a reading with the replacement, stopping one without (the import
// then fails at the first of them, with the reason it has always given).
// Text in Windows-1252, or without such characters, is not asked about.
TextReading AskHowToRead(Alerts& alerts, QWidget* parent, const QString& path, TextEncoding encoding);

}  // namespace corvane::app
