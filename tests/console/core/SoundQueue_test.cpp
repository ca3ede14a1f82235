// The sound queue on virtual time: the main timer's ticks and the player's
// ends take the queued sounds one at a time.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>

#include "console/core/SoundQueue.h"
#include "support/VirtualTimers.h"

namespace {

using namespace app;

// A player that records what it was given and ends when told.
class TFakeWaveOut : public IWaveOut {
 public:
  // Open keeps only the file's base name, so the tests compare names and not the temporary
  // directory's path. When the name matches failOn, Open throws before current changes, and Play
  // would then replay the previous name.
  void Open(const QString& fileName) override {
    if (failOn == QFileInfo(fileName).fileName()) throw std::runtime_error("player broke");
    current = QFileInfo(fileName).fileName();
  }
  // Play appends the name Open last recorded and marks the player busy. With endsAtOnce it clears
  // the flag again and calls onEnd from inside Play, so the queue is re-entered during its own
  // call.
  void Play() override {
    played << current;
    playing = true;
    if (endsAtOnce && onEnd) {
      playing = false;
      onEnd();
    }
  }
  bool IsPlaying() const override { return playing; }
  // End stands for a playback finishing. It clears playing before calling onEnd, so the
  // PlayNextWave that onEnd triggers sees an idle player.
  void End() {
    playing = false;
    if (onEnd) onEnd();
  }
  QString current;
  QStringList played;
  bool playing = false;
  bool endsAtOnce = false;  // an unplayable file: the end comes inside Play
  QString failOn;           // Open throws for this file
  std::function<void()> onEnd;
};

// Each test, and each case of Sequences, starts from Reset, so no queue, timer or player state
// carries over.
class SoundQueueRig : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  // A new queue on a new timer, the player idle.
  void Reset() {
    ASSERT_TRUE(dir_.isValid());
    player_ = TFakeWaveOut();
    failures_.clear();
    // Every listed wave is written as a small stub in the temporary directory. HfMirbakCon.wav is
    // not among them, so event 12 names a file that does not exist.
    for (const char* f : {"AleLinked.wav", "AleCleared.wav", "success.wav", "TimeOut.wav", "HfDisc.wav"}) {
      QFile wav(dir_.filePath(f));
      ASSERT_TRUE(wav.open(QIODevice::WriteOnly));
      wav.write("RIFF....WAVE");
    }
    // The timer comes from the virtual timers, so only Advance makes it tick. With a 1000 ms
    // interval, Advance(1000) gives exactly one tick.
    timer_ = timers_.Source()();
    timer_->SetInterval(1000);
    // The setup is read through the lambda on each use, so tests that change setup_ after Reset
    // (soundOn, soundCard) take effect at once.
    queue_ = std::make_unique<TSoundQueue>(*timer_, [this] { return setup_; });
    // As the window does: each tick and each end of a playback take the next.
    timer_->OnTimer = [this] { queue_->PlayNextWave(); };
    player_.onEnd = [this] { queue_->PlayNextWave(); };
    queue_->SetPlayer(&player_);
    queue_->OnPlayerFailed = [this](const QString& m) { failures_ << m; };
    // The path ends in a slash and both flags start true, so by default sounds are played.
    setup_ = {dir_.path() + "/", true, true};
    timer_->Start();
  }
  QStringList QueuedNames() const {
    QStringList out;
    // Waves holds full paths; only base names are compared.
    for (const QString& p : queue_->Waves()) out << QFileInfo(p).fileName();
    return out;
  }
  QTemporaryDir dir_;
  VirtualTimers timers_;
  std::unique_ptr<ITimer> timer_;
  std::unique_ptr<TSoundQueue> queue_;
  TFakeWaveOut player_;
  TSoundSetup setup_;
  QStringList failures_;
};

