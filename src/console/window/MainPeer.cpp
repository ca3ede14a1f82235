// The main window's answers to the connection state and the peer protocol.
// The connection logic itself lives in peer/.
#include "console/window/MainPeer.h"

#include <QLineEdit>

#include "console/window/Main.h"
#include "foundation/MyRvTools.h"
#include "foundation/controls/GlowPaint.h"
#include "foundation/controls/MyMsgDialog.h"
#include "foundation/controls/MyProgressBar.h"


// ---- views ----

void TMainPeerViews::AddKvxText(const QByteArray& text, TRvTextStyleNo style) {
  // A fresh index each call, as for the host-mode engine's chat text.
  int para = -1;
  RvAddText(m_.rvKvx, text, style, para);
}

void TMainPeerViews::AddDuplexText(const QByteArray& text, TRvTextStyleNo style) {
  int para = -1;
  RvAddText(m_.rvDuplex, text, style, para);
}

// ---- notices ----

void TMainPeerNotices::ShowSmartConMsg(const QString& message, const QString& call, const QString& qrg) {
  // The window hides any notice already up, escapes the texts and drops a leading "on " from the
  // frequency.
  m_.ShowSmartConMsg(message, call, qrg);
}

void TMainPeerNotices::ShowUserInfo(const QString& text, THmGlow glow) {
  TMyPanel* p = m_.mpnlUserInfo;
  // Red only for THmGlow::Red; every other glow shows green.
  SetGlowColor(p, glow == THmGlow::Red ? gsRed : gsGreen);
  p->SetPaintBorder({});
  p->SetCaption(text);
  p->setVisible(true);
}

// Only hides: caption and colour stay until the next ShowUserInfo sets them.
void TMainPeerNotices::HideUserInfo() { m_.mpnlUserInfo->setVisible(false); }

// Only a Yes answer counts; any other result of the dialog is false.
bool TMainPeerNotices::MsgConfirm(const QString& text) { return MyMsgShow(text, mmConfirm) == mrYes; }

void TMainPeerNotices::MsgInfo(const QString& text) { MyMsgInfo(text); }

// ---- call controls ----

void TMainCallControls::ShowCallControls(const peer::TCallControls& controls) { m_.ShowCallControls(controls); }

void TMainCallControls::SetHisCallCaption(const QString& text) { m_.mpnlHisCall->SetCaption(text); }

void TMainCallControls::ResetProgress(bool position) {
  TMyProgressBar* bar = m_.statusRow->TransferBar();
  SetGlowColor(bar, gsWhiteOn);
  // With false only the colour resets; the bar keeps its position.
  if (position) bar->SetPosition(0);
}

void TMainCallControls::StatusChanged() { m_.RequestStatusRedraw(); }

// ShowSettings gives this edit the modem's maximum length, so a longer call is cut to it.
void TMainCallControls::SetHisCallText(const QString& text) { m_.aedtHisCall->setText(text); }
