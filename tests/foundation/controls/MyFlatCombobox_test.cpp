/*
 * Checks the flat combobox's drawing, focus, press and hover behaviour by grabbing the widget into
 * an image and comparing single pixels with the colours the fixture assigned. The fixture places a
 * line edit before the combobox in one window so Tab can carry focus into it. It gives the button,
 * focus and field three distinct colours, fixes the width at 120 and waits for the window to be
 * exposed before any test runs. Expected columns are derived from the widget width and
 * kThumbWidth: a one-pixel black frame, an inner ring in the field colour, a gap, a separator, the
 * button face and a three-row arrow.
 */
#include "foundation/controls/MyFlatCombobox.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Three different colours, so every painted region can be told from its neighbours by a single
// pixel read.
constexpr TColor kButton = 0xFEDCC7;
constexpr TColor kFocus = 0xB3FFFD;
constexpr TColor kField = 0xE0F0FF;

// Converts the grabbed pixel to TColor so it compares directly with the control's colour
// properties and clBlack.
TColor PixelAt(const QImage& image, int x, int y) { return FromQColor(image.pixelColor(x, y)); }

class FlatCombo : public ::testing::Test {
 protected:
  void SetUp() override {
    window_.setWindowFlags(Qt::Window);
    auto* layout = new QVBoxLayout(&window_);
    // Holds focus first, so the focus test can Tab from it into the combobox.
    before_ = new QLineEdit(&window_);
    combo_ = new TMyFlatCombobox(&window_);
    combo_->addItems({"COM/USB", "LAN"});
    combo_->setCurrentIndex(0);
    combo_->ButtonColor = kButton;
    combo_->FocusColor = kFocus;
    combo_->SetColor(kField);
    combo_->Loaded();
    // The drawing test asserts this width of 120, and all its column positions are counted from
    // it.
    combo_->setFixedWidth(120);
    layout->addWidget(before_);
    layout->addWidget(combo_);
    window_.show();
    // Grabs and focus checks need a mapped window, so an unexposed one fails here rather than in a
    // later pixel check.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
  }
  // Renders only the combobox, so image coordinates are widget-local with (0,0) on its frame.
  QImage Grab() { return combo_->grab().toImage(); }

  QWidget window_;
  QLineEdit* before_ = nullptr;
  TMyFlatCombobox* combo_ = nullptr;
};

TEST_F(FlatCombo, DrawsFrameButtonGapSeparatorAndArrow) {
  const QImage img = Grab();
  const int w = img.width();
  const int h = img.height();
  ASSERT_EQ(w, 120);
  ASSERT_EQ(h, 21);
  const int t = TMyFlatCombobox::kThumbWidth;
  // l0 is the first gap column. With w 120 it is 117 minus kThumbWidth, so the gap covers l0 to
  // l0+3, the separator sits at l0+4 and the face starts at l0+5.
  const int l0 = w - t - 3;
  // Outer frame black, inner ring in the field colour.
  for (auto [x, y] : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}, {50, 0}, {50, h - 1}, {0, 10}})
    EXPECT_EQ(PixelAt(img, x, y), clBlack) << x << "," << y;
  // l0-1 is the last field column before the gap, and it must still show the inner ring colour.
  for (auto [x, y] : {std::pair{1, 1}, {1, h - 2}, {l0 - 1, 1}, {2, 10}})
    EXPECT_EQ(PixelAt(img, x, y), kField) << x << "," << y;
  // The 5-pixel gap in the field colour, then the separator, then the face.
  for (int x = l0; x < l0 + 4; ++x) EXPECT_EQ(PixelAt(img, x, 5), kField) << x;
  // The separator runs the full inner height, rows 1 to h-2, without touching the frame rows.
  for (int y = 1; y < h - 1; ++y) EXPECT_EQ(PixelAt(img, l0 + 4, y), clBlack) << y;
  EXPECT_EQ(PixelAt(img, l0 + 5, 3), kButton);
  EXPECT_EQ(PixelAt(img, w - 2, h - 2), kButton);
  EXPECT_EQ(PixelAt(img, w - 1, 5), clBlack);  // the face stops at the frame
  // Arrow: 5, 3 and 1 pixels from (W - t div 2 - 3, 10).
  const int x0 = w - t / 2 - 3;
  for (int x = x0 - 1; x <= x0 + 5; ++x) {
    EXPECT_EQ(PixelAt(img, x, 10), x >= x0 && x <= x0 + 4 ? clBlack : kButton) << x;
    EXPECT_EQ(PixelAt(img, x, 11), x >= x0 + 1 && x <= x0 + 3 ? clBlack : kButton) << x;
    EXPECT_EQ(PixelAt(img, x, 12), x == x0 + 2 ? clBlack : kButton) << x;
    EXPECT_EQ(PixelAt(img, x, 9), kButton) << x;
  }
}

TEST_F(FlatCombo, WithoutBorderColourTheFrameTakesTheFieldColourAndNoSeparator) {
  // With no border colour, the frame and the separator are painted in the field colour. ArrowColor
  // gives the arrow a colour that differs from both.
  combo_->BorderColor = clNone;
  combo_->ArrowColor = clRed;
  const QImage img = Grab();
  const int l0 = img.width() - TMyFlatCombobox::kThumbWidth - 3;
  EXPECT_EQ(PixelAt(img, 0, 0), kField);
  EXPECT_EQ(PixelAt(img, img.width() - 1, 10), kField);
  EXPECT_EQ(PixelAt(img, l0 + 4, 5), kField);
  EXPECT_EQ(PixelAt(img, img.width() - TMyFlatCombobox::kThumbWidth / 2 - 3, 10), clRed);
}

