/*
 * Tests `TMyPanel`: its creation values, and its painting through `PaintImage` — glow split,
 * square and round bevels, flood fill, tiled and stretched backgrounds, border lines and caption
 * placement. It also covers the refusal of small backgrounds with a message, the enter and leave
 * signals, and window dragging with `Move`. `Panel()` builds an unparented panel with three
 * distinct colours and no outer bevel, so each pixel shows which paint step wrote it. The `Drag`
 * fixture sends synthetic press, move, release and move events and measures how far the window
 * moved.
 */
#include "foundation/controls/MyPanel.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "foundation/controls/MyLabel.h"
#include "platform/Platform.h"

namespace {

// None of these three colours is black or the default bevel colours, so the pixel checks can tell
// the base, the glow's second half and the fill apart.
constexpr TColor kColor = 0x405060;
constexpr TColor kColor2 = 0x102030;
constexpr TColor kFill = 0xA0B0C0;

// A 40 x 30 panel with its own colours and no bevel.
std::unique_ptr<TMyPanel> Panel(int w = 40, int h = 30) {
  auto p = std::make_unique<TMyPanel>();
  p->resize(w, h);
  p->SetColor(kColor);
  p->SetColor2(kColor2);
  p->SetColorFill(kFill);
  p->SetBevelOuter(bvNone);
  return p;
}

// An 8 × 8 picture is the smallest background the panel accepts. Every pixel gets its own colour,
// so tiling and stretching can be traced exactly.
QImage Pattern8() {
  QImage pic(8, 8, QImage::Format_RGB32);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) pic.setPixel(x, y, qRgb(x * 30, y * 30, 7));
  return pic;
}

TEST(Panel, CreationValues) {
  TMyPanel p;
  EXPECT_TRUE(p.Background().isNull());
  EXPECT_EQ(p.Color2(), clBlack);
  EXPECT_EQ(p.Color3DLight(), 0xFFFFFFu);
  EXPECT_EQ(p.Color3DDark(), 0x808080u);
  EXPECT_EQ(p.ColorFill(), 0xF0F0F0u);
  EXPECT_TRUE(p.RoundRect());
  EXPECT_FALSE(p.Move());
  EXPECT_FALSE(p.StretchDraw());
  EXPECT_EQ(p.PaintBorder().Bits(), 0u);
  EXPECT_FALSE(p.GlowPaint());
  EXPECT_EQ(p.BevelOuter(), bvRaised);
  EXPECT_EQ(p.BevelInner(), bvNone);
  EXPECT_EQ(p.BevelWidth(), 1);
  // The panel is expected to paint every pixel of itself, since it claims opaque painting.
  EXPECT_TRUE(p.testAttribute(Qt::WA_OpaquePaintEvent));
}

// The inset i is the bevel width when any outer bevel is set (bvSpace included) plus the border
// width. The glow splits at (30 - i) / 2. For example, bvLowered with border 2 gives i = 3, split
// row 13, rows 3 to 12 in Color and 13 to 26 in Color2.
TEST(Panel, GlowSplitsTheInteriorAtItsBottomDivTwo) {
  struct Case {
    TBevelCut outer;
    int borderWidth;
    int inset;  // i
  };
  for (const Case c : {Case{bvNone, 0, 0}, Case{bvRaised, 0, 1}, Case{bvLowered, 2, 3}, Case{bvSpace, 0, 1}}) {
    auto p = Panel();
    p->SetRoundRect(false);
    p->SetBevelOuter(c.outer);
    p->SetBorderWidth(c.borderWidth);
    p->SetGlowPaint(true);
    const QImage img = p->PaintImage();
    const int split = (30 - c.inset) / 2;
    SCOPED_TRACE(c.inset);
    EXPECT_EQ(PixelColor(img, 20, c.inset), kColor);
    EXPECT_EQ(PixelColor(img, 20, split - 1), kColor);
    EXPECT_EQ(PixelColor(img, 20, split), kColor2);
    EXPECT_EQ(PixelColor(img, 20, 29 - c.inset), kColor2);
    // The side columns of the interior belong to the glow, so the glow spans the full interior
    // width.
    EXPECT_EQ(PixelColor(img, c.inset, 20), kColor2);
    EXPECT_EQ(PixelColor(img, 39 - c.inset, 20), kColor2);
    if (c.inset > 0) {
      // The row just below the interior is bevel or base colour, not glow.
      EXPECT_NE(PixelColor(img, 20, 29 - c.inset + 1), kColor2);  // outside the glow
    }
  }
}

