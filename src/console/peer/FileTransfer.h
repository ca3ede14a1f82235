#pragma once
// Sending a file to the peer and receiving one from it, in-band on the data
// channel, with the capture file of the receiving side.
//
// A file travels as the header line "##bin##1|mode|size|crc|name" + CR, the
// file's bytes unchanged, CR "##end##" CR and, for files over 1024 bytes,
// the session footer line.  The receiver ends the file by counting the
// announced bytes, not by the end line.  The sender's progress is counted
// from the modem's echo of what it has really transmitted, never when the
// items are queued.
//
// Sending and receiving keep separate state, so a file that arrives while
// one of ours is still being echoed does not disturb either count.
//
// What the window calls:
//   mbtnSendFileClick(path)  SEND FILE, with the file the operator picked
//                            ("" when the dialog was cancelled);
//   the IPeerFileTransfer hooks are called by the peer protocol and the
//   connection state, which reach this object through TPeerPorts::transfer;
//   Attach(session)          once, after the session is built.

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

class QFileInfo;

#include "console/hostmode/HmHost.h"
#include "console/peer/PeerPorts.h"
#include "console/peer/ReceiveFiles.h"

namespace peer {

class TConState;
struct TConData;
class TPeerProtocol;
class TPeerSession;

// What the transfer needs of the window besides the connection's ports.
class ITransferWindow {
 public:
  virtual ~ITransferWindow() = default;
  // The input editor holds a typed line that has not left yet (its caret is
  // not at the start of a line).
  virtual bool EditorLineTyped() const = 0;
  // Focus the input editor, caret to the end, press Enter: the typed line is
  // handed over before the file.
  virtual void PressEnterInEditor() = 0;
  virtual void SetSendFileEnabled(bool enabled) = 0;
  // Plain pop-up notice.
  virtual void ShowSmartMsg(const QString& message) = 0;
  // An error box shown after the current handler has returned (never a
  // modal box inside the receive path).
  virtual void ShowErrorBoxLater(const QString& message) = 0;
};

// How the transfer lets time pass: the clock of the console core that owns
// it, real or virtual.
struct TTransferClock {
  // Returns after `ms` milliseconds; events run meanwhile (the typed line
  // leaves before the file).
  std::function<void(int ms)> wait;
  // Runs the events that are waiting, without waiting: SEND FILE does so
  // between the blocks it reads, so the program stays alive while a large
  // file is prepared.  Empty: there is nothing to run.
  std::function<void()> pump;
};

// The progress bar mpbMain and the transfer speed measurement.
class ITransferProgress {
 public:
  virtual ~ITransferProgress() = default;
  // Range 0..max, position 0, in the given glow (red: sending, green:
  // receiving).
  virtual void ProgressStart(qint32 max, THmGlow glow) = 0;
  virtual void ProgressPosition(qint32 position) = 0;
  // A transfer starts: the speed panel, display and history are reset, the
  // speed timer starts with a zero marker, and the panel is shown.
  virtual void SpeedStart(bool sending, qint64 total) = 0;
  // Bytes of the running transfer done so far (after every chunk).
  virtual void SpeedBytes(qint64 done) = 0;
  // The speed timer stops.
  virtual void SpeedStop() = 0;
  // One forced calculation with the final count, before the result line.
  virtual void SpeedFinal(qint64 done) = 0;
  // End of the display: remaining time "00:00:00", speed panel hidden,
  // empty trailing lines of the chat view removed.
  virtual void SpeedEnd() = 0;
};

// The fields of one header line.
struct TBinHeader {
  int field1 = 0;
  std::uint8_t mode = 0;
  qint32 size = 0;
  std::uint16_t crc = 0;
  QByteArray name;
};

// Parses a header line ("##bin##" + fields separated by "|", the last one
// running to the end).  Missing fields keep the values of `header`.  False,
// with the reason in `error`, for a field that is not a whole decimal
// number or is out of range (a negative size among them).
bool ReadBinHeader(const QByteArray& line, TBinHeader& header, QString& error);

// Bits per second of `bytes` in `seconds` (at least 1), to the nearest
// whole number, halves to the even one.  64-bit throughout.
qint64 TransferBitRate(qint64 bytes, qint64 seconds);

class TFileTransfer final : public IPeerFileTransfer {
 public:
  static constexpr int kItemSize = 255;       // file bytes per data item
  // Items read between two rounds of window messages (about 1 MB).
  static constexpr int kItemsPerPump = 4096;
  static constexpr int kFrameMax = 256;       // one data item at most
  static constexpr qint32 kFooterAbove = 1024;
  static constexpr int kSendWaitMs = 2000;
  static constexpr std::uint8_t kChartMode = 100;
  static constexpr int kWaveSuccess = 15;
  // The capture file goes to the disk at most this often while it is
  // written (and always when it is closed).
  static constexpr int kCaptureSyncMs = 1000;

