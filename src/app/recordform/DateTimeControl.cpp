/*
 * Holds an editor for a date or a time that may have no value, and the conversion of a calendar
 * preference into its display format. The check box says whether there is a value, and either the
 * QDateTimeEdit or a bold label for no value is shown. Days and seconds go in through ShowDays and
 * ShowSeconds and come back through WhatIsDate and WhatIsTime, with 0 and -1 meaning no value.
 * EditorDisplayFormat turns a preference made of %-codes and plain text into a display format
 * pattern, and UseCalendarFormat applies it only when the conversion succeeds.
 */
#include "app/recordform/DateTimeControl.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLabel>

#include "app/common/TextConvert.h"
#include "app/recordform/RecordEditor.h"

namespace corvane::app {

// Gives an empty string when the preference cannot be used. For example, "%d.%m.%Y" for a date
// gives "dd.MM.yyyy", and "%e de %B" gives "d' de 'MMMM", its text quoted because it holds
// letters.
QString EditorDisplayFormat(const std::string& calendarFormat, bool time) {
  QString out;
  QString literal;  // plain text waiting to be quoted
  // Set by any code other than %p, so a preference of only text, or of text and %p, gives an empty
  // string.
  bool wanted = false;
  const auto flushLiteral = [&] {
    if (literal.isEmpty()) return;
    // Letters would be read as sections: quote them ('' is a quote).
    bool letters = false;
    // Text with any letter or quote is quoted as a whole; text of only digits, spaces or
    // punctuation is added as it is.
    for (QChar c : literal) letters = letters || c.isLetter() || c == QLatin1Char('\'');
    if (letters)
      out += QLatin1Char('\'') + QString(literal).replace(QStringLiteral("'"), QStringLiteral("''")) + QLatin1Char('\'');
    else
      out += literal;
    literal.clear();
  };
  for (std::size_t i = 0; i < calendarFormat.size(); ++i) {
    const char c = calendarFormat[i];
    if (c != '%') {
      // The preference is engine text (Windows-1252).
      literal += FromEngineText(std::string_view(&calendarFormat[i], 1));
      continue;
    }
    // A % at the end of the preference makes it unusable.
    if (++i >= calendarFormat.size()) return {};
    QString section;
    bool timePart = false;
    switch (calendarFormat[i]) {
      // "%%" is a literal percent sign and goes into the waiting text.
      case '%': literal += QLatin1Char('%'); continue;
      // Data, not interface: sections of a display format pattern.
      case 'd': section = QStringLiteral("dd"); break;
      case 'e': section = QStringLiteral("d"); break;
      case 'm': section = QStringLiteral("MM"); break;
      case 'b': section = QStringLiteral("MMM"); break;
      case 'B': section = QStringLiteral("MMMM"); break;
      case 'Y': section = QStringLiteral("yyyy"); break;
      case 'y': section = QStringLiteral("yy"); break;
      case 'H': section = QStringLiteral("HH"); timePart = true; break;
      case 'I': section = QStringLiteral("hh"); timePart = true; break;
      case 'M': section = QStringLiteral("mm"); timePart = true; break;
      case 'S': section = QStringLiteral("ss"); timePart = true; break;
      case 'p': section = QStringLiteral("AP"); timePart = true; break;
      default: return {};
    }
    // A time code in a date preference, or a date code in a time one, makes it unusable, e.g. "%Y
    // %H" for a date.
    if (timePart != time) return {};
    if (calendarFormat[i] != 'p') wanted = true;
    flushLiteral();
    out += section;
  }
  flushLiteral();
  return wanted ? out : QString();
}

DateTimeControl::DateTimeControl(QWidget* parent)
    : QWidget(parent), check_(new QCheckBox(this)), edit_(new QDateTimeEdit(this)), noValue_(new QLabel(this)) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(6);
  check_->setAccessibleName(tr("Has a value"));
  check_->setToolTip(tr("Whether the field has a value"));
  layout->addWidget(check_);
  layout->addWidget(edit_, 1);
  layout->addWidget(noValue_, 1);
  QFont bold = noValue_->font();
  bold.setBold(true);
  noValue_->setFont(bold);
  edit_->hide();
  // Focus starts on the check box because the edit is hidden until there is a value.
  setFocusProxy(check_);
  SetDateType();
  connect(check_, &QCheckBox::clicked, this, &DateTimeControl::CheckBoxClicked);
  connect(edit_, &QDateTimeEdit::dateTimeChanged, this, [this] {
    if (!quiet_ && hasValue_) Q_EMIT dateTimeChanged();
  });
}

