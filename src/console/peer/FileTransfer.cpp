#include "console/peer/FileTransfer.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <algorithm>
#include <exception>
#include <limits>
#include <new>
#include <utility>

#include "console/peer/ConState.h"
#include "console/peer/PeerProtocol.h"
#include "foundation/MyCrc.h"
#include "foundation/MyTools.h"
#include "platform/Cp1252.h"

namespace peer {

namespace {
const QByteArray kBinTag = "##bin##";
const QByteArray kEndTag = "##end##";
const QString kCaptureError = QStringLiteral("Capture File konnte nicht erstellt werden.");
const QString kComplete = QStringLiteral("data transfer complete...");
const QString kChartComplete = QStringLiteral("sea chart transfer complete...");

// A whole decimal number with an optional sign; nothing else in the field.
bool ReadNumber(const QByteArray& field, qint64& value) {
  const QByteArray t = TrimAnsi(field);
  if (t.isEmpty()) return false;
  qsizetype i = (t[0] == '-' || t[0] == '+') ? 1 : 0;
  if (i == t.size() || t.size() - i > 18) return false;
  for (qsizetype k = i; k < t.size(); ++k)
    if (t[k] < '0' || t[k] > '9') return false;
  bool ok = false;
  value = t.toLongLong(&ok, 10);
  return ok;
}

const char kHex[] = "0123456789ABCDEF";

constexpr qint64 kMaxFileSize = std::numeric_limits<qint32>::max();
const QString kStopping = QStringLiteral("host mode is stopping.");
const QString kConnectionEnded = QStringLiteral("the connection ended.");
const QString kProgramEnding = QStringLiteral("the program is ending.");

QString NotSentText(const QString& name, const QString& reason) {
  return QStringLiteral("File \"%1\" not sent: %2").arg(name, reason);
}

// A file's header line: "##bin##1|mode|size|crc|name" + CR.
QByteArray HeaderLine(std::uint8_t mode, qint64 size, std::uint16_t crc, const QByteArray& name) {
  return kBinTag + "1|" + QByteArray::number(mode) + '|' + QByteArray::number(size) + '|' + QByteArray::number(crc) +
         '|' + name + '\r';
}
}  // namespace

bool ReadBinHeader(const QByteArray& line, TBinHeader& header, QString& error) {
  const QByteArray rest = TrimAnsi(line).mid(kBinTag.size());
  QList<QByteArray> fields;
  qsizetype from = 0;
  while (fields.size() < 4) {
    const qsizetype bar = rest.indexOf('|', from);
    if (bar < 0) break;
    fields << rest.mid(from, bar - from);
    from = bar + 1;
  }
  // The last field runs to the end; a header without any bar is one field.
  if (from < rest.size() || !fields.isEmpty() || !rest.isEmpty()) fields << rest.mid(from);

  struct Range {
    const char* what;
    qint64 low;
    qint64 high;
  };
  static const Range ranges[4] = {{"field 1", std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()},
                                  {"mode", 0, 255},
                                  {"size", 0, std::numeric_limits<qint32>::max()},
                                  {"CRC", 0, 65535}};
  qint64 values[4] = {header.field1, header.mode, header.size, header.crc};
  for (int i = 0; i < 4 && i < fields.size(); ++i) {
    qint64 v = 0;
    if (!ReadNumber(fields[i], v)) {
      error = QStringLiteral("the %1 is not a whole number").arg(QLatin1String(ranges[i].what));
      return false;
    }
    if (v < ranges[i].low || v > ranges[i].high) {
      error = QStringLiteral("the %1 %2 is out of range").arg(QLatin1String(ranges[i].what)).arg(v);
      return false;
    }
    values[i] = v;
  }
  header.field1 = static_cast<int>(values[0]);
  header.mode = static_cast<std::uint8_t>(values[1]);
  header.size = static_cast<qint32>(values[2]);
  header.crc = static_cast<std::uint16_t>(values[3]);
  if (fields.size() > 4) header.name = fields[4];
  return true;
}

qint64 TransferBitRate(qint64 bytes, qint64 seconds) {
  if (bytes < 0) bytes = 0;
  if (seconds < 1) seconds = 1;
  // bytes never exceed 2^31, so the eight-fold value stays far from the
  // 64-bit limit.
  const qint64 bits = bytes * 8;
  qint64 q = bits / seconds;
  const qint64 r = bits % seconds;
  if (2 * r > seconds || (2 * r == seconds && (q & 1) != 0)) ++q;
  return q;
}

TFileTransfer::TFileTransfer(ITransferWindow& window, ITransferProgress& progress, TTransferClock clock,
                             const QString& programFolder, IReceiveFiles* files)
    : win_(window),
      prog_(progress),
      clock_(std::move(clock)),
      programFolder_(programFolder),
      files_(files != nullptr ? *files : disk_) {}

TFileTransfer::~TFileTransfer() {
  if (files_.IsOpen()) files_.Close(false);
}

void TFileTransfer::Attach(TPeerSession& session) {
  con_ = &session.con;
  proto_ = &session.proto;
}

QString TFileTransfer::ReceiveFolder() const { return QDir(programFolder_).filePath(QStringLiteral("receive")); }
QString TFileTransfer::ChartFolder() const { return QDir(programFolder_).filePath(QStringLiteral("receive_chart")); }

QString TFileTransfer::NotRunningReason() const {
  if (con_ != nullptr && con_->Ports().device.HostModeStopping()) return kStopping;
  return QStringLiteral("host mode is not running.");
}

bool TFileTransfer::Connected() const {
  return con_ != nullptr && con_->ConData().ctDir != ctNil && con_->ConData().bolConnected;
}

void TFileTransfer::AdvInfo(const QString& text) {
  const TPeerPorts& p = con_->Ports();
  if (p.log.AdvLogOn()) p.log.AddLogLine(logfmt::lkInfo, text);
}

// ---- sending ----

void TFileTransfer::mbtnSendFileClick(const QString& path) { SendBinFile(path, con_ ? con_->ConData().bytBinDefMode : 0); }

void TFileTransfer::SendBinFile(const QString& path, std::uint8_t mode) {
  if (path.isEmpty() || con_ == nullptr || sending_) return;
  const TPeerPorts& p = con_->Ports();
  const QFileInfo info(path);
  const QString name = info.fileName();
  TOutgoingFile out;
  if (const std::optional<TSendRefusal> refusal = PrepareToSend(path, mode, out)) {
    Refuse(name, *refusal);
    return;
  }
  QList<QByteArray>& items = out.items;
  const QByteArray& header = out.header;
  const qint64 size = out.size;
  const std::uint8_t chn = p.device.DataChannel();
  try {
    items.first() = header;
    const QByteArray endLine = "\r" + kEndTag + '\r';
    const QByteArray footer = size > kFooterAbove ? con_->GetSessionFooter() : QByteArray();
    items << endLine;
    if (!footer.isEmpty()) items << footer;
    // Room for the file's record first: once its items are queued, noting
    // it cannot fail.
    queuedFiles_.reserve(queuedFiles_.size() + 1);
    const THmBatch batch = p.modem.AddKvxDataItems(chn, items);
    TQueuedFile file;
    file.batch = batch;
    file.bytes = header.size() + size + endLine.size() + footer.size();
    file.name = name;
    file.echoLine = header.chopped(1).left(TPeerProtocol::kLineMax);
    file.headerBytes = header.size();
    file.size = static_cast<qint32>(size);
    file.queued = p.clock.Now();
    queuedFiles_.append(std::move(file));
  } catch (const std::bad_alloc&) {
    items = QList<QByteArray>();
    p.log.AddLogLine(logfmt::lkError, QStringLiteral("File \"%1\" not sent: not enough memory to queue it.").arg(name));
    return;
  }
  items = QList<QByteArray>();  // the queue holds the bytes now
  // Logged once the file is queued whole; nothing has gone out meanwhile.
  const QString shown = QDir::toNativeSeparators(info.absoluteFilePath());
  if (mode < 4)
    p.log.AddLogLine(logfmt::lkInfo, QStringLiteral("Transmit bin\u00e4r file: \"%1\"").arg(shown));
  else if (mode == kChartMode)
    p.log.AddLogLine(logfmt::lkInfo, QStringLiteral("Transmit chart file: \"%1\"").arg(shown));
  con_->AddKvxChov();
}

namespace {
const QString kNameTooLong = QStringLiteral("its name is too long for the header line.");
}  // namespace

std::optional<TFileTransfer::TSendRefusal> TFileTransfer::Because(const QString& reason) { return TSendRefusal{reason}; }

std::optional<TFileTransfer::TSendRefusal> TFileTransfer::PrepareToSend(const QString& path, std::uint8_t mode,
                                                                        TOutgoingFile& out) {
  const QFileInfo info(path);
  if (std::optional<TSendRefusal> refusal = RefusalOfTheMoment(info)) return refusal;
  if (win_.EditorLineTyped()) {
    HandOverTypedLine();
    if (!Connected()) return Because(kConnectionEnded);
  }
  qint64 size = 0;
  QByteArray headerName;
  // Measured after the typed line left.
  if (std::optional<TSendRefusal> refusal = RefusalOfTheFile(QFileInfo(path), mode, size, headerName)) return refusal;
  const TConData before = con_->ConData();
  std::uint16_t crc = 0;
  if (const QString failure = ReadToSend(path, size, out, crc); !failure.isEmpty()) return Because(failure);
  if (std::optional<TSendRefusal> refusal = RefusalAfterReading(before)) return refusal;
  out.header = HeaderLine(mode, out.size, crc, headerName);
  if (out.header.size() > kFrameMax) return Because(kNameTooLong);
  return std::nullopt;
}

std::optional<TFileTransfer::TSendRefusal> TFileTransfer::RefusalOfTheMoment(const QFileInfo& info) const {
  // Without host mode the file (or the error about it, or a typed line
  // handed over first) would wait in the queue of a closed link.
  if (!con_->Ports().device.HostModeRunning()) return Because(NotRunningReason());
  if (!Connected()) return Because(QStringLiteral("no station is connected."));
  if (!info.exists()) return TSendRefusal{{}, true};
  return std::nullopt;
}

std::optional<TFileTransfer::TSendRefusal> TFileTransfer::RefusalOfTheFile(const QFileInfo& info, std::uint8_t mode,
                                                                           qint64& size, QByteArray& headerName) const {
  if (!info.isFile()) return Because(QStringLiteral("it is not a file."));
  size = info.size();
  if (size > kMaxFileSize) return Because(QStringLiteral("files over 2 GiB cannot be transferred."));
  headerName = platform::ToCp1252(info.fileName());
  if (std::any_of(headerName.begin(), headerName.end(), [](char c) { return static_cast<std::uint8_t>(c) < ' '; }))
    return Because(QStringLiteral("its name holds control characters."));
  // A header that cannot fit one data item whatever the CRC is refused
  // before the file is read; the exact one is checked after.
  if (HeaderLine(mode, size, 0, headerName).size() > kFrameMax) return Because(kNameTooLong);
  return std::nullopt;
}

std::optional<TFileTransfer::TSendRefusal> TFileTransfer::RefusalAfterReading(const TConData& before) const {
  // Events ran while the typed line left and while the file was read.
  if (!con_->Ports().device.HostModeRunning()) return Because(NotRunningReason());
  if (!Connected() || con_->ConData().timGo != before.timGo || con_->ConData().strHisCallPath != before.strHisCallPath)
    return Because(kConnectionEnded);
  return std::nullopt;
}

void TFileTransfer::HandOverTypedLine() {
  // The button stays off while the line leaves, so the same file cannot be
  // started twice.
  sending_ = true;
  win_.SetSendFileEnabled(false);
  win_.PressEnterInEditor();
  clock_.wait(kSendWaitMs);
  win_.SetSendFileEnabled(true);
  sending_ = false;
}

// Size, CRC and data come from one read of the file, so they agree even
// when the file changes meanwhile; the read ends at the size measured
// before, so a file that grows meanwhile goes out as it stood then and
// never beyond what the header's 32-bit size can announce.  Every item is
// prepared before the first is queued: a file that cannot be read or held
// completely sends nothing, not even its header.
QString TFileTransfer::ReadToSend(const QString& path, qint64 measured, TOutgoingFile& out, std::uint16_t& crc) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return file.errorString();
  const bool large = measured > qint64(kItemSize) * kItemsPerPump;
  // A large file takes a while: SEND FILE stays off meanwhile.
  sending_ = true;
  if (large) win_.SetSendFileEnabled(false);
  const auto done = qScopeGuard([&] {
    if (large) win_.SetSendFileEnabled(true);
    sending_ = false;
  });
  QString failure = ReadForSending(file, measured, out.items, crc, out.size);
  file.close();
  return failure;
}

