#pragma once
// Drawing of the event list at the bottom of the main window: every item
// carries its level code as its first character, which selects the text
// colour and the icon and is not shown.

#include <QList>
#include <QPixmap>
#include <QStyledItemDelegate>

#include "platform/Colors.h"

constexpr int kEventItemHeight = 18;

// The event list keeps the newest 10,000 lines (well over a minute of the
// host-mode dumps at their fastest, about 100 lines a second; days of
// ordinary lines); the program log keeps every line.  A console left
// running for days stays the same size.
constexpr int kEventListCap = 10000;

class QListWidget;

// Appends an item at the end of the event list and drops the oldest items
// beyond `cap`.  The list follows the end only when the end was in sight:
// the new row would be the first one below the rows shown (it scrolls once
// the event loop runs, once for a burst of lines).  Scrolled up by
// the operator, it keeps showing the same rows while older ones are
// dropped above them (as far as they are not dropped themselves).
void AddEventListItem(QListWidget* list, const QString& item, int cap = kEventListCap);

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
