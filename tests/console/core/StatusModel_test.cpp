// The status lamps and panels as the window will show them: lamp captions
// and colours per modem mode and link state, counters, byte counts, the
// transfer percentage, and the running and stopped looks.

#include "console/core/StatusModel.h"

#include <gtest/gtest.h>

#include "console/peer/PeerRig.h"
#include "support/HmLoop.h"
#include "support/QtPrinters.h"

using app::ConTypeName, app::GpsStatusLook, app::RunLook, app::StatusInputOf, app::TGpsLook, app::TLampLook,
      app::TRunLook, app::TRunLookInput, app::TStatusInput, app::TStatusModel, app::TStatusView,
      app::TTransferLook, app::TTrxLook, app::TrxLook;

// Readable lamps in failure messages.
void PrintTo(const TLampLook& l, std::ostream* os) { *os << '"' << l.caption.toStdString() << "\"/" << int(l.glow); }

namespace {

// A fixed instant, so elapsed seconds in the speed tests are exact.
const QDateTime kT0{QDate(2026, 5, 1), QTime(10, 0, 0)};

class StatusModel : public ::testing::Test {
 protected:
  // The decimal point is fixed so expected strings use "." regardless of locale. The link is open
  // so the modem lamps are live, and speed data starts at kT0.
  StatusModel() {
    model.decimalPoint = QStringLiteral(".");
    in.linkOpen = true;
    ResetSpeedCalcAt(kT0);
  }
  void ResetSpeedCalcAt(const QDateTime& t) {
    scd = TSpeedCalcData{};
    scd.tdtStart = t;
  }
  // scd is a member passed to ComputeStatus, and the model writes its speed figures back into it,
  // as ReceivePerformanceIsBroughtUpToDate checks.
  TStatusView Update(const QDateTime& now = kT0) { return model.ComputeStatus(in, scd, now); }

