#pragma once
// The one look into the host-mode engine that tests have, like CoreProbe.h
// for the console core: `Inside(engine)` hands each part's state as
// read-only views, `Drive(engine)` hands the parts themselves to call
// their methods where the engine has no call for what a test stages (an
// answer taken straight from the parser, a frame sent outside the poll
// loop).  No field can be written through either: a test that needs a
// state reaches it through the engine's operations or the test modem.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "console/hostmode/HmEngine.h"
#include "support/HmProbe.h"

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
};

// The engine's parts' state, read-only.
inline THmInside Inside(const THmEngine& e) {
  return {THmProbe::View(e.queues), THmProbe::View(e.disp), THmProbe::View(e.poll)};
}
