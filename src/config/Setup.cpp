/*
 * Builds the frameless settings dialog, fills its controls from settings.ini and writes them back.
 * It also pushes several loaded values straight into the main window through the global frmMain.
 * The constructor builds every tab, lists the language files and calls LoadSetup once. LoadSetup
 * reads the file into the controls and reapplies the modem and access choices; with no main window
 * it also applies the fixed choices, which hide tabs and move the own-call edit. SaveSetup writes
 * the program keys, the autostart entry and the remaining keys in that order, and SaveSetupExit
 * writes the main window's geometry and panel state.
 */
#include "config/Setup.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSerialPortInfo>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>

#include "console/Forms.h"
#include "console/Main.h"
#include "foundation/MyMsgDialog.h"
#include "foundation/MyTools.h"
#include "foundation/controls/MyLabel.h"
#include "foundation/controls/ProgramLooks.h"
#include "platform/IniFile.h"
#include "platform/Platform.h"

// Points at the live dialog. The constructor sets it, and the destructor clears it only when it
// still points at that instance.
TfrmSetup* frmSetup = nullptr;

namespace {

// Colours of every list of the window.
constexpr TColor kListButtonColor = 0xFEDCC7;
constexpr TColor kListFocusColor = 0xB3FFFD;

// Product-specific defaults that the modem comes with.
const char* const kDefaultKvxIp = "kvxmodem";
// These defaults fill the call edits at construction, and ReadSettings uses them when the key is
// missing; the TNC variant has its own.
const char* const kDefaultMyCall = "QOVKVX";
const char* const kDefaultQntCall = "QOVQNT";

// KVX/Baud and KVXPR/Baud index this list: index 2 selects 38400, the KVX default, and index 0
// selects 9600.
const QStringList& ModemBauds() {
  static const QStringList l{"9600", "19200", "38400", "57600", "115200"};
  return l;
}
// Both packet variants share this mode list; their default index 2 selects R600.
const QStringList& PacketModes() {
  static const QStringList l{"300", "R300", "R600", "1200", "9600", "19200"};
  return l;
}
// Radio and sea chart access share this list; the sea chart default, index 2, selects 4800.
const QStringList& TrxBauds() {
  static const QStringList l{"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"};
  return l;
}
// TRX/Typ stores an index into this list, in this order; index 0 is the default.
const QStringList& TrxModels() {
  static const QStringList l{
      "FURUNO", "ICOM IC-706", "ICOM IC-7000", "ICOM IC-7700", "ICOM IC-M710", "ICOM IC-M710RT",
      "ICOM IC-M801E", "ICOM IC-M802", "ICOM IC-M700PRO", "JRC JSB-196", "JRC JSB-196GM",
      "JRC JSB-906", "KENWOOD", "THRANE Sailor System 4000", "THRANE Sailor System 5000",
      "YAESU FT-100", "YAESU FT-450", "YAESU FT-747", "YAESU FT-817", "YAESU FT-847",
      "YAESU FT-857", "YAESU FT-890", "YAESU FT-897", "YAESU FT-900", "YAESU FT-920",
      "YAESU FT-950", "YAESU FT-990", "YAESU FT-1000", "YAESU FT-1000MP",
      "YAESU MARK-V FT-1000MP", "YAESU MARK-V FT-1000MP Field", "YAESU FT-2000",
      "YAESU FT-9000", "YAESU VX-1700", "YAESU VX-1700(8x7)"};
  return l;
}

// The range is set before the value, so the value is clamped into lo..hi and not into a spin box's
// initial 0..99. For example, Spin(p, 30, 3000, 140) shows 140.
QSpinBox* Spin(QWidget* parent, int lo, int hi, int value, const QString& hint = {}) {
  auto* s = new QSpinBox(parent);
  s->setRange(lo, hi);
  s->setValue(value);
  s->setToolTip(hint);
  return s;
}

// Result of Cancel and the close cross; anything but mrOk discards the
// edits.
constexpr int kCancelResult = 3;

// A button of this window in the program's look, as wide as its caption
// needs.
TMyButton* Button(QWidget* parent, const QString& caption) {
  auto* b = new TMyButton(caption, parent);
  StyleProgramButton(b);
  b->SetTabStop(true);
  // The width is the caption's advance plus 16 pixels of padding, and never less than 75: a
  // caption 100 pixels wide gives 116.
  b->setMinimumWidth(qMax(75, b->fontMetrics().horizontalAdvance(caption) + 16));
  b->setFixedHeight(25);
  return b;
}

// A switch: a click toggles it, and it shows lit while down.
TMyButton* Switch(QWidget* parent, const QString& caption, bool down) {
  TMyButton* b = Button(parent, caption);
  // The down state given here is only the control's starting value; ReadSettings overwrites it
  // from the file, and the saves read it back through Down().
  b->SetChecker(true);
  b->SetDown(down);
  return b;
}

TMyFlatCombobox* List(QWidget* parent, const QStringList& items, int index) {
  auto* c = new TMyFlatCombobox(parent);
  c->addItems(items);
  // The index is set after the items so that it can select one. An index of -1 leaves the list
  // without a selection, as for the language and device lists before they are filled.
  c->setCurrentIndex(index);
  c->ButtonColor = kListButtonColor;
  c->FocusColor = kListFocusColor;
  return c;
}

// An edit that holds upper-case text of limited length; typed text is
// converted as it is typed.
QLineEdit* UpperEdit(QWidget* parent, int maxLength, const QString& text = {}) {
  auto* e = new QLineEdit(parent);
  e->setMaxLength(maxLength);
  e->setText(text.toUpper());
  // Only typing emits textEdited, so the setText below does not run this handler again. The cursor
  // is put back because setText moves it to the end. Text that is already upper case returns early
  // and leaves the edit untouched.
  QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
    const QString upper = t.toUpper();
    if (upper == t) return;
    const int pos = e->cursorPosition();
    e->setText(upper);
    e->setCursorPosition(pos);
  });
  return e;
}

// Puts an index into a list; an index outside it leaves the list without a
// selection, or selects the first item where the key falls back to it.
void SetListIndex(TMyFlatCombobox* list, int index, bool fallBackToFirst = false) {
  // For example, a stored baud index of 9 on the five-item modem list becomes 0 with
  // fallBackToFirst and -1 without it; negative indexes are treated the same way.
  if (index < 0 || index >= list->count()) index = fallBackToFirst ? 0 : -1;
  list->setCurrentIndex(index);
}

// Values from the file are upper-cased here because textEdited fires only for typing and would not
// convert them.
void SetUpperText(QLineEdit* edit, const QString& text) { edit->setText(text.toUpper()); }

QLabel* Heading(QWidget* parent, const QString& text) {
  auto* l = new QLabel(text, parent);
  QFont f = l->font();
  f.setBold(true);
  f.setPointSize(f.pointSize() + 2);
  l->setFont(f);
  return l;
}

