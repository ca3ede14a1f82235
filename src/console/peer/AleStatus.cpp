/*
 * Turns the modem's ALE status messages into lamp states, log lines, connection-state changes and
 * received text. CollectAleStatus converts the text from CP1252 and feeds it to the JSON
 * collector. When a message is complete, the collector calls UpdateAleStatus, which reads the
 * fields, acts on the TYPE/STATUS pair and resets the collector for the next message.
 */
#include "console/peer/AleStatus.h"

#include "platform/Cp1252.h"

namespace peer {

namespace {
const QString kStatus = QStringLiteral("STATUS");
const QString kMessage = QStringLiteral("MESSAGE");
const QString kStates = QStringLiteral("STATES");
const QString kCalling = QStringLiteral("*** ALE: CALLING ON CHANNEL:");
const QString kCallFailed = QStringLiteral("*** ALE: CALL FAILED");
const QString kLinked = QStringLiteral("*** ALE: LINKED WITH:");
const QString kCleared = QStringLiteral("*** ALE: CLEARED WITH:");
const QString kUnknownAddress = QStringLiteral("*** ALE: UNKNOWN OTHER ADDRESS:");
const QString kAmd = QStringLiteral("AMD");
const QString kOn = QStringLiteral("1");
constexpr int kLinkedSound = 1;
}  // namespace

TAleStatus::TAleStatus(TConState& con, IAleLamps& lamps) : con_(con), lamps_(lamps) {
  // UpdateAleStatus therefore runs from inside CollectData, once per completed message.
  json_.OnMsgComplete = [this] { UpdateAleStatus(); };
}

void TAleStatus::CollectAleStatus(const QByteArray& text) { json_.CollectData(platform::FromCp1252(text)); }

void TAleStatus::Info(const QString& text) { con_.Ports().log.AddLogLine(logfmt::lkInfo, text); }

void TAleStatus::UpdateAleStatus() {
  const TPeerPorts& p = con_.Ports();
  // There is no early return, so the log window output is always switched back off below.
  p.log.SetLogWinOut(true);
  bool unlink = false;

  const QString type = json_.GetField(QStringLiteral("TYPE"));
  const QString status = json_.GetField(QStringLiteral("STATUS"));
  const QString call = json_.GetField(QStringLiteral("CALL"));
  const int ch = json_.GetFieldAsInt(QStringLiteral("CH"));
  const int frequency = json_.GetFieldAsInt(QStringLiteral("FREQUENCY"));
  const QString msg = json_.GetField(QStringLiteral("MSG"));

  if (type == kStatus && status == kStates) {
    const bool modeOn = json_.GetField(QStringLiteral("MODE")) == kOn;
    // The ALE-only display needs both MODE "1" and an open device link.
    states_.aleOnlyVisible = modeOn && p.device.LinkOpen();
    states_.mode = modeOn ? gsGreen : gsWhiteOn;
    // Scan and sound show green only while the mode is on. For example, MODE "0" with SCAN "1"
    // still gives gsWhiteOn.
    states_.scan = modeOn && json_.GetField(QStringLiteral("SCAN")) == kOn ? gsGreen : gsWhiteOn;
    states_.sound = modeOn && json_.GetField(QStringLiteral("SOUND")) == kOn ? gsGreen : gsWhiteOn;
    lamps_.ShowAleStates(states_);
  } else if (type == kStatus && status == kCalling) {
    con_.AleCallInProgress(platform::ToCp1252(call));
    Info(QStringLiteral("Calling %1 on channel %2 (%3 Hz)").arg(call, QString::number(ch), QString::number(frequency)));
  } else if (type == kStatus && status == kCallFailed) {
    // Call failed, cleared and unknown address all end in the unlink step below.
    unlink = true;
  } else if (type == kStatus && status == kLinked) {
    p.sounds.PlayWave(kLinkedSound);
    con_.AleLinkUp(platform::ToCp1252(call));
    Info(QStringLiteral("ALE linked with %1 on channel %2 (%3 Hz)").arg(call, QString::number(ch), QString::number(frequency)));
    p.notices.ShowSmartConMsg(QStringLiteral("ALE linked with"), call, QStringLiteral("Channel ") + QString::number(ch));
    con_.ChangeStatePro(psAleLinked);
  } else if (type == kStatus && status == kCleared) {
    Info(QStringLiteral("Cleared with %1").arg(call));
    // The state goes to psIdle and a protocol step runs before the unlink step sets the state
    // again from ProStep().
    con_.ChangeStatePro(psIdle);
    con_.DoProStep();
    unlink = true;
  } else if (type == kStatus && status == kUnknownAddress) {
    Info(QStringLiteral("Called station %1 unknown other address.").arg(call));
    unlink = true;
  } else if (type == kMessage && status == kAmd) {
    const QString header = QStringLiteral("New Message from %1 on channel %2: ").arg(call, QString::number(ch));
    Info(header + msg);
    // The header and the message go to the received view as separate lines, with a blank line
    // after them.
    p.views.AddDuplexText(platform::ToCp1252(header) + '\r' + platform::ToCp1252(msg) + "\r\r", rvsRx);
  } else {
    // Any other pair is only logged.
    Info(QStringLiteral("ALE STATUS: TYP:%1 STA:%2").arg(type, status));
  }

  if (unlink) {
    // The unlink data is set first, and then the state is changed to the current protocol step.
    con_.SetUnlinkData();
    con_.ChangeStatePro(con_.ProStep());
  }
  // The linked lamp is recomputed after every message and glows red while bolAleLinked is set.
  lamps_.SetAleLinkedGlow(con_.ConData().bolAleLinked ? gsRed : gsWhiteOn);
  p.log.SetLogWinOut(false);
  // The reset comes after every field read, so the next message starts empty.
  json_.Reset();
  p.controls.StatusChanged();
}

}  // namespace peer
