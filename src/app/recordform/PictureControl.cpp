/*
 * Keeps the drawing in small_, a grayscale image with one byte per pixel (255 white, 0 black), and
 * paints it enlarged by scale_ inside a one-pixel border. ToPixel turns mouse positions into image
 * pixels, Stroke inks them, and every change emits pictureChanged. GetImageData and ShowImage
 * convert between small_ and the packed ImageBytes field value through ImageFromGray and
 * ImagePixel.
 */
#include "app/recordform/PictureControl.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <vector>

namespace corvane::app {

// A scale below 1 becomes 1, so ToPixel never divides by zero. The picture starts all white.
PictureControl::PictureControl(int scale, QWidget* parent)
    : QWidget(parent), scale_(std::max(scale, 1)), small_(kPictureWidth, kPictureHeight, QImage::Format_Grayscale8) {
  small_.fill(255);
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::CrossCursor);
  setFixedSize(sizeHint());
  setAccessibleName(tr("Picture"));
  setToolTip(tr("Draw with the mouse; the right button (or Delete) clears the picture"));
}

// The image size times the scale, plus one border pixel on each side: a 160 x 100 picture at scale
// 2 gives 322 x 202.
QSize PictureControl::sizeHint() const { return {kPictureWidth * scale_ + 2, kPictureHeight * scale_ + 2}; }

void PictureControl::ClearView() {
  small_.fill(255);
  update();
}

// Points outside the image are ignored. Nothing is repainted here; ShowImage and RefreshView
// repaint.
void PictureControl::SetPixel(int x, int y) {
  if (x < 0 || x >= kPictureWidth || y < 0 || y >= kPictureHeight) return;
  small_.scanLine(y)[x] = 0;
}

// Copies row by row because a QImage row can be padded past its width. ImageFromGray then inks
// every gray value below 128.
ImageBytes PictureControl::GetImageData() const {
  std::vector<std::uint8_t> gray(static_cast<std::size_t>(kPictureWidth * kPictureHeight));
  for (int y = 0; y < kPictureHeight; ++y)
    std::copy_n(small_.constScanLine(y), kPictureWidth, gray.begin() + y * kPictureWidth);
  return ImageFromGray(gray.data());
}

void PictureControl::ShowImage(const ImageBytes& image) {
  small_.fill(255);
  // A first byte of 0 marks an empty picture, so only the white fill is shown.
  if (image[0] != 0)
    for (int r = 0; r < kPictureHeight; ++r)
      for (int x = 0; x < kPictureWidth; ++x)
        if (ImagePixel(image, x, r)) SetPixel(x, r);
  update();
}

void PictureControl::Stroke(QPoint from, QPoint to) {
  QPainter p(&small_);
  p.setRenderHint(QPainter::Antialiasing, false);
  // With antialiasing off, every pixel stays pure black or white. The caller repaints.
  p.setPen(QPen(Qt::black, 1, Qt::SolidLine, Qt::RoundCap));
  if (from == to)
    p.drawPoint(from);
  else
    p.drawLine(from, to);
}

QPoint PictureControl::ToPixel(QPointF at) const {
  // Takes off the one-pixel border and divides by the scale, truncating: at scale 2, x 5.0 gives
  // (5 - 1) / 2 = 2. Border and outside positions clamp to the nearest edge pixel.
  const int x = static_cast<int>((at.x() - 1) / scale_);
  const int y = static_cast<int>((at.y() - 1) / scale_);
  return {std::clamp(x, 0, kPictureWidth - 1), std::clamp(y, 0, kPictureHeight - 1)};
}

void PictureControl::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setPen(palette().color(QPalette::Mid));
  p.drawRect(rect().adjusted(0, 0, -1, -1));
  // Each handheld pixel as a square block: the drawing as it will look.
  p.drawImage(QRect(1, 1, kPictureWidth * scale_, kPictureHeight * scale_), small_);
  if (hasFocus()) {
    p.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
  }
}

void PictureControl::mousePressEvent(QMouseEvent* event) {
  setFocus(Qt::MouseFocusReason);
  if (event->button() == Qt::RightButton) {
    ClearView();
    Q_EMIT pictureChanged();
    return;
  }
  if (event->button() != Qt::LeftButton) return;
  drawing_ = true;
  previous_ = ToPixel(event->position());
  // A press inks a dot even if the mouse never moves.
  Stroke(previous_, previous_);
  update();
  Q_EMIT pictureChanged();
}

void PictureControl::mouseMoveEvent(QMouseEvent* event) {
  if (!drawing_) return;
  const QPoint now = ToPixel(event->position());
  // Moves that stay within one handheld pixel neither draw nor emit.
  if (now == previous_) return;
  Stroke(previous_, now);
  previous_ = now;
  update();
  Q_EMIT pictureChanged();
}

void PictureControl::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) drawing_ = false;
}

void PictureControl::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) {
    ClearView();
    Q_EMIT pictureChanged();
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace corvane::app
