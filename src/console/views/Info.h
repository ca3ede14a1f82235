#pragma once
// The splash window shown at start: placed with its lower right corner on
// the main window's, it fades in and closes itself after five seconds.

#include <QTimer>
#include <QWidget>

class TfrmInfo : public QWidget {
  Q_OBJECT
 public:
  explicit TfrmInfo(QWidget* parent = nullptr);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QTimer timFade;   // every 50 ms the opacity rises by 25 of 255, up to 225
  QTimer timClose;  // closes the window five seconds after it was shown
  int intAlpha = 0;
};