TEST_F(FlatCombo, TabbingInTurnsTheFieldToTheFocusColourAndLeavingRestoresIt) {
  before_->setFocus();
  // Lets the focus change be delivered before it is asserted.
  QApplication::processEvents();
  ASSERT_TRUE(before_->hasFocus());
  QTest::keyClick(before_, Qt::Key_Tab);
  QApplication::processEvents();
  ASSERT_TRUE(combo_->hasFocus());
  EXPECT_TRUE(combo_->ForceDrawFocused());
  QImage img = Grab();
  // Both the inner ring and the field interior switch to the focus colour.
  EXPECT_EQ(PixelAt(img, 1, 1), kFocus);
  EXPECT_EQ(PixelAt(img, 2, 10), kFocus);
  EXPECT_EQ(PixelAt(img, 0, 0), clBlack);                  // the frame does not change
  EXPECT_EQ(PixelAt(img, img.width() - 3, 3), kButton);    // nor the button

  // Moves focus back out of the combobox with the same reason by which it arrived.
  before_->setFocus(Qt::TabFocusReason);
  QApplication::processEvents();
  EXPECT_FALSE(combo_->ForceDrawFocused());
  img = Grab();
  EXPECT_EQ(PixelAt(img, 1, 1), kField);
  // Leaving must restore the normal colour as the current one, not keep the focus colour.
  EXPECT_EQ(combo_->Color(), combo_->NormalColor());
}

TEST_F(FlatCombo, ArrowMovesOnePixelWhileTheMouseIsHeld) {
  const int x0 = combo_->width() - TMyFlatCombobox::kThumbWidth / 2 - 3;
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), combo_->mapToGlobal(QPointF(5, 5)),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  // A press at (5,5) lands in the field, not on the button.
  QApplication::sendEvent(combo_, &press);
  EXPECT_TRUE(combo_->MouseDownOnControl());
  const QImage held = Grab();
  // While the button is held, the arrow is drawn one pixel right and one pixel down. Column x0 on
  // row 10 shows the face colour, row 11 spans x0+1 to x0+5, and the tip moves to x0+3 on row 13.
  EXPECT_EQ(PixelAt(held, x0, 10), kButton);
  EXPECT_EQ(PixelAt(held, x0 + 1, 11), clBlack);
  EXPECT_EQ(PixelAt(held, x0 + 5, 11), clBlack);
  EXPECT_EQ(PixelAt(held, x0 + 3, 13), clBlack);
  // The press opened the list; closing it releases the arrow even though
  // the release went to the list.
  combo_->hidePopup();
  EXPECT_FALSE(combo_->MouseDownOnControl());
  const QImage released = Grab();
  EXPECT_EQ(PixelAt(released, x0, 10), clBlack);
  EXPECT_EQ(PixelAt(released, x0 + 3, 13), kButton);
}

TEST_F(FlatCombo, EditableBoxKeepsItsEditInsideTheFrameAndLeftOfTheButton) {
  combo_->setEditable(true);
  combo_->setEditText("/dev/ttyUSB0");
  combo_->resize(combo_->width(), combo_->height());
  window_.hide();
  window_.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
  const QRect edit = combo_->lineEdit()->geometry();
  EXPECT_GE(edit.left(), 2);
  EXPECT_GE(edit.top(), 2);
  // The right bound equals l0-1, so the edit never covers the gap, separator or button. The other
  // bounds keep it off the frame and the inner ring.
  EXPECT_LE(edit.right(), combo_->width() - TMyFlatCombobox::kThumbWidth - 3 - 1);
  EXPECT_LE(edit.bottom(), combo_->height() - 3);
  const QImage img = Grab();
  EXPECT_EQ(PixelAt(img, 0, 0), clBlack);
  EXPECT_EQ(PixelAt(img, img.width() - 3, 3), kButton);
  EXPECT_EQ(combo_->currentText(), "/dev/ttyUSB0");
}

TEST_F(FlatCombo, PaintHandlerCanAskForTheStylesDrawing) {
  int calls = 0;
  // The handler clears defaultDraw, so the flat frame, separator and button are not drawn.
  combo_->OnPaint = [&](QObject* sender, bool& defaultDraw) {
    EXPECT_EQ(sender, combo_);
    ++calls;
    defaultDraw = false;
  };
  const QImage img = Grab();
  EXPECT_GE(calls, 1);
  const int l0 = img.width() - TMyFlatCombobox::kThumbWidth - 3;
  EXPECT_NE(PixelAt(img, l0 + 4, 5), clBlack);  // no flat separator drawn
  // Two rounds of event processing: if painting scheduled another paint, calls would keep growing
  // between them.
  QApplication::processEvents();
  const int after = calls;
  QApplication::processEvents();
  EXPECT_EQ(calls, after);  // no endless repaint
}

TEST_F(FlatCombo, MouseInControlFollowsEnterAndLeave) {
  // Sent directly rather than by moving the real pointer, so the result does not depend on where
  // the cursor happens to be.
  QEnterEvent enter(QPointF(3, 3), QPointF(3, 3), combo_->mapToGlobal(QPointF(3, 3)));
  QApplication::sendEvent(combo_, &enter);
  EXPECT_TRUE(combo_->MouseInControl());
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(combo_, &leave);
  EXPECT_FALSE(combo_->MouseInControl());
}

}  // namespace
