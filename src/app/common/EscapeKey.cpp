/*
 * Gives a plain window an Escape key. A window-wide QShortcut, owned by the window, runs the
 * cancel action, and CloseOnEscape's action closes the window.
 */
#include "app/common/EscapeKey.h"

#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

namespace corvane::app {

void OnEscape(QWidget* window, std::function<void()> cancel) {
  auto* key = new QShortcut(QKeySequence(Qt::Key_Escape), window);
  key->setContext(Qt::WindowShortcut);
  QObject::connect(key, &QShortcut::activated, window, std::move(cancel));
}

void CloseOnEscape(QWidget* window) {
  OnEscape(window, [window] { window->close(); });
}

}  // namespace corvane::app
