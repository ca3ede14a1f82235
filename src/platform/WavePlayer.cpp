/*
 * Plays one .wav file at a time through a QSoundEffect made anew on each Play. Release tears down
 * the current effect before an Open or a new Play. The two handlers clear the playing flag and
 * call Notify once that effect stops or fails to load.
 */
#include "platform/WavePlayer.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

TWavePlayer::TWavePlayer(QObject* parent) : QObject(parent) {}

TWavePlayer::~TWavePlayer() { Release(); }

void TWavePlayer::Release() {
  bolPlaying = false;
  if (effect == nullptr) return;
  // Disconnecting before stop() keeps the stop from reaching the handlers, so a replaced sound
  // reports no end.
  effect->disconnect(this);
  effect->stop();
  effect->deleteLater();
  effect = nullptr;
}

void TWavePlayer::Open(const QString& fileName) {
  Release();
  strFileName = fileName;
}

void TWavePlayer::Play() {
  Release();
  if (strFileName.isEmpty() || QMediaDevices::audioOutputs().isEmpty()) return;
  effect = new QSoundEffect(this);
  QSoundEffect* e = effect;
  // Loading runs in the background; the playback counts as running from
  // now until it ends or the file turns out unplayable.
  bolPlaying = true;
  connect(e, &QSoundEffect::playingChanged, this, [this, e] {
    // The e != effect test ignores signals from an effect that Release has already replaced.
    if (e != effect || e->isPlaying()) return;
    bolPlaying = false;
    Notify();
  });
  connect(e, &QSoundEffect::statusChanged, this, [this, e] {
    if (e != effect || e->status() != QSoundEffect::Error) return;
    bolPlaying = false;
    Notify();
  });
  e->setSource(QUrl::fromLocalFile(strFileName));
  e->play();
}

bool TWavePlayer::IsPlaying() const { return bolPlaying; }
