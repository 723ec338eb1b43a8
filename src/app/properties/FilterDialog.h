// The window that makes or changes one filter of a view: the field tested,
// the test its type takes (contains a text; between two values; between two
// dates or in a range relative to today; is an item, checked or not), NOT,
// how it joins the filters before it (AND or OR) and the parentheses around
// it. OK checks the entries as the engine builds the filter and keeps the
// window open with the reason when they do not make one.
#pragma once

#include <QDialog>
#include <optional>

#include "engine/design/DesignViews.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QStackedWidget;

namespace corvane {
class Database;
}

namespace corvane::app {

class FilterDialog : public QDialog {
  Q_OBJECT

 public:
  // `start` is the filter shown first (engine text); `first` tells that it
  // is the view's first filter, whose join does not count.
  FilterDialog(const Database& db, const design::FilterSpec& start, bool first, QWidget* parent);

  QComboBox* FieldBox() const { return field_; }
  QLineEdit* ContainsText() const { return contains_; }
  QLineEdit* LowText() const { return low_; }
  QLineEdit* HighText() const { return high_; }
  QRadioButton* DateBetweenButton() const { return dateBetween_; }
  QRadioButton* DateRangeButton() const { return dateRange_; }
  QLineEdit* DateLowText() const { return dateLow_; }
  QLineEdit* DateHighText() const { return dateHigh_; }
  QComboBox* PresetBox() const { return preset_; }
  QSpinBox* CountBox() const { return count_; }
  QComboBox* ChoiceBox() const { return choice_; }
  QCheckBox* NotBox() const { return not_; }
  QRadioButton* AndButton() const { return and_; }
  QRadioButton* OrButton() const { return or_; }
  QCheckBox* OpenBox() const { return open_; }
  QCheckBox* CloseBox() const { return close_; }
  QLabel* ProblemLabel() const { return problem_; }

  // The filter in words as entered (engine text); none, with the reason
  // shown, when a text cannot be stored or the engine would not build it.
  std::optional<design::FilterSpec> Wanted();

  void accept() override;

 private:
  // The test of the field's kind, with its items or placeholders.
  void ShowField(int field);
  void ShowTest(int field);
  void FollowPreset();
  // Why OK did not make a filter (empty: hidden).
  void ShowProblem(const QString& text);

  const Database& db_;
  QComboBox* field_ = nullptr;
  QStackedWidget* tests_ = nullptr;
  QLineEdit* contains_ = nullptr;
  QLineEdit* low_ = nullptr;
  QLineEdit* high_ = nullptr;
  QRadioButton* dateBetween_ = nullptr;
  QRadioButton* dateRange_ = nullptr;
  QLineEdit* dateLow_ = nullptr;
  QLineEdit* dateHigh_ = nullptr;
  QComboBox* preset_ = nullptr;
  QSpinBox* count_ = nullptr;
  QComboBox* choice_ = nullptr;
  QLabel* choiceLabel_ = nullptr;
  QCheckBox* not_ = nullptr;
  QRadioButton* and_ = nullptr;
  QRadioButton* or_ = nullptr;
  QCheckBox* open_ = nullptr;
  QCheckBox* close_ = nullptr;
  QLabel* problem_ = nullptr;
};

}  // namespace corvane::app
