#pragma once
// The main window's side of the REMOTE and SCAN sequences
// (app/RemoteScan.h): the two hidden switches, the scan timer, CONNECT
// STATION, the log lines and the radio settings.

#include "console/app/RemoteScan.h"

class TfrmMain;

class TMainRemoteScanView final : public app::IRemoteScanView {
 public:
  explicit TMainRemoteScanView(TfrmMain& main) : m_(main) {}
  bool RemoteDown() const override;
  bool ScanDown() const override;
  void ClickRemote() override;
  void ClickScan() override;
  void SetScanTimer(bool on) override;
  void SetCallEnabled(bool on) override;
  void Info(const QString& text) override;
  void Advice(const QString& text) override;
  int RadioType() const override;
  QString ProgramDir() const override;

 private:
  TfrmMain& m_;
};
