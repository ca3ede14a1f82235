// What other stations send over the air, fed to the program from the modem
// on: host-mode answers with a correct CRC, through the engine's answer
// parser and receive dispatcher, to the connection state, the peer
// protocol (handshake, chat lines, "ans:" codes), the file transfer (bin
// headers, file bodies, "##end##", the transfer speed) and the ALE status
// reader (JSON objects in link-status texts, split anywhere); and, before
// host mode starts, modem lines in terminal mode.
//
// The input is a script.  Its first byte sets the scene: bits 0..2 how the
// station starts (modulo 5: an incoming connection, a call of ours, an ALE
// link that becomes a connection, idle in host mode, or terminal mode),
// bit 3 whether the chart folder exists, bits 4..7 the B, logging, duplex
// and ALE switches.  Then each byte is an operation (bit 7 is ignored):
//   0x00..0x3F  received data of (op + 1) bytes that follow;
//   0x40..0x43  received data of ((op & 3) << 8 | next byte) + 1 bytes, up
//               to the 1,024 of a real data answer;
//   0x44..0x47  a file from the peer, built with a valid header whose CRC
//               matches (or on purpose does not), of any size and mode
//               (chart files too), delivered in data answers of any size,
//               whole or in part with the rest left for later;
//   0x48..0x49  the modem's echo of a file of ours;
//   0x4A..0x4B  an ALE status object (every status the reader knows, AMD
//               messages and unknown ones), split over link-status texts;
//   0x4C..0x4D  a peer answer line "ans:" with any code of the error table;
//   0x4E..0x4F  other protocol lines (handshakes, "cmd:", "##end##", ...);
//   0x50..0x57  a link-status text of (next byte + 1) bytes;
//   0x58..0x5B  an echo of ((op & 3) << 8 | next byte) + 1 bytes;
//   0x5C..0x5F  more of a file left for later;
//   0x60..0x7F  the main timer, the operator's buttons and switches, poll
//               steps, connection and link reports, terminal and host mode,
//               SEND FILE with one of a few files, the modem sending what
//               is queued (its echo comes back), a full disk.
// Received files are kept in memory (the program folder does not exist on
// disk); the files SEND FILE picks are made once per run, and the clock's
// time zone is fixed.  Nothing may crash, hang or leak; a received file is
// only ever created inside the receive folders, whatever name its header
// gives; and a file that arrives whole after a line end is stored byte for
// byte (unless the bytes past its announced size start another file).
#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

#include "FuzzSupport.h"
#include "console/hostmode/HmEngine.h"
#include "console/peer/AleStatus.h"
#include "console/peer/FileTransfer.h"
#include "console/peer/PeerRig.h"
#include "console/peer/SpeedCalc.h"
#include "support/MemoryReceiveFiles.h"
#include "support/NullHmHost.h"