void TFileTransfer::Refuse(const QString& name, const TSendRefusal& refusal) {
  if (refusal.missing)
    proto_->AddKvxAnsErr(9040, name, true);
  else
    con_->Ports().log.AddLogLine(logfmt::lkError, NotSentText(name, refusal.reason));
}

void TFileTransfer::WithdrawQueuedFiles() {
  if (con_ == nullptr) return;
  const TPeerPorts& p = con_->Ports();
  QList<TQueuedFile> kept;
  for (TQueuedFile& file : std::exchange(queuedFiles_, {})) {
    // Each file's rest is taken out once.
    if (file.left < 0) file.left = file.bytes - p.modem.DropDataItems(file.batch);
    if (file.state == TQueuedFile::TState::Ended) continue;
    // Nothing of it had left: it was never started.  Part of it had: the
    // receiver has its start, and its echo ends where what left ends.
    if (file.left == 0) {
      p.log.AddLogLine(logfmt::lkError, NotSentText(file.name, kStopping));
      continue;
    }
    if (file.state == TQueuedFile::TState::Echoing && tx_.active) {
      const qint32 limit = DataLeft(file);
      if (limit < tx_.max) tx_.limit = limit;
    }
    kept.append(std::move(file));
  }
  queuedFiles_ = std::move(kept);
  EndAtLimit();
}

