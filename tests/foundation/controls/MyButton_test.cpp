/*
 * Drives TMyButton through GoogleTest and QTest: its default values, its colour steps, the pixels
 * it paints in each state, where its caption and glyph go, and how mouse, key and code clicks,
 * checking, hover, focus and modal results behave. The Button fixture places one button at 10,10
 * on a host widget, and tests that need a fresh button for each table row delete it and call SetUp
 * again. Painting is checked by grabbing the widget into an image and reading single pixels with
 * PixelColor, so the expected colours are exact values, not ranges. InkOf and InkGaps read the
 * caption back out of such an image.
 */
#include "foundation/controls/MyButton.h"

#include <QApplication>
#include <QDialog>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <set>
#include <vector>

#include "platform/Platform.h"

namespace {

// Face colour of every fixture button; the ring and disabled colours expected below are steps away
// from it, such as 0xEA - 50 = 0xB8 per channel for the dark ring.
constexpr TColor kFace = 0xEAEAEA;

// Renders the widget into an image in its current state, without needing a visible window.
QImage Shot(QWidget& w) { return w.grab().toImage(); }

// A 75 x 25 button with face 0xEAEAEA, black border and no caption.
class Button : public ::testing::Test {
 public:
  // The host owns the button, so a test that replaces it deletes the old one before calling SetUp
  // again.
  void SetUp() override {
    host_.resize(200, 100);
    btn_ = new TMyButton(&host_);
    btn_->SetColor(kFace);
    btn_->SetColorBorder(clBlack);
    btn_->move(10, 10);
  }
  // Sends an enter event straight to the button, so hover can be tested without a real pointer;
  // the local point is 5,5 and the window point 15,15 because the button sits at 10,10.
  void Enter() {
    QEnterEvent e(QPointF(5, 5), QPointF(15, 15), QPointF(15, 15));
    QApplication::sendEvent(btn_, &e);
  }
  void Leave() {
    QEvent e(QEvent::Leave);
    QApplication::sendEvent(btn_, &e);
  }
  // Sends a key press carrying the text that Space or Enter would carry; autoRepeat marks the
  // repeats that a held key produces.
  void Key(int key, bool autoRepeat) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, key == Qt::Key_Space ? " " : "\r", autoRepeat);
    QApplication::sendEvent(btn_, &press);
  }
  // The colours of the three rings (outermost first, read on the top, left,
  // bottom and right sides) and of the face.
  struct Look {
    TColor top[3], left[3], bottom[3], right[3], face;
  };
  // Reads three pixels inward from the middle of each side. x 37 and y 12 are the centre of the 75
  // x 25 button, so ring k lies at y = k on top, y = 24 - k at the bottom, x = k on the left and x
  // = 74 - k on the right.
  Look Read() {
    const QImage img = Shot(*btn_);
    Look l{};
    for (int k = 0; k < 3; ++k) {
      l.top[k] = PixelColor(img, 37, k);
      l.left[k] = PixelColor(img, k, 12);
      l.bottom[k] = PixelColor(img, 37, 24 - k);
      l.right[k] = PixelColor(img, 74 - k, 12);
    }
    l.face = PixelColor(img, 37, 12);
    return l;
  }
  QWidget host_;
  TMyButton* btn_ = nullptr;
};

// A default button is 75 x 25, up, not checkable, has no modal result, zero colours and no glyph,
// and paints opaquely.
TEST_F(Button, CreationValues) {
  TMyButton b;
  EXPECT_EQ(b.size(), QSize(75, 25));
  EXPECT_FALSE(b.Down());
  EXPECT_FALSE(b.PaintDown());
  EXPECT_FALSE(b.Checker());
  EXPECT_EQ(b.ModalResult(), mrNone);
  EXPECT_EQ(b.ColorDown(), 0u);
  EXPECT_EQ(b.ColorBorder(), 0u);
  EXPECT_TRUE(b.CaptionBitmap().isNull());
  EXPECT_TRUE(b.testAttribute(Qt::WA_OpaquePaintEvent));
}

