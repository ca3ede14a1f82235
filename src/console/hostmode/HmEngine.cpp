#include "console/hostmode/HmEngine.h"

THmEngine::THmEngine(const THmRoles& roles)
    : proto(roles), queues(roles, proto), poll(roles, proto, queues), disp(roles, proto, poll) {
  proto.OnRepeatRequest = [this] { poll.RequestRepeat(); };
  proto.OnDiagPollStates = [this] { return poll.DiagStates(); };
}

void THmEngine::ResetForHostmodeStart() {
  queues.ClearCommands();
  poll.intWd = 0;
  proto.bolProtocolGo = true;
}
