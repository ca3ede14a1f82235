/*
 * Carries the station-to-station protocol over the data channel. Received bytes and the modem's
 * echo of sent bytes are sorted by the connection's data mode into display text, bytes handed to
 * the file transfer, and CR-ended lines kept in the connection's line buffers. Each completed
 * received line is matched against the handshake line, the file header and end lines, and "ans:"
 * answers. An answer of kAnsOk moves the connection's step machine on, and any other code is
 * logged through the fixed error table. The connection state con_ holds the mode, step and buffers
 * all methods read, and the ports p_ reach modem, log, views and transfer.
 */
#include "console/peer/PeerProtocol.h"

#include <QRegularExpression>
#include <exception>

#include "foundation/MyTools.h"
#include "platform/Cp1252.h"

namespace peer {

namespace {
constexpr char kRs = 30;  // record separator: removed with the byte after it

// A whole decimal number with an optional sign, within 32 bits.
bool ReadCode(const QByteArray& text, int& code) {
  // QByteArray::toInt fails on text outside the int range or not a decimal number. For example
  // "9001" gives 9001, while "90x1" fails and leaves `code` as the caller set it.
  bool ok = false;
  const int v = text.toInt(&ok, 10);
  if (!ok) return false;
  code = v;
  return true;
}

}  // namespace

// Only codes 9005 to 9007 insert `hisCall`. Code 2 has an empty message because AddKvxAnsErr
// passes its detail lines on without the "ERROR" prefix.
QString PeerErrorMessage(int code, const QString& hisCall) {
  switch (code) {
    case 2: return QString();
    case 8000: return QStringLiteral("Client version is out of date.");
    case 9000: return QStringLiteral("BIN transfer CRC error. Try again now...");
    case 9001: return QStringLiteral("Client to client access denied.");
    case 9002: return QStringLiteral("Status ID not found.");
    case 9003: return QStringLiteral("Status ID Header Error.");
    case 9004: return QStringLiteral("Program access denied.");
    case 9005: return QStringLiteral("Login BIN-Mode error %1.").arg(hisCall);
    case 9006: return QStringLiteral("User access denied for %1.").arg(hisCall);
    case 9007: return QStringLiteral("Server %1 offline!").arg(hisCall);
    case 9008: return QStringLiteral("Program access denied, please check your controller settings!");
    case 9010: return QStringLiteral("No login data received.");
    case 9012: return QStringLiteral("POP3 internet server connection error.");
    case 9013: return QStringLiteral("POP3 delete internet server connection error.");
    case 9014: return QStringLiteral("SMTP internet server connection error.");
    case 9020: return QStringLiteral("MTC mail package not found.");
    case 9030: return QStringLiteral("MTS mail package not found.");
    default: return QStringLiteral("Unknown error code.");
  }
}

// Hands itself to the connection state at construction, and takes the ports from that same state.
TPeerProtocol::TPeerProtocol(TConState& con) : con_(con), p_(con.Ports()) { con_.AttachPeer(this); }

QByteArray TPeerProtocol::HandshakeLine() const {
  const TPeerIdentity& id = con_.Identity();
  // Only the low 32 bits of the 64-bit hash are kept, going through an unsigned cast first. For
  // example 0x123456789ABCDEF0 becomes 0x9ABCDEF0.
  const auto low = static_cast<quint32>(static_cast<quint64>(con_.ConData().int64Hash) & 0xFFFFFFFFu);
  // Eight upper-case hex digits, zero-padded, so a low part of 0xBEEF gives "0000BEEF".
  const QString hash = QStringLiteral("%1").arg(low, 8, 16, QLatin1Char('0')).toUpper();
  // The result is "---[<prgName> <version>]---[<hash>]---" plus CR, in CP1252. ProcessRxLine on
  // the other station tests the text after "---[" against its own program name.
  return platform::ToCp1252(QStringLiteral("%1%2 %3]---[%4]---\r").arg(QStringLiteral("---["), id.prgName, id.VersionText(), hash));
}

void TPeerProtocol::AddKvxAnsOk() {
  // The reply is "ans:100" plus CR on the device's data channel.
  p_.modem.AddKvxData(p_.device.DataChannel(), "ans:" + QByteArray::number(kAnsOk) + '\r');
}

void TPeerProtocol::AddKvxAnsErr(int intErrorCode, const QString& strAdd, bool bolHfTx) {
  QString detail = TrimText(strAdd);
  // A placeholder keeps the loop below from running on an empty detail with nothing to say.
  if (detail.isEmpty()) detail = QStringLiteral("No details available.");
  const QString message = PeerErrorMessage(intErrorCode, platform::FromCp1252(con_.ConData().strHisCallOnly));
  // CRLF is tried first, so it counts as one break and does not leave an empty line between CR and
  // LF.
  static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
  const QStringList lines = detail.split(lineEnd);
  for (const QString& line : lines) {
    // Code 2 lines go out as they are. Other codes give, for example, "ERROR 9001: Client to
    // client access denied. <line>", with one such line per detail line.
    const QString out = intErrorCode == 2 ? line : QStringLiteral("ERROR %1: %2 %3").arg(intErrorCode).arg(message, line);
    p_.log.AddLogLine(logfmt::lkError, out);
    if (bolHfTx) con_.AddKvxConnectedStr(platform::ToCp1252(out));
  }
  // The closing "ans:<code>" follows the text lines only when they were sent, and never for code
  // 2.
  if (bolHfTx && intErrorCode != 2) con_.AddKvxConnectedStr("ans:" + QByteArray::number(intErrorCode));
}

void TPeerProtocol::DoDataChnRx(const QByteArray& data) {
  try {
    QByteArray display;
    for (const char b : data) {
      // A byte of a file being received is file data only: it never enters
      // the line buffer, so file bytes are never taken for protocol lines.
      const bool fileByte = con_.DataMode() == dmBinRx;
      switch (con_.DataMode()) {
        case dmTerminal:
          display.append(b);
          break;
        case dmNormal:
          p_.transfer.StopSpeedTimer();
          // A hidden CR leaves only the display; it still ends the line in the step below.
          if (!(b == '\r' && p_.transfer.HideRxCr())) display.append(b);
          break;
        case dmBinRx:
          p_.transfer.OnRxBinByte(b, display);
          break;
        default:
          break;
      }
      if (fileByte) continue;
      // The mode is read again because the switch may have changed it. While our own file is sent
      // (dmBinTx), the peer's lines are still parsed.
      const TDataMode mode = con_.DataMode();
      if (b == '\r' && (mode == dmTerminal || mode == dmNormal || mode == dmBinTx)) {
        const QByteArray line = con_.TakeRxLine();
        ProcessRxLine(line);
      } else if (b != '\n') {
        con_.AddRxLineByte(b);
      }
    }
    // After the loop, the whole batch is counted once and the no-operation time restarts.
    con_.CountRxBytes(data.size());
    con_.RestartNoOperationTime();
    p_.transfer.FlushRxBin();
    // In terminal mode, ProcessRxLine shows each finished line itself, so the raw display text is
    // dropped here.
    if (con_.DataMode() != dmTerminal) ShowRx(display);
    p_.controls.StatusChanged();
  } catch (const std::exception& e) {
    p_.log.AddLogLine(logfmt::lkError, QStringLiteral("Error while processing received data: %1").arg(QString::fromLocal8Bit(e.what())));
  }
}

void TPeerProtocol::ShowRx(const QByteArray& display) {
  if (display.isEmpty()) return;
  // Received text goes to the duplex view while duplex is on, else to the modem text view.
  if (p_.switches.DuplexOn())
    p_.views.AddDuplexText(display, rvsRx);
  else
    p_.views.AddKvxText(display, rvsRx);
}

void TPeerProtocol::ProcessRxLine(const QByteArray& line) {
  // The handshake counts only in the connect step. HandshakeReceived gets true when the peer's
  // name matches ours, e.g. "---[Prog 1.0]..." with prgName "Prog".
  if (con_.ProStep() == psConnect && line.startsWith("---[")) {
    con_.HandshakeReceived(line.mid(4).startsWith(platform::ToCp1252(con_.Identity().prgName)));
  } else if (line.startsWith("##bin##")) {
    p_.transfer.OnRxBinHeader(line);
  } else if (line.startsWith("##end##")) {
    p_.transfer.OnRxBinEnd(line);
  } else if (line.startsWith("ans:")) {
    ProcessAnswer(line);
  }
  // "cmd:" lines are recognised and carry nothing for the console.

  if (con_.DataMode() != dmTerminal) return;
  QByteArray shown = line;
  // The identification gets the line before the "*** " prefix and the separator are stripped.
  if (p_.terminal.RecKvxAns()) p_.terminal.AddKvxAnswer(shown);
  if (shown.startsWith("*** ")) shown.remove(0, 4);
  const qsizetype rs = shown.indexOf(kRs);
  // The first separator and the byte after it are removed, e.g. "ab", kRs, "X", "cd" gives "abcd".
  if (rs >= 0) shown.remove(rs, 2);
  // The buffer never holds the CR that ended the line, so one is added back for the view.
  if (!shown.isEmpty() && shown != "cmd: " && !p_.terminal.HideKvxAns()) p_.views.AddKvxText(shown + '\r', rvsNormal);
}

void TPeerProtocol::ProcessAnswer(const QByteArray& line) {
  // A code that is not a whole number is no code of the table: it is read
  // as 0 and reported as an unknown code.
  int code = 0;
  // Trimmed and lower-cased, the "ans:" prefix cut, then trimmed again before reading. For example
  // "ans:100" gives kAnsOk.
  if (!ReadCode(TrimAnsi(TrimAnsi(line).toLower().mid(4)), code)) code = 0;
  // Answers move the step machine only while a connection is up; in the
  // closing step the goodbye is on its way and the link status ends it.
  const bool stepping = con_.ConData().bolConnected && con_.ProStep() != psDiscMsg;
  const QString prg = con_.Identity().prgName;
  if (code == kAnsOk) {
    if (p_.log.AdvLogOn()) p_.log.AddLogLine(logfmt::lkOk, QStringLiteral("Ok from %1 received.").arg(prg));
    if (stepping) {
      // The step is advanced before it runs, so DoProStep runs the next one.
      con_.NextProStep();
      con_.DoProStep();
    }
    return;
  }
  // The error is only logged (bolHfTx false), so the peer's error is not sent back to it.
  AddKvxAnsErr(code, QStringLiteral("Answer from %1 - %2.").arg(prg, platform::FromCp1252(con_.ConData().strHisCallOnly)), false);
  // A CRC error (9000) runs the current step again without advancing it.
  if (code == 9000 && stepping) con_.DoProStep();
}

void TPeerProtocol::DoBinTx(const QByteArray& data) {
  try {
    QByteArray display;
    // The echo has its own mode: a file of ours counts while one of the
    // peer's is being received, and our echoed lines are read meanwhile.
    const auto echoMode = [this]() {
      // While our file is sent, every echoed byte is file data. Once it ends, the file modes read
      // as dmNormal and other modes pass through.
      if (p_.transfer.TxRunning()) return dmBinTx;
      const TDataMode mode = con_.DataMode();
      return mode == dmBinTx || mode == dmBinRx ? dmNormal : mode;
    };
    for (const char b : data) {
      // Read before OnTxBinByte, which may end the running transfer with this byte.
      const bool fileByte = p_.transfer.TxRunning();
      switch (echoMode()) {
        case dmNormal:
          if (!(b == '\r' && p_.transfer.HideTxCr())) display.append(b);
          break;
        case dmBinTx:
          p_.transfer.OnTxBinByte(b, display);
          break;
        default:
          break;
      }
      if (fileByte) continue;
      // Outside normal echo mode a CR is not a line end; it goes into the transmit line buffer
      // like other bytes.
      if (b == '\r' && echoMode() == dmNormal) {
        const QByteArray line = con_.TakeTxLine();
        p_.transfer.OnTxLine(line);
      } else if (b != '\n') {
        con_.AddTxLineByte(b);
      }
    }
    con_.CountTxEcho(data.size());
    con_.RestartNoOperationTime();
    p_.transfer.FlushTxBin();
    // The echo is shown in every mode, unlike received data.
    if (!display.isEmpty()) p_.views.AddKvxText(display, rvsTx);
    p_.controls.StatusChanged();
  } catch (const std::exception& e) {
    p_.log.AddLogLine(logfmt::lkError, QStringLiteral("Error while processing the transmit echo: %1").arg(QString::fromLocal8Bit(e.what())));
  }
}

}  // namespace peer
