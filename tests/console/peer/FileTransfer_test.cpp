// File transfer both ways: what SEND FILE queues, the sender's progress from
// the modem's echo, the receiver counting the announced bytes into the
// receive folder under any chunking, the CRC answer, file names from the
// header, the hex dump, the capture file and bad input from the peer.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <random>

#include "TransferRig.h"
#include "foundation/MyCrc.h"
#include "support/ConProbe.h"
#include "support/MemoryReceiveFiles.h"

namespace {

QByteArray RandomBytes(qsizetype size, unsigned seed) {
  std::mt19937 gen(seed);
  QByteArray out(size, '\0');
  for (char& c : out) c = static_cast<char>(gen() & 0xFF);
  return out;
}

// CRC-16/X.25 step by step: from 0xFFFF, complemented.
std::uint16_t Crc(const QByteArray& data) {
  std::uint16_t crc = 0xFFFF;
  for (const char c : data) Crc16Update(static_cast<std::uint8_t>(c), crc);
  return static_cast<std::uint16_t>(~crc);
}

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return "<missing>";
  return f.readAll();
}

QByteArray Header(qint64 size, std::uint16_t crc, const QByteArray& name) {
  return "##bin##1|0|" + QByteArray::number(size) + '|' + QByteArray::number(crc) + '|' + name + '\r';
}

// The session footer: 48 characters padded with "-" to 60.
const QByteArray kFooter = "---[Brenmoravik 1.4.0.0_RC3]---[AB1CD de MYCALL]" + QByteArray(12, '-') + '\r';

class FileTransfer : public ::testing::Test {
 protected:
  TransferRig tx;  // the sending station
  TransferRig rx;  // the receiving station
  void SetUp() override {
    tx.Connect();
    rx.Connect();
  }
};

// ---- sending ----

TEST_F(FileTransfer, SendFileQueuesHeaderItemsEndLineFooterAndChangeover) {
  struct Case {
    qsizetype size;
    QList<int> items;
    bool footer;
  };
  const Case cases[] = {{0, {}, false},         {3, {3}, false},           {255, {255}, false},
                        {256, {255, 1}, false}, {600, {255, 255, 90}, false}, {1024, {255, 255, 255, 255, 4}, false},
                        {1025, {255, 255, 255, 255, 5}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    tx.Connect();
    tx.rig.iss = true;
    const QByteArray content = RandomBytes(c.size, static_cast<unsigned>(c.size));
    tx.ft.mbtnSendFileClick(tx.MakeFile(QStringLiteral("f.bin"), content));
    QList<QByteArray> expected{Header(c.size, c.size == 0 ? 0 : Crc(content), "f.bin")};
    qsizetype pos = 0;
    for (const int n : c.items) {
      expected << content.mid(pos, n);
      pos += n;
    }
    expected << "\r##end##\r";
    if (c.footer) expected << kFooter;
    EXPECT_EQ(tx.DataItems(), expected);
    ASSERT_FALSE(tx.rig.queue.isEmpty());
    EXPECT_EQ(tx.rig.Queue().last(), "D14:%O");  // the changeover behind the file
    EXPECT_EQ(tx.ft.BinTxIst(), 0);
    EXPECT_FALSE(tx.ft.TxRunning());  // nothing is counted at queue time
    EXPECT_TRUE(tx.positions.isEmpty());
    ASSERT_FALSE(tx.rig.LogTexts(logfmt::lkInfo).isEmpty());
    EXPECT_EQ(tx.rig.LogTexts(logfmt::lkInfo).last(),
              QStringLiteral("Transmit bin\u00e4r file: \"%1\"").arg(QDir::toNativeSeparators(tx.MakeFile("f.bin", content))));
  }
}

TEST_F(FileTransfer, HeaderCarriesTheCrcOfTheFile) {
  tx.ft.mbtnSendFileClick(tx.MakeFile(QStringLiteral("check.txt"), "123456789"));
  ASSERT_FALSE(tx.DataItems().isEmpty());
  EXPECT_EQ(tx.DataItems().first(), "##bin##1|0|9|36974|check.txt\r");  // CRC-16/X.25 check value 0x906E
  // The changeover waits for the modem to become the sending station.
  EXPECT_TRUE(tx.con.ChangeoverPending());
}

TEST_F(FileTransfer, SenderProgressFollowsTheEchoOnly) {
  const QByteArray content = RandomBytes(1025, 7);
  tx.ft.mbtnSendFileClick(tx.MakeFile(QStringLiteral("p.bin"), content));
  const QList<QByteArray> items = tx.DataItems();
  tx.Echo(items[0]);
  EXPECT_TRUE(tx.ft.TxRunning());
  EXPECT_EQ(tx.con.DataMode(), dmBinTx);
  EXPECT_EQ(tx.progressStarts, QStringList{"1025 red"});
  EXPECT_EQ(tx.speed, QStringList{"start tx 1025"});
  QList<qint32> expected;
  qint32 done = 0;
  for (int i = 1; i < items.size(); ++i) {
    tx.rig.now = tx.rig.now.addSecs(1);
    tx.Echo(items[i]);
    if (done < 1025) {
      done += static_cast<qint32>(items[i].size());
      expected << done;
    }
  }
  EXPECT_EQ(tx.positions, expected);
  EXPECT_EQ(tx.ft.BinTxIst(), 1025);
  EXPECT_FALSE(tx.ft.TxRunning());
  EXPECT_EQ(tx.con.DataMode(), dmNormal);
  // Five seconds from the header's echo to the last byte's.
  EXPECT_EQ(tx.rig.LogTexts(logfmt::lkOk), QStringList{"BIN TX complete... 1640 b/s (1025 bytes in 00:00:05)"});
  EXPECT_TRUE(tx.rig.notices.contains("wave 15"));
  EXPECT_TRUE(tx.events.contains("smart data transfer complete..."));
  EXPECT_EQ(tx.speed, (QStringList{"start tx 1025", "stop", "final 1025", "end"}));
  // The echo shows the header, not the file, and the end line without the
  // CR in front of it.
  EXPECT_EQ(tx.rig.Kvx(rvsTx), items[0] + "##end##\r" + kFooter);
  EXPECT_TRUE(tx.con.TxLine().isEmpty());
}

TEST_F(FileTransfer, SendFileOperatorPaths) {
  // Cancelled dialog.
  tx.ft.mbtnSendFileClick(QString());
  EXPECT_TRUE(tx.rig.queue.isEmpty());
  EXPECT_TRUE(tx.rig.logs.isEmpty());

  // A vanished file: peer error 9040 with the bare name, sent to the peer.
  tx.ft.mbtnSendFileClick(QDir(tx.dir.path()).filePath(QStringLiteral("gone.txt")));
  EXPECT_EQ(tx.rig.LogTexts(logfmt::lkError), QStringList{"ERROR 9040: Unknown error code. gone.txt"});
  EXPECT_EQ(tx.rig.Queue(), (QStringList{"D4:ERROR 9040: Unknown error code. gone.txt\r", "D4:ans:9040\r"}));

  // A typed line leaves first: Enter, the button off during the 2 s wait.
  tx.rig.Forget();
  tx.editorTyped = true;
  const QDateTime before = tx.rig.now;
  tx.ft.mbtnSendFileClick(tx.MakeFile(QStringLiteral("a.txt"), "ABC"));
  EXPECT_EQ(tx.events, (QStringList{"sendfile off", "enter", "wait 2000", "sendfile on"}));
  EXPECT_EQ(before.msecsTo(tx.rig.now), 2000);
  EXPECT_EQ(tx.DataItems().size(), 3);

  // The connection ends during the wait: nothing is queued.
  tx.rig.Forget();
  tx.events.clear();
  tx.editorTyped = true;
  tx.onWait = [this](int) { StageConnectionDropped(tx.con); };
  tx.ft.mbtnSendFileClick(tx.MakeFile(QStringLiteral("a.txt"), "ABC"));
  EXPECT_TRUE(tx.rig.queue.isEmpty());
  EXPECT_EQ(tx.rig.LogTexts(logfmt::lkError), QStringList{"File \"a.txt\" not sent: the connection ended."});
  EXPECT_TRUE(tx.sendFileEnabled);

  // No connection at all.
  tx.rig.Forget();
  tx.ft.mbtnSendFileClick(tx.MakeFile(QStringLiteral("a.txt"), "ABC"));
  EXPECT_TRUE(tx.rig.queue.isEmpty());
  EXPECT_EQ(tx.rig.LogTexts(logfmt::lkError).size(), 1);
}

// SEND FILE with a station still connected but host mode not running (RUN
// not pressed, or stopped before the file is queued) or being stopped:
// nothing waits in the queue for a link that carries nothing, and the log
// says which of the two it is.
TEST_F(FileTransfer, SendFileWithoutHostModeQueuesNothingAndSaysSo) {
  constexpr qsizetype kBlock = qsizetype(peer::TFileTransfer::kItemSize) * peer::TFileTransfer::kItemsPerPump;
  struct Case {
    const char* when;
    qsizetype size;  // -1: the file has vanished
    bool typedLine;
    std::function<void(TransferRig&)> arrange;
    QStringList events;  // of the window
  };
  // Host mode ended, or its stop is under way: the refusal says which.
  bool stopping = false;
  const auto stop = [&stopping](TransferRig& r) {
    r.rig.hostModeRunning = false;
    r.rig.hostModeStopping = stopping;
  };
  const Case cases[] = {
      // Refused at once: the typed line stays in the editor and the file
      // is not read.
      {"before the click", kBlock + 1, true, stop, {}},
      // No peer error about it either.
      {"before the click, the file vanished", -1, false, stop, {}},
      {"during the typed line's wait", 3, true, [&stop](TransferRig& r) { r.onWait = [&r, &stop](int) { stop(r); }; },
       {"sendfile off", "enter", "wait 2000", "sendfile on"}},
      {"while the file is read", kBlock + 1, false,
       [&stop](TransferRig& r) { r.onMessages = [&r, &stop] { stop(r); }; }, {"sendfile off", "sendfile on"}},
  };
  for (const bool stopOnTheWay : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.when);
      SCOPED_TRACE(stopOnTheWay ? "the stop is under way" : "host mode is not running");
      stopping = stopOnTheWay;
      tx.Connect();
      tx.rig.hostModeRunning = true;
      tx.rig.hostModeStopping = false;
      tx.onWait = nullptr;
      tx.onMessages = nullptr;
      tx.messageRounds = 0;
      tx.editorTyped = c.typedLine;
      const QString path = tx.MakeFile(QStringLiteral("a.txt"), QByteArray(std::max<qsizetype>(c.size, 0), 'a'));
      if (c.size < 0) QFile::remove(path);
      c.arrange(tx);
      tx.ft.mbtnSendFileClick(path);
      EXPECT_TRUE(tx.rig.queue.isEmpty()) << tx.rig.Queue().join('|').toStdString();
      EXPECT_FALSE(tx.con.ChangeoverPending());
      EXPECT_EQ(tx.rig.LogTexts(logfmt::lkError),
                QStringList{stopOnTheWay ? "File \"a.txt\" not sent: host mode is stopping."
                                         : "File \"a.txt\" not sent: host mode is not running."});
      EXPECT_TRUE(tx.rig.LogTexts(logfmt::lkInfo).filter("Transmit").isEmpty());
      EXPECT_EQ(tx.events, c.events);
      if (c.events.isEmpty()) {
        EXPECT_EQ(tx.messageRounds, 0);
      }
      EXPECT_TRUE(tx.sendFileEnabled);
    }
  }
}

