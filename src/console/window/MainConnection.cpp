// Call control and chat of the main window: the call controls and the
// input editor wired to the connection state (peer/ConState.h), the peer
// protocol and the file transfer.
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTabWidget>

#include "console/window/Main.h"
#include "console/window/MainGuard.h"
#include "console/peer/Macros.h"
#include "foundation/MyKeyboardCtrl.h"
#include "foundation/controls/GlowPaint.h"
#include "foundation/controls/ProgramLooks.h"
#include "platform/Cp1252.h"

namespace {

// Enter in a call edit places the call and goes no further: a line edit
// lets Return and Enter on to its window after it has reported them.
class TCallEnterFilter final : public QObject {
 public:
  TCallEnterFilter(QObject* parent, std::function<void()> onEnter) : QObject(parent), onEnter_(std::move(onEnter)) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        onEnter_();
        return true;
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> onEnter_;
};

TMyButton* CallButton(QWidget* parent, const QString& caption, const QString& name, int width) {
  auto* b = new TMyButton(caption, parent);
  b->setObjectName(name);
  StyleProgramButton(b);
  b->setFixedSize(width, 25);
  return b;
}

}  // namespace

void TfrmMain::BuildCallControls() {
  // Title bar: the ALE lamps and "MIRBAK CONNECTED" before the window buttons.
  auto* title = static_cast<QBoxLayout*>(mpnlTitle->layout());
  int at = title->indexOf(mbtnMinimize);
  mpnlAleMode = NewLamp(mpnlTitle, QStringLiteral("ALE"), 40, gsWhiteOn);
  mpnlAleScan = NewLamp(mpnlTitle, QStringLiteral("SCAN"), 44, gsWhiteOn);
  mpnlAleSound = NewLamp(mpnlTitle, QStringLiteral("SOUND"), 50, gsWhiteOn);
  mpnlAleLinked = NewLamp(mpnlTitle, QStringLiteral("LINKED"), 54, gsWhiteOn);
  mpnlMirbakCon = NewLamp(mpnlTitle, QStringLiteral("MIRBAK CONNECTED"), 130, gsWhiteOn);
  mpnlAleMode->setObjectName(QStringLiteral("mpnlAleMode"));
  mpnlAleScan->setObjectName(QStringLiteral("mpnlAleScan"));
  mpnlAleSound->setObjectName(QStringLiteral("mpnlAleSound"));
  mpnlAleLinked->setObjectName(QStringLiteral("mpnlAleLinked"));
  mpnlMirbakCon->setObjectName(QStringLiteral("mpnlMirbakCon"));
  for (TMyPanel* p : {mpnlAleMode, mpnlAleScan, mpnlAleSound, mpnlAleLinked, mpnlMirbakCon}) {
    p->setVisible(false);
    title->insertWidget(at++, p);
  }
  title->insertSpacing(at, 8);

  // Command bar: the peer panel holds the call edit; while a call or a
  // connection runs it shows the peer's call instead.
  auto* bar = static_cast<QBoxLayout*>(mpnlCommandBar->layout());
  at = bar->indexOf(aedtHisCall);
  mpnlHisCall = new TMyPanel(mpnlCommandBar);
  mpnlHisCall->setObjectName(QStringLiteral("mpnlHisCall"));
  mpnlHisCall->SetGlowPaint(true);
  SetGlowColor(mpnlHisCall, gsWhiteOn);
  mpnlHisCall->setFixedSize(aedtHisCall->width() + 4, 25);
  bar->removeWidget(aedtHisCall);
  aedtHisCall->setParent(mpnlHisCall);
  auto* his = new QHBoxLayout(mpnlHisCall);
  his->setContentsMargins(2, 2, 2, 2);
  his->addWidget(aedtHisCall);
  bar->insertWidget(at++, mpnlHisCall);
  mbtnAleOnly = CallButton(mpnlCommandBar, QStringLiteral("ALE ONLY"), QStringLiteral("mbtnAleOnly"), 64);
  mbtnAleOnly->SetChecker(true);
  mpnlAleAmdMsg = new TMyPanel(mpnlCommandBar);
  mpnlAleAmdMsg->setObjectName(QStringLiteral("mpnlAleAmdMsg"));
  mpnlAleAmdMsg->SetBevelOuter(bvNone);
  aedtAmdMsg = new QLineEdit(mpnlAleAmdMsg);
  aedtAmdMsg->setObjectName(QStringLiteral("aedtAmdMsg"));
  aedtAmdMsg->setPlaceholderText(QStringLiteral("AMD message"));
  auto* amd = new QHBoxLayout(mpnlAleAmdMsg);
  amd->setContentsMargins(0, 0, 0, 0);
  amd->addWidget(aedtAmdMsg);
  mpnlAleAmdMsg->setFixedWidth(120);
  for (QWidget* w : std::initializer_list<QWidget*>{mbtnAleOnly, mpnlAleAmdMsg}) {
    w->setVisible(false);
    bar->insertWidget(at++, w);
  }
  at = bar->indexOf(mbtnDisc) + 1;
  mbtnSendFile = CallButton(mpnlCommandBar, QStringLiteral("SEND FILE"), QStringLiteral("mbtnSendFile"), 72);
  mbtnChov = CallButton(mpnlCommandBar, QStringLiteral("CHOV"), QStringLiteral("mbtnChov"), 48);
  for (QWidget* w : std::initializer_list<QWidget*>{mbtnSendFile, mbtnChov}) {
    w->setVisible(false);
    bar->insertWidget(at++, w);
  }

  // The call controls come and go with the connection step: their room in
  // the bar stays, so the bar never needs more width than it has.
  for (QWidget* w : std::initializer_list<QWidget*>{mbtnCall, mbtnDisc, mpnlHisCall}) {
    QSizePolicy policy = w->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    w->setSizePolicy(policy);
  }
  // SEND FILE keeps its room too: RUN and SETUP, to its right, stay where
  // they are when it comes and goes with the connection and host mode.
  QSizePolicy sendFilePolicy = mbtnSendFile->sizePolicy();
  sendFilePolicy.setRetainSizeWhenHidden(true);
  mbtnSendFile->setSizePolicy(sendFilePolicy);

  // The broadcast note above the pages.
  mpnlUserInfo = new TMyPanel(this);
  mpnlUserInfo->setObjectName(QStringLiteral("mpnlUserInfo"));
  mpnlUserInfo->SetGlowPaint(true);
  mpnlUserInfo->setFixedHeight(20);
  mpnlUserInfo->setVisible(false);
  auto* root = static_cast<QBoxLayout*>(layout());
  root->insertWidget(root->indexOf(apctrlMain), mpnlUserInfo);

  connect(mbtnCall, &TMyButton::OnClick, this, [this] { Guarded(this, [this] { Core().CallClick(); }); });
  connect(mbtnDisc, &TMyButton::OnClick, this,
          [this] { Guarded(this, [this] { Core().DisconnectClick(); }); });
  connect(mbtnChov, &TMyButton::OnClick, this, [this] { Guarded(this, [this] { Core().ChangeoverClick(); }); });
  connect(mbtnSendFile, &TMyButton::OnClick, this, [this] { Guarded(this, [this] { mbtnSendFileClick(); }); });
  for (QLineEdit* e : {aedtHisCall, aedtAmdMsg})
    e->installEventFilter(new TCallEnterFilter(e, [this] { Guarded(this, [this] { Core().HisCallEnter(); }); }));
  // The connection holds what the two edits hold; a call takes it from
  // there.
  connect(aedtHisCall, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (core_) Core().HisCallEdited(text);
  });
  connect(aedtAmdMsg, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (core_) Core().AmdMessageEdited(text);
  });

  // The input editor: what it hands over goes to the peer.
  QFont f(QStringLiteral("Courier New"));
  f.setStyleHint(QFont::Monospace);
  f.setPointSize(10);
  mimMain->setFont(f);
  mimMain->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Its popup menu is the chat menu (MainCommands.cpp); Paste there goes
  // through ChatPaste.
  connect(mimMain, &TMyInputMemo::OnNewTextInput, this,
          [this](const QString& text) { Guarded(this, [&] { Core().SendTypedText(text); }); });
  SetKeyTarget(mimMain);
}

