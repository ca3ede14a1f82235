#pragma once
// The main window: the hub of the console.  It owns the modem link, the
// host-mode state, the queues, the logs and the display.  Its behaviour is
// split over several source files by concern (Main*.cpp); the protocol
// logic itself lives in plain classes under hostmode/ and peer/.

#include <QFile>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <memory>

#include "console/MainHostmode.h"
#include "console/Types.h"
#include "console/hostmode/HmEngine.h"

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
class TfrmSharedSetupAle;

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

  // ---- link (MainLink.cpp) ----
  bool ComLanOpen() const;
  void SendComLan(const QByteArray& data);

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

  // ---- modem start and stop (MainRun.cpp) ----
  void mbtnConKvxClick();
  void SetRunState(bool bolRun);
  void SetDuplexMode();

  // ---- connection state (MainConnection.cpp) ----
  void ChangeStatePro(TProStep step);
  bool KvxHfConnected() const;
  // The connection stood idle for 300 s: peer error 2, then disconnect.
  void NoOperationTimeout();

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
  QFrame* mpnlTitle = nullptr;
  QLabel* htmLblPrgName = nullptr;
  QLabel* imgMainIcon = nullptr;
  QLabel* imgFrameBottomR = nullptr;
  QPushButton* mbtnMinimize = nullptr;
  QPushButton* mbtnFullScreen = nullptr;
  QPushButton* mbtnClose = nullptr;
  QFrame* mpnlCommandBar = nullptr;
  QPushButton* mbtnCall = nullptr;        // CONNECT STATION
  QPushButton* mbtnDisconnect = nullptr;  // DISCONNECT
  QPushButton* mbtnConKvx = nullptr;      // RUN
  QPushButton* mbtnSetup = nullptr;       // SETUP
  QPushButton* mbtnDuplex = nullptr;      // DUPLEX (always down, hidden)
  QLineEdit* aedtHisCall = nullptr;
  QFrame* mpnlKvxInfoBack = nullptr;
  QFrame* mpnlKvxInfo = nullptr;
  QLabel* lblKvxTyp = nullptr;
  QFrame* bvlB1 = nullptr;
  QLabel* lblMyCall = nullptr;
  QFrame* bvlB2 = nullptr;
  QLabel* lblTimeLoc = nullptr;
  QFrame* mpnlTrxInfoBack = nullptr;
  QLabel* lblTrxStatus = nullptr;
  QFrame* MyPanel5 = nullptr;
  QFrame* pnlSpeed = nullptr;
  QTabWidget* apctrlMain = nullptr;
  QWidget* atabMon = nullptr;     // " QSO Screen "
  QWidget* atabRawMon = nullptr;  // " RAW Monitor "
  QWidget* atabLog = nullptr;     // " Log "
  QSplitter* asplQso = nullptr;
  QFrame* mpnlQsoInput = nullptr;
  QFrame* mpnlQsoData = nullptr;
  QFrame* mpnlQsoDataDuplex = nullptr;
  QPlainTextEdit* mimMain = nullptr;
  QWidget* rvKvx = nullptr;
  QWidget* rvDuplex = nullptr;
  QWidget* rvMon = nullptr;
  QWidget* rvLog = nullptr;
  QFrame* mpnlMainBottomEvents = nullptr;
  QListWidget* lbxEvents = nullptr;
  QFrame* mpnlDesigner = nullptr;
  QLabel* lblPT = nullptr;
  QTimer timMain, timStartup, timClose, timWatchdog, timPolling, timSpeed;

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
  void BuildComponents();
  void FormShow();
  void FormResize();
  void FormClose();
  void FormDestroy();
  void asplMoved();
  void RequestFinalClose();
  // Ends a start or stop sequence; runs a close that arrived meanwhile.
  void FinishRunSequence();

  QStringList strlArgs;
  QFile fLogTxt;
  bool bolShownOnce = false;
  bool bolRunBusy = false;          // a start or stop sequence is running
  bool bolCloseDeferred = false;    // a close arrived while it ran
  bool bolCloseStarted = false;     // FormClose has run for this close
  bool bolLogErrorShown = false;
};