// A stop takes out of the data queue what is left of the files queued:
// lines queued before, between and after them stay, and so does the
// changeover behind each.  A file already moving keeps running while the
// modem still holds bytes of it (its cut is reported when host mode ends,
// once); a file none of which had left is said not to be sent.
TEST_F(FileTransfer, AStopTakesTheUnsentRestOfQueuedFilesOutAndNothingElse) {
  tx.rig.iss = true;  // the changeover follows each file at once
  tx.rig.AddKvxData(4, "before\r");
  tx.ft.mbtnSendFileClick(tx.MakeFile(QStringLiteral("a.bin"), RandomBytes(600, 11)));
  tx.rig.AddKvxData(4, "between\r");
  tx.ft.mbtnSendFileClick(tx.MakeFile(QStringLiteral("b.bin"), RandomBytes(1025, 12)));
  tx.rig.AddKvxData(4, "after\r");
  // The line before, a.bin's header and its first 510 bytes have gone to
  // the modem; the echo has come back up to byte 255.
  const QStringList all = tx.rig.Queue();
  ASSERT_EQ(all.size(), 1 + 5 + 1 + 1 + 8 + 1 + 1) << all.join('|').toStdString();
  QByteArray echoed;
  for (int i = 0; i < 4; ++i) echoed += tx.rig.queue.takeFirst().bytes;
  tx.Echo(echoed.mid(7).chopped(255));
  ASSERT_TRUE(tx.ft.TxRunning());
  tx.rig.hostModeRunning = false;
  tx.rig.hostModeStopping = true;

  tx.ft.WithdrawQueuedFiles();
  EXPECT_EQ(tx.rig.Queue(), (QStringList{"D14:%O", "D4:between\r", "D14:%O", "D4:after\r"}));
  EXPECT_EQ(tx.rig.LogTexts(logfmt::lkError), QStringList{"File \"b.bin\" not sent: host mode is stopping."});
  EXPECT_TRUE(tx.ft.TxRunning());  // what the modem took still goes out
  // Nothing is left to take out a second time.
  const int drops = tx.rig.dropDataItems;
  tx.ft.WithdrawQueuedFiles();
  EXPECT_EQ(tx.rig.dropDataItems, drops);

  // Host mode ends: the cut of a.bin is reported once.
  tx.rig.now = tx.rig.now.addSecs(1);
  tx.ft.LogTransferResult();
  EXPECT_FALSE(tx.ft.TxRunning());
  const QStringList errors = tx.rig.LogTexts(logfmt::lkError);
  ASSERT_EQ(errors.size(), 2);
  EXPECT_EQ(errors[1], QStringLiteral("BIN-TX unexpected interruption... 2040 b/s (255 of 600 bytes in 00:00:01)"));
}

// A connection's reset empties the data queue: a stop after it has no file
// of the earlier connection to take out.
TEST_F(FileTransfer, AfterTheConnectionsResetAStopTakesNothingOut) {
  tx.ft.mbtnSendFileClick(tx.MakeFile(QStringLiteral("a.bin"), "ABC"));
  tx.Connect();  // a new connection: the queue was emptied
  tx.rig.AddKvxData(4, "hello\r");
  tx.ft.WithdrawQueuedFiles();
  EXPECT_EQ(tx.rig.dropDataItems, 0);
  EXPECT_EQ(tx.rig.Queue(), QStringList{"D4:hello\r"});
  EXPECT_TRUE(tx.rig.LogTexts(logfmt::lkError).isEmpty());
}

// One station sending a.bin (600 bytes: the header, items of 255, 255 and
// 90 bytes, the end line) with a modem in between that takes data items
// from the queue and echoes, when told, what it has taken.
struct ModemBetween {
  TransferRig& r;
  QByteArray held;  // taken and not yet echoed
  explicit ModemBetween(TransferRig& rig) : r(rig) {}
  void Send() { r.ft.mbtnSendFileClick(r.MakeFile(QStringLiteral("a.bin"), RandomBytes(600, 21))); }
  void Type(const QByteArray& line) { r.rig.AddKvxData(r.rig.dataChannel, line); }
  void Takes(int items) {
    for (int i = 0; i < items && !r.rig.queue.isEmpty(); ++i) held += r.rig.queue.takeFirst().bytes;
  }
  // The next `bytes` bytes taken come back as sent; -1: all of them.
  void Echoes(qsizetype bytes = -1) {
    if (bytes < 0) bytes = held.size();
    r.Echo(held.left(bytes));
    held.remove(0, bytes);
  }
  qsizetype HeaderSize() const { return r.rig.sent.isEmpty() ? 0 : r.rig.sent.first().bytes.size(); }
  void Wait(int seconds) { r.rig.now = r.rig.now.addSecs(seconds); }
  void Stop() {
    r.rig.hostModeRunning = false;
    r.rig.hostModeStopping = true;
    r.ft.WithdrawQueuedFiles();
  }
  void HostModeEnds() {
    r.rig.hostModeRunning = false;
    r.rig.hostModeStopping = false;
    r.ft.LogTransferResult();
  }
};

// The lines that close a file either way: complete, cut, not sent.
QStringList ResultLines(const TransferRig& r) {
  QStringList out;
  for (const PeerRig::Log& l : r.rig.logs)
    if ((l.kind == logfmt::lkOk || l.kind == logfmt::lkError) &&
        (l.text.startsWith("BIN TX ") || l.text.startsWith("BIN-TX ") || l.text.startsWith("BIN RX ") ||
         l.text.startsWith("BIN-RX ") || l.text.contains(" not sent: ")))
      out << l.text;
  return out;
}

