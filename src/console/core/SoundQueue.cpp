/*
 * Maps event numbers to sound file names and hands queued sound paths to the player, one per
 * trigger. The main timer works as a gate: PlayWave queues a path and, when the player is idle,
 * calls PlayNextWave at once. PlayNextWave takes a sound only while the timer runs, and stops the
 * timer while it opens and plays the file.
 */
#include "console/core/SoundQueue.h"

#include <QFileInfo>
#include <exception>

namespace app {

TSoundQueue::TSoundQueue(ITimer& mainTimer, std::function<TSoundSetup()> setup)
    : timer_(mainTimer), setup_(std::move(setup)) {}

QString TSoundQueue::WaveFileName(int event) {
  static const char* const kWaves[] = {
      "AleLinked.wav",   "AleCleared.wav",  "PrgUp.wav",       "PrgDown.wav",
      "PrgError.wav",    "prnewrx.wav",     "prnewdx.wav",     "PrCon.wav",
      "PrFail.wav",      "PrDisc.wav",      "HfAmtorCon.wav",  "HfMirbakCon.wav",
      "HfDisc.wav",      "GpsNewRx.wav",    "success.wav",     "ScanOn.wav",
      "ScanOff.wav",     "AutoIniMyl2.wav", "AutoIniMyl3.wav", "CmdError.wav",
      "CmdBad.wav",      "LogOn.wav",       "LogOff.wav",      "TimeOut.wav",
      "MsgCon.wav",      "MsgTo.wav",       "MsgIn.wav",       "MsgMirbak.wav",
      "MsgAmtor.wav",    "MsgPr.wav",       "DxAlert.wav",     "ConAlert.wav",
  };
  constexpr int kCount = sizeof(kWaves) / sizeof(kWaves[0]);
  // Events are 1-based: event 1 is kWaves[0], and 0, negatives or anything past the table give an
  // empty name.
  if (event < 1 || event > kCount) return {};
  return QString::fromLatin1(kWaves[event - 1]);
}

void TSoundQueue::PlayWave(int event) {
  exists_ = true;
  const TSoundSetup s = setup_ ? setup_() : TSoundSetup{};
  // The setup is read again at each call, so turning sound off stops queueing at once.
  if (!s.soundCard || !s.soundOn) return;
  const QString name = WaveFileName(event);
  if (name.isEmpty()) return;
  const QString path = s.folder + name;
  if (!QFileInfo(path).isFile()) return;  // a missing file is skipped quietly
  waves_.append(path);
  // With no player or an idle one the sound is taken now; otherwise a timer tick or the end of a
  // playback takes it.
  if (player_ == nullptr || !player_->IsPlaying()) PlayNextWave();
}

void TSoundQueue::PlayNextWave() {
  // Nothing is taken before the first PlayWave or while the gate is closed, so a call made from
  // inside Play() returns here.
  if (!exists_ || !timer_.IsActive()) return;
  timer_.Stop();
  QString failure;
  bool failed = false;
  if (!waves_.isEmpty()) {
    const QString next = waves_.takeFirst();
    // The switch is read again: with sound now off or no player, the taken path is dropped
    // unplayed.
    const bool soundOn = setup_ && setup_().soundOn;
    if (soundOn && player_ != nullptr) {
      try {
        player_->Open(next);
        player_->Play();
      } catch (const std::exception& e) {
        failed = true;
        failure = QString::fromLocal8Bit(e.what());
      } catch (...) {
        failed = true;
        failure = QStringLiteral("The sound player failed on %1.").arg(next);
      }
    }
  }
  // A new period begins now; the gate is open again before the report.
  timer_.Start();
  if (failed && OnPlayerFailed) OnPlayerFailed(failure);
}

}  // namespace app
