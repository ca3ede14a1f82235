// Status refreshes on a virtual clock: while coalescing, any stream of
// requests gives at most four refreshes in a second and never leaves a
// change unshown for longer than the interval; otherwise every request
// runs at once.
#include "console/views/StatusRefresh.h"

#include <gtest/gtest.h>

#include <QList>
#include <algorithm>

#include "support/VirtualTimers.h"

namespace {

class StatusRefreshTest : public ::testing::Test {
 protected:
  // Something shown changes and a refresh is asked for.
  void Change() {
    ++changes_;
    if (oldestUnshownMs_ < 0) oldestUnshownMs_ = clock_.Now();
    refresh_.Request();
  }
  // Refreshes within the second that ends at `endMs`.
  int RefreshesInSecondBefore(qint64 endMs) const {
    return static_cast<int>(std::count_if(refreshedAt_.begin(), refreshedAt_.end(),
                                          [endMs](qint64 t) { return t > endMs - 1000 && t <= endMs; }));
  }
  // The longest a change has waited to be shown.
  qint64 worstWaitMs_ = 0;
  qint64 oldestUnshownMs_ = -1;
  int changes_ = 0;
  int shown_ = 0;  // changes the last refresh showed
  bool coalescing_ = true;
  QList<qint64> refreshedAt_;
  VirtualTimers clock_;
  TStatusRefresh refresh_{clock_.Source(),
                          [this] {
                            refreshedAt_ << clock_.Now();
                            shown_ = changes_;
                            if (oldestUnshownMs_ >= 0)
                              worstWaitMs_ = std::max(worstWaitMs_, clock_.Now() - oldestUnshownMs_);
                            oldestUnshownMs_ = -1;
                          },
                          [this] { return coalescing_; }};
};

// Requests at several paces over five seconds: at most four refreshes in
// any second, each change shown within the interval, the last one shown,
// and no refresh while nothing changes.
TEST_F(StatusRefreshTest, CoalescedRequestsStayWithinFourASecondAndShowEveryChangeInTime) {
  const struct {
    int everyMs;
    int perStep;  // requests at each step
  } paces[] = {{1, 1}, {10, 1}, {10, 5}, {33, 1}, {100, 2}, {249, 1}, {251, 1}, {400, 3}};
  for (const auto& pace : paces) {
    SCOPED_TRACE(::testing::Message() << "every " << pace.everyMs << " ms, " << pace.perStep << " at a time");
    refreshedAt_.clear();
    worstWaitMs_ = 0;
    const qint64 start = clock_.Now();
    while (clock_.Now() - start < 5000) {
      for (int i = 0; i < pace.perStep; ++i) Change();
      clock_.Advance(pace.everyMs);
    }
    clock_.Advance(TStatusRefresh::kIntervalMs);
    EXPECT_EQ(shown_, changes_) << "the last change never showed";
    EXPECT_FALSE(refresh_.Pending());
    EXPECT_LE(worstWaitMs_, TStatusRefresh::kIntervalMs);
    for (qint64 end = start + 1000; end <= clock_.Now(); end += 10)
      ASSERT_LE(RefreshesInSecondBefore(end), 4) << "second ending at " << end - start << " ms";
    // Quiet: the interval ends and nothing more is drawn.
    const qsizetype quiet = refreshedAt_.size();
    clock_.Advance(3000);
    EXPECT_EQ(refreshedAt_.size(), quiet);
  }
}

// The first request after a quiet spell runs at once; so does every
// request while not coalescing, however close together.
TEST_F(StatusRefreshTest, RunsAtOnceAfterQuietAndWhileNotCoalescing) {
  clock_.Advance(1000);
  Change();
  EXPECT_EQ(refreshedAt_, QList<qint64>{1000});
  Change();
  EXPECT_EQ(refreshedAt_.size(), 1);
  EXPECT_TRUE(refresh_.Pending());

  coalescing_ = false;
  for (int i = 0; i < 50; ++i) Change();
  EXPECT_EQ(refreshedAt_.size(), 51);
  EXPECT_EQ(shown_, changes_);
  EXPECT_FALSE(refresh_.Pending()) << "a refresh owed from before was left waiting";
  clock_.Advance(1000);
  EXPECT_EQ(refreshedAt_.size(), 51);

  // Coalescing again: the burst's first request is not held back by an
  // interval that began while not coalescing.
  coalescing_ = true;
  Change();
  EXPECT_EQ(refreshedAt_.size(), 52);
}

// A flush shows what is owed at once and lets the next request through;
// with nothing owed it draws nothing.
TEST_F(StatusRefreshTest, FlushShowsWhatIsOwedAtOnce) {
  Change();
  Change();
  Change();
  ASSERT_EQ(refreshedAt_.size(), 1);
  clock_.Advance(100);
  refresh_.Flush();
  EXPECT_EQ(refreshedAt_.size(), 2);
  EXPECT_EQ(refreshedAt_.last(), 100);
  EXPECT_EQ(shown_, changes_);
  refresh_.Flush();
  EXPECT_EQ(refreshedAt_.size(), 2);
  clock_.Advance(1000);
  EXPECT_EQ(refreshedAt_.size(), 2) << "the flushed refresh ran once more at the interval's end";
  Change();
  EXPECT_EQ(refreshedAt_.size(), 3);
}

// A request made while the status is being drawn (a control's change that
// asks again) is drawn once more at the end of the interval, not inside.
TEST(StatusRefresh, RequestFromInsideTheRefreshWaitsForTheInterval) {
  VirtualTimers clock;
  int runs = 0;
  TStatusRefresh* self = nullptr;
  bool coalescing = false;
  TStatusRefresh refresh(
      clock.Source(),
      [&] {
        ++runs;
        if (runs == 1) self->Request();
      },
      [&] { return coalescing; });
  self = &refresh;
  refresh.Request();
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(refresh.Pending());
  clock.Advance(TStatusRefresh::kIntervalMs);
  EXPECT_EQ(runs, 2);
  clock.Advance(TStatusRefresh::kIntervalMs * 4);
  EXPECT_EQ(runs, 2);
}

}  // namespace
