#pragma once
// The main window: it owns the modem session (with the link), the
// host-mode engine, the logs and the display, and wires the operator's
// controls to them.  Its behaviour is split over several source files by
// concern (Main*.cpp); the logic lives in plain classes under session/,
// hostmode/ and peer/.

#include <QFile>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

#include "config/SettingsHost.h"
#include "console/MainClose.h"
#include "console/MainHostmode.h"
#include "console/MainPeer.h"
#include "console/MainRemoteScan.h"
#include "console/MainTransfer.h"
#include "console/core/ProgramLog.h"
#include "console/core/SoundQueue.h"
#include "console/core/Types.h"
#include "console/hostmode/HmEngine.h"
#include "console/peer/AleStatus.h"
#include "console/peer/PeerAdapters.h"
#include "console/peer/PeerProtocol.h"
#include "console/views/StatusModel.h"
#include "console/views/StatusPanels.h"
#include "foundation/controls/MyInputMemo.h"
#include "console/session/KvxSession.h"
#include "foundation/controls/MyButton.h"
#include "foundation/controls/MyPanel.h"
#include "foundation/ViewTimer.h"

class QAction;
class QLabel;
class QMenu;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QTabWidget;
class QFrame;
class QVBoxLayout;
class TMyProgressBar;
class TSpeedDisplay;
struct TMacroContext;
class TMyHint;
class TfrmSharedSetupAle;
class TfrmCmd;
class TfrmCmdAns;
class TfrmInfo;
class TRichView;
class TRVStyle;
class TSmartMsgBox;
class TWavePlayer;

// The program's small windows, handed to the main window by the program
// entry.  Each may be missing (a main window built alone) or already gone.
struct TMainSmallWindows {
  QPointer<TfrmCmd> cmd;         // Esc opens it
  QPointer<TfrmCmdAns> answers;  // the modem's answers to typed commands
  QPointer<TfrmInfo> splash;     // the program icon shows it again
};

class TfrmMain : public QWidget, public ISettingsHost {
  Q_OBJECT
  // The window's time: every timer comes from this source and the modem
  // session waits and reads the time on this clock (the program entry
  // hands in the real ones, tests virtual ones).  First, so that the
  // members below can take timers from it.
  TTimerSource timerSource;
  TSessionClock sessionClock;

 public:
  // `args`: the command-line arguments without the program name.
  // `linkFactory`: where the modem session gets its link (empty: the real ones).
  TfrmMain(const QStringList& args, TTimerSource timers, TSessionClock clock, TLinkFactory linkFactory = {},
           QWidget* parent = nullptr);
  ~TfrmMain() override;

  // ---- lifecycle (Main.cpp) ----
  void SetApplicationCaption();
  void SetFontSize(int intSize);
  // The ALE setup dialog, started from the own call of the settings.
  void OpenAleSetup();
  void OpenAleSetup(const QString& myCall) override;
  const QStringList& CommandLineArgs() const { return strlArgs; }
  // The close/run gate: when the window may close, what RUN does, and the
  // start and stop sequences that hold a close back.
  TMainCloseHost closeHost{*this};
  TCloseGate closeGate{closeHost, timerSource};
  // The window may close when this is set; closing then completes.
  bool MainCanClose() const { return closeGate.MainCanClose(); }
  // The system or session asks the program to end (shutdown, logoff,
  // SIGTERM): close without asking, de-initialise, at most ten seconds.
  void QueryEndSession();
  bool RunBusy() const { return closeGate.RunBusy(); }
  void SetSmallWindows(const TMainSmallWindows& windows) { smallWindows = windows; }
  const TMainSmallWindows& SmallWindows() const { return smallWindows; }
  void timMainTimer();
  void timStartupTimer();