// Sequences of events: what plays at each step and what still waits.
TEST_F(SoundQueueRig, Sequences) {
  // kWave queues the event in arg, kTick advances one timer interval, kEnd finishes the current
  // playback, kSoundOff and kSoundOn flip the setup, and kPlaying marks the player busy without
  // calling Play.
  enum Op { kWave, kTick, kEnd, kSoundOff, kSoundOn, kPlaying };
  struct Step {
    Op op;
    int arg = 0;
  };
  struct Case {
    const char* name;
    QList<Step> steps;
    QStringList played;
    QStringList left;
  };
  // Trace of "queued while playing": event 1 plays at once on the idle player, which then stays
  // busy. Events 15 and 24 are therefore queued. The tick takes success.wav, leaving TimeOut.wav.
  // In "switched off while queued", the tick drops AleLinked.wav unplayed and success.wav still
  // waits.
  const QList<Case> cases = {
      {"idle player: at once", {{kWave, 1}}, {"AleLinked.wav"}, {}},
      {"queued while playing: one per tick",
       {{kWave, 1}, {kWave, 15}, {kWave, 24}, {kTick}},
       {"AleLinked.wav", "success.wav"},
       {"TimeOut.wav"}},
      {"the end of a playback takes the next",
       {{kWave, 1}, {kWave, 15}, {kEnd}, {kEnd}},
       {"AleLinked.wav", "success.wav"},
       {}},
      {"the same sound twice plays twice",
       {{kWave, 13}, {kWave, 13}, {kTick}},
       {"HfDisc.wav", "HfDisc.wav"},
       {}},
      {"busy player: only queued", {{kPlaying}, {kWave, 2}, {kWave, 2}}, {}, {"AleCleared.wav", "AleCleared.wav"}},
      {"switched off: nothing queued", {{kSoundOff}, {kWave, 1}, {kTick}}, {}, {}},
      {"switched off while queued: dropped unplayed, one per tick",
       {{kPlaying}, {kWave, 1}, {kWave, 15}, {kSoundOff}, {kTick}},
       {},
       {"success.wav"}},
      {"switched on again: the rest plays",
       {{kPlaying}, {kWave, 1}, {kWave, 15}, {kSoundOff}, {kTick}, {kSoundOn}, {kTick}},
       {"success.wav"},
       {}},
      {"missing file or event outside 1..32", {{kWave, 12}, {kWave, 0}, {kWave, 33}, {kTick}}, {}, {}},
      {"a tick with nothing queued plays nothing", {{kTick}, {kTick}}, {}, {}},
  };
  for (const Case& c : cases) {
    Reset();
    for (const Step& s : c.steps) {
      switch (s.op) {
        case kWave: queue_->PlayWave(s.arg); break;
        case kTick: timers_.Advance(1000); break;
        case kEnd: player_.End(); break;
        case kSoundOff: setup_.soundOn = false; break;
        case kSoundOn: setup_.soundOn = true; break;
        case kPlaying: player_.playing = true; break;
      }
    }
    EXPECT_EQ(player_.played, c.played) << c.name;
    EXPECT_EQ(QueuedNames(), c.left) << c.name;
    // Every sequence, including drops and empty ticks, must leave the main timer running.
    EXPECT_TRUE(timer_->IsActive()) << c.name;
    EXPECT_TRUE(failures_.isEmpty()) << c.name;
  }
}

// Without a sound card, PlayWave queues nothing, yet Exists turns true after the first call.
TEST_F(SoundQueueRig, NoSoundCardQueuesNothingButTheQueueExists) {
  setup_.soundCard = false;
  EXPECT_FALSE(queue_->Exists());
  queue_->PlayWave(1);
  EXPECT_TRUE(queue_->Exists());
  EXPECT_TRUE(queue_->Waves().isEmpty());
  EXPECT_TRUE(player_.played.isEmpty());
}

TEST_F(SoundQueueRig, BeforeTheFirstWaveTicksTakeNothing) {
  // A tick before any sound was asked for has no queue to look at.
  timers_.Advance(3000);
  EXPECT_FALSE(queue_->Exists());
  EXPECT_TRUE(player_.played.isEmpty());
}