  TStatusModel model;
  TStatusInput in;
  TSpeedCalcData scd;
};

// With the link closed or in standby, every lamp is off and the caption reads STANDBY. Otherwise
// PL shows bytS2 as is and SL shows bytS3 plus one: 9 gives "10" and 255 gives "256", so no byte
// wrap. DIR glows red for ISS and green for IRS. The retry mark is on only for stRequest and
// stError.
TEST_F(StatusModel, ModemLampsByModeAndLinkState) {
  struct Case {
    const char* name;
    bool linkOpen;
    TKvxS1Mode mode;
    TKvxS1Status status;
    TKvxS1Dir dir;
    std::uint8_t s2, s3;
    TLampLook traffic, pl, sl, send;
    bool retry;
  } cases[] = {
      {"link closed", false, smMirbakArq, stTraffic, sdISS, 3, 0,
       {"STANDBY", gsWhiteOff}, {"PL", gsWhiteOff}, {"SL", gsWhiteOff}, {"DIR", gsWhiteOff}, false},
      {"standby", true, smStandby, stTraffic, sdISS, 3, 0,
       {"STANDBY", gsWhiteOff}, {"PL", gsWhiteOff}, {"SL", gsWhiteOff}, {"DIR", gsWhiteOff}, false},
      {"busy", true, smChnBusy, stTraffic, sdISS, 3, 0,
       {"BUSY", gsRed}, {"PL", gsWhiteOff}, {"SL", gsWhiteOff}, {"DIR", gsWhiteOff}, false},
      {"traffic as ISS", true, smMirbakArq, stTraffic, sdISS, 3, 0,
       {"TRAFFIC", gsGreen}, {"3", gsGreen}, {"1", gsGreen}, {"ISS", gsRed}, false},
      {"traffic as IRS", true, smMirbakArq, stTraffic, sdIRS, 4, 9,
       {"TRAFFIC", gsGreen}, {"4", gsGreen}, {"10", gsGreen}, {"IRS", gsGreen}, false},
      {"request", true, smMirbakArq, stRequest, sdIRS, 2, 1,
       {"REQEST", gsRed}, {"2", gsGreen}, {"2", gsGreen}, {"IRS", gsGreen}, true},
      {"error", true, smMirbakArq, stError, sdIRS, 2, 1,
       {"ERROR", gsRed}, {"2", gsGreen}, {"2", gsGreen}, {"IRS", gsGreen}, true},
      {"idle", true, smMirbakArq, stIdle, sdIRS, 1, 0,
       {"IDLE", gsYellow}, {"1", gsGreen}, {"1", gsGreen}, {"IRS", gsGreen}, false},
      {"over", true, smMirbakArq, stOver, sdISS, 1, 0,
       {"OVER", gsYellow}, {"1", gsGreen}, {"1", gsGreen}, {"ISS", gsRed}, false},
      {"phase", true, smAmtorArq, stPhase, sdIRS, 1, 0,
       {"PHASE", gsYellow}, {"1", gsGreen}, {"1", gsGreen}, {"IRS", gsGreen}, false},
      {"synch", true, smListen, stSynch, sdIRS, 1, 0,
       {"SYNCH", gsYellow}, {"1", gsGreen}, {"1", gsGreen}, {"IRS", gsGreen}, false},
      {"ignore", true, smMirbakFec, stIgnore, sdIRS, 0, 0,
       {"---", gsWhiteOn}, {"0", gsGreen}, {"1", gsGreen}, {"IRS", gsGreen}, false},
      {"top bytes", true, smMirbakArq, stTraffic, sdIRS, 255, 255,
       {"TRAFFIC", gsGreen}, {"255", gsGreen}, {"256", gsGreen}, {"IRS", gsGreen}, false},
  };
  // Cases run in sequence on the same input, each overwriting every field it checks.
  for (const Case& c : cases) {
    in.linkOpen = c.linkOpen;
    in.kvxStatus.Mode = c.mode;
    in.kvxStatus.Status = c.status;
    in.kvxStatus.Dir = c.dir;
    in.kvxStatus.bytS2 = c.s2;
    in.kvxStatus.bytS3 = c.s3;
    const TStatusView v = Update();
    EXPECT_EQ(v.traffic, c.traffic) << c.name;
    EXPECT_EQ(v.pl, c.pl) << c.name;
    EXPECT_EQ(v.sl, c.sl) << c.name;
    EXPECT_EQ(v.send, c.send) << c.name;
    EXPECT_EQ(v.retryMarkOn, c.retry) << c.name;
  }
}

// Each counter lamp shows its number and turns red when above zero; zero stays off.
TEST_F(StatusModel, CounterLampsRedAboveZero) {
  struct Case {
    int kvxReq, pcReq, wd;
    TLampLook kvx, pc, pcWd;
  } cases[] = {
      {0, 0, 0, {"0", gsWhiteOff}, {"0", gsWhiteOff}, {"0", gsWhiteOff}},
      {1, 0, 3, {"1", gsRed}, {"0", gsWhiteOff}, {"3", gsRed}},
      {0, 12, 0, {"0", gsWhiteOff}, {"12", gsRed}, {"0", gsWhiteOff}},
  };
  for (const Case& c : cases) {
    in.intReqKvx = c.kvxReq;
    in.intReqPc = c.pcReq;
    in.intWd = c.wd;
    const TStatusView v = Update();
    EXPECT_EQ(v.kvxReq, c.kvx);
    EXPECT_EQ(v.pcReq, c.pc);
    EXPECT_EQ(v.pcWd, c.pcWd);
  }
}

// In idle, both directions give the same face. The connect and calling steps give one face for ISS
// and another for IRS.
TEST_F(StatusModel, ChangeoverFaceByStepAndDirection) {
  struct Case {
    TProStep step;
    TKvxS1Dir dir;
    TColor face;
  } cases[] = {
      {psIdle, sdISS, RgbHex(0xEAEAEA)},
      {psIdle, sdIRS, RgbHex(0xEAEAEA)},
      {psConnect, sdISS, RgbHex(0xFF8080)},
      {psConnect, sdIRS, RgbHex(0xA6FF80)},
      {psCalling, sdISS, RgbHex(0xFF8080)},
  };
  in.kvxStatus.Mode = smMirbakArq;
  for (const Case& c : cases) {
    in.proStep = c.step;
    in.kvxStatus.Dir = c.dir;
    EXPECT_EQ(Update().chovFace, c.face) << c.step << " " << c.dir;
  }
}

TEST_F(StatusModel, ConnectionKindDebugLine) {
  struct Case {
    int kind;
    bool calling, linked;
    const char* text;
  } cases[] = {
      {ctNil, false, false, "ctNil bolAleCalling=False bolAleLinked=False"},
      {ctOutMirbak, false, false, "ctOutMirbak bolAleCalling=False bolAleLinked=False"},
      {ctOutAleMirbak, true, false, "ctOuAleMirbak bolAleCalling=True bolAleLinked=False"},
      {ctOutAleOnly, false, true, "ctOutAleOnly bolAleCalling=False bolAleLinked=True"},
      {ctInMirbak, false, false, "ctInMirbak bolAleCalling=False bolAleLinked=False"},
      {ctInAleMirbak, true, true, "ctInAleMirbak bolAleCalling=True bolAleLinked=True"},
      {ctInAleOnly, false, true, "ctInAleOnly bolAleCalling=False bolAleLinked=True"},
  };
  for (const Case& c : cases) {
    // The raw int is cast to the enum so the table can list kinds as plain values.
    in.ctDir = static_cast<TConType>(c.kind);
    in.aleCalling = c.calling;
    in.aleLinked = c.linked;
    EXPECT_EQ(Update().conStatus, c.text);
  }
  EXPECT_EQ(ConTypeName(42), "ct???");
}

// The TX position is txMax minus txIst: 612 - 100 = 512. The TRX count appears in brackets after
// the data count. The own call is shown only while running, and the fast-poll lamp follows
// pollFast.
TEST_F(StatusModel, ByteCountsQueuesFastPollAndOwnCall) {
  in.txIst = 100;
  in.txMax = 612;
  in.rxIst = 77;
  in.cmdQueued = 5;
  in.dataQueued = 2;
  in.trxQueued = 1;
  in.pollFast = true;
  in.running = true;
  in.myCall = QStringLiteral("AB1CD");
  TStatusView v = Update();
  EXPECT_EQ(v.byteTxCount, "TX: 100/612");
  EXPECT_EQ(v.txBufPosition, 512);
  EXPECT_EQ(v.byteRxCount, "RX: 77");
  EXPECT_EQ(v.cmdCount, "5");
  EXPECT_EQ(v.dataChnCount, "2 (TRX:1)");
  EXPECT_EQ(v.fastPoll, gsGreen);
  EXPECT_EQ(v.myCall, "AB1CD");
  in.pollFast = false;
  in.running = false;
  v = Update();
  EXPECT_EQ(v.fastPoll, gsWhiteOn);
  EXPECT_EQ(v.myCall, "");
  // Counts beyond 32 bits are shown as they are.
  in.txMax = 5'000'000'000;
  in.txIst = 0;
  v = Update();
  EXPECT_EQ(v.byteTxCount, "TX: 0/5000000000");
  // 5'000'000'000 - 0 does not fit 32 bits; the check only demands a positive position, not a
  // wrapped negative one.
  EXPECT_GT(v.txBufPosition, 0);
}

// 1000 bytes in 4 s: 1000 × 8 / 4 = 2000 bit/s. The figures are written back into scd as well as
// shown in the text.
TEST_F(StatusModel, ReceivePerformanceIsBroughtUpToDate) {
  scd.intBytes = 1000;
  const TStatusView v = Update(kT0.addSecs(4));
  EXPECT_EQ(v.performRx, "2000 bps (4 s)");
  EXPECT_EQ(scd.intSpeed, 2000);
  EXPECT_EQ(scd.intSecElaps, 4);
}

// The percentage is ist/max × 100 with two decimals and the model's decimal point: 1/3 gives
// "33.33", while extBinDone keeps the unrounded 33.333… With no byte yet, the previous 12.5 is
// kept. An empty 0/0 file shows 0.00. Outside binary modes there is no transfer look and
// extBinDone is left as it was.
TEST_F(StatusModel, TransferProgressAndPercentage) {
  struct Case {
    const char* name;
    TDataMode mode;
    qint64 txIst, txMax, rxIst, rxMax;
    double before;
    const char* point;
    std::optional<TTransferLook> want;
    double after;
  } cases[] = {
      {"sending", dmBinTx, 250, 1000, 0, 0, 0.0, ".", TTransferLook{250, "TX: 250/1000 (25.00%)"}, 25.0},
      {"decimal comma", dmBinTx, 250, 1000, 0, 0, 0.0, ",", TTransferLook{250, "TX: 250/1000 (25,00%)"}, 25.0},
      {"receiving", dmBinRx, 0, 0, 1, 3, 0.0, ".", TTransferLook{1, "RX: 1/3 (33.33%)"}, 100.0 / 3},
      {"two thirds", dmBinRx, 0, 0, 2, 3, 0.0, ".", TTransferLook{2, "RX: 2/3 (66.67%)"}, 200.0 / 3},
      {"no byte yet keeps the percentage", dmBinTx, 0, 1000, 0, 0, 12.5, ".", TTransferLook{0, "TX: 0/1000 (12.50%)"}, 12.5},
      {"empty file", dmBinRx, 0, 0, 0, 0, 0.0, ".", TTransferLook{0, "RX: 0/0 (0.00%)"}, 0.0},
      {"no transfer", dmNormal, 250, 1000, 5, 10, 7.0, ".", std::nullopt, 7.0},
  };
  for (const Case& c : cases) {
    in.dataMode = c.mode;
    in.binTxIst = c.txIst;
    in.binTxMax = c.txMax;
    in.binRxIst = c.rxIst;
    in.binRxMax = c.rxMax;
    // extBinDone is carried between updates, so each case sets its starting value.
    model.extBinDone = c.before;
    model.decimalPoint = QString::fromLatin1(c.point);
    const TStatusView v = Update();
    EXPECT_EQ(v.transfer.has_value(), c.want.has_value()) << c.name;
    if (v.transfer && c.want) {
      EXPECT_EQ(v.transfer->position, c.want->position) << c.name;
      EXPECT_EQ(v.transfer->percent, c.want->percent) << c.name;
    }
    EXPECT_DOUBLE_EQ(model.extBinDone, c.after) << c.name;
  }
}

// 0.125 rounds up to 0.13, and NaN is shown as 0.00 rather than as text for NaN.
TEST_F(StatusModel, PercentTextRoundsHalvesAwayFromZero) {
  EXPECT_EQ(model.PercentText(0.125), "0.13");
  EXPECT_EQ(model.PercentText(100.0), "100.00");
  EXPECT_EQ(model.PercentText(std::nan("")), "0.00");
}

TEST(StatusLooks, GpsLampsShowNoGps) {
  const TGpsLook g = GpsStatusLook();
  EXPECT_EQ(g.position, (TLampLook{"No GPS available...", gsWhiteOff}));
  EXPECT_EQ(g.speed, (TLampLook{"Speed", gsWhiteOff}));
  EXPECT_EQ(g.dir, (TLampLook{"Dir", gsWhiteOff}));
}

// The stopped look shows the device and radio as not connected, brings back Setup, hides the
// running-only panels and asks for the command line data to be cleared.
TEST(StatusLooks, StoppedLook) {
  TRunLookInput in;
  in.running = false;
  in.modemTypeText = QStringLiteral("KVX");
  in.debugOn = true;
  const TRunLook look = RunLook(in);
  EXPECT_EQ(look.kvxInfoBack, (TLampLook{"DEVICE NOT CONNECTED", gsWhiteOff}));
  EXPECT_FALSE(look.kvxInfoVisible);
  EXPECT_EQ(look.kvxInfo, (TLampLook{"KVX not connected", gsWhiteOff}));
  EXPECT_EQ(look.fastPoll, gsWhiteOff);
  EXPECT_EQ(look.trxInfoBack, (TLampLook{"RADIO CONTROL NOT USED", gsWhiteOff}));
  EXPECT_EQ(look.trxInfoVisible, false);
  EXPECT_EQ(look.trxInfoGlow, gsWhiteOff);
  EXPECT_EQ(look.frequencyText, QStringLiteral("not set"));
  EXPECT_EQ(look.runCaption, "RUN");
  EXPECT_FALSE(look.runDown);
  EXPECT_TRUE(look.setupVisible);
  EXPECT_FALSE(look.remoteVisible);
  EXPECT_FALSE(look.scanVisible);
  EXPECT_FALSE(look.duplexVisible);
  EXPECT_EQ(look.aleOnlyVisible, false);
  EXPECT_FALSE(look.mirbakConVisible);
  EXPECT_FALSE(look.performRxVisible);
  EXPECT_TRUE(look.clearCmdLineData);
  // Before the first start the modem-type text is empty.
  in.modemTypeText.clear();
  // The caption is the modem-type text followed by " not connected", so an empty type leaves the
  // leading space.
  EXPECT_EQ(RunLook(in).kvxInfo.caption, " not connected");
}

// Every combination of debug and connected gives the same look, except performRxVisible, which
// follows debug, and mirbakConGlow, which is red when connected.
TEST(StatusLooks, RunningLook) {
  TRunLookInput in;
  in.running = true;
  in.modelName = QStringLiteral("KVX-7");
  in.portName = QStringLiteral("/dev/ttyUSB0");
  in.baud = 115200;
  in.biosVersion = QStringLiteral("2.1");
  in.firmVersion = QStringLiteral("4.3a");
  in.myCall = QStringLiteral("AB1CD");
  for (bool debug : {false, true}) {
    for (bool connected : {false, true}) {
      in.debugOn = debug;
      in.connected = connected;
      const TRunLook look = RunLook(in);
      EXPECT_TRUE(look.kvxInfoVisible);
      EXPECT_EQ(look.kvxInfo, (TLampLook{"", gsLightBlue}));
      EXPECT_FALSE(look.kvxInfoBack.has_value());
      EXPECT_EQ(look.kvxTypText, QStringLiteral("KVX-7"));
      // The hint is three lines: port with baud, then BIOS, then firmware version.
      EXPECT_EQ(look.kvxTypHint, QStringLiteral("PORT: /dev/ttyUSB0 / 115200 baud\nBIOS: 2.1\nFIRM: 4.3a"));
      EXPECT_EQ(look.myCallText, QStringLiteral("AB1CD"));
      EXPECT_TRUE(look.runMainTimerOnce);
      EXPECT_EQ(look.performRxVisible, debug);
      EXPECT_EQ(look.runCaption, "STOP");
      EXPECT_TRUE(look.runDown);
      EXPECT_FALSE(look.setupVisible);
      EXPECT_TRUE(look.mirbakConVisible);
      EXPECT_EQ(look.mirbakConGlow, connected ? gsRed : gsWhiteOn);
      EXPECT_EQ(look.duplexDown, true);
      EXPECT_FALSE(look.duplexVisible);
      EXPECT_FALSE(look.remoteVisible);
      EXPECT_FALSE(look.scanVisible);
      // ALE ONLY follows the modem's ALE states, the radio strip the ALE
      // setup: running leaves both alone.
      EXPECT_FALSE(look.aleOnlyVisible.has_value());
      EXPECT_FALSE(look.trxInfoBack.has_value());
      EXPECT_FALSE(look.clearCmdLineData);
    }
  }
}

// With 0, the strip has no status text and no back caption. With 3, it shows the modem TRX port
// text and "RADIO CONTROL - " followed by the radio name, glowing on.
TEST(StatusLooks, RadioStripNamesTheRadioOfTheAleSetup) {
  TTrxLook look = TrxLook(0, QStringLiteral("NO RADIO CONTROL"));
  EXPECT_EQ(look.statusText, "");
  EXPECT_FALSE(look.trxInfoBack.has_value());
  look = TrxLook(3, QStringLiteral("IC-7300"));
  EXPECT_EQ(look.statusText, "TRX control via modem TRX port...");
  EXPECT_EQ(look.trxInfoBack, (TLampLook{"RADIO CONTROL - IC-7300", gsWhiteOn}));
}

}  // namespace

