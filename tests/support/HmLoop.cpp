/*
 * Joins the engine to the in-memory modem. The engine's sends go through SendComLan into the
 * modem, and the modem's output comes back through ModemOutput. Output goes either straight onto
 * rxPending_ or onto delayed_ with a due time. Deliver hands the pending chunks to the engine's
 * DoModemRx. Advance moves virtual time one millisecond at a time: it releases delayed answers,
 * ticks the watchdog and steps the poll loop. The remaining methods record the engine's role
 * calls.
 */
#include "support/HmLoop.h"

#include <algorithm>
#include <stdexcept>

HmLoop::HmLoop() : engine(Roles()) {
  // The output hook is set once, so everything the modem emits, released held output included,
  // passes through ModemOutput.
  modem.SetOutput([this](const QByteArray& chunk) { ModemOutput(chunk); });
}

void HmLoop::ModemOutput(const QByteArray& chunk) {
  // Output goes onto delayed_ once anything is already waiting there, even with no delay set, so
  // it cannot overtake earlier answers.
  if (answerDelayMs <= 0 && delayed_.isEmpty()) {
    rxPending_ << chunk;
    return;
  }
  // Output the modem makes on its own (held answers released) goes out
  // behind what it answered before.
  const qint64 due = feeding_ ? feedDue_ : std::max(nowMs, lastDue_);
  // Due times never decrease, so delayed_ stays sorted and Advance only has to look at its front.
  lastDue_ = std::max(lastDue_, due);
  delayed_.append(Timed{due, chunk});
}

HmLoop::~HmLoop() = default;

void HmLoop::StartHostmode(const QByteArray& myCall, const QByteArray& bcId, bool ale, bool realPacer) {
  engine.BeginHostmodeInit();
  dataMode = dmNormal;
  engine.ResetForHostmodeStart();
  // SendComLan switches the modem into host mode on exactly these bytes, so they must go out
  // before the queued commands.
  SendComLan(QByteArray("\x11\x18\x1B") + "JHOST4\r");
  engine.AddKvxCmd(dataChannel, "I" + myCall, true, false);
  engine.AddKvxCmd(dataChannel, "BM" + bcId, true, false);
  engine.AddKvxCmd(0, "MN", true, false);
  engine.AddKvxCmd(0, "%M1", true, false);
  engine.AddKvxCmd(254, "G3", false, false);
  engine.AddKvxCmd(254, "G3", false, false);
  engine.AddKvxCmd(0, "Y4", true, false);
  if (ale) engine.AddKvxCmd(0, "%AS", false, false);
  engine.StartPollLoop(realPacer);
  engine.AddKvxCmd(dataChannel, "@d 1", true, false);
  engine.SetInitCommandCount();
  // The first poll step falls 200 ms after the start.
  nextStepAt = nowMs + 200;
}

void HmLoop::Deliver() {
  while (!rxPending_.isEmpty()) {
    const QByteArray chunk = rxPending_.takeFirst();
    // Chunks that arrive after the link is closed are dropped without being recorded.
    if (!linkOpen) continue;
    received << chunk;
    const bool before = Inside(engine).proto.bolAnsOk;
    engine.DoModemRx(chunk);
    // The hook fires only when this chunk turned bolAnsOk from false to true.
    if (!before && Inside(engine).proto.bolAnsOk && onAnswerTaken) onAnswerTaken();
  }
}

void HmLoop::Advance(qint64 ms) {
  const qint64 end = nowMs + ms;
  // Within each millisecond the order is: delayed answers released, then the watchdog tick, then
  // the poll step.
  while (nowMs < end) {
    ++nowMs;
    if (!delayed_.isEmpty() && delayed_.first().due <= nowMs) {
      while (!delayed_.isEmpty() && delayed_.first().due <= nowMs) rxPending_ << delayed_.takeFirst().chunk;
      Deliver();
    }
    if (watchdogActive && nowMs >= watchdogNextTick) {
      // The next tick is counted from the scheduled tick, not from now, so ticks stay on a 500 ms
      // grid.
      watchdogNextTick += 500;
      const bool before = Inside(engine).proto.bolAnsOk;
      engine.timWatchdogTimer();
      // A held answer may be taken on a tick.
      if (!before && Inside(engine).proto.bolAnsOk && onAnswerTaken) onAnswerTaken();
      Deliver();
    }
    if (pacing && engine.PollLoopRunning() && nowMs >= nextStepAt) {
      engine.hmDoPollHostmode();
      Deliver();
      // The interval is chosen after the step, so fast polling set by that step already applies to
      // the next one.
      nextStepAt = nowMs + (Inside(engine).proto.HmData.bolPollFast ? 10 : 200);
    }
  }
}