// Each channel moves by n and is clamped: 0x10 + 32 gives 0x30, and 0x10 - 32 gives 0. A value
// with its top byte set is read from its low three bytes, so 0xFF00000F lightened by 40 becomes
// 0x28, 0x28, 0x0F + 40 = 0x37.
TEST_F(Button, ColourSteps) {
  struct Case {
    TColor in;
    int n;
    TColor lighter, darker;
  };
  const Case cases[] = {
      {0xEAEAEA, 40, 0xFFFFFF, 0xC2C2C2},
      {0x102030, 32, 0x304050, 0x000010},
      {0xFF00000F, 40, 0x282837, 0x000000},  // system colours are not looked up
      {0x00FF00, 50, 0x32FF32, 0x00CD00},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TMyButton::LightenColor(c.in, c.n), c.lighter) << std::hex << c.in;
    EXPECT_EQ(TMyButton::DarkenColor(c.in, c.n), c.darker) << std::hex << c.in;
  }
}

// Rings and face per state.  The outermost ring is always covered by the
// border; a pressed or lit button has two sunken rings, else three raised.
TEST_F(Button, FaceAndRingsPerState) {
  struct Case {
    const char* name;
    std::function<void(Button&)> set;
    TColor face, topLeft2, bottomRight2, topLeft3, bottomRight3;
  };
  // The numbers follow from kFace. The dark ring 0xB8B8B8 is 0xEA - 50 per channel, and the
  // disabled face 0xD1D1D1 is 0xEA - 25. Hover lightens the face by 40 to the clamped 0xFFFFFF,
  // and its shadow 0xCDCDCD is 50 below that. Lit rows use lime, whose shadow is 0xFF - 50 = 0xCD
  // in green. SetDown without PaintDown leaves the look unchanged.
  const Case cases[] = {
      {"normal", [](Button&) {}, kFace, 0xFFFFFF, 0xB8B8B8, 0xFFFFFF, 0xB8B8B8},
      {"hover", [](Button& t) { t.Enter(); }, 0xFFFFFF, 0xFFFFFF, 0xCDCDCD, 0xFFFFFF, 0xCDCDCD},
      {"disabled", [](Button& t) { t.btn_->setEnabled(false); }, 0xD1D1D1, 0xEAEAEA, 0xB8B8B8,
       0xEAEAEA, 0xB8B8B8},
      {"disabled hover", [](Button& t) { t.Enter(); t.btn_->setEnabled(false); }, 0xD1D1D1, 0xEAEAEA,
       0xB8B8B8, 0xEAEAEA, 0xB8B8B8},
      {"pressed", [](Button& t) { QTest::mousePress(t.btn_, Qt::LeftButton); }, kFace, 0xB8B8B8,
       0xB8B8B8, kFace, kFace},
      {"right pressed", [](Button& t) { QTest::mousePress(t.btn_, Qt::RightButton); }, kFace,
       0xB8B8B8, 0xB8B8B8, kFace, kFace},
      {"down without PaintDown", [](Button& t) { t.btn_->SetDown(true); }, kFace, 0xFFFFFF, 0xB8B8B8,
       0xFFFFFF, 0xB8B8B8},
      {"lit down",
       [](Button& t) {
         t.btn_->SetPaintDown(true);
         t.btn_->SetColorDown(clLime);
         t.btn_->SetDown(true);
       },
       clLime, 0x00CD00, 0x00CD00, clLime, clLime},
      {"lit down hover",
       [](Button& t) {
         // Hover on a lit button lightens the lit colour by 40 per channel, which gives 0x28FF28
         // from lime.
         t.btn_->SetPaintDown(true);
         t.btn_->SetColorDown(clLime);
         t.btn_->SetDown(true);
         t.Enter();
       },
       0x28FF28, 0x00CD00, 0x00CD00, 0x28FF28, 0x28FF28},
  };
  // Each row gets a new button, since hover, press and enabled state would otherwise carry over
  // from the row before.
  for (const Case& c : cases) {
    delete btn_;
    SetUp();
    c.set(*this);
    const Look l = Read();
    SCOPED_TRACE(c.name);
    // The outermost ring must be the border colour on all four sides in every state.
    for (TColor side : {l.top[0], l.left[0], l.bottom[0], l.right[0]}) EXPECT_EQ(side, clBlack);
    EXPECT_EQ(l.face, c.face);
    EXPECT_EQ(l.top[1], c.topLeft2);
    EXPECT_EQ(l.left[1], c.topLeft2);
    EXPECT_EQ(l.bottom[1], c.bottomRight2);
    EXPECT_EQ(l.right[1], c.bottomRight2);
    EXPECT_EQ(l.top[2], c.topLeft3);
    EXPECT_EQ(l.left[2], c.topLeft3);
    EXPECT_EQ(l.bottom[2], c.bottomRight3);
    EXPECT_EQ(l.right[2], c.bottomRight3);
    // Releasing both mouse buttons ensures that no row leaves the button held down when the next
    // row starts.
    QTest::mouseRelease(btn_, Qt::LeftButton);
    QTest::mouseRelease(btn_, Qt::RightButton);
  }
}

