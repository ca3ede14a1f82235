/*
 * Checks the replacement tooltip's sizing, drawing and placement, and how it takes over from the
 * application's tooltips. The fixture makes a TMyHint owned by a plain widget, gives it a fixed
 * 13-pixel font and distinct frame, border and background colours, and activates it. Most tests
 * size a text with CalcHintRect, pass a rectangle of that size to ActivateHint on the shared
 * TMyHintWindow, and read its Picture pixel by pixel. The painted layout is a frame, an upper half
 * in Color, a lower half in Color2, an optional strip at the left, and the text after a margin.
 * Placement is also tested on its own through the static PlaceHintRect.
 */
#include "foundation/controls/MyHint.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Same conversion as in the combobox tests, so pixels compare against TColor values.
TColor PixelAt(const QImage& image, int x, int y) { return FromQColor(image.pixelColor(x, y)); }

class Hint : public ::testing::Test {
 protected:
  void SetUp() override {
    owner_ = std::make_unique<QWidget>();
    hint_ = new TMyHint(owner_.get());
    QFont f(QStringLiteral("Tahoma"));
    // A pixel size fixes the glyph height in pixels regardless of the screen's dots per inch,
    // which keeps the measured sizes stable across machines.
    f.setPixelSize(13);
    hint_->Font = f;
    hint_->Color = clWhite;
    hint_->Color2 = 0xF5DEC9;
    hint_->ColorFrame = clBlack;
    hint_->ColorBorder = 0xF0CAA6;
    // Activation makes this style current and lets it take over tooltips, so every test starts
    // with it on.
    hint_->SetActive(true);
  }
  void TearDown() override { owner_.reset(); }  // frees the hint, which gives tooltips back

  // Computes the expected text size: word-wrapped within the primary screen's width, so a long
  // text grows downward rather than wider.
  QSize Measured(const QString& text) const {
    const int screenWidth = QGuiApplication::primaryScreen()->geometry().width();
    return QFontMetrics(hint_->Font).boundingRect(QRect(0, 0, screenWidth, 0), Qt::TextWordWrap, text).size();
  }
  // The columns of the picture's interior that hold text pixels.
  static int FirstTextColumn(const QImage& img, TColor text) {
    // Scans column by column inside the one-pixel frame and returns the first column that holds
    // the text colour, or -1 if none does.
    for (int x = 1; x < img.width() - 1; ++x)
      for (int y = 1; y < img.height() - 1; ++y)
        if (PixelAt(img, x, y) == text) return x;
    return -1;
  }

  std::unique_ptr<QWidget> owner_;
  // Owned by owner_ through its Qt parent, so the fixture never deletes it itself.
  TMyHint* hint_ = nullptr;
};

TEST_F(Hint, SizeIsTheMeasuredTextPlusMarginsAndTheStrip) {
  TMyHintWindow* window = TMyHint::HintWindow();
  const QString text = QStringLiteral("Chat Screen Font Size");
  const QSize m = Measured(text);
  TRect r = window->CalcHintRect(10, text);  // the maximum width is not used
  EXPECT_EQ(r.Left, 0);
  EXPECT_EQ(r.Top, 0);
  // Without the strip, the margins add 8 to the width and 6 to the height. The strip adds 16 more
  // to the width and nothing to the height.
  EXPECT_EQ(r.Width(), m.width() + 8);
  EXPECT_EQ(r.Height(), m.height() + 6);
  hint_->PaintBorder = true;
  r = window->CalcHintRect(10, text);
  EXPECT_EQ(r.Width(), m.width() + 24);
  EXPECT_EQ(r.Height(), m.height() + 6);
  // A long text wraps within the screen's width.
  const QString longText = QString(QStringLiteral("word ")).repeated(400);
  // Four hundred repetitions of a five-letter word would be far wider than any screen if left on
  // one line. The width bound shows that the text wraps, and a height over three lines confirms
  // it.
  r = window->CalcHintRect(0, longText);
  EXPECT_LE(r.Width(), QGuiApplication::primaryScreen()->geometry().width() + 24);
  EXPECT_GT(r.Height(), 3 * QFontMetrics(hint_->Font).height());
}

