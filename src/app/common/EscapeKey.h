// Escape in a window that is not a dialog: QDialog closes on Escape by
// itself, a plain top-level widget does not. These give such windows the
// same key, with the window's own meaning of Cancel where it has one.
#pragma once

#include <functional>

class QWidget;

namespace corvane::app {

// Escape anywhere in `window` runs `cancel`.
void OnEscape(QWidget* window, std::function<void()> cancel);
// Escape anywhere in `window` closes it (its closeEvent still decides).
void CloseOnEscape(QWidget* window);

}  // namespace corvane::app
