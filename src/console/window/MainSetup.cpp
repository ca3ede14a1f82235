// The main window's side of the settings: the SETUP button, the panel
// heights and the controls that the settings show or hide.
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>

#include "config/ModemTest.h"
#include "config/window/Setup.h"
#include "console/core/DevicePolicy.h"
#include "console/window/Main.h"
#include "console/window/WindowPlacement.h"
#include "console/common/ProgramName.h"
#include "console/window/MainGuard.h"
#include "foundation/controls/MyHint.h"
#include "foundation/controls/ResizeWatch.h"
#include "foundation/controls/WindowTools.h"
#include "platform/Platform.h"

IModemTerminal* TfrmMain::ModemTerminal() { return &Core().ModemTerminal(); }

void TfrmMain::BuildSetupControls() {
  // Debug labels and the ALE button on the debug panel.
  lblConStatus = new QLabel(mpnlDesigner);
  lblCmdCount = new QLabel(mpnlDesigner);
  lblDataChnCount = new QLabel(mpnlDesigner);
  lblSta = new QLabel(mpnlDesigner);
  lblPerformRx = new QLabel(mpnlDesigner);
  lblConStatus->setObjectName(QStringLiteral("lblConStatus"));
  lblCmdCount->setObjectName(QStringLiteral("lblCmdCount"));
  lblDataChnCount->setObjectName(QStringLiteral("lblDataChnCount"));
  lblSta->setObjectName(QStringLiteral("lblSta"));
  lblPerformRx->setObjectName(QStringLiteral("lblPerformRx"));
  lblPerformRx->setToolTip(QStringLiteral("RX-Performance Counter (Double Click for RESET)"));
  mbtnAleSetup = new QPushButton(QStringLiteral("ALE"), mpnlDesigner);
  mbtnAleSetup->setObjectName(QStringLiteral("mbtnAleSetup"));
  mbtnAleSetup->setToolTip(QStringLiteral("Show ALE settings..."));
  mbtnErrBinRx = new QPushButton(QStringLiteral("ERR BIN-RX"), mpnlDesigner);
  mbtnErrBinRx->setObjectName(QStringLiteral("mbtnErrBinRx"));
  mbtnErrBinRx->setCheckable(true);
  for (QWidget* w : std::initializer_list<QWidget*>{lblConStatus, lblCmdCount, lblDataChnCount, lblSta,
                                                    lblPerformRx, mbtnAleSetup, mbtnErrBinRx})
    AddDebugControl(w);
  BuildDebugSwitches();
  for (QWidget* w : DebugControls()) w->setVisible(false);
  connect(mbtnAleSetup, &QPushButton::clicked, this, [this] { Guarded(this, [this] { OpenAleSetup(); }); });

  // The operator's move of a splitter sets the heights that are kept.
  connect(asplQso, &QSplitter::splitterMoved, this, [this] { lstQsoHeights = asplQso->sizes(); });
  // A taller or shorter window gives or takes the chat view's room; the
  // input and duplex panels keep their heights.
  asplQso->setStretchFactor(0, 0);
  asplQso->setStretchFactor(1, 1);
  asplQso->setStretchFactor(2, 0);
  OnResized(asplQso, [this] {
    if (!bolQsoHeightsPending || asplQso->height() <= 0 || !asplQso->isVisible()) return;
    bolQsoHeightsPending = false;
    ShowQsoPanelHeights();
  });
  connect(mbtnSetup, &TMyButton::OnClick, this, [this] { mbtnSetupClick(); });
  mbtnSetup->setToolTip(QStringLiteral("Show program settings..."));

  // The program's hint style.
  mhMain = new TMyHint(this);
  mhMain->setObjectName(QStringLiteral("mhMain"));
  QFont hintFont(QStringLiteral("Tahoma"));
  hintFont.setPixelSize(13);
  mhMain->Font = hintFont;
  mhMain->FontColor = clWindowText;
  mhMain->Color = clWhite;
  mhMain->Color2 = 0xF5DEC9;
  mhMain->ColorFrame = clBlack;
  mhMain->ColorBorder = 0xF0CAA6;
  mhMain->PaintBorder = false;
}

void TfrmMain::BuildDebugSwitches() {
  // A toggle per switch the core names; a click hands the new state to the
  // core, which sets the engine's flag.
  for (const app::TDebugSwitch& sw : app::DebugSwitches()) {
    auto* b = new QPushButton(sw.caption, mpnlDesigner);
    b->setObjectName(QStringLiteral("mbtn") + sw.name);
    b->setCheckable(true);
    connect(b, &QPushButton::clicked, this,
            [this, name = sw.name](bool down) { Guarded(this, [&] { Core().SetDebugSwitch(name, down); }); });
    debugSwitches << b;
  }
  lblStatus = new QLabel(mpnlDesigner);
  lblStatus->setObjectName(QStringLiteral("lblStatus"));
  lblLinkStatus = new QLabel(mpnlDesigner);
  lblLinkStatus->setObjectName(QStringLiteral("lblLinkStatus"));
  for (QWidget* w : debugSwitches) AddDebugControl(w);
  for (QWidget* w : std::initializer_list<QWidget*>{lblStatus, lblLinkStatus}) AddDebugControl(w);
}

