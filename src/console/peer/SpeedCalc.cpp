#include "console/peer/SpeedCalc.h"

#include <algorithm>
#include <limits>

#include "foundation/MyTools.h"

namespace peer {

namespace {
constexpr qint64 kMax = std::numeric_limits<qint64>::max();
// A single sample stays far enough below the limit that a window of them
// still sums without overflow.
constexpr qint64 kSampleMax = kMax / (4 * TTransferSpeed::kRing);

qint64 Saturate(__int128 v) {
  if (v > static_cast<__int128>(kMax)) return kMax;
  if (v < -static_cast<__int128>(kMax)) return -kMax;
  return static_cast<qint64>(v);
}

int ToInt(qint64 v) {
  return static_cast<int>(std::clamp<qint64>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

QString BitsPerSecond(qint64 v) { return QString::number(v) + QStringLiteral(" b/s"); }
}  // namespace

qint64 MulDivRound(qint64 a, qint64 mul, qint64 den) {
  if (den <= 0) return 0;
  const __int128 p = static_cast<__int128>(a) * mul;
  const bool negative = p < 0;
  const __int128 m = negative ? -p : p;
  __int128 q = m / den;
  const __int128 r = m % den;
  if (2 * r > den || (2 * r == den && (q & 1) != 0)) ++q;
  return Saturate(negative ? -q : q);
}

qint64 WholeSecondsBetween(const QDateTime& from, const QDateTime& to) {
  if (!from.isValid() || !to.isValid()) return 0;
  const qint64 ms = from.msecsTo(to);
  return ms > 0 ? ms / 1000 : 0;
}

void ResetSpeedCalc(TSpeedCalcData& scd, const QDateTime& now) {
  scd.tdtStart = now;
  scd.intBytes = 0;
  scd.intSecElaps = 0;
  scd.intSpeed = 0;
  CalcSpeed(scd, now);
}

void CalcSpeed(TSpeedCalcData& scd, const QDateTime& now) {
  scd.intSecElaps = WholeSecondsBetween(scd.tdtStart, now);
  if (scd.intSecElaps != 0) scd.intSpeed = MulDivRound(std::max<qint64>(scd.intBytes, 0), 8, scd.intSecElaps);
}

// ---- transfer speed ----

QString TTransferSpeed::ElapsedText() const { return HmsText(secElapRaw_); }

void TTransferSpeed::Start() {
  arySpeedA.fill(0);
  arySpeedD.fill(0);
  bytAryPos = 0;
  intSpeedA = intSpeedASum = intSpeedAMax = 0;
  intSpeedD = intSpeedDSum = 0;
  secElapRaw_ = intSecElap = 0;
  intSecRemain = 0;
  intSpeedCntSave = 0;
  lastSampleSec_ = 0;
  lastMarkerSec_ = -1;
  timSpeedGo = clock_.Now();
  running_ = true;
  timer_.start();
}

void TTransferSpeed::Stop() {
  running_ = false;
  timer_.stop();
}

void TTransferSpeed::Continue() {
  running_ = true;
  timer_.start();
}

void TTransferSpeed::Resume(const QDateTime& since, qint64 done) {
  Start();
  if (since.isValid() && since <= timSpeedGo) timSpeedGo = since;
  secElapRaw_ = WholeSecondsBetween(timSpeedGo, clock_.Now());
  intSecElap = secElapRaw_ == 0 ? 1 : secElapRaw_;
  lastSampleSec_ = secElapRaw_;
  intSpeedCntSave = std::max<qint64>(done, 0);
}

void TTransferSpeed::Calc(bool forced) {
  secElapRaw_ = WholeSecondsBetween(timSpeedGo, clock_.Now());
  intSecElap = secElapRaw_ == 0 ? 1 : secElapRaw_;
  panel_.ShowElapsed(HmsText(secElapRaw_));

  // Outside a transfer there are no counts to sample.
  const TTransferCounts counts = src_.TransferCounts();
  if (!counts.running) return;

  // A tick that comes late or early may fall twice into the same second:
  // that second is sampled (and marked) once.
  if (forced || (intSecElap % kSampleSpacing == 0 && intSecElap != lastSampleSec_)) Sample(counts, forced);

  if (forced || (intSecElap % kMarkerSpacing == 0 && intSecElap != lastMarkerSec_)) {
    lastMarkerSec_ = intSecElap;
    qint64 percent = 0;
    if (counts.total > 0 && counts.done > 0) percent = std::clamp<qint64>(MulDivRound(counts.done, 100, counts.total), 0, 100);
    panel_.ChartMarker(src_.StatusRate(), ToInt(intSpeedA), ToInt(intSpeedD), ToInt(percent));
    panel_.ShowSpeeds(BitsPerSecond(intSpeedA), BitsPerSecond(intSpeedAMax), BitsPerSecond(intSpeedD));
  }
}

void TTransferSpeed::Sample(const TTransferCounts& counts, bool forced) {
  const qint64 n = std::max<qint64>(counts.done, 0);
  // The bytes since the previous sample over the seconds since then (2 at
  // the regular spacing; a skipped tick or a forced sample measures its
  // real interval, at least 1 s).
  const qint64 interval = std::max<qint64>(intSecElap - lastSampleSec_, 1);
  const qint64 current = std::min(MulDivRound(std::max<qint64>(n - intSpeedCntSave, 0), 8, interval), kSampleMax);
  const qint64 average = std::min(MulDivRound(n, 8, intSecElap), kSampleMax);
  intSpeedCntSave = n;
  if (!forced || intSecElap > lastSampleSec_) lastSampleSec_ = intSecElap;

  arySpeedA[bytAryPos] = current;
  arySpeedD[bytAryPos] = average;
  bytAryPos = (bytAryPos + 1) % kRing;
  // The slot after the one just written holds the sample of kWindow
  // samples ago (0 while the ring fills): it leaves the window.
  intSpeedASum += current - arySpeedA[bytAryPos];
  intSpeedDSum += average - arySpeedD[bytAryPos];
  intSpeedA = MulDivRound(intSpeedASum, 1, kWindow);
  if (intSpeedA == 0) intSpeedA = 1;
  intSpeedD = MulDivRound(intSpeedDSum, 1, kWindow);
  if (intSpeedD == 0) intSpeedD = 1;
  intSpeedAMax = std::max(intSpeedAMax, intSpeedA);
  intSpeedD = std::min(intSpeedD, intSpeedAMax);

  // intSpeedD is at least 1 here.
  intSecRemain = MulDivRound(std::max<qint64>(counts.total - counts.done, 0), 8, intSpeedD);
  if (intSecElap > kRemainShownAfter && intSpeedD > 0)
    panel_.ShowRemaining(HmsText(intSecRemain), HmsText(Saturate(static_cast<__int128>(secElapRaw_) + intSecRemain)));
  panel_.StatusChanged();
}

}  // namespace peer
