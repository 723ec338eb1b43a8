// The settings of a field that refers to another database, and of an
// External field, as the Fields page edits them: a Link field's child
// database and the child's Linked field, a Linked field's parent database
// and the parent's Link field, a DB Popup's database, the field whose values
// it offers and its most characters, a Relationship's Link field (and the
// child's Linked field), an External field's size in bytes. The other
// database is chosen among those in this database's folder or typed; its
// fields that fit are offered from its schema, or asked for by number when
// it is not in the folder. Nothing here changes the database: the page
// hands what was entered to the engine.
#pragma once

#include <QString>
#include <QWidget>
#include <optional>

#include "engine/design/DesignLinks.h"

class QComboBox;
class QFormLayout;
class QLabel;
class QSpinBox;
class QStackedWidget;

namespace corvane {
class Database;
}

namespace corvane::app {

class FieldReferenceBox : public QWidget {
  Q_OBJECT

 public:
  explicit FieldReferenceBox(QWidget* parent);

  // Link, Linked, DB Popup, Relationship and External fields have settings here.
  static bool HasSettings(int type);

  // Shows the settings of a field of type `type` of `db`: those of field
  // `field` when it is of that type, otherwise those a new field starts
  // with. `db` must outlive the box or the next Show.
  void Show(const Database& db, int type, int field);
  int Type() const { return type_; }

  struct Settings {
    design::FieldReference reference;  // what the type names; empty for External
    int size = -1;                     // DB Popup: characters; External: bytes; -1: none
  };
  // The settings as entered; none, with the reason in `why`, when the
  // database's name holds a character that a database cannot store.
  std::optional<Settings> Wanted(QString* why) const;
  // Whether what the field refers to, or its size, differs from what was shown.
  bool ReferenceChanged() const;
  bool SizeChanged() const;

  // The rows of the settings; a window may put rows of its own above them.
  QFormLayout* Form() const { return form_; }
  QComboBox* DatabaseBox() const { return database_; }
  QComboBox* FieldBox() const { return field_; }
  QSpinBox* FieldNumber() const { return number_; }
  QComboBox* ThroughBox() const { return through_; }
  QSpinBox* SizeBox() const { return size_; }
  QLabel* NoteLabel() const { return note_; }

 Q_SIGNALS:
  // An entry was changed.
  void edited();

 private:
  // The fields of the database entered that fit, or its field number.
  void FillFields();
  // The Relationship's child: that of the Link field chosen.
  void FollowThrough();
  // The field entered (a slot), or -1.
  int EnteredField() const;
  QString EnteredDatabase() const;
  void SetNote(const QString& text);

  const Database* db_ = nullptr;
  int type_ = 0;
  bool filling_ = false;
  QFormLayout* form_ = nullptr;
  QComboBox* through_ = nullptr;
  QComboBox* database_ = nullptr;
  QStackedWidget* fieldStack_ = nullptr;
  QComboBox* field_ = nullptr;
  QSpinBox* number_ = nullptr;
  QSpinBox* size_ = nullptr;
  QLabel* note_ = nullptr;
  // As shown.
  QString shownDatabase_;
  int shownField_ = -1;
  int shownThrough_ = -1;
  int shownSize_ = -1;
};

}  // namespace corvane::app
