// The receive entry of the main window and its terminal-mode receiver.
// Every chunk from the link goes to the host-mode engine's dispatcher,
// which logs it and, by the data mode, drops it, hands it back here as
// terminal text or parses it as a host-mode answer.
#include "console/Main.h"
#include "foundation/MyRvTools.h"
#include "platform/Cp1252.h"

namespace {
constexpr int kMaxTerminalLine = 80;  // longer modem lines are cut here
// A modem (or telnet peer) flooding lines while the identification listens
// cannot grow the answer list without bound.
constexpr int kMaxAnswerLines = 1000;
constexpr char kRs = 30;  // record separator: removed with the byte after it
}  // namespace

void TfrmMain::DoModemRx(const QByteArray& astrData) { hm.DoModemRx(astrData); }

void TfrmMain::DoDataChnRx(const QByteArray& astrData) {
  // Host mode: data of a connection channel, for the peer protocol and the
  // file transfer, which are not part of the console yet.
  if (dmMain != dmTerminal) return;
  for (char c : astrData) {
    if (c == '\r') {
      QByteArray line = astrSavRxLine;
      astrSavRxLine.clear();
      if (bolRecKvxAns && strlKvxAnswer.size() < kMaxAnswerLines) strlKvxAnswer << platform::FromCp1252(line);
      if (line.startsWith("*** ")) line.remove(0, 4);
      const qsizetype rs = line.indexOf(kRs);
      if (rs >= 0) line.remove(rs, 2);
      if (!line.isEmpty() && line != "cmd: " && !bolHideKvxAns) {
        int para = -1;
        RvAddText(rvKvx, line + '\r', rvsNormal, para);
      }
    } else if (c != '\n') {
      astrSavRxLine.append(c);
      if (astrSavRxLine.size() > kMaxTerminalLine) astrSavRxLine.truncate(kMaxTerminalLine);
    }
  }
}
