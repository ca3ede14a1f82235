/*
 * Takes the modem's bytes off the serial link and routes each host-mode answer by its channel and
 * code. DoModemRx logs the raw bytes, passes terminal text aside and lets the protocol check the
 * frame; DispatchTakenAnswer then dispatches it and tells the poll cycle the answer was read, even
 * after a std::exception in dispatch. Connection channels bring link-status numbers, link-status
 * texts reporting connects and disconnects, and channel data and echo; channel 254 brings the
 * modem status and 255 the general poll's list of channels with new data. The last status texts
 * are kept so repeats are ignored, and the ALE object depth carries over from one text to the
 * next.
 */
#include "console/hostmode/HmDispatch.h"

#include <exception>

#include "console/hostmode/HmHost.h"
#include "console/hostmode/HmPoll.h"
#include "console/hostmode/HmProtocol.h"
#include "console/hostmode/MyQov.h"
#include "console/hostmode/PeerReceiver.h"
#include "foundation/MyTools.h"
#include "platform/Cp1252.h"

namespace {
// Channels 0 to 4 and 251 to 253; the status channel 254 and the poll channel 255 are not
// connection channels.
bool isConnectionChannel(std::uint8_t c) { return c <= 4 || (c >= 251 && c <= 253); }

// The low byte as two upper-case hex digits: 10 gives "0A", 0x1FF gives "FF".
QString hex2(unsigned v) { return QStringLiteral("%1").arg(v & 0xFF, 2, 16, QLatin1Char('0')).toUpper(); }

QString hexText(const QByteArray& bytes) { return QString::fromLatin1(AnsiToHex(bytes)); }

// Characters up to the blank count as white space, as the run-time
// library's trimming does.
QByteArray trimmedRight(const QByteArray& b) {
  // Control characters count too, so "AB \r\n" becomes "AB".
  qsizetype n = b.size();
  while (n > 0 && static_cast<std::uint8_t>(b[n - 1]) <= ' ') --n;
  return b.left(n);
}

// Leading, then trailing white space goes; a text of blanks alone becomes empty.
QByteArray trimmedBoth(const QByteArray& b) {
  qsizetype from = 0;
  while (from < b.size() && static_cast<std::uint8_t>(b[from]) <= ' ') ++from;
  return trimmedRight(b.mid(from));
}

// An unsigned decimal number; values above 255 saturate.
bool parseByte(const QByteArray& part, std::uint8_t& value) {
  // An empty part, as two blanks in a row leave between them, is no number.
  if (part.isEmpty()) return false;
  unsigned v = 0;
  for (char ch : part) {
    if (ch < '0' || ch > '9') return false;
    // Once v reaches 1000 it stops growing, so a long run of digits cannot overflow: "300" gives
    // 255 and "0012" gives 12.
    if (v < 1000) v = v * 10 + static_cast<unsigned>(ch - '0');
  }
  value = static_cast<std::uint8_t>(v > 255 ? 255 : v);
  return true;
}
}  // namespace

// While the link is switched off, nothing is logged or read.
void THmDispatcher::DoModemRx(const QByteArray& astrData) {
  if (bolV24Off_) return;
  try {
    if (proto_.Log().HmOn()) proto_.Log().AddHmLogMainInfoPrg(QStringLiteral("V24-HEX from modem"), hexText(astrData));
    switch (roles_.device.DataMode()) {
      case dmNone:
        return;
      case dmTerminal:
        roles_.terminal.OnTerminalText(astrData);
        return;
      default:
        break;
    }
    // Without a complete answer that passes the check, nothing is dispatched and the poll is not
    // told that an answer was read.
    if (!proto_.ReadCrcHmAnswer(astrData)) return;
  } catch (const std::exception& e) {
    proto_.Log().AddLogError(QStringLiteral("Error while processing received data: %1").arg(QString::fromLocal8Bit(e.what())));
    return;
  }
  // Outside the try, so that DispatchTakenAnswer's own handler and its AnswerRead cover the
  // dispatch.
  DispatchTakenAnswer();
}

void THmDispatcher::DispatchTakenAnswer() {
  try {
    DispatchAnswer();
  } catch (const std::exception& e) {
    proto_.Log().AddLogError(QStringLiteral("Error while processing received data: %1").arg(QString::fromLocal8Bit(e.what())));
  }
  // Whatever the answer was, the next one is read as a normal answer.
  poll_.AnswerRead();
}

