#pragma once
// The command window: the operator types a raw modem command, which is
// queued for the host-mode channel in the (hidden) channel edit; its answer
// shows in the answer window.  Esc closes the window, Enter sends.

#include <QDialog>
#include <cstdint>
#include <functional>

#include "foundation/controls/MyButton.h"
#include "foundation/controls/MyPanel.h"

class QLabel;
class QLineEdit;

class TfrmCmd : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmCmd(QWidget* parent = nullptr);
  // Shown modally; returns with the cancel result when closed.
  int ShowModal();

  // Queues a command for a host-mode channel with the answer going to the
  // answer window (the program binds it to the engine's command queue).
  std::function<void(std::uint8_t channel, const QByteArray& command)> OnQueueCommand;
  // The window whose lower right corner this one takes when shown (the
  // program entry gives the main window); without one it stays in place.
  std::function<QWidget*()> Anchor;

  // "send": queues the edit's text (nothing when empty) and clears it.
  void MyButton4Click();

  TMyPanel* mpnlHeader = nullptr;
  QLabel* imgIcon = nullptr;
  QLabel* htmLblPrgName = nullptr;
  TMyButton* mbtnClose = nullptr;
  TMyPanel* mpnlBackTop = nullptr;
  QLineEdit* edtPort = nullptr;
  QLineEdit* edtCmd = nullptr;
  TMyButton* MyButton4 = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
};
