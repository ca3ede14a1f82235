// File transfer logic: a 1 MB random file through the sender (SEND FILE
// queueing it and the modem's echo counting it) and through the receiver
// (received data answers of 256 bytes into the capture file with the CRC
// check).  Figures are bytes of the file per second.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <random>

#include "console/peer/FileTransfer.h"
#include "console/peer/PeerProtocol.h"

namespace {

// The file size, 1,048,576 bytes; both benchmarks compare BinTxIst or BinRxIst with it to decide
// whether the whole file went through.
constexpr qsizetype kFileSize = 1 << 20;
// The queued stream is cut into slices of this size: a stream of N bytes gives N/256 slices
// rounded up, the last one shorter.
constexpr qsizetype kAnswer = 256;  // data bytes of one modem answer

// Everything around the transfer, doing nothing but keeping the queued
// data items.
struct Station final : peer::IPeerModem,
                       peer::IPeerDevice,
                       peer::IPeerLog,
                       peer::IPeerViews,
                       peer::IPeerTerminal,
                       peer::IPeerNotices,
                       peer::IPeerCallControls,
                       peer::IPeerMacros,
                       peer::IPeerClock,
                       peer::IPeerSwitches,
                       peer::IPeerSounds,
                       peer::ITransferWindow,
                       peer::ITransferProgress {
  // The transfer gets this object for two of its roles and a clock whose callback does nothing;
  // the session gets this object for every role but one, where it takes ft. ft is declared before
  // session, so it is constructed first and can be handed to it.
  explicit Station(const QString& folder)
      : ft(*this, *this, peer::TTransferClock{[](int) {}, {}}, folder),
        session({*this, *this, *this, *this, *this, *this, *this, *this, ft, *this, *this, *this}) {
    // The transfer is attached and the link set up as established with a peer before any transfer
    // call; ConnectionEstablished already queues a line, hence the clear below.
    ft.Attach(session);
    session.con.SetDataMode(dmNormal);
    session.con.SetConnectionKind(ctInMirbak);
    session.con.SetPeer("AB1CD", "AB1CD");
    session.con.ConnectionEstablished();
    stream.clear();  // the handshake line: not part of the file
  }
  peer::TFileTransfer ft;
  peer::TPeerSession session;
  QByteArray stream;  // the data items in order
  // Counts log lines of kind lkError; both benchmarks skip with an error when it is not zero.
  int errors = 0;

  void AddKvxCmd(std::uint8_t, const QByteArray&, bool, bool) override {}
  // Only port 4, the port DataChannel reports, is kept, so command traffic on other ports never
  // reaches the stream.
  void AddKvxData(std::uint8_t port, const QByteArray& data) override {
    if (port == 4) stream += data;
  }
  // Every batch gets the same handle, and DropDataItems takes nothing back, so queued items are
  // never withdrawn.
  THmBatch AddKvxDataItems(std::uint8_t port, const QList<QByteArray>& items) override {
    for (const QByteArray& item : items) AddKvxData(port, item);
    return 1;
  }
  qint64 DropDataItems(THmBatch) override { return 0; }
  void ClearTxData() override {}
  std::uint8_t DataChannel() const override { return 4; }
  // A modem that is always sending, with an open link and host mode running, lets the transfer
  // proceed without waiting on any of them.
  bool ModemIsSending() const override { return true; }
  bool QrgBusy() const override { return false; }
  bool LinkOpen() const override { return true; }
  bool HostModeRunning() const override { return true; }
  bool HostModeStopping() const override { return false; }
  bool AleSupport() const override { return false; }
  void SetHfIdleSta(int) override {}
  void AddLogLine(logfmt::TLogKind kind, const QString&) override { errors += kind == logfmt::lkError ? 1 : 0; }
  bool AdvLogOn() const override { return false; }
  void SetLogWinOut(bool) override {}
  // DoNotOptimize keeps the received size in use, so the call is not dropped as dead code.
  void AddKvxText(const QByteArray& text, TRvTextStyleNo) override { benchmark::DoNotOptimize(text.size()); }
  void AddDuplexText(const QByteArray& text, TRvTextStyleNo) override { benchmark::DoNotOptimize(text.size()); }
  bool DuplexOn() const override { return true; }
  bool RecKvxAns() const override { return false; }
  void AddKvxAnswer(const QByteArray&) override {}
  bool HideKvxAns() const override { return true; }
  void ShowSmartConMsg(const QString&, const QString&, const QString&) override {}
  void PlayWave(int) override {}
  void ShowUserInfo(const QString&, THmGlow) override {}
  void HideUserInfo() override {}
  bool MsgConfirm(const QString&) override { return true; }
  void MsgInfo(const QString&) override {}
  void ShowCallControls(const peer::TCallControls&) override {}
  void SetHisCallCaption(const QString&) override {}
  void ResetProgress(bool) override {}
  void StatusChanged() override {}
  void SetHisCallText(const QString&) override {}
  bool AleSwitchOn() const override { return false; }
  bool AleOnlyDown() const override { return false; }
  bool MacroFileExists(const QString&) const override { return false; }
  void SendMacroFile(const QString&) override {}
  // A fixed time, so any timestamps the transfer takes are the same on every run.
  QDateTime Now() const override { return QDateTime(QDate(2026, 5, 1), QTime(10, 0, 0)); }
  bool BinSwitchDown() const override { return false; }
  bool TakeErrBinRx() override { return false; }
  bool EditorLineTyped() const override { return false; }
  void PressEnterInEditor() override {}
  void SetSendFileEnabled(bool) override {}
  void ShowSmartMsg(const QString&) override {}
  void ShowErrorBoxLater(const QString&) override {}
  void ProgressStart(qint32, THmGlow) override {}
  void ProgressPosition(qint32 position) override { benchmark::DoNotOptimize(position); }
  void SpeedStart(bool, qint64) override {}
  void SpeedBytes(qint64 done) override { benchmark::DoNotOptimize(done); }
  void SpeedStop() override {}
  void SpeedFinal(qint64) override {}
  void SpeedEnd() override {}
};

// Seed 42 gives the same content on every run; each byte is the low eight bits of one generator
// output.
QString MakeFile(const QTemporaryDir& dir) {
  std::mt19937 gen(42);
  QByteArray content(kFileSize, '\0');
  for (char& c : content) c = static_cast<char>(gen() & 0xFF);
  const QString path = QDir(dir.path()).filePath(QStringLiteral("random.bin"));
  QFile f(path);
  if (f.open(QIODevice::WriteOnly)) f.write(content);
  return path;
}

// SEND FILE reads and queues the file; the echo of every answer counts it.
void BM_SendFileWithEcho(benchmark::State& state) {
  QTemporaryDir dir;
  const QString path = MakeFile(dir);
  for (auto _ : state) {
    // A fresh Station per iteration, so each run starts with an empty stream and zero counts.
    Station s(dir.path());
    s.ft.mbtnSendFileClick(path);
    // Each slice is fed back as the modem's echo; the echo is what advances BinTxIst.
    for (qsizetype pos = 0; pos < s.stream.size(); pos += kAnswer) s.session.Receiver().OnDataEcho(s.stream.mid(pos, kAnswer));
    if (s.ft.BinTxIst() != kFileSize || s.errors != 0) state.SkipWithError("file not counted");
  }
  // Bytes are counted as file bytes, not stream bytes, so the handshake and framing lines add
  // nothing to the rate.
  state.SetBytesProcessed(state.iterations() * kFileSize);
}
BENCHMARK(BM_SendFileWithEcho)->Unit(benchmark::kMillisecond);

// Received data answers into the capture file, the CRC of the saved file.
void BM_ReceiveFile(benchmark::State& state) {
  QTemporaryDir dir;
  // Made once, before any Station, in the folder every station is given.
  QDir(dir.path()).mkdir(QStringLiteral("receive"));
  const QString path = MakeFile(dir);
  QByteArray stream;
  {
    // The sender lives only in this block: the stream is built once, untimed, and the loop times
    // only the receiving side.
    Station sender(dir.path());
    sender.ft.mbtnSendFileClick(path);
    stream = sender.stream;
  }
  for (auto _ : state) {
    Station s(dir.path());
    // The same 256-byte slices arrive as channel data, as the modem's received-data answers would
    // deliver them.
    for (qsizetype pos = 0; pos < stream.size(); pos += kAnswer) s.session.Receiver().OnChannelData(stream.mid(pos, kAnswer));
    if (s.ft.BinRxIst() != kFileSize || s.errors != 0) state.SkipWithError("file not received");
  }
  state.SetBytesProcessed(state.iterations() * kFileSize);
}
BENCHMARK(BM_ReceiveFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
