#pragma once
// The main window's side of the file transfer and of the transfer speed:
// the editor the transfer asks about, and the progress
// bar and speed panel the core's transfer display (core/TransferDisplay.*)
// draws on.

#include "console/core/TransferDisplay.h"
#include "console/peer/FileTransfer.h"

class TfrmMain;

class TMainTransferWindow final : public peer::ITransferWindow {
 public:
  explicit TMainTransferWindow(TfrmMain& main) : m_(main) {}
  bool EditorLineTyped() const override;
  void PressEnterInEditor() override;
  void SetSendFileEnabled(bool enabled) override;
  void ShowSmartMsg(const QString& message) override;
  void ShowErrorBoxLater(const QString& message) override;

 private:
  TfrmMain& m_;
};

// The window's controls the core's transfer display and its speed
// measurement draw on: the progress bar, the percentage, the speed panel
// and the speed chart.
class TMainTransferDisplayView final : public app::ITransferDisplayView {
 public:
  explicit TMainTransferDisplayView(TfrmMain& main) : m_(main) {}

  void ShowProgress(qint32 max, qint32 position, THmGlow glow) override;
  void ShowProgressPosition(qint32 position) override;
  void ShowPercent(const QString& text) override;
  void ResetSpeedPanel(int chartTop) override;
  void ShowSpeedPanel(bool shown) override;
  void DropTrailingEmptyLines() override;
  void FlushStatus() override;
  // ---- the speed panel ----
  void ShowElapsed(const QString& hms) override;
  void ShowRemaining(const QString& remainHms, const QString& totalHms) override;
  void ChartMarker(int speedLevel, int speedA, int speedD, int percent) override;
  void ShowSpeeds(const QString& speedA, const QString& speedAMax, const QString& speedD) override;
  void StatusChanged() override;

 private:
  TfrmMain& m_;
};
