// The main window's side of the settings: the SETUP button, the panel
// heights and the controls that the settings show or hide.
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>

#include "config/Setup.h"
#include "console/Forms.h"
#include "console/Main.h"
#include "foundation/MyTools.h"
#include "foundation/controls/MyHint.h"

namespace {

QLabel* Lamp(QWidget* parent, const QString& caption, const QString& hint) {
  auto* l = new QLabel(caption, parent);
  l->setFrameShape(QFrame::Panel);
  l->setFrameShadow(QFrame::Sunken);
  l->setAlignment(Qt::AlignCenter);
  l->setMinimumWidth(34);
  l->setToolTip(hint);
  return l;
}

}  // namespace

void TfrmMain::BuildSetupControls() {
  // Lamps of the modem status beside the command buttons.
  auto* bar = static_cast<QBoxLayout*>(mpnlCommandBar->layout());
  const int at = bar->indexOf(MyPanel5) + 1;
  mpnlSend = Lamp(mpnlCommandBar, QStringLiteral("DIR"), QStringLiteral("Transmit direction"));
  mpnlPL = Lamp(mpnlCommandBar, QStringLiteral("PL"), QString());
  mpnlSL = Lamp(mpnlCommandBar, QStringLiteral("SL"), QStringLiteral("Speed level"));
  mpnlKvxReq = Lamp(mpnlCommandBar, QStringLiteral("0"), QStringLiteral("KVX Request"));
  mpnlPcReq = Lamp(mpnlCommandBar, QStringLiteral("0"), QString());
  mpnlPcWd = Lamp(mpnlCommandBar, QStringLiteral("0"), QString());
  mbtnBin = new QPushButton(QStringLiteral("B"), mpnlCommandBar);
  mbtnBin->setCheckable(true);
  mbtnBin->setToolTip(QStringLiteral("Binär Transfer Daten anzeigen..."));
  mbtnBin->setFixedWidth(24);
  int i = at;
  for (QWidget* w : std::initializer_list<QWidget*>{mpnlSend, mpnlPL, mpnlSL, mpnlKvxReq, mpnlPcReq,
                                                    mpnlPcWd, mbtnBin})
    bar->insertWidget(i++, w);

  // Debug labels and the ALE button on the debug panel.
  auto* dbg = static_cast<QBoxLayout*>(mpnlDesigner->layout());
  lblConStatus = new QLabel(mpnlDesigner);
  lblCmdCount = new QLabel(mpnlDesigner);
  lblDataChnCount = new QLabel(mpnlDesigner);
  lblSta = new QLabel(mpnlDesigner);
  lblPerformRx = new QLabel(mpnlDesigner);
  lblPerformRx->setToolTip(QStringLiteral("RX-Performance Counter (Double Click for RESET)"));
  mbtnAleSetup = new QPushButton(QStringLiteral("ALE"), mpnlDesigner);
  mbtnAleSetup->setToolTip(QStringLiteral("Show ALE settings..."));
  for (QWidget* w : std::initializer_list<QWidget*>{lblConStatus, lblCmdCount, lblDataChnCount, lblSta,
                                                    lblPerformRx, mbtnAleSetup})
    dbg->addWidget(w);
  for (QWidget* w : std::initializer_list<QWidget*>{mpnlKvxReq, mpnlPcReq, mpnlPcWd, mbtnBin, lblConStatus,
                                                    lblCmdCount, lblDataChnCount, lblSta, lblPerformRx,
                                                    mbtnAleSetup})
    w->setVisible(false);
  connect(mbtnAleSetup, &QPushButton::clicked, this, [this] {
    try {
      OpenAleSetup();
    } catch (const std::exception& e) {
      AddLogError(QString::fromLocal8Bit(e.what()));
    }
  });

  timScan.setInterval(1000);
  connect(asplQso, &QSplitter::splitterMoved, this, [this] { lstQsoHeights = asplQso->sizes(); });
  connect(mbtnSetup, &TMyButton::OnClick, this, [this] { mbtnSetupClick(); });
  mbtnSetup->setToolTip(QStringLiteral("Show program settings..."));

  // The program's hint style.
  mhMain = new TMyHint(this);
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

void TfrmMain::mbtnSetupClick() {
  if (frmSetup == nullptr) return;
  // Every step reports its own failure and the cycle goes on: the reload at
  // the end puts the file's values back into the window whatever happened.
  auto report = [this](const std::exception& e) {
    const QString text = QString::fromLocal8Bit(e.what());
    AddLogError(text);
    ShowErrorBox(text);
  };
  try {
    frmSetup->SaveSetupExit();
  } catch (const std::exception& e) {
    report(e);
  }
  try {
    if (frmSetup->ShowModal() == mrOk) frmSetup->SaveSetup();
  } catch (const std::exception& e) {
    report(e);
  }
  try {
    frmSetup->LoadSetup();
  } catch (const std::exception& e) {
    report(e);
  }
}

void TfrmMain::SetQsoPanelHeights(int intIn, int intData, int intDataDuplex) {
  // Heights from a hand-edited file stay within what a screen can show.
  auto sane = [](int h) { return qBound(0, h, 16384); };
  lstQsoHeights = {sane(intIn), sane(intData), sane(intDataDuplex)};
  asplQso->setSizes(lstQsoHeights);
}

QList<int> TfrmMain::QsoPanelHeights() const {
  // A splitter that has never been laid out reports sizes scaled to its
  // default size; until then the values set are the true ones.
  if (asplQso->isVisible()) return asplQso->sizes();
  return lstQsoHeights;
}

void TfrmMain::SetDebugControlsVisible(bool bolOn) {
  for (QWidget* w : std::initializer_list<QWidget*>{lblConStatus, lblCmdCount, lblDataChnCount, lblSta,
                                                    lblPerformRx, mbtnBin, mpnlKvxReq, mpnlPcReq,
                                                    mpnlPcWd, mbtnAleSetup})
    w->setVisible(bolOn);
  apctrlMain->setTabVisible(apctrlMain->indexOf(atabRawMon), bolOn);
  // The debug panel, once shown, stays.
  if (bolOn) mpnlDesigner->setVisible(true);
}