// A spin edit with a switch beside it, as one form field.
QWidget* WithSwitch(QWidget* parent, QSpinBox* spin, TMyButton* sw) {
  auto* w = new QWidget(parent);
  auto* l = new QHBoxLayout(w);
  l->setContentsMargins(0, 0, 0, 0);
  // The spin and the switch are reparented into the wrapper so the form holds them as one field.
  // ApplyFixedChoices later finds this wrapper's row through asedtPska->parentWidget().
  spin->setParent(w);
  sw->setParent(w);
  l->addWidget(spin, 1);
  l->addWidget(sw);
  return w;
}

// This folder holds settings.ini and the language files. File names are appended to it with no
// separator, so it is expected to end in one.
QString AppDirOfProgram() {
  return frmMain != nullptr && !frmMain->strAppDir.isEmpty() ? frmMain->strAppDir
                                                             : platform::ApplicationDir();
}

}  // namespace

// The window is frameless: the title panel built in BuildComponents supplies the caption, the
// dragging and the close cross.
TfrmSetup::TfrmSetup(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
  frmSetup = this;
  setObjectName(QStringLiteral("frmSetup"));
  QFont f(QStringLiteral("Tahoma"));
  f.setPointSize(8);
  setFont(f);
  // Creation: captions with the product name and the radio models are set
  // while the controls are built; then the first tab, the language files
  // and the first load.
  BuildComponents();
  apctrlSetup->setCurrentWidget(atabPrg);
  // The language files are listed before LoadSetup so that PRG/Spk can be matched against them.
  // They are sorted by name, and hidden and system files are included.
  const QStringList languages =
      QDir(AppDirOfProgram())
          .entryList({QStringLiteral("*.spk")}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
  mfcbxSPK->addItems(languages);
  LoadSetup();
}

TfrmSetup::~TfrmSetup() {
  // The check on this instance keeps a newer dialog's registration from being cleared when this
  // one is destroyed.
  if (frmSetup == this) frmSetup = nullptr;
}

// The name is worked out on each call, so a main window that appears later changes the folder
// used.
QString TfrmSetup::SettingsFileName() const {
  return AppDirOfProgram() + QStringLiteral("settings.ini");
}

void TfrmSetup::BuildComponents() {
  resize(440, 470);
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(4, 4, 4, 6);

  // Title bar: the product line and the close cross; dragging it moves the
  // window.
  mpnlTitle = new TMyPanel(this);
  StyleBar(mpnlTitle, 0xFFFFFF, RGBColor(0xE1, 0xE1, 0xE1));
  mpnlTitle->SetPaintBorder({bpTop, bpBottom, bpLeft, bpRight});
  mpnlTitle->SetMove(true);
  auto* title = new QHBoxLayout(mpnlTitle);
  title->setContentsMargins(6, 2, 2, 2);
  auto* prgName = new TMyLabel(mpnlTitle);
  // The panel and the label both move the window, so a drag that starts on the caption text works
  // too.
  prgName->SetMove(true);
  htmLblPrgName = prgName;
  // Rich text is needed because ApplyFixedChoices puts an HTML caption here.
  htmLblPrgName->setTextFormat(Qt::RichText);
  mbtnClose = new TMyButton(mpnlTitle);
  StyleProgramButton(mbtnClose);
  mbtnClose->SetCaptionBitmap(TitleGlyph(TitleGlyphKind::Close));
  // The cross ends exec() with kCancelResult, so the caller discards the edits.
  mbtnClose->SetModalResult(kCancelResult);
  mbtnClose->setFixedSize(24, 20);
  title->addWidget(htmLblPrgName, 1);
  title->addWidget(mbtnClose);
  root->addWidget(mpnlTitle);

  apctrlSetup = new QTabWidget(this);
  root->addWidget(apctrlSetup, 1);

  // " Program "
  atabPrg = new QWidget;
  auto* prgBox = new QVBoxLayout(atabPrg);
  prgBox->addWidget(Heading(atabPrg, QStringLiteral("Program settings")));
  // frmProgram is kept as a member so ApplyFixedChoices can hide the modem row again later.
  auto* prg = frmProgram = new QFormLayout;
  prgBox->addLayout(prg);
  asedtFontSize = Spin(atabPrg, 8, 30, 8, QStringLiteral("Chat Screen Font Size"));
  mbtnAutorun = Switch(atabPrg, QStringLiteral("Run %1 at Windows startup").arg(GetPrgName()), false);
  mbtnKvxOn = Switch(atabPrg, QStringLiteral("Start %1 run mode at program startup").arg(GetPrgName()),
                     false);
  mbtnPlaySound = Switch(atabPrg, QStringLiteral("Sound feedback"), true);
  mfcbxModem = List(atabPrg, {QStringLiteral("KVX"), QStringLiteral("KVX PR"), QStringLiteral("Kestrivo")}, 0);
  mfcbxSPK = List(atabPrg, {}, -1);
  mbtnCode = Switch(atabPrg, QStringLiteral("Use data encryption"), true);
  prg->addRow(QStringLiteral("Fontsize"), asedtFontSize);
  prg->addRow(mbtnAutorun);
  prg->addRow(mbtnKvxOn);
  prg->addRow(mbtnPlaySound);
  prg->addRow(QStringLiteral("Modem"), mfcbxModem);
  prg->addRow(QStringLiteral("Language"), mfcbxSPK);
  prg->addRow(mbtnCode);
  // These rows are hidden from the start, but their controls still load and save PRG/Modem,
  // PRG/Spk and PRG/Enc.
  for (QWidget* hidden : std::initializer_list<QWidget*>{mfcbxModem, mfcbxSPK, mbtnCode})
    prg->setRowVisible(hidden, false);
  prgBox->addStretch(1);
  apctrlSetup->addTab(atabPrg, QStringLiteral(" Program "));

  // "Modem / ALE"
  atabModem = new QWidget;
  auto* modemBox = new QVBoxLayout(atabModem);
  modemBox->addWidget(Heading(atabModem, QStringLiteral("Controller settings")));
  MyPanel4 = new QWidget(atabModem);
  modemBox->addWidget(MyPanel4);
  frmModem = new QFormLayout(MyPanel4);
  frmModem->setContentsMargins(0, 0, 0, 0);
  // Index 0 is COM/USB and 1 is LAN, the values stored in PRG/Aceess; mfcbxComLanChange shows the
  // rows for the chosen one.
  mfcbxComLan = List(MyPanel4, {QStringLiteral("COM/USB"), QStringLiteral("LAN")}, 0);
  // This spin stays hidden, but it still carries KVX/KvxPort and feeds the device edit's
  // placeholder.
  asedtKvxPort = Spin(MyPanel4, 1, 255, 1,
                      QStringLiteral("Select the COM port where the MIRBAK controller is connected."));
  aedtKvxDevice = List(MyPanel4, {}, -1);
  // The device list is editable, so the operator can pick a device that is present or type any
  // path. NoInsert keeps typed text out of the items, which FillSerialDevices rebuilds.
  aedtKvxDevice->setEditable(true);
  aedtKvxDevice->setInsertPolicy(QComboBox::NoInsert);
  aedtKvxDevice->setToolTip(asedtKvxPort->toolTip());
  mfcbxKvxBaud = List(MyPanel4, ModemBauds(), 2);
  aedtKvxIp = new QLineEdit(QString::fromLatin1(kDefaultKvxIp), MyPanel4);
  asedtKvxIpPort = Spin(MyPanel4, 0, 65535, 3000, QStringLiteral("Port"));
  aedtBC = new QLineEdit(MyPanel4);
  // The broadcast id edit is never shown; it only carries KVX/MyBc from the load to the save.
  aedtBC->hide();
  asedtPska = Spin(MyPanel4, 30, 3000, 140, QStringLiteral("PSKA amplitude in mVss"));
  asedtFska = Spin(MyPanel4, 30, 3000, 60, QStringLiteral("FSKA amplitude in mVss"));
  mbtnPskaTx = Switch(MyPanel4, QStringLiteral("TX"), false);
  mbtnFskaTx = Switch(MyPanel4, QStringLiteral("TX"), false);
  mbtnPskaTx->setEnabled(false);
  mbtnFskaTx->setEnabled(false);
  asedtKvxTxd = Spin(MyPanel4, 1, 31, 4, QStringLiteral("TX delay in X * 5ms"));
  asedtCsd = Spin(MyPanel4, 1, 255, 5, QStringLiteral("CS delay in X * 5ms"));
  mbtnShowAle = Button(MyPanel4, QStringLiteral("Show ALE settings dialog..."));
  mbtnCopyModemInfo = Button(MyPanel4, QStringLiteral("Copy modem information to clipboard..."));
  mbtnCopyModemInfo->setEnabled(false);
  frmModem->addRow(QStringLiteral("Access"), mfcbxComLan);
  // The serial device takes the place of the COM port number; the number
  // stays in the file for a device left empty.
  frmModem->addRow(QStringLiteral("COM Port"), aedtKvxDevice);
  frmModem->addRow(QStringLiteral("Baudrate"), mfcbxKvxBaud);
  frmModem->addRow(QStringLiteral("IP addr."), aedtKvxIp);
  frmModem->addRow(QStringLiteral("Port"), asedtKvxIpPort);
  frmModem->addRow(QStringLiteral("PSKA"), WithSwitch(MyPanel4, asedtPska, mbtnPskaTx));
  frmModem->addRow(QStringLiteral("FSKA"), WithSwitch(MyPanel4, asedtFska, mbtnFskaTx));
  frmModem->addRow(QStringLiteral("TXD"), asedtKvxTxd);
  frmModem->addRow(QStringLiteral("CSD"), asedtCsd);
  frmModem->addRow(mbtnShowAle);
  frmModem->addRow(mbtnCopyModemInfo);
  // Both stay built and keep their values; ApplyFixedChoices shows the ALE button again.
  asedtKvxPort->hide();
  mbtnShowAle->hide();
  modemBox->addStretch(1);
  apctrlSetup->addTab(atabModem, QStringLiteral("Modem"));
  // activated fires only on the operator's choice, so index changes made by ReadSettings do not
  // reach this; LoadSetup calls the handler itself after reading.
  connect(mfcbxComLan, &QComboBox::activated, this, [this] { mfcbxComLanChange(); });
  connect(mbtnShowAle, &TMyButton::OnClick, this, [] {
    try {
      // An error from opening the ALE dialog is shown in a box instead of leaving the slot.
      if (frmMain != nullptr) frmMain->OpenAleSetup();
    } catch (const std::exception& e) {
      ShowErrorBox(QString::fromLocal8Bit(e.what()));
    }
  });
  connect(asedtKvxPort, &QSpinBox::valueChanged, this, [this](int port) {
    // COM port n names device n-1: port 3 gives /dev/ttyS2 as the hint for an empty device.
    aedtKvxDevice->lineEdit()->setPlaceholderText(QStringLiteral("/dev/ttyS%1").arg(port - 1));
  });
  // The spin already holds 1 before the connection above exists, so the first hint is set here by
  // hand.
  aedtKvxDevice->lineEdit()->setPlaceholderText(QStringLiteral("/dev/ttyS0"));

  // "Station"
  atabStn = new QWidget;
  frmStation = new QFormLayout(atabStn);
  // The limit is eight characters, the same limit mfcbxModemChange gives the main window's
  // other-call edit.
  aedtKvxMyCall = UpperEdit(atabStn, 8, QString::fromLatin1(kDefaultMyCall));
  mbtnCallAdd = Switch(atabStn, QStringLiteral("Add prefix and suffix"), false);
  aedtCallPrefix = UpperEdit(atabStn, 8);
  aedtCallSuffix = UpperEdit(atabStn, 8);
  aedtMyName = new QLineEdit(QStringLiteral("Noname"), atabStn);
  aedtMyLocation = new QLineEdit(QStringLiteral("NonameCity"), atabStn);
  aedtMyLocator = UpperEdit(atabStn, 6);
  // Default index 1 selects the second station type; STN/Typ stores this index.
  mfcbxStnTyp = List(atabStn, {QStringLiteral("Land - Station"), QStringLiteral("Schiff - Station")}, 1);
  frmStation->addRow(QStringLiteral("MyCall"), aedtKvxMyCall);
  frmStation->addRow(mbtnCallAdd);
  frmStation->addRow(QStringLiteral("Prefix"), aedtCallPrefix);
  frmStation->addRow(QStringLiteral("Suffix"), aedtCallSuffix);
  frmStation->addRow(QStringLiteral("Name"), aedtMyName);
  frmStation->addRow(QStringLiteral("QTH"), aedtMyLocation);
  frmStation->addRow(QStringLiteral("Locator"), aedtMyLocator);
  frmStation->addRow(QStringLiteral("Type"), mfcbxStnTyp);
  apctrlSetup->addTab(atabStn, QStringLiteral("Station"));
  connect(mfcbxStnTyp, &QComboBox::activated, this, [this] { mfcbxModemChange(); });
  connect(mfcbxModem, &QComboBox::activated, this, [this] { mfcbxModemChange(); });

  // Packet-radio modem variant.
  atabKvxPr = new QWidget;
  auto* pr = new QFormLayout(atabKvxPr);
  asedtKvxPrPort = Spin(atabKvxPr, 1, 255, 1);
  mfcbxKvxPrBaud = List(atabKvxPr, ModemBauds(), 0);
  asedtKvxPrMPort = Spin(atabKvxPr, 1, 2, 1);
  aedtKvxPrMyCall = UpperEdit(atabKvxPr, 9, QString::fromLatin1(kDefaultMyCall));
  mfcbxKvxPrMode = List(atabKvxPr, PacketModes(), 2);
  // A missing KVXPR/TXD is read as 250, and setValue clamps it to this spin's top of 127.
  asedtKvxPrTxd = Spin(atabKvxPr, 0, 127, 127);
  asedtKvxPrXa = Spin(atabKvxPr, 30, 3000, 300);
  asedtKvxPrXf = Spin(atabKvxPr, 30, 3000, 600);
  asedtKvxPrXr = Spin(atabKvxPr, 30, 3000, 200);
  pr->addRow(QStringLiteral("COM Port"), asedtKvxPrPort);
  pr->addRow(QStringLiteral("Baudrate"), mfcbxKvxPrBaud);
  pr->addRow(QStringLiteral("Modem port"), asedtKvxPrMPort);
  pr->addRow(QStringLiteral("MyCall"), aedtKvxPrMyCall);
  pr->addRow(QStringLiteral("Mode"), mfcbxKvxPrMode);
  pr->addRow(QStringLiteral("TXD"), asedtKvxPrTxd);
  pr->addRow(QStringLiteral("XA"), asedtKvxPrXa);
  pr->addRow(QStringLiteral("XF"), asedtKvxPrXf);
  pr->addRow(QStringLiteral("XR"), asedtKvxPrXr);
  apctrlSetup->addTab(atabKvxPr, QStringLiteral("KVX PR"));

  // TNC modem variant.
  atabQnt = new QWidget;
  auto* qnt = new QFormLayout(atabQnt);
  asedtQntPort = Spin(atabQnt, 1, 255, 1);
  // Only two rates are offered: QNT/Baud 0 is 38400 and 1 is 115200.
  mfcbxQntBaud = List(atabQnt, {QStringLiteral("38400"), QStringLiteral("115200")}, 0);
  aedtQntMyCall = UpperEdit(atabQnt, 9, QString::fromLatin1(kDefaultQntCall));
  mfcbxQntMode = List(atabQnt, PacketModes(), 2);
  // This default of 25 matches the read default, so a missing key and a fresh dialog agree.
  asedtQntTxd = Spin(atabQnt, 0, 127, 25);
  asedtQntXa = Spin(atabQnt, 30, 3000, 300);
  asedtQntXf = Spin(atabQnt, 30, 3000, 600);
  asedtQntXr = Spin(atabQnt, 30, 3000, 200);
  qnt->addRow(QStringLiteral("COM Port"), asedtQntPort);
  qnt->addRow(QStringLiteral("Baudrate"), mfcbxQntBaud);
  qnt->addRow(QStringLiteral("MyCall"), aedtQntMyCall);
  qnt->addRow(QStringLiteral("Mode"), mfcbxQntMode);
  qnt->addRow(QStringLiteral("TXD"), asedtQntTxd);
  qnt->addRow(QStringLiteral("XA"), asedtQntXa);
  qnt->addRow(QStringLiteral("XF"), asedtQntXf);
  qnt->addRow(QStringLiteral("XR"), asedtQntXr);
  apctrlSetup->addTab(atabQnt, QStringLiteral("Kestrivo"));

  // " Radio "
  atabTrx = new QWidget;
  auto* trx = new QFormLayout(atabTrx);
  mfcbxTrxTyp = List(atabTrx, TrxModels(), 0);
  mfcbxTrxAccess = List(atabTrx, {QStringLiteral("OFF"), QStringLiteral("KVX"), QStringLiteral("COM")}, 0);
  mfcbxTrxBaud = List(atabTrx, TrxBauds(), 0);
  mfcbxTrxLevel = List(atabTrx, {QStringLiteral("none"), QStringLiteral("TTL"), QStringLiteral("V24")}, 0);
  asedtTrxPort = Spin(atabTrx, 1, 255, 2);
  mfcbxTrxVcc = List(atabTrx,
                     {QStringLiteral("none"), QStringLiteral("DTR"), QStringLiteral("RTS"),
                      QStringLiteral("BOTH")},
                     0);
  asedtTrxCiv = Spin(atabTrx, 1, 255, 1);
  // The CI-V spin shows hex, so 255 appears as FF. Its range starts at 1, so the read default of 0
  // shows as 1.
  asedtTrxCiv->setDisplayIntegerBase(16);
  asedtTrxDwell = Spin(atabTrx, 3, 30, 5);
  asedtTrxRestart = Spin(atabTrx, 10, 30, 10);
  mbtnTrxIni = Switch(atabTrx, QStringLiteral("Initialize radio"), true);
  // The Scan switch sits on the radio tab but is stored as PRG/ScanOn.
  mbtnScanOn = Switch(atabTrx, QStringLiteral("Scan"), true);
  trx->addRow(QStringLiteral("Radio"), mfcbxTrxTyp);
  trx->addRow(QStringLiteral("Access"), mfcbxTrxAccess);
  trx->addRow(QStringLiteral("Baudrate"), mfcbxTrxBaud);
  trx->addRow(QStringLiteral("Level"), mfcbxTrxLevel);
  trx->addRow(QStringLiteral("COM Port"), asedtTrxPort);
  trx->addRow(QStringLiteral("Vcc"), mfcbxTrxVcc);
  trx->addRow(QStringLiteral("CI-V"), asedtTrxCiv);
  trx->addRow(QStringLiteral("Dwell"), asedtTrxDwell);
  trx->addRow(QStringLiteral("Restart"), asedtTrxRestart);
  trx->addRow(mbtnTrxIni);
  trx->addRow(mbtnScanOn);
  apctrlSetup->addTab(atabTrx, QStringLiteral(" Radio "));

  // " Sea Chart "
  atabSeaChart = new QWidget;
  auto* crt = new QFormLayout(atabSeaChart);
  mfcbxCrtAccess = List(atabSeaChart, {QStringLiteral("OFF"), QStringLiteral("COM")}, 0);
  asedtCrtPort = Spin(atabSeaChart, 1, 255, 3);
  mfcbxCrtBaud = List(atabSeaChart, TrxBauds(), 2);
  mbtnCrtNmea = Switch(atabSeaChart, QStringLiteral("NMEA output"), false);
  mbtnCrtDbg = Switch(atabSeaChart, QStringLiteral("Data debug"), false);
  crt->addRow(QStringLiteral("Access"), mfcbxCrtAccess);
  crt->addRow(QStringLiteral("COM Port"), asedtCrtPort);
  crt->addRow(QStringLiteral("Baudrate"), mfcbxCrtBaud);
  crt->addRow(mbtnCrtNmea);
  crt->addRow(mbtnCrtDbg);
  apctrlSetup->addTab(atabSeaChart, QStringLiteral(" Sea Chart "));

  // OK and Cancel; the close cross acts as Cancel.
  auto* buttons = new QHBoxLayout;
  mbtnOk = Button(this, QStringLiteral("OK"));
  mbtnCancel = Button(this, QStringLiteral("Cancel"));
  mbtnOk->SetModalResult(mrOk);
  mbtnCancel->SetModalResult(kCancelResult);
  buttons->addStretch(1);
  buttons->addWidget(mbtnOk);
  buttons->addWidget(mbtnCancel);
  root->addLayout(buttons);

  // The colour each list was given is the one it returns to after focus.
  for (TMyFlatCombobox* list : findChildren<TMyFlatCombobox*>()) list->Loaded();
}

void TfrmSetup::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  try {
    FormShow();
  } catch (const std::exception& e) {
    // Exceptions from placing the window or listing the serial ports go to the main window's log
    // instead of leaving the event handler; with no main window they are dropped.
    if (frmMain != nullptr) frmMain->AddLogError(QString::fromLocal8Bit(e.what()));
  }
}

