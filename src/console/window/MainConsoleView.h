#pragma once
// The main window as the console core's view (core/ConsoleCore.h): the log
// views, the notices and questions, the run look, the debug panel and clock,
// the close, and the hidden REMOTE and SCAN switches.

#include "console/core/ConsoleCore.h"

class TfrmMain;

class TMainConsoleView final : public app::IConsoleView {
 public:
  explicit TMainConsoleView(TfrmMain& main) : m_(main) {}
  void ShowLogLine(logfmt::TLogKind kind, const QDateTime& now, const QString& text, bool toLogView,
                   bool toList) override;
  void MsgError(const QString& text) override;
  void ShowSmartMsg(const QString& message) override;
  void ShowTrxLook(const app::TTrxLook& look) override;
  void ShowRunState(const app::TRunLook& look) override;
  void SetDuplexMode() override;
  void EnableRunControls(bool on) override;
  bool ConfirmStopWhileConnected() override;
  bool ConfirmCloseWhileConnected() override;
  void MainTick(bool pollLoopRunning, const QDateTime& localNow) override;
  void ShowSettings(const TSettings& settings, const app::TModemChoice& modem) override;
  app::TMainPlacement MainPlacement() const override;
  void ShowWindow() override;
  void CloseWindow() override;
  void CloseWindowLater() override;
  void ShowRemoteDown(bool down) override;
  void ShowScanDown(bool down) override;
  void ShowSwitchDown(app::TOperatorSwitch sw, bool down) override;
  void SetCallEnabled(bool on) override;

 private:
  TfrmMain& m_;
};
