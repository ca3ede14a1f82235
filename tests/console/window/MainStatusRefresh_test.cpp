// How often the main window redraws its status while a file moves, on the
// virtual clock: the modem echoes the file at the fast-poll pace, every echo
// asks for a status refresh, and the window shows the transfer's figures at
// most four times a second, never more than a refresh interval late, with
// the final figures at once; the local time zone is asked once a minute at
// most, however many refreshes and log lines there are.
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

#include "console/window/Forms.h"
#include "console/window/Main.h"
#include "console/views/StatusRefresh.h"
#include "foundation/controls/MyProgressBar.h"
#include "support/AppFixture.h"
#include "support/HostModeModemCore.h"
#include "support/MainWindowControls.h"
#include "support/QtPrinters.h"
#include "support/CoreProbe.h"
#include "support/HmProbe.h"

namespace {

class MainStatusRefresh : public FormsFixture {
 protected:
  void SetUp() override {
    FormsFixture::SetUp();
    CreateFormsOnVirtualTime();
    // Host mode runs (stepped by hand, not paced): a fresh connection
    // record (received data is normal data), the next frame the first
    // after a start.
    Drive(Core()).con.ResetConData();
    Drive(Core()).hm.ResetForHostmodeStart();
    Drive(Core()).hm.StartPollLoop(false);
    MainControl<QLineEdit>("aedtHisCall")->setText(QStringLiteral("DL1ABC"));
    Q_EMIT MainButton("mbtnCall")->OnClick();
    Answer(3, "*** CONNECTED to DL1ABC ");
  }
  // One answer of the modem on the data channel, after a poll frame.
  static void Answer(std::uint8_t code, const QByteArray& payload) {
    Drive(Core()).hm.SendHmFrame(4, true, "G");
    Drive(Core()).hm.DoModemRx(HostModeModemCore::EncodeAnswer(4, code, payload));
  }
  // SEND FILE with `size` bytes; the data it queued, joined.
  QByteArray SendFile(qsizetype size) {
    const QString path = Inside(Core()).strAppDir + QStringLiteral("file.bin");
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(size, 'x'));
    f.close();
    Drive(Core()).hm.ClearTxData();
    frmMain->SetOpenFileDialog([path] { return path; });
    Q_EMIT MainButton("mbtnSendFile")->OnClick();
    QByteArray out;
    for (const THmDataItem& item : Inside(Inside(Core()).hm).queues.strlTxData)
      if (item.chn == 4) out += item.data;
    return out;
  }
  static QString Percent() { return MainLabel("lblPercent")->text(); }
};

TEST_F(MainStatusRefresh, FileMovingRedrawsAtMostFourTimesASecondAndEndsAtOnce) {
  const QByteArray data = SendFile(60000);
  const qsizetype headerEnd = data.indexOf('\r') + 1;
  ASSERT_GT(headerEnd, 0);
  Answer(8, data.left(headerEnd));
  ASSERT_TRUE(Inside(Core()).ft.TxRunning());
  const int zoneLookups = Inside(Core()).peerClock.ZoneLookups();

  // The echoes come 100 bytes every 10 ms, for five seconds.
  QList<qint64> changedAt;          // virtual times the percentage changed
  QList<qint64> movedAt;            // and the progress bar moved
  int barAt = MainControl<TMyProgressBar>("mpbMain")->Position();
  QList<QPair<qint64, qint64>> sent;  // (virtual time, bytes echoed by then)
  QString shown = Percent();
  qint64 pos = headerEnd;
  qint64 worstLagMs = 0;
  const qint64 start = virtualTime_.Now();
  while (virtualTime_.Now() - start < 5000) {
    Answer(8, data.mid(pos, 100));
    pos += 100;
    sent.append({virtualTime_.Now(), Inside(Core()).ft.BinTxIst()});
    Core().AddLogInfo(QStringLiteral("a line while the file moves"));
    if (MainControl<TMyProgressBar>("mpbMain")->Position() != barAt) {
      movedAt << virtualTime_.Now();
      barAt = MainControl<TMyProgressBar>("mpbMain")->Position();
    }
    const QString now = Percent();
    if (now != shown) {
      changedAt << virtualTime_.Now();
      shown = now;
    }
    // How long the count shown has been behind: since the first echo that
    // went past it.
    const qint64 count = now.section(QLatin1Char(' '), 1, 1).section(QLatin1Char('/'), 0, 0).toLongLong();
    for (const auto& [at, bytes] : sent)
      if (bytes > count) {
        worstLagMs = std::max(worstLagMs, virtualTime_.Now() - at);
        break;
      }
    Advance(10);
  }
  ASSERT_TRUE(Inside(Core()).ft.TxRunning());
  EXPECT_GE(changedAt.size(), 5 * 3) << "the figures hardly moved";
  EXPECT_GE(movedAt.size(), 5 * 3) << "the bar hardly moved";
  for (qint64 end = start + 1000; end <= virtualTime_.Now(); end += 10) {
    auto inSecond = [end](const QList<qint64>& times) {
      return std::count_if(times.begin(), times.end(), [end](qint64 t) { return t > end - 1000 && t <= end; });
    };
    ASSERT_LE(inSecond(changedAt), 4) << "percentage redrawn in the second before " << end - start << " ms";
    ASSERT_LE(inSecond(movedAt), 4) << "bar redrawn in the second before " << end - start << " ms";
  }
  EXPECT_LE(worstLagMs, TStatusRefresh::kIntervalMs);
  // 500 refreshes asked for and as many log lines: the zone is asked once
  // a minute at most.
  EXPECT_LE(Inside(Core()).peerClock.ZoneLookups() - zoneLookups, 1);

  // The last echoes: the final figures show at once, not an interval later.
  for (; pos < data.size(); pos += 100) Answer(8, data.mid(pos, 100));
  ASSERT_FALSE(Inside(Core()).ft.TxRunning());
  EXPECT_EQ(Percent(), QStringLiteral("TX: 60000/60000 (100.00%)"));
  EXPECT_EQ(MainControl<TMyProgressBar>("mpbMain")->Position(), 60000);
}

}  // namespace
