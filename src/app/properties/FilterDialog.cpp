/*
 * Builds the window that edits one view filter: the field, a test chosen by the field's filter
 * kind, NOT, the AND/OR join and the parentheses. A stacked widget holds one page per kind of
 * test; ShowField switches pages and refills the choices for the chosen field. Wanted reads the
 * visible page into a FilterSpec and checks it with design::BuildFilter, showing any problem in a
 * label. OK closes the window only when Wanted succeeds.
 */
#include "app/properties/FilterDialog.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>

#include "app/common/TextConvert.h"
#include "app/properties/ViewFilters.h"
#include "engine/DateTimeText.h"
#include "engine/Database.h"
#include "engine/design/FieldLayout.h"

namespace corvane::app {
namespace {

using design::FilterSpec;
using design::FilterTest;

// The pages of the test, one for each kind of test.
enum Page { kContainsPage, kBetweenPage, kDatePage, kChoicePage };

// Engine text becomes item data byte for byte, so choices are matched on raw engine bytes rather
// than converted text.
QByteArray EngineBytes(const std::string& text) { return QByteArray(text.data(), static_cast<qsizetype>(text.size())); }

// A margin-free horizontal strip of widgets, used for each line of a test.
QWidget* Row(QWidget* parent, std::initializer_list<QWidget*> widgets) {
  auto* row = new QWidget(parent);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  for (QWidget* w : widgets) layout->addWidget(w);
  return row;
}

QLabel* Words(const QString& text, QWidget* parent) { return new QLabel(text, parent); }

}  // namespace

FilterDialog::FilterDialog(const Database& db, const FilterSpec& start, bool first, QWidget* parent)
    : QDialog(parent), db_(db) {
  setAttribute(Qt::WA_DeleteOnClose);
  const MasterRecord& m = db.GetMasterRecord();
  auto* form = new QFormLayout(this);
  form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);

  field_ = new QComboBox(this);
  // An enciphered field is stored as ciphered bytes, which the handheld
  // cannot test: it is not offered.
  for (int f : design::UsedInOrder(m.fieldorder, m))
    if (FilterKindOf(m, f) != FilterKind::kNone && !design::FieldEnciphered(m, f))
      field_->addItem(FromEngineText(FieldName(f, m)), f);
  form->addRow(tr("Field:"), field_);