namespace {

using fuzz::Check;

const QString kProgramFolder = QStringLiteral("/nonexistent-fuzz-program");
const QString kReceive = kProgramFolder + QStringLiteral("/receive");
const QString kChart = kProgramFolder + QStringLiteral("/receive_chart");
constexpr int kMaxItem = 1024;  // the most data bytes one answer carries

// The bytes of the input, read front to back; past its end every read
// gives zeros or nothing.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool AtEnd() const { return pos_ >= size_; }
  std::uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  QByteArray Bytes(std::size_t n) {
    n = std::min(n, size_ - std::min(pos_, size_));
    const QByteArray out(reinterpret_cast<const char*>(data_ + pos_), static_cast<qsizetype>(n));
    pos_ += n;
    return out;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

// The files SEND FILE may pick, made once in a folder of their own: small,
// over 1,024 bytes (with the footer line), empty, one with a control
// character in its name, one whose name is too long for the header line,
// one that does not exist and a folder.
QStringList& SendFiles() {
  static QStringList files;
  return files;
}

void MakeSendFiles() {
  const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
  static QTemporaryDir dir(base + QStringLiteral("/fuzz_peer_rx_XXXXXX"));
  if (!dir.isValid()) std::abort();
  const auto make = [](const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) std::abort();
    return path;
  };
  QByteArray big;
  for (int i = 0; i < 1500; ++i) big += static_cast<char>(i * 7);
  const QDir d(dir.path());
  SendFiles() = {make(d.filePath(QStringLiteral("abc.txt")), "ABC"),
                 make(d.filePath(QStringLiteral("big.bin")), big),
                 make(d.filePath(QStringLiteral("empty.txt")), ""),
                 make(d.filePath(QStringLiteral("tab\tname.txt")), "tab"),
                 make(d.filePath(QString(250, QLatin1Char('n'))), "long"),
                 d.filePath(QStringLiteral("gone.txt")),
                 dir.path()};
}

// The target's own tools below (the CRC of the files it builds, the wire
// form of the modem's answers) are not what it fuzzes: they go without
// coverage feedback, which would only count their loops on every byte and
// make the program's own CRC code look busier than it is.
#define FUZZ_TOOL __attribute__((no_sanitize("coverage")))

// CRC-16/X.25 by its table, as the modem computes it.
struct CrcTable {
  std::uint16_t v[256];
  FUZZ_TOOL CrcTable() {
    for (unsigned i = 0; i < 256; ++i) {
      std::uint16_t crc = static_cast<std::uint16_t>(i);
      for (int bit = 0; bit < 8; ++bit)
        crc = (crc & 1u) ? static_cast<std::uint16_t>((crc >> 1) ^ 0x8408u) : static_cast<std::uint16_t>(crc >> 1);
      v[i] = crc;
    }
  }
};
const CrcTable kCrc;

FUZZ_TOOL std::uint16_t CrcUpdate(std::uint16_t crc, const char* p, qsizetype n) {
  for (qsizetype i = 0; i < n; ++i)
    crc = static_cast<std::uint16_t>(kCrc.v[(static_cast<std::uint8_t>(p[i]) ^ crc) & 0xFFu] ^ (crc >> 8));
  return crc;
}

FUZZ_TOOL std::uint16_t Crc(const QByteArray& bytes) {
  return static_cast<std::uint16_t>(~CrcUpdate(0xFFFF, bytes.constData(), bytes.size()));
}

// Bytes as the modem stuffs them: a zero byte after each AA.
FUZZ_TOOL void StuffInto(QByteArray& wire, const char* p, qsizetype len) {
  qsizetype from = 0;
  for (qsizetype i = 0; i < len; ++i) {
    if (static_cast<std::uint8_t>(p[i]) != 0xAA) continue;
    wire.append(p + from, i + 1 - from);
    wire.append('\0');
    from = i + 1;
  }
  wire.append(p + from, len - from);
}

// One answer of the modem as it goes over the wire: header AA AA, then
// channel, code (data answers: code with the length's high bits and the
// length's low byte; text answers: the text and its zero byte), the CRC,
// each AA byte followed by a zero byte.  Written into `wire`, whose memory
// is kept from one answer to the next.
FUZZ_TOOL void EncodeAnswer(QByteArray& wire, std::uint8_t channel, std::uint8_t code, const char* payload,
                            qsizetype n) {
  char head[3];
  qsizetype headLen = 0;
  head[headLen++] = static_cast<char>(channel);
  const bool data = code >= 6 && code <= 8;
  if (data) {
    const int len = static_cast<int>(n) - 1;  // 0..1023
    head[headLen++] = static_cast<char>(code | (((len >> 8) & 0x03) << 4));
    head[headLen++] = static_cast<char>(len & 0xFF);
  } else {
    head[headLen++] = static_cast<char>(code);
    if (code == 0) n = 0;
  }
  const char zero = '\0';
  const bool textEnd = !data && code != 0;
  std::uint16_t crc = CrcUpdate(0xFFFF, head, headLen);
  crc = CrcUpdate(crc, payload, n);
  if (textEnd) crc = CrcUpdate(crc, &zero, 1);
  crc = static_cast<std::uint16_t>(~crc);
  const char tail[2] = {static_cast<char>(crc & 0xFF), static_cast<char>(crc >> 8)};

  wire.resize(0);
  wire.reserve(2 * (n + 8));
  wire.append("\xAA\xAA", 2);
  StuffInto(wire, head, headLen);
  StuffInto(wire, payload, n);
  if (textEnd) wire.append('\0');
  StuffInto(wire, tail, 2);
}

// The peer rig with only what the target reads: the data items queued for
// the data channel (the modem sends them and they come back as echoes).
// Commands, log lines, view texts, notices and the call controls are
// answered as the rig answers them but not recorded: nothing here reads
// them, and keeping every one for the whole input only cost time.
struct FuzzRig final : PeerRig {
  explicit FuzzRig(peer::IPeerFileTransfer* transfer) : PeerRig(transfer) {}

