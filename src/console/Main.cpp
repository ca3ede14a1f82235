/*
 * Builds and runs the main window. The constructor sets the global pointer, size and font, gives
 * six timers their intervals and wires four of them. It then builds the widget tree in
 * BuildComponents, fills and places it in FormCreate, and only then starts the one-second main
 * timer. Closing passes a gate: closeEvent defers while a run sequence is busy, FormClose starts
 * modem de-initialisation and the close timer, and that timer later allows the close and queues a
 * fresh one. The flags bolRunBusy, bolCloseDeferred, bolCloseStarted and bolMainCanClose carry
 * this state between those steps.
 */
#include "console/Main.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

#include "config/Setup.h"
#include "config/ale/SharedSetupAle.h"
#include "console/CmdLine.h"
#include "console/Forms.h"
#include "console/views/Cmd.h"
#include "foundation/MyJson.h"
#include "foundation/MyTools.h"
#include "platform/Platform.h"

// Set by the constructor and cleared by the destructor only while it still points at that window.
TfrmMain* frmMain = nullptr;
// Created in FormCreate and deleted in FormDestroy; every user checks it for null.
TfrmSharedSetupAle* frmSharedSetupAle = nullptr;

QString GetPrgName() { return QStringLiteral("Brenmoravik"); }

namespace {
// Row height used to size the event panel to exactly four rows in FormCreate.
constexpr int kEventItemHeight = 18;

// The product line of the title bar: "QOV" in red and the product name in
// black, bold italic Arial.  Sizes are points.
QString titleHtml() {
  // %1 takes GetPrgName(); SetApplicationCaption passes this HTML to the setup windows and the
  // title label.
  return QStringLiteral(
             "<span style=\"font-family:Arial; font-weight:bold; font-style:italic;\">"
             "<span style=\"color:#FF0000; font-size:16pt;\">QOV</span>"
             "<span style=\"color:#000000; font-size:10pt;\">%1</span></span>")
      .arg(GetPrgName());
}
}  // namespace

// The window is frameless, so the buttons built into the title bar are its only minimise and close
// controls.
TfrmMain::TfrmMain(const QStringList& args, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), strlArgs(args) {
  frmMain = this;
  setObjectName(QStringLiteral("frmMain"));
  setMinimumSize(640, 480);
  resize(800, 600);
  QFont f(QStringLiteral("Tahoma"));
  f.setPointSize(8);
  setFont(f);

  // Intervals are in milliseconds; timPolling and timSpeed get intervals here but no slot.
  timMain.setInterval(1000);
  timStartup.setInterval(5000);
  timClose.setInterval(1000);
  timWatchdog.setInterval(500);
  timPolling.setInterval(100);
  timSpeed.setInterval(1000);
  connect(&timMain, &QTimer::timeout, this, [this] { timMainTimer(); });
  connect(&timStartup, &QTimer::timeout, this, [this] { timStartupTimer(); });
  connect(&timClose, &QTimer::timeout, this, [this] { timCloseTimer(); });
  // Watchdog ticks go straight to the host-mode engine, not to the window.
  connect(&timWatchdog, &QTimer::timeout, this, [this] { hm.timWatchdogTimer(); });

  // BuildComponents must come first because FormCreate reads its widgets. timMain starts last so
  // its first tick finds lblPT and lblTimeLoc built.
  BuildComponents();
  FormCreate();
  timMain.start();
}

TfrmMain::~TfrmMain() {
  FormDestroy();
  if (frmMain == this) frmMain = nullptr;
}

