#pragma once
// The ALE script editor window.

#include <QDialog>

class TfrmSharedAleScriptEdit : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmSharedAleScriptEdit(QWidget* parent = nullptr);
};