  void AddKvxCmd(std::uint8_t, const QByteArray&, bool, bool) override {}
  void AddKvxData(std::uint8_t port, const QByteArray& data) override {
    if (!data.isEmpty()) queue << Item{false, port, data};
  }
  THmBatch AddKvxDataItems(std::uint8_t port, const QList<QByteArray>& items) override {
    for (const QByteArray& item : items) AddKvxData(port, item);
    return ++lastBatch;
  }
  void ClearTxData() override { queue.clear(); }
  void AddLogLine(logfmt::TLogKind, const QString&) override {}
  void AddKvxText(const QByteArray&, TRvTextStyleNo) override {}
  void AddDuplexText(const QByteArray&, TRvTextStyleNo) override {}
  void AddKvxAnswer(const QByteArray&) override {}
  void ShowSmartConMsg(const QString&, const QString&, const QString&) override {}
  void PlayWave(int) override {}
  void ShowUserInfo(const QString&, THmGlow) override {}
  void HideUserInfo() override {}
  bool MsgConfirm(const QString&) override { return confirmAnswer; }
  void MsgInfo(const QString&) override {}
  void ShowCallControls(const peer::TCallControls&) override {}
  void ResetProgress(bool) override {}
  void StatusChanged() override {}
};

// The station's speed timer: Tick below drives its ticks, so only whether
// it runs counts.
class FlagTimer final : public ITimer {
 public:
  void SetInterval(int ms) override { ms_ = ms; }
  int Interval() const override { return ms_; }
  void Start() override { on_ = true; }
  void Stop() override { on_ = false; }
  bool IsActive() const override { return on_; }

 private:
  int ms_ = 0;
  bool on_ = false;
};

// One station: the peer rig around the real connection state, peer
// protocol, file transfer (files in memory) and transfer speed, on a
// virtual clock; the window's side does nothing.
struct Station final : peer::ITransferWindow, peer::ITransferProgress, peer::ISpeedSource, peer::ISpeedPanel {
  MemoryReceiveFiles files;
  peer::TFileTransfer ft;
  FuzzRig rig;
  peer::TConState& con = rig.con;
  TWindowTimer speedTimer{[] { return std::make_unique<FlagTimer>(); }, 1000};
  peer::TTransferSpeed speed;
  bool editorTyped = false;
  int statusRate = 0;

  // The transfer's waits pass on the station's clock; there are no events
  // to run meanwhile.
  Station()
      : ft(*this, *this, peer::TTransferClock{[this](int ms) { rig.now = rig.now.addMSecs(ms); }, [] {}},
           kProgramFolder, &files),
        rig(&ft),
        speed(*this, *this, speedTimer, rig) {
    ft.Attach(rig.session);
    files.folders << kReceive;
    // A clock without a local time zone: nothing asks the system for one.
    rig.now = QDateTime(QDate(2026, 5, 1), QTime(10, 0, 0), Qt::UTC);
    con.SetOwnCall("MYCALL");
    con.ChangeStatePro(psIdle);
  }

  // The main timer ticks every second; the speed timer too, but over a long
  // wait it is late and ticks once at its end.
  void Tick(int seconds) {
    for (int i = 0; i < seconds; ++i) {
      rig.Tick();
      if (speedTimer.isActive() && (seconds <= 2 || i == seconds - 1)) speed.timSpeedTimer();
    }
  }

