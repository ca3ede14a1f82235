#pragma once
// Drawing of the event list at the bottom of the main window: every item
// carries its level code as its first character, which selects the text
// colour and the icon and is not shown.

#include <QList>
#include <QPixmap>
#include <QStyledItemDelegate>

#include "platform/Colors.h"

constexpr int kEventItemHeight = 18;

// The four 16 x 16 level icons: 0 Info (blue ball, "i"), 1 Error (red ball,
// cross), 2 Advice (yellow ball, "!"), 3 Ok (green ball, check mark).
QList<QPixmap> MakeLogIcons();

// Text colour of a log kind in the event list (0x00BBGGRR).
TColor EventKindColor(int kind);

class TEventListDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  TEventListDelegate(const QList<QPixmap>& icons, QObject* parent = nullptr);
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  QList<QPixmap> imglLog;
};
