#include "console/views/EventList.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPointer>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace {

// A list four rows high, as the main window shows it, with a small cap.
class EventListCap : public ::testing::Test {
 protected:
  void SetUp() override {
    SetUpEventList(&list_, MakeLogIcons());
    list_.resize(300, 4 * kEventItemHeight + 2 * list_.frameWidth());
    list_.show();
  }
  void Add(int from, int to) {
    for (int i = from; i < to; ++i) AddEventListItem(&list_, QStringLiteral("0line %1").arg(i), kCap);
    QCoreApplication::processEvents();
  }
  QString Text(int row) { return list_.item(row)->text(); }
  QString TopShown() { return list_.itemAt(2, 2)->text(); }

  static constexpr int kCap = 10;
  QListWidget list_;
};

TEST_F(EventListCap, KeepsTheNewestLinesUpToTheCap) {
  struct Case {
    int total;
    int first;  // number of the oldest line kept
  };
  const Case cases[] = {{3, 0}, {10, 0}, {11, 1}, {25, 15}, {1000, 990}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.total);
    list_.clear();
    Add(0, c.total);
    ASSERT_EQ(list_.count(), std::min(c.total, kCap));
    EXPECT_EQ(Text(0), QStringLiteral("0line %1").arg(c.first));
    EXPECT_EQ(Text(list_.count() - 1), QStringLiteral("0line %1").arg(c.total - 1));
  }
}

TEST_F(EventListCap, FollowingTheEndStaysAtTheEndWhileTrimming) {
  Add(0, 30);
  QScrollBar* bar = list_.verticalScrollBar();
  EXPECT_EQ(bar->value(), bar->maximum());
  const QRect last = list_.visualItemRect(list_.item(list_.count() - 1));
  EXPECT_GE(last.top(), 0);
  EXPECT_LE(last.bottom(), list_.viewport()->rect().bottom());
}

TEST_F(EventListCap, ScrolledUpKeepsShowingTheSameRowsWhileOlderOnesGo) {
  Add(0, 10);  // full, lines 0..9
  QScrollBar* bar = list_.verticalScrollBar();
  bar->setValue(4);  // the operator reads lines 4..7
  QCoreApplication::processEvents();
  ASSERT_EQ(TopShown(), QStringLiteral("0line 4"));
  Add(10, 13);  // lines 0..2 go
  EXPECT_EQ(Text(0), QStringLiteral("0line 3"));
  EXPECT_EQ(TopShown(), QStringLiteral("0line 4"));
  EXPECT_NE(bar->value(), bar->maximum());
  // Once the rows read are dropped themselves, the list shows the oldest
  // kept and still does not jump to the end.
  Add(13, 20);
  EXPECT_EQ(bar->value(), 0);
  EXPECT_EQ(TopShown(), QStringLiteral("0line 10"));
}

// A list is destroyed with its rows, alone or laid out in the panel that
// holds it (as the main window's is): its scroll bars can go before its
// rows, and following the end must not reach for a bar that is gone (a
// sanitizer build sees it at once, a plain one now and then as a crash when
// the window closes).
TEST(EventListEnd, DestroyingAListWithRowsTouchesNoScrollBarThatIsGone) {
  for (const bool inPanel : {false, true}) {
    SCOPED_TRACE(inPanel);
    auto* panel = new QWidget;
    auto* list = new QListWidget(inPanel ? panel : nullptr);
    if (inPanel) (new QHBoxLayout(panel))->addWidget(list, 1);
    SetUpEventList(list, MakeLogIcons());
    list->resize(300, 4 * kEventItemHeight);
    panel->show();
    list->show();
    for (int i = 0; i < 30; ++i) AddEventListItem(list, QStringLiteral("0line %1").arg(i), 10);
    QCoreApplication::processEvents();
    ASSERT_EQ(list->count(), 10);
    const QPointer<QScrollBar> bar = list->verticalScrollBar();
    if (!inPanel) delete list;
    delete panel;
    EXPECT_TRUE(bar.isNull());
  }
}

// Whatever changes the rows in sight, a list at its end stays there with
// its last row whole, and a list the operator scrolled up stays where he
// left it.
TEST_F(EventListCap, FollowsThroughChangesOfItsSize) {
  const QSize start = list_.size();
  const struct {
    const char* name;
    QSize size;
  } changes[] = {{"lower", start - QSize(0, kEventItemHeight + 5)},
                 {"narrower", start - QSize(200, 0)},
                 {"narrower and lower", start - QSize(200, kEventItemHeight)},
                 {"higher", start + QSize(0, 2 * kEventItemHeight)},
                 {"wider", start + QSize(300, 0)}};
  QScrollBar* bar = list_.verticalScrollBar();
  for (const auto& change : changes) {
    SCOPED_TRACE(change.name);
    list_.clear();
    list_.resize(start);
    Add(0, 8);
    ASSERT_EQ(bar->value(), bar->maximum());
    list_.resize(change.size);
    Add(8, 9);
    const QRect last = list_.visualItemRect(list_.item(list_.count() - 1));
    EXPECT_TRUE(list_.viewport()->rect().contains(last))
        << "last row " << last.x() << "," << last.y() << " " << last.width() << "x" << last.height();
    EXPECT_FALSE(list_.horizontalScrollBar()->isVisible());

    // Scrolled up by the operator: the size changes, the rows read stay.
    list_.resize(start);
    QCoreApplication::processEvents();
    bar->setValue(1);
    list_.resize(change.size);
    QCoreApplication::processEvents();
    EXPECT_EQ(TopShown(), Text(1));
  }
}

// A line longer than its row is cut at the right with an ellipsis and
// whole in the row's hint; a line that fits is drawn whole, without hint.
TEST(EventListText, LongLinesAreCutVisiblyAndWholeInTheHint) {
  const QFontMetrics fm(QApplication::font());
  const QString shortLine = QStringLiteral("(01.03. - 12:00:00:000) BIN TX GO...");
  const QString longLine = QStringLiteral("(01.03. - 12:00:00:000) BIN TX complete... 5828 b/s (2000000 bytes in 00:05:43)");
  const int fits = fm.horizontalAdvance(longLine) + 1;
  const struct {
    const QString& text;
    int width;
    bool cut;
  } cases[] = {{shortLine, fits, false}, {longLine, fits, false}, {longLine, fits - 1, true},
               {longLine, fits / 2, true}, {shortLine, fm.horizontalAdvance(shortLine) - 5, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    const QString shown = EventItemShownText(fm, c.text, c.width);
    EXPECT_LE(fm.horizontalAdvance(shown), c.width);
    if (c.cut) {
      EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
      EXPECT_TRUE(c.text.startsWith(shown.chopped(1)));
      EXPECT_EQ(EventItemHint(fm, c.text, c.width).toStdString(), c.text.toStdString());
    } else {
      EXPECT_EQ(shown.toStdString(), c.text.toStdString());
      EXPECT_TRUE(EventItemHint(fm, c.text, c.width).isEmpty());
    }
  }
}

}  // namespace