  // ---- ITransferWindow ----
  bool EditorLineTyped() const override { return editorTyped; }
  void PressEnterInEditor() override { editorTyped = false; }
  void SetSendFileEnabled(bool) override {}
  void ShowSmartMsg(const QString&) override {}
  void ShowErrorBoxLater(const QString&) override {}
  // ---- ITransferProgress ----
  void ProgressStart(qint32, THmGlow) override {}
  void ProgressPosition(qint32) override {}
  void SpeedStart(bool, qint64) override { speed.Start(); }
  void SpeedBytes(qint64) override {}
  // Every byte of chat stops the speed timer; stopped, it stays so.
  void SpeedStop() override {
    if (speedTimer.isActive()) speed.Stop();
  }
  void SpeedFinal(qint64) override { speed.ForceCalc(); }
  void SpeedEnd() override {
    if (ft.RxRunning() || ft.TxRunning()) speed.Continue();
  }
  // ---- ISpeedSource ----
  peer::TTransferCounts TransferCounts() const override {
    if (ft.RxRunning()) return {true, ft.BinRxIst(), ft.BinRxMax()};
    if (ft.TxRunning()) return {true, ft.BinTxIst(), ft.BinTxMax()};
    return {};
  }
  int StatusRate() const override { return statusRate; }
  // ---- ISpeedPanel ----
  void ShowElapsed(const QString&) override {}
  void ShowRemaining(const QString&, const QString&) override {}
  void ChartMarker(int, int, int, int) override {}
  void ShowSpeeds(const QString&, const QString&, const QString&) override {}
  void StatusChanged() override {}
};

// The window's side of the host-mode engine: connection data and echoes go
// to the peer receiver, link-status texts also to the ALE status reader,
// terminal text to the data-channel receiver, whose terminal mode is fuzzed
// here (the program has the session read terminal lines itself); the
// connection is the station's.  The engine's own log stays off: the
// host-mode target covers it, and here it would only format every byte as
// hex.
class Host final : public NullHmHost {
 public:
  explicit Host(Station& s)
      : s_(s),
        engine(THmRoles{*this, *this, *this, *this, *this, *this, s.rig.session.Receiver(), s.con}),
        ale(s.con, lamps) {
    hmLog = false;
  }

  struct NoLamps : peer::IAleLamps {
    void ShowAleStates(const peer::TAleStates&) override {}
    void SetAleLinkedGlow(TGlowState) override {}
  };

  Station& s_;
  THmEngine engine;
  NoLamps lamps;
  peer::TAleStatus ale;

  void StartHostMode() {
    s_.con.SetDataMode(dmNormal);
    engine.ResetForHostmodeStart();
    engine.StartPollLoop(false);
  }

  // One answer of the modem on the data channel, after a poll frame.
  void Answer(std::uint8_t code, const QByteArray& payload) { Answer(code, payload.constData(), payload.size()); }
  void Answer(std::uint8_t code, const char* payload, qsizetype n) {
    engine.SendHmFrame(4, true, poll_);
    EncodeAnswer(wire_, 4, code, payload, n);
    engine.DoModemRx(wire_);
  }
  // A link-status text: it ends at its first zero byte, so there is none.
  void LinkStatus(QByteArray text) {
    if (text.isEmpty()) text = " ";
    text.replace('\0', ' ');
    Answer(3, text);
  }
  // Data in answers of at most `item` bytes; in terminal mode the modem's
  // bytes come as they are.
  void Data(const QByteArray& bytes, int item, std::uint8_t code = 7) {
    item = std::clamp(item, 1, kMaxItem);
    for (qsizetype at = 0; at < bytes.size(); at += item) {
      const qsizetype n = std::min<qsizetype>(item, bytes.size() - at);
      if (s_.con.DataMode() == dmTerminal)
        engine.DoModemRx(n == bytes.size() ? bytes : bytes.mid(at, n));
      else
        Answer(code, bytes.constData() + at, n);
    }
  }

  TDataMode DataMode() const override { return s_.con.DataMode(); }

 private:
  const QByteArray poll_ = QByteArrayLiteral("G");
  QByteArray wire_;  // the answer on the wire, its memory reused

 public:
  void OnLinkStatusText(const QByteArray& text) override { ale.CollectAleStatus(text); }
  void OnTerminalText(const QByteArray& text) override { s_.rig.Rx(text); }
};

// The size of a data answer, 1..1024, from one byte.
int ItemSize(std::uint8_t b) { return 1 + (b * (kMaxItem - 1)) / 255; }

// Bytes of the input, or a short text where it has none left.
QByteArray Text(Input& in, std::size_t max, const QByteArray& fallback) {
  const QByteArray t = in.Bytes(in.Byte() % (max + 1));
  return t.isEmpty() ? fallback : t;
}

// A text as a JSON string value.
QByteArray JsonString(const QByteArray& text) {
  QByteArray out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c == '\0' ? ' ' : c;
  }
  return out + '"';
}

class Script {
 public:
  Script(Input& in, Station& s, Host& h) : in_(in), s_(s), h_(h) {}