void TfrmSetup::FormShow() {
  // The placement and the device list are refreshed each time the dialog is shown, not once at
  // construction.
  AlignFormToCorner(frmMain, this);
  FillSerialDevices();
}

void TfrmSetup::closeEvent(QCloseEvent* event) {
  // Closing is always allowed (a running test transmission would be
  // switched off here).
  event->accept();
  QDialog::closeEvent(event);
}

void TfrmSetup::FillSerialDevices() {
  // Devices come and go (USB adapters): offer the ones present now and keep
  // whatever the operator typed or the file held.
  const QString current = aedtKvxDevice->currentText();
  QStringList devices;
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
    devices << info.systemLocation();
  devices.sort();
  // Signals are blocked so the temporary states while clearing and refilling do not report index
  // or text changes.
  aedtKvxDevice->blockSignals(true);
  aedtKvxDevice->clear();
  aedtKvxDevice->addItems(devices);
  // Setting index -1 and then the saved text keeps a typed path that is not among the present
  // devices, and picks no device by default.
  aedtKvxDevice->setCurrentIndex(-1);
  aedtKvxDevice->setEditText(current);
  aedtKvxDevice->blockSignals(false);
}

// This hides the broadcast id, the sea chart, radio and station tabs and the modem row, forces the
// KVX modem and radio access OFF, and shows the ALE button.
void TfrmSetup::ApplyFixedChoices(const QString& titleHtml) {
  aedtBC->hide();
  apctrlSetup->setTabVisible(apctrlSetup->indexOf(atabSeaChart), false);
  htmLblPrgName->setText(titleHtml);
  frmProgram->setRowVisible(mfcbxModem, false);
  mfcbxModem->setCurrentIndex(0);
  mfcbxModemChange();
  apctrlSetup->setTabText(apctrlSetup->indexOf(atabModem), QStringLiteral("Modem / ALE"));
  mbtnShowAle->show();
  mfcbxTrxAccess->setCurrentIndex(0);
  apctrlSetup->setTabVisible(apctrlSetup->indexOf(atabTrx), false);
  apctrlSetup->setTabVisible(apctrlSetup->indexOf(atabStn), false);
  // The own call moves from the Station tab onto the modem tab, just above
  // the level edits.
  if (aedtKvxMyCall->parentWidget() != MyPanel4) {
    // takeRow removes the row without deleting its widgets. The old label is deleted here, and the
    // edit itself is reparented below.
    const QFormLayout::TakeRowResult taken = frmStation->takeRow(aedtKvxMyCall);
    if (taken.labelItem != nullptr) {
      delete taken.labelItem->widget();
      delete taken.labelItem;
    }
    delete taken.fieldItem;  // the layout item only; the edit moves on
    int row = -1;
    QFormLayout::ItemRole role;
    // The PSKA row's field is the wrapper from WithSwitch, so the call edit is inserted at that
    // row index and PSKA moves down one row.
    frmModem->getWidgetPosition(asedtPska->parentWidget(), &row, &role);
    aedtKvxMyCall->setParent(MyPanel4);
    frmModem->insertRow(row, QStringLiteral("MyCall"), aedtKvxMyCall);
    // show is needed because setParent hides a widget that was visible.
    aedtKvxMyCall->show();
  }
}