void THmDispatcher::DispatchAnswer() {
  const std::uint8_t c = proto_.HmData().bytAnsChn;
  const std::uint8_t k = proto_.HmData().bytAnsCode;
  // A short answer carries no text: its bytes are channel, code and CRC.
  QByteArray text = k == 0 ? QByteArray() : proto_.Answer();

  if (proto_.Log().HmOn()) {
    if (k == 0) {
      proto_.Log().AddHmLogMainInfoIn(QStringLiteral("Short answer..."));
    } else {
      // Data on channel 251 is logged as "hide data" instead of its hex; the printable sub-line is
      // left out for channels 251, 252, 254 and 255.
      proto_.Log().AddHmLogMainInfoIn(hmlog::Dat(c == 251 ? QByteArray("hide data") : AnsiToHex(text)));
      if (c != 251 && c != 252 && c != 254 && c != 255) proto_.Log().AddHmLogSubInfoIn(hmlog::Dat(AnsiToPrintable(text)));
    }
  }

  const QByteArray lastData = proto_.HmData().astrLoData.toUpper();
  const bool lastCmd = proto_.HmData().bolLoCmd;
  // A short acknowledgement of a "G" command (in either case, through toUpper) on a connection
  // channel clears that channel's new-data mark along with its G-poll retry counter.
  if (k == 0 && isConnectionChannel(c) && lastCmd && lastData == "G") {
    proto_.ClearChnNewData(c, true);
    proto_.Log().AddHmLogSubInfoPrg(QStringLiteral("Clear G-poll retry counter now."));
  }
  CommandWindowNotes(c, k, text);

  // What a connection report shows for an ALE-only call; only a link-status
  // text can report a connection, so data answers skip the conversion.
  QString reportText;
  // Only code 3 on a connection channel, read as a normal answer, gets a report text: in normal
  // data mode the trimmed text itself, in the binary modes only its size, such as "BIN 42 bytes".
  if (k == 3 && isConnectionChannel(c) && poll_.AnswerType() == atNormal) {
    const TDataMode dm = roles_.device.DataMode();
    if (dm == dmNormal)
      reportText = platform::FromCp1252(trimmedRight(text));
    else if (dm == dmBinTx || dm == dmBinRx)
      reportText = QStringLiteral("BIN %1 bytes").arg(text.size());
  }

  // Channels 2, 3 and 251 to 253 get only the logging and the command notes above.
  switch (c) {
    case 0:
      MonitorAnswer(k, text);
      break;
    case 1:
    case 4:
      ConnectionChannelAnswer(k, text, reportText);
      break;
    case 254:
      // A short answer on the status channel brings no status.
      if (k != 0) ReadStatusAnswer(text);
      break;
    case 255:
      GeneralPollAnswer(text);
      break;
    default:
      break;
  }
}

// Log notes on the answer to the last command sent: "%W1" acknowledged releases scan acceptance; a
// "%W0" reply of "0", or a simulated stop, means no change is possible.
void THmDispatcher::CommandWindowNotes(std::uint8_t c, std::uint8_t k, const QByteArray& text) {
  const QByteArray lastData = proto_.HmData().astrLoData.toUpper();
  const bool lastCmd = proto_.HmData().bolLoCmd;
  if (k == 0 && isConnectionChannel(c) && lastCmd && lastData == "%W1")
    proto_.Log().AddHmLogSubInfoPrg(QStringLiteral("Scan status: Acceptance released again."));
  if (k == 1 && (c <= 4 || c == 253) && lastCmd && lastData == "%W0") {
    if (text == "0" || bolSimScanStop_) {
      if (bolSimScanStop_) proto_.Log().AddHmLogSubInfoPrg(QStringLiteral("Scan status: Simulated SCAN STOP by programm.."));
      proto_.Log().AddHmLogSubInfoPrg(QStringLiteral("Scan status: \"Scan-Stop - NO CHANGE!\""));
    } else {
      proto_.Log().AddHmLogSubInfoPrg(QStringLiteral("Scan status: \"Change possible, acceptance blocked now!\""));
    }
  }
  if (k == 0 && c == 253)
    proto_.Log().AddHmLogSubInfoPrg(QStringLiteral("TRX port: Ack! Remain records: %1").arg(roles_.device.TrxRecordsQueued()));
}

// Only codes 4 to 6 reach the monitor; code 6 goes through TextToDisplay. Each line starts with a
// carriage return, then the channel and the raw code in hex.
void THmDispatcher::MonitorAnswer(std::uint8_t k, const QByteArray& text) {
  if (k < 4 || k > 6) return;
  const QString shown = k == 6 ? TextToDisplay(platform::FromCp1252(text)) : platform::FromCp1252(text);
  roles_.views.ShowMonitorText(QLatin1Char('\r') + hex2(proto_.HmData().bytAnsChn) + QLatin1Char(' ') + hex2(proto_.HmData().bytAnsCodeRaw) +
                       QStringLiteral(" ---: ") + shown);
}

