#include "foundation/controls/MyProgressBar.h"

#include <QApplication>
#include <QPainter>
#include <QSet>
#include <gtest/gtest.h>

#include <memory>
#include <limits>
#include <random>

#include "foundation/GlowColors.h"
#include "platform/Drawing.h"
#include "platform/Platform.h"

namespace {

constexpr TColor kBack = 0x203040;
constexpr TColor kBack2 = 0x102010;
constexpr TColor kBar = 0x60A0C0;
constexpr TColor kBar2 = 0x3070F0;
constexpr TColor kLight = 0xF0F0F0;
constexpr TColor kDark = 0x404040;
constexpr TColor kText = 0x0000FF;

std::unique_ptr<TMyProgressBar> Bar(int w, int h, int border, int max, int pos) {
  auto bar = std::make_unique<TMyProgressBar>();
  bar->resize(w, h);
  bar->SetColorFillBack(kBack);
  bar->SetColorFillBack2(kBack2);
  bar->SetColorFillBar(kBar);
  bar->SetColorFillBar2(kBar2);
  bar->SetColor3DLight(kLight);
  bar->SetColor3DDark(kDark);
  bar->SetFontColor(kText);
  bar->SetShowPercent(false);
  bar->SetBorder(border);
  bar->SetMax(max);
  bar->SetPosition(pos);
  return bar;
}

QImage Shot(QWidget& w) { return w.grab().toImage(); }

struct Px {
  int x, y;
  TColor color;
};

void ExpectPixels(const QImage& img, std::initializer_list<Px> pixels) {
  for (const Px& p : pixels)
    EXPECT_EQ(PixelColor(img, p.x, p.y), p.color) << "at " << p.x << "," << p.y;
}

TEST(ProgressBar, CreationValues) {
  TMyProgressBar bar;
  EXPECT_EQ(bar.Min(), 0);
  EXPECT_EQ(bar.Max(), 100);
  EXPECT_EQ(bar.Position(), 0);
  EXPECT_EQ(bar.Border(), 1);
  EXPECT_EQ(bar.Color3DLight(), 0xFFFFFFu);
  EXPECT_EQ(bar.Color3DDark(), 0x808080u);
  EXPECT_EQ(bar.ColorFillBack(), clBtnFace);
  EXPECT_EQ(bar.ColorFillBar(), clBtnFace);
  EXPECT_EQ(bar.ColorFillBack2(), 0u);
  EXPECT_EQ(bar.ColorFillBar2(), 0u);
  EXPECT_FALSE(bar.GlowPaint());
  EXPECT_TRUE(bar.ShowPercent());
  EXPECT_EQ(bar.Orientation(), mpbHorizontalLeftRight);
}

// The length is (L / Max) x Position rounded half to even; the bar carries
// a raised frame, the control a sunken one.
TEST(ProgressBar, LengthRoundsHalfToEven) {
  struct Case {
    int pos;
    int n;  // expected length
  };
  for (const Case c : {Case{1, 12}, Case{3, 38}, Case{5, 62}, Case{8, 100}}) {
    SCOPED_TRACE(c.pos);
    auto bar = Bar(100, 20, 0, 8, c.pos);
    const QImage img = Shot(*bar);
    ExpectPixels(img, {{0, 10, kLight}, {c.n / 2, 0, kLight}, {c.n / 2, 10, kBar},
                       {c.n / 2, 19, kDark}, {c.n - 1, 10, kDark}});
    if (c.n < 99) ExpectPixels(img, {{c.n, 10, kBack}, {99, 10, kLight}});
  }
  // Position 0: neither bar nor bar frame, only the sunken frame.
  auto bar = Bar(100, 20, 0, 8, 0);
  ExpectPixels(Shot(*bar), {{0, 10, kDark}, {50, 0, kDark}, {50, 19, kLight}, {99, 10, kLight},
                            {1, 10, kBack}, {50, 10, kBack}});
}

TEST(ProgressBar, Orientations) {
  struct Case {
    TMyProgressBarDirection orientation;
    std::vector<Px> pixels;
  };
  // W 100, H 40, border 2, half full: 48 pixels across, 18 up or down.
  const Case cases[] = {
      {mpbHorizontalLeftRight,
       {{25, 20, kBar}, {2, 20, kLight}, {25, 2, kLight}, {49, 20, kDark}, {25, 37, kDark},
        {50, 20, kBack}, {25, 1, kBack}, {25, 0, kDark}, {1, 20, kBack}}},
      {mpbHorizontalRightLeft,
       {{75, 20, kBar}, {50, 20, kLight}, {97, 20, kDark}, {49, 20, kBack}, {98, 20, kBack}}},
      {mpbVerticalBottomTop,
       {{50, 30, kBar}, {50, 20, kLight}, {50, 19, kBack}, {50, 37, kDark}, {97, 30, kDark}}},
      {mpbVerticalTopBottom,
       {{50, 10, kBar}, {50, 2, kLight}, {50, 19, kDark}, {50, 20, kBack}, {2, 10, kLight}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.orientation);
    auto bar = Bar(100, 40, 2, 100, 50);
    bar->SetOrientation(c.orientation);
    const QImage img = Shot(*bar);
    for (const Px& p : c.pixels) EXPECT_EQ(PixelColor(img, p.x, p.y), p.color) << p.x << "," << p.y;
  }
}

// Both halvings split at the rectangle's own right or bottom div 2, which
// for an inset bar is not its middle.  The background splits across the
// direction of growth like the bar: upper and lower half when horizontal.
TEST(ProgressBar, GlowHalves) {
  auto bar = Bar(100, 40, 10, 100, 0);
  bar->SetGlowPaint(true);
  ExpectPixels(Shot(*bar), {{10, 19, kBack}, {49, 19, kBack}, {50, 19, kBack}, {90, 5, kBack},
                            {10, 20, kBack2}, {50, 20, kBack2}, {90, 35, kBack2}});

  // Horizontal bar (10, 10, 50, 30): upper part to row 14, lower from 15.
  bar->SetPosition(50);
  ExpectPixels(Shot(*bar), {{30, 12, kBar}, {30, 14, kBar}, {30, 15, kBar2}, {30, 20, kBar2},
                            {30, 28, kBar2}});

  // Vertical bar (10, 50, 90, 90): left part to column 44, right from 45.
  auto up = Bar(100, 100, 10, 100, 50);
  up->SetGlowPaint(true);
  up->SetOrientation(mpbVerticalBottomTop);
  ExpectPixels(Shot(*up), {{12, 70, kBar}, {44, 70, kBar}, {45, 70, kBar2}, {50, 70, kBar2},
                           {88, 70, kBar2}, {50, 49, kBack2}, {30, 49, kBack}});
}

// The text pixels of the percentage: what drawing `text` at the place the
// bar computes gives, and nothing else in the font colour.
QSet<QPair<int, int>> TextPixels(const QImage& img) {
  QSet<QPair<int, int>> out;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (PixelColor(img, x, y) == kText) out.insert({x, y});
  return out;
}

QSet<QPair<int, int>> ExpectedText(const TMyProgressBar& bar, const QString& text, int n) {
  const int w = bar.width();
  const int h = bar.height();
  const int b = bar.Border();
  const TCanvasFont font{bar.font(), kText};
  const int th = TextHeightEx(font.Font);
  const int tw = TextWidthEx(font.Font, text);
  const int x = bar.Orientation() == mpbHorizontalLeftRight ? n / 2 - tw / 2 + b
                                                            : w - b - (n / 2 + tw / 2);
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(Qt::black);
  QPainter canvas(&img);
  PrepareCanvas(canvas);
  TextOutEx(canvas, x, h / 2 - th / 2, text, font);
  canvas.end();
  return TextPixels(img);
}

TEST(ProgressBar, PercentCentredOnTheBarWhenItFits) {
  QFont font;
  font.setPointSize(8);
  struct Case {
    TMyProgressBarDirection orientation;
    int w, max, pos;
    int n;
    QString text;
  };
  const Case cases[] = {
      {mpbHorizontalLeftRight, 200, 100, 50, 99, "50%"},
      {mpbHorizontalLeftRight, 400, 8, 1, 50, "13%"},  // 12.5 rounds away from zero
      {mpbHorizontalRightLeft, 400, 8, 1, 50, "13%"},
      {mpbHorizontalRightLeft, 300, 3, 2, 199, "67%"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString() + " " + std::to_string(c.orientation));
    auto bar = Bar(c.w, 30, 1, c.max, c.pos);
    bar->setFont(font);
    bar->SetOrientation(c.orientation);
    bar->SetShowPercent(true);
    const auto drawn = TextPixels(Shot(*bar));
    EXPECT_FALSE(drawn.isEmpty());
    EXPECT_EQ(drawn, ExpectedText(*bar, c.text, c.n));
  }
}

TEST(ProgressBar, PercentLeftOutWhereItDoesNotFit) {
  QFont font;
  font.setPointSize(8);
  struct Case {
    const char* name;
    TMyProgressBarDirection orientation;
    int w, h, pos;
    bool show;
  };
  const Case cases[] = {
      {"bar 10 pixels high", mpbHorizontalLeftRight, 200, 10, 50, true},
      {"bar shorter than the text", mpbHorizontalLeftRight, 200, 30, 5, true},
      {"vertical", mpbVerticalBottomTop, 200, 200, 80, true},
      {"switched off", mpbHorizontalLeftRight, 200, 30, 50, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto bar = Bar(c.w, c.h, 1, 100, c.pos);
    bar->setFont(font);
    bar->SetOrientation(c.orientation);
    bar->SetShowPercent(c.show);
    EXPECT_TRUE(TextPixels(Shot(*bar)).isEmpty());
  }
}

TEST(ProgressBar, RangeSetters) {
  auto bar = Bar(100, 20, 0, 8, 0);
  bar->SetPosition(20);
  EXPECT_EQ(bar->Position(), 8);
  bar->SetPosition(-3);
  EXPECT_EQ(bar->Position(), -3);
  ExpectPixels(Shot(*bar), {{0, 10, kDark}, {5, 10, kBack}});  // no bar
  bar->SetMin(12);
  EXPECT_EQ(bar->Min(), 8);
  // An empty range (an empty file) paints without a bar.
  bar->SetMin(0);
  bar->SetMax(0);
  bar->SetPosition(0);
  bar->SetShowPercent(true);
  ExpectPixels(Shot(*bar), {{0, 10, kDark}, {50, 10, kBack}});
}

QImage Pattern(int w, int h) {
  QImage pic(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) pic.setPixel(x, y, qRgb(x * 30, y * 30, 7));
  return pic;
}

TEST(ProgressBar, Pictures) {
  QStringList messages;
  platform::SetShowMessageHandler([&](const QString& text) { messages << text; });
  auto bar = Bar(100, 40, 2, 100, 0);
  bar->setObjectName("mpbMain");
  bar->SetBitmapBack(Pattern(7, 7));
  EXPECT_EQ(messages, QStringList{"mpbMain>>> Bitmap muss mindestens 8x8 Pixel sein!"});
  EXPECT_TRUE(bar->BitmapBack().isNull());

  const QImage pic = Pattern(8, 8);
  bar->SetBitmapBack(pic);
  bar->SetBitmapBar(Pattern(100, 8));
  bar->SetBitmapBar(Pattern(8, 3));  // refused, the old picture stays
  EXPECT_EQ(messages.size(), 2);
  EXPECT_EQ(bar->BitmapBar().width(), 100);
  auto tile = [&](const QImage& p, int x, int y) { return FromQColor(p.pixelColor(x % p.width(), y % p.height())); };

  // Tiled over the background from the canvas origin, frame drawn over it.
  QImage img = Shot(*bar);
  ExpectPixels(img, {{20, 15, tile(pic, 20, 15)}, {70, 30, tile(pic, 70, 30)}, {50, 0, kDark}});

  // The bar's picture fills the bar inside its frame.
  bar->SetPosition(50);
  img = Shot(*bar);
  const QImage barPic = Pattern(100, 8);
  ExpectPixels(img, {{10, 10, tile(barPic, 10, 10)}, {30, 20, tile(barPic, 30, 20)}, {2, 20, kLight},
                     {49, 20, kDark}, {70, 30, tile(pic, 70, 30)}});
  platform::SetShowMessageHandler({});
}

// An empty bar must look empty: with the glow on, its unfilled area shows
// no edge along the direction of growth (a split there reads as a bar
// standing at one half), while a bar that has grown stands out from it.
// Colours and size as the main window gives its transfer and modem-buffer
// bars.
TEST(ProgressBar, AnEmptyGlowingBarDoesNotLookHalfFull) {
  const TColor back = 0xFFFFFF, back2 = RGBColor(0xE1, 0xE1, 0xE1);
  const TGlowColors green = GlowColorsOf(gsGreen);
  struct Case {
    TMyProgressBarDirection orientation;
    int w, h;
  };
  for (const Case c : {Case{mpbHorizontalLeftRight, 160, 17}, Case{mpbHorizontalLeftRight, 90, 17},
                       Case{mpbHorizontalRightLeft, 160, 17}, Case{mpbVerticalBottomTop, 17, 90},
                       Case{mpbVerticalTopBottom, 17, 90}}) {
    SCOPED_TRACE(c.orientation);
    const bool horizontal = c.w > c.h;
    TMyProgressBar bar;
    bar.resize(c.w, c.h);
    bar.SetGlowPaint(true);
    bar.SetColorFillBack(back);
    bar.SetColorFillBack2(back2);
    bar.SetColorFillBar(green.Upper);
    bar.SetColorFillBar2(green.Lower);
    bar.SetOrientation(c.orientation);
    bar.SetMax(5000);
    const QImage empty = bar.PaintImage();
    // Every line along the growth direction is one colour inside the frame.
    const int across = horizontal ? c.h : c.w;
    const int along = horizontal ? c.w : c.h;
    for (int k = 1; k < across - 1; ++k) {
      auto at = [&](int t) { return horizontal ? PixelColor(empty, t, k) : PixelColor(empty, k, t); };
      for (int t = 2; t < along - 2; ++t) ASSERT_EQ(at(t), at(1)) << "line " << k << " at " << t;
      const TColor quarter = at(along / 4);
      const TColor threeQuarters = at(along * 3 / 4);
      EXPECT_EQ(quarter, threeQuarters) << "line " << k;
    }
    // Both colours of the background still show (across the bar).
    const TColor first = horizontal ? PixelColor(empty, c.w / 4, 2) : PixelColor(empty, 2, c.h / 4);
    const TColor second =
        horizontal ? PixelColor(empty, c.w / 4, c.h - 3) : PixelColor(empty, c.w - 3, c.h / 4);
    EXPECT_EQ(first, back);
    EXPECT_EQ(second, back2);

    // Two fifths of the way: the grown part (near its start, clear of the
    // percentage) differs from the rest on every line across.
    bar.SetPosition(2000);
    const QImage third = bar.PaintImage();
    const bool fromStart = c.orientation == mpbHorizontalLeftRight || c.orientation == mpbVerticalTopBottom;
    const int inBar = fromStart ? 4 : along - 5;
    const int inRest = fromStart ? along - 1 - along / 5 : along / 5;
    for (int k = 2; k < across - 2; ++k) {
      const TColor grown = horizontal ? PixelColor(third, inBar, k) : PixelColor(third, k, inBar);
      const TColor rest = horizontal ? PixelColor(third, inRest, k) : PixelColor(third, k, inRest);
      EXPECT_TRUE(grown == green.Upper || grown == green.Lower) << "line " << k;
      EXPECT_NE(grown, rest) << "line " << k;
      EXPECT_TRUE(rest == back || rest == back2) << "line " << k;
    }
  }
}

// The bar keeps its picture while what it shows stays the same: a
// position that moves less than a pixel and a per cent neither builds the
// picture nor asks for a repaint; anything that shows builds it again.
TEST(ProgressBar, KeepsItsPictureWhileItShowsTheSame) {
  QWidget window;
  window.resize(300, 40);
  auto* bar = new TMyProgressBar(&window);
  bar->setGeometry(5, 5, 160, 17);  // 158 pixels for 100,000 bytes: 633 bytes a pixel
  bar->SetGlowPaint(true);
  bar->SetMax(100000);
  bar->SetPosition(1);
  window.show();
  QApplication::processEvents();
  bar->repaint();
  int builds = bar->PictureBuilds();
  for (int pos = 2; pos < 300; ++pos) {
    bar->SetPosition(pos);
    bar->repaint();
  }
  EXPECT_EQ(bar->PictureBuilds(), builds);
  bar->SetPosition(700);  // one pixel
  bar->repaint();
  EXPECT_EQ(bar->PictureBuilds(), ++builds);

  // No update is even asked for: the panel behind the bar is not touched.
  int paints = 0;
  struct Counter : QObject {
    int* n;
    explicit Counter(int* count) : n(count) {}
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) ++*n;
      return false;
    }
  } counter(&paints);
  bar->installEventFilter(&counter);
  bar->SetPosition(701);
  QApplication::processEvents();
  EXPECT_EQ(paints, 0);
  bar->SetPosition(2000);
  QApplication::processEvents();
  EXPECT_EQ(paints, 1);
  bar->removeEventFilter(&counter);
}

// A bar taken through a run of changes shows after each what a new bar
// with the same properties shows.
TEST(ProgressBar, AKeptPictureFollowsEveryChange) {
  std::mt19937 rng(1106);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  const TColor colours[] = {0xFFFFFF, 0xE1E1E1, 0x65FF65, 0x00FF00, 0x4646FF, 0x808080, 0x000000};
  const TMyProgressBarDirection directions[] = {mpbHorizontalLeftRight, mpbHorizontalRightLeft,
                                                mpbVerticalBottomTop, mpbVerticalTopBottom};
  QImage tile(8, 8, QImage::Format_RGB32);
  tile.fill(Qt::darkCyan);
  tile.setPixel(3, 3, qRgb(200, 10, 10));
  TMyProgressBar kept;
  kept.resize(160, 17);
  for (int n = 0; n < 400; ++n) {
    switch (pick(16)) {
      case 0: kept.resize(QSize(40 + pick(200), 10 + pick(40))); break;
      case 1: kept.SetMax(pick(3) == 0 ? 0 : 1 + pick(20000)); break;
      case 2: case 3: case 4: kept.SetPosition(pick(22000) - 100); break;
      case 5: kept.SetBorder(pick(4)); break;
      case 6: kept.SetColorFillBack(colours[pick(7)]); break;
      case 7: kept.SetColorFillBack2(colours[pick(7)]); break;
      case 8: kept.SetColorFillBar(colours[pick(7)]); break;
      case 9: kept.SetColorFillBar2(colours[pick(7)]); break;
      case 10: kept.SetGlowPaint(pick(2) != 0); break;
      case 11: kept.SetShowPercent(pick(2) != 0); break;
      case 12: kept.SetOrientation(directions[pick(4)]); break;
      case 13: kept.SetFontColor(colours[pick(7)]); break;
      case 14: kept.SetBitmapBack(pick(2) != 0 ? tile : QImage()); break;
      default: kept.SetBitmapBar(pick(2) != 0 ? tile : QImage()); break;
    }
    const QImage shown = kept.PaintImage();
    TMyProgressBar fresh;
    fresh.resize(kept.size());
    fresh.SetMax(std::numeric_limits<int>::max());  // a lowered Max leaves the position as it is
    fresh.SetPosition(kept.Position());
    fresh.SetMax(kept.Max());
    fresh.SetBorder(kept.Border());
    fresh.SetColorFillBack(kept.ColorFillBack());
    fresh.SetColorFillBack2(kept.ColorFillBack2());
    fresh.SetColorFillBar(kept.ColorFillBar());
    fresh.SetColorFillBar2(kept.ColorFillBar2());
    fresh.SetGlowPaint(kept.GlowPaint());
    fresh.SetShowPercent(kept.ShowPercent());
    fresh.SetOrientation(kept.Orientation());
    fresh.SetFontColor(kept.FontColor());
    fresh.SetBitmapBack(kept.BitmapBack());
    fresh.SetBitmapBar(kept.BitmapBar());
    ASSERT_TRUE(shown == fresh.PaintImage()) << "change " << n;
  }
}

TEST(GlowColors, StatesInThePlatformForm) {
  struct Case {
    int state;
    TColor upper, lower, font;
  };
  const Case cases[] = {
      {gsWhiteOn, 0xFFFFFF, 0xE1E1E1, clBlack},  {gsWhiteOff, 0xFFFFFF, 0xE1E1E1, 0x808080},
      {gsGreen, 0x65FF65, 0x00FF00, clBlack},    {gsRed, 0x4646FF, 0x0000FF, clWhite},
      {gsYellow, 0x0AFFFF, 0x00FFFF, clBlack},   {gsLightBlue, 0xFFEEDF, 0xFFDDBB, clBlack},
      {gsLightGreen, 0xDFFFEA, 0xBBFFCA, clBlack}, {99, 0xFFFFFF, 0xE1E1E1, 0x808080},
  };
  for (const Case& c : cases) {
    const TGlowColors g = GlowColorsOf(c.state);
    EXPECT_EQ(g.Upper, c.upper) << c.state;
    EXPECT_EQ(g.Lower, c.lower) << c.state;
    EXPECT_EQ(g.Font, c.font) << c.state;
  }
}

}  // namespace