void TFileTransfer::EndAtProgramEnd() {
  if (con_ == nullptr || !ResultDue()) return;
  EndTransfers(kProgramEnding);
}

bool TFileTransfer::ResultDue() const {
  return tx_.active || rx_.active ||
         std::any_of(queuedFiles_.begin(), queuedFiles_.end(),
                     [](const TQueuedFile& f) { return f.state == TQueuedFile::TState::Waiting; });
}

qint32 TFileTransfer::DataLeft(const TQueuedFile& file) {
  return static_cast<qint32>(std::clamp<qint64>(file.left - file.headerBytes, 0, file.size));
}

TFileTransfer::TQueuedFile* TFileTransfer::StartEchoOf(const QByteArray& line) {
  for (TQueuedFile& file : queuedFiles_) {
    if (file.state != TQueuedFile::TState::Waiting) continue;
    // Files go out in the order they were queued: only the first one
    // waiting can be the one echoed (a typed line that looks like a header
    // is none of them).
    if (file.echoLine != line) return nullptr;
    file.state = TQueuedFile::TState::Echoing;
    return &file;
  }
  return nullptr;
}

void TFileTransfer::EndAtLimit() {
  if (!tx_.active || tx_.limit < 0 || tx_.ist < tx_.limit) return;
  ReportProgress(tx_);
  EndDirection(tx_);
}

