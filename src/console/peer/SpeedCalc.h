#pragma once
// Speed figures of the link: the receive speed of a connection
// (TSpeedCalcData with ResetSpeedCalc / CalcSpeed) and the transfer speed
// of a running file transfer (TTransferSpeed, the 1 s speed timer), with
// its sampling window, means, top speed, remaining time and chart markers.
//
// All arithmetic is 64-bit with saturation: no count, however large, wraps
// or divides by zero.  Time comes from an injectable clock.
//
// What the core's transfer display and status refresh call:
//   TTransferSpeed::Start / Stop      the transfer starts / its result is
//                                     logged (the transfer code does both);
//   TTransferSpeed::timSpeedTimer     every tick of the 1 s speed timer;
//   TTransferSpeed::ForceCalc         once more when the result is logged;
//   CalcSpeed / ResetSpeedCalc        status refresh, connection reset and
//                                     the double click on the speed label.

#include <QDateTime>
#include <QString>
#include <array>
#include <cstdint>

#include "console/common/Types.h"
#include "console/peer/PeerPorts.h"
#include "foundation/ViewTimer.h"

namespace peer {

// a × mul / den to the nearest integer, halves to the even one (den > 0);
// saturates at the 64-bit limits instead of wrapping.  0 for den <= 0.
qint64 MulDivRound(qint64 a, qint64 mul, qint64 den);
// Whole seconds from `from` to `to`, truncated; 0 when `to` is earlier or
// either is invalid.
qint64 WholeSecondsBetween(const QDateTime& from, const QDateTime& to);

// Restarts the measurement at `now`: no bytes, no seconds, no speed.
void ResetSpeedCalc(TSpeedCalcData& scd, const QDateTime& now);
// Seconds since the start; once at least one has passed, the speed is the
// bytes × 8 over the seconds, to the nearest integer.  Within the first
// second the speed keeps its value.
void CalcSpeed(TSpeedCalcData& scd, const QDateTime& now);

// The counts of the file transfer in progress (bytes done and the size,
// of the direction that runs).
struct TTransferCounts {
  bool running = false;  // a file is being sent or received
  qint64 done = 0;
  qint64 total = 0;
};

class ISpeedSource {
 public:
  virtual ~ISpeedSource() = default;
  virtual TTransferCounts TransferCounts() const = 0;
  // The nominal rate of the modem's current protocol and speed level.
  virtual int StatusRate() const = 0;
};

// The speed panel and the speed chart: what they draw, and the status
// display they belong to.
class ISpeedPanel {
 public:
  virtual ~ISpeedPanel() = default;
  // lblTimeElap.
  virtual void ShowElapsed(const QString& hms) = 0;
  // lblTimeRemain and lblTimeTrans (elapsed plus remaining).
  virtual void ShowRemaining(const QString& remainHms, const QString& totalHms) = 0;
  // The chart: SpeedLevel := speedLevel, InsertMarker(speedA, speedD,
  // percent), then its retry mark cleared.
  virtual void ChartMarker(int speedLevel, int speedA, int speedD, int percent) = 0;
  // lblSpeedA, lblSpeedAMax, lblSpeedD, each "<n> b/s".
  virtual void ShowSpeeds(const QString& speedA, const QString& speedAMax, const QString& speedD) = 0;
  // New figures were sampled: the status display owes a redraw.
  virtual void StatusChanged() = 0;
};

class TTransferSpeed {
 public:
  static constexpr int kRing = 20;    // slots of each sample ring
  static constexpr int kWindow = 19;  // samples in a mean
  static constexpr qint64 kSampleSpacing = 2;  // seconds between samples
  static constexpr qint64 kMarkerSpacing = 5;  // seconds between chart markers
  static constexpr qint64 kRemainShownAfter = 6;

  // `timer` is the 1 s speed timer: the measurement starts and stops it,
  // its owner has it call timSpeedTimer.
  TTransferSpeed(ISpeedSource& source, ISpeedPanel& panel, TWindowTimer& timer, IPeerClock& clock)
      : src_(source), panel_(panel), timer_(timer), clock_(clock) {}

  // A transfer starts: history, sums and top speed cleared, start time now,
  // speed timer on.
  void Start();
  // The speed timer off.
  void Stop();
  // The speed timer on again after Stop, the figures of the transfer kept
  // (another transfer ended meanwhile; this one goes on).
  void Continue();
  // The measurement turns to a transfer that has been running since
  // `since` with `done` bytes moved so far: history, sums and top speed
  // cleared, the elapsed time counted from `since`, the next sample
  // measuring only what moves from now on; speed timer on.
  void Resume(const QDateTime& since, qint64 done);
  // One tick of the 1 s speed timer.
  void timSpeedTimer() { Calc(false); }
  // The calculation the transfer result runs once more: a sample and a
  // chart marker whatever the second.
  void ForceCalc() { Calc(true); }

  // ---- figures (bit/s, seconds) ----
  qint64 SecElap() const { return intSecElap; }  // at least 1 after a calculation
  QString ElapsedText() const;  // "hh:mm:ss"
  qint64 SpeedA() const { return intSpeedA; }
  qint64 SpeedAMax() const { return intSpeedAMax; }
  qint64 SpeedD() const { return intSpeedD; }
  qint64 RemainSeconds() const { return intSecRemain; }
  bool Running() const { return running_; }

 private:
  void Calc(bool forced);
  void Sample(const TTransferCounts& counts, bool forced);

  ISpeedSource& src_;
  ISpeedPanel& panel_;
  TWindowTimer& timer_;
  IPeerClock& clock_;

  std::array<qint64, kRing> arySpeedA{};
  std::array<qint64, kRing> arySpeedD{};
  int bytAryPos = 0;
  qint64 intSpeedA = 0;
  qint64 intSpeedASum = 0;
  qint64 intSpeedAMax = 0;
  qint64 intSpeedD = 0;
  qint64 intSpeedDSum = 0;
  QDateTime timSpeedGo;
  qint64 secElapRaw_ = 0;  // elapsed whole seconds as measured
  qint64 intSecElap = 0;   // the same, at least 1
  qint64 intSecRemain = 0;
  qint64 intSpeedCntSave = 0;
  qint64 lastSampleSec_ = 0;   // second of the previous sample
  qint64 lastMarkerSec_ = -1;  // second of the previous chart marker
  bool running_ = false;
};

}  // namespace peer