QString TfrmSetup::MyCall() const { return aedtKvxMyCall->text(); }

int TfrmSetup::ShowModal() { return exec(); }

void TfrmSetup::mfcbxModemChange() {
  // The list holds only the KVX modem in this build.
  apctrlSetup->setTabVisible(apctrlSetup->indexOf(atabModem), true);
  apctrlSetup->setTabVisible(apctrlSetup->indexOf(atabKvxPr), false);
  apctrlSetup->setTabVisible(apctrlSetup->indexOf(atabQnt), false);
  // The tab visibility above is still applied during a load that runs without a main window.
  if (frmMain == nullptr) return;
  frmMain->DeviceData.ModemTyp = mtKvx;
  frmMain->DeviceData.bolCrcHost = true;
  frmMain->DeviceData.bytDatChn = 4;
  frmMain->mpnlPL->setToolTip(QStringLiteral("MIRBAK level"));
  frmMain->mpnlSend->setVisible(true);
  frmMain->mpnlSL->setVisible(true);
  // The other call is limited to eight characters, the same limit as the own-call edit in this
  // dialog.
  frmMain->aedtHisCall->setMaxLength(8);
}

void TfrmSetup::mfcbxComLanChange() {
  const int index = mfcbxComLan->currentIndex();
  // A -1 selection, from a PRG/Aceess outside 0..1, returns here and leaves the rows as they were.
  if (index != 0 && index != 1) return;
  const bool com = index == 0;
  frmModem->setRowVisible(aedtKvxDevice, com);
  frmModem->setRowVisible(mfcbxKvxBaud, com);
  frmModem->setRowVisible(aedtKvxIp, !com);
  frmModem->setRowVisible(asedtKvxIpPort, !com);
  if (frmMain != nullptr) frmMain->DeviceData.ComLan = com ? clCom : clLan;
}

