#pragma once
// The program's own modal message box: a borderless, always-on-top window
// with a head line, a picture, the message and OK or Yes and No.  Each call
// of the free functions below makes its own window, shows it modally and
// frees it, so a message opened while another waits is independent of it.

#include <QDialog>
#include <QImage>
#include <QList>
#include <cstdint>
#include <functional>

class QLabel;
class QPlainTextEdit;
class TMyButton;
class TMyLabel;
class TMyPanel;

// Message types: head text, picture and (for the confirmation) Yes and No.
enum TMyMsgType : std::uint8_t { mmError = 0, mmWarning = 1, mmInfo = 2, mmConfirm = 3 };

class TfrmMyMsgDialog : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmMyMsgDialog(QWidget* parent = nullptr);

  // Sets the window up for one message and lays it out, centred on the
  // primary screen.  `yesNo` shows Yes and No instead of OK.
  void Prepare(const QString& text, TMyMsgType type, bool yesNo);

  // The four 32 x 32 pictures (error, warning, info, confirm) on magenta.
  static const QList<QImage>& imlPics();
  static QString HeadText(TMyMsgType type);

  TMyPanel* mpnlHead = nullptr;
  TMyLabel* mlblHead = nullptr;
  TMyPanel* mpnlMain = nullptr;
  QLabel* imgPic = nullptr;
  QLabel* lblInfo = nullptr;
  TMyButton* mbtnOk = nullptr;
  TMyButton* mbtnYes = nullptr;
  TMyButton* mbtnNo = nullptr;
  TMyPanel* mpnlAdvance = nullptr;
  QPlainTextEdit* memAdvance = nullptr;

 public Q_SLOTS:
  // Closing through the window manager answers Cancel; Escape does nothing.
  void reject() override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

// The answers are the buttons' results: mrOk, mrYes, mrNo (MyButton.h).
void MyMsgError(const QString& text);
void MyMsgInfo(const QString& text);
int MyMsgConfirm(const QString& text);
// The head and picture of `type`, always with Yes and No.
int MyMsgShow(const QString& text, TMyMsgType type);

// Tests replace the window with a handler that gets the type, the text and
// whether Yes and No were offered, and returns the answer.  Empty: the
// real window.
using MyMsgHandler = std::function<int(TMyMsgType type, const QString& text, bool yesNo)>;
void SetMyMsgHandler(MyMsgHandler handler);
