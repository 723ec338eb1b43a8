/*
 * An editor for a date or a time that may have no value: a check box says whether there is one,
 * and either the QDateTimeEdit or a bold "No Date" or "No Time" label is shown. Values come in as
 * days through ShowDays, where 0 or less means none, or as seconds of the day through ShowSeconds,
 * where a negative value means none. WhatIsDate and WhatIsTime give them back, with 0 and -1 for
 * no value. dateTimeChanged is raised for the user's edits and check box clicks, but not while a
 * value is set from code (quiet_).
 */
#include "app/recordform/CV3DateTimeControl.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLabel>

#include "app/recordform/RecordFormEngine.h"

namespace corvane::app {

CV3DateTimeControl::CV3DateTimeControl(QWidget* parent)
    : QWidget(parent), check_(new QCheckBox(this)), edit_(new QDateTimeEdit(this)), noValue_(new QLabel(this)) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(6);
  check_->setAccessibleName(QStringLiteral("Has a value"));
  check_->setToolTip(QStringLiteral("Whether the field has a value"));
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
  connect(check_, &QCheckBox::clicked, this, &CV3DateTimeControl::CheckBoxClicked);
  connect(edit_, &QDateTimeEdit::dateTimeChanged, this, [this] {
    if (!quiet_ && hasValue_) Q_EMIT dateTimeChanged();
  });
}

void CV3DateTimeControl::SetDateType() {
  isTime_ = false;
  const QSignalBlocker block(edit_);
  edit_->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  // Dates outside this range cannot be entered in the edit.
  edit_->setDateRange(QDate(1904, 1, 2), QDate(2031, 12, 31));
  edit_->setCalendarPopup(true);
  noValue_->setText(QStringLiteral("No Date"));
  edit_->setAccessibleName(QStringLiteral("Date"));
}

void CV3DateTimeControl::SetTimeType() {
  isTime_ = true;
  const QSignalBlocker block(edit_);
  edit_->setCalendarPopup(false);
  edit_->setDisplayFormat(QStringLiteral("HH:mm:ss"));
  edit_->setTimeRange(QTime(0, 0, 0), QTime(23, 59, 59));
  noValue_->setText(QStringLiteral("No Time"));
  edit_->setAccessibleName(QStringLiteral("Time"));
}

void CV3DateTimeControl::ShowValue(bool has) {
  hasValue_ = has;
  edit_->setVisible(has);
  noValue_->setVisible(!has);
  const QSignalBlocker block(check_);
  check_->setChecked(has);
  // Focus follows whichever control is shown, so the edit takes focus only while there is a value.
  setFocusProxy(has ? static_cast<QWidget*>(edit_) : check_);
}

void CV3DateTimeControl::SetDateValue(int month, int day, int year) {
  // quiet_ keeps the edit's change signal from raising dateTimeChanged for a value set from code.
  quiet_ = true;
  edit_->setDate(QDate(year, month, day));
  quiet_ = false;
  ShowValue(true);
}

void CV3DateTimeControl::SetTimeValue(int hours, int minutes, int seconds) {
  quiet_ = true;
  edit_->setTime(QTime(hours, minutes, seconds));
  quiet_ = false;
  ShowValue(true);
}

void CV3DateTimeControl::SetNoValue() { ShowValue(false); }

void CV3DateTimeControl::SetDaysFromToday(int offset) {
  const QDate d = QDate::currentDate().addDays(offset);
  SetDateValue(d.month(), d.day(), d.year());
}

void CV3DateTimeControl::SetToday() { SetDaysFromToday(0); }
void CV3DateTimeControl::SetTomorrow() { SetDaysFromToday(1); }
void CV3DateTimeControl::SetYesterday() { SetDaysFromToday(-1); }
void CV3DateTimeControl::SetNextWeek() { SetDaysFromToday(7); }

void CV3DateTimeControl::SetCurrentTime() {
  const QTime now = QTime::currentTime();
  SetTimeValue(now.hour(), now.minute(), now.second());
}

std::int32_t CV3DateTimeControl::WhatIsDate() const {
  if (!hasValue_) return 0;
  const QDate d = edit_->date();
  return DaysFromDate(d.year(), d.month(), d.day());
}

int CV3DateTimeControl::WhatIsTime() const {
  if (!hasValue_) return -1;
  const QTime t = edit_->time();
  // For example, 13:05:09 gives 13 × 3600 + 5 × 60 + 9 = 47109.
  return t.hour() * 3600 + t.minute() * 60 + t.second();
}

void CV3DateTimeControl::ShowDays(std::int32_t days) {
  if (days <= 0) {
    SetNoValue();
    return;
  }
  int year = 0, month = 0, day = 0;
  DateFromDays(days, &year, &month, &day);
  SetDateValue(month, day, year);
}

void CV3DateTimeControl::ShowSeconds(int seconds) {
  if (seconds < 0) {
    SetNoValue();
    return;
  }
  // Values past the end of the day stop at 86399, which is 23:59:59; 3725 shows as 01:02:05.
  seconds = std::min(seconds, 86399);
  SetTimeValue(seconds / 3600, seconds / 60 % 60, seconds % 60);
}

void CV3DateTimeControl::CheckBoxClicked(bool on) {
  if (!on)
    SetNoValue();
  else if (isTime_)
    SetCurrentTime();
  else
    SetToday();
  // The signal is raised here directly, because the SetNoValue, SetToday and SetCurrentTime calls
  // above raise none.
  Q_EMIT dateTimeChanged();
}

}  // namespace corvane::app