// On the second ring, the top-left pixels are light, while the top-right and bottom-left corners
// already take the dark colour. One pixel in from those corners, at 72,1 and 1,22, the light
// colour still shows.
TEST_F(Button, RingCornersFollowThePlatformFrame) {
  const QImage img = Shot(*btn_);
  // Ring 2: its top-right and bottom-left corners are in the bottom colour.
  EXPECT_EQ(PixelColor(img, 1, 1), 0xFFFFFFu);
  EXPECT_EQ(PixelColor(img, 73, 1), 0xB8B8B8u);
  EXPECT_EQ(PixelColor(img, 1, 23), 0xB8B8B8u);
  EXPECT_EQ(PixelColor(img, 72, 1), 0xFFFFFFu);
  EXPECT_EQ(PixelColor(img, 1, 22), 0xFFFFFFu);
  // Every pixel of the outermost ring is border.
  for (int x = 0; x < 75; ++x) {
    EXPECT_EQ(PixelColor(img, x, 0), clBlack);
    EXPECT_EQ(PixelColor(img, x, 24), clBlack);
  }
  EXPECT_EQ(PixelColor(img, 3, 3), kFace);
}

// The pixels of the caption: colours other than face and rings inside the
// face area, and their bounding box.
struct Ink {
  std::set<TColor> colours;
  QRect box;
};
// Scans inside the three rings, a 3-pixel margin, and collects every colour that differs from the
// face, together with the smallest rectangle holding them. An image of face alone gives an empty
// set and a null rectangle.
Ink InkOf(const QImage& img, TColor face) {
  Ink ink;
  for (int y = 3; y < img.height() - 3; ++y)
    for (int x = 3; x < img.width() - 3; ++x) {
      const TColor c = PixelColor(img, x, y);
      if (c == face) continue;
      ink.colours.insert(c);
      ink.box = ink.box.united(QRect(x, y, 1, 1));
    }
  return ink;
}

// The caption must contain its font colour and nothing else, so no blended edge pixels may show.
// Its left edge lies within two pixels of 37 minus half the text width. Pressed, it moves one
// pixel right and down. Disabled, it keeps its place and takes the 0xB8B8B8 shadow colour.
TEST_F(Button, CaptionCentredInTextColourAndMovedWhenPressed) {
  btn_->SetCaption(QStringLiteral("RUN"));
  btn_->SetFontColor(clBlue);
  const Ink normal = InkOf(Shot(*btn_), kFace);
  EXPECT_EQ(normal.colours, std::set<TColor>{clBlue});
  const QFont f = btn_->font();
  const int x = 75 / 2 - TextWidthEx(f, QStringLiteral("RUN")) / 2;
  const int y = 25 / 2 - TextHeightEx(f) / 2;
  EXPECT_GE(normal.box.left(), x);
  EXPECT_LE(normal.box.left(), x + 2);
  EXPECT_GE(normal.box.top(), y);
  EXPECT_LT(normal.box.bottom(), y + TextHeightEx(f));

  QTest::mousePress(btn_, Qt::LeftButton);
  const Ink pressed = InkOf(Shot(*btn_), kFace);
  EXPECT_EQ(pressed.box, normal.box.translated(1, 1));
  QTest::mouseRelease(btn_, Qt::LeftButton);

  btn_->setEnabled(false);
  const Ink disabled = InkOf(Shot(*btn_), 0xD1D1D1);
  EXPECT_EQ(disabled.colours, std::set<TColor>{0xB8B8B8});
  EXPECT_EQ(disabled.box, normal.box);
}

// Gaps between the caption's inked columns, left to right, read inside the
// rings of a grabbed button.
std::vector<int> InkGaps(const QImage& img, TColor face) {
  // run stays -1 until the first inked column, so blank columns before the caption are not
  // counted. A gap is recorded only when ink follows it, so blank columns after the caption are
  // not counted either, and neighbouring inked columns add no gap.
  std::vector<int> gaps;
  int run = -1;  // no ink seen yet
  for (int x = 3; x < img.width() - 3; ++x) {
    bool ink = false;
    for (int y = 3; y < img.height() - 3 && !ink; ++y) ink = PixelColor(img, x, y) != face;
    if (ink) {
      if (run > 0) gaps.push_back(run);
      run = 0;
    } else if (run >= 0) {
      ++run;
    }
  }
  return gaps;
}

