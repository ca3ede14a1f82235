#include "config/Setup.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "console/Forms.h"
#include "console/Main.h"

TfrmSetup* frmSetup = nullptr;

namespace {
QSpinBox* spin(QWidget* parent, int lo, int hi, int value, const QString& hint = {}) {
  auto* s = new QSpinBox(parent);
  s->setRange(lo, hi);
  s->setValue(value);
  s->setToolTip(hint);
  return s;
}
QPushButton* toggle(QWidget* parent, const QString& caption, bool down) {
  auto* b = new QPushButton(caption, parent);
  b->setCheckable(true);
  b->setChecked(down);
  return b;
}
QComboBox* list(QWidget* parent, const QStringList& items, int index) {
  auto* c = new QComboBox(parent);
  c->addItems(items);
  c->setCurrentIndex(index);
  return c;
}
}  // namespace

TfrmSetup::TfrmSetup(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
  frmSetup = this;
  setObjectName(QStringLiteral("frmSetup"));
  BuildComponents();
  apctrlSetup->setCurrentWidget(atabPrg);
  LoadSetup();
}

TfrmSetup::~TfrmSetup() {
  if (frmSetup == this) frmSetup = nullptr;
}

void TfrmSetup::BuildComponents() {
  auto* root = new QVBoxLayout(this);
  htmLblPrgName = new QLabel(this);
  htmLblPrgName->setTextFormat(Qt::RichText);
  root->addWidget(htmLblPrgName);
  apctrlSetup = new QTabWidget(this);
  root->addWidget(apctrlSetup, 1);

  atabPrg = new QWidget;
  auto* prg = new QFormLayout(atabPrg);
  asedtFontSize = spin(atabPrg, 8, 30, 8, QStringLiteral("Chat Screen Font Size"));
  mbtnAutorun = toggle(atabPrg, QStringLiteral("Run %1 at Windows startup").arg(GetPrgName()), false);
  mbtnKvxOn = toggle(atabPrg, QStringLiteral("Start %1 run mode at program startup").arg(GetPrgName()),
                     false);
  mbtnPlaySound = toggle(atabPrg, QStringLiteral("Sound feedback"), true);
  mfcbxModem = list(atabPrg, {QStringLiteral("KVX"), QStringLiteral("KVX PR"), QStringLiteral("Kestrivo")}, 0);
  mfcbxSPK = list(atabPrg, {}, -1);
  mbtnCode = toggle(atabPrg, QStringLiteral("Use data encryption"), true);
  prg->addRow(QStringLiteral("Fontsize"), asedtFontSize);
  prg->addRow(mbtnAutorun);
  prg->addRow(mbtnKvxOn);
  prg->addRow(mbtnPlaySound);
  for (QWidget* hidden : std::initializer_list<QWidget*>{mfcbxModem, mfcbxSPK, mbtnCode}) hidden->hide();
  apctrlSetup->addTab(atabPrg, QStringLiteral(" Program "));

  atabModem = new QWidget;
  auto* modem = new QFormLayout(atabModem);
  mfcbxComLan = list(atabModem, {QStringLiteral("COM/USB"), QStringLiteral("LAN")}, 0);
  asedtKvxPort = spin(atabModem, 1, 255, 1,
                      QStringLiteral("Select the COM port where the MIRBAK controller is connected."));
  aedtKvxDevice = new QComboBox(atabModem);
  aedtKvxDevice->setEditable(true);
  mfcbxKvxBaud = list(atabModem,
                      {QStringLiteral("9600"), QStringLiteral("19200"), QStringLiteral("38400"),
                       QStringLiteral("57600"), QStringLiteral("115200")},
                      2);
  aedtKvxIp = new QLineEdit(QStringLiteral("kvxmodem"), atabModem);
  asedtKvxIpPort = spin(atabModem, 0, 65535, 3000, QStringLiteral("Port"));
  aedtKvxMyCall = new QLineEdit(QStringLiteral("QOVKVX"), atabModem);
  aedtKvxMyCall->setMaxLength(8);
  aedtBC = new QLineEdit(atabModem);
  aedtBC->hide();
  asedtPska = spin(atabModem, 30, 3000, 140, QStringLiteral("PSKA amplitude in mVss"));
  asedtFska = spin(atabModem, 30, 3000, 60, QStringLiteral("FSKA amplitude in mVss"));
  asedtKvxTxd = spin(atabModem, 1, 31, 4, QStringLiteral("TX delay in X * 5ms"));
  asedtCsd = spin(atabModem, 1, 255, 5, QStringLiteral("CS delay in X * 5ms"));
  mbtnShowAle = new QPushButton(QStringLiteral("Show ALE settings dialog..."), atabModem);
  mbtnShowAle->hide();
  mbtnCopyModemInfo = new QPushButton(QStringLiteral("Copy modem information to clipboard..."), atabModem);
  mbtnCopyModemInfo->setEnabled(false);
  modem->addRow(QStringLiteral("Access"), mfcbxComLan);
  modem->addRow(QStringLiteral("COM Port"), asedtKvxPort);
  modem->addRow(QStringLiteral("Device"), aedtKvxDevice);
  modem->addRow(QStringLiteral("Baudrate"), mfcbxKvxBaud);
  modem->addRow(QStringLiteral("IP addr."), aedtKvxIp);
  modem->addRow(QStringLiteral("Port"), asedtKvxIpPort);
  modem->addRow(QStringLiteral("MyCall"), aedtKvxMyCall);
  modem->addRow(QStringLiteral("PSKA"), asedtPska);
  modem->addRow(QStringLiteral("FSKA"), asedtFska);
  modem->addRow(QStringLiteral("TXD"), asedtKvxTxd);
  modem->addRow(QStringLiteral("CSD"), asedtCsd);
  modem->addRow(mbtnShowAle);
  modem->addRow(mbtnCopyModemInfo);
  apctrlSetup->addTab(atabModem, QStringLiteral("Modem / ALE"));
  connect(mbtnShowAle, &QPushButton::clicked, this, [] {
    if (frmMain != nullptr) frmMain->OpenAleSetup();
  });

  atabTrx = new QWidget;
  mfcbxTrxAccess = list(atabTrx, {QStringLiteral("OFF"), QStringLiteral("KVX"), QStringLiteral("COM")}, 0);
  apctrlSetup->addTab(atabTrx, QStringLiteral(" Radio "));
  atabStn = new QWidget;
  apctrlSetup->addTab(atabStn, QStringLiteral("Station"));
  atabSeaChart = new QWidget;
  apctrlSetup->addTab(atabSeaChart, QStringLiteral(" Sea Chart "));

  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  root->addLayout(buttons);
}