// Every way a transfer ends gives it exactly one result line, with the
// bytes of the file that came back as sent (or were received), and nothing
// that follows the file is counted as the file's.  A stop can come before
// the modem has echoed anything of the file: the modem takes frames ahead
// of the air.
TEST(FileTransferEnds, EachWayGivesOneResultLineWithTheFilesBytesOnly) {
  const QString cut = QStringLiteral("BIN-TX unexpected interruption... %1 b/s (%2 of 600 bytes in %3)");
  struct Case {
    const char* how;
    std::function<void(ModemBetween&)> run;
    QString result;
  };
  const Case cases[] = {
      {"echoed whole",
       [](ModemBetween& m) {
         m.Send();
         m.Takes(5);
         m.Echoes(m.HeaderSize());
         m.Wait(2);
         m.Echoes();
         m.HostModeEnds();
       },
       "BIN TX complete... 2400 b/s (600 bytes in 00:00:02)"},
      {"STOP before any echo",
       [](ModemBetween& m) {
         m.Send();
         m.Takes(3);
         m.Wait(2);
         m.Stop();
         m.Wait(1);
         m.HostModeEnds();
       },
       cut.arg(0).arg(0).arg("00:00:03")},
      {"STOP before any echo, what the modem took echoed before host mode ends",
       [](ModemBetween& m) {
         m.Send();
         m.Takes(3);
         m.Stop();
         m.Echoes();
         m.Wait(1);
         m.HostModeEnds();
       },
       cut.arg(4080).arg(510).arg("00:00:01")},
      {"STOP after part was echoed",
       [](ModemBetween& m) {
         m.Send();
         m.Takes(3);
         m.Echoes(m.HeaderSize() + 255);
         m.Wait(2);
         m.Stop();
         m.HostModeEnds();
       },
       cut.arg(1020).arg(255).arg("00:00:02")},
      {"STOP with all of the file still queued",
       [](ModemBetween& m) {
         m.Send();
         m.Stop();
         m.HostModeEnds();
       },
       "File \"a.bin\" not sent: host mode is stopping."},
      {"a typed line behind the cut file",
       [](ModemBetween& m) {
         m.Send();
         m.Type("behind\r");
         m.Takes(3);
         m.Stop();
         m.Takes(1);  // the typed line still goes out
         m.Echoes();
         EXPECT_TRUE(m.r.rig.Kvx(rvsTx).endsWith("behind\r"));  // shown as the text it is
         m.HostModeEnds();
       },
       cut.arg(4080).arg(510).arg("00:00:01")},
      {"program end during the send",
       [](ModemBetween& m) {
         m.Send();
         m.Takes(3);
         m.Echoes(m.HeaderSize() + 255);
         m.Wait(2);
         m.r.ft.EndAtProgramEnd();
       },
       cut.arg(1020).arg(255).arg("00:00:02")},
      {"program end before any echo",
       [](ModemBetween& m) {
         m.Send();
         m.Takes(3);
         m.Wait(2);
         m.r.ft.EndAtProgramEnd();
       },
       cut.arg(0).arg(0).arg("00:00:02")},
      {"program end with all of the file still queued",
       [](ModemBetween& m) {
         m.Send();
         m.r.ft.EndAtProgramEnd();
         EXPECT_TRUE(m.r.rig.queue.isEmpty());
       },
       "File \"a.bin\" not sent: the program is ending."},
      {"program end during a receive",
       [](ModemBetween& m) {
         m.r.Rx("##bin##1|0|1000|4660|in.bin\r" + QByteArray(300, 'r'));
         m.Wait(2);
         m.r.ft.EndAtProgramEnd();
         EXPECT_EQ(ReadAll(m.r.ReceivePath("in.bin")), QByteArray(300, 'r'));  // what arrived stays
       },
       "BIN-RX unexpected interruption... 1200 b/s (300 of 1000 bytes in 00:00:02)"},
      {"disconnect before any echo",
       [](ModemBetween& m) {
         m.Send();
         m.Takes(3);
         m.Wait(2);
         m.r.con.SetDiscDataMirbak();
       },
       cut.arg(0).arg(0).arg("00:00:02")},
      {"disconnect with all of the file still queued",
       [](ModemBetween& m) {
         m.Send();
         m.r.con.SetDiscDataMirbak();
       },
       "File \"a.bin\" not sent: the connection ended."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    TransferRig r;
    r.Connect();
    ModemBetween modem(r);
    c.run(modem);
    EXPECT_EQ(ResultLines(r), QStringList{c.result});
    EXPECT_FALSE(r.ft.TxRunning());
    EXPECT_FALSE(r.ft.RxRunning());
    EXPECT_FALSE(r.ft.ResultDue());
    // Whatever ends after it, the file has had its line.
    r.ft.LogTransferResult();
    r.ft.EndAtProgramEnd();
    EXPECT_EQ(ResultLines(r).size(), 1);
  }
}

// A connection's reset drops what a stop marked on the files of the
// connection before: the same file, or another, sent on the next
// connection goes whole with its one result line, and no file of the
// earlier connection is reported later.
TEST(FileTransferEnds, AStopsMarkDoesNotOutliveTheConnectionsReset) {
  for (const bool sameFile : {true, false}) {
    SCOPED_TRACE(sameFile ? "the same file again" : "another file");
    TransferRig r;
    r.Connect();
    ModemBetween modem(r);
    modem.Send();
    modem.Takes(3);  // header and 510 bytes went to the modem, none echoed
    modem.Stop();
    ASSERT_TRUE(r.ft.ResultDue());

    r.Connect();  // the reset empties the queue: the modem holds nothing
    r.rig.hostModeRunning = true;
    r.rig.hostModeStopping = false;
    modem.held.clear();
    if (sameFile)
      modem.Send();
    else
      r.ft.mbtnSendFileClick(r.MakeFile(QStringLiteral("b.bin"), RandomBytes(600, 22)));
    modem.Takes(5);
    modem.Echoes();
    modem.HostModeEnds();
    EXPECT_EQ(ResultLines(r), QStringList{"BIN TX complete... 4800 b/s (600 bytes in 00:00:01)"});
  }
}

TEST_F(FileTransfer, SendFileRefusesWhatTheHeaderCannotCarry) {
  // A name that makes the header longer than one data item.
  const QString longName = QString(250, QLatin1Char('n'));
  tx.ft.mbtnSendFileClick(tx.MakeFile(longName, "x"));
  EXPECT_TRUE(tx.rig.queue.isEmpty());
  EXPECT_EQ(tx.rig.LogTexts(logfmt::lkError).size(), 1);
  // A folder is no file.
  tx.rig.Forget();
  tx.ft.mbtnSendFileClick(tx.dir.path());
  EXPECT_TRUE(tx.rig.queue.isEmpty());
  EXPECT_EQ(tx.rig.LogTexts(logfmt::lkError).size(), 1);
}

// Every reason SEND FILE gives for not sending a file, in the words the
// log shows: nothing of the file is queued, no changeover follows, and the
// button is on again.  Only a file that is not there is told to the peer.
// What can be seen before the file is read is refused without reading it.
TEST_F(FileTransfer, EachRefusalSaysWhyAndQueuesNoFile) {
  constexpr qsizetype kBlock = qsizetype(peer::TFileTransfer::kItemSize) * peer::TFileTransfer::kItemsPerPump;
  const QByteArray large(kBlock + 1, 'a');  // read with one round of events
  // 16 bytes of header around the name for one byte with a CRC of "0":
  // this name fills the item to its last byte, so only the real CRC of
  // "x" makes the header too long.
  const QString fullName = QString(peer::TFileTransfer::kFrameMax - 16, QLatin1Char('f'));
  ASSERT_GE(Crc("x"), 10);
  const QString longName = QString(250, QLatin1Char('n'));
  using Arrange = std::function<void(TransferRig&, const QString& path)>;
  struct Case {
    const char* what;
    QString name;        // of the file made
    QByteArray content;  // empty: a folder of that name
    Arrange arrange;
    QStringList errors;
    QStringList queue;  // what the peer is told
    int rounds;         // of events while the file is read
  };
  const auto whileRead = [](std::function<void(TransferRig&)> change) -> Arrange {
    return [change](TransferRig& r, const QString&) { r.onMessages = [&r, change] { change(r); }; };
  };
  const Arrange unplug = [](TransferRig& r, const QString&) { r.con.SetDiscDataMirbak(); };
  const Case cases[] = {
      {"host mode is not running", "a.txt", large, [](TransferRig& r, const QString&) { r.rig.hostModeRunning = false; },
       {"File \"a.txt\" not sent: host mode is not running."}, {}, 0},
      {"host mode is stopping", "a.txt", large,
       [](TransferRig& r, const QString&) {
         r.rig.hostModeRunning = false;
         r.rig.hostModeStopping = true;
       },
       {"File \"a.txt\" not sent: host mode is stopping."}, {}, 0},
      {"no station", "a.txt", large, unplug, {"File \"a.txt\" not sent: no station is connected."}, {}, 0},
      {"the file is gone", "gone.txt", large, [](TransferRig&, const QString& path) { QFile::remove(path); },
       {"ERROR 9040: Unknown error code. gone.txt"},
       {"D4:ERROR 9040: Unknown error code. gone.txt\r", "D4:ans:9040\r"}, 0},
      {"the connection ends while the typed line leaves", "a.txt", large,
       [](TransferRig& r, const QString&) {
         r.editorTyped = true;
         r.onWait = [&r](int) { r.con.SetDiscDataMirbak(); };
       },
       {"File \"a.txt\" not sent: the connection ended."}, {}, 0},
      {"a folder", "box", {}, {}, {"File \"box\" not sent: it is not a file."}, {}, 0},
      {"a control character in the name", "a\x01.txt", large, {},
       {"File \"a\x01.txt\" not sent: its name holds control characters."}, {}, 0},
      {"a name too long whatever the CRC", longName, large, {},
       {"File \"" + longName + "\" not sent: its name is too long for the header line."}, {}, 0},
      {"a name too long with the file's CRC", fullName, "x", {},
       {"File \"" + fullName + "\" not sent: its name is too long for the header line."}, {}, 0},
      {"host mode stops while the file is read", "a.txt", large,
       whileRead([](TransferRig& r) { r.rig.hostModeRunning = false; }),
       {"File \"a.txt\" not sent: host mode is not running."}, {}, 1},
      {"another station while the file is read", "a.txt", large,
       whileRead([](TransferRig& r) { r.con.SetPeer("XY9Z", "XY9Z"); }),
       {"File \"a.txt\" not sent: the connection ended."}, {}, 1},
      {"a new connection while the file is read", "a.txt", large,
       whileRead([](TransferRig& r) {
         r.rig.now = r.rig.now.addSecs(1);
         r.con.SetPeer("AB1CD", "AB1CD");
       }),
       {"File \"a.txt\" not sent: the connection ended."}, {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TransferRig r;
    r.Connect();
    QString path;
    if (c.content.isEmpty()) {
      path = QDir(r.dir.path()).filePath(c.name);
      ASSERT_TRUE(QDir().mkpath(path));
    } else {
      path = r.MakeFile(c.name, c.content);
      ASSERT_FALSE(path.isEmpty());
    }
    if (c.arrange) c.arrange(r, path);
    r.ft.mbtnSendFileClick(path);
    EXPECT_EQ(r.rig.LogTexts(logfmt::lkError), c.errors);
    EXPECT_EQ(r.rig.Queue(), c.queue);
    EXPECT_EQ(r.messageRounds, c.rounds);
    EXPECT_TRUE(r.rig.LogTexts(logfmt::lkInfo).filter("Transmit").isEmpty());
    EXPECT_FALSE(r.con.ChangeoverPending());
    EXPECT_TRUE(r.sendFileEnabled);
    EXPECT_FALSE(r.ft.TxRunning());
  }
}

// ---- both ways ----

struct RoundTrip {
  qsizetype size;
  int chunk;  // 0: the whole stream as one chunk
};

class FileRoundTrip : public FileTransfer, public ::testing::WithParamInterface<RoundTrip> {};

TEST_P(FileRoundTrip, ArrivesByteIdenticalWithTheRightAnswers) {
  const RoundTrip p = GetParam();
  const QByteArray content = RandomBytes(p.size, static_cast<unsigned>(p.size + 11));
  tx.rig.iss = true;
  tx.ft.mbtnSendFileClick(tx.MakeFile(QStringLiteral("data.bin"), content));
  const QByteArray stream = tx.DataStream();

  // The far end receives the stream and a chat line behind it.
  rx.Rx(stream + "bye\r", p.chunk);
  EXPECT_EQ(ReadAll(rx.ReceivePath(QStringLiteral("data.bin"))), content);
  EXPECT_EQ(rx.ft.BinRxIst(), p.size);
  EXPECT_FALSE(rx.ft.RxRunning());
  EXPECT_EQ(rx.con.DataMode(), dmNormal);
  EXPECT_EQ(rx.rig.LogTexts(logfmt::lkError), QStringList{});
  ASSERT_EQ(rx.rig.LogTexts(logfmt::lkOk).size(), 2);
  EXPECT_EQ(rx.rig.LogTexts(logfmt::lkOk)[0],
            QStringLiteral("BIN RX complete... %1 b/s (%2 bytes in 00:00:01)").arg(p.size * 8).arg(p.size));
  EXPECT_EQ(rx.rig.LogTexts(logfmt::lkOk)[1], QStringLiteral("CRC Ok! %1/%1").arg(p.size == 0 ? 0 : Crc(content)));
  EXPECT_TRUE(rx.rig.queue.isEmpty());  // no answer outside the mail steps
  EXPECT_TRUE(rx.events.contains("smart data transfer complete..."));
  // The header is shown as text, the file is not, nor the CR before the end
  // line; what follows the file is chat text again.
  const qsizetype headerEnd = stream.indexOf('\r') + 1;
  QByteArray tail = "##end##\r";
  if (p.size > 1024) tail += kFooter;
  EXPECT_EQ(rx.rig.Duplex(), stream.left(headerEnd) + tail + "bye\r");
  EXPECT_TRUE(rx.con.RxLine().isEmpty());

  // The sender counts the same stream from its echo.
  tx.Echo(stream);
  EXPECT_EQ(tx.ft.BinTxIst(), p.size);
  EXPECT_FALSE(tx.ft.TxRunning());
  EXPECT_EQ(tx.rig.LogTexts(logfmt::lkOk),
            QStringList{QStringLiteral("BIN TX complete... %1 b/s (%2 bytes in 00:00:01)").arg(p.size * 8).arg(p.size)});
}

INSTANTIATE_TEST_SUITE_P(Sizes, FileRoundTrip,
                         ::testing::Values(RoundTrip{0, 0}, RoundTrip{0, 1}, RoundTrip{3, 0}, RoundTrip{3, 1},
                                           RoundTrip{255, 0}, RoundTrip{255, 1}, RoundTrip{256, 0}, RoundTrip{256, 1},
                                           RoundTrip{1024, 0}, RoundTrip{1024, 1}, RoundTrip{1025, 0},
                                           RoundTrip{1025, 1}, RoundTrip{1025, 7}, RoundTrip{1 << 20, 0},
                                           RoundTrip{1 << 20, 1}, RoundTrip{1 << 20, 255}),
                         [](const auto& info) {
                           return QStringLiteral("b%1_chunk%2").arg(info.param.size).arg(info.param.chunk).toStdString();
                         });

TEST_F(FileTransfer, ReceiverCountsProgressPerChunk) {
  const QByteArray content = RandomBytes(600, 3);
  rx.Rx(Header(600, Crc(content), "p.bin") + content.left(100));
  rx.rig.now = rx.rig.now.addSecs(3);
  rx.Rx(content.mid(100, 400));
  rx.Rx(content.mid(500) + "\r##end##\r");
  EXPECT_EQ(rx.progressStarts, QStringList{"600 green"});
  EXPECT_EQ(rx.positions, (QList<qint32>{100, 500, 600}));
  EXPECT_EQ(rx.speedBytes, (QList<qint64>{100, 500, 600}));
  ASSERT_FALSE(rx.rig.LogTexts(logfmt::lkOk).isEmpty());
  EXPECT_EQ(rx.rig.LogTexts(logfmt::lkOk).first(), "BIN RX complete... 1600 b/s (600 bytes in 00:00:03)");
}

// ---- the CRC check ----

TEST_F(FileTransfer, CrcMismatchAnswersError9000AndChangesOver) {
  const QByteArray content = "ABCDEFGH";
  QByteArray stream = Header(8, Crc(content), "c.txt") + content + "\r##end##\r";
  stream[stream.indexOf('A')] = 'a';  // damaged on the way
  rx.rig.iss = true;
  rx.Rx(stream);
  const QString crcs = QStringLiteral("%1/%2").arg(Crc(content)).arg(Crc("aBCDEFGH"));
  EXPECT_EQ(rx.rig.LogTexts(logfmt::lkError), QStringList{"ERROR 9000: BIN transfer CRC error. Try again now... " + crcs});
  EXPECT_EQ(rx.rig.Queue(),
            (QStringList{"D4:ERROR 9000: BIN transfer CRC error. Try again now... " + crcs + "\r", "D4:ans:9000\r", "D14:%O"}));
  EXPECT_EQ(ReadAll(rx.ReceivePath("c.txt")), "aBCDEFGH");  // the file stays as received
  EXPECT_FALSE(rx.events.contains("smart data transfer complete..."));

  // The sender only logs the answer.
  tx.Rx("ans:9000\r");
  EXPECT_EQ(tx.rig.LogTexts(logfmt::lkError),
            QStringList{"ERROR 9000: BIN transfer CRC error. Try again now... Answer from Brenmoravik - AB1CD."});
  EXPECT_TRUE(tx.rig.queue.isEmpty());
}

TEST_F(FileTransfer, ErrBinRxSwitchForcesOneFailure) {
  const QByteArray content = "xyz";
  rx.rig.errBinRx = true;
  rx.Rx(Header(3, Crc(content), "e.txt") + content);
  EXPECT_FALSE(rx.rig.errBinRx);  // released
  EXPECT_EQ(rx.rig.LogTexts(logfmt::lkError),
            QStringList{QStringLiteral("ERROR 9000: BIN transfer CRC error. Try again now... %1/%2")
                            .arg(Crc(content))
                            .arg(static_cast<std::uint16_t>(Crc(content) - 1))});
  rx.rig.Forget();
  rx.Rx(Header(3, Crc(content), "e.txt") + content);
  EXPECT_TRUE(rx.rig.LogTexts(logfmt::lkError).isEmpty());
}

TEST_F(FileTransfer, InTheMailStepAReceivedFileIsAnsweredOk) {
  rx.con.ChangeStatePro(psMTC2);
  rx.Rx(Header(3, Crc("abc"), "m.txt") + "abc");
  EXPECT_EQ(rx.rig.Queue(), QStringList{"D4:ans:100\r"});
  EXPECT_EQ(rx.con.ProStep(), psMTCD);
}

// ---- file names ----

TEST_F(FileTransfer, HeaderNamesLandInsideTheReceiveFolder) {
  struct Case {
    QByteArray name;
    QString stored;  // "" for a generated name
  };
  const Case cases[] = {{"../x", "x"},
                        {"a\\b", "b"},
                        {"..\\..\\up.txt", "up.txt"},
                        {"/etc/passwd", "passwd"},
                        {"dir/", ""},
                        {"..", ""},
                        {".", ""},
                        {"", ""},
                        {"k\xE4se.txt", QStringLiteral("k\u00e4se.txt")},
                        {"bar|more.txt", "bar|more.txt"}};
  const QString receive = QDir(rx.dir.path()).filePath("receive");
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    const QByteArray content = "file " + QByteArray::number(++n);
    rx.rig.now = rx.rig.now.addSecs(1);
    rx.Rx(Header(content.size(), Crc(content), c.name) + content);
    const QString path = rx.ft.RxFileName();
    EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(receive).absoluteFilePath());
    if (!c.stored.isEmpty())
      EXPECT_EQ(QFileInfo(path).fileName(), c.stored);
    else
      EXPECT_EQ(QFileInfo(path).fileName(), "received_" + rx.rig.now.toString("yyMMddHHmmss") + ".bin");
    EXPECT_EQ(ReadAll(path), content);
    EXPECT_TRUE(rx.rig.LogTexts(logfmt::lkError).isEmpty());
  }
  // Nothing was written beside the receive folder.
  EXPECT_EQ(QDir(rx.dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"receive"});
}

TEST_F(FileTransfer, AnExistingFileIsOverwritten) {
  rx.Rx(Header(6, Crc("first!"), "same.txt") + "first!");
  rx.Rx(Header(2, Crc("2d"), "same.txt") + "2d");
  EXPECT_EQ(ReadAll(rx.ReceivePath("same.txt")), "2d");
}

// ---- hex dump ----

TEST_F(FileTransfer, HexDumpRowsBothWays) {
  QByteArray content;
  for (int i = 0; i < 20; ++i) content += static_cast<char>(i * 13);
  const QByteArray dump =
      "0x000000: 00 0D 1A 27 34 41 4E 5B 68 75 82 8F 9C A9 B6 C3 \r"
      "0x000010: D0 DD EA F7 ";
  rx.rig.binSwitch = true;
  const QByteArray header = Header(20, Crc(content), "h.bin");
  rx.Rx(header + content + "\r##end##\r");
  // With the dump on, the CR before the end line ends the last row.
  EXPECT_EQ(rx.rig.Duplex(), header + dump + "\r##end##\r");

  tx.rig.binSwitch = true;
  tx.ft.mbtnSendFileClick(tx.MakeFile("h.bin", content));
  tx.Echo(tx.DataStream());
  EXPECT_EQ(tx.rig.Kvx(rvsTx), header + dump + "\r##end##\r");
}

// ---- bad input ----

TEST_F(FileTransfer, MalformedHeadersAreTextAndTheModeStaysNormal) {
  const QByteArray bad[] = {"##bin##1|0|-5|0|neg.txt\r", "##bin##1|0|abc|0|nan.txt\r", "##bin##1|0|3|70000|crc.txt\r",
                            "##bin##1|0|99999999999|0|big.txt\r", "##bin##1|x|3|0|mode.txt\r"};
  for (const QByteArray& line : bad) {
    SCOPED_TRACE(line.toStdString());
    rx.rig.Forget();
    rx.Rx(line + "abc\r");
    EXPECT_EQ(rx.con.DataMode(), dmNormal);
    EXPECT_FALSE(rx.ft.RxRunning());
    EXPECT_EQ(rx.rig.LogTexts(logfmt::lkError).size(), 1);
    ASSERT_FALSE(rx.rig.LogTexts(logfmt::lkError).isEmpty());
    EXPECT_TRUE(rx.rig.LogTexts(logfmt::lkError).first().startsWith("BIN RX header error: "));
    EXPECT_EQ(rx.rig.Duplex(), line + "abc\r");
  }
  EXPECT_EQ(QDir(rx.dir.path()).filePath("receive"), rx.ft.ReceiveFolder());
  EXPECT_TRUE(QDir(rx.ft.ReceiveFolder()).isEmpty());
}

TEST_F(FileTransfer, FileBytesAreNeverTakenForProtocolLines) {
  // A file that looks like protocol lines, followed by a real answer.
  const QByteArray content = "##bin##1|0|4|0|inner.txt\rans:9001\r##end##\r";
  rx.Rx(Header(content.size(), Crc(content), "look.txt") + content + "ans:9001\r");
  EXPECT_EQ(ReadAll(rx.ReceivePath("look.txt")), content);
  EXPECT_FALSE(QFile::exists(rx.ReceivePath("inner.txt")));
  EXPECT_EQ(rx.rig.LogTexts(logfmt::lkError),
            QStringList{"ERROR 9001: Client to client access denied. Answer from Brenmoravik - AB1CD."});

  // The same on the sending side's echo.
  tx.ft.mbtnSendFileClick(tx.MakeFile("look.txt", content));
  tx.Echo(tx.DataStream());
  EXPECT_EQ(tx.ft.BinTxIst(), content.size());
  EXPECT_EQ(tx.rig.LogTexts(logfmt::lkOk).size(), 1);
  EXPECT_FALSE(tx.ft.TxRunning());
}

TEST_F(FileTransfer, MoreBytesThanAnnouncedAreText) {
  const QByteArray content("\r\n\0\xAA", 4);
  rx.Rx(Header(4, Crc(content), "b.bin") + content + "extra\r");
  EXPECT_EQ(ReadAll(rx.ReceivePath("b.bin")), content);
  // The first CR after the file is taken for the one in front of the end
  // line and not shown; the text is.
  EXPECT_EQ(rx.rig.Duplex(), Header(4, Crc(content), "b.bin") + "extra");
  EXPECT_TRUE(rx.rig.LogTexts(logfmt::lkError).isEmpty());
}

TEST_F(FileTransfer, ACutTransferKeepsItsPartAndLogsOneResult) {
  rx.Rx(Header(1000, 1, "cut.bin") + QByteArray(300, 'z'));
  rx.rig.now = rx.rig.now.addSecs(4);
  rx.con.SetDiscDataMirbak();
  EXPECT_EQ(ReadAll(rx.ReceivePath("cut.bin")), QByteArray(300, 'z'));
  EXPECT_EQ(rx.rig.LogTexts(logfmt::lkError),
            QStringList{"BIN-RX unexpected interruption... 600 b/s (300 of 1000 bytes in 00:00:04)"});
  EXPECT_FALSE(rx.ft.RxRunning());
  EXPECT_FALSE(rx.ft.CaptureOn());
  EXPECT_EQ(rx.con.DataMode(), dmNormal);

  // The sender cut after 255 echoed bytes.
  tx.ft.mbtnSendFileClick(tx.MakeFile("cut.bin", RandomBytes(1000, 5)));
  const QList<QByteArray> items = tx.DataItems();
  tx.Echo(items[0] + items[1]);
  tx.con.SetDiscDataMirbak();
  EXPECT_EQ(tx.rig.LogTexts(logfmt::lkError),
            QStringList{"BIN-TX unexpected interruption... 2040 b/s (255 of 1000 bytes in 00:00:01)"});
  EXPECT_FALSE(tx.ft.TxRunning());
}

TEST_F(FileTransfer, CaptureErrorIsLoggedShownOnceAndCountingGoesOn) {
  QDir(rx.ft.ReceiveFolder()).removeRecursively();
  const QByteArray content = "no place to go";
  rx.Rx(Header(content.size(), Crc(content), "n.txt") + content.left(5), 1);
  rx.Rx(content.mid(5) + "after\r");
  EXPECT_EQ(rx.events.filter("errorbox").size(), 1);
  ASSERT_FALSE(rx.events.filter("errorbox").isEmpty());
  EXPECT_EQ(rx.events.filter("errorbox").first(), "errorbox Capture File konnte nicht erstellt werden.");
  EXPECT_EQ(rx.ft.BinRxIst(), content.size());
  EXPECT_FALSE(rx.ft.RxRunning());
  EXPECT_TRUE(rx.rig.Duplex().endsWith("after"));
  const QStringList errors = rx.rig.LogTexts(logfmt::lkError);
  ASSERT_EQ(errors.size(), 2);
  EXPECT_TRUE(errors[0].startsWith("Capture File konnte nicht erstellt werden. ("));
  // A file that could not be stored fails the check (CRC start value).
  EXPECT_EQ(errors[1], QStringLiteral("ERROR 9000: BIN transfer CRC error. Try again now... %1/65535").arg(Crc(content)));
}

TEST_F(FileTransfer, AFileArrivesWhileOursIsStillEchoed) {
  const QByteArray ours = RandomBytes(700, 21);
  const QByteArray theirs = RandomBytes(500, 22);
  tx.ft.mbtnSendFileClick(tx.MakeFile("ours.bin", ours));
  const QList<QByteArray> items = tx.DataItems();
  tx.Echo(items[0] + items[1]);
  EXPECT_EQ(tx.con.DataMode(), dmBinTx);
  // Chat from the peer while we send is not shown, but lines are read.
  tx.Rx(Header(500, Crc(theirs), "theirs.bin") + theirs.left(200));
  EXPECT_EQ(tx.con.DataMode(), dmBinRx);
  tx.Echo(items[2]);
  tx.Rx(theirs.mid(200));
  EXPECT_EQ(tx.con.DataMode(), dmBinTx);
  tx.Echo(items[3] + items[4]);
  EXPECT_EQ(tx.con.DataMode(), dmNormal);
  EXPECT_EQ(ReadAll(tx.ReceivePath("theirs.bin")), theirs);
  EXPECT_EQ(tx.ft.BinTxIst(), 700);
  EXPECT_EQ(tx.rig.LogTexts(logfmt::lkOk).filter("complete").size(), 2);
  EXPECT_TRUE(tx.rig.LogTexts(logfmt::lkError).isEmpty());
}

// ---- parsing and arithmetic ----

TEST(FileTransferParts, ReadBinHeaderFields) {
  peer::TBinHeader h;
  QString error;
  ASSERT_TRUE(peer::ReadBinHeader("  ##bin##1|100|1234|65535|a|b|c.txt  \r", h, error));
  EXPECT_EQ(h.mode, 100);
  EXPECT_EQ(h.size, 1234);
  EXPECT_EQ(h.crc, 65535);
  EXPECT_EQ(h.name, "a|b|c.txt");  // the last field runs to the end

  peer::TBinHeader missing;
  missing.name = "keep";
  ASSERT_TRUE(peer::ReadBinHeader("##bin##1|0|7", missing, error));
  EXPECT_EQ(missing.size, 7);
  EXPECT_EQ(missing.crc, 0);
  EXPECT_EQ(missing.name, "keep");
  EXPECT_FALSE(peer::ReadBinHeader("##bin##1|0|3 4|0|x", missing, error));
  EXPECT_FALSE(peer::ReadBinHeader("##bin##1|256|3|0|x", missing, error));
}

TEST(FileTransferParts, BitRateRoundsHalvesToEvenWithoutOverflow) {
  struct Case {
    qint64 bytes, seconds, rate;
  };
  const Case cases[] = {{1000, 4, 2000}, {5, 16, 2},  {3, 16, 2},  {1, 16, 0},     {1, 3, 3},
                        {0, 0, 0},       {10, 0, 80}, {7, -5, 56}, {2147483647LL, 1, 17179869176LL}};
  for (const Case& c : cases) EXPECT_EQ(peer::TransferBitRate(c.bytes, c.seconds), c.rate) << c.bytes << "/" << c.seconds;
}

}  // namespace