// Captions read as ordinary text: the gaps at the blanks are the widest
// ones, and the letters of a word stand evenly apart.  Advances rounded
// glyph by glyph used to tear "DISCONNE CT" apart and swallow the blank of
// "ShowALE settings dialog...".  (Trailing dots stand wider apart than
// letters in some faces, so the captions are measured without them.)
TEST_F(Button, CaptionLettersEvenAndBlanksKept) {
  const char* const families[] = {"Liberation Sans", "DejaVu Sans"};
  const char* const captions[] = {"DISCONNECT", "CONNECT STATION",
                                  "Start Brenmoravik run mode at program startup",
                                  "Show ALE settings dialog", "Copy modem information to clipboard"};
  for (const char* family : families) {
    for (const char* caption : captions) {
      const QString text = QString::fromLatin1(caption);
      QFont f{QString::fromLatin1(family)};
      f.setPointSize(8);
      btn_->setFont(f);
      btn_->SetCaption(text);
      // The button is made 20 pixels wider than the text, so the whole caption fits inside the
      // rings with room on both sides.
      btn_->resize(TextWidthEx(f, text) + 20, 25);
      std::vector<int> gaps = InkGaps(Shot(*btn_), kFace);
      const auto blanks = static_cast<size_t>(text.count(QLatin1Char(' ')));
      ASSERT_GT(gaps.size(), blanks) << family << ": " << caption;
      // With the gaps sorted widest first, the first blanks entries stand for the word gaps and
      // the rest for gaps inside words. Each word gap must be wider than any gap inside a word,
      // and gaps inside words may differ by one pixel at most.
      std::sort(gaps.begin(), gaps.end(), std::greater<int>());
      const std::vector<int> inWords(gaps.begin() + static_cast<long>(blanks), gaps.end());
      // The ASSERT_GT above leaves at least one gap inside a word, so dereferencing max_element
      // and min_element here is valid.
      const int widestInWord = *std::max_element(inWords.begin(), inWords.end());
      const int narrowestInWord = *std::min_element(inWords.begin(), inWords.end());
      if (blanks > 0) {
        EXPECT_GT(gaps[blanks - 1], widestInWord) << family << ": " << caption;
      }
      EXPECT_LE(widestInWord - narrowestInWord, 1) << family << ": " << caption;
    }
  }
}

// With PaintDown and Down both set, the caption is drawn with FontDown, so it must be clRed alone.
// The 16-pixel font makes it taller than the caption of the up button.
TEST_F(Button, LitDownUsesFontDown) {
  btn_->SetCaption(QStringLiteral("ON"));
  btn_->SetPaintDown(true);
  btn_->SetColorDown(clLime);
  QFont big = btn_->font();
  big.setPixelSize(16);
  btn_->SetFontDown(TCanvasFont{big, clRed});
  const Ink up = InkOf(Shot(*btn_), kFace);
  btn_->SetDown(true);
  const Ink down = InkOf(Shot(*btn_), clLime);
  EXPECT_EQ(down.colours, std::set<TColor>{clRed});
  EXPECT_GT(down.box.height(), up.box.height());
}

// A disabled caption is the disabled face's shadow, except on a lit face
// when the button names a caption colour of its own for that look.
TEST_F(Button, DisabledCaptionColourPerLook) {
  struct Case {
    const char* name;
    bool litDown;
    TColor downDisabled;  // clNone: none named
    TColor face, caption;
  };
  // Only the lit row that names a colour shows that colour. Every other row shows the shadow of
  // the disabled face: 0xB8B8B8 on the up face, and 0x00CD00 for lime, which is disabled to
  // 0x00E600.
  const Case cases[] = {
      {"up, none named", false, clNone, 0xD1D1D1, 0xB8B8B8},
      {"up, one named", false, 0x404040, 0xD1D1D1, 0xB8B8B8},
      {"lit, none named", true, clNone, 0x00E600, 0x00CD00},
      {"lit, one named", true, 0x404040, 0x00E600, 0x404040},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    delete btn_;
    SetUp();
    btn_->SetCaption(QStringLiteral("STOP"));
    btn_->SetPaintDown(true);
    btn_->SetColorDown(clLime);
    btn_->SetFontColorDownDisabled(c.downDisabled);
    EXPECT_EQ(btn_->FontColorDownDisabled(), c.downDisabled);
    btn_->SetDown(c.litDown);
    btn_->setEnabled(false);
    const Ink ink = InkOf(Shot(*btn_), c.face);
    // Reads the face just inside the rings, away from the caption's centre, to check that the
    // disabled face colour is right.
    EXPECT_EQ(PixelColor(Shot(*btn_), 37, 4), c.face);
    EXPECT_EQ(ink.colours.count(c.caption), 1u);
    btn_->setEnabled(true);
    const Ink enabled = InkOf(Shot(*btn_), c.litDown ? clLime : kFace);
    EXPECT_EQ(enabled.colours.count(c.downDisabled), 0u) << "the named colour shows only while disabled";
  }
}