  void Scene() {
    const std::uint8_t scene = in_.Byte();
    if (scene & 0x08) s_.files.folders << kChart;
    s_.rig.binSwitch = (scene & 0x10) != 0;
    s_.rig.advLog = (scene & 0x20) == 0;
    s_.rig.duplexOn = (scene & 0x40) == 0;
    s_.rig.aleSwitch = (scene & 0x80) != 0;
    s_.statusRate = 75 << ((scene >> 4) & 7);
    switch ((scene & 7) % 5) {
      case 0:  // an incoming connection
        h_.StartHostMode();
        h_.LinkStatus("*** CONNECTED to AB1CD");
        break;
      case 1:  // a call of ours that is answered
        h_.StartHostMode();
        s_.rig.con.HisCallEdited(QStringLiteral("AB1CD"));
        s_.con.mbtnCallClick();
        h_.LinkStatus("*** CONNECTED to AB1CD");
        break;
      case 2:  // an ALE link that becomes a connection
        h_.StartHostMode();
        h_.LinkStatus(R"({"TYPE":"STATUS","STATUS":"*** ALE: LINKED WITH:","CALL":"AB1CD","CH":3,"FREQUENCY":7100000})");
        h_.LinkStatus("*** CONNECTED to AB1CD");
        break;
      case 3:  // idle in host mode
        h_.StartHostMode();
        break;
      default:  // terminal mode, before host mode starts
        s_.con.SetDataMode(dmTerminal);
        break;
    }
  }

  void Run() {
    while (!in_.AtEnd()) {
      const std::uint8_t op = in_.Byte() & 0x7F;
      if (op < 0x40) {
        h_.Data(in_.Bytes(op + 1u), kMaxItem);
      } else if (op < 0x44) {
        h_.Data(in_.Bytes((((op & 3u) << 8) | in_.Byte()) + 1u), kMaxItem);
      } else if (op < 0x48) {
        PeerFile();
      } else if (op < 0x4A) {
        EchoFile();
      } else if (op < 0x4C) {
        AleObject();
      } else if (op < 0x4E) {
        AnswerLine();
      } else if (op < 0x50) {
        ProtocolLine();
      } else if (op < 0x58) {
        h_.LinkStatus(in_.Bytes(in_.Byte() + 1u));
      } else if (op < 0x5C) {
        h_.Data(in_.Bytes((((op & 3u) << 8) | in_.Byte()) + 1u), kMaxItem, 8);
      } else if (op < 0x60) {
        MoreOfTheFile(in_.Byte() + 1);
      } else {
        Control(op);
      }
    }
    MoreOfTheFile(1 << 30);
  }

