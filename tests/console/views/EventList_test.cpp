#include "console/views/EventList.h"

#include <QApplication>
#include <QListWidget>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace {

// A list four rows high, as the main window shows it, with a small cap.
class EventListCap : public ::testing::Test {
 protected:
  void SetUp() override {
    list_.setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    list_.setUniformItemSizes(true);
    list_.setItemDelegate(new TEventListDelegate(MakeLogIcons(), &list_));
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

}  // namespace