// Square bevels are 3-D frames: raised light above and left, lowered the
// other way round; the inner bevel sits inside the border width.
TEST(Panel, SquareBevels) {
  // pos2 is the row of the second check. A 1-wide raised bevel has the fill at row 1. A 2-wide one
  // still shows its frame there. An inner bevel starts at bevel width 1 + border 2 = 3. bvSpace
  // draws nothing, so the fill reaches the edge.
  const TColor light = 0xEEEEEE, dark = 0x333333;
  struct Case {
    TBevelCut outer, inner;
    int bevelWidth, borderWidth;
    // colours at: top ring 0, bottom ring 0, top at y=pos2, bottom at y=29-pos2
    TColor top0, bottom0;
    int pos2;
    TColor top2, bottom2;
  };
  const Case cases[] = {
      {bvRaised, bvNone, 1, 0, light, dark, 1, kFill, kFill},
      {bvLowered, bvNone, 2, 0, dark, light, 1, dark, light},
      {bvRaised, bvLowered, 1, 2, light, dark, 3, dark, light},  // inner at a = 1 + 2
      {bvRaised, bvRaised, 1, 0, light, dark, 1, light, dark},
      {bvSpace, bvNone, 1, 0, kFill, kFill, 1, kFill, kFill},
  };
  for (const Case& c : cases) {
    auto p = Panel();
    p->SetRoundRect(false);
    p->SetColor3DLight(light);
    p->SetColor3DDark(dark);
    p->SetBevelOuter(c.outer);
    p->SetBevelInner(c.inner);
    p->SetBevelWidth(c.bevelWidth);
    p->SetBorderWidth(c.borderWidth);
    const QImage img = p->PaintImage();
    SCOPED_TRACE(testing::Message() << c.outer << "/" << c.inner << " w" << c.bevelWidth);
    EXPECT_EQ(PixelColor(img, 20, 0), c.top0);
    EXPECT_EQ(PixelColor(img, 0, 15), c.top0);
    EXPECT_EQ(PixelColor(img, 20, 29), c.bottom0);
    EXPECT_EQ(PixelColor(img, 39, 15), c.bottom0);
    EXPECT_EQ(PixelColor(img, 20, c.pos2), c.top2);
    EXPECT_EQ(PixelColor(img, 20, 29 - c.pos2), c.bottom2);
  }
}

TEST(Panel, RoundBevelOutlineAndFloodFilledInside) {
  auto p = Panel();
  p->SetBevelOuter(bvRaised);  // rounded by default
  p->SetColor3DLight(clWhite);
  QImage img = p->PaintImage();
  // The flood fill starts inside at i + 10, and the round outline stops it. The cut corner
  // therefore keeps the base Color.
  EXPECT_EQ(PixelColor(img, 0, 0), kColor);  // cut corner: outside the outline, not filled
  EXPECT_EQ(PixelColor(img, 20, 0), clWhite);
  EXPECT_EQ(PixelColor(img, 20, 29), clWhite);
  EXPECT_EQ(PixelColor(img, 0, 15), clWhite);
  EXPECT_EQ(PixelColor(img, 39, 15), clWhite);
  EXPECT_EQ(PixelColor(img, 20, 1), kFill);
  EXPECT_EQ(PixelColor(img, 2, 2), kFill);
  // Two pixels thick with BevelWidth 2, lowered in the dark colour.
  p->SetBevelOuter(bvLowered);
  p->SetColor3DDark(clNavy);
  p->SetBevelWidth(2);
  img = p->PaintImage();
  EXPECT_EQ(PixelColor(img, 20, 0), clNavy);
  EXPECT_EQ(PixelColor(img, 20, 1), clNavy);
  EXPECT_EQ(PixelColor(img, 20, 2), kFill);
  EXPECT_EQ(PixelColor(img, 38, 15), clNavy);
  // The space kind draws nothing.
  p->SetBevelOuter(bvSpace);
  img = p->PaintImage();
  EXPECT_EQ(PixelColor(img, 20, 0), kFill);
  // Without an outline, the fill starting at 12 spreads over the whole single-coloured image,
  // corner included.
  EXPECT_EQ(PixelColor(img, 0, 0), kFill);
}

// With no bevel the flood start is (10, 10), which lies outside an 8 × 8 panel, so nothing is
// filled.
TEST(Panel, FloodPointOutsideASmallPanelLeavesItsColour) {
  auto p = Panel(8, 8);
  const QImage img = p->PaintImage();
  EXPECT_EQ(PixelColor(img, 4, 4), kColor);
}

