#pragma once
// The one look into the console core that tests have: its parts and flags
// as references, for what a test cannot see or stage through the core's
// own calls, the test modem or the role fakes, and the core's own steps
// that the program runs only from its timers, loads and close.

#include <functional>
#include <type_traits>

#include "console/core/ConsoleCore.h"
#include "support/HmProbe.h"  // the engine's inside: Inside(Inside(core).hm)

namespace app {

template <bool Const>
struct TCoreParts {
  template <class T>
  using Ref = std::conditional_t<Const, const T&, T&>;
  Ref<TSettings> Settings;
  Ref<TDeviceData> DeviceData;
  Ref<QString> strAppDir;
  Ref<TSettingsFile> settingsFile;
  Ref<bool> lobOutHm;
  Ref<bool> bolLogWinOut;
  Ref<bool> bolRunning;
  Ref<bool> bolSoundCard;
  Ref<TCmdLineData> CmdLineData;
  Ref<TProgramLog> programLog;
  Ref<TWindowTimer> timMain;
  Ref<TSoundQueue> waveQueue;
  Ref<TWindowTimer> timStartup;
  Ref<TWindowTimer> timWatchdog;
  Ref<TWindowTimer> timScanAcceptRelease;
  Ref<TWindowTimer> timScan;
  Ref<TCloseGate> closeGate;
  Ref<TShutdownOrder> shutdown;
  Ref<TOperatorSwitches> switches;
  Ref<peer::TPeerUtcClock> peerClock;
  Ref<TStatusModel> statusModel;
  Ref<TTransferDisplayModel> transferDisplay;
  Ref<peer::TFileTransfer> ft;
  Ref<peer::TPeerSession> peerSession;
  Ref<peer::TConState> con;
  Ref<TKvxSession> session;
  Ref<THmEngine> hm;
  Ref<peer::TAleStatus> ale;
  Ref<TRemoteScan> remoteScan;
};

class TCoreProbe {
 public:
  template <class Core>
  static TCoreParts<std::is_const_v<Core>> Parts(Core& c) {
    return {c.settings_,   c.DeviceData,  c.strAppDir,  c.settingsFile_, c.lobOutHm,        c.bolLogWinOut,
            c.bolRunning,  c.bolSoundCard, c.CmdLineData, c.programLog,     c.timMain,
            c.waveQueue,   c.timStartup,  c.timWatchdog, c.timScanAcceptRelease, c.timScan,
            c.closeGate,   c.shutdown,    c.switches,   c.peerClock,       c.statusModel,
            c.transferDisplay, c.ft,      c.peerSession, c.con,            c.session,
            c.hm,          c.ale,         c.remoteScan};
  }

  // The core's own steps that the program runs only from its timers, its
  // settings load and its close, and its calls that nothing outside it
  // makes: a test runs one at a moment of its own.
  class TSteps {
   public:
    explicit TSteps(TConsoleCore& core) : c_(core) {}
    // One tick of the main timer; the start-up timer's end.
    void timMainTimer() const { c_.timMainTimer(); }
    void timStartupTimer() const { c_.timStartupTimer(); }
    // The program log opened as a settings load opens it.
    void CreateProgramLogFile() const { c_.CreateProgramLogFile(); }
    // The command line's note, as a settings load gives it.
    void NoteCommandLine() const { c_.NoteCommandLine(); }
    // The exit values written into settings.ini, as a close or SETUP
    // writes them (a failure raises).
    void SaveExitValues() const { c_.SaveExitValues(); }
    // A settings load's record applied, as LoadSettings applies it: alone
    // (the modem choice returned), and with what a load does besides.
    TModemChoice ApplySettings(const TSettings& settings, const QString& readError) const {
      return c_.ApplySettings(settings, readError);
    }
    void SettingsLoaded(const TSettings& settings, const QString& readError) const {
      c_.SettingsLoaded(settings, readError);
    }
    // The lines written only while advanced logging is on.
    void AddAdvLogInfo(const QString& text) const { c_.AddAdvLogInfo(text); }
    void AddAdvLogError(const QString& text) const { c_.AddAdvLogError(text); }
    void AddAdvLogAdvice(const QString& text) const { c_.AddAdvLogAdvice(text); }
    void AddAdvLogOk(const QString& text) const { c_.AddAdvLogOk(text); }
    // What RUN and a close ask before they stop: a station is connected;
    // a stop is under way.
    bool KvxHfConnected() const { return c_.KvxHfConnected(); }
    bool StopUnderWay() const { return c_.StopUnderWay(); }

   private:
    TConsoleCore& c_;
  };
};

}  // namespace app

// The core's parts, read-only.
inline app::TCoreParts<true> Inside(const app::TConsoleCore& core) { return app::TCoreProbe::Parts(core); }
// The core's parts, to call their methods where the core has no call for
// what a test stages (a frame from the modem, a peer line, a timer's
// start).  Never a write into a field: a test that needs a state sets it
// through the core's calls or the modem.
inline app::TCoreParts<false> Drive(app::TConsoleCore& core) { return app::TCoreProbe::Parts(core); }

// The core's own steps, to run one where the program would run it from a
// timer, a settings load or a close, or where only the core calls it.
inline app::TCoreProbe::TSteps Steps(app::TConsoleCore& core) { return app::TCoreProbe::TSteps(core); }

// A settings load of the core's settings as `edit` changes them: what a
// test sets of the settings goes in the way the settings window hands a
// load over (the record, the scan dwell, the modem and link choice).
inline void ChangeSettings(app::TConsoleCore& core, const std::function<void(TSettings&)>& edit) {
  TSettings settings = core.Settings();
  edit(settings);
  Steps(core).ApplySettings(settings, {});
}