void TFileTransfer::SettleQueuedFiles(const QString& notSentReason) {
  const TPeerPorts& p = con_->Ports();
  for (TQueuedFile& file : std::exchange(queuedFiles_, {})) {
    if (file.left < 0) file.left = file.bytes - p.modem.DropDataItems(file.batch);
    if (file.state != TQueuedFile::TState::Waiting) continue;
    if (file.left == 0) {
      p.log.AddLogLine(logfmt::lkError, NotSentText(file.name, notSentReason));
      continue;
    }
    // Part of it went to the modem, none of it came back as sent.
    TDir never;
    never.max = file.size;
    never.start = file.queued;
    LogResult(never, true);
  }
}

void TFileTransfer::EndTransfers(const QString& notSentReason) {
  prog_.SpeedStop();
  CutRx();
  if (tx_.active) CutDirection(tx_);
  SettleQueuedFiles(notSentReason);
  UpdateMode();
  prog_.SpeedEnd();
}

// Reads the file in items of kItemSize bytes behind a free first item (the
// header's place) and computes their CRC; waiting events run every
// kItemsPerPump items.  The read ends at the `measured` size: what
// the file grows by meanwhile is not read, and a file that has shrunk
// gives what it still holds.  A file that reports no size (a kernel file)
// is read to its end.  The reason, with `items` empty, when the file
// cannot be read or held in memory or holds more than 2 GiB; else empty.
QString TFileTransfer::ReadForSending(QFile& file, qint64 measured, QList<QByteArray>& items, std::uint16_t& crc,
                                      qint64& size) {
  // One byte over the largest size tells a file that is too large.
  const qint64 limit = measured > 0 ? std::min(measured, kMaxFileSize + 1) : kMaxFileSize + 1;
  QString failure;
  std::uint16_t running = 0xFFFF;
  qint64 total = 0;
  try {
    // Room for the measured size; a file without one grows the list as read.
    items.reserve(static_cast<qsizetype>(std::clamp<qint64>(measured, 0, kMaxFileSize) / kItemSize + 4));
    items.append(QByteArray());
    for (int sinceMessages = 0; total < limit; ++sinceMessages) {
      if (sinceMessages == kItemsPerPump) {
        if (clock_.pump) clock_.pump();
        sinceMessages = 0;
      }
      const qint64 want = std::min<qint64>(kItemSize, limit - total);
      QByteArray block(want, Qt::Uninitialized);
      const qint64 n = file.read(block.data(), want);
      if (n < 0) {
        failure = file.errorString();
        break;
      }
      if (n == 0) break;
      total += n;
      if (total > kMaxFileSize) {
        failure = QStringLiteral("files over 2 GiB cannot be transferred.");
        break;
      }
      block.truncate(n);
      for (const char c : block) Crc16Update(static_cast<std::uint8_t>(c), running);
      items.append(std::move(block));
    }
  } catch (const std::bad_alloc&) {
    failure = QStringLiteral("not enough memory to queue it.");
  } catch (const std::exception& e) {
    failure = QString::fromLocal8Bit(e.what());
  }
  if (failure.isEmpty() && file.error() != QFileDevice::NoError) failure = file.errorString();
  if (!failure.isEmpty()) {
    items = QList<QByteArray>();
    return failure;
  }
  crc = total == 0 ? 0 : static_cast<std::uint16_t>(~running);
  size = total;
  return {};
}

