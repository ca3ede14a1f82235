#include "console/window/Main.h"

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
#include <algorithm>

#include "config/ale/MyQovAleTrx.h"
#include "config/window/Setup.h"
#include "config/window/SharedSetupAle.h"
#include "console/core/CmdLine.h"
#include "console/common/ProgramName.h"
#include "console/window/MainGuard.h"
#include "console/views/Cmd.h"
#include "foundation/MyRvTools.h"
#include "foundation/controls/MyHint.h"
#include "foundation/controls/MyLabel.h"
#include "foundation/controls/ProgramLooks.h"
#include "foundation/controls/ResizeWatch.h"
#include "foundation/controls/WindowTools.h"
#include "foundation/controls/WrapBoxLayout.h"
#include "platform/Platform.h"
#include "platform/RichView.h"

TfrmMain* frmMain = nullptr;
TfrmSharedSetupAle* frmSharedSetupAle = nullptr;

namespace {
constexpr int kEventItemHeight = 18;
// The least height of each QSO pane (input, chat, duplex): two lines of
// the chat font.  Without it the panes' scroll bars set the floor, and with
// the debug panel shown the window grew past its first-start height.
constexpr int kQsoPaneMinHeight = 32;

// The product line of the title bar: "QOV" in red and the product name in
// black, bold italic Arial.  Sizes are points.
QString titleHtml() {
  return QStringLiteral(
             "<span style=\"font-family:Arial; font-weight:bold; font-style:italic;\">"
             "<span style=\"color:#FF0000; font-size:16pt;\">QOV</span>"
             "<span style=\"color:#000000; font-size:10pt;\">%1</span></span>")
      .arg(GetPrgName());
}

TMyButton* MakeButton(QWidget* parent, const QString& caption, const QString& name, int w, int h) {
  auto* b = new TMyButton(caption, parent);
  b->setObjectName(name);
  StyleProgramButton(b);
  b->setFixedSize(w, h);
  return b;
}

// A strip or lamp: two tones in a rounded frame, grey until the state
// shows otherwise.
void StyleLamp(TMyPanel* panel) {
  panel->SetGlowPaint(true);
  panel->SetColor(0xFFFFFF);
  panel->SetColor2(RGBColor(0xE1, 0xE1, 0xE1));
  panel->SetColor3DLight(RGBColor(0xA0, 0xA0, 0xA0));
  panel->SetFontColor(RGBColor(0x80, 0x80, 0x80));
}

// The width the radio strip needs for its widest caption, measured as the
// panel paints its caption, with its bevels and a little air either side.
int TrxStripWidth(const TMyPanel* strip) {
  QStringList captions;
  if (const auto stopped = app::RunLook(app::TRunLookInput{}).trxInfoBack) captions << stopped->caption;
  const QStringList& radios = AleTrxRowTexts();
  for (int row = 0; row < radios.size(); ++row)
    if (const auto named = app::TrxLook(row, radios[row]).trxInfoBack) captions << named->caption;
  int widest = 0;
  for (const QString& caption : captions)
    widest = std::max({widest, TextWidthEx(strip->font(), caption), strip->fontMetrics().horizontalAdvance(caption)});
  constexpr int kAir = 6;
  return widest + 2 * (strip->BevelWidth() + strip->BorderWidth() + kAir);
}

// A container panel: plain face, no bevel.
TMyPanel* PlainPanel(QWidget* parent = nullptr) {
  auto* panel = new TMyPanel(parent);
  panel->SetBevelOuter(bvNone);
  return panel;
}
}  // namespace

