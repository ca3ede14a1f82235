/*
 * Sets up the rig's recording ALE setup and the session rig on a virtual clock. Every session wait
 * moves `nowMs` on. Each link the session creates passes its sends into a scripted modem, which
 * parses ESC…CR commands and answers them only in terminal mode. `RunHostMode` steps the engine's
 * poll loop and watchdog on the same clock.
 */
#include "support/SessionRig.h"

#include <QTimeZone>
#include <stdexcept>

// ---- FakeAleSetup ----

void FakeAleSetup::LoadSetup(const QString& fileName, const QString& myCall) {
  calls << QStringLiteral("LoadSetup %1 %2").arg(fileName, myCall);
}

void FakeAleSetup::InitialAle(const QByteArray&, bool full, const TAleTermOut& out, const TAleWait& wait) {
  calls << (full ? QStringLiteral("InitialAle full") : QStringLiteral("InitialAle short"));
  // The call is recorded before the throw, so a test sees "InitialAle …" in `calls` but no "ale
  // mode 0" on the wire.
  if (throwOnInitial) throw std::runtime_error("ALE output failed");
  out(QByteArray("\x1b" "ale mode 0\r"));
  // Only a full setup waits; the 5000 ms pass through the session's Wait and so move the virtual
  // clock.
  if (full) wait(5000);
}

void FakeAleSetup::DeInitialAle(const TAleTermOut&, const TAleWait&) { calls << QStringLiteral("DeInitialAle"); }

void FakeAleSetup::SaveSetupId(const QString&, quint16 newId) {
  // Four lowercase hex digits, e.g. 0x2a gives "SaveSetupId 002a".
  calls << QStringLiteral("SaveSetupId %1").arg(newId, 4, 16, QLatin1Char('0'));
  id = newId;
  sap = true;
}

// ---- SessionRig ----

SessionRig::SessionRig(TLinkKind kind)
    : session(*this, *this, *this, engine, device,
              // The tests step the poll loop themselves: no pacer.
              TSessionClock{.wait = [this](int ms) { Wait(ms); },
                            .utcNow =
                                [this] {
                                  // A fixed UTC base plus the virtual time: nowMs 1500 gives
                                  // 05:06:08.5.
                                  return QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7), QTimeZone::utc()).addMSecs(nowMs);
                                },
                            .pacer = false},
              [this](TLinkKind k) { return CreateLink(k); }, &dataMode),
      engine(THmRoles{session, *this, *this, *this, session, *this, *this, *this}) {
  TLinkConfig c;
  c.kind = kind;
  c.devicePath = QStringLiteral("/dev/ttyKVX");
  c.host = QStringLiteral("127.0.0.1");
  c.port = 3000;
  config = c;
  settings.myCall = QStringLiteral("DL1ABC");
  settings.bcId = QString();
  settings.hasLevels = true;
  settings.fska = QStringLiteral("60");
  settings.pska = QStringLiteral("140");
  settings.txd = QStringLiteral("4");
  settings.csd = QStringLiteral("5");
  settings.appDir = QStringLiteral("/nonexistent/app/");
  session.SetAleSetup(&aleSetup);
}

SessionRig::~SessionRig() { engine.HaltPollLoop(); }

std::unique_ptr<IKvxLink> SessionRig::CreateLink(TLinkKind kind) {
  auto l = std::make_unique<MemoryLink>(kind);
  // Only the newest link is kept, but each link's respond still reaches this rig.
  link = l.get();
  ++linksCreated;
  l->respond = [this](const QByteArray& bytes) {
    // Stamped before the modem parses it, so a command carries the same ms as the send it came in.
    sends << Stamped{nowMs, bytes};
    ModemHears(bytes);
  };
  return l;
}

void SessionRig::Wait(int ms) {
  // The identification sends its two questions and then waits: the wait
  // right after "SYS SERN" went out is the one its answers arrive in.
  if (whileIdentifying && !commands.isEmpty() && commands.last().data == "SYS SERN" &&
      identifyingAt_ != commands.size()) {
    // Set before the call, so a Wait inside `arrive` sees an unchanged count and does not run it
    // again; a later identification sends "SYS SERN" again and raises the count.
    identifyingAt_ = commands.size();
    const std::function<void()> arrive = whileIdentifying;  // the test may replace it meanwhile
    arrive();
  }
  nowMs += ms;
}

