// The main window's side of logs, notices and sounds: the event list's
// look, the pop-up notices and the sound player.  The console core keeps
// the program log file and the sound queue and, with the host-mode engine,
// writes the log lines; they reach the window through its view roles.
#include <QDateTime>
#include <QGuiApplication>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>

#include "console/window/Main.h"
#include "console/common/ProgramName.h"
#include "console/window/MainGuard.h"
#include "console/views/EventList.h"
#include "foundation/LogFormat.h"
#include "foundation/MyRvTools.h"
#include "foundation/MyTools.h"
#include "foundation/controls/MyMsgDialog.h"
#include "platform/Cp1252.h"
#include "platform/RichView.h"
#include "platform/SmartMsgBox.h"
#include "platform/WavePlayer.h"

// The queue's player: whatever sound player the window has at the moment.
class TMainWaveOut final : public app::IWaveOut {
 public:
  explicit TMainWaveOut(TfrmMain& m) : m_(m) {}
  void Open(const QString& fileName) override {
    if (m_.mpMain != nullptr) m_.mpMain->Open(fileName);
  }
  void Play() override {
    if (m_.mpMain != nullptr) m_.mpMain->Play();
  }
  bool IsPlaying() const override { return m_.mpMain != nullptr && m_.mpMain->IsPlaying(); }

 private:
  TfrmMain& m_;
};

void TfrmMain::InitLogComponents() {
  imglLog = MakeLogIcons();
  SetUpEventList(lbxEvents, imglLog);
  asmbMain = new TSmartMsgBox(this);
  asmbMain->setObjectName(QStringLiteral("asmbMain"));
}

void TfrmMain::ConnectSound() {
  waveOut = std::make_unique<TMainWaveOut>(*this);
  Core().SetSoundPlayer(waveOut.get());
  SetWavePlayer(new TWavePlayer(this));
}

// ---------------------------------------------------------------------------
// Notices

namespace {
QString SmartMsgHead() {
  return QStringLiteral("<P align=\"center\">") +
         QStringLiteral("<FONT  size=\"18\" face=\"Arial\"><b><I><FONT color=\"#FF0000\">QOV</FONT>") +
         QStringLiteral("<FONT  size=\"12\" face=\"Arial\"><b><FONT color=\"#000000\">") +
         GetPrgName() + QStringLiteral("</FONT>");
}
}  // namespace

QString TfrmMain::SmartMsgHtml(const QString& message) {
  // Texts that reach a notice may come from the peer: they are shown as
  // text, never read as markup.
  return SmartMsgHead() + QStringLiteral("<BR><FONT size=\"12\" color=\"#000000\"><B>") +
         message.toHtmlEscaped() + QStringLiteral("<BR></B></FONT>") + QStringLiteral("</P>");
}

QString TfrmMain::SmartConMsgHtml(const QString& message, const QString& call, const QString& qrg) {
  QString freq = qrg.trimmed();
  if (freq.startsWith(QLatin1String("on "))) freq.remove(0, 3);
  QString html = SmartMsgHead() + QStringLiteral("<BR><FONT size=\"12\" color=\"#000000\"><B>") +
                 message.toHtmlEscaped() + QStringLiteral("</B></FONT>") +
                 QStringLiteral("<BR><FONT size=\"14\" color=\"#000000\"><B>") +
                 call.toHtmlEscaped() + QStringLiteral("</B></FONT>");
  if (!freq.isEmpty())
    html += QStringLiteral("<BR><BR><FONT size=\"12\" color=\"#000000\"><I>") +
            freq.toHtmlEscaped() + QStringLiteral("</I></FONT>");
  return html + QStringLiteral("</P>");
}

void TfrmMain::CenterSmartMsgBox() {
  if (asmbMain == nullptr) return;
  QRect area = frameGeometry();
  if (Core().Settings().bolLoadInTray) {
    // Started hidden: the main window is not on screen; use the work area.
    if (QScreen* screen = QGuiApplication::primaryScreen()) area = screen->availableGeometry();
  }
  asmbMain->SetDisplayCenter(area.center());
}

void TfrmMain::ShowSmartMsg(const QString& message) {
  try {
    const QString html = SmartMsgHtml(message);
    if (asmbMain != nullptr) {
      CenterSmartMsgBox();
      asmbMain->ShowMessage(html);
    }
    Q_EMIT smartMsgShown(html);
  } catch (...) {
    // A notice is never worth an error of its caller.
  }
}

void TfrmMain::ShowSmartConMsg(const QString& message, const QString& call, const QString& qrg) {
  try {
    const QString html = SmartConMsgHtml(message, call, qrg);
    if (asmbMain != nullptr) {
      asmbMain->HideAll();
      CenterSmartMsgBox();
      asmbMain->ShowMessage(html);
    }
    Q_EMIT smartMsgShown(html);
  } catch (...) {
  }
}

// ---------------------------------------------------------------------------
// Sounds

void TfrmMain::SetWavePlayer(TWavePlayer* player) {
  if (player == mpMain) return;
  delete mpMain;
  mpMain = player;
  if (mpMain == nullptr) return;
  mpMain->setParent(this);
  // The end of a playback takes the next queued sound.
  mpMain->OnNotify = [this] { Guarded(this, [this] { Core().PlayNextWave(); }); };
}
