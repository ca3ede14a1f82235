#pragma once
// The one look into the modem session that tests have, like HmProbe.h for
// the host-mode engine: `Inside(session)` hands its terminal-mode state as
// a read-only view.  The session's own calls reach the states below only in
// the middle of a sequence (the identification listens for 750 ms, a
// terminal initialisation sets the display switch and the terminal mode);
// the staging calls set each such state by name, for tests of what the
// session does while it holds, and for nothing else.

#include <QByteArray>
#include <QStringList>

#include "console/session/KvxSession.h"

// The session's terminal-mode state.
struct TKvxSessionView {
  const bool& bolIniTerm;     // terminal initialisation in progress
  const bool& bolDeIniTerm;   // terminal de-initialisation in progress
  const bool& bolHideKvxAns;  // terminal answers are not shown
  const bool& bolRecKvxAns;   // terminal lines are collected
  const QStringList& strlKvxAnswer;
  const QByteArray& astrSavRxLine;  // terminal line being assembled
};

class TSessionProbe {
 public:
  static TKvxSessionView View(const TKvxSession& s) {
    return {s.bolIniTerm, s.bolDeIniTerm, s.bolHideKvxAns, s.bolRecKvxAns, s.strlKvxAnswer, s.astrSavRxLine};
  }
  // A terminal line received only in part is dropped: what comes next
  // starts a new line.
  static void DropTerminalLine(TKvxSession& s) { s.astrSavRxLine.clear(); }
  // The terminal mode a terminal initialisation leaves once the modem's
  // link is open.
  static void StageTerminalMode(TKvxSession& s) { s.dataMode_.SetDataMode(dmTerminal); }
  // The identification's listening window: terminal lines are collected.
  static void StageListening(TKvxSession& s, bool listening) { s.bolRecKvxAns = listening; }
  // The display switch a terminal initialisation takes from the settings.
  static void StageAnswersShown(TKvxSession& s, bool shown) { s.bolHideKvxAns = !shown; }
};

// The session's state, read-only.
inline TKvxSessionView Inside(const TKvxSession& s) { return TSessionProbe::View(s); }
inline void DropTerminalLine(TKvxSession& s) { TSessionProbe::DropTerminalLine(s); }
inline void StageTerminalMode(TKvxSession& s) { TSessionProbe::StageTerminalMode(s); }
inline void StageListening(TKvxSession& s, bool listening) { TSessionProbe::StageListening(s, listening); }
inline void StageAnswersShown(TKvxSession& s, bool shown) { TSessionProbe::StageAnswersShown(s, shown); }
