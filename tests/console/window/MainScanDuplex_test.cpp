// Two small duties of the main window around the command queue and the chat
// page: the one-shot scan-accept timer a second after start, and the duplex
// layout, which leaves both chat views at their ends.
#include <gtest/gtest.h>

#include "console/window/Forms.h"
#include "console/window/Main.h"
#include "foundation/MyRvTools.h"
#include "foundation/MyTools.h"
#include "platform/RichView.h"
#include "support/AppFixture.h"
#include "support/MainWindowControls.h"
#include "support/CoreProbe.h"
#include "support/HmProbe.h"

namespace {

class MainScanDuplex : public FormsFixture {};

int CountItems(const QStringList& queue, const QString& item) { return static_cast<int>(queue.count(item)); }

// A second after start "%W1" is queued for the data channel with both flags
// off, once; the timer has then switched itself off.  On virtual time.
TEST_F(MainScanDuplex, ScanAcceptTimerQueuesTheReleaseOnceAfterOneSecond) {
  CreateFormsOnVirtualTime();
  ASSERT_NE(frmMain, nullptr);
  const QString item = QStringLiteral("0004%W1");
  EXPECT_TRUE(Inside(Core()).timScanAcceptRelease.isSingleShot());
  EXPECT_EQ(Inside(Core()).timScanAcceptRelease.interval(), 1000);
  Advance(999);
  EXPECT_EQ(CountItems(Inside(Inside(Core()).hm).queues.strlTxCmd, item), 0) << "queued before its second";
  Advance(1);
  ASSERT_EQ(CountItems(Inside(Inside(Core()).hm).queues.strlTxCmd, item), 1) << Inside(Inside(Core()).hm).queues.strlTxCmd.join(' ').toStdString();
  EXPECT_FALSE(Inside(Core()).timScanAcceptRelease.isActive());
  Advance(1500);
  EXPECT_EQ(CountItems(Inside(Inside(Core()).hm).queues.strlTxCmd, item), 1);
}

// The duplex layout scrolls both chat views to their ends, wherever the
// operator had scrolled them.
TEST_F(MainScanDuplex, DuplexLayoutScrollsBothChatViewsToTheirEnds) {
  CreateForms();
  frmMain->resize(900, 640);
  frmMain->show();
  WaitMs(50);
  for (TRichView* view : {MainRichView("rvKvx"), MainRichView("rvDuplex")}) {
    int para = -1;
    for (int i = 0; i < 200; ++i) RvAddText(view, QStringLiteral("line %1\r").arg(i), rvsNormal, para);
  }
  WaitMs(50);
  for (TRichView* view : {MainRichView("rvKvx"), MainRichView("rvDuplex")}) {
    ASSERT_GT(view->Doc().VMax(), 0);
    view->Doc().SetVPos(0);
  }
  frmMain->SetDuplexMode();
  for (TRichView* view : {MainRichView("rvKvx"), MainRichView("rvDuplex")}) {
    EXPECT_GT(view->Doc().VPos(), 0);
    EXPECT_EQ(view->Doc().VPos(), view->Doc().VMax());
  }
}

}  // namespace
