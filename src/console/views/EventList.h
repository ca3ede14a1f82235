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

class QFontMetrics;
class QListWidget;

// Makes `list` the event list: rows of kEventItemHeight that scroll one by
// one, each as wide as the list (no sideways scrolling: a scroll bar there
// would take the room of a row), drawn by TEventListDelegate with `icons`,
// and following its newest line while its end is in sight.  The end is in
// sight when the last row is shown whole; that is kept through everything
// that changes the rows in sight (new lines, a narrower or lower list, a
// panel shown beside it), and given up only when the operator scrolls
// away from the end, until he scrolls back to it.
void SetUpEventList(QListWidget* list, const QList<QPixmap>& icons);

// Appends an item at the end of the event list and drops the oldest items
// beyond `cap`.  A list that follows its end shows the new item once the
// event loop has laid it out (once for a burst of lines).  Scrolled up by
// the operator, it keeps showing the same rows while older ones are
// dropped above them (as far as they are not dropped themselves).
void AddEventListItem(QListWidget* list, const QString& item, int cap = kEventListCap);

// The text of an event-list row as drawn in `width` pixels: whole, or cut
// at the right with an ellipsis when it is longer.
QString EventItemShownText(const QFontMetrics& fm, const QString& text, int width);
// The hint of a row: the whole text when the row shows it cut, else empty.
QString EventItemHint(const QFontMetrics& fm, const QString& text, int width);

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
  // A row cut at the right shows its whole text as its hint.
  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override;

 private:
  QList<QPixmap> imglLog;
};