// ---- hex dump ----

void TFileTransfer::Dump(TDir& dir, char byte, QByteArray& display, bool show) {
  if (show) {
    if (dir.rowPos == 0) {
      const auto offset = static_cast<quint32>(dir.ist - 1);
      display += "0x";
      for (int shift = 20; shift >= 0; shift -= 4) display += kHex[(offset >> shift) & 0xF];
      display += ": ";
    }
    const auto v = static_cast<std::uint8_t>(byte);
    display += kHex[v >> 4];
    display += kHex[v & 0xF];
    display += ' ';
  }
  if (++dir.rowPos == 16) {
    dir.rowPos = 0;
    if (show) display += '\r';
  }
}

// ---- the sender's echo ----

void TFileTransfer::OnTxLine(const QByteArray& line) {
  if (con_ == nullptr) return;
  if (line.startsWith(kBinTag)) {
    TBinHeader header;
    if (!ReadHeader(tx_, line, header)) return;
    const TQueuedFile* file = StartEchoOf(line);
    const qint32 limit = file != nullptr && file->left >= 0 ? DataLeft(*file) : -1;
    StartDirection(tx_, header);
    // A stop took its rest before its echo began.
    if (tx_.active && limit >= 0 && limit < tx_.max) {
      tx_.limit = limit;
      EndAtLimit();
    }
    return;
  }
  if (line.startsWith(kEndTag)) {
    tx_.hideGo = tx_.hideEnd = false;
    AdvInfo(QStringLiteral("BIN TX END (header)"));
    UpdateMode();
  }
}

void TFileTransfer::OnTxBinByte(char byte, QByteArray& display) {
  if (!tx_.active) return;
  ++tx_.ist;
  const bool last = tx_.ist == tx_.max;
  const bool show = con_->Ports().switches.BinSwitchDown();
  if (last) {
    CompleteTx();
    Dump(tx_, byte, display, show);
    return;
  }
  Dump(tx_, byte, display, show);
  // The last byte of a cut file: what follows is not the file's.
  EndAtLimit();
}

void TFileTransfer::CompleteTx() {
  const TPeerPorts& p = con_->Ports();
  tx_.hideEnd = !(p.switches.BinSwitchDown() || tx_.hideGo);
  p.sounds.PlayWave(kWaveSuccess);
  win_.ShowSmartMsg(kComplete);
  AdvInfo(QStringLiteral("BIN TX complete..."));
  CompleteDirection(tx_);
}

void TFileTransfer::FlushTxBin() { ReportProgress(tx_); }

bool TFileTransfer::HideTxCr() { return TakeHiddenCr(tx_); }

// ---- receiving ----