 private:
  // A file as the peer's SEND FILE puts it on the air: the header line,
  // the bytes, the end line and, above 1,024 bytes, the footer.  Flags:
  // bits 0..1 the mode (0, chart, any, 1..3), bit 2 a CRC that does not
  // match, bit 3 a size that differs from the bytes, bit 4 no end line,
  // bit 5 a large file, bit 6 only a part now, bit 7 a name from the input.
  void PeerFile() {
    const std::uint8_t flags = in_.Byte();
    std::uint8_t mode = 0;
    switch (flags & 3) {
      case 0: mode = 0; break;
      case 1: mode = peer::TFileTransfer::kChartMode; break;
      case 2: mode = in_.Byte(); break;
      default: mode = 1 + in_.Byte() % 3; break;
    }
    qsizetype size = in_.Byte();
    if (flags & 0x20) size = size * 8 + in_.Byte() % 8;  // up to 2,047 bytes
    const QByteArray name = (flags & 0x80) ? Text(in_, 40, "x") : QByteArray("f.bin");
    int item = ItemSize(in_.Byte());
    // The file's bytes: what the input gives, repeated to the size.
    QByteArray body = in_.Bytes(static_cast<std::size_t>(std::min<qsizetype>(size, 256)));
    if (body.isEmpty()) body = QByteArray(1, 'A');
    while (body.size() < size) body += body.left(size - body.size());
    body.truncate(size);
    std::uint16_t crc = Crc(body);
    if (body.isEmpty()) crc = 0;
    if (flags & 0x04) crc = static_cast<std::uint16_t>(crc + 1 + in_.Byte());
    qint64 announced = size;
    if (flags & 0x08) announced = std::max<qint64>(0, size + static_cast<std::int8_t>(in_.Byte()));

    const QByteArray header = "##bin##1|" + QByteArray::number(mode) + '|' + QByteArray::number(announced) + '|' +
                              QByteArray::number(crc) + '|' + name + '\r';
    QByteArray stream = header + body;
    if (!(flags & 0x10)) stream += "\r##end##\r";
    if (size > peer::TFileTransfer::kFooterAbove) stream += s_.con.GetSessionFooter();
    // At most about 128 answers: a large file in tiny pieces would only
    // slow the run down.
    item = std::max<int>(item, static_cast<int>((stream.size() + 127) / 128));

    // Whether the file must arrive byte for byte: its header starts a line
    // of a connection's data and is read whole, the folder exists, and all
    // of it is delivered now.
    const bool lineStart = (s_.con.DataMode() == dmNormal || s_.con.DataMode() == dmBinTx) && s_.con.RxLine().isEmpty();
    const bool plainName = !name.contains('\r') && !name.contains('\n') && header.size() - 1 <= 80;
    const bool folder = (mode != peer::TFileTransfer::kChartMode || s_.files.folders.contains(kChart)) &&
                        s_.files.failWrites.isEmpty();
    const QByteArray expected = stream.mid(header.size(), announced);
    const bool whole = !(flags & 0x40) && pending_.isEmpty() && expected.size() == announced && announced > 0;
    // What follows the announced bytes is read as lines again: when it
    // holds another header, a second file starts (and may replace this one
    // or still be running), so the file is only judged alone.
    const bool alone = !stream.mid(header.size() + announced).contains("##bin##");
    const qsizetype createdBefore = s_.files.created.size();

    if (flags & 0x40) {
      const qsizetype now = header.size() + (body.size() * in_.Byte()) / 255;
      pending_ += stream.mid(now);
      pendingItem_ = item;
      stream.truncate(now);
    }
    h_.Data(stream, item);

    if (lineStart && plainName && folder && whole && alone) {
      Check(!s_.ft.RxRunning());
      Check(s_.files.created.size() == createdBefore + 1);
      Check(s_.files.files.value(s_.files.created.last()) == expected);
    }
  }

  // The modem sends `items` of the data items queued for the data channel;
  // each comes back as its echo.
  void Transmit(int items) {
    QList<PeerRig::Item>& queue = s_.rig.queue;
    for (qsizetype i = 0; i < queue.size() && items > 0;) {
      const PeerRig::Item item = queue[i];
      if (item.cmd || item.port != s_.rig.dataChannel) {
        ++i;
        continue;
      }
      queue.removeAt(i);
      --items;
      h_.Data(item.bytes, kMaxItem, 8);
    }
  }

  // The rest of a file left for later, `items` answers of it.
  void MoreOfTheFile(int items) {
    if (pending_.isEmpty()) return;
    const qsizetype n = std::min<qsizetype>(pending_.size(), qsizetype(items) * pendingItem_);
    const QByteArray now = pending_.left(n);
    pending_.remove(0, n);
    h_.Data(now, pendingItem_);
  }

  // The modem's echo of a file of ours: header, bytes, end line.
  void EchoFile() {
    const std::uint8_t flags = in_.Byte();
    qsizetype size = in_.Byte();
    if (flags & 0x20) size = size * 8 + in_.Byte() % 8;
    qint64 announced = size;
    if (flags & 0x08) announced = std::max<qint64>(0, size + static_cast<std::int8_t>(in_.Byte()));
    QByteArray body = in_.Bytes(static_cast<std::size_t>(std::min<qsizetype>(size, 64)));
    if (body.isEmpty()) body = QByteArray(1, 'E');
    while (body.size() < size) body += body.left(size - body.size());
    body.truncate(size);
    QByteArray stream = "##bin##1|" + QByteArray::number(flags & 1 ? peer::TFileTransfer::kChartMode : 0) + '|' +
                        QByteArray::number(announced) + '|' + QByteArray::number(Crc(body)) + "|ours.bin\r" + body;
    if (!(flags & 0x10)) stream += "\r##end##\r";
    h_.Data(stream, ItemSize(in_.Byte()), 8);
  }

