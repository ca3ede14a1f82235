#pragma once
// The answer window: shows the modem's answer to a command typed in the
// command window, for three seconds from the moment it appeared.  An
// answer arriving while it shows replaces the text without prolonging it.

#include <QDialog>
#include <functional>
#include <memory>

#include "foundation/ViewTimer.h"

class QLabel;

class TfrmCmdAns : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmCmdAns(QWidget* parent = nullptr, TTimerSource timers = QtTimerSource());
  ~TfrmCmdAns() override;
  void ShowNewInfo(const QByteArray& text);
  // The window whose lower right corner this one takes when shown (the
  // program entry gives the main window); without one it stays in place.
  std::function<QWidget*()> Anchor;

  QLabel* lblInfo = nullptr;
  std::unique_ptr<ITimer> timShow;  // 3000 ms, closes the window

 protected:
  void showEvent(QShowEvent* event) override;
};