QString TFileTransfer::ReceivePath(const QByteArray& headerName, std::uint8_t mode) const {
  QString name = platform::FromCp1252(headerName);
  const qsizetype cut = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
  if (cut >= 0) name = name.mid(cut + 1);
  for (QChar& c : name)
    if (c.unicode() < ' ') c = QLatin1Char('_');
  const QString stamp = con_ != nullptr ? con_->Ports().clock.Now().toString(QStringLiteral("yyMMddHHmmss")) : QString();
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
    name = QStringLiteral("received_%1.bin").arg(stamp);
  QString folder = ReceiveFolder();
  if (mode == kChartMode) {
    folder = ChartFolder();
    name = stamp + QStringLiteral(" - ") + name;
  }
  const QString path = QDir::cleanPath(QDir(folder).filePath(name));
  // The bare name cannot leave the folder; this holds whatever it contains.
  if (QFileInfo(path).absolutePath() != QFileInfo(QDir::cleanPath(folder)).absoluteFilePath())
    return QDir(folder).filePath(QStringLiteral("received_%1.bin").arg(stamp));
  return path;
}

void TFileTransfer::OnRxBinHeader(const QByteArray& line) {
  if (con_ == nullptr) return;
  // Only a connection carries files; modem lines in terminal mode are text.
  if (con_->DataMode() == dmTerminal || con_->DataMode() == dmNone) return;
  // A receive that something else has switched out of its data mode has
  // ended: it gets its result line before the next.
  EndCutRx();
  TBinHeader header;
  if (!ReadHeader(rx_, line, header)) return;
  rxMode_ = header.mode;
  rxCrc_ = header.crc;
  rxPending_.clear();
  captureErrorShown_ = false;
  StartDirection(rx_, header);
}

void TFileTransfer::OnRxBinByte(char byte, QByteArray& display) {
  if (!rx_.active) return;
  rxPending_.append(byte);
  ++rx_.ist;
  Dump(rx_, byte, display, con_->Ports().switches.BinSwitchDown());
  if (rx_.ist == rx_.max) CompleteRx();
}

void TFileTransfer::CompleteRx() {
  const TPeerPorts& p = con_->Ports();
  rx_.hideEnd = !(p.switches.BinSwitchDown() || rx_.hideGo);
  CloseRxFile();
  const QString path = rxPath_;
  CompleteDirection(rx_);
  AdvInfo(QStringLiteral("BIN RX complete..."));

  std::uint16_t crc = 0xFFFF;
  try {
    crc = files_.Crc(path);
  } catch (const std::exception& e) {
    crc = 0xFFFF;
    p.log.AddLogLine(logfmt::lkError, QStringLiteral("The received file could not be read: %1").arg(QString::fromLocal8Bit(e.what())));
  }
  if (p.switches.TakeErrBinRx()) crc = static_cast<std::uint16_t>(rxCrc_ - 1);
  const QString crcs = QStringLiteral("%1/%2").arg(rxCrc_).arg(crc);
  if (crc == rxCrc_) {
    if (p.log.AdvLogOn()) p.log.AddLogLine(logfmt::lkOk, QStringLiteral("CRC Ok! ") + crcs);
    const bool exists = files_.Exists(path);
    if (exists) {
      p.sounds.PlayWave(kWaveSuccess);
      if (rxMode_ == kChartMode) {
        lastRxChartFile_ = path;
        win_.ShowSmartMsg(kChartComplete);
      } else {
        win_.ShowSmartMsg(kComplete);
      }
    }
    if (con_->ProStep() == psMTC2) {
      if (exists) {
        proto_->AddKvxAnsOk();
        con_->NextProStep();
        con_->DoProStep();
      } else {
        proto_->AddKvxAnsErr(9020, true);
        con_->AddKvxDiscAtEnd();
      }
    }
  } else {
    proto_->AddKvxAnsErr(9000, crcs, true);
    con_->AddKvxChov();
  }
}

void TFileTransfer::FlushRxBin() {
  if (!rx_.active) return;
  StoreRxPending();
  ReportProgress(rx_);
}

bool TFileTransfer::HideRxCr() { return TakeHiddenCr(rx_); }

