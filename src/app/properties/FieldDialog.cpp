/*
 * Builds the window that names a new field or picks an existing field's new type, reusing a
 * FieldReferenceBox for the type's settings and inserting the name and type rows at the top of its
 * form. Changing the type reshows the settings for that type. OK runs the commit callback first
 * and closes only when it returns true, so a refused change leaves the entries in place.
 */
#include "app/properties/FieldDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "app/properties/FieldReferenceBox.h"
#include "app/properties/PropertiesFieldTypes.h"
#include "app/common/TextConvert.h"
#include "engine/Database.h"
#include "engine/design/DesignFields.h"

namespace corvane::app {

FieldDialog::FieldDialog(const Database& db, int field, std::function<bool(FieldDialog&)> commit,
                               QWidget* parent)
    : QDialog(parent), db_(db), field_(field), commit_(std::move(commit)) {
  // The window deletes itself when it closes.
  setAttribute(Qt::WA_DeleteOnClose);
  const MasterRecord& m = db.GetMasterRecord();
  setWindowTitle(field < 0 ? tr("Add Field")
                           : tr("Change Type of \u201c%1\u201d").arg(FromEngineText(FieldName(field, m))));
  auto* layout = new QVBoxLayout(this);
  layout->setSizeConstraint(QLayout::SetFixedSize);  // as tall as the type's settings
  name_ = new QLineEdit(this);
  name_->setMaxLength(design::kMaxFieldNameChars);
  type_ = new QComboBox(this);
  type_->addItems(DesignableFieldTypeNames());
  // Name and type above the settings, in the same columns.
  settings_ = new FieldReferenceBox(this);
  settings_->Form()->insertRow(0, field < 0 ? tr("Type:") : tr("New type:"), type_);
  // For an existing field its current type is preselected; a type name not among the designable
  // ones falls back to the first item, and the name row is never added to the form.
  if (field >= 0) {
    const int at = type_->findText(QString::fromLatin1(FieldTypeName(FieldType(field, m))));
    type_->setCurrentIndex(at < 0 ? 0 : at);
    name_->hide();
  } else {
    settings_->Form()->insertRow(0, tr("Name:"), name_);
  }
  settings_->setMinimumWidth(420);
  layout->addWidget(settings_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  connect(type_, &QComboBox::currentIndexChanged, this, [this] { ShowType(); });
  // Needed here because the index was set before the change signal was connected, so no ShowType
  // ran yet.
  ShowType();
}

int FieldDialog::Type() const { return DesignableFieldType(type_->currentText()); }

QString FieldDialog::Name() const { return name_->text().trimmed(); }

void FieldDialog::ShowType() { settings_->Show(db_, Type(), field_); }

void FieldDialog::accept() {
  // Without a commit callback the window accepts straight away.
  if (commit_ && !commit_(*this)) return;
  QDialog::accept();
}

}  // namespace corvane::app
