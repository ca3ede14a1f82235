/*
 * Checks the platform helpers: WaitMs as a wait that keeps Qt events flowing, the Windows-1252
 * conversions FromCp1252, ToCp1252 and IsCp1252Text, the TColor and QColor converters, and
 * ShutdownSignals, which turns a process signal into a Qt signal. Each test stands alone. The
 * WaitMs tests queue timers or socket work before the wait, and expect the wait itself to serve
 * them.
 */
#include "platform/Platform.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <csignal>
#include <gtest/gtest.h>

#include "foundation/MyTools.h"
#include "platform/Colors.h"
#include "platform/Cp1252.h"
#include "platform/ShutdownSignals.h"

namespace {

TEST(WaitMs, ZeroOrLessReturnsAtOnceWithoutProcessingEvents) {
  bool ran = false;
  // A zero-delay timer runs only when events are processed, so ran stays false for exactly as long
  // as WaitMs has not pumped the event loop.
  QTimer::singleShot(0, [&] { ran = true; });
  WaitMs(0);
  WaitMs(-5);
  EXPECT_FALSE(ran);
  // A positive wait does process events, which delivers the pending timer.
  WaitMs(10);
  EXPECT_TRUE(ran);
}

TEST(WaitMs, ReturnsAfterTheRequestedTimeAndRunsTimers) {
  int ticks = 0;
  QTimer t;
  t.setInterval(20);
  QObject::connect(&t, &QTimer::timeout, [&] { ++ticks; });
  t.start();
  QElapsedTimer clock;
  clock.start();
  // With a 20 ms interval, a 200 ms wait would see about ten ticks; asking for only three leaves
  // room for a slow machine while still proving that timers fire during the wait.
  WaitMs(200);
  const qint64 elapsed = clock.elapsed();
  EXPECT_GE(elapsed, 200);
  EXPECT_LT(elapsed, 1000);  // generous: a loaded CI machine
  EXPECT_GE(ticks, 3);
}

TEST(WaitMs, SocketEventsArriveDuringTheWait) {
  QTcpServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
  QByteArray received;
  QObject::connect(&server, &QTcpServer::newConnection, [&] {
    QTcpSocket* s = server.nextPendingConnection();
    QObject::connect(s, &QTcpSocket::readyRead, [&received, s] { received += s->readAll(); });
  });
  QTcpSocket client;
  client.connectToHost(QHostAddress::LocalHost, server.serverPort());
  QObject::connect(&client, &QTcpSocket::connected, [&] { client.write("ping"); });
  // Polls in 20 ms steps, at most 50 times (one second), so the connect, the write and the read
  // each get event processing; the loop ends as soon as all four bytes have arrived.
  for (int i = 0; i < 50 && received != "ping"; ++i) WaitMs(20);
  EXPECT_EQ(received, QByteArray("ping"));
}

TEST(WaitMs, NestedWaitsEachReturnOnTime) {
  QElapsedTimer inner;
  qint64 innerElapsed = -1;
  // This timer fires inside the outer wait, so this WaitMs runs nested; each wait must still last
  // its own time, and the inner one must not cut the outer one short.
  QTimer::singleShot(10, [&] {
    inner.start();
    WaitMs(50);
    innerElapsed = inner.elapsed();
  });
  QElapsedTimer outer;
  outer.start();
  WaitMs(150);
  EXPECT_GE(outer.elapsed(), 150);
  EXPECT_GE(innerElapsed, 50);
}

TEST(Cp1252, EveryByteSurvivesARoundTrip) {
  QByteArray all;
  for (int i = 0; i < 256; ++i) all.append(static_cast<char>(i));
  // All 256 bytes must come back unchanged, so reading text in and saving it out loses no byte
  // value.
  EXPECT_EQ(platform::ToCp1252(platform::FromCp1252(all)), all);
}

// The check without conversion agrees with the round trip for every UTF-16
// unit, alone and behind text the code page holds.
TEST(Cp1252, HoldsTextExactlyWhenItSurvivesTheRoundTrip) {
  // Covers all 65536 UTF-16 units, surrogate halves included; the second string checks that the
  // answer does not depend on earlier characters, such as the euro sign, which lies in the upper
  // half of the code page.
  for (int u = 0; u <= 0xFFFF; ++u) {
    const QString alone(QChar(static_cast<char16_t>(u)));
    const QString behind = QStringLiteral("ab\u20AC") + alone;
    for (const QString& text : {alone, behind})
      ASSERT_EQ(platform::IsCp1252Text(text), platform::FromCp1252(platform::ToCp1252(text)) == text) << u;
  }
  EXPECT_TRUE(platform::IsCp1252Text(QString()));
  EXPECT_FALSE(platform::IsCp1252Text(QStringLiteral("OE3\u0100")));
}

TEST(Cp1252, KnownCharacters) {
  EXPECT_EQ(platform::FromCp1252("\x80"), QString(QChar(0x20AC)));
  EXPECT_EQ(platform::FromCp1252("\xE4"), QString(QChar(0xE4)));
  EXPECT_EQ(platform::ToCp1252(QString(QChar(0x20AC))), QByteArray("\x80"));
  // A character the code page lacks becomes a question mark.
  EXPECT_EQ(platform::ToCp1252(QString(QChar(0x4E2D))), QByteArray("?"));
  EXPECT_EQ(platform::ToCp1252(QStringLiteral("abc")), QByteArray("abc"));
}

// Text of ASCII characters alone converts as a whole; it must give what
// the conversion character by character gives, with and without a
// character of the upper half behind it, and empty text stays empty text
// (not a null one).
TEST(Cp1252, AsciiTextConvertsAsEveryOtherText) {
  QByteArray ascii;
  for (int b = 0; b < 0x80; ++b) ascii.append(static_cast<char>(b));
  QString asciiText;
  for (int b = 0; b < 0x80; ++b) asciiText.append(QChar(static_cast<char16_t>(b)));
  EXPECT_EQ(platform::FromCp1252(ascii), asciiText);
  EXPECT_EQ(platform::ToCp1252(asciiText), ascii);
  EXPECT_TRUE(platform::IsCp1252Text(asciiText));
  EXPECT_EQ(platform::FromCp1252(ascii + "\x80"), asciiText + QChar(0x20AC));
  EXPECT_EQ(platform::ToCp1252(asciiText + QChar(0x20AC)), ascii + "\x80");
  for (const QByteArray& empty : {QByteArray(), QByteArray("")}) {
    EXPECT_FALSE(platform::FromCp1252(empty).isNull());
    EXPECT_TRUE(platform::FromCp1252(empty).isEmpty());
  }
  for (const QString& empty : {QString(), QStringLiteral("")}) {
    EXPECT_FALSE(platform::ToCp1252(empty).isNull());
    EXPECT_TRUE(platform::ToCp1252(empty).isEmpty());
  }
}

TEST(Colors, ConverterReadsRedFromTheLowByte) {
  // clNone has no colour and converts to an invalid QColor, while the system colour clBtnFace maps
  // to a fixed light grey.
  EXPECT_EQ(ToQColor(clRed), QColor(255, 0, 0));
  EXPECT_EQ(ToQColor(clBlue), QColor(0, 0, 255));
  EXPECT_EQ(ToQColor(RGBColor(1, 2, 3)), QColor(1, 2, 3));
  EXPECT_FALSE(ToQColor(clNone).isValid());
  EXPECT_EQ(ToQColor(clBtnFace), QColor(0xF0, 0xF0, 0xF0));
  EXPECT_EQ(FromQColor(QColor(1, 2, 3)), RGBColor(1, 2, 3));
}

TEST(ShutdownSignals, ProcessSignalsBecomeOneShutdownRequest) {
  // Each signal gets a fresh ShutdownSignals; the spy's wait runs the event loop, which delivers
  // shutdownRequested, and exactly one emission must arrive within two seconds.
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    platform::ShutdownSignals signals;
    ASSERT_TRUE(signals.Install());
    QSignalSpy spy(&signals, &platform::ShutdownSignals::shutdownRequested);
    ::raise(sig);
    EXPECT_TRUE(spy.wait(2000)) << sig;
    EXPECT_EQ(spy.count(), 1);
  }
}

}  // namespace