TEST_F(Hint, PictureHasTwoTonesFrameAndTextAfterTheMargin) {
  TMyHintWindow* window = TMyHint::HintWindow();
  const QString text = QStringLiteral("PSKA amplitude in mVss");
  const TRect size = window->CalcHintRect(0, text);
  window->ActivateHint({100, 100, 100 + size.Width(), 100 + size.Height()}, text);
  const QImage img = window->Picture();
  const int w = img.width();
  const int h = img.height();
  // ActivateHint was given exactly the measured size, so the picture must keep it.
  ASSERT_EQ(w, size.Width());
  ASSERT_EQ(h, size.Height());
  for (auto [x, y] : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}, {w / 2, 0}, {0, h / 2}})
    EXPECT_EQ(PixelAt(img, x, y), clBlack) << x << "," << y;
  // Rows above h/2 use Color and rows from h/2 down use Color2. For h 20 that means rows 1 to 9
  // and rows 10 to 18 inside the frame.
  EXPECT_EQ(PixelAt(img, w - 2, 1), clWhite);
  EXPECT_EQ(PixelAt(img, w - 2, h / 2 - 1), clWhite);
  EXPECT_EQ(PixelAt(img, w - 2, h / 2), 0xF5DEC9u);
  EXPECT_EQ(PixelAt(img, w - 2, h - 2), 0xF5DEC9u);
  const int textStart = FirstTextColumn(img, clBlack);
  // The text is black like the frame, so the scan starts inside the frame. The range of 4 to 6
  // leaves room for where the first glyph's ink begins.
  EXPECT_GE(textStart, 4);
  EXPECT_LE(textStart, 6);
  EXPECT_EQ(window->HintText(), text);
  EXPECT_TRUE(window->isVisible());
}

TEST_F(Hint, StripSitsLeftOfTheTextWithItsOwnFrame) {
  hint_->PaintBorder = true;
  TMyHintWindow* window = TMyHint::HintWindow();
  const QString text = QStringLiteral("Port");
  const TRect size = window->CalcHintRect(0, text);
  window->ActivateHint({50, 50, 50 + size.Width(), 50 + size.Height()}, text);
  const QImage img = window->Picture();
  const int h = img.height();
  // The strip fills columns 1 to 13 in ColorBorder, including the top row. Column 14 is its black
  // frame, and the normal face begins at column 15.
  EXPECT_EQ(PixelAt(img, 7, h / 2), 0xF0CAA6u);
  EXPECT_EQ(PixelAt(img, 1, 1), 0xF0CAA6u);
  EXPECT_EQ(PixelAt(img, 14, h / 2), clBlack);  // the strip's frame
  EXPECT_EQ(PixelAt(img, 15, 1), clWhite);
  // Columns 0 and 14 are frame lines; the text starts at 19.
  int firstText = -1;
  // Starts at column 15 to pass the strip's frame, which is black like the text.
  for (int x = 15; x < img.width() - 1 && firstText < 0; ++x)
    for (int y = 1; y < h - 1; ++y)
      if (PixelAt(img, x, y) == clBlack) {
        firstText = x;
        break;
      }
  EXPECT_GE(firstText, 19);
  EXPECT_LE(firstText, 21);
}

TEST_F(Hint, NoFrameColourMeansNoFrameAndABackgroundHidesTheTwoColours) {
  hint_->ColorFrame = clNone;
  TMyHintWindow* window = TMyHint::HintWindow();
  window->ActivateHint({10, 10, 60, 30}, QStringLiteral("x"));
  QImage img = window->Picture();
  // With ColorFrame set to clNone, the corner shows the upper colour and the bottom-right pixel of
  // the 50 by 20 picture shows the lower one.
  EXPECT_EQ(PixelAt(img, 0, 0), clWhite);
  EXPECT_EQ(PixelAt(img, 49, 19), 0xF5DEC9u);

  QImage tile(2, 2, QImage::Format_RGB32);
  tile.setPixelColor(0, 0, Qt::red);
  tile.setPixelColor(1, 1, Qt::red);
  tile.setPixelColor(1, 0, Qt::blue);
  tile.setPixelColor(0, 1, Qt::blue);
  hint_->Background = tile;
  // An empty text leaves only the background to check.
  window->ActivateHint({10, 10, 60, 30}, QString());
  img = window->Picture();
  // The 2 by 2 checkerboard is red where x+y is even. Matching at corners, edges and the middle
  // shows that the tile repeats from the picture's origin over the frame area and both halves.
  for (auto [x, y] : {std::pair{0, 0}, {48, 2}, {49, 19}, {20, 15}}) {
    const TColor expected = (x + y) % 2 == 0 ? clRed : clBlue;
    EXPECT_EQ(PixelAt(img, x, y), expected) << x << "," << y;
  }
}

