#pragma once
// The REMOTE and SCAN switches' sequences: what turning the radio's remote
// control on or off and the scanner on or off writes, waits for and
// switches, and what one tick of the scan timer does.
//
// The switches' down state is kept here: the window's switches only show
// it (IRemoteScanView), and the operator's click or key comes here to
// toggle a switch and run its sequence.  The waits around the radio's
// remote go through the session clock, so tests run them on virtual time.
//
// Radio access is off in this build: the radio commands reach no radio,
// only their count is told.  Nothing fills a scan list either, so the
// scanner stops at its first tick.

#include <QString>

#include "console/session/KvxSession.h"

namespace app {

// The window's switches and CONNECT STATION: the window draws them.
class IRemoteScanView {
 public:
  virtual ~IRemoteScanView() = default;
  // Shows a switch's down state (it has changed already).
  virtual void ShowRemoteDown(bool down) = 0;
  virtual void ShowScanDown(bool down) = 0;
  // Enables or disables CONNECT STATION.
  virtual void SetCallEnabled(bool on) = 0;
};

// The program around the sequences.
class IRemoteScanHost {
 public:
  virtual ~IRemoteScanHost() = default;
  // Starts or stops the scan timer (its ticks come back as ScanTick).
  virtual void SetScanTimer(bool on) = 0;
  // The log's Info and Advice lines.
  virtual void Info(const QString& text) = 0;
  virtual void Advice(const QString& text) = 0;
  // The radio type of the settings (TRX/Typ) and the program folder, with
  // its trailing separator, where the radio command files lie.
  virtual int RadioType() const = 0;
  virtual QString ProgramDir() const = 0;
};

class TRemoteScan {
 public:
  // Waits of the ICOM NMEA radios around their remote: after remote on and
  // before remote off.
  static constexpr int kRemoteOnWaitMs = 1000;
  static constexpr int kRemoteOffWaitMs = 250;

  TRemoteScan(IRemoteScanView& view, IRemoteScanHost& host, TSessionClock clock);
  TRemoteScan(const TRemoteScan&) = delete;
  TRemoteScan& operator=(const TRemoteScan&) = delete;

  // A click on a switch (the operator's, F11 or F12, or one of the
  // sequences'): it toggles and its sequence runs before the call returns.
  // A sequence waits on the session clock, where the program's events run:
  // a click may come in again meanwhile.
  void ClickRemote();
  void ClickScan();
  // One tick of the scan timer.
  void ScanTick();
  // Host mode is being left: a scanner still on is turned off the way the
  // operator does it (the switch clicked up, its sequence run).
  void ReleaseScan();

  // The switches' down state.
  bool RemoteDown() const { return bolRemoteDown; }
  bool ScanDown() const { return bolScanDown; }
  // The radio control's remote flag.
  bool Remote() const { return bolRemote; }
  // Scan timer ticks since the scanner was turned on.
  int ScanTicks() const { return intScanTimer; }

 private:
  // Tests put SCAN down as a scan list would keep it (tests/support).
  friend class TRemoteScanProbe;

  // The sequences of a switch that has just toggled.
  void RemoteClicked();
  void ScanClicked();

  IRemoteScanView& view_;
  IRemoteScanHost& host_;
  TSessionClock clock_;
  bool bolRemoteDown = false;
  bool bolScanDown = false;
  bool bolRemote = false;
  int intScanTimer = 0;
};

// Radio types (TRX/Typ) of the ICOM NMEA family, which wait for the radio
// around remote.
bool IcomNmea(int trxTyp);

// Lines of a radio command file as a string list counts them: empty lines
// count, a line break at the very end starts no further line.  A missing or
// unreadable file has none.
int CommandFileLines(const QString& path);

}  // namespace app
