#pragma once
// The main window's side of the close/run gate (core/CloseGate.h): the link
// and the de-initialisation it asks about, RUN, the notice, the exit values
// and the window's close.

#include "console/core/CloseGate.h"

class TfrmMain;

class TMainCloseHost final : public ICloseGateHost {
 public:
  explicit TMainCloseHost(TfrmMain& main) : m_(main) {}
  bool LinkOpen() const override;
  bool DeiniPending() const override;
  void ShowDeiniNotice() override;
  void PressRun() override;
  void SaveSetupExit() override;
  void CloseWindow() override;
  void CloseWindowLater() override;
  void CloseError(const QString& text) override;

 private:
  TfrmMain& m_;
};
