#pragma once
// An invisible player of .wav files: open a file, play it, tell whether it
// is playing, and report the end of a playback.  Opening a file replaces a
// sound that is still playing.  Without an audio output nothing is played
// and nothing is reported as an error.

#include <QObject>
#include <QString>
#include <functional>

class QSoundEffect;

class TWavePlayer : public QObject {
  Q_OBJECT
 public:
  explicit TWavePlayer(QObject* parent = nullptr);
  ~TWavePlayer() override;

  virtual void Open(const QString& fileName);
  virtual void Play();
  virtual bool IsPlaying() const;
  const QString& FileName() const { return strFileName; }

  // Called when a playback has ended by itself (not when a new file
  // replaced it).
  std::function<void()> OnNotify;

 protected:
  void Notify() {
    if (OnNotify) OnNotify();
  }

 private:
  void Release();
  QString strFileName;
  QSoundEffect* effect = nullptr;
  bool bolPlaying = false;
};
