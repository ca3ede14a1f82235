// The transfer of a reference setup into the test modem over a loopback
// link: the modem takes the lines in order, the pauses fall after every
// fifth line and after "ale sap", and the modem reports its new setup id.
#include <QHostAddress>
#include <QTcpSocket>
#include <gtest/gtest.h>

#include "AleFixture.h"
#include "config/ale/AleTransfer.h"
#include "support/ModemEmulator.h"
#include "support/ModemFixture.h"
#include "support/QtPrinters.h"

namespace {

class AleModemTransfer : public AleFixture {
 protected:
  void SetUp() override {
    AleFixture::SetUp();
    ASSERT_TRUE(modem.Start()) << modem.ErrorText().toStdString();
    link.connectToHost(QHostAddress::LocalHost, modem.Port());
    ASSERT_TRUE(WaitUntil([this] { return modem.ClientConnected() && link.state() == QTcpSocket::ConnectedState; },
                          3000));
  }
  TAleTermOut Out() {
    return [this](const QByteArray& line) {
      link.write(line);
      link.flush();
      ++sentLines;
    };
  }
  // Each pause first lets the modem take what was sent before it, then
  // notes where it fell.
  TAleWait Wait() {
    return [this](int ms) {
      EXPECT_TRUE(WaitUntil([this] { return modem.Commands().size() >= sentLines; }, 3000));
      pauses << qMakePair(static_cast<int>(modem.AleLines().size()), ms);
    };
  }

  ModemEmulator modem{ModemEmulator::Transport::Tcp};
  QTcpSocket link;
  TAleSetupAccess access{setup};
  qsizetype sentLines = 0;
  QList<QPair<int, int>> pauses;  // ALE lines the modem had taken, pause in ms
};

TEST_F(AleModemTransfer, ReferenceSetupLineByLine) {
  modem.identity.ale = "V:1A2B";
  modem.aleSetupIdOnSap = 0xBEEF;
  FillReference(setup);
  access.InitialAle("DL1XYZ", true, Out(), Wait());

  QList<QByteArray> expected{"ale mode 0", "ale restart"};
  for (int i = 0; i < 12; ++i) expected << "ale ch " + QByteArray::number(i) + ' ' + QByteArray::number(3000000 + i * 500000);
  expected << "ale own 0 DL1ABC" << "ale own 4 DL1XYZ" << "ale my DL1XYZ" << "ale other + OE3AAA"
           << "ale other + OK2BBB 0 500" << "ale other + HB9CCC 60 1200" << "ale net ALPHA DL1XYZ @@@ OK2BBB"
           << "trx it 2" << "trx ty i 19200 112" << "ale sound 1" << "ale scan 0" << "ale mode 1" << "ale sap";
  QList<QByteArray> taken;
  for (const ModemEmulator::Event& e : modem.AleLines()) taken << e.data;
  EXPECT_EQ(taken, expected);
  EXPECT_EQ(pauses, (QList<QPair<int, int>>{{5, 200}, {10, 200}, {15, 200}, {20, 200}, {25, 200}, {27, 5000}}));

  // The next identification reports the setup under its new id.
  const QByteArray before = link.readAll();
  link.write("\x1bVER ##\r");
  QByteArray answer;
  EXPECT_TRUE(WaitUntil(
      [&] {
        answer += link.readAll();
        return answer.contains("#6:");
      },
      3000));
  EXPECT_TRUE(answer.contains("#6:V:BEEF")) << answer.toStdString();
  EXPECT_FALSE(before.contains("#6:"));
}

TEST_F(AleModemTransfer, ShortFormLeavesTheStoredSetup) {
  modem.identity.ale = "V:1A2B";
  modem.aleSetupIdOnSap = 0xBEEF;
  FillReference(setup);
  access.InitialAle({}, false, Out(), Wait());
  ASSERT_TRUE(WaitUntil([this] { return modem.AleLines().size() >= 4; }, 3000));
  QList<QByteArray> taken;
  for (const ModemEmulator::Event& e : modem.AleLines()) taken << e.data;
  EXPECT_EQ(taken, (QList<QByteArray>{"ale mode 0", "ale sound 1", "ale scan 0", "ale mode 1"}));
  EXPECT_TRUE(pauses.isEmpty());
  EXPECT_EQ(modem.identity.ale, QByteArray("V:1A2B"));
}

TEST_F(AleModemTransfer, ModemWithoutAleTakesNoAleLine) {
  FillReference(setup);
  access.InitialAle({}, true, Out(), Wait());
  EXPECT_TRUE(WaitUntil([this] { return modem.Commands().size() >= sentLines; }, 3000));
  EXPECT_EQ(modem.Commands().size(), 27);
  EXPECT_TRUE(modem.AleLines().isEmpty());
  EXPECT_TRUE(modem.identity.ale.isEmpty());
}

}  // namespace