// While the main timer is stopped, neither a direct PlayNextWave nor an end of playback takes the
// queued sound. Once the timer runs again, the same call plays it.
TEST_F(SoundQueueRig, StoppedMainTimerHoldsTheQueue) {
  player_.playing = true;
  queue_->PlayWave(2);
  timer_->Stop();
  queue_->PlayNextWave();
  player_.End();
  EXPECT_EQ(QueuedNames(), QStringList{"AleCleared.wav"});
  EXPECT_FALSE(timer_->IsActive());
  timer_->Start();
  queue_->PlayNextWave();
  EXPECT_EQ(player_.played, QStringList{"AleCleared.wav"});
  EXPECT_TRUE(timer_->IsActive());
}

// Taking a sound restarts the tick period from that moment. The second sound therefore waits a
// full interval after the end at 600 ms, not until the original 1000 ms tick.
TEST_F(SoundQueueRig, TakingASoundStartsANewTickPeriod) {
  player_.playing = true;
  queue_->PlayWave(1);
  queue_->PlayWave(15);
  timers_.Advance(600);
  player_.End();  // takes "AleLinked.wav" at 600 ms: the next tick is due at 1600
  EXPECT_EQ(player_.played, QStringList{"AleLinked.wav"});
  timers_.Advance(999);
  EXPECT_EQ(player_.played, QStringList{"AleLinked.wav"});
  timers_.Advance(1);
  EXPECT_EQ(player_.played, (QStringList{"AleLinked.wav", "success.wav"}));
}

TEST_F(SoundQueueRig, AnEndReportedInsidePlayWaitsForTheNextTrigger) {
  // An unplayable file ends at once, inside Play: that nested call finds
  // the gate closed and takes nothing; the next tick takes the next.
  player_.endsAtOnce = true;
  player_.playing = true;
  queue_->PlayWave(1);
  queue_->PlayWave(15);
  // The busy flag is cleared only after both sounds are queued, so the first tick finds the player
  // idle.
  player_.playing = false;
  timers_.Advance(1000);
  EXPECT_EQ(player_.played, QStringList{"AleLinked.wav"});
  EXPECT_EQ(QueuedNames(), QStringList{"success.wav"});
  timers_.Advance(1000);
  EXPECT_EQ(player_.played, (QStringList{"AleLinked.wav", "success.wav"}));
}

// Open's exception is caught: its message reaches OnPlayerFailed, that sound is dropped and the
// timer keeps running.
TEST_F(SoundQueueRig, FailingPlayerCostsItsSoundNotTheCaller) {
  player_.failOn = "AleLinked.wav";
  EXPECT_NO_THROW(queue_->PlayWave(1));
  EXPECT_EQ(failures_, QStringList{"player broke"});
  EXPECT_TRUE(queue_->Waves().isEmpty());
  EXPECT_TRUE(timer_->IsActive());
  queue_->PlayWave(15);  // the queue goes on
  EXPECT_EQ(player_.played, QStringList{"success.wav"});
  EXPECT_EQ(failures_.size(), 1);
}

// With no player set, queued sounds are discarded and no failure is reported.
TEST_F(SoundQueueRig, WithoutPlayerQueuedSoundsAreDropped) {
  queue_->SetPlayer(nullptr);
  queue_->PlayWave(1);
  queue_->PlayWave(15);
  EXPECT_TRUE(queue_->Waves().isEmpty());
  EXPECT_TRUE(failures_.isEmpty());
}

TEST(SoundTable, EventNumbersToFiles) {
  const struct {
    int event;
    const char* file;
  } cases[] = {{1, "AleLinked.wav"}, {2, "AleCleared.wav"}, {12, "HfMirbakCon.wav"}, {13, "HfDisc.wav"},
               {15, "success.wav"},  {24, "TimeOut.wav"},   {32, "ConAlert.wav"},    {0, ""},
               {-1, ""},             {33, ""}};
  // Each event in 1..32 maps to a file name; 0, -1 and 33 give an empty name.
  for (const auto& c : cases) EXPECT_EQ(TSoundQueue::WaveFileName(c.event), QString(c.file)) << c.event;
}

}  // namespace
