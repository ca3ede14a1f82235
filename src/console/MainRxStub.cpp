// The receive entry of the main window, reduced to what the modem start
// needs until the full dispatcher (host-mode answers, peer protocol) lands:
// terminal-mode lines are assembled and collected for the identification;
// bytes in host mode are only logged.
#include "console/Main.h"
#include "platform/Cp1252.h"

namespace {
constexpr int kMaxTerminalLine = 80;  // longer modem lines are cut here
// A modem (or telnet peer) flooding lines while the identification listens
// cannot grow the answer list without bound.
constexpr int kMaxAnswerLines = 1000;
}  // namespace

void TfrmMain::DoModemRx(const QByteArray& astrData) {
  AddV24HexLine(QStringLiteral("V24-HEX from modem"), astrData);
  if (dmMain != dmTerminal) return;
  for (char c : astrData) {
    if (c == '\r') {
      if (bolRecKvxAns && strlKvxAnswer.size() < kMaxAnswerLines)
        strlKvxAnswer << platform::FromCp1252(astrSavRxLine);
      astrSavRxLine.clear();
    } else if (c != '\n') {
      astrSavRxLine.append(c);
      if (astrSavRxLine.size() > kMaxTerminalLine) astrSavRxLine.truncate(kMaxTerminalLine);
    }
  }
}