TEST(Panel, BackgroundIsTiledOrStretchedAndOverridesGlowAndFill) {
  auto p = Panel();
  p->SetGlowPaint(true);
  const QImage pic = Pattern8();
  p->SetBackground(pic);
  QImage img = p->PaintImage();
  // Tiling starts at the image origin, not at the inset, so a picture pixel is (x % 8, y % 8) of
  // the pattern.
  for (auto [x, y] : {std::pair{0, 0}, {9, 3}, {17, 29}, {39, 21}})
    EXPECT_EQ(PixelColor(img, x, y), PixelColor(pic, x % 8, y % 8)) << x << "," << y;
  p->SetStretchDraw(true);
  p->SetBevelOuter(bvRaised);
  p->SetRoundRect(false);
  img = p->PaintImage();
  // Stretched into (1, 1, 39, 29): 38 x 28 from 8 x 8.
  EXPECT_EQ(PixelColor(img, 1, 1), PixelColor(pic, 0, 0));
  EXPECT_EQ(PixelColor(img, 38, 28), PixelColor(pic, 7, 7));
  EXPECT_EQ(PixelColor(img, 20, 15), PixelColor(pic, 4, 4));
  EXPECT_EQ(PixelColor(img, 0, 15), p->Color3DLight());
}

TEST(Panel, TooSmallBackgroundIsRefusedWithTheMessage) {
  QStringList messages;
  // The handler captures the local list by reference, so it is removed at the end of the test.
  platform::SetShowMessageHandler([&](const QString& t) { messages << t; });
  auto p = Panel();
  p->setObjectName(QStringLiteral("mpnlLamp"));
  const QImage ok = Pattern8();
  p->SetBackground(ok);
  for (QSize bad : {QSize(7, 100), QSize(100, 7), QSize(1, 1)}) {
    QImage small(bad, QImage::Format_RGB32);
    small.fill(Qt::red);
    p->SetBackground(small);
    // A picture with either side below 8 is refused, and the previous background stays.
    EXPECT_EQ(p->Background(), ok) << bad.width() << "x" << bad.height();
  }
  // One message per refusal, prefixed with the panel's object name and ">>> ".
  EXPECT_EQ(messages, QStringList(3, QStringLiteral("mpnlLamp>>> Bitmap muss mindestens 8x8 Pixel sein!")));
  p->SetBackground(QImage());
  EXPECT_TRUE(p->Background().isNull());
  // Clearing the background with a null image is accepted and gives no message.
  EXPECT_EQ(messages.size(), 3);
  platform::SetShowMessageHandler({});
}

TEST(Panel, BorderLinesOnTheChosenSides) {
  struct Case {
    TMyBorder sides;
    bool top, bottom, left, right;
  };
  const Case cases[] = {
      {{}, false, false, false, false},
      {{bpTop}, true, false, false, false},
      {{bpBottom, bpRight}, false, true, false, true},
      {{bpTop, bpBottom, bpLeft, bpRight}, true, true, true, true},
  };
  for (const Case& c : cases) {
    auto p = Panel();
    p->SetPaintBorder(c.sides);
    const QImage img = p->PaintImage();
    SCOPED_TRACE(c.sides.Bits());
    for (int x = 0; x < 40; ++x) {
      // The corners are skipped on the top and bottom rows and the columns are checked over rows 1
      // to 28. This way each side is judged only by its own line.
      if (x > 0 && x < 39) {
        EXPECT_EQ(PixelColor(img, x, 0) == clBlack, c.top) << x;
        EXPECT_EQ(PixelColor(img, x, 29) == clBlack, c.bottom) << x;
      }
    }
    for (int y = 1; y < 29; ++y) {
      EXPECT_EQ(PixelColor(img, 0, y) == clBlack, c.left) << y;
      EXPECT_EQ(PixelColor(img, 39, y) == clBlack, c.right) << y;
    }
    EXPECT_NE(PixelColor(img, 1, 1), clBlack);
  }
}

