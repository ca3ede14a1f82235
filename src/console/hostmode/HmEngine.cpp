/*
 * Wires the engine's four parts together and maps the debug panel's switches and the status row's
 * figures onto them. The parts are built in their declaration order (protocol, queues, poll loop,
 * dispatcher), so each already exists when a later one takes a reference to it.
 */
#include "console/hostmode/HmEngine.h"

THmEngine::THmEngine(const THmRoles& roles)
    : proto_(roles), queues_(roles, proto_), poll_(roles, proto_, queues_), disp_(roles, proto_, poll_) {
  // The protocol asks for a repeat through the poll loop and fetches its state text for
  // diagnostics through these two hooks.
  proto_.SetPollHooks([this] { poll_.RequestRepeat(); }, [this] { return poll_.DiagStates(); });
}

bool THmEngine::DebugFlag(THmDebugFlag flag) const {
  switch (flag) {
    case THmDebugFlag::hdPoll:
      return poll_.PollOn();
    case THmDebugFlag::hdV24Off:
      return disp_.V24Off();
    case THmDebugFlag::hdErrToKvx:
      return proto_.ErrToKvx();
    case THmDebugFlag::hdErrFromKvx:
      return proto_.ErrFromKvx();
    case THmDebugFlag::hdSimScanStop:
      return disp_.SimScanStop();
  }
  // Reached only with a value outside the five named flags.
  return false;
}

void THmEngine::SetDebugFlag(THmDebugFlag flag, bool down) {
  switch (flag) {
    case THmDebugFlag::hdPoll:
      poll_.SetPollOn(down);
      break;
    case THmDebugFlag::hdV24Off:
      disp_.SetV24Off(down);
      break;
    case THmDebugFlag::hdErrToKvx:
      proto_.SetErrToKvx(down);
      break;
    case THmDebugFlag::hdErrFromKvx:
      proto_.SetErrFromKvx(down);
      break;
    case THmDebugFlag::hdSimScanStop:
      disp_.SetSimScanStop(down);
      break;
  }
}

THmFigures THmEngine::Figures() const {
  return THmFigures{proto_.ModemRepeatRequests(), proto_.OwnRepeatRequests(), poll_.FailedExchanges(),
                    proto_.HmData().bolPollFast,  queues_.CmdCount(),           queues_.DataCount()};
}

// The command queue is emptied before the first frame is marked, so no queued command goes out as
// the start's first frame.
void THmEngine::ResetForHostmodeStart() {
  queues_.ClearCommands();
  poll_.ClearFailures();
  proto_.MarkFirstFrame();
}
