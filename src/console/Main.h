#pragma once
// The main window: the hub of the console.  It owns the modem link, the
// host-mode state, the queues, the logs and the display.  Its behaviour is
// split over several source files by concern (Main*.cpp); the protocol
// logic itself lives in plain classes under hostmode/ and peer/.

#include <QFile>
#include <QList>
#include <QPixmap>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <memory>

#include "console/MainHostmode.h"
#include "console/Types.h"
#include "console/hostmode/HmEngine.h"
#include "foundation/controls/MyButton.h"
#include "foundation/controls/MyPanel.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QTabWidget;
class QFrame;
class QVBoxLayout;
class TMyJson;
class TMyHint;
class TfrmSharedSetupAle;
class TRichView;
class TRVStyle;
class TSmartMsgBox;
class TWavePlayer;
class TKvxSerial;
class TKvxTelnet;

class TfrmMain : public QWidget {
  Q_OBJECT
 public:
  // `args`: the command-line arguments without the program name.
  explicit TfrmMain(const QStringList& args = {}, QWidget* parent = nullptr);
  ~TfrmMain() override;

  // ---- lifecycle (Main.cpp) ----
  void SetApplicationCaption();
  void SetFontSize(int intSize);
  void OpenAleSetup();
  const QStringList& CommandLineArgs() const { return strlArgs; }
  // The window may close when this is set; closing then completes.
  bool MainCanClose() const { return bolMainCanClose; }
  // The system or session asks the program to end (shutdown, logoff,
  // SIGTERM): close without asking, de-initialise, at most ten seconds.
  void QueryEndSession();
  bool RunBusy() const { return bolRunBusy; }
  void timMainTimer();
  void timStartupTimer();
  void timCloseTimer();

  // ---- logs, notices, sounds (MainLog.cpp) ----
  void AddLogLine(int kind, const QString& text, bool noList);
  void AddLogInfo(const QString& text) { AddLogLine(0, text, false); }
  void AddLogError(const QString& text) { AddLogLine(1, text, false); }
  void AddLogAdvice(const QString& text) { AddLogLine(2, text, false); }
  void AddLogOk(const QString& text) { AddLogLine(3, text, false); }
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
  // Host-mode log lines: written only while the host-mode log is on.
  void AddHmLogMainInfoOut(const QString& info);
  void AddHmLogSubInfoOut(const QString& info);
  void AddHmLogMainInfoIn(const QString& info);
  void AddHmLogSubInfoIn(const QString& info);
  void AddHmLogMainInfoPrg(const QString& info);
  void AddHmLogMainInfoPrg(const QString& description, const QString& info);
  void AddHmLogSubInfoPrg(const QString& info);
  // The notice HTML texts.
  static QString SmartMsgHtml(const QString& message);
  static QString SmartConMsgHtml(const QString& message, const QString& call, const QString& qrg);
  // Sound file of an event number 1..32; empty for any other number.
  static QString WaveFileName(int intEvent);
  // Replaces the sound player and takes it over (its notification is
  // wired to PlayNextWave).
  void SetWavePlayer(TWavePlayer* player);
  bool bolWaveQueue = false;     // the sound queue exists (first PlayWave)
  QList<QPixmap> imglLog;        // the event list's level icons
  TSmartMsgBox* asmbMain = nullptr;
  TWavePlayer* mpMain = nullptr;

  // ---- link (MainLink.cpp) ----
  void OpenComLan();
  void CloseComLan();
  bool ComLanOpen() const;
  void SendComLan(const QByteArray& astrData);
  // Sends the text (Windows-1252) and waits 100 ms processing events.
  void SendKvxStrWait(const QString& text);
  // A terminal-mode command: ESC, the command, CR, then the 100 ms wait.
  void SendKvxCmdWait(const QByteArray& command);
  // The serial device of the settings: KVX/KvxDevice, else /dev/ttyS<port-1>.
  QString KvxDevicePath() const;
  // The link as messages name it: the device path, or host:port for LAN.
  QString LinkName() const;
  // Host-mode program line with a raw byte dump ("V24-HEX to modem").
  void AddV24HexLine(const QString& description, const QByteArray& bytes);
  void telKvxConnected();
  void telKvxDisconnected();
  void telKvxDataAvailable(const QByteArray& bytes);
  void comKvxReceiveCallBack(const QByteArray& bytes);
  TKvxSerial* comKvx = nullptr;
  TKvxTelnet* telKvx = nullptr;