  // `programFolder` holds `receive` (and `receive_chart`).  Received files
  // go to `files` when given (it must outlive this object), else to the
  // disk.
  TFileTransfer(ITransferWindow& window, ITransferProgress& progress, TTransferClock clock,
                const QString& programFolder, IReceiveFiles* files = nullptr);
  ~TFileTransfer() override;
  TFileTransfer(const TFileTransfer&) = delete;
  TFileTransfer& operator=(const TFileTransfer&) = delete;

  void Attach(TPeerSession& session);

  // SEND FILE with the picked file.
  void mbtnSendFileClick(const QString& path);
  void SendBinFile(const QString& path, std::uint8_t mode);
  // Host mode is to be left (STOP confirmed, the window closing): what the
  // data queue still holds of the files queued here is taken out of it, so
  // the stop waits for no file; lines queued before, between or after them
  // stay.  A file of which nothing had left is logged as not sent.  What
  // the modem has taken still goes out: a file's echo ends with its cut as
  // soon as it has counted the last of its bytes that left (what is echoed
  // after it, a typed line, is not the file's), and a file still moving or
  // not yet echoed at all is reported when host mode ends.
  void WithdrawQueuedFiles();
  // The program ends while a file may still move (host mode not left: a
  // close answered No, the hard stop, the desktop's end): every file
  // moving or handed to SEND FILE and not yet reported gets its result
  // line now, before the log closes.
  void EndAtProgramEnd();
  // A result line is still owed: a file moves either way, or one handed to
  // SEND FILE has not started its echo.
  bool ResultDue() const;

  QString ReceiveFolder() const;
  QString ChartFolder() const;
  // Where a received file of this header goes: the bare name inside the
  // receive folder (chart files: time stamp + " - " + name in the chart
  // folder); names without a usable last component get a generated one.
  QString ReceivePath(const QByteArray& headerName, std::uint8_t mode) const;

  // ---- state, for the status display ----
  bool TxRunning() const override { return tx_.active; }
  bool RxRunning() const { return rx_.active; }
  qint32 BinTxMax() const { return tx_.max; }
  qint32 BinTxIst() const { return tx_.ist; }
  qint32 BinRxMax() const { return rx_.max; }
  qint32 BinRxIst() const { return rx_.ist; }
  QString RxFileName() const { return rxPath_; }
  QString LastRxChartFile() const { return lastRxChartFile_; }
  bool CaptureOn() const { return captureOn_; }

  // ---- IPeerFileTransfer ----
  void OnRxBinHeader(const QByteArray& line) override;
  void OnRxBinEnd(const QByteArray& line) override;
  void OnRxBinByte(char byte, QByteArray& display) override;
  void FlushRxBin() override;
  bool HideRxCr() override;
  void OnTxBinByte(char byte, QByteArray& display) override;
  void FlushTxBin() override;
  void OnTxLine(const QByteArray& line) override;
  bool HideTxCr() override;
  void StopSpeedTimer() override;
  void LogTransferResult() override;
  void ResetTransfer() override;
  void EndReceive() override;

 private:
  struct TDir {
    bool active = false;
    qint32 max = 0;
    qint32 ist = 0;
    // Sending a file a stop has cut: its bytes that left the queue, after
    // which nothing echoed is the file's; -1 while all of it goes.
    qint32 limit = -1;
    std::uint8_t rowPos = 0;
    bool hideGo = false;
    bool hideEnd = false;
    QDateTime start;
    qint32 shown = -1;  // progress position last reported
  };

  // Why SEND FILE does not queue a file: the reason logged after
  // "File "name" not sent: ", or a file that is not there, which the peer
  // is told of as error 9040.
  struct TSendRefusal {
    QString reason;
    bool missing = false;
  };
  // A file read whole and ready to be queued: its items behind a free
  // first one (the header's place), its header line and its size.
  struct TOutgoingFile {
    QList<QByteArray> items;
    QByteArray header;
    qint64 size = 0;
  };