namespace {

TEST_F(FileTransfer, ChartFilesGoToTheChartFolderWithATimeStamp) {
  // The console does not create the chart folder: without it the capture
  // fails and the sender hears of it.
  rx.Rx("##bin##1|100|3|" + QByteArray::number(Crc("map")) + "|sea.kap\rmap");
  EXPECT_EQ(rx.events.filter("errorbox").size(), 1);
  EXPECT_EQ(rx.rig.LogTexts(logfmt::lkError).filter("ERROR 9000").size(), 1);

  QDir(rx.dir.path()).mkdir("receive_chart");
  rx.Connect();
  rx.Rx("##bin##1|100|3|" + QByteArray::number(Crc("map")) + "|../sea.kap\rmap");
  const QString expected = QDir(rx.ft.ChartFolder()).filePath(rx.rig.now.toString("yyMMddHHmmss") + " - sea.kap");
  EXPECT_EQ(rx.ft.LastRxChartFile(), expected);
  EXPECT_EQ(ReadAll(expected), "map");
  EXPECT_TRUE(rx.events.contains("smart sea chart transfer complete..."));
  EXPECT_TRUE(rx.rig.LogTexts(logfmt::lkError).isEmpty());
}

TEST_F(FileTransfer, AHeaderLongerThanALineArrivesWithItsNameShortened) {
  const QByteArray name = QByteArray(100, 'L') + ".txt";
  tx.ft.mbtnSendFileClick(tx.MakeFile(QString::fromLatin1(name), "long"));
  const QByteArray stream = tx.DataStream();
  rx.Rx(stream);
  const QByteArray header = stream.left(stream.indexOf('\r'));
  const QString stored = QString::fromLatin1(header.left(peer::TPeerProtocol::kLineMax).mid(header.lastIndexOf('|') + 1));
  EXPECT_LT(stored.size(), name.size());
  EXPECT_EQ(ReadAll(rx.ReceivePath(stored)), "long");
}

}  // namespace