// Pixels in the glyph's background colour are left out, the green pixels take the current caption
// colour, and the red dot is drawn as it is. The glyph replaces the caption text, is centred, and
// moves one pixel right and down when pressed.
TEST_F(Button, GlyphBackgroundLeftOutAndGreenTakesTheTextColour) {
  // 9 x 9: white background (bottom-left), a green cross and one red dot.
  QImage glyph(9, 9, QImage::Format_RGB32);
  glyph.fill(Qt::white);
  for (int i = 0; i < 9; ++i) {
    glyph.setPixel(i, 4, qRgb(0, 255, 0));
    glyph.setPixel(4, i, qRgb(0, 255, 0));
  }
  glyph.setPixel(0, 0, qRgb(255, 0, 0));
  btn_->SetCaption(QStringLiteral("ignored"));
  btn_->SetCaptionBitmap(glyph);
  btn_->SetFontColor(clNavy);
  const int gx = 75 / 2 - 9 / 2;  // 33
  const int gy = 25 / 2 - 9 / 2;  // 8
  struct Case {
    const char* name;
    std::function<void(Button&)> set;
    TColor face, ink;
    int shift;
  };
  const Case cases[] = {
      {"normal", [](Button&) {}, kFace, clNavy, 0},
      {"disabled", [](Button& t) { t.btn_->setEnabled(false); }, 0xD1D1D1, 0xB8B8B8, 0},
      {"pressed", [](Button& t) { QTest::mousePress(t.btn_, Qt::LeftButton); }, kFace, clNavy, 1},
      {"lit down",
       [](Button& t) {
         t.btn_->SetPaintDown(true);
         t.btn_->SetColorDown(clYellow);
         t.btn_->SetFontDown(TCanvasFont{t.btn_->font(), clMaroon});
         t.btn_->SetDown(true);
       },
       clYellow, clMaroon, 0},
  };
  // All rows run on the same button, so the end of each loop undoes the press, the disabling and
  // Down before the next row.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.set(*this);
    const QImage img = Shot(*btn_);
    const int x = gx + c.shift;
    const int y = gy + c.shift;
    // x+4, y+1 lies on the vertical bar of the cross and x+8, y+4 on the right end of the
    // horizontal bar; x+8, y+8 is a background corner.
    EXPECT_EQ(PixelColor(img, x + 4, y + 1), c.ink);
    EXPECT_EQ(PixelColor(img, x + 8, y + 4), c.ink);
    EXPECT_EQ(PixelColor(img, x, y), clRed);
    EXPECT_EQ(PixelColor(img, x + 1, y + 1), c.face);  // background left out
    EXPECT_EQ(PixelColor(img, x + 8, y + 8), c.face);
    const Ink ink = InkOf(img, c.face);
    // The ink box must be exactly the 9 x 9 glyph, whose edges are fixed by the red dot at 0,0 and
    // the ends of the cross.
    EXPECT_EQ(ink.box, QRect(x, y, 9, 9));
    EXPECT_EQ(ink.colours, (std::set<TColor>{c.ink, clRed}));
    QTest::mouseRelease(btn_, Qt::LeftButton);
    btn_->setEnabled(true);
    btn_->SetDown(false);
  }
  // A null image clears the glyph: the caption shows again.
  btn_->SetCaptionBitmap(QImage());
  EXPECT_TRUE(btn_->CaptionBitmap().isNull());
  EXPECT_NE(InkOf(Shot(*btn_), kFace).box, QRect(gx, gy, 9, 9));
}