void TfrmMain::ShowCallControls(const peer::TCallControls& c) {
  mpnlHisCall->setVisible(c.hisCallPanelVisible);
  aedtHisCall->setVisible(c.hisCallEditVisible);
  mbtnCall->setVisible(c.callVisible);
  mpnlMirbakCon->setVisible(c.mirbakConVisible);
  SetGlowColor(mpnlMirbakCon, c.mirbakConRed ? gsRed : gsWhiteOn);
  mbtnDisc->setVisible(c.discVisible);
  if (c.discVisible) mbtnDisc->raise();
  mbtnSendFile->setVisible(c.sendFileVisible);
  mbtnChov->setEnabled(c.chovEnabled);
  for (TMyPanel* p : {mpnlAleMode, mpnlAleScan, mpnlAleSound, mpnlAleLinked}) p->setVisible(c.alePanelsVisible);
}

void TfrmMain::ChatPaste(const QString& text) {
  // Pasted text goes to the peer as one piece (split into data items by the
  // queue) and is shown in the editor without being handed over again.
  if (text.isEmpty()) return;
  Core().SendPastedText(text);
  mimMain->AddInputOnly(text);
}

void TfrmMain::mbtnSendFileClick() {
  const QString path = OpenFileDialog ? OpenFileDialog()
                                      : QFileDialog::getOpenFileName(this, QString(), Core().AppDir(),
                                                                     QStringLiteral("all files (*.*)"));
  Core().SendFileClick(path);
}