void TFileTransfer::OnRxBinEnd(const QByteArray&) {
  if (con_ == nullptr || con_->DataMode() == dmTerminal || con_->DataMode() == dmNone) return;
  AdvInfo(QStringLiteral("BIN RX END (header)"));
  // Lines are read only outside the receive's data mode: a receive still
  // running here was cut, and an end line never brings it back.
  EndCutRx();
  rx_.hideGo = rx_.hideEnd = false;
  UpdateMode();
}

void TFileTransfer::EndReceive() { EndCutRx(); }

// A receive cut before its last byte: what arrived stays in the file, the
// result line is logged once and the transfer display ends.
void TFileTransfer::EndCutRx() {
  if (!rx_.active) return;
  CloseRxFile();
  ReportProgress(rx_);
  EndDirection(rx_);
}

// The file bytes of the current chunk go to the capture file.
void TFileTransfer::StoreRxPending() {
  WriteBinCapture(rxPending_);
  rxPending_.clear();
}

// What arrived stays in the file, and the file is closed.
void TFileTransfer::CloseRxFile() {
  StoreRxPending();
  CloseBinCapture();
}

// ---- capture file ----

bool TFileTransfer::OpenBinCapture(const QString& fileName) {
  if (files_.IsOpen()) files_.Close(false);
  captureSynced_ = QDateTime();
  captureName_ = fileName;
  const QString why = files_.Create(fileName);
  captureOn_ = why.isEmpty();
  if (!captureOn_) CaptureError(QStringLiteral("%1 (%2: %3)").arg(kCaptureError, QDir::toNativeSeparators(fileName), why));
  return captureOn_;
}

void TFileTransfer::WriteBinCapture(const QByteArray& bytes) {
  if (!captureOn_ || bytes.isEmpty()) return;
  // Each received item goes to the system at once, so a crash of the
  // program loses nothing that arrived; the disk is synced at most once a
  // second (and at the close), which bounds a power cut's loss without
  // holding up the receive path on slow media.
  const QDateTime now = con_->Ports().clock.Now();
  const bool sync = !captureSynced_.isValid() || captureSynced_.msecsTo(now) >= kCaptureSyncMs || now < captureSynced_;
  const QString why = files_.Append(bytes, sync);
  if (why.isEmpty()) {
    if (sync) captureSynced_ = now;
    return;
  }
  files_.Close(false);
  captureOn_ = false;
  CaptureError(QStringLiteral("Capture file write error (%1: %2); the rest of the file is not stored.")
                   .arg(QDir::toNativeSeparators(captureName_), why));
}

void TFileTransfer::CloseBinCapture() {
  if (!captureOn_) return;
  const QString why = files_.Close(true);
  captureOn_ = false;
  if (!why.isEmpty())
    CaptureError(QStringLiteral("Capture file write error (%1: %2); the rest of the file is not stored.")
                     .arg(QDir::toNativeSeparators(captureName_), why));
}

void TFileTransfer::CaptureError(const QString& logText) {
  con_->Ports().log.AddLogLine(logfmt::lkError, logText);
  if (captureErrorShown_) return;
  captureErrorShown_ = true;
  win_.ShowErrorBoxLater(kCaptureError);
}

// ---- ends ----

void TFileTransfer::ReportProgress(TDir& dir) {
  if (dir.shown == dir.ist) return;
  dir.shown = dir.ist;
  prog_.ProgressPosition(dir.ist);
  prog_.SpeedBytes(dir.ist);
}

// ---- both directions ----

bool TFileTransfer::ReadHeader(const TDir& dir, const QByteArray& line, TBinHeader& header) {
  QString error;
  if (ReadBinHeader(line, header, error)) return true;
  const QString text = Sending(dir) ? QStringLiteral("BIN TX header error: %1.")
                                    : QStringLiteral("BIN RX header error: %1; the data is taken as text.");
  con_->Ports().log.AddLogLine(logfmt::lkError, text.arg(error));
  return false;
}

// A header has been sent (echoed) or received: the direction runs from
// here, with the progress bar in its glow and, receiving, the capture file
// open.  An empty file is complete at once.
void TFileTransfer::StartDirection(TDir& dir, const TBinHeader& header) {
  const bool sending = Sending(dir);
  dir = TDir{};
  dir.hideGo = con_->Ports().switches.BinSwitchDown();
  AdvInfo(sending ? QStringLiteral("BIN TX GO...") : QStringLiteral("BIN RX GO..."));
  dir.active = true;
  dir.max = header.size;
  dir.start = con_->Ports().clock.Now();
  if (sending)
    con_->ClearTxLine();
  else
    con_->ClearRxLine();
  UpdateMode();
  prog_.ProgressStart(dir.max, sending ? THmGlow::Red : THmGlow::Green);
  dir.shown = 0;
  if (!sending) {
    rxPath_ = ReceivePath(header.name, header.mode);
    OpenBinCapture(rxPath_);
  }
  prog_.SpeedStart(sending, dir.max);
  if (dir.max != 0) return;
  if (sending)
    CompleteTx();
  else
    CompleteRx();
}

