#include "console/hostmode/HmEngine.h"

THmEngine::THmEngine(const THmRoles& roles)
    : proto(roles), queues(roles, proto), poll(roles, proto, queues), disp(roles, proto, poll) {
  proto.SetPollHooks([this] { poll.RequestRepeat(); }, [this] { return poll.DiagStates(); });
}

bool THmEngine::DebugFlag(THmDebugFlag flag) const {
  switch (flag) {
    case THmDebugFlag::hdPoll:
      return poll.PollOn();
    case THmDebugFlag::hdV24Off:
      return disp.V24Off();
    case THmDebugFlag::hdErrToKvx:
      return proto.ErrToKvx();
    case THmDebugFlag::hdErrFromKvx:
      return proto.ErrFromKvx();
    case THmDebugFlag::hdSimScanStop:
      return disp.SimScanStop();
  }
  return false;
}

void THmEngine::SetDebugFlag(THmDebugFlag flag, bool down) {
  switch (flag) {
    case THmDebugFlag::hdPoll:
      poll.SetPollOn(down);
      break;
    case THmDebugFlag::hdV24Off:
      disp.SetV24Off(down);
      break;
    case THmDebugFlag::hdErrToKvx:
      proto.SetErrToKvx(down);
      break;
    case THmDebugFlag::hdErrFromKvx:
      proto.SetErrFromKvx(down);
      break;
    case THmDebugFlag::hdSimScanStop:
      disp.SetSimScanStop(down);
      break;
  }
}

void THmEngine::ResetForHostmodeStart() {
  queues.ClearCommands();
  poll.ClearFailures();
  proto.MarkFirstFrame();
}