// ---- loading ----

void TfrmSetup::ReadSettings(const platform::TIniFile& ini) {
  // KVX: the modem.
  asedtKvxPort->setValue(ini.ReadInteger("KVX", "KvxPort", 1));
  // An empty KvxDevice leaves the edit empty, so the /dev/ttyS hint from the port applies.
  aedtKvxDevice->setEditText(ini.ReadString("KVX", "KvxDevice", QString()));
  // With the fall-back, a stored 7 selects the first rate, 9600, instead of nothing.
  SetListIndex(mfcbxKvxBaud, ini.ReadInteger("KVX", "Baud", 2), true);
  aedtKvxIp->setText(ini.ReadString("KVX", "IP", QString::fromLatin1(kDefaultKvxIp)));
  asedtKvxIpPort->setValue(ini.ReadInteger("KVX", "IPPort", 3000));
  SetUpperText(aedtKvxMyCall, ini.ReadString("KVX", "MyCall", QString::fromLatin1(kDefaultMyCall)));
  // The text is trimmed first, so " 12 " is accepted as 12; ValidateBroadcastId clears and reports
  // anything else.
  aedtBC->setText(ini.ReadString("KVX", "MyBc", QString()).trimmed());
  ValidateBroadcastId();
  // setValue clamps to the spin ranges: a stored PSKA of 5000 becomes 3000.
  asedtPska->setValue(ini.ReadInteger("KVX", "PSKA", 140));
  asedtFska->setValue(ini.ReadInteger("KVX", "FSKA", 60));
  asedtKvxTxd->setValue(ini.ReadInteger("KVX", "TXD", 4));
  asedtCsd->setValue(ini.ReadInteger("KVX", "CSD", 5));
  // KvxAns and HmLog are only read into members; WriteSettingsRest writes neither of them.
  bolKvxAnsOn = ini.ReadBool("KVX", "KvxAns", false);
  bolKvxHmLogOn = ini.ReadBool("KVX", "HmLog", false);

  // STN: the station details (hidden tab).
  mbtnCallAdd->SetDown(ini.ReadBool("STN", "UseAdd", false));
  SetUpperText(aedtCallPrefix, ini.ReadString("STN", "Pref", QString()));
  SetUpperText(aedtCallSuffix, ini.ReadString("STN", "Suff", QString()));
  aedtMyName->setText(ini.ReadString("STN", "Name", QStringLiteral("Noname")));
  aedtMyLocation->setText(ini.ReadString("STN", "Qth", QStringLiteral("NonameCity")));
  SetUpperText(aedtMyLocator, ini.ReadString("STN", "Loc", QString()));
  // This read has no fall-back: an STN/Typ outside the list leaves the type list empty, and a save
  // then writes -1.
  SetListIndex(mfcbxStnTyp, ini.ReadInteger("STN", "Typ", 1));

  // KVXPR: the packet-radio variant.
  asedtKvxPrPort->setValue(ini.ReadInteger("KVXPR", "Port", 1));
  SetListIndex(mfcbxKvxPrBaud, ini.ReadInteger("KVXPR", "Baud", 0), true);
  asedtKvxPrMPort->setValue(ini.ReadInteger("KVXPR", "MPort", 1));
  SetUpperText(aedtKvxPrMyCall, ini.ReadString("KVXPR", "MyCall", QString::fromLatin1(kDefaultMyCall)));
  SetListIndex(mfcbxKvxPrMode, ini.ReadInteger("KVXPR", "Mode", 2));
  asedtKvxPrTxd->setValue(ini.ReadInteger("KVXPR", "TXD", 250));
  asedtKvxPrXa->setValue(ini.ReadInteger("KVXPR", "XA", 300));
  asedtKvxPrXf->setValue(ini.ReadInteger("KVXPR", "XF", 600));
  asedtKvxPrXr->setValue(ini.ReadInteger("KVXPR", "XR", 200));

  // QNT: the TNC variant.
  asedtQntPort->setValue(ini.ReadInteger("QNT", "QntPort", 1));
  SetListIndex(mfcbxQntBaud, ini.ReadInteger("QNT", "Baud", 0), true);
  SetUpperText(aedtQntMyCall, ini.ReadString("QNT", "MyCall", QString::fromLatin1(kDefaultQntCall)));
  SetListIndex(mfcbxQntMode, ini.ReadInteger("QNT", "Mode", 2));
  asedtQntTxd->setValue(ini.ReadInteger("QNT", "TXD", 25));
  asedtQntXa->setValue(ini.ReadInteger("QNT", "XA", 300));
  asedtQntXf->setValue(ini.ReadInteger("QNT", "XF", 600));
  asedtQntXr->setValue(ini.ReadInteger("QNT", "XR", 200));

  // TRX: radio control (hidden; forced off by the fixed choices).
  SetListIndex(mfcbxTrxTyp, ini.ReadInteger("TRX", "Typ", 0));
  SetListIndex(mfcbxTrxAccess, ini.ReadInteger("TRX", "Access", 0));
  SetListIndex(mfcbxTrxBaud, ini.ReadInteger("TRX", "Baud", 0));
  SetListIndex(mfcbxTrxLevel, ini.ReadInteger("TRX", "Level", 0));
  asedtTrxPort->setValue(ini.ReadInteger("TRX", "Port", 2));
  SetListIndex(mfcbxTrxVcc, ini.ReadInteger("TRX", "Vcc", 0));
  // A missing Civ reads as 0, the 1..255 spin shows it as 1, and a save then writes 1.
  asedtTrxCiv->setValue(ini.ReadInteger("TRX", "Civ", 0));
  asedtTrxDwell->setValue(ini.ReadInteger("TRX", "DWELL", 5));
  asedtTrxRestart->setValue(qBound(10, ini.ReadInteger("TRX", "Restart", 10), 30));
  mbtnTrxIni->SetDown(ini.ReadBool("TRX", "TrxIni", true));

  // CRT: sea chart output (hidden).
  SetListIndex(mfcbxCrtAccess, ini.ReadInteger("CRT", "Access", 0));
  asedtCrtPort->setValue(ini.ReadInteger("CRT", "Port", 3));
  SetListIndex(mfcbxCrtBaud, ini.ReadInteger("CRT", "Baud", 2));
  mbtnCrtNmea->SetDown(ini.ReadBool("CRT", "Nmea", false));
  mbtnCrtDbg->SetDown(ini.ReadBool("CRT", "Dbg", false));

  // PRG: the program.
  const QString spk = ini.ReadString("PRG", "Spk", QStringLiteral("english.spk"));
  // MatchFixedString compares without case against the listed .spk files. A name not in the folder
  // leaves no language selected, and a save then writes an empty Spk.
  mfcbxSPK->setCurrentIndex(mfcbxSPK->findText(spk, Qt::MatchFixedString));
  SetListIndex(mfcbxModem, ini.ReadInteger("PRG", "Modem", 0));
  asedtFontSize->setValue(ini.ReadInteger("PRG", "FontSize", 8));
  // For PRG/Aceess, 0 is COM/USB and 1 is LAN; any other value selects nothing.
  SetListIndex(mfcbxComLan, ini.ReadInteger("PRG", "Aceess", 0));
  mbtnScanOn->SetDown(ini.ReadBool("PRG", "ScanOn", true));
  mbtnKvxOn->SetDown(ini.ReadBool("PRG", "KvxOn", false));
  mbtnPlaySound->SetDown(ini.ReadBool("PRG", "Sound", true));
  mbtnCode->SetDown(ini.ReadBool("PRG", "Enc", true));
  // These values go straight to the main window during the read; without one, nothing is applied.
  ApplyMainGeometry(ini);
  // Tray is kept only to be written back unchanged at exit.
  bolLoadInTray = ini.ReadBool("PRG", "Tray", false);
  bolAdvLogOn = ini.ReadBool("PRG", "AdvLog", false);
  bolDebugMsgOn = ini.ReadBool("PRG", "DbgMsg", false);
  bolDebugOn = ini.ReadBool("PRG", "Dbg", false);
  bolPrgAnsOn = ini.ReadBool("PRG", "PrgAns", false);
  // Kept in a byte: a value beyond it is held at the byte's limit rather
  // than cut to its low bits.
  bytCntSeaCrt = static_cast<quint8>(qBound(0, ini.ReadInteger("PRG", "CntSeaCrt", 255), 255));
  // ANT/Port is held the same way: a stored 300 becomes 255 and -5 becomes 0.
  bytAntPort = static_cast<quint8>(qBound(0, ini.ReadInteger("ANT", "Port", 0), 255));

  // The autostart state comes from the system's entry, not from the file.
  mbtnAutorun->SetDown(AutostartExists(GetPrgName()));
}