namespace {

TEST_F(FileTransfer, AReceiveEndedByAnUnlinkGetsItsResultBeforeTheNextFile) {
  rx.Rx(Header(100, 1, "first.bin") + QByteArray(40, 'f'));
  rx.con.AleLinkUp("AB1CD");
  rx.con.ResetAleLinkData();  // the ALE link ends: the data mode is normal again
  EXPECT_EQ(rx.con.DataMode(), dmNormal);
  rx.Rx(Header(2, Crc("ok"), "second.bin") + "ok");
  EXPECT_EQ(rx.rig.LogTexts(logfmt::lkError), QStringList{"BIN-RX unexpected interruption... 320 b/s (40 of 100 bytes in 00:00:01)"});
  EXPECT_EQ(ReadAll(rx.ReceivePath("first.bin")), QByteArray(40, 'f'));
  EXPECT_EQ(ReadAll(rx.ReceivePath("second.bin")), "ok");
}

}  // namespace

namespace {

TEST_F(FileTransfer, FewerBytesThanAnnouncedTakeWhatFollowsAndFailTheCheck) {
  // The peer announces 10 bytes and sends 5: the end line fills the count,
  // the check fails and the peer hears of it; the rest is text.
  rx.rig.iss = true;
  rx.Rx(Header(10, Crc("12345abcde"), "short.txt") + "12345" + "\r##end##\r");
  EXPECT_EQ(ReadAll(rx.ReceivePath("short.txt")), "12345\r##en");
  ASSERT_EQ(rx.rig.Queue().size(), 3);
  EXPECT_TRUE(rx.rig.Queue()[0].startsWith("D4:ERROR 9000: BIN transfer CRC error. Try again now... "));
  EXPECT_EQ(rx.rig.Queue()[1], "D4:ans:9000\r");
  EXPECT_EQ(rx.rig.Queue()[2], "D14:%O");
  EXPECT_TRUE(rx.rig.Duplex().endsWith("d##"));
  EXPECT_EQ(rx.con.DataMode(), dmNormal);
}

TEST_F(FileTransfer, FilesOver2GiBAreRefusedBeforeAnythingIsQueued) {
  const QString path = tx.MakeFile(QStringLiteral("huge.bin"), QByteArray());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  if (!f.resize(qint64(1) << 31)) GTEST_SKIP() << "no sparse file of 2 GiB here";
  f.close();
  // Refused on its measured size before a byte is read: a read would
  // process window messages after every megabyte, and this ends it there
  // instead of filling the memory.
  tx.onMessages = [&path] { QFile::resize(path, 0); };
  tx.ft.mbtnSendFileClick(path);
  EXPECT_EQ(tx.messageRounds, 0);
  EXPECT_TRUE(tx.rig.queue.isEmpty());
  EXPECT_EQ(tx.rig.LogTexts(logfmt::lkError),
            QStringList{"File \"huge.bin\" not sent: files over 2 GiB cannot be transferred."});
  QFile::remove(path);
}

}  // namespace

