// The program log file on its own: lines in order with their stamps, the
// reopening, a file that cannot be opened and a disk that stops taking
// lines.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "console/core/ProgramLog.h"

namespace {

using namespace app;

class ProgramLogFile : public ::testing::Test {
 protected:
  // A clock that moves one millisecond per line.
  TProgramLog::TClock Clock() {
    return [this] { return start_.addMSecs(ticks_++); };
  }
  QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  QString Path() const { return dir_.filePath("log/Program.log"); }
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    ASSERT_TRUE(QDir(dir_.path()).mkpath("log"));
  }
  QTemporaryDir dir_;
  QDateTime start_{QDate(2026, 3, 4), QTime(5, 6, 7, 998)};
  int ticks_ = 0;
};

TEST_F(ProgramLogFile, LinesAppendedInOrderStampedAndInWindows1252) {
  TProgramLog log(Clock());
  EXPECT_TRUE(log.FileName().isEmpty());
  EXPECT_FALSE(log.AddLine("before opening"));  // skipped, nothing fails
  ASSERT_TRUE(log.Open(Path()));
  EXPECT_EQ(log.FileName(), "Program.log");
  EXPECT_TRUE(log.AddLine("-   Info > first"));
  EXPECT_TRUE(log.AddLine(""));
  EXPECT_TRUE(log.AddLine(QString::fromUtf8("-  Error > Grüße €")));
  // Flushed with each line: the file holds them while it is still open.
  EXPECT_EQ(Read(Path()),
            QByteArray("(04.03.26 - 05:06:07:998) -   Info > first\r\n"
                       "(04.03.26 - 05:06:07:999) \r\n"
                       "(04.03.26 - 05:06:08:000) -  Error > Gr\xFC\xDF" "e \x80\r\n"));
}

TEST_F(ProgramLogFile, ReopeningAppendsAndClosingSkips) {
  {
    QFile old(Path());
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("older run\r\n");
  }
  TProgramLog log(Clock());
  ASSERT_TRUE(log.Open(Path()));
  log.AddLine("one");
  ASSERT_TRUE(log.Open(Path()));  // a settings reload: closed and opened again
  log.AddLine("two");
  log.Close();
  EXPECT_TRUE(log.FileName().isEmpty());
  EXPECT_FALSE(log.AddLine("three"));
  const QList<QByteArray> lines = Read(Path()).split('\n');
  ASSERT_EQ(lines.size(), 4);
  EXPECT_EQ(lines[0], "older run\r");
  EXPECT_TRUE(lines[1].endsWith(") one\r"));
  EXPECT_TRUE(lines[2].endsWith(") two\r"));
  EXPECT_EQ(lines[3], "");
}

TEST_F(ProgramLogFile, FileThatCannotBeOpenedLeavesTheLogClosed) {
  TProgramLog log(Clock());
  ASSERT_TRUE(log.Open(Path()));
  ASSERT_TRUE(QDir(dir_.filePath("log")).removeRecursively());
  // The folder is gone: the open fails, the earlier file is closed too.
  EXPECT_FALSE(log.Open(Path()));
  EXPECT_FALSE(log.IsOpen());
  EXPECT_TRUE(log.FileName().isEmpty());
  EXPECT_FALSE(log.AddLine("nowhere"));
  EXPECT_FALSE(QFileInfo::exists(Path()));
}

TEST_F(ProgramLogFile, WriteFailureIsReportedOncePerOpening) {
  if (!QFileInfo::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  TProgramLog log(Clock());
  QStringList reports;
  // The report itself logs a line, as the window does: it must not report
  // a second time nor recurse.
  log.OnWriteFailed = [&](const QString& reason) {
    reports << reason;
    log.AddLine("report");
  };
  ASSERT_TRUE(log.Open("/dev/full"));
  EXPECT_FALSE(log.AddLine("lost 1"));
  EXPECT_FALSE(log.AddLine("lost 2"));
  ASSERT_EQ(reports.size(), 1);
  EXPECT_FALSE(reports[0].isEmpty());
  EXPECT_TRUE(log.IsOpen());  // later lines are still tried
  ASSERT_TRUE(log.Open("/dev/full"));
  EXPECT_FALSE(log.AddLine("lost 3"));
  EXPECT_EQ(reports.size(), 2);  // a new opening reports anew
  // A good file after the full one takes lines again and reports nothing.
  ASSERT_TRUE(log.Open(Path()));
  EXPECT_TRUE(log.AddLine("fine"));
  EXPECT_EQ(reports.size(), 2);
  EXPECT_TRUE(Read(Path()).endsWith(") fine\r\n"));
}

}  // namespace
