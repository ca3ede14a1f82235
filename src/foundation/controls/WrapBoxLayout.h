#pragma once
// A row of controls that wraps: laid out left to right like a horizontal
// box while the row fits, and continued on a further row below where the
// next control would run past the right edge.  Controls keep their own
// sizes (as a box gives fixed-size controls), so none is squeezed or laid
// over another at any width.  It is a QHBoxLayout underneath, so code that
// inserts into the row or asks for an index works unchanged; stretch and
// spacer items take no room.

#include <QHBoxLayout>

class TWrapBoxLayout : public QHBoxLayout {
 public:
  using QHBoxLayout::QHBoxLayout;

  void setGeometry(const QRect& rect) override;
  QSize sizeHint() const override;
  QSize minimumSize() const override;
  QSize maximumSize() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  int minimumHeightForWidth(int width) const override { return heightForWidth(width); }
  Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }

 private:
  // Places the items into `rect` (only when `apply`) and returns the height
  // used, margins included.
  int DoLayout(const QRect& rect, bool apply) const;
};
