// The test modem as the program a tester starts by hand: its identity
// options reach the identification answer the console reads at RUN.  The
// program runs as its own process and is talked to over its TCP port, as
// the console does.
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTcpSocket>
#include <gtest/gtest.h>

#include "support/QtPrinters.h"

#ifndef BREN_MODEM_EMULATOR
#define BREN_MODEM_EMULATOR ""
#endif

namespace {

constexpr int kWaitMs = 5000;

class ModemProgram {
 public:
  explicit ModemProgram(const QStringList& args) {
    proc_.start(QStringLiteral(BREN_MODEM_EMULATOR), args);
    proc_.closeWriteChannel();  // no far station's keyboard
  }
  ~ModemProgram() {
    if (proc_.state() == QProcess::NotRunning) return;
    proc_.kill();
    proc_.waitForFinished(kWaitMs);
  }
  QProcess& Process() { return proc_; }

  // Connects to the port the program prints; false when it prints none.
  bool Connect() {
    QElapsedTimer t;
    t.start();
    QByteArray out;
    static const QRegularExpression portLine(QStringLiteral("^port (\\d+)\\n"));
    QRegularExpressionMatch m;
    while (!(m = portLine.match(QString::fromLatin1(out))).hasMatch()) {
      if (t.elapsed() > kWaitMs || !proc_.waitForReadyRead(kWaitMs)) return false;
      out += proc_.readAllStandardOutput();
    }
    socket_.connectToHost(QStringLiteral("127.0.0.1"), static_cast<quint16>(m.captured(1).toUInt()));
    return socket_.waitForConnected(kWaitMs);
  }

  // Sends ESC command CR and returns the first answer line that begins
  // with `prefix`, without its CR (empty when none came in time).
  QByteArray Ask(const QByteArray& command, const QByteArray& prefix) {
    socket_.write("\x1b" + command + '\r');
    QElapsedTimer t;
    t.start();
    for (;;) {
      const qsizetype at = received_.indexOf(prefix);
      const qsizetype end = at < 0 ? -1 : received_.indexOf('\r', at);
      if (end >= 0) {
        const QByteArray line = received_.mid(at, end - at);
        received_.remove(0, end + 1);
        return line;
      }
      if (t.elapsed() > kWaitMs || !socket_.waitForReadyRead(kWaitMs)) return {};
      received_ += socket_.readAll();
    }
  }

 private:
  QProcess proc_;
  QTcpSocket socket_;
  QByteArray received_;
};

// Field 6 of an identification record ("cmd: #0:B#1:...#6:V:0001"), up to
// the next field; empty when the record has none.
QByteArray AleField(const QByteArray& record) {
  const qsizetype at = record.indexOf("#6:");
  if (at < 0) return {};
  const qsizetype next = record.indexOf('#', at + 3);
  return record.mid(at + 3, next < 0 ? -1 : next - at - 3);
}

// The identification answers ALE support with the setup id chosen on the
// command line; a setup transfer ("ale sap") stores it under the next id,
// so that the console's next RUN finds the id it saved and skips the
// transfer.
TEST(TestModemProgram, AleOptionsReachTheIdentification) {
  const struct {
    const char* name;
    QStringList args;
    QByteArray ale;       // field 6 at the start
    QByteArray afterSap;  // field 6 after "ale sap"
  } cases[] = {
      {"no option: no ALE", {}, "", ""},
      {"ALE modem", {"--ale-modem"}, "V:0001", "V:0002"},
      {"id in lower case", {"--ale-id=beef"}, "V:BEEF", "V:BEF0"},
      {"short id with the modem option", {"--ale-modem", "--ale-id=2F"}, "V:002F", "V:0030"},
      {"the last id wraps", {"--ale-id=FFFF"}, "V:FFFF", "V:0000"},
      {"invalid setup", {"--ale-id=I"}, "I", "V:0001"},
  };
  if (QStringLiteral(BREN_MODEM_EMULATOR).isEmpty()) GTEST_SKIP() << "built without the test modem program";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ModemProgram modem(c.args);
    ASSERT_TRUE(modem.Connect()) << modem.Process().readAllStandardError().toStdString();
    const QByteArray record = modem.Ask("VER ##", "cmd: #0:");
    ASSERT_FALSE(record.isEmpty());
    EXPECT_TRUE(record.startsWith("cmd: #0:B#1:")) << record.toStdString();
    EXPECT_EQ(AleField(record), c.ale) << record.toStdString();
    EXPECT_EQ(modem.Ask("ale sap", "cmd: "), "cmd: ");
    EXPECT_EQ(AleField(modem.Ask("VER ##", "cmd: #0:")), c.afterSap);
  }
}

TEST(TestModemProgram, AnIdThatIsNoneIsRefused) {
  if (QStringLiteral(BREN_MODEM_EMULATOR).isEmpty()) GTEST_SKIP() << "built without the test modem program";
  for (const char* id : {"12345", "xyz", "", "0x1", " 12", "-1", "II"}) {
    SCOPED_TRACE(id);
    ModemProgram modem({QStringLiteral("--ale-id=") + QLatin1String(id)});
    ASSERT_TRUE(modem.Process().waitForFinished(kWaitMs));
    EXPECT_EQ(modem.Process().exitCode(), 2);
    EXPECT_EQ(modem.Process().readAllStandardError(), "modem emulator: --ale-id takes up to four hex digits or I\n");
    EXPECT_TRUE(modem.Process().readAllStandardOutput().isEmpty());  // it did not start listening
  }
}

TEST(TestModemProgram, HelpNamesTheAleModemOptions) {
  if (QStringLiteral(BREN_MODEM_EMULATOR).isEmpty()) GTEST_SKIP() << "built without the test modem program";
  ModemProgram modem({QStringLiteral("--help")});
  ASSERT_TRUE(modem.Process().waitForFinished(kWaitMs));
  const QString help = QString::fromLocal8Bit(modem.Process().readAllStandardOutput());
  EXPECT_TRUE(help.contains(QStringLiteral("--ale-modem"))) << help.toStdString();
  EXPECT_TRUE(help.contains(QStringLiteral("--ale-id <id>"))) << help.toStdString();
}

}  // namespace
