/*
 * Checks that creating the forms makes the main window's hint object the program's current hint
 * style, with a 5000 ms hide pause, a 13-pixel font, set colours and no painted border, and that
 * destroying the forms clears it.
 */
#include <QPushButton>
#include <gtest/gtest.h>

#include "config/Setup.h"
#include "console/Forms.h"
#include "console/Main.h"
#include "console/ProgramEntry.h"
#include "foundation/controls/MyHint.h"
#include "support/AppFixture.h"

namespace {

class MainSetup : public FormsFixture {};

TEST_F(MainSetup, TheProgramsHintStyleIsActiveFromCreationUntilTheEnd) {
  CreateForms();
  // Asserted rather than expected, since every later check dereferences mhMain.
  ASSERT_NE(frmMain->mhMain, nullptr);
  EXPECT_EQ(TMyHint::Current(), frmMain->mhMain);
  EXPECT_EQ(TMyHint::HintHidePause(), 5000);
  EXPECT_EQ(frmMain->mhMain->Font.pixelSize(), 13);
  EXPECT_EQ(frmMain->mhMain->Color, clWhite);
  EXPECT_EQ(frmMain->mhMain->Color2, 0xF5DEC9u);
  EXPECT_EQ(frmMain->mhMain->ColorBorder, 0xF0CAA6u);
  EXPECT_FALSE(frmMain->mhMain->PaintBorder);
  EXPECT_EQ(frmMain->mbtnSetup->toolTip(), "Show program settings...");
  DestroyForms();
  EXPECT_EQ(TMyHint::Current(), nullptr);  // tooltips go back to the platform
}

}  // namespace