  // ---- logs, notices, sounds (MainLog.cpp) ----
  void AddLogLine(logfmt::TLogKind kind, const QString& text, bool noList);
  void AddLogInfo(const QString& text) { AddLogLine(logfmt::lkInfo, text, false); }
  void AddLogError(const QString& text) { AddLogLine(logfmt::lkError, text, false); }
  void AddLogAdvice(const QString& text) { AddLogLine(logfmt::lkAdvice, text, false); }
  void AddLogOk(const QString& text) { AddLogLine(logfmt::lkOk, text, false); }
  void AddAdvLogInfo(const QString& text);
  void AddAdvLogError(const QString& text);
  void AddAdvLogAdvice(const QString& text);
  void AddAdvLogOk(const QString& text);
  void AddProgramLogFile(const QString& text);
  void CreateProgramLogFile();
  void CloseProgramLogFile();
  void ShowSmartMsg(const QString& message);
  void ShowSmartConMsg(const QString& message, const QString& call, const QString& qrg);
  void PlayWave(int intEvent);
  void PlayNextWave();
  // The notice HTML texts.
  static QString SmartMsgHtml(const QString& message);
  static QString SmartConMsgHtml(const QString& message, const QString& call, const QString& qrg);
  // Sound file of an event number 1..32; empty for any other number.
  static QString WaveFileName(int intEvent) { return TSoundQueue::WaveFileName(intEvent); }
  // Replaces the sound player and takes it over (its notification is
  // wired to PlayNextWave).
  void SetWavePlayer(TWavePlayer* player);
  // The program log file and the sound queue (paced by the main timer,
  // played by mpMain through waveOut).
  TProgramLog programLog;
  // The main timer: one tick a second (connection time-out, status line,
  // the next sound).
  TWindowTimer timMain{timerSource, 1000};
  TSoundQueue waveQueue{timMain.Timer(), [this] { return SoundSetup(); }};
  std::unique_ptr<IWaveOut> waveOut;
  TSoundSetup SoundSetup() const;
  QList<QPixmap> imglLog;        // the event list's level icons
  TSmartMsgBox* asmbMain = nullptr;
  TWavePlayer* mpMain = nullptr;

  // ---- modem session (session/), its host (MainSession.cpp), the
  // connection with the peer protocol and the file transfer (peer/) and the
  // host-mode engine (hostmode/), answered by the adapters of
  // MainHostmode.h, MainPeer.h and MainTransfer.h ----
  TDeviceData DeviceData;
  TMainSessionHost sessionHost{*this};
  THmMainLog hmLog{*this};
  THmMainViews hmViews{*this};
  THmMainDevice hmDevice{*this};
  THmMainReceiver hmReceiver{*this};
  TMainPeerModem peerModem{*this};
  TMainPeerDevice peerDevice{*this};
  TMainPeerLog peerLog{*this};
  TMainPeerViews peerViews{*this};
  TMainPeerTerminal peerTerminal{*this};
  TMainPeerNotices peerNotices{*this};
  TMainCallControls callControls{*this};
  TMainPeerMacros peerMacros{*this};
  peer::TPeerUtcClock peerClock{sessionClock.utcNow};
  TMainTransferWindow transferWindow{*this};
  TMainTransferProgress transferProgress{*this};
  peer::TFileTransfer ft{transferWindow, transferProgress, ProgramFolder()};
  peer::TPeerSession peerSession{peer::TPeerPorts{peerModem, peerDevice, peerLog, peerViews, peerTerminal,
                                                  peerNotices, callControls, peerMacros, ft, peerClock},
                                 PeerIdentity()};
  // The connection: its record `con.conData`, its step `con.mainProStep`,
  // the received data mode `con.dmMain` (shared with the session) and the
  // no-operation counter `con.intCntConTimeOutTimer`.
  peer::TConState& con = peerSession.con;
  TKvxSession session;  // built in the constructor, with the link factory handed in
  THmEngine hm{THmRoles{session, hmLog, hmViews, hmDevice, hmReceiver, peerSession.Receiver(), peerSession.con}};
  // The product as the handshake line names it: the version the title shows.
  static peer::TPeerIdentity PeerIdentity();
  static QString ProgramFolder();

  // ---- status display, ALE status and transfer speed (MainStatus.cpp) ----
  TMainSpeedSource speedSource{*this};
  TStatusModel statusModel;
  std::unique_ptr<TAleLampsView> aleLampsView;
  std::unique_ptr<peer::TAleStatus> ale;  // reads the modem's ALE status objects
  std::unique_ptr<TSpeedPanelView> speedView;  // its timSpeed is the 1 s speed timer
  std::unique_ptr<peer::TTransferSpeed> speed;
  // Refreshes the whole status group from the engine, the connection and
  // the transfer.
  void UpdateStatus();
  void UpdateGpsStatus();
  TStatusWidgets StatusWidgets() const;

