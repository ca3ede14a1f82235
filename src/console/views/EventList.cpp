#include "console/views/EventList.h"

#include <QApplication>
#include <QListWidget>
#include <QScrollBar>
#include <QTimer>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <algorithm>
#include <cmath>
#include <functional>

#include "foundation/LogFormat.h"

namespace {

QPixmap Ball(const QColor& light, const QColor& dark, const std::function<void(QPainter&)>& sign) {
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing, true);
  QRadialGradient g(QPointF(6, 5), 9);
  g.setColorAt(0.0, QColor(255, 255, 255));
  g.setColorAt(0.35, light);
  g.setColorAt(1.0, dark);
  p.setBrush(g);
  p.setPen(QPen(dark.darker(130), 1));
  p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
  sign(p);
  return pm;
}

}  // namespace

QList<QPixmap> MakeLogIcons() {
  QList<QPixmap> icons;
  // Info: blue ball with the letter i.
  icons << Ball(QColor(90, 140, 255), QColor(0, 40, 170), [](QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(6.8, 2.8, 2.4, 2.4));
    p.drawRect(QRectF(6.9, 6.5, 2.2, 6.5));
  });
  // Error: red ball with a cross.
  icons << Ball(QColor(255, 90, 80), QColor(170, 0, 0), [](QPainter& p) {
    p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(5, 5), QPointF(11, 11));
    p.drawLine(QPointF(11, 5), QPointF(5, 11));
  });
  // Advice: yellow ball with an exclamation mark.
  icons << Ball(QColor(255, 230, 60), QColor(200, 150, 0), [](QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawRect(QRectF(6.9, 2.8, 2.2, 7.2));
    p.drawEllipse(QRectF(6.8, 10.8, 2.4, 2.4));
  });
  // Ok: green ball with a check mark.
  icons << Ball(QColor(90, 210, 90), QColor(0, 110, 0), [](QPainter& p) {
    p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath path;
    path.moveTo(4.5, 8.5);
    path.lineTo(7, 11);
    path.lineTo(11.5, 5);
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
  });
  return icons;
}

namespace {
// Set on the list while a scroll to its end is queued.
constexpr const char* kFollowQueued = "eventListFollowQueued";
}  // namespace

void AddEventListItem(QListWidget* list, const QString& item, int cap) {
  if (list == nullptr) return;
  QScrollBar* bar = list->verticalScrollBar();
  const int top = bar->value();
  // A scroll to the end still queued means the list follows: the rows of
  // this burst are not laid out yet, so the scroll bar cannot tell.
  const bool queued = list->property(kFollowQueued).toBool();
  const int visibleRows = list->viewport()->height() / kEventItemHeight;
  const bool follow = queued || list->count() == top + visibleRows;
  list->addItem(item);
  const int surplus = list->count() - std::max(cap, 1);
  if (surplus > 0) {
    list->model()->removeRows(0, surplus);
    // Rows scroll one by one: the first row shown moves up with the rows
    // above it that went.
    if (!follow) bar->setValue(std::max(top - surplus, 0));
  }
  // Scrolling lays the whole list out; a burst of lines (the host-mode
  // dumps come a hundred a second) scrolls once, when the program is back
  // in its event loop.
  if (follow && !queued) {
    list->setProperty(kFollowQueued, true);
    QTimer::singleShot(0, list, [list] {
      list->setProperty(kFollowQueued, false);
      list->scrollToBottom();
    });
  }
}

TColor EventKindColor(int kind) {
  switch (kind) {
    case logfmt::lkError: return RGBColor(0xFF, 0x00, 0x00);
    case logfmt::lkAdvice: return RGBColor(0x00, 0x00, 0xFF);
    case logfmt::lkOk: return RGBColor(0x00, 0x80, 0x00);
    default: return RGBColor(0x00, 0x00, 0x00);
  }
}

TEventListDelegate::TEventListDelegate(const QList<QPixmap>& icons, QObject* parent)
    : QStyledItemDelegate(parent), imglLog(icons) {}

QSize TEventListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
  return QSize(option.rect.width() > 0 ? option.rect.width() : 100, kEventItemHeight);
}

void TEventListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
  const QString item = index.data(Qt::DisplayRole).toString();
  const int kind = logfmt::EventItemKind(item);
  const QString text = logfmt::EventItemText(item);
  const QRect r = option.rect;
  const bool selected = option.state & QStyle::State_Selected;
  painter->save();
  painter->fillRect(r, ToQColor(selected ? RGBColor(0xD2, 0xD2, 0xD2) : clWhite));
  if (kind >= 0 && kind < imglLog.size()) painter->drawPixmap(r.left() + 2, r.top(), imglLog[kind]);
  painter->setFont(option.font);
  painter->setPen(ToQColor(EventKindColor(kind)));
  const QFontMetrics fm(option.font);
  // Halves round to the even integer, as the original layout did.
  const int y = r.top() + static_cast<int>(std::nearbyint((r.height() - fm.height()) / 2.0));
  painter->drawText(QRect(r.left() + 20, y, r.width() - 20, fm.height()),
                    Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
  const bool listFocused = option.state & QStyle::State_HasFocus;  // item has the focus
  const QWidget* w = option.widget;
  if ((selected || listFocused) && w != nullptr && w->hasFocus()) {
    QStyleOptionFocusRect fr;
    fr.QStyleOption::operator=(option);
    fr.rect = r;
    fr.backgroundColor = ToQColor(selected ? RGBColor(0xD2, 0xD2, 0xD2) : clWhite);
    w->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &fr, painter, w);
  }
  painter->restore();
}
