#pragma once
// The ALE script editor: a borderless window around one memo that holds the
// whole ALE setup as a script.  It has no logic of its own; the ALE setup
// window fills the memo, shows the editor and reads the memo back when it
// closes with OK.

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class TMyButton;
class TMyLabel;
class TMyPanel;

class TfrmSharedAleScriptEdit : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmSharedAleScriptEdit(QWidget* parent = nullptr);

  // The window it is centred on (the main window); without one, its parent.
  void SetAnchor(QWidget* anchor) { wndAnchor = anchor; }

  // The script in the memo: filled in before the editor shows, read back
  // when it closed with OK.
  void SetScript(const QString& script);
  QString Script() const;

  // Shows the window modally, centred on the main window; mrOk when it
  // closed with OK.
  int ShowModal();

 protected:
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QWidget* wndAnchor = nullptr;

  // The controls.  Each carries its member name as its object name, which
  // is how tests find them.
  TMyPanel* mpnlHeader = nullptr;
  QLabel* imgIcon = nullptr;
  TMyLabel* mlblCaption = nullptr;
  TMyButton* mbtnClose = nullptr;
  QPlainTextEdit* memScript = nullptr;
  TMyButton* mbtnOk = nullptr;
  TMyButton* mbtnAbort = nullptr;
};