  // ---- modem start and stop (MainRun.cpp) ----
  void mbtnConKvxClick();
  void SetRunState(bool bolRun);
  void SetDuplexMode();

  // ---- call control and chat (MainConnection.cpp) ----
  void ChangeStatePro(TProStep step) { con.ChangeStatePro(step); }
  bool KvxHfConnected() const { return con.KvxHfConnected(); }
  // The call controls as the connection state works them out.
  void ShowCallControls(const peer::TCallControls& controls);
  // Text the input editor hands over: to the data queue in Windows-1252.
  void SendTypedText(const QString& text);
  // The chat pop-up's Paste: the clipboard text goes out and shows as typed.
  // SEND FILE: the operator picks the file (OpenFileDialog, when set,
  // stands in for the file dialog).
  void mbtnSendFileClick();
  std::function<QString()> OpenFileDialog;
  // What the macros of welcome.txt and goodbye.txt read.
  TMacroContext MacroContext() const;

  // ---- settings (MainSetup.cpp) ----
  // The settings as last loaded: every reader of a setting reads it here.
  TSettings Settings;
  // A settings load has finished: take the record and apply it (geometry,
  // panel heights, font, log file, modem and link choice, debug controls).
  void ApplySettings(const TSettings& settings, const QString& readError) override;
  TExitSettings ExitSettings() const override;
  QString SettingsProgramName() const override;
  QString SettingsProgramDir() const override;
  void SettingsError(const QString& text) override;
  QWidget* SettingsAnchor() override { return this; }
  // The modem session for the settings window's test transmission and
  // modem information (MainSetup.cpp).
  IModemTerminal* ModemTerminal() override;
  // SETUP: save the exit values, show the settings modally, save them on
  // OK and always load them again.
  void mbtnSetupClick();
  // Heights of the input, chat and duplex chat panels: as loaded, or as
  // the operator last moved the splitters; a window size or the tab that
  // shows does not change them.
  void SetQsoPanelHeights(int intIn, int intData, int intDataDuplex);
  QList<int> QsoPanelHeights() const;
  // The controls that only debugging uses (settings key PRG/Dbg).
  void SetDebugControlsVisible(bool bolOn);
  TWindowTimer timScan{timerSource, 0};  // scan timer; the scan dwell counts its ticks
  // Status lamps the modem choice configures, and the debug-only controls.
  TMyPanel* mpnlSend = nullptr;
  TMyPanel* mpnlPL = nullptr;
  TMyPanel* mpnlSL = nullptr;
  TMyPanel* mpnlKvxReq = nullptr;
  TMyPanel* mpnlPcReq = nullptr;
  TMyPanel* mpnlPcWd = nullptr;
  QPushButton* mbtnBin = nullptr;
  QPushButton* mbtnErrBinRx = nullptr;  // ERR BIN-RX: forces one CRC failure
  QPushButton* mbtnAleSetup = nullptr;
  QLabel* lblConStatus = nullptr;
  QLabel* lblCmdCount = nullptr;
  QLabel* lblDataChnCount = nullptr;
  QLabel* lblSta = nullptr;
  QLabel* lblPerformRx = nullptr;
  // The program's hint window style, active from creation on.
  TMyHint* mhMain = nullptr;

  // ---- window frame and title bar (MainFrame.cpp) ----
  void BuildFrame();
  void mbtnCloseClick();
  void mbtnFullScreenClick();
  bool FullScreen() const { return bolFullScreen; }
  // "A station is connected" for the close question.
  bool StationConnected() const;
  void imgMainIconClick();
  TMyButton* mbtnWindowScreen = nullptr;
  QLabel* imgFrameTop = nullptr;
  QLabel* imgFrameLeft = nullptr;
  QLabel* imgFrameRight = nullptr;
  QLabel* imgFrameBottom = nullptr;
  bool bolFullScreen = false;
  QRect rectWindow;  // the bounds before full screen