  // Pages must be added in the order of the Page enum, since ShowTest and Wanted use those values
  // as indices.
  tests_ = new QStackedWidget(this);
  // contains
  auto* containsPage = new QWidget(tests_);
  auto* containsLayout = new QVBoxLayout(containsPage);
  containsLayout->setContentsMargins(0, 0, 0, 0);
  contains_ = new QLineEdit(containsPage);
  contains_->setMaxLength(39);
  containsLayout->addWidget(Row(containsPage, {Words(tr("contains"), containsPage), contains_}));
  auto* containsNote =
      Words(tr("Capitals and small letters count the same. Left empty, it keeps the records whose value is empty."),
            containsPage);
  containsNote->setWordWrap(true);
  containsLayout->addWidget(containsNote);
  containsLayout->addStretch();
  tests_->addWidget(containsPage);
  // between
  auto* betweenPage = new QWidget(tests_);
  low_ = new QLineEdit(betweenPage);
  high_ = new QLineEdit(betweenPage);
  auto* betweenLayout = new QVBoxLayout(betweenPage);
  betweenLayout->setContentsMargins(0, 0, 0, 0);
  betweenLayout->addWidget(Row(betweenPage, {Words(tr("is between"), betweenPage), low_,
                                             Words(tr("and"), betweenPage), high_}));
  betweenLayout->addWidget(Words(tr("Both ends are included."), betweenPage));
  betweenLayout->addStretch();
  tests_->addWidget(betweenPage);
  // dates
  auto* datePage = new QWidget(tests_);
  auto* dateLayout = new QVBoxLayout(datePage);
  dateLayout->setContentsMargins(0, 0, 0, 0);
  dateBetween_ = new QRadioButton(tr("is between"), datePage);
  dateRange_ = new QRadioButton(tr("is in"), datePage);
  dateLow_ = new QLineEdit(datePage);
  dateHigh_ = new QLineEdit(datePage);
  // The example is formatted with the database's own date settings.
  const QString example = tr("e.g. %1").arg(FromEngineText(Date2Str(db.Formats(), 12, 31, 2024)));
  dateLow_->setPlaceholderText(example);
  dateHigh_->setPlaceholderText(example);
  preset_ = new QComboBox(datePage);
  // Item data is the preset code, read back by FollowPreset and Wanted.
  for (const DateRangeChoice& c : DateRangeChoices()) preset_->addItem(tr(c.words), c.preset);
  count_ = new QSpinBox(datePage);
  count_->setRange(1, 9999);
  count_->setPrefix(tr("n = "));
  dateLayout->addWidget(Row(datePage, {dateBetween_, dateLow_, Words(tr("and"), datePage), dateHigh_}));
  auto* presetRow = Row(datePage, {dateRange_, preset_, count_});
  static_cast<QHBoxLayout*>(presetRow->layout())->addStretch();
  dateLayout->addWidget(presetRow);
  dateLayout->addStretch();
  // Grouping the radios keeps exactly one date style on; between starts checked.
  auto* dateGroup = new QButtonGroup(datePage);
  dateGroup->addButton(dateBetween_);
  dateGroup->addButton(dateRange_);
  dateBetween_->setChecked(true);
  tests_->addWidget(datePage);
  // an item, or checked or not
  auto* choicePage = new QWidget(tests_);
  choice_ = new QComboBox(choicePage);
  auto* choiceLayout = new QVBoxLayout(choicePage);
  choiceLayout->setContentsMargins(0, 0, 0, 0);
  auto* choiceRow = Row(choicePage, {Words(tr("is"), choicePage), choice_});
  static_cast<QHBoxLayout*>(choiceRow->layout())->setStretch(1, 1);
  choiceLayout->addWidget(choiceRow);
  tests_->addWidget(choicePage);
  form->addRow(tr("Test:"), tests_);

  not_ = new QCheckBox(tr("NOT \u2013 keep the records that fail the test"), this);
  form->addRow(QString(), not_);
  and_ = new QRadioButton(tr("AND"), this);
  or_ = new QRadioButton(tr("OR"), this);
  // The first filter has nothing to join, so AND and OR are shown but disabled.
  auto* joinRow = Row(this, {and_, or_, Words(first ? tr("(the first filter joins nothing)")
                                                     : tr("the filters before it"), this)});
  static_cast<QHBoxLayout*>(joinRow->layout())->addStretch();
  auto* joinGroup = new QButtonGroup(this);
  joinGroup->addButton(and_);
  joinGroup->addButton(or_);
  and_->setEnabled(!first);
  or_->setEnabled(!first);
  form->addRow(tr("Joined to:"), joinRow);
  open_ = new QCheckBox(tr("\u201c(\u201d before this filter"), this);
  close_ = new QCheckBox(tr("\u201c)\u201d after it"), this);
  auto* parenRow = Row(this, {open_, close_});
  static_cast<QHBoxLayout*>(parenRow->layout())->addStretch();
  form->addRow(tr("Parentheses:"), parenRow);