void TfrmSetup::ApplyMainGeometry(const platform::TIniFile& ini) {
  if (frmMain == nullptr) return;
  const QScreen* primary = QGuiApplication::primaryScreen();
  // With no primary screen, a 1024x768 area is assumed for centring and placement.
  const QRect screen = primary != nullptr ? primary->geometry() : QRect(0, 0, 1024, 768);
  // The defaults centre the window as it is now, before its saved size.
  const int left = ini.ReadInteger("PRG", "MainLeft", screen.width() / 2 - frmMain->width() / 2);
  // For example, on a screen 1920 wide a window 800 wide gets a default left of 560.
  const int top = ini.ReadInteger("PRG", "MainTop", screen.height() / 2 - frmMain->height() / 2);
  // A size from the file is never larger than all screens together (a
  // hand-edited giant would only fail in the window system).
  QRect desktop;
  // The desktop is the union of every screen's rectangle, so any gaps between screens count as
  // part of it.
  for (const QScreen* s : QGuiApplication::screens()) desktop |= s->geometry();
  if (desktop.isEmpty()) desktop = screen;
  // A stored MainW of 9000 on two 1920-wide screens side by side becomes 3840; a value of 0 or
  // less becomes 1.
  const int w = qBound(1, ini.ReadInteger("PRG", "MainW", 100), desktop.width());
  const int h = qBound(1, ini.ReadInteger("PRG", "MainH", 100), desktop.height());
  frmMain->move(left, top);
  frmMain->resize(w, h);

  // A window left on a screen that is gone (or put far off by hand) comes
  // back onto the primary screen: some of its top edge must be reachable.
  const QRect g(frmMain->pos(), frmMain->size());
  // The top 20 pixels are taken as the title strip; a window shorter than that uses its full
  // height.
  const QRect titleStrip(g.left(), g.top(), g.width(), qMin(20, g.height()));
  bool reachable = false;
  for (const QScreen* s : QGuiApplication::screens()) {
    const QRect seen = titleStrip.intersected(s->availableGeometry());
    // The window is reachable when one screen's available area shows at least 40 pixels of the
    // strip's width and 10 of its height, or less for a smaller window.
    if (seen.width() >= qMin(40, g.width()) && seen.height() >= qMin(10, titleStrip.height()))
      reachable = true;
  }
  if (!reachable) {
    const QRect area = primary != nullptr ? primary->availableGeometry() : screen;
    // The window is clamped so it lies wholly within the primary screen's available area, and a
    // window wider than that starts at its left edge. For example, with an area of 0..1919, a
    // window 800 wide at left 3000 moves to 1120.
    const int x = g.width() >= area.width() ? area.left()
                                            : qBound(area.left(), g.left(), area.right() - g.width() + 1);
    const int y = g.height() >= area.height()
                      ? area.top()
                      : qBound(area.top(), g.top(), area.bottom() - g.height() + 1);
    frmMain->move(x, y);
  }

  // The duplex switch, the other call and the panel heights go straight to the main window's
  // controls.
  frmMain->mbtnDuplex->SetDown(ini.ReadBool("PRG", "DuplexOn", false));
  frmMain->aedtHisCall->setText(ini.ReadString("PRG", "HisCall", QString()));
  frmMain->SetQsoPanelHeights(ini.ReadInteger("PRG", "HQsoIn", 50), ini.ReadInteger("PRG", "HQsoData", 50),
                              ini.ReadInteger("PRG", "HQsoDataD", 50));
}

