#include "foundation/controls/WrapBoxLayout.h"

#include <QWidget>
#include <algorithm>
#include <vector>

namespace {

// The room an item asks for: its preferred size held within its bounds.
QSize ItemSize(const QLayoutItem* item) {
  return item->sizeHint().expandedTo(item->minimumSize()).boundedTo(item->maximumSize());
}

}  // namespace

int TWrapBoxLayout::DoLayout(const QRect& rect, bool apply) const {
  const QMargins m = contentsMargins();
  const QRect area = rect.marginsRemoved(m);
  const int gap = std::max(spacing(), 0);
  struct Placed {
    QLayoutItem* item;
    int x;
    QSize size;
  };
  std::vector<Placed> row;
  int top = area.top();
  int rowHeight = 0;
  int x = area.left();
  auto finishRow = [&] {
    if (apply) {
      for (const Placed& p : row) p.item->setGeometry(QRect(p.x, top, p.size.width(), rowHeight));
    }
    row.clear();
  };
  for (int i = 0; i < count(); ++i) {
    QLayoutItem* item = itemAt(i);
    if (item == nullptr || item->isEmpty()) continue;  // hidden controls, stretch, spacers
    const QSize size = ItemSize(item);
    // A control that would run past the right edge starts the next row,
    // unless it is the first of its row (then no row would ever hold it).
    if (!row.empty() && x + size.width() > area.right() + 1) {
      finishRow();
      top += rowHeight + gap;
      rowHeight = 0;
      x = area.left();
    }
    row.push_back({item, x, size});
    rowHeight = std::max(rowHeight, size.height());
    x += size.width() + gap;
  }
  finishRow();
  return top + rowHeight - rect.top() + m.bottom();
}

void TWrapBoxLayout::setGeometry(const QRect& rect) {
  // The box's own placement is left out on purpose: this layout places.
  QLayout::setGeometry(rect);
  DoLayout(rect, true);
}

int TWrapBoxLayout::heightForWidth(int width) const { return DoLayout(QRect(0, 0, width, 0), false); }

QSize TWrapBoxLayout::sizeHint() const {
  // Everything in one row.
  const int gap = std::max(spacing(), 0);
  int width = 0;
  int height = 0;
  int items = 0;
  for (int i = 0; i < count(); ++i) {
    const QLayoutItem* item = itemAt(i);
    if (item == nullptr || item->isEmpty()) continue;
    const QSize size = ItemSize(item);
    width += size.width();
    height = std::max(height, size.height());
    ++items;
  }
  if (items > 1) width += (items - 1) * gap;
  const QMargins m = contentsMargins();
  return {width + m.left() + m.right(), height + m.top() + m.bottom()};
}

QSize TWrapBoxLayout::minimumSize() const {
  // As narrow as the widest control; the height follows the width.
  int width = 0;
  int height = 0;
  for (int i = 0; i < count(); ++i) {
    const QLayoutItem* item = itemAt(i);
    if (item == nullptr || item->isEmpty()) continue;
    const QSize size = ItemSize(item);
    width = std::max(width, size.width());
    height = std::max(height, size.height());
  }
  const QMargins m = contentsMargins();
  return {width + m.left() + m.right(), height + m.top() + m.bottom()};
}

QSize TWrapBoxLayout::maximumSize() const { return {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX}; }
