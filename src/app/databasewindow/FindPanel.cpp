/*
 * Builds the find dialog as a tool window and turns its controls into a FindRequest. The field
 * popup is enabled only while "Search all fields" is unchecked, and each of its items carries a
 * field number as data. Find hides the panel before emitting findRequested, while Find Again
 * leaves it open; Close only hides it, so the same panel keeps its choices between uses.
 */
#include "app/databasewindow/FindPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvane::app {

FindPanel::FindPanel(QWidget* parent)
    : QDialog(parent, Qt::Tool),
      text_(new QLineEdit(this)),
      allFields_(new QCheckBox(tr("Search &all fields"), this)),
      field_(new QComboBox(this)),
      caseSensitive_(new QCheckBox(tr("&Case sensitive"), this)),
      beginsWith_(new QCheckBox(tr("Field &begins with the text"), this)) {
  setWindowTitle(tr("Find"));
  setObjectName(QStringLiteral("findPanel"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout();
  text_->setAccessibleName(tr("Find text"));
  // Typed text is capped at kMaxFindText characters.
  text_->setMaxLength(kMaxFindText);
  text_->setMinimumWidth(260);
  form->addRow(tr("&Find:"), text_);
  allFields_->setChecked(true);
  form->addRow(QString(), allFields_);
  field_->setAccessibleName(tr("Field to search"));
  // Disabled at the start because "Search all fields" starts checked.
  field_->setEnabled(false);
  auto* fieldLabel = new QLabel(tr("&In field:"), this);
  fieldLabel->setBuddy(field_);
  form->addRow(fieldLabel, field_);
  form->addRow(QString(), caseSensitive_);
  form->addRow(QString(), beginsWith_);
  layout->addLayout(form);
  connect(allFields_, &QCheckBox::toggled, field_, [this](bool all) { field_->setEnabled(!all); });

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* find = buttons->addButton(tr("Find"), QDialogButtonBox::AcceptRole);
  QPushButton* again = buttons->addButton(tr("Find Again"), QDialogButtonBox::ActionRole);
  buttons->addButton(QDialogButtonBox::Close);
  find->setDefault(true);
  connect(find, &QPushButton::clicked, this, [this] {
    hide();
    Q_EMIT findRequested();
  });
  connect(again, &QPushButton::clicked, this, [this] { Q_EMIT findAgainRequested(); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::hide);
  layout->addWidget(buttons);
}

void FindPanel::BuildFieldList(const DocumentDatabase& engine) {
  // The current item's field number, or -1 for an empty popup, so the choice can be found again
  // after the rebuild.
  const int chosen = field_->currentData().isValid() ? field_->currentData().toInt() : -1;
  field_->clear();
  const QStringList names = engine.AllFieldNames();
  for (int f = 0; f < names.size(); ++f) {
    // An unnamed slot shows its number: an empty name at index 2 appears as "Field 3".
    const QString name = names[f].isEmpty() ? tr("Field %1").arg(f + 1) : names[f];
    field_->addItem(name, f);
  }
  // Used fields first would reorder the tags; the list keeps field order
  // and starts on the first used field.
  int start = field_->findData(chosen);
  if (start < 0) {
    const auto used = engine.UsedFields();
    // When the old choice is gone or was -1, the first used field is chosen; with no used fields,
    // item 0.
    start = used.empty() ? 0 : field_->findData(used.front());
  }
  // std::max turns a failed findData (-1) into item 0.
  field_->setCurrentIndex(std::max(start, 0));
}

FindRequest FindPanel::Request() const {
  FindRequest r;
  r.text = text_->text();
  r.allFields = allFields_->isChecked();
  // With an empty popup the request names field 0.
  r.field = field_->currentData().isValid() ? field_->currentData().toInt() : 0;
  r.caseSensitive = caseSensitive_->isChecked();
  r.beginsWith = beginsWith_->isChecked();
  return r;
}

}  // namespace corvane::app