namespace {

// The input taken from the engine and the connection state: every field
// from its own source (distinct values, so a swapped field shows).
TEST(StatusInput, TakenFromTheEngineAndTheConnection) {
  // Each figure is driven to a distinct count through the real engine, so a swapped field in
  // StatusInputOf fails an equality check.
  HmLoop loop;
  THmEngine& e = loop.engine;
  // Each figure from exchanges of its own: a status answer (MIRBAK ARQ,
  // OVER), a general-poll list (fast polling), two answers with a bad CRC
  // and a repeat request of the modem before the poll loop runs, then
  // three silent watchdog expiries.
  const auto exchange = [&e](std::uint8_t chn, const QByteArray& cmd, const QByteArray& answer) {
    // The frame is sent first so the following bytes are taken as the answer to it.
    e.SendHmFrame(chn, true, cmd);
    e.DoModemRx(answer);
  };
  exchange(254, "G3", HostModeModemCore::EncodeAnswer(254, 7, QByteArray("\xA4\x04\x00\x00", 4)));
  exchange(255, "G", HostModeModemCore::EncodeAnswer(255, 1, "\x05"));
  QByteArray badCrc = HostModeModemCore::EncodeAnswer(4, 7, "x");
  // Flipping the lowest bit of the last byte spoils the CRC; two such answers account for intReqPc
  // == 2.
  badCrc[badCrc.size() - 1] = static_cast<char>(badCrc.back() ^ 0x01);
  exchange(4, "G", badCrc);
  exchange(4, "G", badCrc);
  exchange(4, "G", HostModeModemCore::RepeatRequest());
  e.StartPollLoop(false);
  // Three silent periods of watchdog ticks give intWd == 3.
  for (int i = 0; i < 3 * HmWatchdogTicks(THmPoll::kSilentMs); ++i) e.timWatchdogTimer();
  // Four commands and five data blocks give cmdQueued 4 and dataQueued 5.
  for (const char* cmd : {"a", "b", "c", "d"}) e.AddKvxCmd(0, cmd, false, false);
  for (int i = 0; i < 5; ++i) e.AddKvxData(4, "x");
  PeerRig rig;
  peer::TConState& con = rig.con;
  con.ChangeStatePro(psConnect);
  con.SetConnectionKind(ctInAleMirbak);
  con.AleCallInProgress("PEER1");
  // TX maximum 7, echoed 6 and received 8 are distinct, so txIst, txMax and rxIst cannot be mixed
  // up unnoticed.
  con.AddTxMax(7);
  con.CountTxEcho(6);
  con.CountRxBytes(8);
  con.SetDataMode(dmBinRx);

  // The third argument sets linkOpen.
  const TStatusInput in = StatusInputOf(e, con, true);
  EXPECT_TRUE(in.linkOpen);
  EXPECT_EQ(in.kvxStatus.Mode, smMirbakArq);
  EXPECT_EQ(in.kvxStatus.Status, stOver);
  EXPECT_EQ(in.kvxStatus.bytS2, 4);
  EXPECT_EQ(in.intReqKvx, 1);
  EXPECT_EQ(in.intReqPc, 2);
  EXPECT_EQ(in.intWd, 3);
  EXPECT_TRUE(in.pollFast);
  EXPECT_EQ(in.cmdQueued, 4);
  EXPECT_EQ(in.dataQueued, 5);
  EXPECT_EQ(in.proStep, psConnect);
  EXPECT_EQ(in.ctDir, ctInAleMirbak);
  EXPECT_TRUE(in.aleCalling);
  // aleLinked stays false because the ALE call is only in progress.
  EXPECT_FALSE(in.aleLinked);
  EXPECT_EQ(in.txIst, 6);
  EXPECT_EQ(in.txMax, 7);
  EXPECT_EQ(in.rxIst, 8);
  EXPECT_EQ(in.dataMode, dmBinRx);
}

}  // namespace
