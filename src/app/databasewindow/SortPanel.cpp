/*
 * Builds the sort dialog as a tool window of three rows, each a field popup and a forward/reverse
 * pair of radio buttons, and turns the choices into three SortKeys. Rebuild fills every popup from
 * the engine's used fields, disables those the engine cannot sort by and selects the engine's
 * current keys. Sort reads ChosenKeys, hides the dialog and emits sortRequested; Cancel only hides
 * it. Each popup item carries its field number as data, -1 for the "No field" item.
 */
#include "app/databasewindow/SortPanel.h"

#include <QCoreApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace corvane::app {

QString NoFieldTitle(int key) {
  // Key k gets k trailing spaces: key 0 has none, key 2 has two.
  return QCoreApplication::translate("SortPanel", "No field") + QString(key, QLatin1Char(' '));
}

SortPanel::SortPanel(QWidget* parent) : QDialog(parent, Qt::Tool) {
  setWindowTitle(tr("Sort"));
  setObjectName(QStringLiteral("sortPanel"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout();
  // Alt+B, Alt+T and Alt+Y go to the three keys.
  const char* labels[3] = {QT_TR_NOOP("Sort &by:"), QT_TR_NOOP("&Then by:"), QT_TR_NOOP("Then b&y:")};
  const char* names[3] = {QT_TR_NOOP("Primary sort field"), QT_TR_NOOP("Secondary sort field"),
                          QT_TR_NOOP("Tertiary sort field")};
  for (int k = 0; k < 3; ++k) {
    auto* row = new QHBoxLayout();
    auto* popup = new QComboBox(this);
    popup->setAccessibleName(tr(names[k]));
    popup->setMinimumWidth(200);
    auto* forward = new QRadioButton(tr("Forward"), this);
    auto* reverse = new QRadioButton(tr("Reverse"), this);
    forward->setAccessibleName(tr(names[k]) + tr(" forward"));
    reverse->setAccessibleName(tr(names[k]) + tr(" reverse"));
    // Without its own group each row's radio buttons would be exclusive with all six buttons
    // sharing the dialog as parent; the group limits the choice to one row.
    auto* group = new QButtonGroup(this);
    group->addButton(forward);
    group->addButton(reverse);
    // Forward is the choice until Rebuild sets the engine's direction.
    forward->setChecked(true);
    row->addWidget(popup, 1);
    row->addWidget(forward);
    row->addWidget(reverse);
    auto* label = new QLabel(tr(labels[k]), this);
    label->setBuddy(popup);
    form->addRow(label, row);
    popups_[static_cast<std::size_t>(k)] = popup;
    forward_[static_cast<std::size_t>(k)] = forward;
    reverse_[static_cast<std::size_t>(k)] = reverse;
  }
  layout->addLayout(form);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* sort = buttons->addButton(tr("Sort"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QDialogButtonBox::Cancel);
  sort->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    // The keys are read before the dialog hides, then emitted.
    const auto keys = ChosenKeys();
    hide();
    Q_EMIT sortRequested(keys);
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::hide);
  layout->addWidget(buttons);
}

void SortPanel::Rebuild(const DocumentDatabase& engine) {
  const auto keys = engine.SortKeys();
  const std::vector<int> fields = engine.UsedFields();
  for (int k = 0; k < 3; ++k) {
    QComboBox* popup = popups_[static_cast<std::size_t>(k)];
    popup->clear();
    popup->addItem(NoFieldTitle(k), -1);
    // The cast is checked: with a model that is not a QStandardItemModel, unsortable fields stay
    // enabled.
    auto* model = qobject_cast<QStandardItemModel*>(popup->model());
    for (int f : fields) {
      const FieldInfo info = engine.Field(f);
      QString why;
      const bool sortable = engine.Sortable(f, &why);
      popup->addItem(info.name, f);
      if (!sortable && model) {
        // The item just added is the popup's last one.
        QStandardItem* item = model->item(popup->count() - 1);
        item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
        if (!why.isEmpty()) item->setToolTip(why);
      }
    }
    const int key = keys[static_cast<std::size_t>(k)].field;
    // A key with no field, or a field not among the used ones (findData gives -1), selects the "No
    // field" item at index 0.
    const int at = key < 0 ? 0 : popup->findData(key);
    popup->setCurrentIndex(at < 0 ? 0 : at);
    (keys[static_cast<std::size_t>(k)].forward ? forward_ : reverse_)[static_cast<std::size_t>(k)]->setChecked(true);
  }
}

std::array<SortKey, 3> SortPanel::ChosenKeys() const {
  std::array<SortKey, 3> keys;
  for (std::size_t k = 0; k < 3; ++k) {
    // The "No field" item's data gives field -1.
    keys[k].field = popups_[k]->currentData().toInt();
    keys[k].forward = forward_[k]->isChecked();
  }
  return keys;
}

}  // namespace corvane::app