void TfrmSetup::ApplyFixedChoices(const QString& titleHtml) {
  aedtBC->hide();
  apctrlSetup->setTabVisible(apctrlSetup->indexOf(atabSeaChart), false);
  htmLblPrgName->setText(titleHtml);
  mfcbxModem->hide();
  mfcbxModem->setCurrentIndex(0);
  mfcbxModemChange();
  apctrlSetup->setTabText(apctrlSetup->indexOf(atabModem), QStringLiteral("Modem / ALE"));
  mbtnShowAle->show();
  mfcbxTrxAccess->setCurrentIndex(0);
  apctrlSetup->setTabVisible(apctrlSetup->indexOf(atabTrx), false);
  apctrlSetup->setTabVisible(apctrlSetup->indexOf(atabStn), false);
}

QString TfrmSetup::MyCall() const { return aedtKvxMyCall->text(); }

int TfrmSetup::ShowModal() { return exec(); }

void TfrmSetup::mfcbxModemChange() {
  if (frmMain == nullptr) return;
  frmMain->DeviceData.ModemTyp = mtKvx;
  frmMain->DeviceData.bolCrcHost = true;
  frmMain->DeviceData.bytDatChn = 4;
}

void TfrmSetup::mfcbxComLanChange() {
  if (frmMain == nullptr) return;
  if (mfcbxComLan->currentIndex() == 0) frmMain->DeviceData.ComLan = clCom;
  else if (mfcbxComLan->currentIndex() == 1) frmMain->DeviceData.ComLan = clLan;
}

void TfrmSetup::LoadSetup() {
  bolSetupLoaded = false;
  if (frmMain != nullptr) {
    frmMain->SetApplicationCaption();
    frmMain->SetFontSize(asedtFontSize->value());
    frmMain->CreateProgramLogFile();
  }
  mfcbxModemChange();
  mfcbxComLanChange();
  if (frmMain != nullptr) {
    frmMain->apctrlMain->setTabVisible(frmMain->apctrlMain->indexOf(frmMain->atabRawMon), bolDebugOn);
    if (bolDebugOn) frmMain->mpnlDesigner->setVisible(true);
    frmMain->ChangeStatePro(psIdle);
    frmMain->SetDuplexMode();
  }
  bolSetupLoaded = true;
  if (!bolCmdLineHandled && frmMain != nullptr && !frmMain->CommandLineArgs().isEmpty()) {
    frmMain->AddLogOk(QStringLiteral("CMD line: %1 arguments found.").arg(frmMain->CommandLineArgs().size()));
    frmMain->mbtnConKvx->setEnabled(false);
    frmMain->mbtnSetup->setEnabled(false);
    bolCmdLineHandled = true;
  }
}

void TfrmSetup::SaveSetup() {}

void TfrmSetup::SaveSetupExit() {}
