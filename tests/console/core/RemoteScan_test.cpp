#include "console/core/RemoteScan.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <utility>

#include "support/QtPrinters.h"
#include "support/RemoteScanProbe.h"

namespace {

// The window and the program around the sequences, on virtual time: the
// switches show the state they are told, and every step is written down
// with the virtual time it happened at ("t=<ms> <step>").  The operator's
// clicks go to the sequences.
class FakeRemoteScanWindow final : public app::IRemoteScanView, public app::IRemoteScanHost {
 public:
  explicit FakeRemoteScanWindow(int radioType) : radioType_(radioType) {}

  void ShowRemoteDown(bool down) override {
    remoteDown = down;
    Step(down ? QStringLiteral("REMOTE down") : QStringLiteral("REMOTE up"));
  }
  void ShowScanDown(bool down) override {
    scanDown = down;
    Step(down ? QStringLiteral("SCAN down") : QStringLiteral("SCAN up"));
  }
  void ClickRemote() { sequences.ClickRemote(); }
  void ClickScan() { sequences.ClickScan(); }
  void SetScanTimer(bool on) override {
    scanTimer = on;
    Step(on ? QStringLiteral("scan timer on") : QStringLiteral("scan timer off"));
  }
  void SetCallEnabled(bool on) override {
    callEnabled = on;
    Step(on ? QStringLiteral("call enabled") : QStringLiteral("call disabled"));
  }
  void Info(const QString& text) override { Step(QStringLiteral("Info ") + text); }
  void Advice(const QString& text) override { Step(QStringLiteral("Advice ") + text); }
  int RadioType() const override { return radioType_; }
  QString ProgramDir() const override { return dir.path() + QLatin1Char('/'); }

