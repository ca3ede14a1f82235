#include "console/views/EventList.h"

#include <QApplication>
#include <QHelpEvent>
#include <QListWidget>
#include <QScrollBar>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QToolTip>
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
// The text starts here in a row, right of the icon.
constexpr int kTextLeft = 20;

// Keeps the list at its end while the end is in sight.  The list follows
// while its scroll position stands at the end of the range: set by the
// operator's scrolling, or by the range shrinking under the position.
// Whatever then changes the range (rows added or dropped, the list laid out
// anew, made lower or narrower) moves the position to the new end.  A list
// emptied follows again.
class TEventListFollower final : public QObject {
 public:
  explicit TEventListFollower(QListWidget* list) : QObject(list), bar_(list->verticalScrollBar()) {
    connect(bar_, &QScrollBar::valueChanged, this, [this](int value) { following_ = value >= bar_->maximum(); });
    // Emitted with the new range and the old position.
    connect(bar_, &QScrollBar::rangeChanged, this, [this](int, int max) {
      if (following_) bar_->setValue(max);
    });
    // The scroll bar is the context: the list's model is destroyed after its
    // scroll bars and says it was reset as it goes, when there is no bar left
    // to set.
    reset_ = connect(list->model(), &QAbstractItemModel::modelReset, bar_, [this] {
      following_ = true;
      bar_->setRange(0, 0);  // nothing to scroll until the new rows are laid out
    });
  }
  ~TEventListFollower() override { disconnect(reset_); }

 private:
  QScrollBar* bar_;
  QMetaObject::Connection reset_;
  bool following_ = true;
};
}  // namespace

void SetUpEventList(QListWidget* list, const QList<QPixmap>& icons) {
  list->setItemDelegate(new TEventListDelegate(icons, list));
  list->setUniformItemSizes(true);
  // The first row shown is the scroll position: rows scroll one by one.
  list->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  new TEventListFollower(list);
}

void AddEventListItem(QListWidget* list, const QString& item, int cap) {
  if (list == nullptr) return;
  QScrollBar* bar = list->verticalScrollBar();
  const int top = bar->value();
  const bool atEnd = top >= bar->maximum();
  list->addItem(item);
  const int surplus = list->count() - std::max(cap, 1);
  if (surplus > 0) {
    list->model()->removeRows(0, surplus);
    // Rows scroll one by one: the first row shown moves up with the rows
    // above it that went.
    if (!atEnd) bar->setValue(std::max(top - surplus, 0));
  }
}

QString EventItemShownText(const QFontMetrics& fm, const QString& text, int width) {
  return fm.elidedText(text, Qt::ElideRight, std::max(width, 0));
}

QString EventItemHint(const QFontMetrics& fm, const QString& text, int width) {
  return EventItemShownText(fm, text, width) == text ? QString() : text;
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

QSize TEventListDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
  // The list makes every row as wide as itself, but never narrower than
  // this: a row of the list's width at some earlier moment would stay
  // wider than the list once it is narrowed.
  return QSize(kTextLeft, kEventItemHeight);
}

bool TEventListDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) {
  if (event == nullptr || event->type() != QEvent::ToolTip || !index.isValid())
    return QStyledItemDelegate::helpEvent(event, view, option, index);
  const QString text = logfmt::EventItemText(index.data(Qt::DisplayRole).toString());
  const QString hint = EventItemHint(QFontMetrics(option.font), text, option.rect.width() - kTextLeft);
  if (hint.isEmpty()) {
    QToolTip::hideText();
    return true;
  }
  QToolTip::showText(event->globalPos(), hint, view, option.rect);
  return true;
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
  painter->drawText(QRect(r.left() + kTextLeft, y, r.width() - kTextLeft, fm.height()),
                    Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                    EventItemShownText(fm, text, r.width() - kTextLeft));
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
