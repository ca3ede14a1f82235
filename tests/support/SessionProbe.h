#pragma once
// The one look into the modem session that tests have, like HmProbe.h for
// the host-mode engine: `Inside(session)` hands its terminal-mode state as
// a read-only view.  A test writes none of it: it reaches a state the way
// the program does, through the session's own calls and the modem's
// answers (tests/support/SessionRig.h hands in what arrives while the
// identification listens).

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
};

// The session's state, read-only.
inline TKvxSessionView Inside(const TKvxSession& s) { return TSessionProbe::View(s); }
