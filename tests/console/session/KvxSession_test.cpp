// The modem session on a virtual clock: the start's commands, their order
// and their gaps exactly, the identification, the ALE check, the recovery,
// the host-mode start and the terminal de-initialisation.
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/IdentCases.h"
#include "support/SessionProbe.h"
#include "support/SessionRig.h"
#include "support/HmProbe.h"

namespace {

const QList<QByteArray> kTerminalCommands{
    "Q",     "Q",     "",      "TERM 0", "TNC 0",  "FR MO 0", "REM 0",   "BOX 0", "RLE 1", "ST 0",  "L 0",   "KVX 4",
    "CHOB 0", "CMSG 0", "LIN 128", "PD 0", "UML 0", "MO 2",    "AD 0",    "ARX 0", "BC 0",  "MA 0",  "KVXC 0"};

// The commands of one terminal initialisation of an identified modem.
QList<QByteArray> StartCommands() {
  QList<QByteArray> expected{""};
  expected += kTerminalCommands;
  expected += QList<QByteArray>{"VER ##", "SYS SERN", "TO 4", "MYL 3", "FSKA 60", "PSKA 140", "TXD 4", "CSD 5",
                                "DA", "TI"};
  return expected;
}

class SessionLink : public ::testing::TestWithParam<TLinkKind> {};

// The whole start: every command in order with its gap, the JHOST0 frame
// between ESC CR and the list, the identification, and host mode entered
// with the initialisation commands queued.
TEST_P(SessionLink, StartSendsTheTerminalCommandsInOrderWithTheirGaps) {
  SessionRig rig(GetParam());
  rig.session.RunKvxStart();
  ASSERT_TRUE(rig.running);
  EXPECT_EQ(rig.session.DataMode(), dmNormal);
  EXPECT_EQ(rig.device.bytKvxTyp, 2);
  EXPECT_EQ(rig.device.astrKvxTyp, QByteArray("KVX-Mk2"));
  EXPECT_EQ(rig.device.astrModemTyp, QByteArray("KVX"));
  EXPECT_EQ(rig.ownCall, QStringLiteral("DL1ABC"));
  EXPECT_EQ(rig.modemMode, SessionRig::ModemMode::HostMode);

  QList<QByteArray> expected = StartCommands();
  expected += QList<QByteArray>{"ST 2", "JHOST4"};
  const auto& c = rig.commands;
  ASSERT_EQ(c.size(), expected.size());
  // The date and time in UTC when they are sent (the virtual clock starts
  // at 04.03.2026 05:06:07).
  const int da = static_cast<int>(expected.indexOf("DA"));
  EXPECT_EQ(c[da].data, QByteArray("DA 040326"));
  EXPECT_EQ(c[da + 1].data, "TI " + QTime(5, 6, 7).addMSecs(c[da].ms).toString(QStringLiteral("hhmmss")).toLatin1());
  for (int i = 0; i < expected.size(); ++i) {
    if (i == da || i == da + 1) continue;
    EXPECT_EQ(c[i].data, expected[i]) << i;
  }
  // ESC CR, 100 ms, the JHOST0 frame, 250 ms, the list at 100 ms each.
  ASSERT_GE(rig.sends.size(), 2);
  EXPECT_TRUE(rig.sends[1].data.contains("JHOST0"));
  EXPECT_EQ(rig.sends[1].ms - c[0].ms, 100);
  EXPECT_EQ(c[1].ms - rig.sends[1].ms, 250);
  for (int i = 2; i < expected.size(); ++i) {
    qint64 gap = 100;
    if (expected[i] == "VER ##") gap = 100 + 500;  // the identification's first wait
    if (expected[i] == "SYS SERN") gap = 0;        // both questions at once
    if (expected[i] == "TO 4") gap = 750;
    if (expected[i] == "JHOST4")
      gap = GetParam() == TLinkKind::Serial ? 100 + 1000 + 250 + 100 : 100 + 100;  // serial: reopened without handshake
    EXPECT_EQ(c[i].ms - c[i - 1].ms, gap) << i << " " << expected[i].constData();
  }
  EXPECT_TRUE(rig.sends.last().data == QByteArray("\x11\x18\x1bJHOST4\r"));

  // The link: opened with the handshake; the serial line reopened without.
  ASSERT_FALSE(rig.link->opens.isEmpty());
  EXPECT_TRUE(rig.link->opens.first().softwareHandshake);
  EXPECT_EQ(rig.link->opens.size(), GetParam() == TLinkKind::Serial ? 2 : 1);
  EXPECT_EQ(rig.session.LinkConfigInUse().softwareHandshake, GetParam() != TLinkKind::Serial);

  EXPECT_EQ(Inside(rig.engine).queues.strlTxCmd,
            (QStringList{"0104IDL1ABC", "0104BM", "0100MN", "0100%M1", "00FEG3", "00FEG3", "0100Y4", "0104@d 1"}));
  EXPECT_EQ(Inside(rig.engine).queues.intCntIniCmd, 8);
  EXPECT_EQ(Inside(rig.engine).poll.intHfIdleSta, 10);
  EXPECT_EQ(Inside(rig.engine).poll.bytPollActState, THmPollState::hpCommands);
  EXPECT_TRUE(rig.engine.PollLoopRunning());

  const QStringList log = rig.LogTexts();
  for (const char* line : {"Initialize KVX Terminal parameters...", "Try to read KVX Information...",
                           "KVX-Mk2 found (bios:1.05 / firmware:3.21)", "KVX serial number: 0012345",
                           "KVX initialization OK!", "Initialize KVX CRC Hostmode parameters...", "InitialKvxTerminal..."})
    EXPECT_TRUE(log.contains(QString::fromLatin1(line))) << line;
  // The first start shows the modem-type text empty in the opening line.
  ASSERT_GE(log.size(), 2);
  EXPECT_EQ(log[0], QStringLiteral("InitialKvxTerminal..."));
  EXPECT_TRUE(log[1].startsWith(QStringLiteral("Open  memory link..."))) << log[1].toStdString();
  EXPECT_FALSE(log.join('\n').contains(QStringLiteral("Retry")));
  EXPECT_FALSE(log.join('\n').contains(QStringLiteral("Loading")));
  EXPECT_EQ(rig.errorBoxes, 0);
}

// Stop: 199 ms after the poll loop's last ESC CR the terminal commands, a
// second for the ALE de-initialisation, the link closed and the stopped
// state, all as one sequence.
TEST_P(SessionLink, DeinitialisationTimesItsCommandsAndEndsStopped) {
  SessionRig rig(GetParam());
  rig.session.RunKvxStart();
  ASSERT_TRUE(rig.running);
  const qsizetype before = rig.commands.size();
  const qint64 t0 = rig.nowMs;
  rig.session.DeinitialKvxTerminal();
  ASSERT_EQ(rig.commands.size() - before, 4);
  const auto& c = rig.commands;
  EXPECT_EQ(c[before].ms - t0, 199);
  EXPECT_EQ(c[before].data, QByteArray(""));
  EXPECT_EQ(c[before + 1].data, QByteArray(""));
  EXPECT_EQ(c[before + 2].data, QByteArray("TERM 0"));
  EXPECT_EQ(c[before + 3].data, QByteArray("ST 0"));
  for (int i = 1; i < 4; ++i) EXPECT_EQ(c[before + i].ms - c[before + i - 1].ms, 100);
  EXPECT_EQ(rig.nowMs - c[before + 3].ms, 100 + 1000);
  EXPECT_TRUE(rig.aleSetup.calls.contains(QStringLiteral("DeInitialAle")));
  EXPECT_FALSE(rig.session.ComLanOpen());
  EXPECT_FALSE(rig.running);
  EXPECT_FALSE(Inside(rig.session).bolDeIniTerm);
  EXPECT_EQ(rig.session.DataMode(), dmTerminal);
  EXPECT_FALSE(rig.engine.PollLoopRunning());
  EXPECT_EQ(rig.controlsEnabled, 1);
  EXPECT_EQ(rig.runSequences, 1);
  const QStringList log = rig.LogTexts(logfmt::lkOk);
  EXPECT_TRUE(log.contains(QStringLiteral("Deinitialize KVX Terminal parameters...")));
  EXPECT_TRUE(log.contains(QStringLiteral("KVX deinitialization OK!")));
}

// A modem left in KISS mode hears nothing until C0 FF C0: the recovery
// brings it back with its waits, and the second attempt succeeds.
TEST_P(SessionLink, KissModemIsRecoveredOnTheSecondTry) {
  SessionRig rig(GetParam());
  rig.modemMode = SessionRig::ModemMode::Kiss;
  rig.session.RunKvxStart();
  ASSERT_TRUE(rig.running);
  EXPECT_EQ(rig.device.bytKvxTyp, 2);
  ASSERT_FALSE(rig.heard.isEmpty());
  EXPECT_TRUE(rig.heard.first() == QStringLiteral(""));  // the second start's ESC CR is the first heard

  int kiss = -1;
  for (int i = 0; i < rig.sends.size(); ++i)
    if (rig.sends[i].data == QByteArray("\xC0\xFF\xC0", 3)) kiss = i;
  ASSERT_GE(kiss, 0);
  ASSERT_GE(rig.sends.size(), kiss + 5);
  const auto& s = rig.sends;
  EXPECT_TRUE(s[kiss + 1].data.contains("JHOST0"));
  EXPECT_TRUE(s[kiss + 2].data.contains("JHOST0"));
  ASSERT_GE(s[kiss + 1].data.size(), 4);
  ASSERT_GE(s[kiss + 2].data.size(), 4);
  EXPECT_EQ(static_cast<unsigned char>(s[kiss + 1].data[3]), 0x41);  // both first frames after a start
  EXPECT_EQ(static_cast<unsigned char>(s[kiss + 2].data[3]), 0x41);
  EXPECT_EQ(s[kiss + 1].ms - s[kiss].ms, 100 + 1000 + 1000);
  EXPECT_EQ(s[kiss + 2].ms - s[kiss + 1].ms, 100);
  EXPECT_EQ(s[kiss + 3].data, QByteArray("\x13\x10\x13\x10", 4));
  EXPECT_EQ(s[kiss + 3].ms - s[kiss + 2].ms, 100);
  EXPECT_EQ(s[kiss + 4].data, QByteArray("\x1b\r"));  // the second start
  // The LAN link, still open, is closed and reopened after a second.
  EXPECT_EQ(s[kiss + 4].ms - s[kiss + 3].ms, GetParam() == TLinkKind::Lan ? 100 + 1000 : 100);
  // The serial port is closed before the second start opens it again.
  if (GetParam() == TLinkKind::Serial) {
    EXPECT_GE(rig.link->closes, 2);
  }

  const QStringList log = rig.LogTexts();
  EXPECT_TRUE(log.contains(QStringLiteral("KVX initialization failed: No answer from KVX on %1 with 38400 baud!")
                               .arg(rig.session.LinkName())))
      << log.join('\n').toStdString();
  const int retry = static_cast<int>(log.indexOf(QStringLiteral("Retry initialisation from KISS mode...")));
  ASSERT_GE(retry, 0);
  EXPECT_EQ(log.indexOf(QStringLiteral("Retry initialisation from CRC Hostmode...")), retry + 1);
  EXPECT_TRUE(log.contains(QStringLiteral("KVX initialization OK!")));
}

// A modem that never answers: two attempts, the de-initialisation into the
// closed link, and the stopped state.
TEST_P(SessionLink, SilentModemEndsStoppedWithTheLinkClosed) {
  SessionRig rig(GetParam());
  rig.modemMode = SessionRig::ModemMode::Silent;
  rig.session.RunKvxStart();
  EXPECT_FALSE(rig.running);
  EXPECT_FALSE(rig.session.ComLanOpen());
  EXPECT_EQ(rig.device.bytKvxTyp, 0);
  EXPECT_EQ(rig.session.DataMode(), dmTerminal);
  EXPECT_EQ(rig.CommandTexts().count("VER ##"), 2);
  EXPECT_FALSE(rig.CommandTexts().contains("JHOST4"));
  ASSERT_FALSE(rig.CommandTexts().isEmpty());
  EXPECT_EQ(rig.CommandTexts().last(), QByteArray("ST 2"));  // the de-initialisation's went nowhere
  EXPECT_EQ(rig.runSequences, 1);
  EXPECT_EQ(rig.LogTexts().join('\n').count(QStringLiteral("initialization failed: No answer from KVX")), 2);
  EXPECT_FALSE(rig.LogTexts().contains(QStringLiteral("KVX deinitialization OK!")));
  ASSERT_FALSE(rig.calls.isEmpty());
  EXPECT_EQ(rig.calls.last(), QStringLiteral("SetRunState 0"));
}

// A modem left in host mode is brought back by the first start's JHOST0.
TEST_P(SessionLink, ModemLeftInHostModeStartsOnTheFirstTry) {
  SessionRig rig(GetParam());
  rig.modemMode = SessionRig::ModemMode::HostMode;
  rig.session.RunKvxStart();
  ASSERT_TRUE(rig.running);
  EXPECT_EQ(rig.CommandTexts().count("VER ##"), 1);
  EXPECT_FALSE(rig.LogTexts().join('\n').contains(QStringLiteral("Retry")));
  ASSERT_FALSE(rig.heard.isEmpty());
  EXPECT_EQ(rig.heard.first(), QStringLiteral("Q"));  // the ESC CR before JHOST0 went unheard
}

// The link goes away half-way: the start ends stopped with the link closed.
TEST_P(SessionLink, LinkLostHalfWayEndsStopped) {
  SessionRig rig(GetParam());
  rig.dropOnCommand = "ST 2";
  rig.session.RunKvxStart();
  EXPECT_FALSE(rig.running);
  EXPECT_FALSE(rig.session.ComLanOpen());
  EXPECT_FALSE(rig.engine.PollLoopRunning());
  EXPECT_TRUE(rig.LogTexts(logfmt::lkError).contains(QStringLiteral("Lost KVX connection...")));
}

// The link's name in the failure line is the configured device or host as
// typed, whatever it holds.
TEST_P(SessionLink, FailureLineNamesTheLinkVerbatim) {
  for (const QString& name : {QStringLiteral("/dev/tty%1%2"), QStringLiteral("kvx%L1.%9"), QStringLiteral("a%3b")}) {
    SessionRig rig(GetParam());
    rig.modemMode = SessionRig::ModemMode::Silent;
    if (GetParam() == TLinkKind::Serial)
      rig.config->devicePath = name;
    else
      rig.config->host = name;
    rig.session.RunKvxStart();
    const QString link = GetParam() == TLinkKind::Serial ? name : name + QStringLiteral(":3000");
    EXPECT_EQ(rig.session.LinkName(), link);
    EXPECT_TRUE(rig.LogTexts().contains("KVX initialization failed: No answer from KVX on " + link + " with 38400 baud!"))
        << rig.LogTexts().join('\n').toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, SessionLink, ::testing::Values(TLinkKind::Serial, TLinkKind::Lan),
                         [](const ::testing::TestParamInfo<TLinkKind>& i) {
                           return std::string(i.param == TLinkKind::Serial ? "Serial" : "Lan");
                         });

// term_startup.ini: every line as it stands, 100 ms each, 200 ms more
// after every fifth, none after the last.
TEST(Session, TermStartupLinesArePaced) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QFile f(dir.filePath(QStringLiteral("term_startup.ini")));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  const QList<QByteArray> lines{"L1", "", "L3 x ", "L4", "L5", "L6", "", "L8", "L9", "L10", "L11", "L12"};
  for (const QByteArray& l : lines) f.write(l + "\r\n");
  f.close();
  SessionRig rig;
  rig.settings.appDir = dir.path() + QLatin1Char('/');
  rig.session.RunKvxStart();
  ASSERT_TRUE(rig.running);
  const int st2 = rig.IndexOf("ST 2");
  ASSERT_GE(st2, 0);
  const auto& c = rig.commands;
  ASSERT_GE(c.size(), st2 + 14);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(c[st2 + 1 + i].data, lines[i]) << i;
  EXPECT_EQ(c[st2 + 13].data, QByteArray("JHOST4"));
  for (int i = 1; i < 12; ++i) EXPECT_EQ(c[st2 + 1 + i].ms - c[st2 + i].ms, (i == 5 || i == 10) ? 300 : 100) << i;
  // After line 12 only its own 100 ms, then the host-mode start's waits.
  EXPECT_EQ(c[st2 + 13].ms - c[st2 + 12].ms, 100 + 1000 + 250 + 100);
  EXPECT_TRUE(rig.LogTexts(logfmt::lkOk).contains(QStringLiteral("Loading term_startup.ini...")));
}

// The own call is the modem's factory call: no link opens for the start;
// the recovery opens it, sends its bytes, refuses again and stops.
TEST(Session, FactoryCallRefusesToStart) {
  SessionRig rig;
  rig.settings.myCall = QStringLiteral("QOVKVX");
  rig.session.RunKvxStart();
  EXPECT_FALSE(rig.running);
  EXPECT_FALSE(rig.session.ComLanOpen());
  EXPECT_EQ(rig.LogTexts(logfmt::lkError).count(QStringLiteral("Incorect mycall \"QOVKVX\", please check your setup!")), 2);
  EXPECT_EQ(rig.link->openTries, 1);
  ASSERT_FALSE(rig.sends.isEmpty());
  EXPECT_EQ(rig.sends.first().data, QByteArray("\xC0\xFF\xC0", 3));
  EXPECT_FALSE(rig.CommandTexts().contains("VER ##"));
}

// The link refuses to open: the start, the recovery and the second start
// each report it with the transport's texts, and the console stops.
TEST(Session, RefusedLinkGivesTheErrorLinesAndStops) {
  SessionRig rig;
  rig.session.OpenComLan();  // creates the link
  rig.link->refuseOpen = true;
  rig.logs.clear();
  rig.session.RunKvxStart();
  EXPECT_FALSE(rig.running);
  EXPECT_FALSE(rig.session.ComLanOpen());
  const QStringList errors = rig.LogTexts(logfmt::lkError);
  // No start has opened the link yet: the modem-type text stays empty.
  EXPECT_EQ(errors.count(QStringLiteral(" MEMORY ERROR: /dev/ttyKVX refused")), 3) << errors.join('\n').toStdString();
  EXPECT_EQ(errors.count(QStringLiteral("memory link: refused")), 3);                // the advanced detail
  EXPECT_TRUE(rig.sends.isEmpty());
  ASSERT_FALSE(rig.calls.isEmpty());
  EXPECT_EQ(rig.calls.last(), QStringLiteral("SetRunState 0"));
}

// No access kind chosen: opening and closing show the program error, and
// nothing opens.
TEST(Session, NoAccessKindIsAProgramError) {
  SessionRig rig;
  rig.config.reset();
  rig.session.OpenComLan();
  rig.session.CloseComLan();
  EXPECT_EQ(rig.errorBoxes, 2);
  EXPECT_EQ(rig.linksCreated, 0);
  EXPECT_FALSE(rig.session.ComLanOpen());
}

// One link at a time: a change of the access kind replaces the link at the
// next open, and bytes of a link that is not the chosen kind are ignored.
TEST(Session, LinkFollowsTheAccessKindAndIgnoresALeftOverLink) {
  SessionRig rig(TLinkKind::Lan);
  // A terminal start leaves the LAN link open in terminal mode.
  rig.session.InitialKvxTerminal();
  ASSERT_TRUE(rig.session.ComLanOpen());
  ASSERT_EQ(rig.session.DataMode(), dmTerminal);
  MemoryLink* lan = rig.link;
  // While the next identification listens, only the lines below come in.
  rig.modemMode = SessionRig::ModemMode::Silent;
  bool arrived = false;
  rig.whileIdentifying = [&] {
    arrived = true;
    lan->Receive("heard\r");
    EXPECT_EQ(Inside(rig.session).strlKvxAnswer, QStringList{QStringLiteral("heard")});
    rig.config->kind = TLinkKind::Serial;  // the settings now choose the serial line
    lan->Receive("left over\r");
    EXPECT_EQ(Inside(rig.session).strlKvxAnswer.size(), 1);
    rig.session.OpenComLan();
    EXPECT_EQ(rig.linksCreated, 2);
    EXPECT_EQ(rig.link->Kind(), TLinkKind::Serial);
    rig.link->Receive("serial\r");
  };
  rig.session.ReadKvxInfo();
  EXPECT_TRUE(arrived);
  ASSERT_FALSE(Inside(rig.session).strlKvxAnswer.isEmpty());
  EXPECT_EQ(Inside(rig.session).strlKvxAnswer.last(), QStringLiteral("serial"));
}

// Opening an open LAN link closes it and waits a second first; a serial
// link is reopened at once.
TEST(Session, ReopeningAnOpenLink) {
  for (TLinkKind kind : {TLinkKind::Lan, TLinkKind::Serial}) {
    SessionRig rig(kind);
    rig.session.OpenComLan();
    const qint64 t0 = rig.nowMs;
    rig.session.OpenComLan();
    EXPECT_TRUE(rig.session.ComLanOpen());
    EXPECT_EQ(rig.nowMs - t0, kind == TLinkKind::Lan ? 1000 : 0);
    EXPECT_EQ(rig.link->opens.size(), 2);
  }
}

// Sending: counted before the link sees it, also while closed (then
// dropped); commands wait 100 ms each.
TEST(Session, SendingCountsAndWaits) {
  SessionRig rig;
  const qint64 before = rig.device.intTxBytes;
  rig.session.SendComLan("xy");
  EXPECT_EQ(rig.device.intTxBytes - before, 2);
  EXPECT_EQ(rig.link, nullptr);
  rig.session.OpenComLan();
  rig.session.SendKvxCmdWait("TO 4");
  rig.session.SendKvxStrWait(QString::fromUtf8("\x1b" "F\xC3\xBC\r"));  // Windows-1252 on the wire
  EXPECT_EQ(rig.nowMs, 200);
  EXPECT_EQ(rig.sends.size(), 2);
  ASSERT_GE(rig.sends.size(), 2);
  EXPECT_EQ(rig.sends[1].data, QByteArray("\x1b" "F\xFC\r"));
  EXPECT_EQ(rig.device.intTxBytes - before, 2 + 6 + 4);
}

// ---- ALE setup check ----

class SessionAle : public ::testing::Test {
 protected:
  SessionAle() {
    rig.ale = "V:1A2B";
    rig.settings.appDir = QStringLiteral("/app/");
  }
  SessionRig rig;
};

TEST_F(SessionAle, SetupAlreadyInTheModemIsNotTransferredAgain) {
  rig.aleSetup.id = 0x1A2B;
  rig.aleSetup.sap = true;
  rig.aleSetup.trx = 1;
  rig.aleSetup.trxName = "ICOM CIV (2) IC-7200";
  rig.session.RunKvxStart();
  ASSERT_TRUE(rig.running);
  EXPECT_EQ(rig.aleSetup.calls,
            (QStringList{"LoadSetup /app/settings_ale.ini DL1ABC", "InitialAle short"}));
  const QStringList log = rig.LogTexts();
  EXPECT_TRUE(log.contains(QStringLiteral("Check ALE setup...")));
  EXPECT_TRUE(log.contains(QStringLiteral("Skipped ALE setup transfer.")));
  EXPECT_FALSE(log.join('\n').contains(QStringLiteral("Finish ALE setup loading.")));
  EXPECT_EQ(rig.CommandTexts().count("VER ##"), 1);
  // The ALE line goes between the time and "ST 2".
  EXPECT_EQ(rig.IndexOf("ale mode 0"), rig.IndexOf("ST 2") - 1);
  EXPECT_TRUE(Inside(rig.engine).queues.strlTxCmd.contains(QStringLiteral("0000%AS")));
  EXPECT_EQ(rig.radioControl, QStringLiteral("1 ICOM CIV (2) IC-7200"));
}

TEST_F(SessionAle, ChangedSetupIsTransferredAndTheNewIdSaved) {
  rig.aleSetup.id = 0x1A2B;
  rig.aleSetup.sap = false;  // edited since the last transfer
  rig.aleAfterTransfer = "V:BEEF";
  rig.session.RunKvxStart();
  ASSERT_TRUE(rig.running);
  EXPECT_EQ(rig.aleSetup.calls, (QStringList{"LoadSetup /app/settings_ale.ini DL1ABC", "InitialAle full", "SaveSetupId beef"}));
  EXPECT_EQ(rig.aleSetup.id, 0xBEEF);
  EXPECT_TRUE(rig.aleSetup.sap);
  EXPECT_EQ(rig.CommandTexts().count("VER ##"), 2);
  // The transfer's own wait, then the identification's.
  const int second = rig.IndexOf("VER ##", rig.IndexOf("ale mode 0"));
  EXPECT_EQ(rig.commands[second].ms - rig.commands[rig.IndexOf("ale mode 0")].ms, 5000 + 500);
  EXPECT_TRUE(rig.LogTexts(logfmt::lkOk).contains(QStringLiteral("Transfer ALE setup into the modem...")));
  EXPECT_TRUE(rig.LogTexts(logfmt::lkOk).contains(QStringLiteral("Finish ALE setup loading.")));
  EXPECT_EQ(rig.radioControl, QStringLiteral("0"));
}

TEST_F(SessionAle, IdNotConfirmedByTheModemIsNotSaved) {
  rig.aleSetup.id = 0x0001;
  rig.aleAfterTransfer = "V:";  // identified afterwards, but without a setup id
  rig.session.RunKvxStart();
  ASSERT_TRUE(rig.running);
  EXPECT_FALSE(rig.aleSetup.calls.join(' ').contains(QStringLiteral("SaveSetupId")));
  EXPECT_EQ(rig.aleSetup.id, 0x0001);
  EXPECT_FALSE(rig.aleSetup.sap);
  EXPECT_TRUE(rig.LogTexts(logfmt::lkError).contains(QStringLiteral("ALE setup id not confirmed by the modem, not saved.")));
}

TEST_F(SessionAle, ModemWithoutAleGetsNoAleLinesAndNoStatusQuery) {
  rig.ale.clear();
  rig.model = "H";  // newer family
  rig.session.RunKvxStart();
  ASSERT_TRUE(rig.running);
  EXPECT_TRUE(rig.aleSetup.calls.isEmpty());
  EXPECT_FALSE(rig.LogTexts().join('\n').contains(QStringLiteral("ALE")));
  EXPECT_FALSE(Inside(rig.engine).queues.strlTxCmd.contains(QStringLiteral("0000%AS")));
  EXPECT_TRUE(rig.CommandTexts().contains("MYL 4"));
  EXPECT_FALSE(rig.CommandTexts().contains("MYL 3"));
}

// An error raised half-way through the start (here by the ALE setup's
// output) closes the link and returns to the stopped state.
TEST_F(SessionAle, ErrorHalfWayClosesTheLinkAndStops) {
  rig.aleSetup.throwOnInitial = true;
  try {
    rig.session.RunKvxStart();
  } catch (const std::exception& e) {
    rig.session.AbortRunStart(QString::fromLocal8Bit(e.what()));
  }
  EXPECT_FALSE(rig.running);
  EXPECT_FALSE(rig.session.ComLanOpen());
  EXPECT_FALSE(Inside(rig.session).bolIniTerm);
  EXPECT_TRUE(rig.LogTexts(logfmt::lkError).contains(QStringLiteral("ALE output failed")));
  EXPECT_TRUE(rig.LogTexts(logfmt::lkOk).contains(QStringLiteral("KVX deinitialization OK!")));
}

TEST_F(SessionAle, InvalidSetupInTheModemIsTransferred) {
  rig.ale = "I:1A2B";
  rig.aleAfterTransfer = "V:1A2B";
  rig.aleSetup.id = 0x1A2B;
  rig.aleSetup.sap = true;
  rig.session.RunKvxStart();
  ASSERT_TRUE(rig.running);
  EXPECT_TRUE(rig.LogTexts(logfmt::lkOk).contains(QStringLiteral("Transfer ALE setup into the modem...")));
  EXPECT_TRUE(rig.aleSetup.calls.contains(QStringLiteral("InitialAle full")));
}

// ---- host mode ----

// A modem that falls silent in host mode: the first frame is repeated
// every two seconds, the tenth expiry gives the link up, and the
// de-initialisation returns the session to the stopped state.
TEST(SessionHostMode, SilentModemIsRepeatedThenGivenUp) {
  SessionRig rig;
  rig.session.RunKvxStart();
  ASSERT_TRUE(rig.running);
  const qsizetype before = rig.sends.size();
  const qint64 t0 = rig.nowMs;
  ASSERT_TRUE(rig.RunHostMode([&] { return !rig.running; }, 60000));
  EXPECT_FALSE(rig.session.ComLanOpen());
  EXPECT_EQ(rig.session.DataMode(), dmTerminal);
  EXPECT_FALSE(rig.engine.PollLoopRunning());
  EXPECT_EQ(rig.runSequences, 1);
  // The first initialisation frame and its nine repeats, two seconds apart.
  QList<qint64> frames;
  for (qsizetype i = before; i < rig.sends.size(); ++i)
    if (rig.sends[i].data.contains("IDL1ABC")) frames << rig.sends[i].ms;
  ASSERT_EQ(frames.size(), 10);
  for (int i = 1; i < frames.size(); ++i) EXPECT_EQ(frames[i] - frames[i - 1], 2000) << i;
  EXPECT_LT(frames.first() - t0, 500);
  const QStringList errors = rig.LogTexts(logfmt::lkError);
  EXPECT_EQ(errors.count(QStringLiteral("Lost KVX connection...")), 1);
  EXPECT_EQ(errors.count(QStringLiteral("CRC-Hostmode Watchdog!")), 10);
  EXPECT_EQ(rig.LogTexts(logfmt::lkAdvice).count(QStringLiteral("Repeat last packet...")), 9);
}

// ---- identification ----

// Answers of every kind: the modem is identified from the lines that are
// valid, or not at all, and nothing breaks.
TEST(SessionIdent, AnswerVariants) {
  const QList<IdentAnswerCase> cases = IdentAnswerCases();
  SessionRig rig;
  // The link open and the modem in terminal mode, as a start has them
  // before host mode.
  rig.session.InitialKvxTerminal();
  ASSERT_TRUE(rig.session.ComLanOpen());
  ASSERT_EQ(rig.session.DataMode(), dmTerminal);
  for (const IdentAnswerCase& c : cases) {
    SCOPED_TRACE(c.name);
    rig.verAnswer = c.ver;
    rig.sernAnswer = c.sern;
    // A case's unfinished line is not the next one's: an empty command's
    // prompt ends it, as at the start of a terminal initialisation.
    rig.session.SendKvxCmdWait("");
    const qint64 t0 = rig.nowMs;
    rig.session.ReadKvxInfo();
    EXPECT_EQ(rig.nowMs - t0, 500 + 750);
    EXPECT_EQ(rig.device.bytKvxTyp, c.typ);
    EXPECT_EQ(rig.device.astrKvxTyp, c.typName);
    EXPECT_EQ(rig.device.astrKvxFirmVer, c.firm);
    EXPECT_EQ(rig.device.astrKvxSerNr, c.serial);
    EXPECT_EQ(rig.device.bolAleSupport, c.ale);
    EXPECT_EQ(rig.device.worAleSetupId, c.aleId);
    EXPECT_EQ(rig.session.IsHalvikFamily(), c.typ == 7 || c.typ == 8);
    EXPECT_FALSE(Inside(rig.session).bolRecKvxAns);
    for (const QString& line : Inside(rig.session).strlKvxAnswer) EXPECT_LE(line.size(), 80);
  }
}

// ---- terminal receiver ----

TEST(SessionTerminal, LinesAreCollectedCleanedAndShownWhenWanted) {
  struct Case {
    const char* name;
    QByteArray rx;
    bool show;
    QStringList collected;
    QList<QByteArray> shown;
  };
  const Case cases[] = {
      {"hidden", "cmd: \rhello\r", false, {"cmd: ", "hello"}, {}},
      {"shown without cmd prompt", "cmd: \rhello\r", true, {"cmd: ", "hello"}, {"hello\r"}},
      {"stars and record separator", QByteArray("*** a\x1e" "Xb\r", 9), true, {QString::fromLatin1("*** a\x1e" "Xb")}, {"ab\r"}},
      {"line feeds dropped, split lines joined", "he\nl\rlo", true, {"hel"}, {"hel\r"}},
      {"over-long cut at 80", QByteArray(100, 'x') + '\r', true, {QString(80, QLatin1Char('x'))}, {QByteArray(80, 'x') + '\r'}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SessionRig rig;
    rig.settings.kvxAnsOn = c.show;
    // A terminal start takes the display switch from the settings and
    // leaves the modem in terminal mode; the modem answers the next
    // identification with the case's bytes alone.
    rig.session.InitialKvxTerminal();
    ASSERT_TRUE(rig.session.ComLanOpen());
    ASSERT_EQ(rig.session.DataMode(), dmTerminal);
    rig.verAnswer = c.rx;
    rig.sernAnswer = QByteArray();
    rig.kvxText.clear();
    rig.session.ReadKvxInfo();
    EXPECT_EQ(Inside(rig.session).strlKvxAnswer, c.collected);
    EXPECT_EQ(rig.kvxText, c.shown);
  }
}

// A modem (or telnet peer) flooding lines while the identification listens
// fills the collection up to its limit only.
TEST(SessionTerminal, AnswersAreCollectedOnlyWhileTheIdentificationListens) {
  SessionRig rig;
  rig.session.DoTerminalRx("early\r");
  EXPECT_TRUE(Inside(rig.session).strlKvxAnswer.isEmpty());
  rig.modemMode = SessionRig::ModemMode::Silent;  // only the flood comes in
  rig.whileIdentifying = [&] {
    for (int i = 0; i < 1200; ++i) rig.session.DoTerminalRx("flood\r");
  };
  rig.session.OpenComLan();
  rig.session.ReadKvxInfo();
  EXPECT_EQ(Inside(rig.session).strlKvxAnswer.size(), 1000);
}

// Identification over a closed link: the start values, nothing written.
TEST(SessionIdent, ClosedLinkLeavesStartValuesAndWritesNothing) {
  SessionRig rig;
  rig.device.bytKvxTyp = 4;
  rig.device.worAleSetupId = 7;
  rig.session.ReadKvxInfo();
  EXPECT_EQ(rig.device.bytKvxTyp, 0);
  EXPECT_EQ(rig.device.worAleSetupId, 0xFFFF);
  EXPECT_EQ(rig.device.astrKvxFirmAttr, QByteArray("-"));
  EXPECT_TRUE(rig.logs.isEmpty());
  EXPECT_TRUE(rig.sends.isEmpty());
  EXPECT_EQ(rig.nowMs, 0);
}

}  // namespace
