#pragma once
// The answer window: shows the modem's answers to commands typed in the
// command window.

#include <QDialog>

class TfrmCmdAns : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmCmdAns(QWidget* parent = nullptr);
  void ShowNewInfo(const QByteArray& text);
};
