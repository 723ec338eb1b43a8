// The sort panel: three keys, each a field popup (starting with its own
// "No field" item) and a forward/reverse choice. Only sortable fields can
// be chosen.
#pragma once

#include <QDialog>
#include <array>

#include "app/document/DocumentDatabase.h"

class QComboBox;
class QRadioButton;

namespace corvane::app {

class SortPanel : public QDialog {
  Q_OBJECT

 public:
  explicit SortPanel(QWidget* parent = nullptr);

  // Fills the popups from the database and selects its sort keys.
  void Rebuild(const DocumentDatabase& engine);
  // The keys chosen (field -1: no field).
  std::array<SortKey, 3> ChosenKeys() const;

  QComboBox* FieldPopup(int key) const { return popups_[static_cast<std::size_t>(key)]; }
  QRadioButton* ForwardButton(int key) const { return forward_[static_cast<std::size_t>(key)]; }
  QRadioButton* ReverseButton(int key) const { return reverse_[static_cast<std::size_t>(key)]; }

 Q_SIGNALS:
  void sortRequested(const std::array<corvane::app::SortKey, 3>& keys);

 private:
  std::array<QComboBox*, 3> popups_{};
  std::array<QRadioButton*, 3> forward_{};
  std::array<QRadioButton*, 3> reverse_{};
};

// The titles of the three "No field" items (distinct by trailing spaces).
QString NoFieldTitle(int key);

}  // namespace corvane::app