void TfrmSetup::ValidateBroadcastId() {
  const QString text = aedtBC->text();
  int id = 0;
  // Empty text counts as 0 and is accepted. Text that is not a whole number becomes -1 and is
  // refused, as "12a" is; "200" is refused by the range check.
  if (!text.isEmpty()) {
    bool ok = false;
    id = text.toInt(&ok);
    if (!ok) id = -1;
  }
  if (id < 0 || id > 199) {
    // The edit is cleared before the message, so a save after this writes an empty MyBc.
    aedtBC->clear();
    MyMsgError(QStringLiteral("Invalid Broadcast ID!"));
  }
}

void TfrmSetup::LoadSetup() {
  // bolSetupLoaded stays false during the read and becomes true only after every step below has
  // run.
  bolSetupLoaded = false;
  QString readError;
  {
    // The file is open only for this load; it closes when this block is
    // left, also by an exception.
    const platform::TIniFile ini(SettingsFileName());
    // A read failure is only remembered here. The defaults still load, and the error is reported
    // once the log file has been created.
    if (ini.ReadFailed()) readError = ini.ReadError();
    ReadSettings(ini);
    if (frmMain != nullptr) {
      // Number of scan timer ticks in the dwell time.
      const int interval = qMax(1, frmMain->timScan.interval());
      // The dwell is converted from seconds to scan timer ticks and rounded: 5 s with a 200 ms
      // timer gives 25. The interval is held at 1 or more, so it is never zero.
      frmMain->DeviceData.intScanDWell =
          static_cast<int>(std::nearbyint(asedtTrxDwell->value() * 1000.0 / interval));
      frmMain->SetApplicationCaption();
      frmMain->SetFontSize(asedtFontSize->value());
    } else {
      // With no main window, the fixed choices are applied with the title label's current text.
      ApplyFixedChoices(htmLblPrgName->text());
    }
  }
  if (frmMain != nullptr) {
    frmMain->CreateProgramLogFile();
    if (!readError.isEmpty())
      frmMain->AddLogError(QStringLiteral("Cannot read %1 (%2): default settings are used.")
                               .arg(SettingsFileName(), readError));
  }
  // These handlers are run here because ReadSettings set the lists without the activated signals
  // that normally call them.
  mfcbxModemChange();
  mfcbxComLanChange();
  if (frmMain != nullptr) {
    frmMain->SetDebugControlsVisible(bolDebugOn);
    frmMain->ChangeStatePro(psIdle);
    frmMain->SetDuplexMode();
  }
  bolSetupLoaded = true;
  if (frmMain != nullptr) {
    // Size to the content once: the window grows when its controls need
    // more room than the saved size gives them.
    frmMain->resize(frmMain->size().expandedTo(frmMain->minimumSizeHint()));
  }
  // This runs only once for each dialog. When there are command-line arguments, the connect and
  // setup buttons are disabled.
  if (!bolCmdLineHandled && frmMain != nullptr && !frmMain->CommandLineArgs().isEmpty()) {
    frmMain->AddLogOk(QStringLiteral("CMD line: %1 arguments found.").arg(frmMain->CommandLineArgs().size()));
    frmMain->mbtnConKvx->setEnabled(false);
    frmMain->mbtnSetup->setEnabled(false);
    bolCmdLineHandled = true;
  }
}

// ---- saving ----

void TfrmSetup::WriteSettingsPrg(platform::TIniFile& ini) {
  // When no language is selected, Spk is written empty instead of the list's edit text.
  ini.WriteString("PRG", "Spk", mfcbxSPK->currentIndex() >= 0 ? mfcbxSPK->currentText() : QString());
  ini.WriteInteger("PRG", "Modem", mfcbxModem->currentIndex());
  ini.WriteInteger("PRG", "FontSize", asedtFontSize->value());
  // The key name Aceess must stay as it is, because ReadSettings reads the same name.
  ini.WriteInteger("PRG", "Aceess", mfcbxComLan->currentIndex());
  ini.WriteBool("PRG", "ScanOn", mbtnScanOn->Down());
  ini.WriteBool("PRG", "KvxOn", mbtnKvxOn->Down());
  ini.WriteBool("PRG", "Sound", mbtnPlaySound->Down());
  ini.WriteBool("PRG", "Enc", mbtnCode->Down());
}