void TfrmMain::BuildComponents() {
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(2, 2, 2, 2);
  root->setSpacing(2);

  // Title bar: icon, product name, status panels and the window buttons.
  mpnlTitle = new QFrame(this);
  auto* title = new QHBoxLayout(mpnlTitle);
  title->setContentsMargins(4, 2, 4, 2);
  imgMainIcon = new QLabel(mpnlTitle);
  htmLblPrgName = new QLabel(mpnlTitle);
  htmLblPrgName->setTextFormat(Qt::RichText);
  title->addWidget(imgMainIcon);
  title->addWidget(htmLblPrgName);
  title->addStretch(1);
  mbtnMinimize = new QPushButton(QStringLiteral("_"), mpnlTitle);
  mbtnFullScreen = new QPushButton(QStringLiteral("[ ]"), mpnlTitle);
  mbtnClose = new QPushButton(QStringLiteral("X"), mpnlTitle);
  // The three window buttons share one fixed size; only minimise and close are connected here.
  for (QPushButton* b : {mbtnMinimize, mbtnFullScreen, mbtnClose}) {
    b->setFixedSize(24, 20);
    title->addWidget(b);
  }
  connect(mbtnMinimize, &QPushButton::clicked, this, [this] { showMinimized(); });
  connect(mbtnClose, &QPushButton::clicked, this, [this] { close(); });
  root->addWidget(mpnlTitle);

  // Command bar.
  mpnlCommandBar = new QFrame(this);
  auto* bar = new QHBoxLayout(mpnlCommandBar);
  bar->setContentsMargins(2, 2, 2, 2);
  mbtnCall = new QPushButton(QStringLiteral("CONNECT STATION"), mpnlCommandBar);
  mbtnDisconnect = new QPushButton(QStringLiteral("DISCONNECT"), mpnlCommandBar);
  mbtnConKvx = new QPushButton(QStringLiteral("RUN"), mpnlCommandBar);
  mbtnConKvx->setCheckable(true);
  // The %s is replaced with the product name in FormCreate.
  mbtnConKvx->setToolTip(QStringLiteral("Turn %s RUN mode on/off"));
  mbtnSetup = new QPushButton(QStringLiteral("SETUP"), mpnlCommandBar);
  mbtnDuplex = new QPushButton(QStringLiteral("DUPLEX"), mpnlCommandBar);
  mbtnDuplex->setCheckable(true);
  aedtHisCall = new QLineEdit(mpnlCommandBar);
  // The peer's call is limited to eight characters.
  aedtHisCall->setMaxLength(8);
  mpnlKvxInfoBack = new QFrame(mpnlCommandBar);
  mpnlKvxInfoBack->setFrameShape(QFrame::Panel);
  mpnlKvxInfo = new QFrame(mpnlKvxInfoBack);
  lblKvxTyp = new QLabel(mpnlKvxInfo);
  bvlB1 = new QFrame(mpnlKvxInfo);
  bvlB1->setFrameShape(QFrame::VLine);
  lblMyCall = new QLabel(mpnlKvxInfo);
  bvlB2 = new QFrame(mpnlKvxInfo);
  bvlB2->setFrameShape(QFrame::VLine);
  lblTimeLoc = new QLabel(mpnlKvxInfo);
  // These label sizes are what FormCreate uses to place the separators between them.
  lblKvxTyp->resize(120, 18);
  lblMyCall->resize(80, 18);
  lblTimeLoc->resize(110, 18);
  mpnlKvxInfoBack->setMinimumSize(330, 22);
  mpnlTrxInfoBack = new QFrame(mpnlCommandBar);
  mpnlTrxInfoBack->setFrameShape(QFrame::Panel);
  lblTrxStatus = new QLabel(mpnlTrxInfoBack);
  MyPanel5 = new QFrame(mpnlCommandBar);
  pnlSpeed = new QFrame(this);
  for (QWidget* w : std::initializer_list<QWidget*>{mbtnCall, mbtnDisconnect, mbtnConKvx, mbtnSetup,
                                                    mbtnDuplex, aedtHisCall, mpnlKvxInfoBack,
                                                    mpnlTrxInfoBack, MyPanel5})
    bar->addWidget(w);
  bar->addStretch(1);
  root->addWidget(mpnlCommandBar);
  // A checkable button has already toggled when clicked; resetting it to bolRunning keeps its look
  // tied to the run state.
  connect(mbtnConKvx, &QPushButton::clicked, this, [this] {
    // The button's own toggle is not the run state: SetRunState decides.
    mbtnConKvx->setChecked(bolRunning);
    mbtnConKvxClick();
  });

  // Page control: QSO screen, raw monitor, log.
  apctrlMain = new QTabWidget(this);
  atabMon = new QWidget;
  auto* mon = new QVBoxLayout(atabMon);
  mon->setContentsMargins(0, 0, 0, 0);
  asplQso = new QSplitter(Qt::Vertical, atabMon);
  mpnlQsoInput = new QFrame;
  mpnlQsoData = new QFrame;
  mpnlQsoDataDuplex = new QFrame;
  mimMain = new QPlainTextEdit(mpnlQsoInput);
  rvKvx = new QWidget(mpnlQsoData);
  rvDuplex = new QWidget(mpnlQsoDataDuplex);
  // Each panel gets a zero-margin layout holding its one child, and the panels enter the splitter
  // in the order input, chat, duplex chat.
  for (auto [panel, child] : {std::pair<QFrame*, QWidget*>{mpnlQsoInput, mimMain},
                              {mpnlQsoData, rvKvx},
                              {mpnlQsoDataDuplex, rvDuplex}}) {
    auto* l = new QVBoxLayout(panel);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(child);
    asplQso->addWidget(panel);
  }
  connect(asplQso, &QSplitter::splitterMoved, this, [this] { asplMoved(); });
  mon->addWidget(asplQso);
  atabRawMon = new QWidget;
  rvMon = new QWidget(atabRawMon);
  (new QVBoxLayout(atabRawMon))->addWidget(rvMon);
  atabLog = new QWidget;
  rvLog = new QWidget(atabLog);
  (new QVBoxLayout(atabLog))->addWidget(rvLog);
  apctrlMain->addTab(atabMon, QStringLiteral(" QSO Screen "));
  apctrlMain->addTab(atabRawMon, QStringLiteral(" RAW Monitor "));
  apctrlMain->addTab(atabLog, QStringLiteral(" Log "));
  // Index 1 is the RAW Monitor tab.
  apctrlMain->setTabVisible(1, false);  // shown only when debugging is on
  root->addWidget(apctrlMain, 1);

  // Event list and the debug panel.
  mpnlMainBottomEvents = new QFrame(this);
  auto* ev = new QVBoxLayout(mpnlMainBottomEvents);
  ev->setContentsMargins(2, 2, 2, 2);
  lbxEvents = new QListWidget(mpnlMainBottomEvents);
  lbxEvents->setUniformItemSizes(true);
  ev->addWidget(lbxEvents);
  root->addWidget(mpnlMainBottomEvents);
  mpnlDesigner = new QFrame(this);
  auto* dbg = new QHBoxLayout(mpnlDesigner);
  lblPT = new QLabel(mpnlDesigner);
  dbg->addWidget(lblPT);
  // The debug panel starts hidden, but the main timer still updates its lblPT every tick.
  mpnlDesigner->setVisible(false);
  root->addWidget(mpnlDesigner);

  // The bottom-right grip is not in a layout; FormResize places it and raises it above the other
  // widgets.
  imgFrameBottomR = new QLabel(this);
  imgFrameBottomR->resize(12, 12);
  imgFrameBottomR->setCursor(Qt::SizeFDiagCursor);
}

