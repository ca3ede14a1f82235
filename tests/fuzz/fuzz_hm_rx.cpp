// The host-mode receive path (answer parser and dispatcher, with the poll
// loop around it) fed arbitrary bytes from the modem.  The input is a
// script: a byte below 0xF0 announces a chunk of (byte % 64) + 1 received
// bytes; the bytes from 0xF0 up send a frame, run a poll step, tick the
// watchdog, ask for a repeat or the stop, or flip a switch.  Nothing may
// crash, hang or leak.
//
// Every input starts from an engine of its own, built on the stack and gone
// with the input, so nothing carries over from one input to the next; what
// one input can make the engine hold is bounded by the input's length and
// the parser's answer limit (checked below).

#include "console/hostmode/HmEngine.h"
#include "support/HmProbe.h"
#include "support/NullHmHost.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  NullHmHost host;
  host.step = psConnect;
  THmEngine engine(host.Roles());
  engine.ResetForHostmodeStart();
  engine.StartPollLoop(false);
  engine.SendHmFrame(255, true, "G");
  std::size_t pos = 0;
  while (pos < size) {
    const std::uint8_t op = data[pos++];
    if (op < 0xF0) {
      const std::size_t len = std::min<std::size_t>(op % 64 + 1, size - pos);
      engine.DoModemRx(QByteArray(reinterpret_cast<const char*>(data + pos), static_cast<qsizetype>(len)));
      pos += len;
      continue;
    }
    switch (op) {
      case 0xF0: engine.SendHmFrame(255, true, "G"); break;
      case 0xF1:
        Drive(engine).poll.SendLinkStatusQuery(4);
        break;
      case 0xF2: engine.SendHmFrame(254, true, "G3"); break;
      case 0xF3: engine.SendHmFrame(4, true, "G"); break;
      case 0xF4: engine.timWatchdogTimer(); break;
      case 0xF5: engine.hmDoPollHostmode(); break;
      case 0xF6:
        engine.SetDebugFlag(THmDebugFlag::hdErrFromKvx, !engine.DebugFlag(THmDebugFlag::hdErrFromKvx));
        break;
      case 0xF7: engine.AddKvxStr("data"); break;
      case 0xF8: host.mode = host.mode == dmNormal ? dmBinRx : dmNormal; break;
      case 0xF9: Drive(engine).poll.RequestRepeat(); break;
      case 0xFA: engine.RequestStop(); break;
      default: engine.SendHmFrame(0, true, "%W0"); break;
    }
    // The answer being collected never outgrows the parser's limit.
    if (Inside(engine).proto.astrAns.size() > THmProtocol::kMaxAnswer + 2) __builtin_trap();
  }
  return 0;
}
