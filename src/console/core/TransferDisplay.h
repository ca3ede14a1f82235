#pragma once
// The transfer display: which transfer the one progress bar, the
// percentage and the speed panel follow, and the transfer speed measured
// on its 1 s timer.  The console core owns it; the window only draws what
// it is told through ITransferDisplayView.
//
// Sending and receiving can overlap (a file arrives while one of ours is
// still being echoed).  The window has one progress bar, one percentage and
// one speed panel: TTransferDisplay decides which transfer they follow (the
// receive while one runs, as the data mode does) and turns them to the
// transfer still running when the one shown ends.

#include <QDateTime>
#include <functional>

#include "console/peer/FileTransfer.h"
#include "console/peer/SpeedCalc.h"
#include "foundation/ViewTimer.h"

namespace app {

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

// The file transfer's two directions.
class TFileTransferDirections final : public ITransferDirections {
 public:
  explicit TFileTransferDirections(const peer::TFileTransfer& ft) : ft_(ft) {}
  TTransferDirection Sending() const override { return {ft_.TxRunning(), ft_.BinTxIst(), ft_.BinTxMax()}; }
  TTransferDirection Receiving() const override { return {ft_.RxRunning(), ft_.BinRxIst(), ft_.BinRxMax()}; }

 private:
  const peer::TFileTransfer& ft_;
};

// The window's role for the transfer display: it draws, nothing more.  The
// speed measurement draws on its speed panel directly.
class ITransferDisplayView : public peer::ISpeedPanel {
 public:
  // mpbMain: range 0..max at `position`, in the direction's glow.
  virtual void ShowProgress(qint32 max, qint32 position, THmGlow glow) = 0;
  // The bar's position changed: it moves with the next status refresh.
  virtual void ShowProgressPosition(qint32 position) = 0;
  // lblPercent.
  virtual void ShowPercent(const QString& text) = 0;
  // A transfer starts: the times read "00:00:00", the speeds and the
  // percentage are emptied, the chart is scaled to `chartTop` bit/s,
  // cleared and given its zero marker.
  virtual void ResetSpeedPanel(int chartTop) = 0;
  // The speed panel and the chart shown; hiding them first puts the
  // remaining time back to "00:00:00".
  virtual void ShowSpeedPanel(bool shown) = 0;
  virtual void DropTrailingEmptyLines() = 0;
  // The status refresh still owed (StatusChanged) run now.
  virtual void FlushStatus() = 0;
};

class TTransferDisplay final : public peer::ITransferProgress {
 public:
  enum class TShown { None, Sending, Receiving };

  // `chartTop`: the top rate of the modem's current level, the speed
  // chart's scale.
  TTransferDisplay(const ITransferDirections& directions, ITransferDisplayView& view, TStatusModel& model,
                   peer::IPeerClock& clock, std::function<int()> chartTop)
      : dirs_(directions), view_(view), model_(model), clock_(clock), chartTop_(std::move(chartTop)) {}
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
  ITransferDisplayView& view_;
  TStatusModel& model_;
  peer::IPeerClock& clock_;
  std::function<int()> chartTop_;
  peer::TTransferSpeed* speed_ = nullptr;
  TShown shown_ = TShown::None;
  QDateTime sendingSince_;
  QDateTime receivingSince_;
};

// The transfer display with its speed measurement and 1 s speed timer, as
// the file transfer reports to it.
class TTransferDisplayModel final : public peer::ITransferProgress, private peer::ISpeedSource {
 public:
  struct TRates {
    // The nominal rate of the modem's current protocol and speed level.
    std::function<int()> status;
    // The top rate of the modem's current level (the chart's scale).
    std::function<int()> levelTop;
  };

  TTransferDisplayModel(const ITransferDirections& directions, ITransferDisplayView& view, TStatusModel& model,
                        peer::IPeerClock& clock, const TTimerSource& timers, TRates rates);
  TTransferDisplayModel(const TTransferDisplayModel&) = delete;
  TTransferDisplayModel& operator=(const TTransferDisplayModel&) = delete;

  const TTransferDisplay& Display() const { return display_; }
  const peer::TTransferSpeed& Speed() const { return speed_; }

  // The 1 s speed timer: runs while the transfer shown moves.
  TWindowTimer timSpeed;

  // ---- ITransferProgress ----
  void ProgressStart(qint32 max, THmGlow glow) override { display_.ProgressStart(max, glow); }
  void ProgressPosition(qint32 position) override { display_.ProgressPosition(position); }
  void SpeedStart(bool sending, qint64 total) override { display_.SpeedStart(sending, total); }
  void SpeedBytes(qint64 done) override { display_.SpeedBytes(done); }
  void SpeedStop() override { display_.SpeedStop(); }
  // A transfer's last figures: the status refresh still owed shows them
  // before the display leaves the transfer.
  void SpeedFinal(qint64 done) override;
  void SpeedEnd() override { display_.SpeedEnd(); }
  // No transfer is left to show: the display leaves the one it follows
  // (nothing is logged) and the speed timer stops.
  void EndAll();

 private:
  // ---- ISpeedSource ----
  peer::TTransferCounts TransferCounts() const override { return display_.Counts(); }
  int StatusRate() const override { return rates_.status ? rates_.status() : 0; }

  ITransferDisplayView& view_;
  TRates rates_;
  TTransferDisplay display_;
  peer::TTransferSpeed speed_;
};

}  // namespace app
