// The screenshot run's scenes of a database's other copies: the review of
// records changed in two copies within one minute, and the history window
// on a backup with its differences. Both are made from a sample database
// copied and edited at known minutes in a folder of their own.
#pragma once

#include <QList>
#include <QString>
#include <functional>

class QWidget;

namespace corvane::app {

class Corvane3Application;

// `picture` writes the named PNG of the windows (true when written);
// `settle` lets the windows draw. The number of pictures not written.
int HistoryScenes(Corvane3Application& app, const QString& sample,
                  const std::function<bool(const QList<QWidget*>&, const QString&)>& picture,
                  const std::function<void()>& settle);

}  // namespace corvane::app
