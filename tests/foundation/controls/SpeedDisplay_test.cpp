#include "foundation/controls/SpeedDisplay.h"

#include <QTest>
#include <gtest/gtest.h>

#include <set>

#include "platform/Drawing.h"

namespace {

constexpr TColor kSL = 0x505050;
constexpr TColor kGrey = 0x808080;

// The main window's chart: 200 wide here, 70 high, black, silver ticks,
// lime speed A, yellow speed D, white percentage mark, retry row reserved
// (chart height 60).  New slices appear at x 187..189; the rightmost 10
// columns (190..199) hold the current-level marks.
class Chart : public ::testing::Test {
 protected:
  void SetUp() override {
    chart_.resize(200, 70);
    chart_.SetColor(clBlack);
    chart_.SetColorScale(clSilver);
    chart_.SetColorMarker1(clLime);
    chart_.SetColorMarker2(clYellow);
    chart_.SetColorMarker3(clWhite);
    chart_.SetColorMarkerSL(kSL);
    chart_.SetMaxSpeed(100);
    chart_.SetShowMarkRetry(true);
    chart_.InitialDisplay();
  }
  QImage Shot() { return chart_.grab().toImage(); }
  TColor At(int x, int y) { return PixelColor(Shot(), x, y); }

  TSpeedDisplay chart_;
};

TEST(SpeedDisplay, CreationValues) {
  TSpeedDisplay chart;
  EXPECT_EQ(chart.width(), 200);
  EXPECT_EQ(chart.height(), 30);
  EXPECT_EQ(chart.ChartHeight(), 30);
  EXPECT_EQ(chart.Color(), 0u);
  EXPECT_EQ(chart.ColorMarker1(), 0x00FFFFu);
  EXPECT_EQ(chart.ColorMarker2(), 0x00FF00u);
  EXPECT_EQ(chart.ColorMarker3(), 0xFFFFFFu);
  EXPECT_FALSE(chart.ShowMarkRetry());
  EXPECT_FALSE(chart.MarkRetry());
  chart.SetMaxSpeed(0);
  EXPECT_EQ(chart.MaxSpeed(), 1);
  chart.SetMaxSpeed(-5);
  EXPECT_EQ(chart.MaxSpeed(), 1);
}

TEST_F(Chart, LinesAndCurrentLevelMarks) {
  chart_.InsertMarker(100, 50, 25);
  chart_.InsertMarker(100, 50, 25);
  const QImage img = Shot();
  // The second call's segments are level: A at the top, D at 30, the
  // percentage (15 of 60) at 45, always grey.
  for (int x = 187; x < 190; ++x) {
    EXPECT_EQ(PixelColor(img, x, 0), clLime) << x;
    EXPECT_EQ(PixelColor(img, x, 30), clYellow) << x;
    EXPECT_EQ(PixelColor(img, x, 45), kGrey) << x;
  }
  // The strip: column 190 cleared, marks from 191 to the right edge, the
  // percentage mark in its own colour.
  EXPECT_EQ(PixelColor(img, 190, 0), clBlack);
  EXPECT_EQ(PixelColor(img, 190, 45), clBlack);
  for (int x = 191; x < 200; ++x) {
    EXPECT_EQ(PixelColor(img, x, 0), clLime) << x;
    EXPECT_EQ(PixelColor(img, x, 30), clYellow) << x;
    EXPECT_EQ(PixelColor(img, x, 45), clWhite) << x;
    EXPECT_EQ(PixelColor(img, x, 20), clBlack) << x;
  }
}

// 1st, 13th ... calls draw long ticks (8 down from the top, 9 up from the
// baseline), the 7th, 19th ... short ones (4 and 5); each moves 3 pixels
// left per later call.
TEST_F(Chart, ScaleTicks) {
  for (int i = 0; i < 13; ++i) chart_.InsertMarker(0, 0, 0);
  const QImage img = Shot();
  std::set<int> row2, row5;
  for (int x = 0; x < 190; ++x) {
    if (PixelColor(img, x, 2) == clSilver) row2.insert(x);
    if (PixelColor(img, x, 5) == clSilver) row5.insert(x);
  }
  EXPECT_EQ(row2, (std::set<int>{151, 169, 187}));
  EXPECT_EQ(row5, (std::set<int>{151, 187}));
  for (int x : {151, 187}) {
    EXPECT_EQ(PixelColor(img, x, 7), clSilver) << x;
    EXPECT_EQ(PixelColor(img, x, 8), clBlack) << x;
    EXPECT_EQ(PixelColor(img, x, 52), clSilver) << x;
    EXPECT_EQ(PixelColor(img, x, 51), clBlack) << x;
  }
  EXPECT_EQ(PixelColor(img, 169, 3), clSilver);
  EXPECT_EQ(PixelColor(img, 169, 4), clBlack);
  EXPECT_EQ(PixelColor(img, 169, 56), clSilver);
  EXPECT_EQ(PixelColor(img, 169, 55), clBlack);
  // Between the ticks the baseline carries the grey percentage line.
  EXPECT_EQ(PixelColor(img, 160, 60), kGrey);
}

TEST_F(Chart, SpeedLevelBarShiftsLeft) {
  chart_.SetSpeedLevel(20);  // 12 of 60: rows 48..59
  chart_.InsertMarker(0, 0, 0);
  chart_.SetSpeedLevel(50);  // 30 of 60: rows 30..59
  chart_.InsertMarker(0, 0, 0);
  QImage img = Shot();
  EXPECT_EQ(PixelColor(img, 185, 35), clBlack);
  EXPECT_EQ(PixelColor(img, 185, 50), kSL);
  EXPECT_EQ(PixelColor(img, 188, 35), kSL);
  EXPECT_EQ(PixelColor(img, 188, 29), clBlack);
  EXPECT_EQ(PixelColor(img, 188, 59), kSL);
  chart_.InsertMarker(0, 0, 0);
  img = Shot();
  EXPECT_EQ(PixelColor(img, 182, 35), clBlack);
  EXPECT_EQ(PixelColor(img, 182, 50), kSL);
  EXPECT_EQ(PixelColor(img, 185, 35), kSL);
}

TEST_F(Chart, RetryMark) {
  chart_.InsertMarker(0, 0, 0);
  EXPECT_EQ(At(188, 65), clLime);
  EXPECT_EQ(At(195, 69), clLime);
  EXPECT_EQ(At(188, 61), clBlack);
  // The strip shows a change at once; the history keeps its colour.
  chart_.SetMarkRetry(true);
  EXPECT_EQ(At(195, 65), clRed);
  EXPECT_EQ(At(188, 65), clLime);
  chart_.InsertMarker(0, 0, 0);
  EXPECT_EQ(At(188, 65), clRed);
  EXPECT_EQ(At(185, 65), clLime);
}

// Levels are rounded half to even and lowered to the chart height; there
// is no lower bound, so a negative speed lies below the baseline.
TEST_F(Chart, LevelRoundingAndClamping) {
  struct Case {
    int maxSpeed, speed;
    int y;
  };
  const Case cases[] = {
      {100, 100, 0}, {100, 500, 0}, {8, 1, 52}, {8, 3, 38}, {8, 5, 22}, {60, -1, 61},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.speed << "/" << c.maxSpeed);
    chart_.SetMaxSpeed(c.maxSpeed);
    chart_.InitialDisplay();
    chart_.InsertMarker(c.speed, 0, 0);
    chart_.InsertMarker(c.speed, 0, 0);
    const QImage img = Shot();
    std::set<int> lime;
    for (int y = 0; y < 62; ++y)
      if (PixelColor(img, 188, y) == clLime) lime.insert(y);
    EXPECT_EQ(lime, std::set<int>{c.y});
    EXPECT_EQ(PixelColor(img, 195, c.y), clLime);
  }
}