void TfrmSetup::WriteSettingsRest(platform::TIniFile& ini) {
  ini.WriteInteger("KVX", "KvxPort", asedtKvxPort->value());
  // The device is trimmed on save, so a path typed with trailing spaces is stored without them.
  ini.WriteString("KVX", "KvxDevice", aedtKvxDevice->currentText().trimmed());
  ini.WriteInteger("KVX", "Baud", mfcbxKvxBaud->currentIndex());
  ini.WriteString("KVX", "IP", aedtKvxIp->text());
  ini.WriteInteger("KVX", "IPPort", asedtKvxIpPort->value());
  ini.WriteString("KVX", "MyCall", aedtKvxMyCall->text());
  // MyBc is written as the hidden edit holds it; ValidateBroadcastId has already cleared a bad
  // value at load.
  ini.WriteString("KVX", "MyBc", aedtBC->text());
  ini.WriteInteger("KVX", "PSKA", asedtPska->value());
  ini.WriteInteger("KVX", "FSKA", asedtFska->value());
  ini.WriteInteger("KVX", "TXD", asedtKvxTxd->value());
  ini.WriteInteger("KVX", "CSD", asedtCsd->value());

  // The station, packet, radio and sea chart keys are written even when their tabs are hidden,
  // with whatever values the controls hold.
  ini.WriteBool("STN", "UseAdd", mbtnCallAdd->Down());
  ini.WriteString("STN", "Pref", aedtCallPrefix->text());
  ini.WriteString("STN", "Suff", aedtCallSuffix->text());
  ini.WriteString("STN", "Name", aedtMyName->text());
  ini.WriteString("STN", "Qth", aedtMyLocation->text());
  ini.WriteString("STN", "Loc", aedtMyLocator->text());
  ini.WriteInteger("STN", "Typ", mfcbxStnTyp->currentIndex());

  ini.WriteInteger("KVXPR", "Port", asedtKvxPrPort->value());
  ini.WriteInteger("KVXPR", "Baud", mfcbxKvxPrBaud->currentIndex());
  ini.WriteInteger("KVXPR", "MPort", asedtKvxPrMPort->value());
  ini.WriteString("KVXPR", "MyCall", aedtKvxPrMyCall->text());
  ini.WriteInteger("KVXPR", "Mode", mfcbxKvxPrMode->currentIndex());
  ini.WriteInteger("KVXPR", "TXD", asedtKvxPrTxd->value());
  ini.WriteInteger("KVXPR", "XA", asedtKvxPrXa->value());
  ini.WriteInteger("KVXPR", "XF", asedtKvxPrXf->value());
  ini.WriteInteger("KVXPR", "XR", asedtKvxPrXr->value());

  ini.WriteInteger("QNT", "QntPort", asedtQntPort->value());
  ini.WriteInteger("QNT", "Baud", mfcbxQntBaud->currentIndex());
  ini.WriteString("QNT", "MyCall", aedtQntMyCall->text());
  ini.WriteInteger("QNT", "Mode", mfcbxQntMode->currentIndex());
  ini.WriteInteger("QNT", "TXD", asedtQntTxd->value());
  ini.WriteInteger("QNT", "XA", asedtQntXa->value());
  ini.WriteInteger("QNT", "XF", asedtQntXf->value());
  ini.WriteInteger("QNT", "XR", asedtQntXr->value());

  ini.WriteInteger("TRX", "Typ", mfcbxTrxTyp->currentIndex());
  ini.WriteInteger("TRX", "Access", mfcbxTrxAccess->currentIndex());
  ini.WriteInteger("TRX", "Baud", mfcbxTrxBaud->currentIndex());
  ini.WriteInteger("TRX", "Level", mfcbxTrxLevel->currentIndex());
  ini.WriteInteger("TRX", "Port", asedtTrxPort->value());
  ini.WriteInteger("TRX", "Vcc", mfcbxTrxVcc->currentIndex());
  // Civ is written as the spin's integer, so FF in the edit is stored as 255.
  ini.WriteInteger("TRX", "Civ", asedtTrxCiv->value());
  ini.WriteInteger("TRX", "DWELL", asedtTrxDwell->value());
  ini.WriteInteger("TRX", "Restart", asedtTrxRestart->value());
  ini.WriteBool("TRX", "TrxIni", mbtnTrxIni->Down());

  ini.WriteInteger("CRT", "Access", mfcbxCrtAccess->currentIndex());
  ini.WriteInteger("CRT", "Port", asedtCrtPort->value());
  ini.WriteInteger("CRT", "Baud", mfcbxCrtBaud->currentIndex());
  ini.WriteBool("CRT", "Nmea", mbtnCrtNmea->Down());
  ini.WriteBool("CRT", "Dbg", mbtnCrtDbg->Down());
}

void TfrmSetup::SaveSetup() {
  QStringList errors;
  platform::TIniFile ini(SettingsFileName());
  WriteSettingsPrg(ini);
  // The autostart entry sits between the program keys and the rest; when
  // it cannot be written, the file is still written whole and the failure
  // is reported with it.
  try {
    // The entry is named by GetPrgName and starts this program's own executable file.
    if (mbtnAutorun->Down())
      SetAutostart(GetPrgName(), QCoreApplication::applicationFilePath());
    else
      DeleteAutostart(GetPrgName());
  } catch (const std::exception& e) {
    errors << QString::fromLocal8Bit(e.what());
  }
  WriteSettingsRest(ini);
  try {
    ini.UpdateFile();
  } catch (const std::exception& e) {
    errors << QString::fromLocal8Bit(e.what());
  }
  // Any failures are joined one per line into a single error, raised only after the file update
  // has been attempted.
  if (!errors.isEmpty()) throw platform::PlatformError(errors.join(QLatin1Char('\n')).toStdString());
}

void TfrmSetup::SaveSetupExit() {
  // With no main window there is nothing to save.
  if (frmMain == nullptr) return;
  platform::TIniFile ini(SettingsFileName());
  ini.WriteInteger("PRG", "MainLeft", frmMain->x());
  ini.WriteInteger("PRG", "MainTop", frmMain->y());
  ini.WriteInteger("PRG", "MainW", frmMain->width());
  ini.WriteInteger("PRG", "MainH", frmMain->height());
  ini.WriteString("PRG", "HisCall", frmMain->aedtHisCall->text());
  // Tray is written back as it was read, since no control edits it.
  ini.WriteBool("PRG", "Tray", bolLoadInTray);
  ini.WriteBool("PRG", "DuplexOn", frmMain->mbtnDuplex->Down());
  const QList<int> heights = frmMain->QsoPanelHeights();
  // value() gives 0 for a missing entry, so fewer than three panel heights are saved as zeros.
  ini.WriteInteger("PRG", "HQsoIn", heights.value(0));
  ini.WriteInteger("PRG", "HQsoData", heights.value(1));
  ini.WriteInteger("PRG", "HQsoDataD", heights.value(2));
  // Errors from UpdateFile pass on to the caller.
  ini.UpdateFile();
}
