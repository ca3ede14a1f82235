#include "foundation/controls/WrapBoxLayout.h"

#include <QWidget>
#include <gtest/gtest.h>
#include <vector>

namespace {

// A host with a wrapping row of fixed-size boxes (4-pixel margins, 2-pixel
// spacing) and a stretch at the end, as the command bar has it.
class WrapRow : public ::testing::Test {
 protected:
  void SetUp() override {
    layout_ = new TWrapBoxLayout(&host_);
    layout_->setContentsMargins(4, 4, 4, 4);
    layout_->setSpacing(2);
    for (const QSize s : {QSize(100, 25), QSize(80, 25), QSize(60, 20), QSize(120, 22), QSize(40, 25)}) {
      auto* w = new QWidget(&host_);
      w->setFixedSize(s);
      layout_->addWidget(w);
      boxes_.push_back(w);
    }
    layout_->addStretch(1);
  }
  void LayOut(int width) {
    host_.resize(width, layout_->heightForWidth(width));
    layout_->activate();
    layout_->setGeometry(host_.rect());
  }
  QWidget host_;
  TWrapBoxLayout* layout_ = nullptr;
  std::vector<QWidget*> boxes_;
};

TEST_F(WrapRow, OneRowWhileItFits) {
  LayOut(1000);
  int x = 4;
  for (QWidget* w : boxes_) {
    EXPECT_EQ(w->x(), x);
    x += w->width() + 2;
    // Lower controls stand in the middle of the row's height.
    EXPECT_EQ(w->y(), 4 + (25 - w->height()) / 2);
  }
  EXPECT_EQ(layout_->heightForWidth(1000), 4 + 25 + 4);
  EXPECT_EQ(layout_->sizeHint(), QSize(4 + 400 + 4 * 2 + 4, 33));
}

TEST_F(WrapRow, NarrowWrapsInOrderWithoutOverlapOrCutting) {
  struct Case {
    int width;
    int rows;
  };
  const Case cases[] = {{416, 1}, {415, 2}, {300, 2}, {200, 3}, {130, 5}, {50, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    LayOut(c.width);
    int rows = 1;
    for (size_t i = 0; i < boxes_.size(); ++i) {
      const QRect r = boxes_[i]->geometry();
      // Whole inside the host unless a single control is wider than it.
      if (r.width() + 8 <= c.width) {
        EXPECT_LE(r.right(), c.width - 5);
      }
      EXPECT_LE(r.bottom(), host_.height() - 5);
      for (size_t j = 0; j < i; ++j) EXPECT_FALSE(r.intersects(boxes_[j]->geometry())) << i << "/" << j;
      if (i > 0) {
        const QRect before = boxes_[i - 1]->geometry();
        if (r.top() > before.bottom()) {
          ++rows;
          EXPECT_EQ(r.x(), 4);
        } else {
          EXPECT_EQ(r.x(), before.right() + 1 + 2);
        }
      }
    }
    EXPECT_EQ(rows, c.rows);
  }
}

TEST_F(WrapRow, HiddenControlsTakeNoRoom) {
  boxes_[1]->hide();
  LayOut(1000);
  EXPECT_EQ(boxes_[2]->x(), 4 + 100 + 2);
  // Shown again, it takes its place back.
  boxes_[1]->show();
  LayOut(1000);
  EXPECT_EQ(boxes_[2]->x(), 4 + 100 + 2 + 80 + 2);
}

TEST_F(WrapRow, BoxCallsKeepWorking) {
  // Code that inserts by index, as into a plain box, still places there.
  auto* extra = new QWidget(&host_);
  extra->setFixedSize(30, 25);
  layout_->insertWidget(layout_->indexOf(boxes_[0]) + 1, extra);
  LayOut(1000);
  EXPECT_EQ(extra->x(), 4 + 100 + 2);
  EXPECT_EQ(boxes_[1]->x(), 4 + 100 + 2 + 30 + 2);
}

}  // namespace