// `text` is taken by reference because the code-3 branch replaces it with its words outside ALE
// objects.
void THmDispatcher::ConnectionChannelAnswer(std::uint8_t k, QByteArray& text, const QString& reportText) {
  switch (k) {
    case 1:
      // Numbers count only when the poll asked for link status. The free packets are the limit (24
      // for the IsHalvikFamily devices, else 16) less the third number, never below 0: 16 less 20
      // gives 0.
      if (poll_.AnswerType() == atLinkStatus) {
        ReadLinkStatus(text);
        const int limit = roles_.device.IsHalvikFamily() ? 24 : 16;
        const int free = limit - bytLS_[2];
        proto_.SetPakFree(roles_.device.DataChannel(), static_cast<std::uint8_t>(free > 0 ? free : 0));
      }
      break;
    case 3:
      // The display and the link-status role get the full text; the searches below see it with its
      // ALE objects removed.
      roles_.views.AddKvxText('\r' + text + '\r', rvsLinkStatus);
      roles_.linkStatus.OnLinkStatusText(text);
      text = TextOutsideAleObjects(text);
      if (text.contains(" CONNECTED ")) ConnectionEvent(text, reportText);
      if (text.contains(" DISCONNECTED ") || text.contains(" LINK FAILURE ") || text.contains(" BUSY ")) {
        roles_.conn.SetDiscDataMirbak();
        roles_.conn.RefreshProState();
      }
      break;
    case 7:
      roles_.peer.OnChannelData(text);
      break;
    case 8:
      roles_.peer.OnDataEcho(text);
      break;
    default:
      break;
  }
}

// Brace objects are dropped, nested ones included, with quoted strings and backslash escapes
// inside them; each opening and each closing brace leaves one blank, so "A{x}B" becomes "A  B".
// Depth and the in-string mark are members, so an object left open at the end of one text goes on
// into the next.
QByteArray THmDispatcher::TextOutsideAleObjects(const QByteArray& text) {
  QByteArray out;
  out.reserve(text.size());
  bool escaped = false;
  for (char ch : text) {
    if (intAleObjDepth_ == 0) {
      if (ch == '{') {
        intAleObjDepth_ = 1;
        bolAleObjInString_ = false;
        out += ' ';  // the words on both sides stay apart
      } else {
        out += ch;
      }
      continue;
    }
    if (bolAleObjInString_) {
      if (escaped) escaped = false;
      else if (ch == '\\') escaped = true;
      else if (ch == '"') bolAleObjInString_ = false;
      continue;
    }
    if (ch == '"') bolAleObjInString_ = true;
    else if (ch == '{') ++intAleObjDepth_;
    else if (ch == '}' && --intAleObjDepth_ == 0) out += ' ';
  }
  return out;
}

void THmDispatcher::ConnectionEvent(QByteArray& text, const QString& reportText) {
  proto_.Log().AddAdvLogInfo(QStringLiteral("\"CONNECTED\" found..."));
  roles_.conn.PlayWave(12);
  // The kind first: resetting the connection data clears the broadcast mark,
  // which must describe this connection.
  TConType kind = roles_.conn.ConnectionKind();
  // A connect with no kind yet is an incoming MIRBAK one and an incoming ALE-only one becomes
  // ALE/MIRBAK; each is reset first. Any other kind is kept as it is.
  if (kind == ctNil) {
    roles_.conn.ResetConData();
    kind = ctInMirbak;
    roles_.conn.SetConnectionKind(kind);
  } else if (kind == ctInAleOnly) {
    roles_.conn.ResetConData();
    kind = ctInAleMirbak;
    roles_.conn.SetConnectionKind(kind);
  }
  const bool bcast = text.contains(" BCAST");
  roles_.conn.SetBroadcast(bcast);

  // The peer, cut out of the text itself.
  qsizetype pos = text.indexOf(" to ");
  if (pos >= 0) text = text.mid(pos + 4);
  if (text.size() >= 2 && text[1] == ':') text = text.mid(2, text.size() - 3);
  pos = text.indexOf(" - ");
  if (pos >= 0) text = text.left(pos);
  QByteArray path = text;
  QByteArray only = text;
  pos = path.indexOf(" via ");
  if (pos >= 0) {
    path.remove(pos, 4);
    const qsizetype blank = path.indexOf(' ');
    only = blank >= 0 ? path.left(blank) : path;
  }
  roles_.conn.SetPeer(path, only);
  roles_.conn.SetLogWinOut(true);

  const QString peer = platform::FromCp1252(path);
  QString line;
  switch (kind) {
    case ctOutMirbak:
      line = QStringLiteral("MIRBAK connected to %1").arg(peer);
      if (bcast) roles_.conn.ShowUserInfo(QStringLiteral("TRANSMIT BROADCAST..."), THmGlow::Red);
      break;
    case ctOutAleMirbak:
      line = QStringLiteral("ALE/MIRBAK connected to %1").arg(peer);
      break;
    case ctInMirbak:
      line = QStringLiteral("MIRBAK Connected from %1").arg(peer);
      if (bcast) roles_.conn.ShowUserInfo(QStringLiteral("RECEIVING BROADCAST..."), THmGlow::Green);
      break;
    case ctInAleMirbak:
      line = QStringLiteral("ALE/MIRBAK connected from %1").arg(peer);
      break;
    case ctOutAleOnly:
      line = reportText;
      break;
    default:
      break;
  }
  proto_.Log().AddLogInfo(line);

  if (kind == ctOutMirbak || kind == ctOutAleMirbak)
    roles_.conn.ShowSmartConMsg(bcast ? QStringLiteral("broadcast to") : QStringLiteral("connected to"), peer, QString());
  else if (kind == ctInMirbak || kind == ctInAleMirbak)
    roles_.conn.ShowSmartConMsg(bcast ? QStringLiteral("broadcast from") : QStringLiteral("connected from"), peer, QString());

  roles_.conn.SetLogWinOut(false);
  roles_.conn.ConnectionEstablished();
}

