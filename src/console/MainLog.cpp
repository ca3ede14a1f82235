// Logs, notices and sounds of the main window: the program log file, the
// event list, the log view, the host-mode log lines, the pop-up notices and
// the sound queue.
#include <QDateTime>
#include <QFileInfo>
#include <QGuiApplication>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>

#include "console/Main.h"
#include "console/core/ProgramName.h"
#include "console/MainGuard.h"
#include "console/views/EventList.h"
#include "foundation/LogFormat.h"
#include "foundation/MyRvTools.h"
#include "foundation/MyTools.h"
#include "foundation/controls/MyMsgDialog.h"
#include "platform/Cp1252.h"
#include "platform/RichView.h"
#include "platform/SmartMsgBox.h"
#include "platform/WavePlayer.h"

void TfrmMain::InitLogComponents() {
  imglLog = MakeLogIcons();
  lbxEvents->setItemDelegate(new TEventListDelegate(imglLog, lbxEvents));
  // The first row shown is the scroll position: rows scroll one by one.
  lbxEvents->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  asmbMain = new TSmartMsgBox(this);
  SetWavePlayer(new TWavePlayer(this));
}

// ---------------------------------------------------------------------------
// Log lines

void TfrmMain::AddLogLine(logfmt::TLogKind kind, const QString& text, bool noList) {
  if (frmMain == nullptr) return;
  const QDateTime now = QDateTime::currentDateTime();
  AddProgramLogFile(logfmt::LabelledText(kind, text));
  if (bolLogWinOut) {
    int para = -1;
    RvAddText(rvLog, logfmt::LogViewLine(now, text), rvsNormal, para);
  }
  if (noList) return;
  AddEventListItem(lbxEvents, logfmt::EventItem(kind, now, text));
}

void TfrmMain::AddAdvLogInfo(const QString& text) {
  if (Settings.bolAdvLogOn) AddLogInfo(text);
}
void TfrmMain::AddAdvLogError(const QString& text) {
  if (Settings.bolAdvLogOn) AddLogError(text);
}
void TfrmMain::AddAdvLogAdvice(const QString& text) {
  if (Settings.bolAdvLogOn) AddLogAdvice(text);
}
void TfrmMain::AddAdvLogOk(const QString& text) {
  if (Settings.bolAdvLogOn) AddLogOk(text);
}

// ---------------------------------------------------------------------------
// Program log file

void TfrmMain::AddProgramLogFile(const QString& text) {
  // No open log (it could not be opened): the line is skipped.
  if (strLogFileName.isEmpty() || !fLogTxt.isOpen()) return;
  const QString line = logfmt::ProgramLogLine(QDateTime::currentDateTime(), text) +
                       QStringLiteral("\r\n");
  fLogTxt.write(platform::ToCp1252(line));
  fLogTxt.flush();
}

void TfrmMain::CreateProgramLogFile() {
  if (!strLogFileName.isEmpty()) CloseProgramLogFile();
  strLogFileName = QStringLiteral("Program.log");
  fLogTxt.setFileName(strAppDir + QStringLiteral("log/") + strLogFileName);
  // Opening for appending creates a missing file empty.
  if (!fLogTxt.open(QIODevice::WriteOnly | QIODevice::Append)) {
    strLogFileName.clear();
    MyMsgError(QStringLiteral("Can't open program log for writing."));
  }
}

void TfrmMain::CloseProgramLogFile() {
  if (fLogTxt.isOpen()) fLogTxt.close();
  strLogFileName.clear();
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
  if (Settings.bolLoadInTray) {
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

QString TfrmMain::WaveFileName(int intEvent) {
  static const char* const kWaves[] = {
      "AleLinked.wav",   "AleCleared.wav",  "PrgUp.wav",       "PrgDown.wav",
      "PrgError.wav",    "prnewrx.wav",     "prnewdx.wav",     "PrCon.wav",
      "PrFail.wav",      "PrDisc.wav",      "HfAmtorCon.wav",  "HfMirbakCon.wav",
      "HfDisc.wav",      "GpsNewRx.wav",    "success.wav",     "ScanOn.wav",
      "ScanOff.wav",     "AutoIniMyl2.wav", "AutoIniMyl3.wav", "CmdError.wav",
      "CmdBad.wav",      "LogOn.wav",       "LogOff.wav",      "TimeOut.wav",
      "MsgCon.wav",      "MsgTo.wav",       "MsgIn.wav",       "MsgMirbak.wav",
      "MsgAmtor.wav",    "MsgPr.wav",       "DxAlert.wav",     "ConAlert.wav",
  };
  constexpr int kCount = sizeof(kWaves) / sizeof(kWaves[0]);
  if (intEvent < 1 || intEvent > kCount) return {};
  return QString::fromLatin1(kWaves[intEvent - 1]);
}

void TfrmMain::SetWavePlayer(TWavePlayer* player) {
  if (player == mpMain) return;
  delete mpMain;
  mpMain = player;
  if (mpMain == nullptr) return;
  mpMain->setParent(this);
  // The end of a playback takes the next queued sound.
  mpMain->OnNotify = [this] { Guarded(this, [this] { PlayNextWave(); }); };
}

void TfrmMain::PlayWave(int intEvent) {
  bolWaveQueue = true;
  if (!bolSoundCard || !Settings.bolSound) return;
  const QString name = WaveFileName(intEvent);
  if (name.isEmpty()) return;
  const QString path = strAppDir + QStringLiteral("sound/") + name;
  if (!QFileInfo(path).isFile()) return;  // a missing file is skipped quietly
  strlWaves.append(path);
  if (mpMain == nullptr || !mpMain->IsPlaying()) PlayNextWave();
}

void TfrmMain::PlayNextWave() {
  if (!bolWaveQueue || !timMain.isActive()) return;
  // The stopped main timer also makes a call arriving meanwhile (such as
  // the player's notification) return at once.
  timMain.stop();
  try {
    if (!strlWaves.isEmpty()) {
      const QString next = strlWaves.takeFirst();
      if (Settings.bolSound && mpMain != nullptr) {
        mpMain->Open(next);
        mpMain->Play();
      }
    }
  } catch (...) {
    timMain.start();
    throw;
  }
  timMain.start();
}