// On an 800 by 600 screen the centre lines are x 400 and y 300. A rectangle whose left is 400 or
// more moves left by its width of 80, and one whose top is over 300 moves up by its height of 22
// plus 25 more. For {500,400} that gives 420 and 353, and the size never changes.
TEST(HintPlacement, StaysInTheQuadrantOfTheMouse) {
  struct Case {
    int left, top;
    int expectedLeft, expectedTop;
  } cases[] = {
      {100, 100, 100, 100},             // upper left: as proposed
      {400, 100, 400 - 80, 100},        // on the vertical centre line: right half
      {399, 100, 399, 100},
      {100, 300, 100, 300},             // on the horizontal centre line: upper half
      {100, 301, 100, 301 - 22 - 25},   // lower left: above the pointer
      {500, 400, 500 - 80, 400 - 22 - 25},
  };
  for (const Case& c : cases) {
    const TRect r = TMyHintWindow::PlaceHintRect({c.left, c.top, c.left + 80, c.top + 22}, 800, 600);
    EXPECT_EQ(r.Left, c.expectedLeft) << c.left << "," << c.top;
    EXPECT_EQ(r.Top, c.expectedTop) << c.left << "," << c.top;
    EXPECT_EQ(r.Width(), 80);
    EXPECT_EQ(r.Height(), 22);
  }
}

TEST_F(Hint, ActivatedHintWindowStandsWherePlacementPutsIt) {
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  TMyHintWindow* window = TMyHint::HintWindow();
  const TRect proposed{screen.width() - 10, screen.height() - 10, screen.width() + 90, screen.height() + 12};
  window->ActivateHint(proposed, QStringLiteral("lower right"));
  // A proposal in the lower right quadrant: left becomes the screen width minus 10 minus 100, and
  // top the screen height minus 10, 22 and 25, keeping the 100 by 22 size.
  EXPECT_EQ(window->geometry(), QRect(screen.width() - 110, screen.height() - 10 - 22 - 25, 100, 22));
  // The hint is shown without taking activation from the application's window.
  EXPECT_TRUE(window->testAttribute(Qt::WA_ShowWithoutActivating));
}

TEST_F(Hint, ReplacesTheApplicationsTooltipsWhileActive) {
  QPushButton button(QStringLiteral("SETUP"));
  button.setToolTip(QStringLiteral("Show program settings..."));
  button.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
  const QPoint global = button.mapToGlobal(QPoint(5, 5));
  QHelpEvent tip(QEvent::ToolTip, QPoint(5, 5), global);
  // While the style is active, a ToolTip event on the button ends in the shared hint window
  // showing the tooltip text.
  QApplication::sendEvent(&button, &tip);
  TMyHintWindow* window = TMyHint::HintWindow();
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->HintText(), "Show program settings...");
  const TRect size = window->CalcHintRect(0, button.toolTip());
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // The expected position starts kCursorHeight below the pointer's global point, uses the size
  // from CalcHintRect, and then goes through the same quadrant placement.
  const TRect placed = TMyHintWindow::PlaceHintRect(
      {global.x(), global.y() + TMyHintWindow::kCursorHeight, global.x() + size.Width(),
       global.y() + TMyHintWindow::kCursorHeight + size.Height()},
      screen.width(), screen.height());
  EXPECT_EQ(window->pos(), QPoint(placed.Left, placed.Top));

  // A click hides it.
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(global), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(&button, &press);
  EXPECT_FALSE(window->isVisible());

  // Switched off: the platform's tooltips again, and no own window.
  hint_->SetActive(false);
  // Switching off also clears Current, so the same tooltip event no longer shows the own window.
  EXPECT_EQ(TMyHint::Current(), nullptr);
  QApplication::sendEvent(&button, &tip);
  EXPECT_FALSE(TMyHint::HintWindow()->isVisible());
}

TEST_F(Hint, TheLastActivatedStyleIsCurrentAndAFreedStyleLeaves) {
  EXPECT_EQ(TMyHint::Current(), hint_);
  // A second style on the same owner becomes current once it is activated.
  auto* second = new TMyHint(owner_.get());
  second->SetActive(true);
  EXPECT_EQ(TMyHint::Current(), second);
  delete second;
  // Deleting the current style clears Current rather than falling back to the earlier, still
  // active one.
  EXPECT_EQ(TMyHint::Current(), nullptr);
  // The hide pause is a static setting, and this only checks that it reads back.
  TMyHint::SetHintHidePause(5000);
  EXPECT_EQ(TMyHint::HintHidePause(), 5000);
}

}  // namespace