void DateTimeControl::SetDateType() {
  isTime_ = false;
  const QSignalBlocker block(edit_);
  edit_->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  // Dates outside this range cannot be entered in the edit.
  edit_->setDateRange(QDate(1904, 1, 2), QDate(2031, 12, 31));
  edit_->setCalendarPopup(true);
  noValue_->setText(tr("No Date"));
  edit_->setAccessibleName(tr("Date"));
}

void DateTimeControl::SetTimeType() {
  isTime_ = true;
  const QSignalBlocker block(edit_);
  edit_->setCalendarPopup(false);
  edit_->setDisplayFormat(QStringLiteral("HH:mm:ss"));
  edit_->setTimeRange(QTime(0, 0, 0), QTime(23, 59, 59));
  noValue_->setText(tr("No Time"));
  edit_->setAccessibleName(tr("Time"));
}

void DateTimeControl::UseCalendarFormat(const std::string& calendarFormat) {
  // The pattern is built for the current kind, and SetDateType and SetTimeType put back their
  // fixed formats, so this must be called after them.
  const QString format = EditorDisplayFormat(calendarFormat, isTime_);
  // When the preference cannot be used, the current format is kept.
  if (format.isEmpty()) return;
  const QSignalBlocker block(edit_);
  edit_->setDisplayFormat(format);
}

void DateTimeControl::ShowValue(bool has) {
  // Focus follows whichever control is shown, and the check box is updated without raising its
  // clicked signal.
  hasValue_ = has;
  edit_->setVisible(has);
  noValue_->setVisible(!has);
  const QSignalBlocker block(check_);
  check_->setChecked(has);
  setFocusProxy(has ? static_cast<QWidget*>(edit_) : check_);
}

void DateTimeControl::SetDateValue(int month, int day, int year) {
  // quiet_ keeps the edit's change signal from raising dateTimeChanged for a value set from code.
  quiet_ = true;
  edit_->setDate(QDate(year, month, day));
  quiet_ = false;
  ShowValue(true);
}

void DateTimeControl::SetTimeValue(int hours, int minutes, int seconds) {
  quiet_ = true;
  edit_->setTime(QTime(hours, minutes, seconds));
  quiet_ = false;
  ShowValue(true);
}

void DateTimeControl::SetNoValue() { ShowValue(false); }

void DateTimeControl::SetDaysFromToday(int offset) {
  const QDate d = QDate::currentDate().addDays(offset);
  SetDateValue(d.month(), d.day(), d.year());
}

void DateTimeControl::SetToday() { SetDaysFromToday(0); }
void DateTimeControl::SetTomorrow() { SetDaysFromToday(1); }
void DateTimeControl::SetYesterday() { SetDaysFromToday(-1); }
void DateTimeControl::SetNextWeek() { SetDaysFromToday(7); }

void DateTimeControl::SetCurrentTime() {
  const QTime now = QTime::currentTime();
  SetTimeValue(now.hour(), now.minute(), now.second());
}

std::int32_t DateTimeControl::WhatIsDate() const {
  if (!hasValue_) return 0;
  const QDate d = edit_->date();
  // The edit's date is turned into the engine's day count; with no value the result is 0, which
  // ShowDays reads back as no value.
  return DaysFromDate(d.year(), d.month(), d.day());
}

int DateTimeControl::WhatIsTime() const {
  if (!hasValue_) return -1;
  const QTime t = edit_->time();
  // For example, 13:05:09 gives 13 × 3600 + 5 × 60 + 9 = 47109.
  return t.hour() * 3600 + t.minute() * 60 + t.second();
}

void DateTimeControl::ShowDays(std::int32_t days) {
  // A day count of 0 or less shows no value instead of a date.
  if (days <= 0) {
    SetNoValue();
    return;
  }
  int year = 0, month = 0, day = 0;
  DateFromDays(days, &year, &month, &day);
  SetDateValue(month, day, year);
}

void DateTimeControl::ShowSeconds(int seconds) {
  if (seconds < 0) {
    SetNoValue();
    return;
  }
  // Values past the end of the day stop at 86399, which is 23:59:59; 3725 shows as 01:02:05.
  seconds = std::min(seconds, 86399);
  SetTimeValue(seconds / 3600, seconds / 60 % 60, seconds % 60);
}

// Ticking the box fills in today, or the current time for a time field; unticking clears the
// value. In every case dateTimeChanged is raised once.
void DateTimeControl::CheckBoxClicked(bool on) {
  if (!on)
    SetNoValue();
  else if (isTime_)
    SetCurrentTime();
  else
    SetToday();
  Q_EMIT dateTimeChanged();
}

}  // namespace corvane::app
