#pragma once
// The main window: the view of the console core (core/ConsoleCore.h), which
// it makes once its controls stand and which owns the modem session, the
// host-mode engine, the connection and the file transfer.  The window shows
// their state through the core's view roles and wires the operator's
// controls to the core.  Its parts are split over several source files by
// concern (Main*.cpp); tests find its controls by their object names,
// which are their member names.

#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

#include "config/window/SettingsHost.h"
#include "console/window/MainConsoleView.h"
#include "console/window/MainHostmode.h"
#include "console/window/MainPeer.h"
#include "console/window/MainTransfer.h"
#include "console/core/ConsoleCore.h"
#include "console/core/SoundQueue.h"
#include "console/common/Types.h"
#include "console/peer/AleStatus.h"
#include "console/peer/PeerAdapters.h"
#include "console/core/StatusModel.h"
#include "console/views/StatusPanels.h"
#include "console/views/StatusRow.h"
#include "console/views/StatusRefresh.h"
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
class TSpeedDisplay;
struct TMacroContext;
class TMyHint;
class TfrmSharedSetupAle;
class TfrmSetup;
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
  // The window's time: its own timers come from this source, and the
  // console core takes the same source, the session clock and the link
  // factory (the program entry hands in the real ones, tests virtual ones).
  // First, so that the members below can take timers from it.
  TTimerSource timerSource;
  TSessionClock sessionClock;

 public:
  // `args`: the command-line arguments without the program name; `links`:
  // where the modem session gets its link (empty: the real links).
  TfrmMain(const QStringList& args, TTimerSource timers, TSessionClock clock, TLinkFactory links = {},
           QWidget* parent = nullptr);
  ~TfrmMain() override;

  // The console core the window shows and wires.
  app::TConsoleCore& Core() { return *core_; }
  const app::TConsoleCore& Core() const { return *core_; }

  // ---- lifecycle (Main.cpp) ----
  void SetApplicationCaption();
  void SetFontSize(int intSize);
  // The ALE setup dialog, started from the own call of the settings.
  void OpenAleSetup();
  void OpenAleSetup(const QString& myCall) override;
  void SetSmallWindows(const TMainSmallWindows& windows) { smallWindows = windows; }
  // The settings window, handed over by the program entry once it stands
  // (its first load has run): it takes the fixed choices and the title at
  // once and again with every caption.
  void SetSettingsWindow(TfrmSetup* window);
  const TMainSmallWindows& SmallWindows() const { return smallWindows; }

  // ---- logs, notices, sounds (MainLog.cpp) ----
  void ShowSmartMsg(const QString& message);
  void ShowSmartConMsg(const QString& message, const QString& call, const QString& qrg);
  // The notice HTML texts.
  static QString SmartMsgHtml(const QString& message);
  static QString SmartConMsgHtml(const QString& message, const QString& call, const QString& qrg);
  // Replaces the sound player and takes it over (its notification is
  // wired to the core's next sound).
  void SetWavePlayer(TWavePlayer* player);

  // ---- status display, ALE status and transfer speed (MainStatus.cpp) ----
  // The window's view of the engine (the answer window, the chat view,
  // the status labels).
  IHmViews& HmViews() { return hmViews; }
  // Asks for the whole status group to be redrawn from the core's status
  // record: at once, or while the core reports a file moving at the end of
  // the refresh interval (at most four refreshes a second).
  void RequestStatusRedraw();
  void UpdateGpsStatus();

  // ---- modem start and stop (MainRun.cpp) ----
  // RUN: the core starts or stops the modem.
  void mbtnConKvxClick();
  // The running or stopped look.
  void ShowRunState(const app::TRunLook& look);
  void SetDuplexMode();

  // ---- call control and chat (MainConnection.cpp) ----
  // The call controls as the connection state works them out.
  void ShowCallControls(const peer::TCallControls& controls);
  // SEND FILE: the operator picks the file (a dialog set here stands in
  // for the file dialog).
  void mbtnSendFileClick();
  void SetOpenFileDialog(std::function<QString()> dialog) { OpenFileDialog = std::move(dialog); }

  // ---- settings (MainSetup.cpp) ----
  // The core has loaded the settings: the window shows what it takes of
  // them (geometry, panel heights, font, the modem's hints and limits,
  // debug controls) and hands the record to the settings window.
  void ShowSettings(const TSettings& settings, const app::TModemChoice& modem);
  // Where the window stands and its chat panels' heights (the exit values).
  app::TMainPlacement MainPlacement() const;
  QString SettingsProgramName() const override;
  QString SettingsProgramDir() const override;
  void SettingsError(const QString& text) override;
  QWidget* SettingsAnchor() override { return this; }
  // The modem session for the settings window's test transmission and
  // modem information (MainSetup.cpp).
  IModemTerminal* ModemTerminal() override;
  // SETUP: the core's round (save the exit values, show the settings
  // modally, save them on OK and always load them again).
  void mbtnSetupClick();
  // Heights of the input, chat and duplex chat panels: as loaded, or as
  // the operator last moved the splitters; a window size or the tab that
  // shows does not change them.
  void SetQsoPanelHeights(int intIn, int intData, int intDataDuplex);
  QList<int> QsoPanelHeights() const;
  // The controls that only debugging uses (settings key PRG/Dbg).
  void SetDebugControlsVisible(bool bolOn);

  // ---- window frame and title bar (MainFrame.cpp) ----
  void BuildFrame();
  void mbtnCloseClick();
  void mbtnFullScreenClick();
  bool FullScreen() const { return bolFullScreen; }
  void imgMainIconClick();

  // ---- smaller operator commands (MainCommands.cpp) ----
  void BuildCommands();
  // B, ERR BIN-RX, DUPLEX and ALE ONLY show the core's switches; a click
  // goes to the core, which turns the switch over and shows it.
  void WireOperatorSwitches();
  void ShowSwitchDown(app::TOperatorSwitch sw, bool down);
  // Clipboard text pasted into the chat input.
  void ChatPaste(const QString& text);
  // Opens the chat popup menu for `control` (rvKvx, rvDuplex or mimMain).
  void PrepareChatMenu(QWidget* control);
  void ChatMenuCopy();
  void ChatMenuPaste();
  void ChatMenuClear();
  void ChatMenuClearAll();
  // F11 and F12; true when the key was one of them.
  bool CommandKey(int key);
  // The window's own keys, seen before the control that has the focus
  // (Esc opens the command window, F11 and F12); true when the key was
  // one of them and is used up.
  bool FormKey(int key);
  void lblKvxTypDblClick();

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
  // The view roles reach the controls they show.
  friend class TMainConsoleView;
  friend class THmMainViews;
  friend class TMainPeerViews;
  friend class TMainPeerNotices;
  friend class TMainCallControls;
  friend class TMainTransferWindow;
  friend class TMainTransferDisplayView;
  friend class TMainCommandFilter;
  friend class TMainFrameFilter;
  friend class TMainWaveOut;
  void FormCreate();
  void PlaceKvxInfo();
  void BuildComponents();
  // BuildComponents' regions, top to bottom.
  void BuildTitleBar(QVBoxLayout* root);
  void BuildCommandBar(QVBoxLayout* root);
  void BuildPages(QVBoxLayout* root);
  void BuildEventsAndDebugPanel(QVBoxLayout* root);
  void BuildCallControls();   // MainConnection.cpp
  void BuildStatusGroup();    // MainStatus.cpp: the status row and the speed panel
  void BuildSpeedPanel();     // MainStatus.cpp: the speed panel and chart beside the event list
  void CreateStatusViews();   // MainStatus.cpp
  void RefreshStatus();       // MainStatus.cpp: the refresh itself
  // The main timer's tick on the window: the debug panel and the clock.
  void MainTick(bool pollLoopRunning, const QDateTime& localNow);
  void FormResize();
  void FormDestroy();
  void asplMoved();
  // Logs, notices, sounds (MainLog.cpp).
  void InitLogComponents();
  // The sound player behind the core's sound queue.
  void ConnectSound();
  std::unique_ptr<app::IWaveOut> waveOut;
  void CenterSmartMsgBox();

  QStringList strlArgs;
  TMainSmallWindows smallWindows;
  QPointer<TfrmSetup> settingsWindow;  // SETUP shows it; missing in a main window built alone

  // ---- settings (MainSetup.cpp) ----
  void BuildSetupControls();
  // The engine's debug switches on the debug panel.
  void BuildDebugSwitches();
  // Puts `w` on the debug panel: labels on its top row, which cuts them
  // where the window ends, buttons on the rows below, which wrap.
  void AddDebugControl(QWidget* w);
  // The debug switches as the core reads the engine's flags.
  void ShowDebugSwitches();
  // The controls that exist only for debugging.
  QList<QWidget*> DebugControls() const;
  void ApplyMainGeometry(const TSettings& settings);
  // The chat page's panels in their places (without the modem's duplex
  // command, which only a host-mode start queues).
  void LayOutQsoPanels();
  // Puts the kept panel heights into the splitter as far as it has room.
  void ShowQsoPanelHeights();
  QList<int> lstQsoHeights{50, 50, 50};  // kept heights: as loaded or as the operator moved them
  bool bolQsoHeightsPending = false;     // to be shown at the splitter's first layout
  // ---- the controls (made by the Build* functions) and the view state ----
  TMyButton* mbtnDuplex = nullptr;  // DUPLEX (always down, hidden)
  TMyButton* mbtnChov = nullptr;    // CHOV (debug)
  QList<QPixmap> imglLog;        // the event list's level icons
  TSmartMsgBox* asmbMain = nullptr;
  TWavePlayer* mpMain = nullptr;
  // The debug-only controls.
  QPushButton* mbtnErrBinRx = nullptr;  // ERR BIN-RX: forces one CRC failure
  // The host-mode engine's debug switches (toggles), in the order the core
  // names them (core/DebugSwitches.h): POLL, V24, ERR -> KVX, ERR <- KVX,
  // SSTOP.
  QList<QPushButton*> debugSwitches;
  QLabel* lblStatus = nullptr;      // the raw status answer
  QLabel* lblLinkStatus = nullptr;  // the raw link status
  QPushButton* mbtnAleSetup = nullptr;
  QLabel* lblConStatus = nullptr;
  QLabel* lblCmdCount = nullptr;
  QLabel* lblDataChnCount = nullptr;
  QLabel* lblSta = nullptr;
  QLabel* lblPerformRx = nullptr;
  // The program's hint window style, active from creation on.
  TMyHint* mhMain = nullptr;
  TMyButton* mbtnWindowScreen = nullptr;
  QLabel* imgFrameTop = nullptr;
  QLabel* imgFrameLeft = nullptr;
  QLabel* imgFrameRight = nullptr;
  QLabel* imgFrameBottom = nullptr;
  bool bolFullScreen = false;
  QRect rectWindow;  // the bounds before full screen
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
  quint8 bytHidden = 0;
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
  TMyButton* mbtnDisc = nullptr;        // DISCONNECT
  TMyButton* mbtnConKvx = nullptr;      // RUN
  TMyButton* mbtnSetup = nullptr;       // SETUP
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
  // Call controls (MainConnection.cpp).
  TMyPanel* mpnlHisCall = nullptr;    // the peer's call while connected
  TMyPanel* mpnlMirbakCon = nullptr;  // "MIRBAK CONNECTED"
  TMyButton* mbtnSendFile = nullptr;  // SEND FILE
  TMyButton* mbtnAleOnly = nullptr;   // ALE ONLY
  TMyPanel* mpnlAleAmdMsg = nullptr;
  QLineEdit* aedtAmdMsg = nullptr;
  TMyPanel* mpnlAleMode = nullptr;    // "ALE"
  TMyPanel* mpnlAleScan = nullptr;    // "SCAN"
  TMyPanel* mpnlAleSound = nullptr;   // "SOUND"
  TMyPanel* mpnlAleLinked = nullptr;  // "LINKED"
  TMyPanel* mpnlUserInfo = nullptr;   // broadcast notes
  // Status group (MainStatus.cpp): the status row with its lamps, counters
  // and bars, and the speed panel.
  TStatusRow* statusRow = nullptr;
  QLabel* lblTimeElap = nullptr;
  QLabel* lblTimeRemain = nullptr;
  QLabel* lblTimeTrans = nullptr;
  QLabel* lblSpeedA = nullptr;
  QLabel* lblSpeedAMax = nullptr;
  QLabel* lblSpeedD = nullptr;
  TSpeedDisplay* spdTransfer = nullptr;

  // ---- the window's view roles of the console core (MainHostmode.h,
  // MainPeer.h, MainTransfer.h, MainConsoleView.cpp) ----
  TMainConsoleView consoleView{*this};
  THmMainViews hmViews{*this};
  TMainPeerViews peerViews{*this};
  TMainPeerNotices peerNotices{*this};
  TMainCallControls callControls{*this};
  TMainTransferWindow transferWindow{*this};
  TMainTransferDisplayView transferDisplayView{*this};

  // Status refreshes are coalesced while a file moves.
  TStatusRefresh statusRefresh{timerSource, [this] { RefreshStatus(); },
                               [this] { return core_ != nullptr && core_->FileMoving(); }};
  std::unique_ptr<TAleLampsView> aleLampsView;
  std::function<QString()> OpenFileDialog;
  // The console core, made once the controls stand.
  std::unique_ptr<app::TConsoleCore> core_;
};
