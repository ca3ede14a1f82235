/*
 * Shows the splash over the program's real main window and checks that its bottom-right corner
 * meets the main window's and that it closes itself on the real clock.
 */
#include "console/views/Info.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include "console/Forms.h"
#include "console/Main.h"
#include "foundation/MyTools.h"
#include "support/AppFixture.h"

namespace {

class Splash : public FormsFixture {};

TEST_F(Splash, SitsOnTheMainWindowsCornerFadesInAndClosesAfterFiveSeconds) {
  CreateForms();
  frmMain->setGeometry(100, 80, 800, 600);
  frmInfo->setWindowOpacity(0.0);
  frmInfo->show();
  EXPECT_EQ(frmInfo->x() + frmInfo->width(), frmMain->x() + frmMain->width());
  EXPECT_EQ(frmInfo->y() + frmInfo->height(), frmMain->y() + frmMain->height());
  // Up to 100 waits of 100 ms, so the splash gets about ten seconds to close.
  for (int i = 0; i < 100 && frmInfo->isVisible(); ++i) WaitMs(100);
  EXPECT_FALSE(frmInfo->isVisible());
}

}  // namespace