#include "console/peer/AleStatus.h"

namespace {

// ---- the link ends under a receive ----

struct NoLamps : peer::IAleLamps {
  void ShowAleStates(const peer::TAleStates&) override {}
  void SetAleLinkedGlow(TGlowState) override {}
};

// The modem reports the ALE link cleared while a file comes in: the receive
// ends there, on the virtual clock's time, with its part in a closed file
// and one result line.  A later end line does not bring it back: what
// follows is chat, shown and never written into the old file, and no false
// CRC error goes to the peer.
TEST_F(FileTransfer, AnAleUnlinkEndsAReceiveCompletely) {
  NoLamps lamps;
  peer::TAleStatus ale(rx.con, lamps);
  rx.Connect(ctInAleMirbak);
  rx.con.AleLinkUp("AB1CD");
  const QByteArray part(300, 'u');
  rx.Rx(Header(1000, 4711, "cut.bin") + part);
  ASSERT_TRUE(rx.ft.RxRunning());
  rx.rig.now = rx.rig.now.addSecs(3);
  ale.CollectAleStatus(R"({"TYPE":"STATUS","STATUS":"*** ALE: CLEARED WITH:","CALL":"AB1CD"})");

  EXPECT_FALSE(rx.ft.RxRunning());
  EXPECT_FALSE(rx.ft.CaptureOn());
  EXPECT_EQ(rx.con.DataMode(), dmNormal);
  EXPECT_EQ(ReadAll(rx.ReceivePath("cut.bin")), part);
  EXPECT_EQ(rx.rig.LogTexts(logfmt::lkError),
            QStringList{"BIN-RX unexpected interruption... 800 b/s (300 of 1000 bytes in 00:00:03)"});
  ASSERT_TRUE(rx.speed.contains("start rx 1000"));
  EXPECT_EQ(rx.speed.mid(rx.speed.indexOf("start rx 1000")), (QStringList{"start rx 1000", "stop", "final 300", "end"}));

  rx.rig.Forget();
  rx.speed.clear();
  rx.Rx("\r##end##\rstill there?\r" + QByteArray(800, 'c') + "\rbye\r");
  EXPECT_EQ(rx.con.DataMode(), dmNormal);
  EXPECT_FALSE(rx.ft.RxRunning());
  EXPECT_EQ(rx.ft.BinRxIst(), 300);
  EXPECT_TRUE(rx.rig.Duplex().contains("still there?\r"));
  EXPECT_TRUE(rx.rig.Duplex().endsWith("bye\r"));
  EXPECT_EQ(ReadAll(rx.ReceivePath("cut.bin")), part);
  EXPECT_TRUE(rx.rig.queue.isEmpty()) << rx.rig.Queue().join('|').toStdString();
  EXPECT_TRUE(rx.speed.filter("start").isEmpty());

  // The disconnect that follows has no second result to log.
  rx.con.SetDiscDataMirbak();
  EXPECT_TRUE(rx.rig.LogTexts(logfmt::lkError).isEmpty());
  EXPECT_TRUE(rx.rig.LogTexts(logfmt::lkOk).filter("BIN").isEmpty());
}

// ---- the capture file on disk ----

// Every received data item is in the file on disk (read with a file of its
// own) before the transfer ends.
TEST_F(FileTransfer, EachReceivedItemReachesTheFileAtOnce) {
  const QByteArray content = RandomBytes(1000, 31);
  rx.Rx(Header(content.size(), Crc(content), "live.bin"));
  for (const qsizetype end : {qsizetype(256), qsizetype(512), qsizetype(999)}) {
    SCOPED_TRACE(end);
    const qsizetype from = rx.ft.BinRxIst();
    rx.Rx(content.mid(from, end - from));
    ASSERT_TRUE(rx.ft.RxRunning());
    EXPECT_EQ(ReadAll(rx.ReceivePath("live.bin")), content.left(end));
  }
  rx.Rx(content.mid(999));
  EXPECT_FALSE(rx.ft.RxRunning());
  EXPECT_EQ(ReadAll(rx.ReceivePath("live.bin")), content);
}

// ---- large files and failures while sending ----

// A file of several blocks is read block by block with window messages
// processed between blocks and SEND FILE off meanwhile; what is queued is
// the same as for a small file.
TEST_F(FileTransfer, ALargeFileIsReadInBlocksWithMessagesBetween) {
  constexpr qsizetype kBlock = qsizetype(peer::TFileTransfer::kItemSize) * peer::TFileTransfer::kItemsPerPump;
  const QByteArray content = RandomBytes(3 * kBlock + 100, 41);
  const QString path = tx.MakeFile(QStringLiteral("big.bin"), content);
  QList<bool> enabledDuringMessages;
  tx.onMessages = [&] { enabledDuringMessages << tx.sendFileEnabled; };
  tx.ft.mbtnSendFileClick(path);
  EXPECT_EQ(tx.messageRounds, 3);
  EXPECT_EQ(enabledDuringMessages, (QList<bool>{false, false, false}));
  EXPECT_EQ(tx.events, (QStringList{"sendfile off", "sendfile on"}));
  const QList<QByteArray> items = tx.DataItems();
  ASSERT_EQ(items.size(), 1 + (content.size() + 254) / 255 + 2);
  EXPECT_EQ(items.first(), Header(content.size(), Crc(content), "big.bin"));
  EXPECT_EQ(items[items.size() - 2], "\r##end##\r");
  EXPECT_EQ(items.last(), kFooter);
  QByteArray data;
  for (qsizetype i = 1; i < items.size() - 2; ++i) {
    EXPECT_LE(items[i].size(), 255);
    data += items[i];
  }
  EXPECT_EQ(data, content);
  EXPECT_TRUE(tx.con.ChangeoverPending());  // the changeover waits for the sending station
  EXPECT_TRUE(tx.rig.LogTexts(logfmt::lkError).isEmpty());
}

// A file that grows while it is read (a log still being written) goes out
// as it stood when SEND FILE measured it: the header announces that size,
// exactly those bytes follow with their CRC, and nothing past it is read,
// however far the file grows (here past 2 GiB, as a sparse file: the
// announced size is a signed 32-bit number).
TEST_F(FileTransfer, AFileThatGrowsPast2GiBWhileReadIsSentAsMeasured) {
  constexpr qsizetype kBlock = qsizetype(peer::TFileTransfer::kItemSize) * peer::TFileTransfer::kItemsPerPump;
  const QByteArray content = RandomBytes(2 * kBlock + 7, 47);
  const QString path = tx.MakeFile(QStringLiteral("growing.bin"), content);
  constexpr qint64 kGrown = (qint64(1) << 31) + 4096;
  {
    QFile probe(tx.MakeFile(QStringLiteral("probe.bin"), QByteArray()));
    const bool sparse = probe.open(QIODevice::ReadWrite) && probe.resize(kGrown);
    probe.remove();
    if (!sparse) GTEST_SKIP() << "no sparse file of 2 GiB here";
  }
  bool grew = false;
  tx.onMessages = [&] {
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite)) return;
    if (tx.messageRounds == 1) {
      grew = f.resize(kGrown);
    } else if (tx.messageRounds > 2) {
      // A reader that went past the measured size: cut it short before it
      // fills the memory with the grown part.
      f.resize(content.size());
    }
  };
  tx.ft.mbtnSendFileClick(path);
  QFile::remove(path);

  EXPECT_TRUE(grew);
  EXPECT_EQ(tx.messageRounds, 2);
  EXPECT_TRUE(tx.rig.LogTexts(logfmt::lkError).isEmpty()) << tx.rig.LogTexts(logfmt::lkError).join('\n').toStdString();
  const QList<QByteArray> items = tx.DataItems();
  ASSERT_GE(items.size(), 3);
  EXPECT_EQ(items.first(), Header(content.size(), Crc(content), "growing.bin"));
  EXPECT_EQ(items.last(), kFooter);
  QByteArray data;
  for (qsizetype i = 1; i < items.size() - 2; ++i) data += items[i];
  EXPECT_EQ(data.size(), content.size());
  EXPECT_TRUE(data == content);
}

