// The test modem's own LAN side: it must not hold back its small answers,
// or every real-time measurement through it shows the emulator's socket
// instead of the console.
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include "console/hostmode/KvxTelnet.h"
#include "support/ModemEmulator.h"
#include "support/ModemFixture.h"

namespace {

// Two small answers written one right after the other reach the console
// together, round after round: the second is not kept back until the first
// is acknowledged.
TEST(TestModemLan, SmallAnswersLeaveAtOnce) {
  ModemEmulator emu(ModemEmulator::Transport::Tcp);
  ASSERT_TRUE(emu.Start());
  TKvxTelnet tel;
  QElapsedTimer clock;
  clock.start();
  QList<QPair<qint64, QByteArray>> arrivals;
  QObject::connect(&tel, &TKvxTelnet::received, [&](const QByteArray& b) { arrivals.append({clock.elapsed(), b}); });
  ASSERT_TRUE(tel.Connect(QStringLiteral("127.0.0.1"), emu.Port()));
  ASSERT_TRUE(WaitUntil([&] { return !emu.TerminalType().isEmpty(); }, 3000));
  EXPECT_TRUE(emu.ClientLowDelay());

  constexpr int kRounds = 12;
  qint64 worstGap = 0;
  for (int round = 0; round < kRounds; ++round) {
    arrivals.clear();
    emu.SendWire("a");
    emu.SendWire("b");
    ASSERT_TRUE(WaitUntil(
        [&] {
          QByteArray all;
          for (const auto& a : arrivals) all += a.second;
          return all == "ab";
        },
        3000))
        << "round " << round;
    ASSERT_FALSE(arrivals.isEmpty());
    worstGap = qMax(worstGap, arrivals.last().first - arrivals.first().first);
    // The console answers as it would in host mode, so that the modem's
    // side sees acknowledgements come back with data.
    tel.Write("x");
    ASSERT_TRUE(emu.WaitForReceived(round + 1, 3000));
  }
  EXPECT_LT(worstGap, 30) << "the second of two small answers was held back";
}

}  // namespace
