/*
 * Builds a dialog that either adds a field (when the field number is negative) or changes an
 * existing field's type. The name line exists only when adding. The type list holds the designable
 * types, and the settings box below it is refilled for the chosen type each time the choice
 * changes. OK hands the dialog to the commit callback and closes it only when that returns true.
 */
#include "app/CV3FieldDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "app/CV3FieldReferenceBox.h"
#include "app/PropertiesFieldTypes.h"
#include "app/TextConvert.h"
#include "engine/Database.h"
#include "engine/design/DesignFields.h"

namespace corvane::app {

CV3FieldDialog::CV3FieldDialog(const Database& db, int field, std::function<bool(CV3FieldDialog&)> commit,
                               QWidget* parent)
    : QDialog(parent), db_(db), field_(field), commit_(std::move(commit)) {
  // The dialog deletes itself once closed, so a caller must not use its pointer after that.
  setAttribute(Qt::WA_DeleteOnClose);
  const MasterRecord& m = db.GetMasterRecord();
  setWindowTitle(field < 0 ? QStringLiteral("Add Field")
                           : QStringLiteral("Change Type of \u201c%1\u201d").arg(FromEngineText(FieldName(field, m))));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  name_ = new QLineEdit(this);
  name_->setMaxLength(design::kMaxFieldNameChars);
  type_ = new QComboBox(this);
  type_->addItems(DesignableFieldTypeNames());
  if (field >= 0) {
    // The field's current type is preselected; if it is not among the designable types, findText
    // gives -1 and the first entry is used.
    const int at = type_->findText(QString::fromLatin1(FieldTypeName(FieldType(field, m))));
    type_->setCurrentIndex(at < 0 ? 0 : at);
    name_->hide();
  } else {
    form->addRow(QStringLiteral("Name:"), name_);
  }
  form->addRow(field < 0 ? QStringLiteral("Type:") : QStringLiteral("New type:"), type_);
  layout->addLayout(form);
  settings_ = new CV3FieldReferenceBox(this);
  layout->addWidget(settings_);
  layout->addStretch();
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  connect(type_, &QComboBox::currentIndexChanged, this, [this] { ShowType(); });
  setMinimumWidth(440);
  ShowType();
}

int CV3FieldDialog::Type() const { return DesignableFieldType(type_->currentText()); }

QString CV3FieldDialog::Name() const { return name_->text().trimmed(); }

void CV3FieldDialog::ShowType() {
  const int type = Type();
  // The box is hidden for types without settings but still refilled, and adjustSize resizes the
  // dialog to match.
  settings_->setVisible(CV3FieldReferenceBox::HasSettings(type));
  settings_->Show(db_, type, field_);
  adjustSize();
}

void CV3FieldDialog::accept() {
  // With no callback the dialog just closes; a callback that returns false keeps it open so the
  // entries can be corrected.
  if (commit_ && !commit_(*this)) return;
  QDialog::accept();
}

}  // namespace corvane::app