  problem_ = new QLabel(this);
  problem_->setWordWrap(true);
  problem_->setStyleSheet(QStringLiteral("color: #b00020;"));
  problem_->hide();
  form->addRow(problem_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &FilterDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  form->addRow(buttons);

  // Picking another field clears the old problem and rebuilds the test for that field.
  connect(field_, &QComboBox::currentIndexChanged, this, [this](int index) {
    ShowProblem(QString());
    ShowField(field_->itemData(index).toInt());
  });
  connect(preset_, &QComboBox::currentIndexChanged, this, [this] { FollowPreset(); });
  connect(dateBetween_, &QRadioButton::toggled, this, [this] { FollowPreset(); });

  // The filter to start from.
  const int at = field_->findData(start.field);
  field_->setCurrentIndex(at < 0 ? 0 : at);
  // Called directly since the change signal fires only when the index moves off the first field.
  ShowField(field_->currentData().toInt());
  const QString text = FromEngineText(start.text);
  const QString high = FromEngineText(start.high);
  switch (start.test) {
    case FilterTest::kContains: contains_->setText(text); break;
    // A between value fills both the plain and the date pair, so whichever page ShowField chose
    // shows it.
    case FilterTest::kBetween:
      low_->setText(text);
      high_->setText(high);
      dateLow_->setText(text);
      dateHigh_->setText(high);
      break;
    case FilterTest::kPreset: {
      dateRange_->setChecked(true);
      const int p = preset_->findData(start.preset);
      if (p >= 0) preset_->setCurrentIndex(p);
      // A stored count of zero or less keeps the box's current value.
      if (start.count > 0) count_->setValue(start.count);
      break;
    }
    case FilterTest::kIs: {
      // A value no longer in the list leaves the choice as ShowField left it.
      const int c = choice_->findData(EngineBytes(start.text));
      if (c >= 0) choice_->setCurrentIndex(c);
      break;
    }
  }
  not_->setChecked(start.negate);
  (start.joinWithOr && !first ? or_ : and_)->setChecked(true);
  open_->setChecked(start.openParen);
  close_->setChecked(start.closeParen);
  // Run after the start is loaded so the enabled boxes match the chosen date style and preset.
  FollowPreset();
  // Only an enciphered start field gets a note; one missing for any other reason silently becomes
  // the first field.
  if (at < 0 && design::FieldEnciphered(m, start.field))
    ShowProblem(tr("\u201c%1\u201d is enciphered; a filter cannot test it. Choose another field.")
                    .arg(FromEngineText(FieldName(start.field, m))));
  setMinimumWidth(520);
}

void FilterDialog::ShowField(int field) {
  const MasterRecord& m = db_.GetMasterRecord();
  ShowTest(field);
  if (FilterKindOf(m, field) == FilterKind::kChoice) {
    choice_->clear();
    // Checkbox filters compare against fixed engine words rather than a popup list.
    if (FieldType(field, m) == kFieldCheckbox) {
      choice_->addItem(tr("checked"), EngineBytes("checked"));
      choice_->addItem(tr("not checked"), EngineBytes("unchecked"));
    } else {
      // Empty slots are skipped and No Value is always offered last, so a popup field with no list
      // still has one choice.
      if (const PopupField* list = db_.GetPopupList(field))
        for (const PopupItem& item : list->items)
          if (!item.emptySlot) choice_->addItem(FromEngineText(item.text), EngineBytes(item.text));
      choice_->addItem(tr("No Value"), EngineBytes("No Value"));
    }
  }
}

// The test page follows the field's filter kind; any kind not named below uses the between page,
// with an example in the field's own notation.
void FilterDialog::ShowTest(int field) {
  const MasterRecord& m = db_.GetMasterRecord();
  switch (FilterKindOf(m, field)) {
    case FilterKind::kContains: tests_->setCurrentIndex(kContainsPage); break;
    case FilterKind::kDate: tests_->setCurrentIndex(kDatePage); break;
    case FilterKind::kChoice: tests_->setCurrentIndex(kChoicePage); break;
    default: {
      tests_->setCurrentIndex(kBetweenPage);
      const int type = FieldType(field, m);
      QString example;
      if (type == kFieldTime) {
        const std::uint8_t t[4] = {0, 30, 13, 0};
        example = FromEngineText(ExpandTime(db_.Formats(), t));
      } else if (type == kFieldFloat) {
        // A numericformat of 1 writes decimals with a comma.
        example = db_.Formats().numericformat == 1 ? QStringLiteral("2,5") : QStringLiteral("2.5");
      } else {
        example = QStringLiteral("10");
      }
      low_->setPlaceholderText(tr("e.g. %1").arg(example));
      high_->setPlaceholderText(tr("e.g. %1").arg(example));
      break;
    }
  }
  // The window is as tall as the test shown, not as the tallest test.
  for (int i = 0; i < tests_->count(); ++i)
    tests_->widget(i)->setSizePolicy(QSizePolicy::Preferred,
                                     i == tests_->currentIndex() ? QSizePolicy::Preferred : QSizePolicy::Ignored);
  tests_->adjustSize();
  adjustSize();
}

void FilterDialog::ShowProblem(const QString& text) {
  problem_->setText(text);
  problem_->setVisible(!text.isEmpty());
}

void FilterDialog::FollowPreset() {
  // Only one date style is editable at a time; the count is enabled only for presets that take
  // one.
  const bool range = dateRange_->isChecked();
  dateLow_->setEnabled(!range);
  dateHigh_->setEnabled(!range);
  preset_->setEnabled(range);
  count_->setEnabled(range && design::PresetTakesCount(preset_->currentData().toInt()));
}

std::optional<FilterSpec> FilterDialog::Wanted() {
  FilterSpec wanted;
  // Read before the index check; with no items the data is invalid and toInt gives 0, but the spec
  // is then discarded.
  wanted.field = field_->currentData().toInt();
  if (field_->currentIndex() < 0) {
    ShowProblem(tr("This database has no field a filter can test."));
    return std::nullopt;
  }
  // Each box is trimmed and converted to engine text; the first that fails stops Wanted with its
  // own message.
  auto engine = [this](const QLineEdit* edit, std::string& out) {
    const auto text = ToEngineText(edit->text().trimmed());
    if (!text) {
      ShowProblem(tr("\u201c%1\u201d holds a character that a database cannot store.").arg(edit->text()));
      return false;
    }
    out = *text;
    return true;
  };
  switch (tests_->currentIndex()) {
    case kContainsPage:
      wanted.test = FilterTest::kContains;
      if (!engine(contains_, wanted.text)) return std::nullopt;
      break;
    case kBetweenPage:
      wanted.test = FilterTest::kBetween;
      // The low end is converted first, so a bad low value is the one reported when both are bad.
      if (!engine(low_, wanted.text) || !engine(high_, wanted.high)) return std::nullopt;
      break;
    case kDatePage:
      if (dateRange_->isChecked()) {
        wanted.test = FilterTest::kPreset;
        wanted.preset = preset_->currentData().toInt();
        // A preset that takes no count stores 0, whatever the spin box shows.
        wanted.count = design::PresetTakesCount(wanted.preset) ? count_->value() : 0;
      } else {
        wanted.test = FilterTest::kBetween;
        if (!engine(dateLow_, wanted.text) || !engine(dateHigh_, wanted.high)) return std::nullopt;
      }
      break;
    default: {
      wanted.test = FilterTest::kIs;
      // The choice's stored bytes become the test text, so a checked box gives "checked".
      const QByteArray bytes = choice_->currentData().toByteArray();
      wanted.text.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
      break;
    }
  }
  wanted.negate = not_->isChecked();
  wanted.joinWithOr = or_->isChecked();
  wanted.openParen = open_->isChecked();
  wanted.closeParen = close_->isChecked();
  FilterType built;
  std::string why;
  // The filter is built only to check it; the built value is dropped and the engine's reason, if
  // any, shown.
  if (!design::BuildFilter(db_, wanted, built, why)) {
    ShowProblem(FromEngineText(why));
    return std::nullopt;
  }
  // A valid filter clears any earlier problem.
  ShowProblem(QString());
  return wanted;
}

void FilterDialog::accept() {
  // An invalid filter keeps the window open with the problem shown.
  if (Wanted()) QDialog::accept();
}

}  // namespace corvane::app
