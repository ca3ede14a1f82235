#pragma once
// The main window's side of the file transfer and of the transfer speed:
// the switches and the editor the transfer asks about, the progress bar and
// the speed panel it drives, and the counts the speed is measured from.

#include "console/peer/FileTransfer.h"
#include "console/peer/SpeedCalc.h"

class TfrmMain;

class TMainTransferWindow final : public peer::ITransferWindow {
 public:
  explicit TMainTransferWindow(TfrmMain& main) : m_(main) {}
  bool BinSwitchDown() const override;
  bool TakeErrBinRx() override;
  bool EditorLineTyped() const override;
  void PressEnterInEditor() override;
  void SetSendFileEnabled(bool enabled) override;
  void WaitMs(int ms) override;
  void ProcessMessages() override;
  void ShowSmartMsg(const QString& message) override;
  void ShowErrorBoxLater(const QString& message) override;

 private:
  TfrmMain& m_;
};

class TMainTransferProgress final : public peer::ITransferProgress {
 public:
  explicit TMainTransferProgress(TfrmMain& main) : m_(main) {}
  void ProgressStart(qint32 max, THmGlow glow) override;
  void ProgressPosition(qint32 position) override;
  void SpeedStart(bool sending, qint64 total) override;
  void SpeedBytes(qint64 done) override;
  void SpeedStop() override;
  void SpeedFinal(qint64 done) override;
  void SpeedEnd() override;

 private:
  TfrmMain& m_;
};

class TMainSpeedSource final : public peer::ISpeedSource {
 public:
  explicit TMainSpeedSource(TfrmMain& main) : m_(main) {}
  peer::TTransferCounts TransferCounts() const override;
  int StatusRate() const override;

 private:
  TfrmMain& m_;
};
