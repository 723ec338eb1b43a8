// The sync sessions of the application: starting one for an iPhone-family
// user at an address or for an Android user on its volume, at most one
// per user at a time (asking again brings the running one forward), and
// stopping them all when the application quits.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

namespace corvane {
class SettingsStore;
}  // namespace corvane

namespace corvane::app {

class Alerts;
class Corvane3Application;
class SyncPreviewWindow;
class SyncSessionWindow;

class SyncSessions : public QObject {
  Q_OBJECT

 public:
  explicit SyncSessions(Corvane3Application& app, Alerts& ui, SettingsStore& settings, QObject* parent = nullptr);
  ~SyncSessions() override;

  // Starts and shows the session window, or brings forward the user's
  // running one. Null when the user is not known (Android) or the name
  // cannot be a user's folder.
  SyncSessionWindow* SyncIPhoneUser(const QString& user, const QString& address);
  SyncSessionWindow* SyncAndroidUser(const QString& user);
  // The preview of the session those would run, in a window of its own
  // whose Sync starts it; null as above.
  SyncPreviewWindow* PreviewIPhoneUser(const QString& user, const QString& address);
  SyncPreviewWindow* PreviewAndroidUser(const QString& user);

  // The user's session window while its session runs.
  SyncSessionWindow* RunningFor(const QString& user) const;
  QList<SyncSessionWindow*> Windows() const;
  bool AnyRunning() const;
  // Cancels every running session and waits for each to stop (quitting).
  void AbandonAll();

 Q_SIGNALS:
  void sessionStarted(const QString& user);
  // A session ended: its user's folder and the last-sync line changed.
  void sessionFinished(const QString& user);

 private:
  SyncSessionWindow* Launch(SyncSessionWindow* window);
  SyncPreviewWindow* LaunchPreview(SyncPreviewWindow* window, const std::function<void()>& sync);

  Corvane3Application& app_;
  Alerts& ui_;
  SettingsStore& settings_;
  QList<QPointer<SyncSessionWindow>> windows_;
};

}  // namespace corvane::app
