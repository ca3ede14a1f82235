#pragma once
// The command window: raw modem commands typed by the operator.

#include <QDialog>

class TfrmCmd : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmCmd(QWidget* parent = nullptr);
  int ShowModal();
};
