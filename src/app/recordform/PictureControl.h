// The drawing of a Picture field: 160 x 100 one-bit pixels that the mouse
// inks with thin black strokes, drawn scaled up so that it can be used on
// today's screens. The right mouse button (or Delete) clears it.
#pragma once

#include <QImage>
#include <QPoint>
#include <QWidget>

#include "app/recordform/RecordEditor.h"
#include "app/recordform/RecordFormLayout.h"

namespace corvane::app {

class PictureControl : public QWidget {
  Q_OBJECT

 public:
  explicit PictureControl(int scale = 2, QWidget* parent = nullptr);

  int Scale() const { return scale_; }
  // Both white.
  void ClearView();
  // A dot at handheld pixel (x, y), y counted from the top.
  void SetPixel(int x, int y);
  void RefreshView() { update(); }
  // The 160 x 100 gray pixels, row 0 at the top, white 255.
  const QImage& Pixels() const { return small_; }
  // The field value of the drawing, and a drawing from one.
  ImageBytes GetImageData() const;
  void ShowImage(const ImageBytes& image);
  // A stroke from one handheld pixel to another (as the mouse draws).
  void Stroke(QPoint from, QPoint to);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 Q_SIGNALS:
  // The user drew or cleared.
  void pictureChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QPoint ToPixel(QPointF at) const;

  int scale_;
  QImage small_;
  QPoint previous_;
  bool drawing_ = false;
};

}  // namespace corvane::app