TEST(Panel, CaptionPlacedByAlignmentInTheFontColour) {
  auto p = Panel(120, 30);
  p->SetGlowPaint(true);
  p->SetColor2(kColor);  // one colour, to find the text
  p->SetBevelOuter(bvRaised);
  p->SetRoundRect(false);
  // i is bevel 1 + border 2 = 3. Setting Color2 to kColor makes the glow a single colour, so the
  // yellow pixels can only come from the text.
  p->SetBorderWidth(2);  // i = 3
  p->SetFontColor(clYellow);
  p->SetCaption(QStringLiteral("LINK"));
  const int tw = TextWidthEx(p->font(), QStringLiteral("LINK"));
  const int th = TextHeightEx(p->font());
  struct Case {
    TAlignment a;
    int x;
  };
  // The expected x is i for left, w - tw - i for right and w/2 - tw/2 for centre. The bounds allow
  // up to 2 pixels of glyph bearing, and y starts at h/2 - th/2 = 15 - th/2.
  for (const Case c : {Case{taLeftJustify, 3}, Case{taRightJustify, 120 - tw - 3}, Case{taCenter, 60 - tw / 2}}) {
    p->SetAlignment(c.a);
    const QImage img = p->PaintImage();
    QRect box;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 120; ++x)
        if (PixelColor(img, x, y) == clYellow) box = box.united(QRect(x, y, 1, 1));
    SCOPED_TRACE(c.a);
    ASSERT_FALSE(box.isEmpty());
    EXPECT_GE(box.left(), c.x);
    EXPECT_LE(box.left(), c.x + 2);
    EXPECT_LE(box.right(), c.x + tw);
    EXPECT_GE(box.top(), 15 - th / 2);
    EXPECT_LT(box.bottom(), 15 - th / 2 + th);
  }
}

TEST(Panel, EnterAndLeaveSignals) {
  auto p = Panel();
  QSignalSpy enter(p.get(), &TMyPanel::OnMouseEnter);
  QSignalSpy leave(p.get(), &TMyPanel::OnMouseLeave);
  // Each event is sent straight to the panel, and each signal is expected exactly once.
  QEnterEvent e(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
  QApplication::sendEvent(p.get(), &e);
  QEvent l(QEvent::Leave);
  QApplication::sendEvent(p.get(), &l);
  EXPECT_EQ(enter.count(), 1);
  EXPECT_EQ(leave.count(), 1);
}

// Dragging: a left press on a panel or label with Move, then the mouse
// moves with the button held; the window follows.
class Drag : public ::testing::Test {
 protected:
  void SetUp() override {
    window_.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    window_.setGeometry(100, 100, 300, 200);
    window_.show();
  }
  // The press is at (5, 5), the global points shift along with the local ones, and the release
  // happens before the last move. A working drag therefore moves the window by exactly `by`, and
  // the move after the release adds nothing.
  QPoint Drag1(QWidget* control, Qt::MouseButton button, QPoint by) {
    const QPoint start = window_.pos();
    const QPoint local(5, 5);
    const QPoint global = control->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, button, button, Qt::NoModifier);
    QApplication::sendEvent(control, &press);
    QMouseEvent move(QEvent::MouseMove, local + by, global + by, Qt::NoButton, button, Qt::NoModifier);
    QApplication::sendEvent(control, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, local + by, global + by, button, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(control, &release);
    // The mouse moves on after the release: the window stays.
    QMouseEvent after(QEvent::MouseMove, local + 2 * by, global + 2 * by, Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(control, &after);
    return window_.pos() - start;
  }
  QWidget window_;
};

TEST_F(Drag, PanelAndLabelWithMoveDragTheirWindowWithTheLeftButtonOnly) {
  auto* panel = new TMyPanel(&window_);
  panel->setGeometry(0, 0, 300, 25);
  auto* label = new TMyLabel(QStringLiteral("Title"), &window_);
  label->setGeometry(10, 50, 80, 20);
  for (QWidget* control : {static_cast<QWidget*>(panel), static_cast<QWidget*>(label)}) {
    SCOPED_TRACE(control->metaObject()->className());
    // `Move` is off at creation, so the first left drag leaves the window where it is.
    EXPECT_EQ(Drag1(control, Qt::LeftButton, {30, 20}), QPoint(0, 0));  // Move off
    panel->SetMove(true);
    label->SetMove(true);
    EXPECT_EQ(Drag1(control, Qt::LeftButton, {30, 20}), QPoint(30, 20));
    // The right button never drags, even with `Move` on.
    EXPECT_EQ(Drag1(control, Qt::RightButton, {30, 20}), QPoint(0, 0));
    EXPECT_EQ(Drag1(control, Qt::LeftButton, {-12, 7}), QPoint(-12, 7));
    panel->SetMove(false);
    label->SetMove(false);
  }
}

TEST_F(Drag, APanelWithoutMoveInsideADraggingPanelDoesNotDrag) {
  auto* title = new TMyPanel(&window_);
  title->setGeometry(0, 0, 300, 25);
  title->SetMove(true);
  auto* lamp = new TMyPanel(title);
  lamp->setGeometry(200, 2, 40, 20);
  // A child panel without `Move` is expected not to start a drag, even though its parent has
  // `Move` on.
  EXPECT_EQ(Drag1(lamp, Qt::LeftButton, {30, 20}), QPoint(0, 0));
  EXPECT_EQ(Drag1(title, Qt::LeftButton, {30, 20}), QPoint(30, 20));
}

}  // namespace