  // ---- receive entry (MainRx.cpp) ----
  // Every byte from the modem enters here: the host-mode engine's
  // dispatcher logs it and hands it to the terminal receiver or to the
  // host-mode answer parser.
  void DoModemRx(const QByteArray& astrData);
  // Received text: terminal-mode lines (collected for the identification
  // and shown), and data of a connection channel in host mode.
  void DoDataChnRx(const QByteArray& astrData);
  QByteArray astrSavRxLine;  // terminal line being assembled

  // ---- host-mode engine (MainHostmode.cpp, hostmode/) ----
  // The engine holds the frame, answer, queue and poll state; the window
  // answers its hooks through hmHost.  The references below are the
  // window's names for that state.
  THmMainHost hmHost{*this};
  THmEngine hm{hmHost, hmHost};
  // Builds, keeps (for repetition) and sends one host-mode frame.
  void SendHmFrame(std::uint8_t chn, bool bolCmd, const QByteArray& astrData);
  void AddKvxCmd(std::uint8_t bytPort, const QByteArray& astrCmd, bool bolWinOut, bool bolWinAns);
  void AddKvxData(std::uint8_t bytPort, const QByteArray& astrData);
  void AddKvxStr(const QByteArray& astrData);
  QByteArray& astrLastTx = hm.proto.astrLastTx;        // the last frame exactly as sent
  bool& bolProtocolGo = hm.proto.bolProtocolGo;        // next frame is the first after a (re)start
  bool& bolPaketState = hm.proto.bolPaketState;        // sequence bit of the next frame
  TCrcExtHostmode& HmData = hm.proto.HmData;
  TKvxStatusInfo& KvxStatus = hm.disp.KvxStatus;
  QStringList& strlTxCmd = hm.queues.strlTxCmd;
  QStringList& strlTxData = hm.queues.strlTxData;
  bool& bolForceDeini = hm.poll.bolForceDeini;  // stop requested (RUN)
  bool& bolDeiniRun = hm.poll.bolDeiniRun;      // de-initialisation under way
  bool& bolKvxConLost = hm.poll.bolKvxConLost;  // the link was declared lost
  std::uint8_t& bytPollActState = hm.poll.bytPollActState;
  std::uint8_t& bytPollNextState = hm.poll.bytPollNextState;
  int& intHfIdleSta = hm.poll.intHfIdleSta;     // link-status polls left while idle
  int& intWd = hm.poll.intWd;                   // watchdog expiries since the last answer
  bool& bolIniHost = hm.queues.bolIniHost;      // host-mode initialisation in progress
  int& intCntIniCmd = hm.queues.intCntIniCmd;   // initialisation commands still to go out
  QByteArray& astrAns = hm.proto.astrAns;       // the last host-mode answer's data

  // ---- modem start and stop (MainRun.cpp, MainRunInit.cpp) ----
  void mbtnConKvxClick();
  void SetRunState(bool bolRun);
  void SetDuplexMode();
  void InitialKvxTerminal();
  void DeinitialKvxTerminal();
  void InitialKvxHostmode();
  // ---- modem identification (MainIdent.cpp) ----
  void ReadKvxInfo();
  bool IsHalvikFamily() const;
  bool bolRecKvxAns = false;  // terminal lines are collected into strlKvxAnswer
  bool bolIniTerm = false;    // terminal initialisation in progress
  bool bolDeIniTerm = false;  // terminal de-initialisation in progress
  bool bolHideKvxAns = true;  // terminal answers are not shown