bool HmLoop::RunUntil(const std::function<bool()>& done, qint64 maxMs) {
  const qint64 end = nowMs + maxMs;
  while (nowMs < end) {
    // done is checked before each millisecond, so a condition that already holds returns at once
    // without moving the clock.
    if (done()) return true;
    Advance(1);
  }
  return done();
}

QStringList HmLoop::LogTexts(int kind) const {
  QStringList out;
  for (const LogLine& l : logs)
    if (kind < 0 || l.kind == kind) out << l.text;
  return out;
}

int HmLoop::CountLog(const QString& text) const {
  int n = 0;
  for (const LogLine& l : logs)
    if (l.text == text) ++n;
  return n;
}

QStringList HmLoop::WireFrames() const {
  // Decoded with a core of its own so that the records of `modem` stay
  // untouched.
  QStringList out;
  for (const QByteArray& w : wire) {
    // Only sends that begin with the frame header are decoded, each on its own; the start sequence
    // is skipped.
    if (!w.startsWith("\xAA\xAA")) continue;
    HostModeModemCore decoder;
    decoder.EnterHostMode();
    decoder.Feed(w);
    for (const HostModeModemCore::Frame& f : decoder.Frames())
      out << QStringLiteral("%1%2:%3")
                 .arg(f.command ? QString() : QStringLiteral("D"))
                 .arg(f.channel)
                 .arg(QString::fromLatin1(f.data));
  }
  return out;
}

void HmLoop::SendComLan(const QByteArray& data) {
  if (!linkOpen) {
    lostSends << data;
    return;
  }
  wire << data;
  if (modem.InHostMode()) {
    feeding_ = true;
    feedDue_ = std::max(nowMs, lastDue_) + answerDelayMs;
    modem.Feed(data);
    feeding_ = false;
  } else if (data == QByteArray("\x11\x18\x1B") + "JHOST4\r") {
    modem.EnterHostMode();
  }
}

void HmLoop::CloseComLan() {
  ++closeCalls;
  // Chunks still pending stay where they are; Deliver drops them while the link is closed.
  linkOpen = false;
}

void HmLoop::ShowErrorBox(const QString& text) {
  ++errorBoxes;
  calls << QStringLiteral("ErrorBox: ") + text;
}

void HmLoop::StartWatchdog() {
  watchdogActive = true;
  watchdogNextTick = nowMs + 500;
}

void HmLoop::SetStatusLabels(const QString& status, const QString& sta) {
  statusLabel = status;
  staLabel = sta;
  calls << QStringLiteral("StatusLabels");
}

void HmLoop::DeinitialKvxTerminal() {
  ++deinitCalls;
  calls << QStringLiteral("DeinitialKvxTerminal");
  dataMode = dmTerminal;
  linkOpen = false;
}

void HmLoop::OnChannelData(const QByteArray& data) {
  dataRx << data;
  // The data is recorded before the throw, so a test still sees the line that failed.
  if (throwOnDataRx) throw std::runtime_error("malformed peer line");
}

void HmLoop::SetConnectionKind(TConType newKind) {
  conKind = newKind;
  calls << QStringLiteral("SetConnectionKind %1").arg(newKind);
}

void HmLoop::ResetConData() {
  broadcast = false;
  calls << QStringLiteral("ResetConData");
}

void HmLoop::SetBroadcast(bool b) {
  broadcast = b;
  calls << QStringLiteral("SetBroadcast %1").arg(b);
}

void HmLoop::SetPeer(const QByteArray& callPath, const QByteArray& callOnly) {
  peerPath = callPath;
  peerOnly = callOnly;
  calls << QStringLiteral("SetPeer");
}

void HmLoop::SetLogWinOut(bool on) { calls << QStringLiteral("LogWinOut %1").arg(on); }

void HmLoop::ShowUserInfo(const QString& text, THmGlow glow) {
  calls << QStringLiteral("UserInfo %1 %2").arg(text, glow == THmGlow::Red ? QStringLiteral("red") : QStringLiteral("green"));
}

void HmLoop::ShowSmartConMsg(const QString& message, const QString& call, const QString& qrg) {
  calls << QStringLiteral("Notice %1|%2|%3").arg(message, call, qrg);
}
