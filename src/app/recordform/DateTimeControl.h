// The date or time of a record form row: a check box saying whether the
// field has a value, the date (year-month-day) or time (hour-minute-second)
// editor, and "No Date" / "No Time" in its place when there is no value.
// The editor shows the value in the user's date or time format, as the
// table does.
#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>
#include <string>

class QCheckBox;
class QDateTimeEdit;
class QLabel;

namespace corvane::app {

// The editor's display format for a calendar format as the preferences
// store it ("%d.%m.%Y", "%I:%M %p", ...): "dd.MM.yyyy", "hh:mm AP". Other
// characters are kept as literal text. Empty when the format holds a
// conversion the editor cannot show, or none of the kind asked for (a
// date format needs a day, month or year; a time format an hour, minute
// or second).
QString EditorDisplayFormat(const std::string& calendarFormat, bool time);

class DateTimeControl : public QWidget {
  Q_OBJECT

 public:
  explicit DateTimeControl(QWidget* parent = nullptr);

  void SetDateType();
  void SetTimeType();
  bool IsTime() const { return isTime_; }
  // Shows values in a calendar format of the preferences (a date format
  // for a date control, a time format for a time control); a format the
  // editor cannot show leaves the one it has.
  void UseCalendarFormat(const std::string& calendarFormat);

  void SetDateValue(int month, int day, int year);
  void SetTimeValue(int hours, int minutes, int seconds);
  void SetNoValue();
  bool HasValue() const { return hasValue_; }
  // Today's date plus 0, 1, -1 or 7 days; the time now.
  void SetToday();
  void SetTomorrow();
  void SetYesterday();
  void SetNextWeek();
  void SetCurrentTime();
  // Day count (0: no value); seconds since midnight (-1: no value).
  std::int32_t WhatIsDate() const;
  int WhatIsTime() const;
  // Shows a day count (0: no value) or seconds since midnight (-1).
  void ShowDays(std::int32_t days);
  void ShowSeconds(int seconds);

  QCheckBox* CheckBox() const { return check_; }
  QDateTimeEdit* Editor() const { return edit_; }
  QLabel* NoValueLabel() const { return noValue_; }

 Q_SIGNALS:
  // The value changed by the user (check box, editor) or a preset.
  void dateTimeChanged();

 private:
  void ShowValue(bool has);
  void SetDaysFromToday(int offset);
  void CheckBoxClicked(bool on);

  QCheckBox* check_;
  QDateTimeEdit* edit_;
  QLabel* noValue_;
  bool isTime_ = false;
  bool hasValue_ = false;
  bool quiet_ = false;
};

}  // namespace corvane::app