  // ---- connection state (MainConnection.cpp) ----
  void ChangeStatePro(TProStep step);
  bool KvxHfConnected() const;
  // The connection stood idle for 300 s: peer error 2, then disconnect.
  void NoOperationTimeout();

  // ---- settings (MainSetup.cpp) ----
  // SETUP: save the exit values, show the settings modally, save them on
  // OK and always load them again.
  void mbtnSetupClick();
  // Heights of the input, chat and duplex chat panels.  Until the window
  // has laid them out, the values set last are the ones reported.
  void SetQsoPanelHeights(int intIn, int intData, int intDataDuplex);
  QList<int> QsoPanelHeights() const;
  // The controls that only debugging uses (settings key PRG/Dbg).
  void SetDebugControlsVisible(bool bolOn);
  QTimer timScan;  // scan timer; the scan dwell counts its ticks
  // Status lamps the modem choice configures, and the debug-only controls.
  QLabel* mpnlSend = nullptr;
  QLabel* mpnlPL = nullptr;
  QLabel* mpnlSL = nullptr;
  QLabel* mpnlKvxReq = nullptr;
  QLabel* mpnlPcReq = nullptr;
  QLabel* mpnlPcWd = nullptr;
  QPushButton* mbtnBin = nullptr;
  QPushButton* mbtnAleSetup = nullptr;
  QLabel* lblConStatus = nullptr;
  QLabel* lblCmdCount = nullptr;
  QLabel* lblDataChnCount = nullptr;
  QLabel* lblSta = nullptr;
  QLabel* lblPerformRx = nullptr;
  // The program's hint window style, active from creation on.
  TMyHint* mhMain = nullptr;

  // ---- public state ----
  QString strAppDir;
  QStringList strlKvxAnswer;
  std::unique_ptr<TMyJson> jsonAleStatus;
  bool bolSoundCard = false;
  bool lobOutHm = false;
  bool bolLogWinOut = false;
  QString strLogFileName;
  QStringList strlWaves;
  bool bolMainCanClose = false;
  int intCanClose = 0;
  bool bolShutDown = false;
  int intCntConTimeOutTimer = 0;
  TCmdLineData CmdLineData;
  TDeviceData DeviceData;
  TConData conData;
  TProStep ProStep = psIdle;
  TDataMode dmMain = dmNone;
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
  QPlainTextEdit* mimMain = nullptr;
  TRVStyle* RVStyleMain = nullptr;  // text styles of the four views
  TRichView* rvKvx = nullptr;
  TRichView* rvDuplex = nullptr;
  TRichView* rvMon = nullptr;
  TRichView* rvLog = nullptr;
  TMyPanel* mpnlMainBottomEvents = nullptr;
  QListWidget* lbxEvents = nullptr;
  TMyPanel* mpnlDesigner = nullptr;
  QLabel* lblPT = nullptr;
  QTimer timMain, timStartup, timClose, timWatchdog, timSpeed;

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
  void FormShow();
  void FormResize();
  void FormClose();
  void FormDestroy();
  void asplMoved();
  void RequestFinalClose();
  void CreateLink();
  // Returns to the stopped state after a start that failed half-way.
  void AbortRunStart(const QString& reason);
  // Ends a start or stop sequence; runs a close that arrived meanwhile.
  void FinishRunSequence();
  // Logs, notices, sounds (MainLog.cpp).
  void InitLogComponents();
  void CenterSmartMsgBox();

  QStringList strlArgs;
  QFile fLogTxt;
  bool bolShownOnce = false;
  bool bolRunBusy = false;          // a start or stop sequence is running
  bool bolCloseDeferred = false;    // a close arrived while it ran
  bool bolCloseStarted = false;     // FormClose has run for this close
  bool bolLogErrorShown = false;

  // ---- settings (MainSetup.cpp) ----
  void BuildSetupControls();
  QList<int> lstQsoHeights{50, 50, 50};
};
