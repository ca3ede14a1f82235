#pragma once
// The roles the console core plays for its own parts: the session's host,
// the engine's device state, the peer session's device and macros, the
// REMOTE/SCAN sequences' host and the settings window's modem terminal.
// Each answers from the core's state or passes on to the window's view
// roles.  The log role and the close gate's host are the core's own
// (ConsoleCore.h).  Where one part owns what another asks for, that part
// plays the role itself and the core only wires them: the engine takes the
// peer session's commands and data, the session its terminal lines and the
// engine's terminal text, the ALE status reader the link-status text.

#include <optional>

#include "config/ModemTest.h"
#include "config/Settings.h"
#include "console/core/RemoteScan.h"
#include "console/hostmode/HmHost.h"
#include "console/peer/PeerPorts.h"
#include "console/session/KvxSession.h"

namespace app {

class TConsoleCore;

// All of them, made together.  The core names this class its friend: the
// roles, nested here, answer from its state.
class TCoreRoles {
 public:
  explicit TCoreRoles(TConsoleCore& core)
      : session(core), hmDevice(core), peerDevice(core), peerMacros(core), remoteScan(core),
        modemTerminal(core) {}

  class TCoreSessionHost final : public ISessionHost {
   public:
    explicit TCoreSessionHost(TConsoleCore& core) : c_(core) {}
    std::optional<TLinkConfig> LinkConfig() const override;
    TSessionSettings SessionSettings() const override;
    void RunSequence(const std::function<void()>& body) override;
    void ResetConnection() override;
    void CutTransfer() override;
    void SetConnectionOwnCall(const QString& call) override;
    void ShowRadioControl(int radioTypeIndex, const QString& radioName) override;
    void SetRunState(bool running) override;
    void ChangeStatePro(TProStep step) override;
    void SetDuplexMode() override;
    void EnableRunControls() override;
    void StopWatchdog() override;

   private:
    TConsoleCore& c_;
  };

  class TCoreHmDevice final : public IHmDevice {
   public:
    explicit TCoreHmDevice(TConsoleCore& core) : c_(core) {}
    std::uint8_t DataChannel() const override;
    bool IsHalvikFamily() const override;
    QString ModemTypeText() const override;
    bool HideKvxAns() const override;
    TDataMode DataMode() const override;
    int TrxRecordsQueued() const override;
    void StartWatchdog() override;
    void StopWatchdog() override;
    qint64 NowMs() const override;
    void ReleaseScanSwitch() override;

   private:
    TConsoleCore& c_;
  };

  class TCorePeerDevice final : public peer::IPeerDevice {
   public:
    explicit TCorePeerDevice(TConsoleCore& core) : c_(core) {}
    std::uint8_t DataChannel() const override;
    bool ModemIsSending() const override;
    bool QrgBusy() const override;
    bool LinkOpen() const override;
    bool HostModeRunning() const override;
    bool HostModeStopping() const override;
    bool AleSupport() const override;
    bool AleSwitchOn() const override;
    void SetHfIdleSta(int polls) override;

   private:
    TConsoleCore& c_;
  };

  // welcome.txt and goodbye.txt of the program folder, expanded with the
  // station data of the settings.
  class TCorePeerMacros final : public peer::IPeerMacros {
   public:
    explicit TCorePeerMacros(TConsoleCore& core) : c_(core) {}
    bool MacroFileExists(const QString& fileName) const override;
    void SendMacroFile(const QString& fileName) override;

   private:
    TConsoleCore& c_;
  };

  class TCoreRemoteScanHost final : public IRemoteScanHost {
   public:
    explicit TCoreRemoteScanHost(TConsoleCore& core) : c_(core) {}
    void SetScanTimer(bool on) override;
    void Info(const QString& text) override;
    void Advice(const QString& text) override;
    int RadioType() const override;
    QString ProgramDir() const override;

   private:
    TConsoleCore& c_;
  };

  // The modem session as the settings window's tools use it.  A tool runs
  // with the settings as the settings window shows them (the operator may
  // try a port or level before saving): the link and the modem values made
  // of them go to the session as a value, from the terminal initialisation
  // until the de-initialisation has ended; the loaded record stays as it is.
  class TCoreModemTerminal final : public IModemTerminal {
   public:
    explicit TCoreModemTerminal(TConsoleCore& core) : c_(core) {}
    void InitialKvxTerminal(const TSettings& settings) override;
    bool ComLanOpen() const override;
    void SendComLan(const QByteArray& data) override;
    void DeinitialKvxTerminal() override;
    TModemIdent ModemIdent() const override;
    void LogInfo(const QString& text) override;
    void LogOk(const QString& text) override;
    void LogError(const QString& text) override;

   private:
    TConsoleCore& c_;
  };

  TCoreSessionHost session;
  TCoreHmDevice hmDevice;
  TCorePeerDevice peerDevice;
  TCorePeerMacros peerMacros;
  TCoreRemoteScanHost remoteScan;
  TCoreModemTerminal modemTerminal;
};

}  // namespace app