TfrmMain::TfrmMain(const QStringList& args, TTimerSource timers, TSessionClock clock, TLinkFactory links,
                   QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      timerSource(std::move(timers)),
      sessionClock(std::move(clock)) {
  frmMain = this;
  setObjectName(QStringLiteral("frmMain"));
  setMinimumSize(640, 480);
  resize(800, 600);
  QFont f(QStringLiteral("Tahoma"));
  f.setPointSize(8);
  setFont(f);

  BuildComponents();
  aleLampsView = std::make_unique<TAleLampsView>(TAleLampsView::Widgets{
      mpnlAleMode, mpnlAleScan, mpnlAleSound, mpnlAleLinked, mbtnAleOnly, mpnlAleAmdMsg});
  core_ = std::make_unique<app::TConsoleCore>(
      args, platform::ApplicationDir(),
      app::TConsoleViews{consoleView, hmViews, peerViews, peerNotices, callControls, *aleLampsView, transferWindow,
                         transferDisplayView},
      app::TConsoleTime{timerSource, sessionClock, std::move(links)});
  FormCreate();
  core_->Start();
}

TfrmMain::~TfrmMain() {
  FormDestroy();
  if (frmMain == this) frmMain = nullptr;
}

void TfrmMain::BuildComponents() {
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(2, 2, 2, 2);
  root->setSpacing(2);
  BuildTitleBar(root);
  BuildCommandBar(root);
  BuildPages(root);
  BuildEventsAndDebugPanel(root);

  imgFrameBottomR = new QLabel(this);
  imgFrameBottomR->resize(12, 12);
  imgFrameBottomR->setCursor(Qt::SizeFDiagCursor);
  InitLogComponents();
  BuildStatusGroup();
  BuildCallControls();
  BuildSetupControls();
  BuildFrame();
  BuildCommands();
}

void TfrmMain::BuildTitleBar(QVBoxLayout* root) {
  // Title bar: icon, product name, status panels and the window buttons.
  // The bar and the title label drag the window.
  mpnlTitle = new TMyPanel(this);
  mpnlTitle->setObjectName(QStringLiteral("mpnlTitle"));
  StyleBar(mpnlTitle, 0xFFFFFF, RGBColor(0xE1, 0xE1, 0xE1));
  mpnlTitle->SetPaintBorder({bpTop, bpBottom, bpLeft, bpRight});
  mpnlTitle->SetMove(true);
  auto* title = new QHBoxLayout(mpnlTitle);
  title->setContentsMargins(4, 2, 4, 2);
  imgMainIcon = new QLabel(mpnlTitle);
  auto* prgName = new TMyLabel(mpnlTitle);
  prgName->SetMove(true);
  htmLblPrgName = prgName;
  htmLblPrgName->setObjectName(QStringLiteral("htmLblPrgName"));
  htmLblPrgName->setTextFormat(Qt::RichText);
  title->addWidget(imgMainIcon);
  title->addWidget(htmLblPrgName);
  title->addStretch(1);
  mbtnMinimize = MakeButton(mpnlTitle, {}, QStringLiteral("mbtnMinimize"), 24, 20);
  mbtnFullScreen = MakeButton(mpnlTitle, {}, QStringLiteral("mbtnFullScreen"), 24, 20);
  mbtnClose = MakeButton(mpnlTitle, {}, QStringLiteral("mbtnClose"), 24, 20);
  mbtnMinimize->SetCaptionBitmap(TitleGlyph(TitleGlyphKind::Minimise));
  mbtnFullScreen->SetCaptionBitmap(TitleGlyph(TitleGlyphKind::FullScreen));
  mbtnClose->SetCaptionBitmap(TitleGlyph(TitleGlyphKind::Close));
  for (TMyButton* b : {mbtnMinimize, mbtnFullScreen, mbtnClose}) title->addWidget(b);
  connect(mbtnMinimize, &TMyButton::OnClick, this, [this] { showMinimized(); });
  connect(mbtnClose, &TMyButton::OnClick, this, [this] { mbtnCloseClick(); });
  root->addWidget(mpnlTitle);
}

void TfrmMain::BuildCommandBar(QVBoxLayout* root) {
  // Command bar; a click on its background refreshes the status display
  // and nothing else (it does not drag the window).
  mpnlCommandBar = new TMyPanel(this);
  mpnlCommandBar->setObjectName(QStringLiteral("mpnlCommandBar"));
  StyleBar(mpnlCommandBar, RGBColor(0xF7, 0xF7, 0xF7), RGBColor(0xE6, 0xE6, 0xE6));
  mpnlCommandBar->SetPaintBorder({bpTop, bpBottom, bpLeft, bpRight});
  // The bar wraps onto a second row where the window is too narrow for one,
  // so that no control is laid over another (640 pixels hold about two
  // thirds of it).
  auto* bar = new TWrapBoxLayout(mpnlCommandBar);
  bar->setContentsMargins(4, 4, 4, 4);
  bar->setSpacing(2);
  mbtnCall = MakeButton(mpnlCommandBar, QStringLiteral("CONNECT STATION"), QStringLiteral("mbtnCall"), 112, 25);
  mbtnDisc = MakeButton(mpnlCommandBar, QStringLiteral("DISCONNECT"), QStringLiteral("mbtnDisc"), 84, 25);
  mbtnConKvx = MakeButton(mpnlCommandBar, QStringLiteral("RUN"), QStringLiteral("mbtnConKvx"), 60, 25);
  mbtnConKvx->SetChecker(true);
  mbtnConKvx->setToolTip(QStringLiteral("Turn %s RUN mode on/off"));
  mbtnSetup = MakeButton(mpnlCommandBar, QStringLiteral("SETUP"), QStringLiteral("mbtnSetup"), 60, 25);
  mbtnDuplex = MakeButton(mpnlCommandBar, QStringLiteral("DUPLEX"), QStringLiteral("mbtnDuplex"), 60, 25);
  mbtnDuplex->SetChecker(true);
  aedtHisCall = new QLineEdit(mpnlCommandBar);
  aedtHisCall->setObjectName(QStringLiteral("aedtHisCall"));
  aedtHisCall->setMaxLength(8);
  aedtHisCall->setFixedWidth(62);
  mpnlKvxInfoBack = new TMyPanel(mpnlCommandBar);
  mpnlKvxInfoBack->setObjectName(QStringLiteral("mpnlKvxInfoBack"));
  StyleLamp(mpnlKvxInfoBack);
  mpnlKvxInfo = new TMyPanel(mpnlKvxInfoBack);
  mpnlKvxInfo->setObjectName(QStringLiteral("mpnlKvxInfo"));
  StyleLamp(mpnlKvxInfo);
  lblKvxTyp = new QLabel(mpnlKvxInfo);
  lblKvxTyp->setObjectName(QStringLiteral("lblKvxTyp"));
  bvlB1 = new QFrame(mpnlKvxInfo);
  bvlB1->setObjectName(QStringLiteral("bvlB1"));
  bvlB1->setFrameShape(QFrame::VLine);
  lblMyCall = new QLabel(mpnlKvxInfo);
  lblMyCall->setObjectName(QStringLiteral("lblMyCall"));
  bvlB2 = new QFrame(mpnlKvxInfo);
  bvlB2->setObjectName(QStringLiteral("bvlB2"));
  bvlB2->setFrameShape(QFrame::VLine);
  lblTimeLoc = new QLabel(mpnlKvxInfo);
  lblTimeLoc->setObjectName(QStringLiteral("lblTimeLoc"));
  lblKvxTyp->resize(120, 18);
  lblMyCall->resize(80, 18);
  lblTimeLoc->resize(110, 18);
  mpnlKvxInfoBack->setMinimumSize(330, 22);
  mpnlTrxInfoBack = new TMyPanel(mpnlCommandBar);
  mpnlTrxInfoBack->setObjectName(QStringLiteral("mpnlTrxInfoBack"));
  StyleLamp(mpnlTrxInfoBack);
  // Wide enough for every caption it can show, the stopped one and the
  // name of each radio the modem can drive, so that a radio's name is
  // never cut whichever one the ALE setup names; the bar wraps when the
  // window is narrow.
  mpnlTrxInfoBack->setMinimumSize(TrxStripWidth(mpnlTrxInfoBack), 22);
  // The radio status text stands beside the strip, not over its caption.
  lblTrxStatus = new QLabel(mpnlCommandBar);
  lblTrxStatus->setObjectName(QStringLiteral("lblTrxStatus"));
  for (QWidget* w : std::initializer_list<QWidget*>{mbtnCall, mbtnDisc, mbtnConKvx, mbtnSetup,
                                                    mbtnDuplex, aedtHisCall, mpnlKvxInfoBack,
                                                    mpnlTrxInfoBack, lblTrxStatus})
    bar->addWidget(w);
  bar->addStretch(1);
  root->addWidget(mpnlCommandBar);
  connect(mbtnConKvx, &TMyButton::OnClick, this, [this] {
    // The button's own toggle is not the run state: SetRunState decides.
    mbtnConKvx->SetDown(Core().Running());
    mbtnConKvxClick();
  });
}

void TfrmMain::BuildPages(QVBoxLayout* root) {
  // Page control: QSO screen, raw monitor, log.
  apctrlMain = new QTabWidget(this);
  apctrlMain->setObjectName(QStringLiteral("apctrlMain"));
  atabMon = new QWidget;
  atabMon->setObjectName(QStringLiteral("atabMon"));
  auto* mon = new QVBoxLayout(atabMon);
  mon->setContentsMargins(0, 0, 0, 0);
  asplQso = new QSplitter(Qt::Vertical, atabMon);
  asplQso->setObjectName(QStringLiteral("asplQso"));
  mpnlQsoInput = PlainPanel();
  mpnlQsoData = PlainPanel();
  mpnlQsoDataDuplex = PlainPanel();
  mpnlQsoInput->setObjectName(QStringLiteral("mpnlQsoInput"));
  mpnlQsoData->setObjectName(QStringLiteral("mpnlQsoData"));
  mpnlQsoDataDuplex->setObjectName(QStringLiteral("mpnlQsoDataDuplex"));
  mimMain = new TMyInputMemo(mpnlQsoInput);
  mimMain->setObjectName(QStringLiteral("mimMain"));
  RVStyleMain = new TRVStyle(this);
  RVStyleMain->setObjectName(QStringLiteral("RVStyleMain"));
  InitMainRvStyle(*RVStyleMain);
  rvKvx = new TRichView(mpnlQsoData);
  rvDuplex = new TRichView(mpnlQsoDataDuplex);
  rvKvx->setObjectName(QStringLiteral("rvKvx"));
  rvDuplex->setObjectName(QStringLiteral("rvDuplex"));
  for (auto [panel, child] : {std::pair<TMyPanel*, QWidget*>{mpnlQsoInput, mimMain},
                              {mpnlQsoData, rvKvx},
                              {mpnlQsoDataDuplex, rvDuplex}}) {
    auto* l = new QVBoxLayout(panel);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(child);
    panel->setMinimumHeight(kQsoPaneMinHeight);
    asplQso->addWidget(panel);
  }
  connect(asplQso, &QSplitter::splitterMoved, this, [this] { asplMoved(); });
  mon->addWidget(asplQso);
  atabRawMon = new QWidget;
  atabRawMon->setObjectName(QStringLiteral("atabRawMon"));
  rvMon = new TRichView(atabRawMon);
  rvMon->setObjectName(QStringLiteral("rvMon"));
  (new QVBoxLayout(atabRawMon))->addWidget(rvMon);
  atabLog = new QWidget;
  atabLog->setObjectName(QStringLiteral("atabLog"));
  rvLog = new TRichView(atabLog);
  rvLog->setObjectName(QStringLiteral("rvLog"));
  (new QVBoxLayout(atabLog))->addWidget(rvLog);
  for (TRichView* rv : {rvKvx, rvDuplex, rvMon, rvLog}) rv->SetStyle(RVStyleMain);
  apctrlMain->addTab(atabMon, QStringLiteral(" QSO Screen "));
  apctrlMain->addTab(atabRawMon, QStringLiteral(" RAW Monitor "));
  apctrlMain->addTab(atabLog, QStringLiteral(" Log "));
  apctrlMain->setTabVisible(1, false);  // shown only when debugging is on
  root->addWidget(apctrlMain, 1);
}

void TfrmMain::BuildEventsAndDebugPanel(QVBoxLayout* root) {
  // Event list and the debug panel.  While a file moves, the transfer's
  // times, speeds and chart (MyPanel5 with the speed panel pnlSpeed) stand
  // at the right of the event list: the list's panel is high enough for
  // the chart at every window size, so neither the bars above nor the QSO
  // views move when a transfer starts or ends.
  mpnlMainBottomEvents = PlainPanel(this);
  mpnlMainBottomEvents->setObjectName(QStringLiteral("mpnlMainBottomEvents"));
  auto* ev = new QHBoxLayout(mpnlMainBottomEvents);
  ev->setContentsMargins(2, 2, 2, 2);
  ev->setSpacing(4);
  lbxEvents = new QListWidget(mpnlMainBottomEvents);
  lbxEvents->setObjectName(QStringLiteral("lbxEvents"));
  lbxEvents->setUniformItemSizes(true);
  ev->addWidget(lbxEvents, 1);
  MyPanel5 = PlainPanel(mpnlMainBottomEvents);
  MyPanel5->setObjectName(QStringLiteral("MyPanel5"));
  pnlSpeed = new TMyPanel(MyPanel5);
  pnlSpeed->setObjectName(QStringLiteral("pnlSpeed"));
  StyleLamp(pnlSpeed);
  pnlSpeed->move(0, 0);
  pnlSpeed->setVisible(false);
  ev->addWidget(MyPanel5, 0, Qt::AlignTop);
  root->addWidget(mpnlMainBottomEvents);
  mpnlDesigner = PlainPanel(this);
  mpnlDesigner->setObjectName(QStringLiteral("mpnlDesigner"));
  // The debug controls never widen the window: the labels share one row,
  // the buttons wrap onto further rows.
  auto* dbg = new QVBoxLayout(mpnlDesigner);
  auto* labels = new QHBoxLayout;
  labels->addStretch(1);  // the labels stand at the left
  dbg->addLayout(labels);
  dbg->addLayout(new TWrapBoxLayout);
  lblPT = new QLabel(mpnlDesigner);
  lblPT->setObjectName(QStringLiteral("lblPT"));
  AddDebugControl(lblPT);
  mpnlDesigner->setVisible(false);
  root->addWidget(mpnlDesigner);
}

void TfrmMain::AddDebugControl(QWidget* w) {
  QLayout* rows = mpnlDesigner->layout();
  if (auto* label = qobject_cast<QLabel*>(w)) {
    // Raw texts of any length: a label gives way rather than widen the row.
    label->setMinimumWidth(1);
    auto* labels = static_cast<QBoxLayout*>(rows->itemAt(0)->layout());
    labels->insertWidget(labels->count() - 1, label);
  } else {
    rows->itemAt(1)->layout()->addWidget(w);
  }
}

void TfrmMain::FormCreate() {
  // The ALE setup window belongs to the main window and edits the core's
  // ALE setup.
  frmSharedSetupAle = new TfrmSharedSetupAle(Core().AleSetup(), this);
  TMyHint::SetHintHidePause(5000);
  SetApplicationCaption();
  Core().SetSoundCard(!QMediaDevices::audioOutputs().isEmpty());
  ShowDebugSwitches();
  WireOperatorSwitches();
  ConnectSound();
  mhMain->SetActive(true);
  mbtnConKvx->setToolTip(mbtnConKvx->toolTip().replace(QLatin1String("%s"), GetPrgName()));
  apctrlMain->setCurrentWidget(atabMon);
  const QMargins m = mpnlMainBottomEvents->layout()->contentsMargins();
  mpnlMainBottomEvents->setFixedHeight(4 * kEventItemHeight + m.top() + m.bottom() + 3 +
                                       2 * lbxEvents->frameWidth());
  CreateStatusViews();
  lblTrxStatus->clear();
  // Modem information strip: model, own call and the clock side by side.
  // The bar's layout gives its back panel a new size whenever it wraps or
  // the window changes, and the strip follows every time.
  OnResized(mpnlKvxInfoBack, [this] { PlaceKvxInfo(); });
  PlaceKvxInfo();
  lblKvxTyp->clear();
  lblMyCall->clear();
  lblTimeLoc->clear();
  RequestStatusRedraw();
  UpdateGpsStatus();
  FormResize();
}

void TfrmMain::PlaceKvxInfo() {
  // The strip fills its back panel; the labels stand in the middle of its
  // height (the text kept off its edges), the clock 8 pixels from its
  // right end.  The own call begins a little right of the bevel before it:
  // a label's text starts at its left edge, where the bevel is drawn.
  constexpr int kBevelGap = 3;
  mpnlKvxInfo->setGeometry(0, 0, mpnlKvxInfoBack->width(), mpnlKvxInfoBack->height());
  const int h = mpnlKvxInfo->height();
  auto middle = [h](const QWidget* w) { return (h - w->height()) / 2; };
  lblKvxTyp->move(1, middle(lblKvxTyp));
  bvlB1->setGeometry(lblKvxTyp->x() + lblKvxTyp->width(), 1, 2, h - 1);
  lblMyCall->move(bvlB1->x() + bvlB1->width() + kBevelGap, middle(lblMyCall));
  bvlB2->setGeometry(lblMyCall->x() + lblMyCall->width(), 1, 2, h - 1);
  lblTimeLoc->move(mpnlKvxInfo->width() - lblTimeLoc->width() - 8, middle(lblTimeLoc));
}

void TfrmMain::SetApplicationCaption() {
  const QString title = titleHtml();
  if (settingsWindow) settingsWindow->ApplyFixedChoices(title);
  if (frmSharedSetupAle != nullptr) frmSharedSetupAle->SetTitleHtml(title);
  // Duplex view always on: DUPLEX (down in the core) hidden.
  mbtnDuplex->setVisible(false);
  htmLblPrgName->setText(title +
                         QStringLiteral("<br><span style=\"font-family:Tahoma; font-size:10pt; "
                                        "color:#808080;\"> %1_RC3 </span>")
                             .arg(QStringLiteral(BREN_VERSION)));
  htmLblPrgName->update();
}

void TfrmMain::SetSettingsWindow(TfrmSetup* window) {
  settingsWindow = window;
  if (settingsWindow) settingsWindow->ApplyFixedChoices(titleHtml());
}

void TfrmMain::SetFontSize(int intSize) {
  QFont f = mimMain->font();
  f.setPointSize(intSize);
  mimMain->setFont(f);
  mimMain->ScrollDown();
  for (int i = 0; i <= 4 && i < static_cast<int>(RVStyleMain->TextStyles.size()); ++i)
    RVStyleMain->TextStyles[i].Font.setPointSize(intSize);
  RVStyleMain->Changed();
  RvScrollToEnd(rvKvx);
  RvScrollToEnd(rvDuplex);
}

void TfrmMain::OpenAleSetup() { OpenAleSetup(Core().Settings().strMyCall); }

void TfrmMain::OpenAleSetup(const QString& myCall) {
  if (frmSharedSetupAle == nullptr) return;
  AlignFormToCorner(this, frmSharedSetupAle);
  // The core reads and writes settings_ale.ini around the window.
  Core().EditAleSetup(myCall, [] { return frmSharedSetupAle->ShowModal() == mrOk; });
}

void TfrmMain::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A show the window system sends (a restore from the task bar) is not
  // the program showing its window.
  if (!event->spontaneous()) Core().WindowShown();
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

void TfrmMain::asplMoved() {
  mimMain->moveCursor(QTextCursor::End);
  RvScrollToEnd(rvKvx);
  RvScrollToEnd(rvDuplex);
  mpnlQsoInput->update();
  mpnlQsoData->update();
  mpnlQsoDataDuplex->update();
}

void TfrmMain::MainTick(bool pollLoopRunning, const QDateTime& localNow) {
  lblPT->setText(pollLoopRunning ? QStringLiteral("TP:on") : QStringLiteral("TP:OFF"));
  lblTimeLoc->setText(localNow.toString(QStringLiteral("hh:mm - dd. MMM yy")));
  lblTimeLoc->adjustSize();
  PlaceKvxInfo();
}

void TfrmMain::closeEvent(QCloseEvent* event) {
  if (Core().CloseRequested() != app::TCloseDecision::cdClose) {
    event->ignore();
    return;
  }
  event->accept();
  Q_EMIT closed();
}

bool TfrmMain::FormKey(int key) {
  if (key == Qt::Key_Escape && smallWindows.cmd != nullptr) {
    smallWindows.cmd->ShowModal();
    return true;
  }
  return CommandKey(key);
}

void TfrmMain::keyPressEvent(QKeyEvent* event) {
  if (FormKey(event->key())) return;
  QWidget::keyPressEvent(event);
}

void TfrmMain::FormDestroy() {
  delete frmSharedSetupAle;
  frmSharedSetupAle = nullptr;
  Core().Shutdown();
  Core().SetSoundPlayer(nullptr);
}