  bool Connected() const;
  // Why a file is not sent when host mode does not take it (stopping, or
  // not running).
  QString NotRunningReason() const;
  void Dump(TDir& dir, char byte, QByteArray& display, bool show);
  // Hands a typed line over and reads the file at `path` into `out`, with
  // the checks before, between and after those steps in their fixed order
  // (what happens meanwhile can end host mode or the connection); why the
  // file cannot be sent in `mode`, or nothing when `out` holds it ready.
  std::optional<TSendRefusal> PrepareToSend(const QString& path, std::uint8_t mode, TOutgoingFile& out);
  // Why nothing at all can be sent now (host mode, the connection), or the
  // file is not there.
  std::optional<TSendRefusal> RefusalOfTheMoment(const QFileInfo& info) const;
  // Why the file cannot go as it stands now (not a file, too large, its
  // name); its size and its name as the header carries it.
  std::optional<TSendRefusal> RefusalOfTheFile(const QFileInfo& info, std::uint8_t mode, qint64& size,
                                               QByteArray& headerName) const;
  // Why it cannot go after the events that ran while it was read: host
  // mode left, or the connection `before` ended or replaced.
  std::optional<TSendRefusal> RefusalAfterReading(const TConData& before) const;
  static std::optional<TSendRefusal> Because(const QString& reason);
  // The typed line leaves before the file, SEND FILE off meanwhile.
  void HandOverTypedLine();
  // Reads the file into `out` (its items and size) and its CRC into
  // `crc`, SEND FILE off while a large one is read; why it cannot, else
  // empty.
  QString ReadToSend(const QString& path, qint64 measured, TOutgoingFile& out, std::uint16_t& crc);
  QString ReadForSending(QFile& file, qint64 measured, QList<QByteArray>& items, std::uint16_t& crc, qint64& size);
  void Refuse(const QString& name, const TSendRefusal& refusal);
  // The two directions run the same steps on their own TDir; what differs
  // (glow, texts, the capture file) follows `Sending(dir)`; the end of each
  // (notice, CRC check) stays its own.
  bool Sending(const TDir& dir) const { return &dir == &tx_; }
  bool ReadHeader(const TDir& dir, const QByteArray& line, TBinHeader& header);
  void StartDirection(TDir& dir, const TBinHeader& header);
  void CompleteDirection(TDir& dir);
  void CompleteTx();
  void CompleteRx();
  static bool TakeHiddenCr(TDir& dir);
  void LogResult(const TDir& dir);
  void LogResult(const TDir& dir, bool sending);
  void CutDirection(TDir& dir);
  // The echo of a cut file has counted all of it that left: it ends here.
  void EndAtLimit();
  // The files handed to SEND FILE whose echo has not started get their
  // result line ("not sent" for the reason given when none of them had
  // left the queue), the rest of each leaving the queue; the list of
  // files is empty after.
  void SettleQueuedFiles(const QString& notSentReason);
  // Every transfer that moves is cut with its result line, then the files
  // still waiting are settled.
  void EndTransfers(const QString& notSentReason);
  void EndDirection(TDir& dir);
  void CutRx();
  void UpdateMode();
  void ReportProgress(TDir& dir);
  void EndCutRx();
  void StoreRxPending();
  void CloseRxFile();
  bool OpenBinCapture(const QString& fileName);
  void WriteBinCapture(const QByteArray& bytes);
  void CloseBinCapture();
  void CaptureError(const QString& logText);
  void AdvInfo(const QString& text);

  ITransferWindow& win_;
  ITransferProgress& prog_;
  TTransferClock clock_;
  QString programFolder_;
  TConState* con_ = nullptr;
  TPeerProtocol* proto_ = nullptr;

  TDir tx_;
  TDir rx_;
  std::uint16_t rxCrc_ = 0;
  std::uint8_t rxMode_ = 0;
  QString rxPath_;
  QString lastRxChartFile_;
  QByteArray rxPending_;  // file bytes of the current chunk
  TDiskReceiveFiles disk_;
  IReceiveFiles& files_;
  QString captureName_;  // the capture file's path
  bool captureOn_ = false;
  bool captureErrorShown_ = false;
  QDateTime captureSynced_;  // the capture file last went to the disk
  bool sending_ = false;  // inside SEND FILE (its wait)
  // The files queued since the connection began, as the data queue marks
  // their items, with the bytes queued for each (header to footer).
  struct TQueuedFile {
    enum class TState {
      Waiting,  // its header has not been echoed
      Echoing,  // the echo counts it (tx_)
      Ended,    // its result is logged
    };
    THmBatch batch = 0;
    qint64 bytes = 0;
    QString name;
    QByteArray echoLine;  // its header line as the echo reads it
    qint64 headerBytes = 0;
    qint32 size = 0;
    QDateTime queued;
    // The bytes of it that left the queue once the rest was taken out
    // (a stop, the end of the transfers); -1 while it is all queued.
    qint64 left = -1;
    TState state = TState::Waiting;
  };
  // The bytes of the file's data that left the queue before its rest was
  // taken out.
  static qint32 DataLeft(const TQueuedFile& file);
  // The file whose header line this echoed line is, now counted by the
  // echo; none when it is not the next file waiting.
  TQueuedFile* StartEchoOf(const QByteArray& line);
  QList<TQueuedFile> queuedFiles_;
};

}  // namespace peer