  // An ALE status object, as the modem embeds it in link-status texts.
  void AleObject() {
    static const char* const kStatuses[] = {"STATES",
                                            "*** ALE: CALLING ON CHANNEL:",
                                            "*** ALE: CALL FAILED",
                                            "*** ALE: LINKED WITH:",
                                            "*** ALE: CLEARED WITH:",
                                            "*** ALE: UNKNOWN OTHER ADDRESS:",
                                            "AMD",
                                            "*** ALE: TUNING"};
    const std::uint8_t pick = in_.Byte();
    const std::uint8_t fields = in_.Byte();
    QByteArray type = (pick & 0x08) ? "MESSAGE" : "STATUS";
    QByteArray status = kStatuses[pick % 8];
    if ((pick & 0xF0) == 0xF0) status = Text(in_, 32, "?");
    QByteArray call = "AB1CD";
    switch ((pick >> 4) % 4) {
      case 1: call = "PEER1"; break;
      case 2: call = Text(in_, 16, "X"); break;
      default: break;
    }
    QByteArray object = "{\"TYPE\":" + JsonString(type) + ",\"STATUS\":" + JsonString(status);
    if (!(fields & 0x01)) object += ",\"CALL\":" + JsonString(call);
    if (!(fields & 0x02)) object += ",\"CH\":" + QByteArray::number(in_.Byte());
    if (!(fields & 0x04))
      object += ",\"FREQUENCY\":" + QByteArray::number((qint64(in_.Byte()) << 16) | (in_.Byte() << 8) | in_.Byte());
    if (fields & 0x08) object += ",\"MODE\":\"" + QByteArray::number((fields >> 4) & 1) + '"';
    if (fields & 0x20) object += ",\"SCAN\":\"1\"";
    if (fields & 0x40) object += ",\"SOUND\":\"1\"";
    if (fields & 0x80) object += ",\"MSG\":" + JsonString(Text(in_, 64, "HELLO"));
    object += '}';
    // Split anywhere over two texts, with link-status text around it.
    const qsizetype cut = (object.size() * in_.Byte()) / 255;
    const QByteArray before = (fields & 0x10) ? "*** ALE " : "";
    if (cut == 0 || cut == object.size()) {
      h_.LinkStatus(before + object);
    } else {
      h_.LinkStatus(before + object.left(cut));
      h_.LinkStatus(object.mid(cut));
    }
  }

  // A peer answer line with a code of the error table (or any other).
  void AnswerLine() {
    static const int kCodes[] = {100,  100,  100,  2,    8000, 9000, 9001, 9002, 9003, 9004, 9005, 9006,
                                 9007, 9008, 9010, 9012, 9013, 9014, 9020, 9030, 9040, 9050, -1};
    const std::uint8_t pick = in_.Byte();
    QByteArray code;
    if (pick % 25 < 23) code = QByteArray::number(kCodes[pick % 25]);
    else if (pick % 25 == 23) code = QByteArray::number((in_.Byte() << 8) | in_.Byte());
    else code = Text(in_, 12, "x");
    QByteArray line = ((pick & 0x80) ? "ANS:" : "ans:") + code;
    if (pick & 0x40) line += "  ";
    h_.Data(line + ((pick & 0x20) ? "\r\n" : "\r"), kMaxItem);
  }

  // The other lines the protocol knows, and terminal-mode lines.
  void ProtocolLine() {
    const std::uint8_t pick = in_.Byte();
    QByteArray line;
    switch (pick % 8) {
      case 0: line = "---[Brenmoravik 1.4.0.0_RC3]---[00000000]---"; break;
      case 1: line = "---[" + Text(in_, 20, "Other") + "]---"; break;
      case 2: line = "cmd: " + Text(in_, 20, ""); break;
      case 3: line = "##end##"; break;
      case 4: line = "*** CONNECTED to AB1CD"; break;
      case 5: line = "text\x1E" "xmore"; break;
      case 6: line = "cmd: "; break;
      default: line = "##bin##" + Text(in_, 100, "1|0|5|0|long"); break;
    }
    h_.Data(line + '\r', ItemSize(in_.Byte()));
  }

