#pragma once
// The main window's side of the file transfer and of the transfer speed:
// the switches and the editor the transfer asks about, the progress bar and
// the speed panel it drives, and the counts the speed is measured from.
//
// Sending and receiving can overlap (a file arrives while one of ours is
// still being echoed).  The window has one progress bar, one percentage and
// one speed panel: TTransferDisplay decides which transfer they follow (the
// receive while one runs, as the data mode does) and turns them to the
// transfer still running when the one shown ends.  It works without any
// window; TMainTransferProgress lends it the window's controls.

#include <QDateTime>

#include "console/peer/FileTransfer.h"
#include "console/peer/SpeedCalc.h"

class TfrmMain;
class TStatusModel;

// One direction of the file transfer as the transfer reports it.
struct TTransferDirection {
  bool running = false;
  qint64 done = 0;   // bytes moved so far
  qint64 total = 0;  // the file's size
};

class ITransferDirections {
 public:
  virtual ~ITransferDirections() = default;
  virtual TTransferDirection Sending() const = 0;
  virtual TTransferDirection Receiving() const = 0;
};

// The controls the transfer display draws on.
class ITransferDisplayControls {
 public:
  virtual ~ITransferDisplayControls() = default;
  // mpbMain: range 0..max at `position`, in the direction's glow.
  virtual void ShowProgress(qint32 max, qint32 position, THmGlow glow) = 0;
  virtual void ShowProgressPosition(qint32 position) = 0;
  // lblPercent.
  virtual void ShowPercent(const QString& text) = 0;
  // A transfer starts: the times read "00:00:00", the speeds and the
  // percentage are emptied, the chart is scaled to the modem's level,
  // cleared and given its zero marker.
  virtual void ResetSpeedPanel() = 0;
  // The speed panel and the chart shown; hiding them first puts the
  // remaining time back to "00:00:00".
  virtual void ShowSpeedPanel(bool shown) = 0;
  virtual void DropTrailingEmptyLines() = 0;
};

class TTransferDisplay final : public peer::ITransferProgress {
 public:
  enum class TShown { None, Sending, Receiving };

  TTransferDisplay(const ITransferDirections& directions, ITransferDisplayControls& controls, TStatusModel& model,
                   peer::IPeerClock& clock)
      : dirs_(directions), controls_(controls), model_(model), clock_(clock) {}
  // The speed measurement, once it exists.
  void AttachSpeed(peer::TTransferSpeed& speed) { speed_ = &speed; }

  // The transfer the display follows.
  TShown Shown() const { return shown_; }
  // The counts of that transfer, for the speed measurement.
  peer::TTransferCounts Counts() const;

  // ---- ITransferProgress ----
  void ProgressStart(qint32 max, THmGlow glow) override;
  void ProgressPosition(qint32 position) override;
  void SpeedStart(bool sending, qint64 total) override;
  void SpeedBytes(qint64 done) override;
  void SpeedStop() override;
  void SpeedFinal(qint64 done) override;
  void SpeedEnd() override;

 private:
  TTransferDirection Of(TShown which) const;
  // The transfer to follow: the receive while one runs, else the send.
  TShown Wanted() const;
  // The direction a final calculation with `done` bytes belongs to.
  TShown Ending(qint64 done) const;

  const ITransferDirections& dirs_;
  ITransferDisplayControls& controls_;
  TStatusModel& model_;
  peer::IPeerClock& clock_;
  peer::TTransferSpeed* speed_ = nullptr;
  TShown shown_ = TShown::None;
  QDateTime sendingSince_;
  QDateTime receivingSince_;
};

class TMainTransferWindow final : public peer::ITransferWindow {
 public:
  explicit TMainTransferWindow(TfrmMain& main) : m_(main) {}
  bool BinSwitchDown() const override;
  bool TakeErrBinRx() override;
  bool EditorLineTyped() const override;
  void PressEnterInEditor() override;
  void SetSendFileEnabled(bool enabled) override;
  void ShowSmartMsg(const QString& message) override;
  void ShowErrorBoxLater(const QString& message) override;

 private:
  TfrmMain& m_;
};

// The window's controls and the file transfer's counts behind the display.
class TMainTransferProgress final : public peer::ITransferProgress,
                                    private ITransferDirections,
                                    private ITransferDisplayControls {
 public:
  explicit TMainTransferProgress(TfrmMain& main);
  TTransferDisplay& Display() { return display_; }
  const TTransferDisplay& Display() const { return display_; }

  void ProgressStart(qint32 max, THmGlow glow) override { display_.ProgressStart(max, glow); }
  void ProgressPosition(qint32 position) override { display_.ProgressPosition(position); }
  void SpeedStart(bool sending, qint64 total) override { display_.SpeedStart(sending, total); }
  void SpeedBytes(qint64 done) override { display_.SpeedBytes(done); }
  void SpeedStop() override { display_.SpeedStop(); }
  // A transfer's last figures: the status refresh still owed shows them
  // before the display leaves the transfer.
  void SpeedFinal(qint64 done) override;
  void SpeedEnd() override { display_.SpeedEnd(); }

 private:
  TTransferDirection Sending() const override;
  TTransferDirection Receiving() const override;
  void ShowProgress(qint32 max, qint32 position, THmGlow glow) override;
  void ShowProgressPosition(qint32 position) override;
  void ShowPercent(const QString& text) override;
  void ResetSpeedPanel() override;
  void ShowSpeedPanel(bool shown) override;
  void DropTrailingEmptyLines() override;

  TfrmMain& m_;
  TTransferDisplay display_;
};

class TMainSpeedSource final : public peer::ISpeedSource {
 public:
  explicit TMainSpeedSource(TfrmMain& main) : m_(main) {}
  peer::TTransferCounts TransferCounts() const override;
  int StatusRate() const override;

 private:
  TfrmMain& m_;
};