void TfrmMain::FormCreate() {
  // The ALE setup window belongs to the main window; its command lines
  // leave through the link.
  frmSharedSetupAle = new TfrmSharedSetupAle(this);
  // Command lines from the ALE setup window go out through SendComLan.
  frmSharedSetupAle->OnAleTermOut = [this](const QByteArray& line) { SendComLan(line); };
  // Runs after the ALE window exists so that it also receives the title HTML.
  SetApplicationCaption();
  // A sound card counts as present when at least one audio output device exists.
  bolSoundCard = !QMediaDevices::audioOutputs().isEmpty();
  mbtnConKvx->setToolTip(mbtnConKvx->toolTip().replace(QLatin1String("%s"), GetPrgName()));
  apctrlMain->setCurrentWidget(atabMon);
  const QMargins m = mpnlMainBottomEvents->layout()->contentsMargins();
  // Example: 4 × 18 = 72, plus margins 2 + 2, plus 3, plus twice the list frame; a 1-pixel frame
  // gives 81 pixels.
  mpnlMainBottomEvents->setFixedHeight(4 * kEventItemHeight + m.top() + m.bottom() + 3 +
                                       2 * lbxEvents->frameWidth());
  strAppDir = platform::ApplicationDir();
  // Creates log/, receive/ and sound/ under the application folder.
  for (const char* sub : {"log/", "receive/", "sound/"})
    CreateDirPath(strAppDir + QLatin1String(sub));  // failures surface at first use
  strlTxCmd.clear();
  strlTxData.clear();
  strlKvxAnswer.clear();
  // A fresh ALE status object, released again in FormDestroy.
  jsonAleStatus = std::make_unique<TMyJson>();
  timSpeed.stop();
  ChangeStatePro(psIdle);
  lblTrxStatus->clear();
  // Modem information strip: model, own call and the clock side by side.
  mpnlKvxInfo->setGeometry(0, 0, mpnlKvxInfoBack->width(), mpnlKvxInfoBack->height());
  lblKvxTyp->move(1, lblKvxTyp->y());
  bvlB1->setGeometry(lblKvxTyp->x() + lblKvxTyp->width(), 1, 2, mpnlKvxInfo->height() - 1);
  lblMyCall->move(bvlB1->x(), lblMyCall->y());
  bvlB2->setGeometry(lblMyCall->x() + lblMyCall->width(), 1, 2, mpnlKvxInfo->height() - 1);
  lblTimeLoc->move(mpnlKvxInfo->width() - lblTimeLoc->width(), lblTimeLoc->y());
  lblKvxTyp->clear();
  lblMyCall->clear();
  lblTimeLoc->clear();
  FormResize();
}