void TfrmMain::ShowDebugSwitches() {
  const QList<app::TDebugSwitch>& switches = app::DebugSwitches();
  for (qsizetype i = 0; i < switches.size() && i < debugSwitches.size(); ++i)
    debugSwitches[i]->setChecked(Core().DebugSwitchOn(switches[i].name));
}

QList<QWidget*> TfrmMain::DebugControls() const {
  QList<QWidget*> controls{lblConStatus, lblCmdCount, lblDataChnCount, lblSta, lblPerformRx};
  controls << statusRow->DebugControls() << mbtnAleSetup << mbtnChov;
  for (QWidget* w : debugSwitches) controls << w;
  controls << lblStatus << lblLinkStatus;
  return controls;
}

void TfrmMain::mbtnSetupClick() {
  if (!settingsWindow) return;
  // The settings window as the core's SETUP round drives it.
  class TSettingsDialog final : public app::ISettingsDialog {
   public:
    explicit TSettingsDialog(TfrmSetup& w) : w_(w) {}
    std::optional<TSettings> Edit(const TSettings& settings) override { return w_.Edit(settings); }

   private:
    TfrmSetup& w_;
  } dialog(*settingsWindow);
  Core().SetupClick(dialog);
}

void TfrmMain::SetQsoPanelHeights(int intIn, int intData, int intDataDuplex) {
  // Heights from a hand-edited file stay within what a screen can show.
  auto sane = [](int h) { return qBound(0, h, 16384); };
  lstQsoHeights = {sane(intIn), sane(intData), sane(intDataDuplex)};
  bolQsoHeightsPending = true;
  ShowQsoPanelHeights();
}

void TfrmMain::ShowQsoPanelHeights() {
  // The splitter would take the heights as proportions of its own height:
  // the input and duplex panels get theirs as far as there is room, the
  // chat view the rest.  What is kept (and saved) are the heights given.
  const int handles = asplQso->count() > 1 ? (asplQso->count() - 1) * asplQso->handleWidth() : 0;
  const int room = asplQso->isVisible() ? qMax(0, asplQso->height() - handles)
                                        : lstQsoHeights[0] + lstQsoHeights[1] + lstQsoHeights[2];
  const int in = qMin(lstQsoHeights[0], room);
  const int duplex = qMin(lstQsoHeights[2], room - in);
  asplQso->setSizes({in, room - in - duplex, duplex});
}

QList<int> TfrmMain::QsoPanelHeights() const { return lstQsoHeights; }

void TfrmMain::SetDebugControlsVisible(bool bolOn) {
  for (QWidget* w : DebugControls()) w->setVisible(bolOn);
  apctrlMain->setTabVisible(apctrlMain->indexOf(atabRawMon), bolOn);
  // The debug panel, once shown, stays.
  if (bolOn) mpnlDesigner->setVisible(true);
}

// ---- the settings record ----

QString TfrmMain::SettingsProgramName() const { return GetPrgName(); }

QString TfrmMain::SettingsProgramDir() const { return Core().AppDir(); }

void TfrmMain::SettingsError(const QString& text) { Core().AddLogError(text); }

app::TMainPlacement TfrmMain::MainPlacement() const {
  app::TMainPlacement p;
  p.left = x();
  p.top = y();
  p.width = width();
  p.height = height();
  const QList<int> heights = QsoPanelHeights();
  p.hQsoIn = heights.value(0);
  p.hQsoData = heights.value(1);
  p.hQsoDataD = heights.value(2);
  return p;
}

void TfrmMain::ApplyMainGeometry(const TSettings& s) {
  // The screens as they are now, the primary one first.
  QList<placement::TScreenArea> screens;
  const QScreen* primary = QGuiApplication::primaryScreen();
  if (primary != nullptr) screens.append({primary->geometry(), primary->availableGeometry()});
  for (const QScreen* sc : QGuiApplication::screens())
    if (sc != primary) screens.append({sc->geometry(), sc->availableGeometry()});
  const QRect r = placement::RestoredBounds({s.optMainLeft, s.optMainTop, s.intMainW, s.intMainH}, size(), screens);
  move(r.topLeft());
  resize(r.size());
}

void TfrmMain::LayOutQsoPanels() {
  // Chat page top to bottom: input, chat view, duplex view (always on).
  asplQso->insertWidget(0, mpnlQsoInput);
  asplQso->insertWidget(1, mpnlQsoData);
  asplQso->insertWidget(2, mpnlQsoDataDuplex);
  mpnlQsoDataDuplex->setVisible(true);
}

void TfrmMain::ShowSettings(const TSettings& settings, const app::TModemChoice& modem) {
  // The settings window shows the record as loaded (SETUP hands it over
  // again as it opens the window).
  if (settingsWindow) settingsWindow->ShowSettings(settings);
  ApplyMainGeometry(settings);
  SetQsoPanelHeights(settings.intHQsoIn, settings.intHQsoData, settings.intHQsoDataD);
  SetApplicationCaption();
  SetFontSize(settings.intFontSize);
  statusRow->ShowModemLevels(modem.levelHint);
  // The core puts the loaded his-call in after this (TConState).
  aedtHisCall->setMaxLength(modem.hisCallMaxLength);
  SetDebugControlsVisible(settings.bolDebugOn);
  LayOutQsoPanels();
  // Size to the content once: the window grows when its controls need
  // more room than the saved size gives them.
  resize(size().expandedTo(minimumSizeHint()));
}