  // ---- smaller operator commands (MainCommands.cpp) ----
  void BuildCommands();
  // Clipboard text pasted into the chat input.
  void ChatPaste(const QString& text);
  // Opens the chat popup menu for `control` (rvKvx, rvDuplex or mimMain).
  void PrepareChatMenu(QWidget* control);
  void ChatMenuCopy();
  void ChatMenuPaste();
  void ChatMenuClear();
  void ChatMenuClearAll();
  void mbtnRemoteClick();
  void mbtnScanClick();
  void timScanTimer();
  // F11 and F12; true when the key was one of them.
  bool CommandKey(int key);
  // The window's own keys, seen before the control that has the focus
  // (Esc opens the command window, F11 and F12); true when the key was
  // one of them and is used up.
  bool FormKey(int key);
  void lblKvxTypDblClick();
  QMenu* apmnuChat = nullptr;
  QAction* mnuCopy = nullptr;
  QAction* mnuPaste = nullptr;
  QAction* mnuClear = nullptr;
  QAction* mnuClearAll = nullptr;
  QWidget* wChatMenuOn = nullptr;  // the control the menu was opened on
  TMyButton* mbtnRemote = nullptr;
  TMyButton* mbtnScan = nullptr;
  QPushButton* mbtnMms = nullptr;
  QPushButton* mbtnMmc = nullptr;
  QPushButton* MyButton1 = nullptr;  // "qrg"
  // The REMOTE and SCAN sequences; the radio control's remote flag and the
  // scan tick counter live there.
  TMainRemoteScanView remoteScanView{*this};
  app::TRemoteScan remoteScan{remoteScanView, TSessionClock::System()};
  quint8 bytHidden = 0;

  // ---- public state ----
  QString strAppDir;
  bool bolSoundCard = false;
  bool lobOutHm = false;
  bool bolLogWinOut = false;
  const QString& strLogFileName = programLog.FileName();
  const QStringList& strlWaves = waveQueue.Waves();
  TCmdLineData CmdLineData;
  bool bolRunning = false;