  void Control(std::uint8_t op) {
    PeerRig& r = s_.rig;
    peer::TConState& con = s_.con;
    switch (op) {
      case 0x60: s_.Tick(1); break;
      case 0x61: s_.Tick(peer::TConState::kNoOperationSeconds); break;
      case 0x62: s_.rig.binSwitch = !s_.rig.binSwitch; break;
      case 0x63: s_.rig.errBinRx = true; break;
      case 0x64: con.mbtnDiscClick(); break;
      case 0x65: {
        static const char* const kCalls[] = {"AB1CD", "ZZBC1", "", "AB1CD via XY2Z", " PEER1 "};
        r.con.HisCallEdited(QString::fromLatin1(kCalls[in_.Byte() % 5]));
        con.mbtnCallClick();
        break;
      }
      case 0x66: r.iss = !r.iss; break;
      case 0x67: h_.engine.hmDoPollHostmode(); break;
      case 0x68: h_.LinkStatus("*** DISCONNECTED fm AB1CD"); break;
      case 0x69: h_.LinkStatus("*** CONNECTED to AB1CD"); break;
      case 0x6A: con.SetUnlinkData(); break;
      case 0x6B: con.PollPendingChangeover(); break;
      case 0x6C: con.mbtnChovClick(); break;
      case 0x6D: h_.LinkStatus((in_.Byte() & 1) ? "*** LINK FAILURE with AB1CD" : "*** BUSY fm AB1CD"); break;
      case 0x6E:
        if (con.DataMode() == dmTerminal) h_.StartHostMode();
        else con.SetDataMode(dmTerminal);
        break;
      case 0x6F: r.recKvxAns = !r.recKvxAns; break;
      case 0x70: r.hideKvxAns = !r.hideKvxAns; break;
      case 0x71: r.duplexOn = !r.duplexOn; break;
      case 0x72: r.advLog = !r.advLog; break;
      case 0x73: r.linkOpen = !r.linkOpen; break;
      case 0x74:
        r.qrgBusy = !r.qrgBusy;
        r.confirmAnswer = !r.confirmAnswer;
        break;
      case 0x75:
        r.aleOnly = r.aleSwitch && !r.aleOnly;
        r.aleSwitch = !r.aleSwitch || r.aleOnly;
        break;
      case 0x76:
        if (r.macroFiles.isEmpty()) {
          r.macroFiles.insert(QStringLiteral("welcome.txt"), {QStringLiteral("hello")});
          r.macroFiles.insert(QStringLiteral("goodbye.txt"), {QStringLiteral("73")});
        } else {
          r.macroFiles.clear();
        }
        break;
      case 0x77: con.HisCallEnter(); break;
      case 0x78: {
        // Hours, even days, pass between two ticks.
        const int minutes = (in_.Byte() << 8) | in_.Byte();
        r.now = r.now.addSecs(qint64(minutes) * 60);
        s_.Tick(1);
        break;
      }
      case 0x79: r.con.AmdMessageEdited((in_.Byte() & 1) ? QStringLiteral("QSL?") : QString()); break;
      case 0x7A: h_.Answer(8, "\r"); break;
      case 0x7B: {
        static const std::uint8_t kModes[] = {0, peer::TFileTransfer::kChartMode, 7};
        const std::uint8_t pick = in_.Byte();
        s_.ft.SendBinFile(SendFiles()[pick % SendFiles().size()], kModes[(pick >> 4) % 3]);
        break;
      }
      case 0x7C: Transmit(in_.Byte() + 1); break;
      case 0x7D: s_.editorTyped = !s_.editorTyped; break;
      case 0x7E:  // the disk fills up, or has room again
        s_.files.failWrites = s_.files.failWrites.isEmpty() ? QStringLiteral("No space left on device") : QString();
        break;
      default: s_.Tick(2); break;
    }
  }

  Input& in_;
  Station& s_;
  Host& h_;
  QByteArray pending_;  // the rest of a file, for later
  int pendingItem_ = kMaxItem;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // A fixed time zone: local time needs no look at the system's zone file
  // (which it would otherwise check at every conversion).
  qputenv("TZ", "UTC");
  static QCoreApplication app(*argc, *argv);
  MakeSendFiles();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in(data, size);
  Station station;
  Host host(station);
  Script script(in, station, host);
  script.Scene();
  script.Run();
  // Files are created inside the receive folders only.
  for (const QString& path : station.files.created)
    Check(MemoryReceiveFiles::FolderOf(path) == kReceive || MemoryReceiveFiles::FolderOf(path) == kChart);
  return 0;
}