TEST_F(Chart, HeightAndClearing) {
  EXPECT_EQ(chart_.ChartHeight(), 60);
  chart_.SetShowMarkRetry(false);
  EXPECT_EQ(chart_.ChartHeight(), 70);
  chart_.InsertMarker(100, 0, 0);
  chart_.InsertMarker(100, 0, 0);
  EXPECT_EQ(At(188, 0), clLime);
  EXPECT_EQ(At(188, 65), clBlack);  // no retry mark
  // A colour change clears the chart.
  chart_.SetColor(clNavy);
  const QImage img = Shot();
  for (auto [x, y] : {std::pair{188, 0}, {187, 2}, {0, 0}, {100, 69}, {199, 69}})
    EXPECT_EQ(PixelColor(img, x, y), clNavy) << x << "," << y;
}

// The picture takes the control's size when the window first shows it.
TEST(SpeedDisplay, FirstShowTakesTheLaidOutSize) {
  TSpeedDisplay chart;
  chart.SetColorScale(clSilver);
  chart.SetMaxSpeed(1);
  chart.resize(300, 50);
  chart.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
  chart.InsertMarker(0, 0, 0);
  const QImage img = chart.grab().toImage();
  EXPECT_EQ(PixelColor(img, 287, 2), clSilver);
  EXPECT_EQ(PixelColor(img, 287, 49), clSilver);  // baseline at the bottom
}

}  // namespace
