/*
 * A small widget that paints a desktop monitor on the left, a handheld on the right and, between
 * them, an arrow showing the current sync direction. SetDirection stores the direction, updates
 * the accessible description and schedules a repaint, but only when the value changes. paintEvent
 * lays everything out from the widget's height, so the picture scales with it. Volume devices get
 * a green body with a memory card; other devices use the palette's dark colour.
 */
#include "app/sync/SyncDirectionView.h"

#include <QPainter>
#include <QPainterPath>

#include "sync/SyncObserver.h"

namespace corvane::app {
namespace {

void DrawDesktop(QPainter& p, const QRectF& box, const QPalette& pal) {
  // The screen takes the top 68% of the box. For a box 67.2 high, that gives a 45.7-high screen, a
  // neck 9.4 high and a base 6.7 high at the bottom.
  const QRectF screen(box.left(), box.top(), box.width(), box.height() * 0.68);
  p.setPen(QPen(pal.color(QPalette::Shadow), 2));
  p.setBrush(pal.color(QPalette::Mid));
  p.drawRoundedRect(screen, 4, 4);
  p.setBrush(QColor(70, 120, 190));
  // A 5-unit bezel is left around the blue display area.
  p.drawRect(screen.adjusted(5, 5, -5, -5));
  const QPointF neck(screen.center().x(), screen.bottom());
  p.setBrush(pal.color(QPalette::Mid));
  p.drawRect(QRectF(neck.x() - 6, neck.y(), 12, box.height() * 0.14));
  p.drawRoundedRect(QRectF(neck.x() - box.width() * 0.3, box.bottom() - box.height() * 0.1,
                           box.width() * 0.6, box.height() * 0.1), 3, 3);
}

void DrawHandheld(QPainter& p, const QRectF& box, bool android, const QPalette& pal) {
  // The body's width comes from its height, for example 80 high gives about 41.6 wide, and it is
  // centred in the box.
  const qreal w = box.height() * 0.52;
  const QRectF body(box.center().x() - w / 2, box.top(), w, box.height());
  p.setPen(QPen(pal.color(QPalette::Shadow), 2));
  p.setBrush(android ? QColor(60, 140, 80) : pal.color(QPalette::Dark));
  p.drawRoundedRect(body, 8, 8);
  p.setBrush(QColor(70, 120, 190));
  // The display is inset 12 at the top and 16 at the bottom, leaving room for the round button
  // drawn 8 above the bottom edge.
  p.drawRect(body.adjusted(4, 12, -4, -16));
  p.setBrush(pal.color(QPalette::Light));
  p.drawEllipse(QPointF(body.center().x(), body.bottom() - 8), 4, 4);
  if (android) {
    // The memory card the desktop reads.
    QPainterPath card;
    // The card starts 4 inside the right edge and is 16 wide, so 12 of it sticks out past the
    // body.
    const QRectF c(body.right() - 4, body.top() + 14, 16, 20);
    card.moveTo(c.topLeft() + QPointF(5, 0));
    card.lineTo(c.topRight());
    card.lineTo(c.bottomRight());
    card.lineTo(c.bottomLeft());
    // The path runs from 5 along the top edge to 5 down the left edge, which cuts off the top-left
    // corner.
    card.lineTo(c.left(), c.top() + 5);
    card.closeSubpath();
    p.setBrush(QColor(230, 190, 60));
    p.drawPath(card);
  }
}

void DrawArrow(QPainter& p, QPointF from, QPointF to, const QColor& color) {
  p.setPen(QPen(color, 5, Qt::SolidLine, Qt::RoundCap));
  // dir is +1 or -1 and sets which way the head points; the shaft stops 8 short of the tip so its
  // round cap is hidden under the head.
  const qreal dir = to.x() > from.x() ? 1 : -1;
  p.drawLine(from, to - QPointF(dir * 8, 0));
  QPainterPath head;
  head.moveTo(to);
  // The head is a triangle with its tip at to and a base 16 back and 20 tall.
  head.lineTo(to - QPointF(dir * 16, -10));
  head.lineTo(to - QPointF(dir * 16, 10));
  head.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  p.drawPath(head);
}

}  // namespace

SyncDirectionView::SyncDirectionView(DeviceKind kind, QWidget* parent) : QWidget(parent), kind_(kind) {
  setMinimumSize(220, 96);
  setAccessibleName(tr("Sync direction"));
}

void SyncDirectionView::SetDirection(int direction) {
  // An unchanged value returns early, so repeated calls cause neither repaints nor accessibility
  // updates.
  if (direction == direction_) return;
  direction_ = direction;
  setAccessibleDescription(direction == kDirectionToDesktop  ? tr("Device to desktop")
                           : direction == kDirectionToDevice ? tr("Desktop to device")
                                                             : tr("Idle"));
  update();
}

void SyncDirectionView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // For the minimum size of 220 by 96, the area is 204 by 80. The desktop box is then 84 wide at x
  // 8, and the handheld box is 56 wide starting at x 156. The arrow runs at y 40 between x 102 and
  // x 160.
  const QRectF area = QRectF(rect()).adjusted(8, 8, -8, -8);
  const qreal h = area.height();
  const QRectF desktop(area.left(), area.top() + h * 0.08, h * 1.05, h * 0.84);
  const QRectF handheld(area.right() - h * 0.7, area.top(), h * 0.7, h);
  DrawDesktop(p, desktop, palette());
  DrawHandheld(p, handheld, kind_ == DeviceKind::Volume, palette());
  const qreal y = area.top() + h * 0.4;
  const QPointF left(desktop.right() + 10, y);
  const QPointF right(handheld.center().x() - h * 0.3, y);
  const QColor active(40, 150, 60);
  // Any value other than the two directions draws a dotted idle line instead of an arrow.
  switch (direction_) {
    case kDirectionToDesktop:
      DrawArrow(p, right, left, active);
      break;
    case kDirectionToDevice:
      DrawArrow(p, left, right, active);
      break;
    default: {
      QPen dots(palette().color(QPalette::Mid), 4, Qt::DotLine, Qt::RoundCap);
      p.setPen(dots);
      p.drawLine(left, right);
      break;
    }
  }
}

}  // namespace corvane::app