void TfrmMain::SetApplicationCaption() {
  const QString title = titleHtml();
  // Both windows may be absent, so each is checked for null.
  if (frmSetup != nullptr) frmSetup->ApplyFixedChoices(title);
  if (frmSharedSetupAle != nullptr) frmSharedSetupAle->SetTitleHtml(title);
  // Duplex view always on: DUPLEX down and hidden.
  mbtnDuplex->setChecked(true);
  mbtnDuplex->setVisible(false);
  // A grey second line shows the build version from BREN_VERSION with an _RC3 suffix.
  htmLblPrgName->setText(title +
                         QStringLiteral("<br><span style=\"font-family:Tahoma; font-size:10pt; "
                                        "color:#808080;\"> %1_RC3 </span>")
                             .arg(QStringLiteral(BREN_VERSION)));
  htmLblPrgName->update();
}

// Changes only the input editor's font, then scrolls to the end so the last line stays in view.
void TfrmMain::SetFontSize(int intSize) {
  QFont f = mimMain->font();
  f.setPointSize(intSize);
  mimMain->setFont(f);
  mimMain->moveCursor(QTextCursor::End);
  mimMain->ensureCursorVisible();
}

// With no ALE window this does nothing. Otherwise it loads settings_ale.ini from the application
// folder with the own call, or with an empty one when there is no setup window. It saves only when
// the dialog returns 1.
void TfrmMain::OpenAleSetup() {
  if (frmSharedSetupAle == nullptr) return;
  AlignFormToCorner(this, frmSharedSetupAle);
  const QString file = strAppDir + QStringLiteral("settings_ale.ini");
  frmSharedSetupAle->LoadSetup(file, frmSetup != nullptr ? frmSetup->MyCall() : QString());
  if (frmSharedSetupAle->ShowModal() == 1) frmSharedSetupAle->SaveSetup(file);
}

void TfrmMain::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // FormShow runs on the first show only; later shows, such as restoring from minimised, skip it.
  if (!bolShownOnce) {
    bolShownOnce = true;
    FormShow();
  }
}

void TfrmMain::FormShow() {
  // Host-mode logging stays off when the setup window is missing.
  lobOutHm = frmSetup != nullptr && frmSetup->bolKvxHmLogOn;
  if (lobOutHm) AddLogInfo(QStringLiteral("Hostmode Log activated..."));
}

void TfrmMain::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FormResize();
}

void TfrmMain::FormResize() {
  imgFrameBottomR->move(width() - imgFrameBottomR->width(), height() - imgFrameBottomR->height());
  imgFrameBottomR->raise();
  asplMoved();
}

// Keeps the input scrolled to its end and repaints the three QSO panels after any splitter move or
// resize.
void TfrmMain::asplMoved() {
  mimMain->moveCursor(QTextCursor::End);
  mpnlQsoInput->update();
  mpnlQsoData->update();
  mpnlQsoDataDuplex->update();
}

void TfrmMain::timMainTimer() {
  try {
    // No-operation time-out of a connection.
    if (conData.bolConnected) {
      ++intCntConTimeOutTimer;
      if (intCntConTimeOutTimer == 300) NoOperationTimeout();
    } else {
      intCntConTimeOutTimer = 0;
    }
    // The hidden debug label shows whether polling is running.
    lblPT->setText(timPolling.isActive() ? QStringLiteral("TP:on") : QStringLiteral("TP:OFF"));
    lblTimeLoc->setText(QDateTime::currentDateTime().toString(QStringLiteral("hh:mm - dd. MMM yy")));
    lblTimeLoc->adjustSize();
    // After adjustSize the clock is kept 8 pixels from the strip's right edge, whatever the text
    // width.
    lblTimeLoc->move(mpnlKvxInfo->width() - lblTimeLoc->width() - 8, lblTimeLoc->y());
    // At most one queued sound is started per tick.
    PlayNextWave();
  } catch (const std::exception& e) {
    AddLogError(QString::fromLocal8Bit(e.what()));
  }
}

