// The direction picture of a sync session: the desktop computer on the
// left, the handheld on the right (a phone for the iPhone family, a phone
// with a memory card for Android) and between them which way files move:
// idle, device to desktop, or desktop to device.
#pragma once

#include <QWidget>

#include "sync/SyncDevice.h"

namespace corvane::app {

class SyncDirectionView : public QWidget {
  Q_OBJECT

 public:
  explicit SyncDirectionView(DeviceKind kind, QWidget* parent = nullptr);

  // 0 idle, 1 device to desktop, 2 desktop to device.
  void SetDirection(int direction);
  int Direction() const { return direction_; }
  QSize sizeHint() const override { return {240, 110}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  DeviceKind kind_;
  int direction_ = 0;
};

}  // namespace corvane::app