// The last byte of a direction: the display shows it, the result is logged
// and the line saved before the file is dropped.
void TFileTransfer::CompleteDirection(TDir& dir) {
  ReportProgress(dir);
  con_->Ports().controls.StatusChanged();
  EndDirection(dir);
  if (Sending(dir))
    con_->ClearTxLine();
  else
    con_->ClearRxLine();
}

// The CR after the last byte is hidden once, when the end line is.
bool TFileTransfer::TakeHiddenCr(TDir& dir) {
  if (!dir.hideEnd) return false;
  dir.hideGo = dir.hideEnd = false;
  return true;
}

void TFileTransfer::LogResult(const TDir& dir) { LogResult(dir, Sending(dir)); }

void TFileTransfer::LogResult(const TDir& dir, bool sending) {
  const TPeerPorts& p = con_->Ports();
  qint64 secs = dir.start.isValid() ? dir.start.secsTo(p.clock.Now()) : 0;
  if (secs < 1) secs = 1;
  const qint64 rate = TransferBitRate(dir.ist, secs);
  const QString time = HmsText(secs);
  const QString way = sending ? QStringLiteral("TX") : QStringLiteral("RX");
  if (dir.ist == dir.max)
    p.log.AddLogLine(logfmt::lkOk, QStringLiteral("BIN %1 complete... %2 b/s (%3 bytes in %4)")
                               .arg(way)
                               .arg(rate)
                               .arg(dir.ist)
                               .arg(time));
  else
    p.log.AddLogLine(logfmt::lkError, QStringLiteral("BIN-%1 unexpected interruption... %2 b/s (%3 of %4 bytes in %5)")
                                  .arg(way)
                                  .arg(rate)
                                  .arg(dir.ist)
                                  .arg(dir.max)
                                  .arg(time));
}

// The result of one direction, exactly once: the direction stops running
// here, and the data mode follows what is still running.
void TFileTransfer::EndDirection(TDir& dir) {
  prog_.SpeedStop();
  CutDirection(dir);
  prog_.SpeedEnd();
  UpdateMode();
}

// The direction stops running with its result line, the speed display
// left as it is.
void TFileTransfer::CutDirection(TDir& dir) {
  prog_.SpeedFinal(dir.ist);
  LogResult(dir);
  dir.active = false;
  if (!Sending(dir)) return;
  for (TQueuedFile& file : queuedFiles_)
    if (file.state == TQueuedFile::TState::Echoing) file.state = TQueuedFile::TState::Ended;
}

void TFileTransfer::UpdateMode() {
  if (con_ == nullptr) return;
  const TDataMode mode = con_->DataMode();
  if (mode == dmTerminal || mode == dmNone) return;
  con_->SetDataMode(rx_.active ? dmBinRx : tx_.active ? dmBinTx : dmNormal);
}

void TFileTransfer::StopSpeedTimer() {
  if (!tx_.active && !rx_.active) prog_.SpeedStop();
}

void TFileTransfer::CutRx() {
  if (!rx_.active) return;
  // A cut transfer keeps what arrived of the file.
  CloseRxFile();
  CutDirection(rx_);
}

void TFileTransfer::LogTransferResult() {
  if (con_ == nullptr) return;
  // With host mode running the connection has ended (a disconnect);
  // otherwise host mode has.
  const bool hostMode = con_->Ports().device.HostModeRunning();
  EndTransfers(hostMode ? kConnectionEnded : NotRunningReason());
}

void TFileTransfer::ResetTransfer() {
  // The connection's reset empties the data queue: no file of it is left,
  // nor any mark a stop left on one.
  queuedFiles_.clear();
  if (rx_.active) StoreRxPending();
  CloseBinCapture();
  tx_ = TDir{};
  rx_ = TDir{};
  rxPending_.clear();
  UpdateMode();
}

}  // namespace peer