// A non-empty list switches the fast poll on and an empty one off; the status is refreshed only
// when the state changes.
void THmDispatcher::GeneralPollAnswer(const QByteArray& text) {
  const bool wasFast = proto_.HmData().bolPollFast;
  const bool fast = !text.isEmpty();
  proto_.SetPollFast(fast);
  if (fast) proto_.Log().AddHmLogMainInfoPrg(QStringLiteral("X-HOST new data, fast poll: ON"));
  if (fast != wasFast) {
    if (wasFast) proto_.Log().AddHmLogMainInfoPrg(QStringLiteral("X-HOST fast poll: OFF"));
    roles_.views.StatusChanged();
  }
  poll_.SetPollFast(fast);
  // The poll that only separates late answers from the next frame is no
  // poll of the cycle: were its list to re-arm the channels' polls, a modem
  // slower than the watchdog (every channel poll then needs one) would keep
  // the cycle in its channel polls for as long as it holds data.
  if (proto_.SeparatingPoll()) {
    proto_.Log().AddHmLogSubInfoPrg(QStringLiteral("Separating G-poll: channel list not taken."));
    return;
  }
  // Each byte names a channel plus one: 1 to 5 give channels 0 to 4, 252 to 254 give 251 to 253
  // and 255 gives the status channel 254; every other byte is skipped. All of these but the status
  // channel get a G-poll retry of 16.
  for (char ch : text) {
    const auto b = static_cast<std::uint8_t>(ch);
    const bool mainChn = b >= 1 && b <= 5;
    const bool sideChn = b >= 252 && b <= 254;
    if (!mainChn && !sideChn && b != 255) continue;
    const std::uint8_t chn = static_cast<std::uint8_t>(b - 1);
    proto_.MarkNewData(chn);
    proto_.Log().AddHmLogSubInfoPrg(QStringLiteral("New data on chn %1").arg(chn));
    if (b != 255) {
      proto_.SetGpollRetry(chn, 16);
      proto_.Log().AddHmLogSubInfoPrg(QStringLiteral("Set G-poll retry to %1 for chn %2...").arg(16).arg(chn));
    }
  }
}

// A status text equal to the last one changes nothing: no refresh, no log.
void THmDispatcher::ReadStatusAnswer(const QByteArray& text) {
  if (text == astrSavS_) return;
  astrSavS_ = text;
  const QString hex = hexText(text);
  SetStatusBytes(text, KvxStatus_);
  roles_.views.SetStatusLabels(QStringLiteral("STA: ") + hex, hex + QStringLiteral(" Offset:") + QString::number(KvxStatus_.FreqOffset));
  roles_.views.StatusChanged();
  proto_.Log().AddAdvLogInfo(QStringLiteral("Modem Status: ") + hex);
}

// The trimmed text is compared with the last one. Its numbers, split at single blanks, fill bytLS_
// from the front and any beyond its size are checked but not stored; at the first part that is no
// number an error is logged and the values already read stay.
void THmDispatcher::ReadLinkStatus(const QByteArray& text) {
  const QByteArray t = trimmedBoth(text);
  if (t == astrSavLS_) return;
  astrSavLS_ = t;
  roles_.views.SetLinkStatusLabel(platform::FromCp1252(t));
  const QList<QByteArray> parts = t.split(' ');
  for (qsizetype i = 0; i < parts.size(); ++i) {
    std::uint8_t value = 0;
    if (!parseByte(parts[i], value)) {
      proto_.Log().AddAdvLogError(QStringLiteral("No linkstatus: ") + platform::FromCp1252(text));
      break;
    }
    if (i < static_cast<qsizetype>(bytLS_.size())) bytLS_[static_cast<std::size_t>(i)] = value;
  }
}