void SessionRig::ModemHears(const QByteArray& bytes) {
  // KISS exit bytes switch to terminal mode and the same bytes are then parsed, whereas "JHOST0"
  // ends host mode without parsing the rest.
  if (modemMode == ModemMode::Kiss && bytes.contains(QByteArray("\xC0\xFF\xC0", 3))) modemMode = ModemMode::Terminal;
  if (modemMode == ModemMode::HostMode && bytes.contains("JHOST0")) {
    modemMode = ModemMode::Terminal;
    return;
  }
  // ESC starts or restarts a command and CR ends it; bytes outside a command are dropped. Commands
  // are recorded in every mode that reaches here, including Silent, but answered only in terminal
  // mode.
  for (char c : bytes) {
    if (c == '\x1b') {
      inCommand_ = true;
      commandBuf_.clear();
    } else if (c == '\r' && inCommand_) {
      inCommand_ = false;
      commands << Stamped{nowMs, commandBuf_};
      if (modemMode == ModemMode::Terminal) TerminalCommand(commandBuf_);
    } else if (inCommand_) {
      commandBuf_.append(c);
    }
  }
}

void SessionRig::TerminalCommand(const QByteArray& command) {
  heard << QString::fromLatin1(command);
  // The drop wins over any answer, even for "JHOST4".
  if (!dropOnCommand.isEmpty() && command == dropOnCommand) {
    link->DropFromFarEnd();
    return;
  }
  if (command == "JHOST4") {
    modemMode = ModemMode::HostMode;
    return;
  }
  if (command == "ale mode 0" && !aleAfterTransfer.isEmpty()) ale = aleAfterTransfer;
  // Any command not matched below gets this bare prompt.
  QByteArray answer = "cmd: \r";
  if (command == "VER ##" && verAnswer) {
    answer = *verAnswer;
  } else if (command == "SYS SERN" && sernAnswer) {
    answer = *sernAnswer;
  } else if (command == "VER ##") {
    answer = "cmd: #0:" + model + "#1:" + firmware + "#2:" + bios + "#3:" + attributes;
    if (!ale.isEmpty()) answer += "#6:" + ale;
    answer += '\r';
  } else if (command == "SYS SERN") {
    answer = "cmd: \rSerial number: " + serial + '\r';
  }
  // A raw answer set to empty keeps the modem quiet.
  if (!answer.isEmpty()) link->Receive(answer);
}

bool SessionRig::RunHostMode(const std::function<bool()>& done, qint64 maxMs) {
  const qint64 end = nowMs + maxMs;
  qint64 nextStep = nowMs + 200;
  while (!done()) {
    if (nowMs >= end) return false;
    // The clock jumps to the nearer event; with a watchdog at 500, time runs 200, 400, 500, 600,
    // each tick and step firing once.
    nowMs = watchdogActive ? qMin(nextStep, watchdogNextTick) : nextStep;
    if (watchdogActive && nowMs == watchdogNextTick) {
      watchdogNextTick += 500;
      engine.timWatchdogTimer();
    }
    if (nowMs == nextStep) {
      nextStep += 200;
      if (engine.PollLoopRunning()) engine.hmDoPollHostmode();
    }
  }
  return true;
}

void SessionRig::RunSequence(const std::function<void()>& body) {
  // A nested call runs its body without touching the count or the flag.
  if (runBusy) {
    body();
    return;
  }
  runBusy = true;
  ++runSequences;
  body();
  runBusy = false;
}

void SessionRig::SetRunState(bool on) {
  running = on;
  calls << QStringLiteral("SetRunState %1").arg(on);
}

void SessionRig::SetDuplexMode() { ++duplexModes; }

QStringList SessionRig::LogTexts(int kind) const {
  QStringList out;
  for (const LogLine& l : logs)
    if (kind < 0 || l.kind == kind) out << l.text;
  return out;
}

int SessionRig::IndexOf(const QByteArray& command, int from) const {
  for (int i = from; i < commands.size(); ++i)
    if (commands[i].data == command) return i;
  return -1;
}

QList<QByteArray> SessionRig::CommandTexts() const {
  QList<QByteArray> out;
  for (const Stamped& c : commands) out << c.data;
  return out;
}
