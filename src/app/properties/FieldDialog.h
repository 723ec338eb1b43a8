// The window that adds a field or changes a field's type: the new field's
// name, the type and, for a type that refers to another database or has a
// size in bytes, its settings. OK hands the entries to the change the page
// gave it and keeps the window open when that change is refused, so that
// the entries can be mended.
#pragma once

#include <QDialog>
#include <functional>

class QComboBox;
class QLineEdit;

namespace corvane {
class Database;
}

namespace corvane::app {

class FieldReferenceBox;

class FieldDialog : public QDialog {
  Q_OBJECT

 public:
  // `field` is the field whose type changes, or -1 for a new field (the
  // window then asks for its name). `commit` makes the change; true when it
  // was made. `db` must outlive the window.
  FieldDialog(const Database& db, int field, std::function<bool(FieldDialog&)> commit, QWidget* parent);

  QLineEdit* NameEdit() const { return name_; }
  QComboBox* TypeBox() const { return type_; }
  FieldReferenceBox* Settings() const { return settings_; }
  // The type chosen (a type code).
  int Type() const;
  QString Name() const;

  void accept() override;

 private:
  void ShowType();

  const Database& db_;
  int field_;
  std::function<bool(FieldDialog&)> commit_;
  QLineEdit* name_ = nullptr;
  QComboBox* type_ = nullptr;
  FieldReferenceBox* settings_ = nullptr;
};

}  // namespace corvane::app