// Focus needs an active window, so the host is shown and the test waits for activation first. The
// focus frame is drawn in the border colour, here red, one pixel inside the third ring: row 3,
// column 3, row 24 - 3 = 21 and column 74 - 3 = 71. A pressed button has only two rings, so there
// the frame moves out to row 2 and column 2.
TEST_F(Button, FocusFrameJustInsideTheRingsOnlyWithTabStop) {
  host_.show();
  host_.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&host_));
  btn_->SetColorBorder(clRed);
  btn_->setFocus();
  ASSERT_TRUE(btn_->hasFocus());
  QImage img = Shot(*btn_);
  EXPECT_EQ(PixelColor(img, 37, 3), kFace);  // no TabStop: no frame
  btn_->SetTabStop(true);
  img = Shot(*btn_);
  EXPECT_EQ(PixelColor(img, 37, 3), clRed);
  EXPECT_EQ(PixelColor(img, 3, 12), clRed);
  EXPECT_EQ(PixelColor(img, 37, 21), clRed);
  EXPECT_EQ(PixelColor(img, 71, 12), clRed);
  EXPECT_EQ(PixelColor(img, 37, 2), 0xFFFFFFu);  // the third ring is intact
  EXPECT_EQ(PixelColor(img, 37, 4), kFace);
  // Pressed: two rings, the frame moves out by one.
  QTest::mousePress(btn_, Qt::LeftButton);
  img = Shot(*btn_);
  EXPECT_EQ(PixelColor(img, 37, 2), clRed);
  EXPECT_EQ(PixelColor(img, 2, 12), clRed);
  QTest::mouseRelease(btn_, Qt::LeftButton);
}

// Without TabStop a click leaves the focus on the other widget; with TabStop a click moves the
// focus to the button.
TEST_F(Button, PressTakesTheFocusOnlyWithTabStop) {
  auto* other = new QWidget(&host_);
  other->setFocusPolicy(Qt::StrongFocus);
  host_.show();
  host_.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&host_));
  other->setFocus();
  QTest::mouseClick(btn_, Qt::LeftButton);
  EXPECT_TRUE(other->hasFocus());
  btn_->SetTabStop(true);
  QTest::mouseClick(btn_, Qt::LeftButton);
  EXPECT_TRUE(btn_->hasFocus());
}

// Entering and leaving each emit their signal once and set or clear Hovered. On a disabled button
// neither signal fires and Hovered stays false.
TEST_F(Button, HoverSignalsAndDisabledSilence) {
  QSignalSpy enter(btn_, &TMyButton::OnMouseEnter);
  QSignalSpy leave(btn_, &TMyButton::OnMouseLeave);
  Enter();
  EXPECT_TRUE(btn_->Hovered());
  Leave();
  EXPECT_FALSE(btn_->Hovered());
  EXPECT_EQ(enter.count(), 1);
  EXPECT_EQ(leave.count(), 1);
  btn_->setEnabled(false);
  Enter();
  Leave();
  EXPECT_FALSE(btn_->Hovered());
  EXPECT_EQ(enter.count(), 1);
  EXPECT_EQ(leave.count(), 1);
}

// OnClick fires on a release over the button, and Pressed is still true inside the handler. A
// release at 90,5, beyond the 75-pixel width, clears Pressed without a click.
TEST_F(Button, LeftReleaseOverTheButtonClicksWithThePressedLookStillOn) {
  QSignalSpy clicks(btn_, &TMyButton::OnClick);
  QSignalSpy rclicks(btn_, &TMyButton::OnRClick);
  bool pressedDuringClick = false;
  QObject::connect(btn_, &TMyButton::OnClick, [&] { pressedDuringClick = btn_->Pressed(); });
  QTest::mousePress(btn_, Qt::LeftButton);
  EXPECT_TRUE(btn_->Pressed());
  EXPECT_EQ(clicks.count(), 0);  // not on the press
  QTest::mouseRelease(btn_, Qt::LeftButton);
  EXPECT_EQ(clicks.count(), 1);
  EXPECT_TRUE(pressedDuringClick);
  EXPECT_FALSE(btn_->Pressed());
  // Released away from the button: no click, but the pressed look ends.
  QTest::mousePress(btn_, Qt::LeftButton);
  QTest::mouseRelease(btn_, Qt::LeftButton, {}, QPoint(90, 5));
  EXPECT_EQ(clicks.count(), 1);
  EXPECT_FALSE(btn_->Pressed());
  EXPECT_EQ(rclicks.count(), 0);
}