void TfrmMain::timStartupTimer() {
  try {
    // Stopping first makes this a one-shot start.
    timStartup.stop();
    mbtnConKvx->setEnabled(true);
    mbtnSetup->setEnabled(true);
    QStringList errors;
    ParseCommandLine(strlArgs, CmdLineData, errors);
    for (const QString& e : errors) AddLogError(e);
    const bool autoRun = frmSetup != nullptr && frmSetup->mbtnKvxOn->isChecked();
    // RUN is clicked when the setup's auto-on button is down or the command line asks for it; the
    // log note is given only in the command-line case.
    if (autoRun || CmdLineData.bolCmdRun) {
      if (CmdLineData.bolCmdRun) AddLogOk(QStringLiteral("CMD line: Run execute..."));
      mbtnConKvxClick();
    }
  } catch (const std::exception& e) {
    AddLogError(QString::fromLocal8Bit(e.what()));
  }
}

void TfrmMain::closeEvent(QCloseEvent* event) {
  // A start or stop sequence is waiting inside a nested event loop: closing
  // now would free the window under it.  Close once it has unwound.
  if (bolRunBusy) {
    // FinishRunSequence consumes this flag and queues the close.
    bolCloseDeferred = true;
    event->ignore();
    return;
  }
  // FormClose is skipped only once a close has started and been allowed. For example, the close
  // queued by timCloseTimer arrives with both flags set and is accepted straight away.
  if (!(bolCloseStarted && bolMainCanClose)) {
    try {
      FormClose();
    } catch (const std::exception& e) {
      AddLogError(QString::fromLocal8Bit(e.what()));
      bolMainCanClose = true;  // never keep the operator from closing
    }
  }
  if (!bolMainCanClose) {
    event->ignore();
    return;
  }
  event->accept();
  Q_EMIT closed();
}

void TfrmMain::FormClose() {
  bolCloseStarted = true;
  // With no open link there is nothing to de-initialise, so the window may close at once.
  if (ComLanOpen()) {
    ShowSmartMsg(QStringLiteral("%1 deinitialization...")
                     .arg(QString::fromLatin1(DeviceData.astrModemTyp)));
    // The guard keeps a repeated close request from clicking RUN again and restarting the close
    // timer.
    if (!bolMainCanClose && !timClose.isActive()) {
      mbtnConKvxClick();
      timClose.start();
    }
  } else {
    bolMainCanClose = true;
  }
  // Setup values are saved on every FormClose call.
  if (frmSetup != nullptr) frmSetup->SaveSetupExit();
}

void TfrmMain::timCloseTimer() {
  ++intCanClose;
  // The check runs each second. The close is allowed once no de-initialisation is running or
  // forced, or on the tenth tick (intCanClose > 9) at the latest.
  if (intCanClose > 9 || (!bolForceDeini && !bolDeiniRun)) {
    timClose.stop();
    bolMainCanClose = true;
    RequestFinalClose();
  }
}

void TfrmMain::RequestFinalClose() {
  // A zero-delay timer delivers the close after the current handler returns, instead of
  // re-entering closeEvent from inside it.
  QTimer::singleShot(0, this, [this] { close(); });
}

void TfrmMain::QueryEndSession() {
  bolShutDown = true;
  // If the close is already allowed, no new close request is made here.
  if (!bolMainCanClose) close();
}

// Ends a run sequence and carries out any close that closeEvent put off meanwhile.
void TfrmMain::FinishRunSequence() {
  bolRunBusy = false;
  if (bolCloseDeferred) {
    bolCloseDeferred = false;
    RequestFinalClose();
  }
}

void TfrmMain::keyPressEvent(QKeyEvent* event) {
  // Esc opens the command window modally and is consumed; every other key goes to QWidget.
  if (event->key() == Qt::Key_Escape && frmCmd != nullptr) {
    frmCmd->ShowModal();
    return;
  }
  QWidget::keyPressEvent(event);
}

void TfrmMain::FormDestroy() {
  timMain.stop();
  timStartup.stop();
  timClose.stop();
  // The global is nulled so that later calls such as OpenAleSetup see no window.
  delete frmSharedSetupAle;
  frmSharedSetupAle = nullptr;
  // A shutdown marker padded with 41 dashes is written before the log file is closed.
  AddProgramLogFile(QStringLiteral("--- programm shutdown ") + QString(41, QLatin1Char('-')));
  CloseProgramLogFile();
  strlTxCmd.clear();
  strlTxData.clear();
  strlKvxAnswer.clear();
  jsonAleStatus.reset();
}
