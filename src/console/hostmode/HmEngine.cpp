#include "console/hostmode/HmEngine.h"

THmEngine::THmEngine(IHmHost& host, IHmConnection& conn)
    : proto(host), queues(host, proto), poll(host, proto, queues), disp(host, conn, proto, poll) {
  proto.OnRepeatRequest = [this] { poll.RequestRepeat(); };
  proto.OnDiagPollStates = [this] { return poll.DiagStates(); };
}

void THmEngine::ResetForHostmodeStart() {
  queues.strlTxCmd.clear();
  poll.intWd = 0;
  proto.bolProtocolGo = true;
}
