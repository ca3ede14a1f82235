// The pacer on the main thread, in real time.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/Platform.h"
#include "support/HmLoop.h"
#include "support/VirtualTimers.h"

namespace {

// Runs the event loop until `done` holds, at most `maxMs`.
bool WaitFor(const std::function<bool()>& done, int maxMs) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < maxMs) platform::RunEventsFor(5);
  return done();
}

struct PacerRun {
  TPollHostmode pacer;
  QList<qint64> stepAt;
  QStringList info, errors;
  QElapsedTimer clock;
  std::function<void()> extra;
  PacerRun() {
    pacer.OnLogInfo = [this](const QString& s) { info << s; };
    pacer.OnLogError = [this](const QString& s) { errors << s; };
    pacer.DoOnPolling = [this] {
      stepAt << clock.elapsed();
      if (extra) extra();
    };
    clock.start();
  }
};

TEST(Pacer, SlowWaitIs200MsBetweenSteps) {
  PacerRun r;
  r.pacer.Start();
  EXPECT_EQ(r.info, QStringList{"TPollHostmode - Thread CREATE!"});
  ASSERT_TRUE(WaitFor([&] { return r.stepAt.size() >= 3; }, 3000));
  EXPECT_GE(r.stepAt[0], 199);
  for (int i = 1; i < r.stepAt.size(); ++i) EXPECT_GE(r.stepAt[i] - r.stepAt[i - 1], 199);
}

TEST(Pacer, FastWaitIs10Ms) {
  PacerRun r;
  r.pacer.SetFast(true);
  EXPECT_EQ(r.pacer.CurrentWaitMs(), 10);
  r.pacer.Start();
  ASSERT_TRUE(WaitFor([&] { return r.stepAt.size() >= 20; }, 3000));
  for (int i = 1; i < r.stepAt.size(); ++i) EXPECT_GE(r.stepAt[i] - r.stepAt[i - 1], 9);
  r.pacer.SetFast(false);
  EXPECT_EQ(r.pacer.CurrentWaitMs(), 200);
}

TEST(Pacer, TerminateInsideAStepEndsAfterIt) {
  PacerRun r;
  QSignalSpy finished(&r.pacer, &TPollHostmode::finished);
  r.pacer.SetFast(true);
  r.extra = [&] {
    if (r.stepAt.size() == 2) {
      r.pacer.Terminate();
      EXPECT_TRUE(r.pacer.IsRunning());  // still inside the step
    }
  };
  r.pacer.Start();
  ASSERT_TRUE(finished.wait(3000));
  EXPECT_FALSE(r.pacer.IsRunning());
  ASSERT_FALSE(r.info.isEmpty());
  EXPECT_EQ(r.info.last(), "TPollHostmode - Thread TERMINATE!");
  platform::RunEventsFor(100);
  EXPECT_EQ(r.stepAt.size(), 2);
}

TEST(Pacer, ErrorInAStepIsLoggedAndPacingGoesOn) {
  PacerRun r;
  r.pacer.SetFast(true);
  r.extra = [&] {
    if (r.stepAt.size() == 1) throw std::runtime_error("boom");
  };
  r.pacer.Start();
  ASSERT_TRUE(WaitFor([&] { return r.stepAt.size() >= 3; }, 3000));
  EXPECT_EQ(r.errors, QStringList{"TPollHostmode - poll step error: boom"});
}

// The pacer on the timers handed in: its steps fall exactly on the waits of
// the clock they come from, the pace changes at the next wait, and a stop
// leaves no timer armed.
TEST(Pacer, RunsOnTheTimersHandedIn) {
  VirtualTimers clock;
  QList<qint64> stepAt;
  {
    TPollHostmode pacer(clock.Source());
    pacer.DoOnPolling = [&] {
      stepAt << clock.Now();
      if (stepAt.size() == 2) pacer.SetFast(true);
    };
    pacer.Start();
    clock.Advance(199);
    EXPECT_TRUE(stepAt.isEmpty());
    clock.Advance(1 + 200 + 10 + 10);
    EXPECT_EQ(stepAt, (QList<qint64>{200, 400, 410, 420}));
    pacer.Terminate();
    EXPECT_FALSE(pacer.IsRunning());
    clock.Advance(1000);
    EXPECT_EQ(stepAt.size(), 4);
  }
}

// The engine with its real pacer: the start commands go out in order on the
// pacer's beat, and the stop state ends the pacer.
TEST(Pacer, EngineRunsOnTheRealPacer) {
  HmLoop loop;
  loop.pacing = false;
  loop.modem.SetOutput([&loop](const QByteArray& chunk) {
    QMetaObject::invokeMethod(
        qApp, [&loop, chunk] { loop.engine.DoModemRx(chunk); }, Qt::QueuedConnection);
  });
  loop.StartHostmode("MYCALL", "BC1", true, true);
  ASSERT_NE(Drive(loop.engine).poll.Pacer(), nullptr);
  EXPECT_TRUE(loop.LogTexts(0).contains("TPollHostmode - Thread CREATE!"));
  ASSERT_TRUE(WaitFor([&] { return loop.modem.ExecutedTexts().size() >= 9; }, 15000));
  EXPECT_EQ(loop.modem.ExecutedTexts().mid(0, 3), (QStringList{"4:IMYCALL", "4:BMBC1", "0:MN"}));
  loop.engine.RequestStop();
  ASSERT_TRUE(WaitFor([&] { return loop.deinitCalls > 0; }, 15000));
  EXPECT_EQ(Drive(loop.engine).poll.Pacer(), nullptr);
  ASSERT_TRUE(WaitFor([&] { return loop.LogTexts(0).contains("TPollHostmode - Thread TERMINATE!"); }, 1000));
  EXPECT_TRUE(loop.modem.Errors().isEmpty());
}

}  // namespace
