#pragma once
// The sound queue: the event sounds wait here, oldest first, and the
// player takes one at a time.  Each trigger (a new sound while the player
// is idle, a tick of the main timer, the end of a playback) takes at most
// one sound; opening the next file replaces one that still plays, so
// queued sounds follow each other at the latest one tick apart.
//
// The main timer is the queue's gate: while it is stopped nothing is
// taken, and taking a sound stops it for that time, so that a call coming
// in meanwhile (such as the player reporting an end at once) does nothing.

#include <QString>
#include <QStringList>
#include <functional>

#include "console/peer/PeerPorts.h"
#include "foundation/ViewTimer.h"

namespace app {

// What the queue needs of a player of .wav files.
class IWaveOut {
 public:
  virtual ~IWaveOut() = default;
  // Opening a file replaces a sound that still plays.
  virtual void Open(const QString& fileName) = 0;
  virtual void Play() = 0;
  virtual bool IsPlaying() const = 0;
};

// What decides whether and from where a sound is queued, read at each call.
struct TSoundSetup {
  QString folder;          // folder of the sound files, with trailing slash
  bool soundCard = false;  // a sound output exists
  bool soundOn = false;    // the operator's sound switch
};

// The peer layer queues its sounds here itself.
class TSoundQueue final : public peer::IPeerSounds {
 public:
  // `mainTimer`: the timer whose ticks take the next sound (the caller
  // binds its ticks to PlayNextWave); `setup`: the switches and the folder.
  TSoundQueue(ITimer& mainTimer, std::function<TSoundSetup()> setup);

  // The player behind the queue; null plays nothing (queued sounds are
  // then dropped one per trigger).
  void SetPlayer(IWaveOut* player) { player_ = player; }

  // Queues the sound of event 1..32, when a sound can play and its file
  // exists (a missing file is skipped quietly); plays it at once when the
  // player is idle.
  void PlayWave(int event) override;
  // Takes the oldest queued sound and plays it (drops it unplayed while
  // the sound switch is off).
  void PlayNextWave();

  // The queue exists from the first PlayWave on.
  bool Exists() const { return exists_; }
  // Full paths still to be played, oldest first.
  const QStringList& Waves() const { return waves_; }

  // Sound file of an event number 1..32; empty for any other number.
  static QString WaveFileName(int event);

  // The player failed on a sound (its message); the sound is dropped and
  // the queue goes on.  Without a handler the failure is only dropped: a
  // sound is never worth an error of the one who asked for it.
  std::function<void(const QString& message)> OnPlayerFailed;

 private:
  ITimer& timer_;
  std::function<TSoundSetup()> setup_;
  IWaveOut* player_ = nullptr;
  QStringList waves_;
  bool exists_ = false;
};

}  // namespace app
