#pragma once
// The REMOTE and SCAN switches' sequences: what turning the radio's remote
// control on or off and the scanner on or off writes, waits for and
// switches, and what one tick of the scan timer does.
//
// The switches themselves (their down state and the click that toggles them
// and runs the matching sequence) belong to the window; the sequences reach
// it only through IRemoteScanView.  The waits around the radio's remote go
// through the session clock, so tests run them on virtual time.
//
// Radio access is off in this build: the radio commands reach no radio,
// only their count is told.  Nothing fills a scan list either, so the
// scanner stops at its first tick.

#include <QString>

#include "console/session/KvxSession.h"

namespace app {

// The window around the sequences.
class IRemoteScanView {
 public:
  virtual ~IRemoteScanView() = default;
  // The switches' down state.
  virtual bool RemoteDown() const = 0;
  virtual bool ScanDown() const = 0;
  // Clicks a switch: it toggles and its sequence runs (RemoteClicked or
  // ScanClicked) before the call returns.
  virtual void ClickRemote() = 0;
  virtual void ClickScan() = 0;
  // Starts or stops the scan timer (its ticks come back as ScanTick).
  virtual void SetScanTimer(bool on) = 0;
  // Enables or disables CONNECT STATION.
  virtual void SetCallEnabled(bool on) = 0;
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

  TRemoteScan(IRemoteScanView& view, TSessionClock clock);
  TRemoteScan(const TRemoteScan&) = delete;
  TRemoteScan& operator=(const TRemoteScan&) = delete;

  // The REMOTE switch was clicked (it has toggled already).
  void RemoteClicked();
  // The SCAN switch was clicked (it has toggled already).
  void ScanClicked();
  // One tick of the scan timer.
  void ScanTick();
  // Host mode is being left: a scanner still on is turned off the way the
  // operator does it (the switch clicked up, its sequence run).
  void ReleaseScan();

  // The radio control's remote flag.
  bool Remote() const { return bolRemote; }
  // Scan timer ticks since the scanner was turned on.
  int ScanTicks() const { return intScanTimer; }

 private:
  IRemoteScanView& view_;
  TSessionClock clock_;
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
