#pragma once
// The splash window: product name, version and a picture.  Created with its
// timers running, it fades in from opacity 0 to 225 of 255 and closes
// itself five seconds after creation; from then on it is fully opaque, and
// shown again (the main window's program icon) it stays until clicked.
// Whenever it is shown it puts its lower right corner on the main window's.

#include <QWidget>
#include <functional>
#include <memory>

#include "foundation/ViewTimer.h"
#include "foundation/controls/MyPanel.h"

class QLabel;

// The product name with its mirrored reflection below it.
class TReflectionLabel : public QWidget {
 public:
  explicit TReflectionLabel(QWidget* parent = nullptr);
  void SetHtml(const QString& html);
  QString Html() const { return html_; }
  int ReflectionSize = 20;  // height of the mirrored part
  int ReflectionAxis = -10; // offset of the mirror axis from the text's foot

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString html_;
};

class TfrmInfo : public QWidget {
  Q_OBJECT
 public:
  explicit TfrmInfo(QWidget* parent = nullptr, TTimerSource timers = QtTimerSource());
  ~TfrmInfo() override;

  // The window's opacity, 0..255.
  int AlphaBlendValue() const { return intAlpha; }
  void SetAlphaBlendValue(int value);
  // The window whose lower right corner this one takes when shown (the
  // program entry gives the main window); without one it stays in place.
  std::function<QWidget*()> Anchor;
  // The fixed notice of the bottom strip.
  static QString NoticeText();

  TMyPanel* MyPanel2 = nullptr;
  QLabel* imgQOV = nullptr;
  TReflectionLabel* AdvReflectionLabel1 = nullptr;
  QLabel* hlblVerInf = nullptr;
  QString strVerInfHtml;  // the version label's text as set when shown
  TMyPanel* mpnlInfo = nullptr;
  QLabel* lblNotice = nullptr;
  std::unique_ptr<ITimer> Timer1;  // 5000 ms: the end of the start display
  std::unique_ptr<ITimer> Timer2;  // 50 ms: fading in

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void Timer1Timer();
  void Timer2Timer();
  // A click closes the window once the start display is over.
  void InfoClick();
  int intAlpha = 0;
};