// A right press shows the pressed look, and its release emits OnRClick alone; a middle-button
// click emits neither signal.
TEST_F(Button, RightClickRunsOnRClickOnly) {
  QSignalSpy clicks(btn_, &TMyButton::OnClick);
  QSignalSpy rclicks(btn_, &TMyButton::OnRClick);
  QTest::mousePress(btn_, Qt::RightButton);
  EXPECT_TRUE(btn_->Pressed());
  QTest::mouseRelease(btn_, Qt::RightButton);
  EXPECT_FALSE(btn_->Pressed());
  EXPECT_EQ(clicks.count(), 0);
  EXPECT_EQ(rclicks.count(), 1);
  QTest::mouseClick(btn_, Qt::MiddleButton);
  EXPECT_EQ(clicks.count(), 0);
  EXPECT_EQ(rclicks.count(), 1);
}

// The release that ends a double click emits no click, whether or not a plain press came before
// it. So each double click counts once and toggles Down once, and a later single click counts as
// usual.
TEST_F(Button, DoubleClickClicksOnceAndToggleOnce) {
  btn_->SetChecker(true);
  QSignalSpy clicks(btn_, &TMyButton::OnClick);
  // As the window system delivers it: press, release, press, double
  // click, release.
  QTest::mousePress(btn_, Qt::LeftButton);
  QTest::mouseRelease(btn_, Qt::LeftButton);
  QTest::mousePress(btn_, Qt::LeftButton);
  QTest::mouseDClick(btn_, Qt::LeftButton);
  EXPECT_TRUE(btn_->Pressed());  // the second press shows the pressed look
  QTest::mouseRelease(btn_, Qt::LeftButton);
  EXPECT_EQ(clicks.count(), 1);
  EXPECT_TRUE(btn_->Down());
  // Without the second plain press.
  QTest::mouseClick(btn_, Qt::LeftButton);
  QTest::mouseDClick(btn_, Qt::LeftButton);
  QTest::mouseRelease(btn_, Qt::LeftButton);
  EXPECT_EQ(clicks.count(), 2);
  EXPECT_FALSE(btn_->Down());
  // The next single click clicks again.
  QTest::mouseClick(btn_, Qt::LeftButton);
  EXPECT_EQ(clicks.count(), 3);
}

// Space, Return and Enter each click on every press, auto-repeats included, so three presses give
// three clicks per key. Releases add none and leave Pressed false. Any other key is not accepted,
// so it passes on to the parent.
TEST_F(Button, EnterAndSpaceClickOncePerKeyDownIncludingRepeats) {
  QSignalSpy clicks(btn_, &TMyButton::OnClick);
  int expected = 0;
  for (int key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
    Key(key, false);
    Key(key, true);
    Key(key, true);
    expected += 3;
    EXPECT_EQ(clicks.count(), expected) << key;
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(btn_, &release);
    EXPECT_EQ(clicks.count(), expected) << key;
    EXPECT_FALSE(btn_->Pressed());
  }
  QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
  QApplication::sendEvent(btn_, &other);
  EXPECT_FALSE(other.isAccepted());  // goes on to the window
  EXPECT_EQ(clicks.count(), expected);
}

// A disabled, checkable button stays up and emits nothing for the mouse, for keys or for Click
// called from code.
TEST_F(Button, DisabledIgnoresMouseKeysAndCodeClicks) {
  btn_->SetChecker(true);
  QSignalSpy clicks(btn_, &TMyButton::OnClick);
  QSignalSpy rclicks(btn_, &TMyButton::OnRClick);
  btn_->setEnabled(false);
  // Qt would not even deliver the mouse to a disabled widget; the handlers
  // are called directly to show that they ignore it as well.
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(15, 15), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(15, 15), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(btn_, &press);
  QApplication::sendEvent(btn_, &release);
  Key(Qt::Key_Space, false);
  Key(Qt::Key_Return, false);
  btn_->Click();
  EXPECT_EQ(clicks.count(), 0);
  EXPECT_EQ(rclicks.count(), 0);
  EXPECT_FALSE(btn_->Down());
  EXPECT_FALSE(btn_->Pressed());
}

