#pragma once
// The one look into the host-mode engine that tests have, like CoreProbe.h
// for the console core: `Inside(engine)` hands each part's state as
// read-only views, `Drive(engine)` hands the parts themselves to call
// their methods where the engine has no call for what a test stages (an
// answer taken straight from the parser, a frame sent outside the poll
// loop), `Parts(engine)` the same read-only.  No field can be written
// through any of them: a test that needs a state reaches it through the
// engine's operations or the test modem.  The probe's one write is
// StageMalformedItems, for queue items the program cannot make.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <ostream>

#include "console/hostmode/HmEngine.h"

// The command and data queues' state.
struct THmQueuesView {
  const QStringList& strlTxCmd;
  const QList<THmDataItem>& strlTxData;
  const bool& bolIniHost;  // host-mode initialisation commands still going out
  const int& intCntIniCmd;
};

// The receive dispatcher's state.
struct THmDispatcherView {
  const TKvxStatusInfo& KvxStatus;
  const QByteArray& astrSavS;   // last status answer
  const QByteArray& astrSavLS;  // last link-status answer
  const std::array<std::uint8_t, 8>& bytLS;
  const bool& bolV24Off;
  const bool& bolSimScanStop;
  const int& intAleObjDepth;
  const bool& bolAleObjInString;
};

// The poll loop's state.
struct THmPollView {
  const THmPollState& bytPollActState;
  const THmPollState& bytPollNextState;
  const bool& bolForceDeini;
  const bool& bolDeiniRun;
  const bool& bolKvxConLost;
  const int& intWd;  // failed exchanges since the last good answer
  const int& intHfIdleSta;
  const int& intDeiniDataStall;
  const TAnsTyp& ansTyp;
  const bool& bolPollOn;
};

// The byte layer's state: the last frame, the answer parser, the counts.
struct THmProtocolView {
  const TCrcExtHostmode& HmData;
  const QByteArray& astrLastTx;  // the last frame exactly as sent
  const bool& bolProtocolGo;     // the next frame is the first after a (re)start
  const bool& bolPaketState;     // sequence bit of the next frame
  const bool& bolHeaderSearch;
  const std::uint8_t& bytLastRead;
  const QByteArray& astrAns;
  const QByteArray& astrRawAns;
  const bool& bolAnsCodeValid;
  const bool& bolAnsComplete;
  const bool& bolAnsOk;
  const int& intWdKvxRx;
  const int& intWdAnsTicks;
  const int& intReqKvx;
  const int& intReqPc;
  const bool& bolWinCmdAns;
  const bool& bolErrToKvx;
  const bool& bolErrFromKvx;
};

// The engine's parts themselves, to call their methods.
struct THmDriveParts {
  THmProtocol& proto;
  THmQueues& queues;
  THmPoll& poll;
  THmDispatcher& disp;
};
struct THmInsideParts {
  const THmProtocol& proto;
  const THmQueues& queues;
  const THmPoll& poll;
  const THmDispatcher& disp;
};

class THmProbe {
 public:
  static THmQueuesView View(const THmQueues& q) { return {q.strlTxCmd_, q.strlTxData_, q.bolIniHost_, q.intCntIniCmd_}; }

  static THmDispatcherView View(const THmDispatcher& d) {
    return {d.KvxStatus_, d.astrSavS_,       d.astrSavLS_,      d.bytLS_,
            d.bolV24Off_, d.bolSimScanStop_, d.intAleObjDepth_, d.bolAleObjInString_};
  }

  static THmPollView View(const THmPoll& p) {
    return {p.bytPollActState, p.bytPollNextState, p.bolForceDeini,     p.bolDeiniRun, p.bolKvxConLost,
            p.intWd,           p.intHfIdleSta,     p.intDeiniDataStall, p.ansTyp,      p.bolPollOn};
  }

  static THmProtocolView View(const THmProtocol& p) {
    return {p.hm_,         p.astrLastTx,      p.bolProtocolGo,  p.bolPaketState, p.bolHeaderSearch, p.bytLastRead,
            p.astrAns,     p.astrRawAns,      p.bolAnsCodeValid, p.bolAnsComplete, p.bolAnsOk,      p.intWdKvxRx,
            p.intWdAnsTicks, p.intReqKvx,     p.intReqPc,       p.bolWinCmdAns,  p.bolErrToKvx,     p.bolErrFromKvx};
  }

  static THmInsideParts Parts(const THmEngine& e) { return {e.proto_, e.queues_, e.poll_, e.disp_}; }
  static THmDriveParts Parts(THmEngine& e) { return {e.proto_, e.queues_, e.poll_, e.disp_}; }

  // The probe's one write, for a state the program never reaches: items
  // that AddKvxCmd and AddKvxData cannot make (a command item without its
  // hex flags, an empty data item), to show that the queues drop them.
  static void StageMalformedItems(THmQueues& q, const QStringList& cmds, const QList<THmDataItem>& data) {
    q.strlTxCmd_ << cmds;
    q.strlTxData_ << data;
  }
};

struct THmInside {
  THmQueuesView queues;
  THmDispatcherView disp;
  THmPollView poll;
  THmProtocolView proto;
};

// The engine's parts' state, read-only.
inline THmInside Inside(const THmEngine& e) {
  const THmInsideParts p = THmProbe::Parts(e);
  return {THmProbe::View(p.queues), THmProbe::View(p.disp), THmProbe::View(p.poll), THmProbe::View(p.proto)};
}

// The engine's parts, to call their methods where the engine has no call
// for what a test stages.  Their data stays private: no field is written.
inline THmDriveParts Drive(THmEngine& e) { return THmProbe::Parts(e); }
// The same, read-only: the parts' const methods.
inline THmInsideParts Parts(const THmEngine& e) { return THmProbe::Parts(e); }

// One part's state, read-only, where a test holds the part itself.
inline THmProtocolView Inside(const THmProtocol& p) { return THmProbe::View(p); }

// Failure messages name a poll state by its number, as the diagnostic
// lines do.
inline void PrintTo(THmPollState state, std::ostream* os) { *os << "poll state " << static_cast<int>(state); }
