// Lamp colours on the two kinds of control that take them, and on others
// that must not change.

#include "foundation/controls/GlowPaint.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPalette>
#include <QPushButton>

#include "foundation/controls/MyPanel.h"
#include "foundation/controls/MyProgressBar.h"

namespace {

// One expected look: the glow state and the upper, lower and font colours it must set.
struct Want {
  int state;
  TColor upper, lower, font;
};
// Colours as #RRGGBB, turned into the platform form by RgbHex.
const Want kStates[] = {
    {gsWhiteOn, RgbHex(0xFFFFFF), RgbHex(0xE1E1E1), RgbHex(0x000000)},
    {gsWhiteOff, RgbHex(0xFFFFFF), RgbHex(0xE1E1E1), RgbHex(0x808080)},
    {gsGreen, RgbHex(0x65FF65), RgbHex(0x00FF00), RgbHex(0x000000)},
    {gsRed, RgbHex(0xFF4646), RgbHex(0xFF0000), RgbHex(0xFFFFFF)},
    {gsYellow, RgbHex(0xFFFF0A), RgbHex(0xFFFF00), RgbHex(0x000000)},
    {gsLightBlue, RgbHex(0xDFEEFF), RgbHex(0xBBDDFF), RgbHex(0x000000)},
    {gsLightGreen, RgbHex(0xEAFFDF), RgbHex(0xCAFFBB), RgbHex(0x000000)},
    {-1, RgbHex(0xFFFFFF), RgbHex(0xE1E1E1), RgbHex(0x808080)},
    {42, RgbHex(0xFFFFFF), RgbHex(0xE1E1E1), RgbHex(0x808080)},
};

// Each row starts from a fresh panel whose ColorFill holds a marker value. This shows that
// SetGlowColor writes Color, Color2 and FontColor and leaves ColorFill alone. States -1 and 42 are
// outside the named set and must fall back to the gsWhiteOff colours.
TEST(SetGlowColor, PanelTakesBothHalvesAndTheFont) {
  for (const Want& w : kStates) {
    TMyPanel panel;
    panel.SetColorFill(0x123456);
    SetGlowColor(&panel, w.state);
    EXPECT_EQ(panel.Color(), w.upper) << w.state;
    EXPECT_EQ(panel.Color2(), w.lower) << w.state;
    EXPECT_EQ(panel.FontColor(), w.font) << w.state;
    EXPECT_EQ(panel.ColorFill(), 0x123456u) << w.state << ": only the glow colours change";
  }
}

// On a progress bar the two glow colours go to the bar fills, not to the background, which keeps
// its marker 0x010203.
TEST(SetGlowColor, ProgressBarTakesItsBarFillsAndTheFont) {
  for (const Want& w : kStates) {
    TMyProgressBar bar;
    bar.SetColorFillBack(0x010203);
    SetGlowColor(&bar, w.state);
    EXPECT_EQ(bar.ColorFillBar(), w.upper) << w.state;
    EXPECT_EQ(bar.ColorFillBar2(), w.lower) << w.state;
    EXPECT_EQ(bar.FontColor(), w.font) << w.state;
    EXPECT_EQ(bar.ColorFillBack(), 0x010203u) << w.state;
  }
}

// Controls of any other type, and a null pointer, are passed without a crash and without any
// change to their palettes.
TEST(SetGlowColor, OtherControlsStayAsTheyAre) {
  QLabel label(QStringLiteral("x"));
  QPushButton button(QStringLiteral("y"));
  const QPalette labelBefore = label.palette();
  const QPalette buttonBefore = button.palette();
  SetGlowColor(&label, gsRed);
  SetGlowColor(&button, gsGreen);
  SetGlowColor(nullptr, gsGreen);
  EXPECT_EQ(label.palette(), labelBefore);
  EXPECT_EQ(button.palette(), buttonBefore);
}

// ShowLamp sets the caption and the glow colours in one call; the null call at the end only has to
// return without crashing.
TEST(SetGlowColor, LampSetsCaptionAndColour) {
  TMyPanel panel;
  ShowLamp(&panel, QStringLiteral("TRAFFIC"), gsGreen);
  EXPECT_EQ(panel.Caption(), "TRAFFIC");
  EXPECT_EQ(panel.Color(), RgbHex(0x65FF65));
  ShowLamp(nullptr, QStringLiteral("x"), gsGreen);
}

// Both white states are tried. Each lamp must be a child of the strip with GlowPaint on, a fixed
// size of the given width by 17 pixels, an 11-pixel font and the colours that GlowColorsOf gives
// for its state.
TEST(NewLamp, StripLampTakesParentCaptionSizeFontAndState) {
  QWidget strip;
  for (int state : {gsWhiteOn, gsWhiteOff}) {
    TMyPanel* lamp = NewLamp(&strip, QStringLiteral("SCAN"), 44, state);
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(lamp->parentWidget(), &strip);
    EXPECT_TRUE(lamp->GlowPaint());
    EXPECT_EQ(lamp->Caption(), "SCAN");
    EXPECT_EQ(lamp->minimumSize(), QSize(44, 17));
    EXPECT_EQ(lamp->maximumSize(), QSize(44, 17));
    EXPECT_EQ(lamp->font().pixelSize(), 11);
    const TGlowColors want = GlowColorsOf(state);
    EXPECT_EQ(lamp->Color(), want.Upper) << state;
    EXPECT_EQ(lamp->Color2(), want.Lower) << state;
    EXPECT_EQ(lamp->FontColor(), want.Font) << state;
  }
}

}  // namespace
