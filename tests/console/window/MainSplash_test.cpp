// The program icon clicked while the splash window of the start is still
// up: the splash shows again at the main window's corner, the start
// display still ends on time, and later clicks behave as after the start.
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

#include "console/window/Forms.h"
#include "console/window/Main.h"
#include "console/window/ProgramEntry.h"
#include "console/views/Info.h"
#include "support/AppFixture.h"
#include "support/VirtualTimers.h"
#include "support/MainWindowControls.h"

namespace {

class MainSplash : public FormsFixture {};

TEST_F(MainSplash, IconClickDuringTheStartDisplay) {
  CreateForms();
  frmMain->show();
  // The splash of the start, on a virtual clock, half-way faded in.
  VirtualTimers& clock = virtualTime_;  // outlives the splash, which the fixture deletes
  delete frmInfo;
  frmInfo = new TfrmInfo(nullptr, clock.Source());
  WireSmallWindows();
  frmInfo->SetAlphaBlendValue(0);
  frmInfo->show();
  clock.Advance(200);
  ASSERT_TRUE(frmInfo->isVisible());
  ASSERT_LT(frmInfo->AlphaBlendValue(), 225);

  // The operator has moved the main window meanwhile; the icon click shows
  // the splash at its new corner.
  frmMain->move(frmMain->pos() + QPoint(37, 23));
  QTest::mouseClick(MainLabel("imgMainIcon"), Qt::LeftButton);
  EXPECT_TRUE(frmInfo->isVisible());
  EXPECT_EQ(frmInfo->frameGeometry().bottomRight(), frmMain->frameGeometry().bottomRight());
  EXPECT_GE(frmInfo->AlphaBlendValue(), 225);
  // The start display goes on: a click on the splash does nothing yet ...
  clock.Advance(1000);
  QTest::mouseClick(frmInfo->lblNotice, Qt::LeftButton);
  EXPECT_TRUE(frmInfo->isVisible());
  // ... and it ends five seconds after the start, fully opaque from then on.
  clock.Advance(3800);
  EXPECT_FALSE(frmInfo->isVisible());
  EXPECT_EQ(frmInfo->AlphaBlendValue(), 255);

  // Afterwards the icon shows it until it is clicked.
  QTest::mouseClick(MainLabel("imgMainIcon"), Qt::LeftButton);
  EXPECT_TRUE(frmInfo->isVisible());
  clock.Advance(60000);
  EXPECT_TRUE(frmInfo->isVisible());
  QTest::mouseClick(frmInfo->lblNotice, Qt::LeftButton);
  EXPECT_FALSE(frmInfo->isVisible());
}

}  // namespace
