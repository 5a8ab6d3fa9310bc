/*
 * Paints the icon list at run time on a transparent square pixmap: every index gets the grey
 * drawer, and the tray index also gets a green arrow drawn on top.
 */
#include "app/window/image_list.h"

#include <QPainter>
#include <QPixmap>
#include <QPolygon>

namespace quorvane {
namespace {

void PaintDrawer(QPainter& painter) {
  painter.setPen(QColor(40, 40, 40));
  painter.setBrush(QColor(200, 200, 200));
  painter.drawRect(1, 9, 13, 5);
  painter.setBrush(QColor(120, 120, 120));
  painter.drawRect(5, 11, 5, 1);
}

void PaintArrow(QPainter& painter) {
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0, 128, 0));
  painter.drawRect(6, 1, 4, 5);
  painter.drawPolygon(QPolygon({QPoint(3, 5), QPoint(13, 5), QPoint(8, 10)}));
}

}  // namespace

QIcon ImageListIcon(int index) {
  QPixmap image(kImageListSize, kImageListSize);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  PaintDrawer(painter);
  if (index == kTrayImageIndex) {
    PaintArrow(painter);
  }
  // Painting is ended before the pixmap is wrapped in an icon.
  painter.end();
  return QIcon(image);
}

}  // namespace quorvane
