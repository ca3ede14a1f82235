// The transfer display and its speed measurement (TransferDisplay.h).
#include "console/core/TransferDisplay.h"

#include <algorithm>
#include <limits>

#include "console/core/StatusModel.h"

namespace app {

// ---- which transfer the display follows ----

namespace {
qint32 ToPosition(qint64 v) { return static_cast<qint32>(std::clamp<qint64>(v, 0, std::numeric_limits<qint32>::max())); }
}  // namespace

TTransferDirection TTransferDisplay::Of(TShown which) const {
  switch (which) {
    case TShown::Sending: return dirs_.Sending();
    case TShown::Receiving: return dirs_.Receiving();
    case TShown::None: break;
  }
  return {};
}

TTransferDisplay::TShown TTransferDisplay::Wanted() const {
  if (dirs_.Receiving().running) return TShown::Receiving;
  if (dirs_.Sending().running) return TShown::Sending;
  return TShown::None;
}

TTransferDisplay::TShown TTransferDisplay::Ending(qint64 done) const {
  const TTransferDirection tx = dirs_.Sending();
  const TTransferDirection rx = dirs_.Receiving();
  if (tx.running != rx.running) return tx.running ? TShown::Sending : TShown::Receiving;
  if (!tx.running) return shown_;
  // Both run: the one that has just reached its size ends; a cut ends the
  // receive first.
  const bool txComplete = tx.done == done && tx.done == tx.total;
  const bool rxComplete = rx.done == done && rx.done == rx.total;
  return txComplete && !rxComplete ? TShown::Sending : TShown::Receiving;
}

peer::TTransferCounts TTransferDisplay::Counts() const {
  if (shown_ == TShown::None) return {};
  const TTransferDirection d = Of(shown_);
  return {true, d.done, d.total};
}

void TTransferDisplay::ProgressStart(qint32 max, THmGlow glow) {
  const TShown which = glow == THmGlow::Red ? TShown::Sending : TShown::Receiving;
  (which == TShown::Sending ? sendingSince_ : receivingSince_) = clock_.Now();
  // A send that starts while a file comes in waits for it to end: the
  // display stays with the receive, as the data mode does.
  if (Wanted() != which) return;
  shown_ = which;
  model_.ResetTransfer();
  view_.ShowProgress(max, 0, glow);
}

void TTransferDisplay::ProgressPosition(qint32) {
  // The position of the transfer shown, whichever direction reported.
  if (shown_ != TShown::None) view_.ShowProgressPosition(ToPosition(Of(shown_).done));
}

// The speed panel and chart start afresh with a zero marker, scaled to the
// top rate of the modem's current level (at least 1 b/s).
void TTransferDisplay::SpeedStart(bool sending, qint64) {
  if (shown_ == (sending ? TShown::Sending : TShown::Receiving)) {
    view_.ResetSpeedPanel(std::max(1, chartTop_ ? chartTop_() : 0));
    if (speed_ != nullptr) speed_->Start();
    view_.ShowSpeedPanel(true);
  }
  view_.DropTrailingEmptyLines();
}

// The speed reads the counts itself at every tick of its timer.
void TTransferDisplay::SpeedBytes(qint64) {}

void TTransferDisplay::SpeedStop() {
  if (speed_ != nullptr) speed_->Stop();
}

void TTransferDisplay::SpeedFinal(qint64 done) {
  // The last figures of the transfer shown; another one ending leaves them.
  if (speed_ != nullptr && shown_ != TShown::None && Ending(done) == shown_) speed_->ForceCalc();
}

void TTransferDisplay::SpeedEnd() {
  const TShown next = Wanted();
  if (next == TShown::None) {
    shown_ = TShown::None;
    view_.ShowSpeedPanel(false);
    view_.DropTrailingEmptyLines();
    return;
  }
  if (next == shown_) {
    // The other direction ended: the one shown goes on as it was.
    if (speed_ != nullptr) speed_->Continue();
    return;
  }
  // The transfer shown ended and the other one goes on: the display turns
  // to it, with its own range, colour, count, percentage and time.
  shown_ = next;
  const bool sending = next == TShown::Sending;
  const TTransferDirection d = Of(next);
  view_.ShowProgress(ToPosition(d.total), ToPosition(d.done), sending ? THmGlow::Red : THmGlow::Green);
  model_.ResetTransfer();
  view_.ShowPercent(model_.TransferLook(sending, d.done, d.total).percent);
  if (speed_ != nullptr) speed_->Resume(sending ? sendingSince_ : receivingSince_, d.done);
  view_.ShowSpeedPanel(true);
}

// ---- the model the core owns ----

TTransferDisplayModel::TTransferDisplayModel(const ITransferDirections& directions, ITransferDisplayView& view,
                                             TStatusModel& model, peer::IPeerClock& clock,
                                             const TTimerSource& timers, TRates rates)
    : timSpeed(timers, 1000),
      view_(view),
      rates_(std::move(rates)),
      display_(directions, view, model, clock, rates_.levelTop),
      speed_(*this, view, timSpeed, clock) {
  timSpeed.SetPrecise();
  timSpeed.SetHandler([this] { speed_.timSpeedTimer(); });
  display_.AttachSpeed(speed_);
}

void TTransferDisplayModel::EndAll() {
  display_.SpeedEnd();
  timSpeed.stop();
}

void TTransferDisplayModel::SpeedFinal(qint64 done) {
  display_.SpeedFinal(done);
  view_.FlushStatus();
}

}  // namespace app