  // ---- components ----
  TMyPanel* mpnlTitle = nullptr;
  QLabel* htmLblPrgName = nullptr;
  QLabel* imgMainIcon = nullptr;
  QLabel* imgFrameBottomR = nullptr;
  TMyButton* mbtnMinimize = nullptr;
  TMyButton* mbtnFullScreen = nullptr;
  TMyButton* mbtnClose = nullptr;
  TMyPanel* mpnlCommandBar = nullptr;
  TMyButton* mbtnCall = nullptr;        // CONNECT STATION
  TMyButton* mbtnDisconnect = nullptr;  // DISCONNECT
  TMyButton* mbtnConKvx = nullptr;      // RUN
  TMyButton* mbtnSetup = nullptr;       // SETUP
  TMyButton* mbtnDuplex = nullptr;      // DUPLEX (always down, hidden)
  QLineEdit* aedtHisCall = nullptr;
  TMyPanel* mpnlKvxInfoBack = nullptr;
  TMyPanel* mpnlKvxInfo = nullptr;
  QLabel* lblKvxTyp = nullptr;
  QFrame* bvlB1 = nullptr;
  QLabel* lblMyCall = nullptr;
  QFrame* bvlB2 = nullptr;
  QLabel* lblTimeLoc = nullptr;
  TMyPanel* mpnlTrxInfoBack = nullptr;
  QLabel* lblTrxStatus = nullptr;
  TMyPanel* MyPanel5 = nullptr;
  TMyPanel* pnlSpeed = nullptr;
  QTabWidget* apctrlMain = nullptr;
  QWidget* atabMon = nullptr;     // " QSO Screen "
  QWidget* atabRawMon = nullptr;  // " RAW Monitor "
  QWidget* atabLog = nullptr;     // " Log "
  QSplitter* asplQso = nullptr;
  TMyPanel* mpnlQsoInput = nullptr;
  TMyPanel* mpnlQsoData = nullptr;
  TMyPanel* mpnlQsoDataDuplex = nullptr;
  TMyInputMemo* mimMain = nullptr;
  TRVStyle* RVStyleMain = nullptr;  // text styles of the four views
  TRichView* rvKvx = nullptr;
  TRichView* rvDuplex = nullptr;
  TRichView* rvMon = nullptr;
  TRichView* rvLog = nullptr;
  TMyPanel* mpnlMainBottomEvents = nullptr;
  QListWidget* lbxEvents = nullptr;
  TMyPanel* mpnlDesigner = nullptr;
  QLabel* lblPT = nullptr;
  TWindowTimer timStartup{timerSource, 5000};
  TWindowTimer timWatchdog{timerSource, 500};
  TWindowTimer timScanAcceptRelease{timerSource, 1000, true};  // one shot, a second after start: "%W1" queued
  // Call controls (MainConnection.cpp).
  TMyPanel* mpnlHisCall = nullptr;    // the peer's call while connected
  TMyPanel* mpnlMirbakCon = nullptr;  // "MIRBAK CONNECTED"
  TMyButton* mbtnSendFile = nullptr;  // SEND FILE
  TMyButton* mbtnChov = nullptr;      // CHOV (debug)
  TMyButton* mbtnAleOnly = nullptr;   // ALE ONLY
  TMyPanel* mpnlAleAmdMsg = nullptr;
  QLineEdit* aedtAmdMsg = nullptr;
  TMyPanel* mpnlAleMode = nullptr;    // "ALE"
  TMyPanel* mpnlAleScan = nullptr;    // "SCAN"
  TMyPanel* mpnlAleSound = nullptr;   // "SOUND"
  TMyPanel* mpnlAleLinked = nullptr;  // "LINKED"
  TMyPanel* mpnlUserInfo = nullptr;   // broadcast notes
  // Status group (MainStatus.cpp).
  TMyPanel* mpnlKvxStatus = nullptr;
  TMyPanel* mpnlTraffic = nullptr;
  TMyPanel* mpnlKvxFP = nullptr;
  TMyPanel* mpnlGps = nullptr;
  TMyPanel* mpnlGpsSpeed = nullptr;
  TMyPanel* mpnlGpsDir = nullptr;
  QLabel* lblByteTxCount = nullptr;
  QLabel* lblByteRxCount = nullptr;
  TMyProgressBar* mpbKvxTxBuf = nullptr;
  TMyProgressBar* mpbMain = nullptr;
  QLabel* lblPercent = nullptr;
  QLabel* lblTimeElap = nullptr;
  QLabel* lblTimeRemain = nullptr;
  QLabel* lblTimeTrans = nullptr;
  QLabel* lblSpeedA = nullptr;
  QLabel* lblSpeedAMax = nullptr;
  QLabel* lblSpeedD = nullptr;
  TSpeedDisplay* spdTransfer = nullptr;

 Q_SIGNALS:
  // A notice was shown (its HTML text).
  void smartMsgShown(const QString& html);
  // The window has closed for good; the program ends.
  void closed();

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void FormCreate();
  void PlaceKvxInfo();
  void BuildComponents();
  void BuildCallControls();   // MainConnection.cpp
  void BuildStatusGroup();    // MainStatus.cpp
  void CreateStatusViews();   // MainStatus.cpp
  void FormShow();
  void FormResize();
  void FormDestroy();
  void asplMoved();
  // Logs, notices, sounds (MainLog.cpp).
  void InitLogComponents();
  void CenterSmartMsgBox();

  QStringList strlArgs;
  TMainSmallWindows smallWindows;
  bool bolShownOnce = false;

  // ---- settings (MainSetup.cpp) ----
  void BuildSetupControls();
  void ApplyMainGeometry(const TSettings& settings);
  // The chat page's panels in their places (without the modem's duplex
  // command, which only a host-mode start queues).
  void LayOutQsoPanels();
  // Puts the kept panel heights into the splitter as far as it has room.
  void ShowQsoPanelHeights();
  QList<int> lstQsoHeights{50, 50, 50};  // kept heights: as loaded or as the operator moved them
  bool bolQsoHeightsPending = false;     // to be shown at the splitter's first layout
  bool bolCmdLineHandled = false;  // the command-line note has been given
};

// The main window while it stands (set and cleared by itself).
extern TfrmMain* frmMain;
// The ALE setup window, owned by the main window.
extern TfrmSharedSetupAle* frmSharedSetupAle;