// A file whose items cannot all be prepared and queued sends nothing at
// all, not even its header: the peer never waits for a file that does not
// come.  What was queued before stays, the reason is logged, and SEND FILE
// works again afterwards.
TEST_F(FileTransfer, AFileThatCannotBeQueuedWhollySendsNothing) {
  constexpr qsizetype kBlock = qsizetype(peer::TFileTransfer::kItemSize) * peer::TFileTransfer::kItemsPerPump;
  const QByteArray content = RandomBytes(2 * kBlock + 7, 43);
  struct Case {
    const char* what;
    std::function<void(TransferRig&)> arrange;
    QString path;  // empty: big.bin
    QString error;
  };
  const QString unreadable = QStringLiteral("/proc/self/mem");  // a file whose reads fail
  const Case cases[] = {
      {"memory runs out while the file is read",
       [](TransferRig& r) { r.onMessages = [] { throw std::bad_alloc(); }; }, {},
       "File \"big.bin\" not sent: not enough memory to queue it."},
      {"memory runs out while the items are queued", [](TransferRig& r) { r.rig.failDataItems = true; }, {},
       "File \"big.bin\" not sent: not enough memory to queue it."},
      {"the connection ends while the file is read",
       [](TransferRig& r) { r.onMessages = [&r] { StageConnectionDropped(r.con); }; }, {},
       "File \"big.bin\" not sent: the connection ended."},
      {"a read fails", [](TransferRig&) {}, unreadable, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tx.Connect();
    tx.onMessages = nullptr;
    tx.con.AddKvxConnectedStr("before");
    c.arrange(tx);
    const QString path = c.path.isEmpty() ? tx.MakeFile(QStringLiteral("big.bin"), content) : c.path;
    tx.ft.mbtnSendFileClick(path);
    EXPECT_EQ(tx.rig.Queue(), QStringList{"D4:before\r"});
    const QStringList errors = tx.rig.LogTexts(logfmt::lkError);
    ASSERT_EQ(errors.size(), 1);
    if (!c.error.isEmpty())
      EXPECT_EQ(errors[0], c.error);
    else
      EXPECT_TRUE(errors[0].startsWith("File \"mem\" not sent: ")) << errors[0].toStdString();
    EXPECT_TRUE(tx.rig.LogTexts(logfmt::lkInfo).filter("Transmit").isEmpty());
    EXPECT_TRUE(tx.sendFileEnabled);
    EXPECT_FALSE(tx.con.ChangeoverPending());

    // The next file goes out as usual.
    tx.Connect();
    tx.onMessages = nullptr;
    tx.ft.mbtnSendFileClick(tx.MakeFile(QStringLiteral("small.txt"), "ABC"));
    EXPECT_EQ(tx.DataItems().size(), 3);
  }
}

}  // namespace