  void WriteFile(const char* name, const QByteArray& content) {
    QFile f(dir.filePath(QString::fromLatin1(name)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
  }
  QStringList TakeSteps() { return std::exchange(steps, {}); }

  QTemporaryDir dir;
  int nowMs = 0;
  bool remoteDown = false;  // as last shown
  bool scanDown = false;
  bool scanTimer = false;
  bool callEnabled = true;
  QStringList steps;
  std::function<void()> duringWait;  // runs once, inside the next wait
  app::TRemoteScan sequences{*this, *this, TSessionClock{[this](int ms) {
                                                    Step(QStringLiteral("wait %1").arg(ms));
                                                    nowMs += ms;
                                                    // Events run while the sequence waits.
                                                    if (duringWait) std::exchange(duringWait, {})();
                                                  },
                                                  [] { return QDateTime(); }}};

 private:
  void Step(const QString& what) { steps << QStringLiteral("t=%1 %2").arg(nowMs).arg(what); }
  int radioType_;
};

QStringList Lines(std::initializer_list<const char*> lines) {
  QStringList l;
  for (const char* s : lines) l << QString::fromUtf8(s);
  return l;
}

// REMOTE on and off for the radio types: the ICOM NMEA family (TRX/Typ 4
// to 8) waits 1000 ms after remote on and 250 ms before remote off; the
// other radios go through without a wait.  The command files' lines are
// told after the wait.
TEST(RemoteScanRemote, OnAndOffForEachRadioTypeWritesTheLinesWithTheirWaits) {
  const struct {
    int radioType;
    bool nmea;
  } cases[] = {{0, false}, {1, false}, {3, false}, {4, true}, {5, true}, {6, true},
               {7, true},  {8, true},  {9, false}, {34, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.radioType);
    FakeRemoteScanWindow w(c.radioType);
    w.WriteFile("trxremgo.dat", "a\r\nb\r\n\r\nc");
    w.WriteFile("trxremend.dat", "x\ny\n");

    w.ClickRemote();
    EXPECT_TRUE(w.sequences.Remote());
    const QStringList on =
        c.nmea ? Lines({"t=0 REMOTE down", "t=0 Info Turned remote on...", "t=0 wait 1000",
                        "t=1000 Info Initialize 4 radio commands..."})
               : Lines({"t=0 REMOTE down", "t=0 Info Turned remote on...", "t=0 Info Initialize 4 radio commands..."});
    EXPECT_EQ(w.TakeSteps(), on);

    const int start = w.nowMs;
    w.ClickRemote();
    EXPECT_FALSE(w.sequences.Remote());
    const QString t0 = QStringLiteral("t=%1 ").arg(start);
    const QStringList off =
        c.nmea ? QStringList{t0 + "REMOTE up", t0 + "Info Turned remote off...", t0 + "wait 250",
                             QStringLiteral("t=%1 Info Deinitialize 2 radio commands...").arg(start + 250)}
               : QStringList{t0 + "REMOTE up", t0 + "Info Turned remote off...",
                             t0 + "Info Deinitialize 2 radio commands..."};
    EXPECT_EQ(w.TakeSteps(), off);
    EXPECT_FALSE(w.scanTimer);
    EXPECT_TRUE(w.callEnabled);
  }
}

// The remote flag is set before the wait after remote on and cleared only
// after the wait before remote off: the radio stays in remote meanwhile.
TEST(RemoteScanRemote, TheRemoteFlagCoversTheWaits) {
  FakeRemoteScanWindow w(4);
  QList<bool> during;
  app::TRemoteScan sequences(w, w, TSessionClock{[&](int) { during << sequences.Remote(); }, [] { return QDateTime(); }});
  sequences.ClickRemote();
  EXPECT_TRUE(sequences.RemoteDown());
  sequences.ClickRemote();
  EXPECT_EQ(during, (QList<bool>{true, true}));
  EXPECT_FALSE(sequences.Remote());
  EXPECT_FALSE(sequences.RemoteDown());
}

// The command files: missing or empty files only skip their line; empty
// lines count, a final line break starts no further line, CR, LF and CR LF
// all end a line.
TEST(RemoteScanRemote, CommandFileLinesAreCountedAsAStringListCountsThem) {
  const struct {
    const char* content;  // nullptr: no file
    int lines;
  } cases[] = {{nullptr, 0}, {"", 0},        {"one", 1},       {"one\n", 1},     {"one\r\n", 1},
               {"\n", 1},    {"\n\n", 2},    {"a\r\n\r\nb", 3}, {"a\rb\rc\r", 3}, {"a\n\r\nb\n", 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content == nullptr ? "(none)" : c.content);
    FakeRemoteScanWindow w(0);
    if (c.content != nullptr) w.WriteFile("trxremgo.dat", QByteArray(c.content));
    EXPECT_EQ(app::CommandFileLines(w.ProgramDir() + QStringLiteral("trxremgo.dat")), c.lines);
    w.ClickRemote();
    const QStringList steps = w.TakeSteps();
    const QString told = QStringLiteral("t=0 Info Initialize %1 radio commands...").arg(c.lines);
    EXPECT_EQ(steps.contains(told), c.lines > 0) << steps.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(steps.size(), c.lines > 0 ? 3 : 2);
  }
}

// SCAN on with REMOTE off turns REMOTE on first (with its wait), then the
// first tick finds no scan frequency and turns the scanner off again.
TEST(RemoteScanScan, ScanOnTurnsRemoteOnThenStopsForLackOfFrequencies) {
  const struct {
    int radioType;
    bool remoteBefore;
    QStringList steps;
  } cases[] = {
      {0, false,
       Lines({"t=0 SCAN down", "t=0 scan timer on", "t=0 REMOTE down", "t=0 Info Turned remote on...",
              "t=0 Info Turned scanner on...", "t=0 call disabled", "t=0 Advice No scan frequency defined!",
              "t=0 SCAN up", "t=0 scan timer off", "t=0 Info Turned scanner off...", "t=0 call enabled"})},
      {6, false,
       Lines({"t=0 SCAN down", "t=0 scan timer on", "t=0 REMOTE down", "t=0 Info Turned remote on...",
              "t=0 wait 1000", "t=1000 Info Turned scanner on...", "t=1000 call disabled",
              "t=1000 Advice No scan frequency defined!", "t=1000 SCAN up", "t=1000 scan timer off",
              "t=1000 Info Turned scanner off...", "t=1000 call enabled"})},
      // REMOTE already on: it is left alone, so no wait either.
      {6, true,
       Lines({"t=0 SCAN down", "t=0 scan timer on", "t=0 Info Turned scanner on...", "t=0 call disabled",
              "t=0 Advice No scan frequency defined!", "t=0 SCAN up", "t=0 scan timer off",
              "t=0 Info Turned scanner off...", "t=0 call enabled"})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.radioType);
    SCOPED_TRACE(c.remoteBefore);
    FakeRemoteScanWindow w(c.radioType);
    if (c.remoteBefore) {
      w.ClickRemote();
      w.nowMs = 0;
      w.TakeSteps();
    }
    w.ClickScan();
    EXPECT_EQ(w.TakeSteps(), c.steps);
    EXPECT_TRUE(w.remoteDown);
    EXPECT_TRUE(w.sequences.RemoteDown());
    EXPECT_TRUE(w.sequences.Remote());
    EXPECT_FALSE(w.scanDown);
    EXPECT_FALSE(w.sequences.ScanDown());
    EXPECT_FALSE(w.scanTimer);
    EXPECT_TRUE(w.callEnabled);
    EXPECT_EQ(w.sequences.ScanTicks(), 1);
  }
}

// REMOTE off while the scanner runs stops the scanner first, then the
// remote-off sequence runs with its wait.
TEST(RemoteScanScan, RemoteOffStopsARunningScannerFirst) {
  FakeRemoteScanWindow w(5);
  w.ClickRemote();
  HoldScanDown(w.sequences);  // the scanner as a scan list would keep it running
  EXPECT_TRUE(w.scanDown);
  w.TakeSteps();
  w.nowMs = 0;

  w.ClickRemote();
  EXPECT_EQ(w.TakeSteps(), Lines({"t=0 REMOTE up", "t=0 SCAN up", "t=0 scan timer off",
                                  "t=0 Info Turned scanner off...", "t=0 call enabled",
                                  "t=0 Info Turned remote off...", "t=0 wait 250"}));
  EXPECT_FALSE(w.scanDown);
  EXPECT_FALSE(w.sequences.ScanDown());
  EXPECT_FALSE(w.sequences.Remote());
}

// Leaving host mode releases a scanner that is still on, as the operator's
// click would (the scan timer stops, CONNECT STATION comes back), and leaves
// the remote as it is; with the scanner off it touches nothing.
TEST(RemoteScanScan, ReleaseAtLeavingHostModeClicksOnlyARunningScannerUp) {
  FakeRemoteScanWindow w(5);
  w.ClickRemote();
  HoldScanDown(w.sequences);  // the scanner as a scan list would keep it running
  w.TakeSteps();
  w.nowMs = 0;
  w.sequences.ReleaseScan();
  EXPECT_EQ(w.TakeSteps(), Lines({"t=0 SCAN up", "t=0 scan timer off", "t=0 Info Turned scanner off...",
                                  "t=0 call enabled"}));
  EXPECT_FALSE(w.scanDown);
  EXPECT_TRUE(w.remoteDown);

  w.sequences.ReleaseScan();
  EXPECT_TRUE(w.TakeSteps().isEmpty());
  EXPECT_FALSE(w.scanDown);
}

// Scan timer ticks: a tick while SCAN is up (one queued before the scanner
// stopped) does nothing; a tick while SCAN is down counts and, without a
// scan frequency, stops the scanner.  Turning the scanner on restarts the
// count.
TEST(RemoteScanScan, TicksCountOnlyWhileTheScannerRuns) {
  FakeRemoteScanWindow w(0);
  for (int i = 0; i < 3; ++i) w.sequences.ScanTick();
  EXPECT_TRUE(w.TakeSteps().isEmpty());
  EXPECT_EQ(w.sequences.ScanTicks(), 0);

  w.ClickScan();
  EXPECT_EQ(w.sequences.ScanTicks(), 1);
  w.TakeSteps();
  w.sequences.ScanTick();  // a stray tick after the stop
  EXPECT_TRUE(w.TakeSteps().isEmpty());
  EXPECT_EQ(w.sequences.ScanTicks(), 1);

  w.ClickScan();  // again: the count starts afresh
  EXPECT_EQ(w.sequences.ScanTicks(), 1);
  EXPECT_FALSE(w.scanDown);
}

// The waits run the program's events, so the operator can press F11 or
// F12 again while a sequence waits.  The sequence that was overtaken does
// not finish on top of the newer one: no "Initialize" after remote off, no
// "Deinitialize" (and no cleared remote flag) after remote on again, and
// CONNECT STATION is not left disabled by a scanner that was turned off.
TEST(RemoteScanOvertaken, ASwitchClickedDuringTheWaitEndsTheOlderSequence) {
  const struct {
    const char* name;
    bool remoteBefore;
    bool startWithScan;  // the first click: SCAN, else REMOTE
    bool clickScanDuringWait;
    QStringList steps;
    bool remoteAfter;
  } cases[] = {
      {"F11 twice", false, false, false,
       Lines({"t=0 REMOTE down", "t=0 Info Turned remote on...", "t=0 wait 1000", "t=1000 REMOTE up",
              "t=1000 Info Turned remote off...", "t=1000 wait 250",
              "t=1250 Info Deinitialize 2 radio commands..."}),
       false},
      {"F11 off then on", true, false, false,
       Lines({"t=0 REMOTE up", "t=0 Info Turned remote off...", "t=0 wait 250", "t=250 REMOTE down",
              "t=250 Info Turned remote on...", "t=250 wait 1000", "t=1250 Info Initialize 1 radio commands..."}),
       true},
      {"F12 then F12", false, true, true,
       Lines({"t=0 SCAN down", "t=0 scan timer on", "t=0 REMOTE down", "t=0 Info Turned remote on...",
              "t=0 wait 1000", "t=1000 SCAN up", "t=1000 scan timer off", "t=1000 Info Turned scanner off...",
              "t=1000 call enabled", "t=1000 Info Initialize 1 radio commands..."}),
       true},
      {"F12 then F11", false, true, false,
       Lines({"t=0 SCAN down", "t=0 scan timer on", "t=0 REMOTE down", "t=0 Info Turned remote on...",
              "t=0 wait 1000", "t=1000 REMOTE up", "t=1000 SCAN up", "t=1000 scan timer off",
              "t=1000 Info Turned scanner off...", "t=1000 call enabled", "t=1000 Info Turned remote off...",
              "t=1000 wait 250", "t=1250 Info Deinitialize 2 radio commands..."}),
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeRemoteScanWindow w(7);
    w.WriteFile("trxremgo.dat", "go\n");
    w.WriteFile("trxremend.dat", "end1\nend2\n");
    if (c.remoteBefore) {
      w.ClickRemote();
      w.nowMs = 0;
      w.TakeSteps();
    }
    w.duringWait = [&w, &c] { c.clickScanDuringWait ? w.ClickScan() : w.ClickRemote(); };
    c.startWithScan ? w.ClickScan() : w.ClickRemote();
    EXPECT_EQ(w.TakeSteps(), c.steps);
    EXPECT_EQ(w.remoteDown, c.remoteAfter);
    EXPECT_EQ(w.sequences.RemoteDown(), c.remoteAfter);
    EXPECT_EQ(w.sequences.Remote(), c.remoteAfter);
    EXPECT_FALSE(w.scanDown);
    EXPECT_FALSE(w.scanTimer);
    EXPECT_TRUE(w.callEnabled);
  }
}

}  // namespace
