// The find panel: the text, all fields or one, case sensitivity and
// whether the match must begin the field's text.
#pragma once

#include <QDialog>

#include "app/document/DocumentDatabase.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace corvane::app {

class FindPanel : public QDialog {
  Q_OBJECT

 public:
  explicit FindPanel(QWidget* parent = nullptr);

  // Lists every field slot by name (tag: the field number).
  void BuildFieldList(const DocumentDatabase& engine);
  FindRequest Request() const;

  QLineEdit* FindTextField() const { return text_; }
  QCheckBox* AllFieldsBox() const { return allFields_; }
  QComboBox* FieldPopup() const { return field_; }
  QCheckBox* CaseSensitiveBox() const { return caseSensitive_; }
  QCheckBox* BeginsWithBox() const { return beginsWith_; }

 Q_SIGNALS:
  void findRequested();
  void findAgainRequested();

 private:
  QLineEdit* text_;
  QCheckBox* allFields_;
  QComboBox* field_;
  QCheckBox* caseSensitive_;
  QCheckBox* beginsWith_;
};

}  // namespace corvane::app