namespace {

// A station whose received files go to a store in memory: its program
// folder does not exist on disk.
struct MemoryStation : TransferWindowFake {
  static inline const QString kFolder = QStringLiteral("/nonexistent-program-folder");
  MemoryReceiveFiles files;
  peer::TFileTransfer ft;
  PeerRig rig;

  MemoryStation() : ft(*this, *this, Clock(), kFolder, &files), rig(&ft) {
    ft.Attach(rig.session);
    files.folders << kFolder + QStringLiteral("/receive");
    rig.con.ResetConData();
    rig.con.SetConnectionKind(ctInMirbak);
    rig.con.SetPeer("AB1CD", "AB1CD");
    rig.con.ConnectionEstablished();
    rig.Forget();
  }
};

// The store given to the transfer takes the capture file, answers the CRC
// check and says whether the file exists; the disk is never touched.
TEST(FileTransferStore, ReceivedFilesGoToTheStoreGiven) {
  MemoryStation s;
  const QByteArray content = RandomBytes(700, 51);
  s.rig.Rx(Header(content.size(), Crc(content), "m.bin") + content.left(300));
  EXPECT_TRUE(s.files.IsOpen());
  s.rig.Rx(content.mid(300) + "\r##end##\r");
  const QString path = MemoryStation::kFolder + QStringLiteral("/receive/m.bin");
  EXPECT_EQ(s.files.created, QStringList{path});
  EXPECT_EQ(s.files.files.value(path), content);
  EXPECT_FALSE(s.files.IsOpen());
  EXPECT_GE(s.files.syncs, 1);
  EXPECT_TRUE(s.rig.LogTexts(logfmt::lkError).isEmpty());
  EXPECT_TRUE(s.events.contains("smart data transfer complete..."));
  EXPECT_FALSE(QFileInfo::exists(MemoryStation::kFolder));

  // The check reads the stored bytes: a file that differs from its header
  // fails it with the CRC of what was stored.
  s.rig.Rx(Header(3, Crc("abc"), "n.txt") + "abd");
  EXPECT_EQ(s.rig.LogTexts(logfmt::lkError),
            QStringList{QStringLiteral("ERROR 9000: BIN transfer CRC error. Try again now... %1/%2").arg(Crc("abc")).arg(Crc("abd"))});

  // A chart file needs its folder in the store as on disk.
  s.rig.Forget();
  s.events.clear();
  s.rig.Rx("##bin##1|100|3|" + QByteArray::number(Crc("map")) + "|sea.kap\rmap");
  EXPECT_EQ(s.events.filter("errorbox").size(), 1);
  EXPECT_EQ(s.rig.LogTexts(logfmt::lkError).filter("/65535").size(), 1);
  s.files.folders << MemoryStation::kFolder + QStringLiteral("/receive_chart");
  s.rig.Rx("##bin##1|100|3|" + QByteArray::number(Crc("map")) + "|sea.kap\rmap");
  EXPECT_EQ(s.files.files.value(s.ft.LastRxChartFile()), "map");
  EXPECT_TRUE(s.events.contains("smart sea chart transfer complete..."));
}

// A write the store refuses ends the capture: the reason is logged once with
// the file's path, the error box shows once, and counting goes on.
TEST(FileTransferStore, AWriteTheStoreRefusesEndsTheCapture) {
  MemoryStation s;
  const QByteArray content = RandomBytes(600, 52);
  s.rig.Rx(Header(content.size(), Crc(content), "w.bin") + content.left(200));
  s.files.failWrites = QStringLiteral("No space left on device");
  s.rig.Rx(content.mid(200, 200));
  s.rig.Rx(content.mid(400));
  const QString path = MemoryStation::kFolder + QStringLiteral("/receive/w.bin");
  EXPECT_EQ(s.files.files.value(path), content.left(200));
  EXPECT_FALSE(s.files.IsOpen());
  EXPECT_EQ(s.events.filter("errorbox"), QStringList{"errorbox Capture File konnte nicht erstellt werden."});
  const QStringList errors = s.rig.LogTexts(logfmt::lkError);
  ASSERT_EQ(errors.size(), 2);
  EXPECT_EQ(errors[0], QStringLiteral("Capture file write error (%1: No space left on device); the rest of the file is not stored.")
                           .arg(QDir::toNativeSeparators(path)));
  EXPECT_TRUE(errors[1].startsWith("ERROR 9000: ")) << errors[1].toStdString();
  EXPECT_EQ(s.ft.BinRxIst(), content.size());
  EXPECT_FALSE(s.ft.RxRunning());
}

}  // namespace