// With Checker on, Down flips before OnClick runs, so the handler sees true on the first click and
// false on the second. SetDown and setChecked act on the same state, yet neither emits OnClick.
// Click from code still works on a hidden button and toggles it.
TEST_F(Button, CheckerTogglesBeforeTheHandlerAndCodeWritesNeverClick) {
  btn_->SetChecker(true);
  QSignalSpy clicks(btn_, &TMyButton::OnClick);
  std::vector<bool> seen;
  QObject::connect(btn_, &TMyButton::OnClick, [&] { seen.push_back(btn_->Down()); });
  QTest::mouseClick(btn_, Qt::LeftButton);
  QTest::mouseClick(btn_, Qt::LeftButton);
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
  btn_->SetDown(true);
  btn_->setChecked(false);
  btn_->SetDown(true);
  EXPECT_EQ(clicks.count(), 2);
  EXPECT_TRUE(btn_->isChecked());
  // A hidden button clicked from code works (hidden switches of the
  // function keys).
  btn_->hide();
  btn_->Click();
  EXPECT_FALSE(btn_->Down());
  EXPECT_EQ(clicks.count(), 3);
}

// With PaintDown on, the face centre follows Down at once: it turns lime, then back to the face
// colour.
TEST_F(Button, WritingDownRepaintsTheLitLook) {
  btn_->SetPaintDown(true);
  btn_->SetColorDown(clLime);
  EXPECT_EQ(PixelColor(Shot(*btn_), 37, 12), kFace);
  btn_->SetDown(true);
  EXPECT_EQ(PixelColor(Shot(*btn_), 37, 12), clLime);
  btn_->SetDown(false);
  EXPECT_EQ(PixelColor(Shot(*btn_), 37, 12), kFace);
}

// An exception from an OnClick handler is caught by the button and reported through the platform
// error box. Here a capturing handler returning 1 stands in for the box, and the pressed look
// still ends. The handler is cleared before the checks, so a failing check cannot leave it in
// place.
TEST_F(Button, AFailingHandlerShowsAnErrorBoxAndTheButtonGoesOn) {
  QStringList boxes;
  platform::SetErrorBoxHandler([&](const QString& t) {
    boxes << t;
    return 1;
  });
  QObject::connect(btn_, &TMyButton::OnClick, [] { throw std::runtime_error("handler broke"); });
  QTest::mouseClick(btn_, Qt::LeftButton);
  platform::SetErrorBoxHandler({});
  EXPECT_EQ(boxes, QStringList{"handler broke"});
  EXPECT_FALSE(btn_->Pressed());
}

// ModalResult: the dialog closes after the handler, with the button's
// result; a handler that closes the dialog itself has the last word.
TEST(ButtonModalResult, ClosesTheDialogAfterTheHandler) {
  struct Case {
    int result;
    int handlerCloses;  // 0: the handler leaves the dialog open
    int expected;
  };
  // In the last row the handler closes the dialog with 42 itself, so exec returns 42 rather than
  // mrOk.
  const Case cases[] = {{mrOk, 0, mrOk}, {mrYes, 0, mrYes}, {mrNo, 0, mrNo}, {mrOk, 42, 42}};
  for (const Case& c : cases) {
    QDialog dialog;
    auto* btn = new TMyButton(QStringLiteral("OK"), &dialog);
    btn->SetModalResult(c.result);
    bool visibleInHandler = false;
    QObject::connect(btn, &TMyButton::OnClick, [&] {
      visibleInHandler = dialog.isVisible();
      if (c.handlerCloses != 0) dialog.done(c.handlerCloses);
    });
    // The click is queued, so it runs inside the event loop of dialog.exec, and the dialog is
    // still visible when the handler runs.
    QTimer::singleShot(0, btn, [btn] { QTest::mouseClick(btn, Qt::LeftButton); });
    QTimer::singleShot(5000, &dialog, [&] { dialog.done(-1); });  // never hang
    EXPECT_EQ(dialog.exec(), c.expected) << c.result;
    EXPECT_TRUE(visibleInHandler);
  }
}

// A click on a button without a result leaves a modal dialog open, and a button with mrOk does not
// close a dialog shown without modality.
TEST(ButtonModalResult, NoResultOrAModelessWindowStaysOpen) {
  QDialog dialog;
  auto* plain = new TMyButton(QStringLiteral("Apply"), &dialog);
  auto* ok = new TMyButton(QStringLiteral("OK"), &dialog);
  ok->SetModalResult(mrOk);
  dialog.show();  // not modal: a result does not close it
  QTest::mouseClick(ok, Qt::LeftButton);
  EXPECT_TRUE(dialog.isVisible());
  dialog.hide();
  int rc = -2;
  QTimer::singleShot(0, plain, [&] {
    QTest::mouseClick(plain, Qt::LeftButton);
    rc = dialog.isVisible() ? 0 : 1;
    dialog.done(5);
  });
  EXPECT_EQ(dialog.exec(), 5);
  EXPECT_EQ(rc, 0);
}

}  // namespace
