/*
 * Builds and runs the frameless, tabbed settings window: it shows a TSettings record in its
 * controls, lets the operator edit them, and returns the edited record when closed with OK. Edit
 * drives the round trip: ShowSettings keeps a copy of the record and fills the controls, ShowModal
 * runs the window, and EditedSettings starts from the kept copy and overwrites each key that a
 * control edits. The surrounding program comes in through ISettingsHost for the program name and
 * folder, the ALE setup, error logging, window placement and the modem terminal. Without a host
 * the window falls back to the application folder and applies its fixed choices itself. When a
 * modem terminal is given, a TModemTest works behind a small view object to run the level test
 * transmissions and copy the modem information, and done() holds any close until a test start has
 * ended.
 */
#include "config/window/Setup.h"

#include <QCloseEvent>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSerialPortInfo>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

#include "config/window/SettingsHost.h"
#include "foundation/MyTools.h"
#include "foundation/controls/MyLabel.h"
#include "foundation/controls/MyMsgDialog.h"
#include "foundation/controls/ProgramLooks.h"
#include "foundation/controls/WindowTools.h"
#include "platform/Platform.h"

// Points at the most recently constructed window; the destructor clears it only while it still
// points at that instance.
TfrmSetup* frmSetup = nullptr;

namespace {

// Colours of every list of the window.
constexpr TColor kListButtonColor = 0xFEDCC7;
constexpr TColor kListFocusColor = 0xB3FFFD;

// Product-specific defaults that the modem comes with.
const char* const kDefaultKvxIp = "kvxmodem";
const char* const kDefaultMyCall = "QOVKVX";

// A spin box with its range, start value and tooltip; an empty hint leaves no tooltip. Values set
// later are clamped to the range by Qt.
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
  // The minimum width is the caption's pixel width plus 16, but never under 75: a caption 100 px
  // wide gets 116, and a short one like OK gets 75.
  b->setMinimumWidth(qMax(75, b->fontMetrics().horizontalAdvance(caption) + 16));
  b->setFixedHeight(25);
  return b;
}

// A switch: a click toggles it, and it shows lit while down.
TMyButton* Switch(QWidget* parent, const QString& caption, bool down) {
  TMyButton* b = Button(parent, caption);
  b->SetChecker(true);
  // SetDown gives the start state; EditedSettings reads the state back through Down().
  b->SetDown(down);
  return b;
}

// A flat drop-down list in the window's colours, starting at the given index; -1 leaves nothing
// selected, as for the language and device lists that are filled later.
TMyFlatCombobox* List(QWidget* parent, const QStringList& items, int index) {
  auto* c = new TMyFlatCombobox(parent);
  c->addItems(items);
  c->setCurrentIndex(index);
  c->ButtonColor = kListButtonColor;
  c->FocusColor = kListFocusColor;
  return c;
}

// An edit that holds upper-case text; typed text is converted as it is
// typed.  Its length limit only restricts typing: a longer text put in by
// SetUpperText (from the file) is kept whole, and the limit comes back as
// the operator shortens it.
QLineEdit* UpperEdit(QWidget* parent, int maxLength, const QString& text = {}) {
  auto* e = new QLineEdit(parent);
  // The typing limit is kept in a property because setMaxLength is raised for longer texts, and
  // both the lambda and SetUpperText need the original limit back.
  e->setProperty("typingLimit", maxLength);
  e->setMaxLength(maxLength);
  e->setText(text.toUpper());
  QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
    const QString upper = t.toUpper();
    // Raising the limit to the current length first stops Qt from cutting a text longer than the
    // limit: with limit 8 and a 10-character text from the file, deleting one character gives
    // max(8, 9) = 9, and after two more deletions the limit is 8 again.
    e->setMaxLength(qMax(e->property("typingLimit").toInt(), static_cast<int>(t.size())));
    if (upper == t) return;
    // The text is rewritten only when its case differs; setText moves the cursor to the end, so
    // the position is saved and put back to keep typing in the middle working.
    const int pos = e->cursorPosition();
    e->setText(upper);
    e->setCursorPosition(pos);
  });
  return e;
}

// Puts a text into an upper-case edit without cutting it to the limit.
void SetUpperText(QLineEdit* edit, const QString& text) {
  const QString upper = text.toUpper();
  // QLineEdit truncates text longer than maxLength, so the limit is raised to the text's own
  // length first: a 10-character call in an edit limited to 8 gets a limit of 10.
  edit->setMaxLength(qMax(edit->property("typingLimit").toInt(), static_cast<int>(upper.size())));
  edit->setText(upper);
}

// A packet-modem variant's record into its tab's controls, and the edited
// controls back; the modem port stays as it is where the tab has none.
void ShowPacketModem(const TPacketModemControls& c, const TPacketModemSettings& p) {
  c.asedtPort->setValue(p.intPort);
  c.mfcbxBaud->setCurrentIndex(p.intBaud);
  if (c.asedtMPort != nullptr) c.asedtMPort->setValue(p.intMPort);
  SetUpperText(c.aedtMyCall, p.strMyCall);
  c.mfcbxMode->setCurrentIndex(p.intMode);
  c.asedtTxd->setValue(p.intTxd);
  c.asedtXa->setValue(p.intXa);
  c.asedtXf->setValue(p.intXf);
  c.asedtXr->setValue(p.intXr);
}

void EditPacketModem(const TPacketModemControls& c, TPacketModemSettings& p) {
  p.intPort = c.asedtPort->value();
  p.intBaud = c.mfcbxBaud->currentIndex();
  if (c.asedtMPort != nullptr) p.intMPort = c.asedtMPort->value();
  p.strMyCall = c.aedtMyCall->text();
  p.intMode = c.mfcbxMode->currentIndex();
  p.intTxd = c.asedtTxd->value();
  p.intXa = c.asedtXa->value();
  p.intXf = c.asedtXf->value();
  p.intXr = c.asedtXr->value();
}

// A section heading in the widget's font, bold and two points larger.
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
  // Both controls go into a margin-free row where the spin takes all spare width.
  // ApplyFixedChoices finds the PSKA row through this wrapper, which becomes the spin's parent.
  auto* w = new QWidget(parent);
  auto* l = new QHBoxLayout(w);
  l->setContentsMargins(0, 0, 0, 0);
  spin->setParent(w);
  sw->setParent(w);
  l->addWidget(spin, 1);
  l->addWidget(sw);
  return w;
}

}  // namespace

TfrmSetup::TfrmSetup(ISettingsHost* settingsHost, QWidget* parent, TTimerSource modemTimers)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), host(settingsHost) {
  // Registers as the global window before any control is built.
  frmSetup = this;
  setObjectName(QStringLiteral("frmSetup"));
  QFont f(QStringLiteral("Tahoma"));
  f.setPointSize(8);
  setFont(f);
  // Creation: captions with the product name and the radio models are set
  // while the controls are built; then the first tab, the language files
  // and the first load.
  BuildComponents();
  // The window opens on the Program tab.
  apctrlSetup->setCurrentWidget(atabPrg);
  // Language files are the *.spk files of the program folder, hidden and system files included,
  // sorted by name; with none, the list stays empty and any saved language resolves to no
  // selection.
  const QStringList languages =
      QDir(ProgramDir())
          .entryList({QStringLiteral("*.spk")}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
  mfcbxSPK->addItems(languages);
  // Runs after BuildComponents because it connects to the TX switches and level edits;
  // ShowSettings follows so the controls show a full record.
  CreateModemTools(std::move(modemTimers));
  // Until a record is given, the controls show the defaults.
  ShowSettings(TSettings{});
}

TfrmSetup::~TfrmSetup() {
  // Another window may have replaced the global since; in that case it is left alone.
  if (frmSetup == this) frmSetup = nullptr;
}

// Gives every labelled row of the modem form the width of the widest label's size hint, so the
// field column starts at one position whichever rows are hidden. Rows added without a label, such
// as the buttons, have no label item and are skipped. ApplyFixedChoices calls this again after
// moving MyCall into the form, since its label may be the widest.
void TfrmSetup::EvenModemLabels() {
  int width = 0;
  QList<QWidget*> labels;
  for (int row = 0; row < frmModem->rowCount(); ++row) {
    QLayoutItem* item = frmModem->itemAt(row, QFormLayout::LabelRole);
    if (item == nullptr || item->widget() == nullptr) continue;
    labels << item->widget();
    width = qMax(width, item->widget()->sizeHint().width());
  }
  for (QWidget* label : labels) label->setMinimumWidth(width);
}

// Empty without a host, which leaves the product name out of the captions that use it.
QString TfrmSetup::ProgramName() const { return host != nullptr ? host->SettingsProgramName() : QString(); }

QString TfrmSetup::ProgramDir() const {
  const QString dir = host != nullptr ? host->SettingsProgramDir() : QString();
  // Falls back to the application's own folder when there is no host or the host gives an empty
  // path.
  return dir.isEmpty() ? platform::ApplicationDir() : dir;
}

// Builds every control and tab in a fixed order. NameControls must run last because it
// dereferences each control pointer, and Loaded must follow all List calls so each list records
// its final colour.
void TfrmSetup::BuildComponents() {
  resize(440, 470);
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(4, 4, 4, 6);

  // Title bar: the product line and the close cross; dragging it moves the
  // window.
  mpnlTitle = new TMyPanel(this);
  StyleBar(mpnlTitle, 0xFFFFFF, RGBColor(0xE1, 0xE1, 0xE1));
  mpnlTitle->SetPaintBorder({bpTop, bpBottom, bpLeft, bpRight});
  // SetMove on both the panel and the label lets a drag on either move the frameless window.
  mpnlTitle->SetMove(true);
  auto* title = new QHBoxLayout(mpnlTitle);
  title->setContentsMargins(6, 2, 2, 2);
  auto* prgName = new TMyLabel(mpnlTitle);
  prgName->SetMove(true);
  htmLblPrgName = prgName;
  htmLblPrgName->setTextFormat(Qt::RichText);
  mbtnClose = NewCloseCross(mpnlTitle, kCancelResult, QSize(24, 20));
  title->addWidget(htmLblPrgName, 1);
  title->addWidget(mbtnClose);
  root->addWidget(mpnlTitle);

  apctrlSetup = new QTabWidget(this);
  root->addWidget(apctrlSetup, 1);

  BuildProgramTab();
  BuildModemTab();
  BuildStationTab();
  // Each packet variant fills its own TPacketModemControls member; mfcbxModemChange keeps both of
  // these tabs hidden.
  BuildPacketModemTab(kvxPr, kKvxPrModem, QStringLiteral("KVX PR"));
  BuildPacketModemTab(qnt, kQntModem, QStringLiteral("Kestrivo"));
  BuildRadioTab();
  BuildSeaChartTab();

  // OK and Cancel; the close cross acts as Cancel.
  auto* buttons = new QHBoxLayout;
  mbtnOk = Button(this, QStringLiteral("OK"));
  mbtnCancel = Button(this, QStringLiteral("Cancel"));
  // The modal results decide Edit's outcome: only mrOk returns the edited record.
  mbtnOk->SetModalResult(mrOk);
  mbtnCancel->SetModalResult(kCancelResult);
  buttons->addStretch(1);
  buttons->addWidget(mbtnOk);
  buttons->addWidget(mbtnCancel);
  root->addLayout(buttons);

  // The colour each list was given is the one it returns to after focus.
  for (TMyFlatCombobox* list : findChildren<TMyFlatCombobox*>()) list->Loaded();
  NameControls();
}

// Gives each control an object name equal to its member name, so each can be found by that name.
// Every pointer in the first table must be non-null at this point.
void TfrmSetup::NameControls() {
  const std::pair<QObject*, const char*> named[] = {
      {mpnlTitle, "mpnlTitle"},
      {htmLblPrgName, "htmLblPrgName"},
      {mbtnClose, "mbtnClose"},
      {mbtnOk, "mbtnOk"},
      {mbtnCancel, "mbtnCancel"},
      {apctrlSetup, "apctrlSetup"},
      {atabPrg, "atabPrg"},
      {asedtFontSize, "asedtFontSize"},
      {mbtnAutorun, "mbtnAutorun"},
      {mbtnKvxOn, "mbtnKvxOn"},
      {mbtnPlaySound, "mbtnPlaySound"},
      {mfcbxModem, "mfcbxModem"},
      {mfcbxSPK, "mfcbxSPK"},
      {mbtnCode, "mbtnCode"},
      {atabModem, "atabModem"},
      {MyPanel4, "MyPanel4"},
      {mfcbxComLan, "mfcbxComLan"},
      {asedtKvxPort, "asedtKvxPort"},
      {aedtKvxDevice, "aedtKvxDevice"},
      {mfcbxKvxBaud, "mfcbxKvxBaud"},
      {aedtKvxIp, "aedtKvxIp"},
      {asedtKvxIpPort, "asedtKvxIpPort"},
      {aedtKvxMyCall, "aedtKvxMyCall"},
      {aedtBC, "aedtBC"},
      {asedtPska, "asedtPska"},
      {asedtFska, "asedtFska"},
      {mbtnPskaTx, "mbtnPskaTx"},
      {mbtnFskaTx, "mbtnFskaTx"},
      {asedtKvxTxd, "asedtKvxTxd"},
      {asedtCsd, "asedtCsd"},
      {mbtnShowAle, "mbtnShowAle"},
      {mbtnCopyModemInfo, "mbtnCopyModemInfo"},
      {atabStn, "atabStn"},
      {mbtnCallAdd, "mbtnCallAdd"},
      {aedtCallPrefix, "aedtCallPrefix"},
      {aedtCallSuffix, "aedtCallSuffix"},
      {aedtMyName, "aedtMyName"},
      {aedtMyLocation, "aedtMyLocation"},
      {aedtMyLocator, "aedtMyLocator"},
      {mfcbxStnTyp, "mfcbxStnTyp"},
      {atabTrx, "atabTrx"},
      {mfcbxTrxTyp, "mfcbxTrxTyp"},
      {mfcbxTrxAccess, "mfcbxTrxAccess"},
      {mfcbxTrxBaud, "mfcbxTrxBaud"},
      {mfcbxTrxLevel, "mfcbxTrxLevel"},
      {asedtTrxPort, "asedtTrxPort"},
      {mfcbxTrxVcc, "mfcbxTrxVcc"},
      {asedtTrxCiv, "asedtTrxCiv"},
      {asedtTrxDwell, "asedtTrxDwell"},
      {asedtTrxRestart, "asedtTrxRestart"},
      {mbtnTrxIni, "mbtnTrxIni"},
      {mbtnScanOn, "mbtnScanOn"},
      {atabSeaChart, "atabSeaChart"},
      {mfcbxCrtAccess, "mfcbxCrtAccess"},
      {asedtCrtPort, "asedtCrtPort"},
      {mfcbxCrtBaud, "mfcbxCrtBaud"},
      {mbtnCrtNmea, "mbtnCrtNmea"},
      {mbtnCrtDbg, "mbtnCrtDbg"},
  };
  for (const auto& [control, name] : named) control->setObjectName(QString::fromLatin1(name));
  // The two packet-modem tabs hold controls of the same names: each goes
  // by the path of its member.
  for (const auto& [tab, prefix] : {std::pair<TPacketModemControls*, QString>{&kvxPr, QStringLiteral("kvxPr.")},
                                    {&qnt, QStringLiteral("qnt.")}}) {
    const std::pair<QObject*, const char*> fields[] = {
        {tab->atab, "atab"},         {tab->asedtPort, "asedtPort"}, {tab->mfcbxBaud, "mfcbxBaud"},
        {tab->asedtMPort, "asedtMPort"}, {tab->aedtMyCall, "aedtMyCall"}, {tab->mfcbxMode, "mfcbxMode"},
        {tab->asedtTxd, "asedtTxd"}, {tab->asedtXa, "asedtXa"},    {tab->asedtXf, "asedtXf"},
        {tab->asedtXr, "asedtXr"},
    };
    for (const auto& [control, name] : fields)
      if (control != nullptr) control->setObjectName(prefix + QString::fromLatin1(name));  // no modem port: none
  }
}

// " Program ": font size and the start-up switches.
void TfrmSetup::BuildProgramTab() {
  // Tab pages are created without a parent; addTab at the end reparents them into the tab widget.
  atabPrg = new QWidget;
  auto* prgBox = new QVBoxLayout(atabPrg);
  prgBox->addWidget(Heading(atabPrg, QStringLiteral("Program settings")));
  // frmProgram is kept so ApplyFixedChoices can hide the modem row later.
  auto* prg = frmProgram = new QFormLayout;
  prgBox->addLayout(prg);
  asedtFontSize = Spin(atabPrg, 8, 30, 8, QStringLiteral("Chat Screen Font Size"));
  mbtnAutorun = Switch(atabPrg, QStringLiteral("Run %1 at Windows startup").arg(ProgramName()), false);
  mbtnKvxOn = Switch(atabPrg, QStringLiteral("Start %1 run mode at program startup").arg(ProgramName()),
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
  // The modem, language and encryption rows are hidden but still built, so their values are shown
  // from the record and saved back without the operator changing them.
  for (QWidget* hidden : std::initializer_list<QWidget*>{mfcbxModem, mfcbxSPK, mbtnCode})
    prg->setRowVisible(hidden, false);
  prgBox->addStretch(1);
  apctrlSetup->addTab(atabPrg, QStringLiteral(" Program "));
}

// "Modem": the link to the modem, its levels and delays, and its tools.
void TfrmSetup::BuildModemTab() {
  atabModem = new QWidget;
  auto* modemBox = new QVBoxLayout(atabModem);
  modemBox->addWidget(Heading(atabModem, QStringLiteral("Controller settings")));
  // MyPanel4 holds the modem form; ApplyFixedChoices tests whether it is MyCall's parent to know
  // the move has been done.
  MyPanel4 = new QWidget(atabModem);
  modemBox->addWidget(MyPanel4);
  frmModem = new QFormLayout(MyPanel4);
  frmModem->setContentsMargins(0, 0, 0, 0);
  mfcbxComLan = List(MyPanel4, {QStringLiteral("COM/USB"), QStringLiteral("LAN")}, 0);
  // The port number spin is never put in the form and is hidden; it keeps the saved COM number and
  // feeds only the device placeholder below.
  asedtKvxPort = Spin(MyPanel4, 1, 255, 1,
                      QStringLiteral("Select the COM port where the MIRBAK controller is connected."));
  aedtKvxDevice = List(MyPanel4, {}, -1);
  // Editable so any device path can be typed; NoInsert keeps typed text out of the item list,
  // which FillSerialDevices rebuilds.
  aedtKvxDevice->setEditable(true);
  aedtKvxDevice->setInsertPolicy(QComboBox::NoInsert);
  aedtKvxDevice->setToolTip(asedtKvxPort->toolTip());
  mfcbxKvxBaud = List(MyPanel4, KvxBauds(), 2);
  aedtKvxIp = new QLineEdit(QString::fromLatin1(kDefaultKvxIp), MyPanel4);
  asedtKvxIpPort = Spin(MyPanel4, 0, 65535, 3000, QStringLiteral("Port"));
  // Built and hidden but never placed in a layout; it only carries strMyBc from the given record
  // to the edited one.
  aedtBC = new QLineEdit(MyPanel4);
  aedtBC->hide();
  asedtPska = Spin(MyPanel4, 30, 3000, 140, QStringLiteral("PSKA amplitude in mVss"));
  asedtFska = Spin(MyPanel4, 30, 3000, 60, QStringLiteral("FSKA amplitude in mVss"));
  mbtnPskaTx = Switch(MyPanel4, QStringLiteral("TX"), false);
  mbtnFskaTx = Switch(MyPanel4, QStringLiteral("TX"), false);
  mbtnFskaTx->setToolTip(
      QStringLiteral("Transmit in FSKA mode (50% max power), use page up and down for set the audio level."));
  mbtnPskaTx->setToolTip(
      QStringLiteral("Transmit in PSKA mode (100% max power), use page up and down for set the audio level."));
  // The switches light red while a test transmits.
  for (TMyButton* sw : {mbtnPskaTx, mbtnFskaTx}) {
    sw->SetColorDown(RGBColor(0xFF, 0x40, 0x40));
    // Disabled until RefreshModemTools enables them; without a modem terminal they stay off.
    sw->setEnabled(false);
  }
  asedtKvxTxd = Spin(MyPanel4, 1, 31, 4, QStringLiteral("TX delay in X * 5ms"));
  asedtCsd = Spin(MyPanel4, 1, 255, 5, QStringLiteral("CS delay in X * 5ms"));
  mbtnShowAle = Button(MyPanel4, QStringLiteral("Show ALE settings dialog..."));
  mbtnCopyModemInfo = Button(MyPanel4, QStringLiteral("Copy modem information to clipboard..."));
  mbtnCopyModemInfo->setToolTip(mbtnCopyModemInfo->text());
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
  // Both stay hidden here; ApplyFixedChoices shows the ALE button.
  asedtKvxPort->hide();
  mbtnShowAle->hide();
  // The LAN fields take the place of the COM fields: the rows are of one
  // height, and the label column is as wide whichever rows show.
  {
    // Every COM and LAN field gets the tallest size hint among them, so switching from COM to LAN
    // keeps the form's height.
    int h = 0;
    for (QWidget* w : std::initializer_list<QWidget*>{aedtKvxDevice, mfcbxKvxBaud, aedtKvxIp, asedtKvxIpPort})
      h = qMax(h, w->sizeHint().height());
    for (QWidget* w : std::initializer_list<QWidget*>{aedtKvxDevice, mfcbxKvxBaud, aedtKvxIp, asedtKvxIpPort})
      w->setFixedHeight(h);
  }
  EvenModemLabels();
  modemBox->addStretch(1);
  apctrlSetup->addTab(atabModem, QStringLiteral("Modem"));
  // activated fires only on the operator's choice; values set from the record go through
  // ShowSettings, which calls mfcbxComLanChange itself.
  connect(mfcbxComLan, &QComboBox::activated, this, [this] { mfcbxComLanChange(); });
  connect(mbtnShowAle, &TMyButton::OnClick, this, [this] {
    try {
      // The ALE setup starts from the own call as edited here.
      if (host != nullptr) host->OpenAleSetup(aedtKvxMyCall->text());
    } catch (const std::exception& e) {
      // A failure to open the ALE setup is shown to the operator instead of leaving the slot.
      ShowErrorBox(QString::fromLocal8Bit(e.what()));
    }
  });
  // COM numbers start at 1 and the device names at 0: port 3 suggests /dev/ttyS2.
  connect(asedtKvxPort, &QSpinBox::valueChanged, this, [this](int port) {
    aedtKvxDevice->lineEdit()->setPlaceholderText(QStringLiteral("/dev/ttyS%1").arg(port - 1));
  });
  // The spin got its value before this connection existed, so the placeholder for port 1 is set by
  // hand.
  aedtKvxDevice->lineEdit()->setPlaceholderText(QStringLiteral("/dev/ttyS0"));
}

// "Station": the own call, name, place and station type.
void TfrmSetup::BuildStationTab() {
  atabStn = new QWidget;
  frmStation = new QFormLayout(atabStn);
  // MyCall accepts 8 typed characters and starts with the product default; ApplyFixedChoices may
  // later move it onto the modem tab.
  aedtKvxMyCall = UpperEdit(atabStn, 8, QString::fromLatin1(kDefaultMyCall));
  mbtnCallAdd = Switch(atabStn, QStringLiteral("Add prefix and suffix"), false);
  aedtCallPrefix = UpperEdit(atabStn, 8);
  aedtCallSuffix = UpperEdit(atabStn, 8);
  aedtMyName = new QLineEdit(QStringLiteral("Noname"), atabStn);
  aedtMyLocation = new QLineEdit(QStringLiteral("NonameCity"), atabStn);
  // The locator takes at most 6 typed upper-case characters.
  aedtMyLocator = UpperEdit(atabStn, 6);
  mfcbxStnTyp = List(atabStn, StationTypes(), 1);
  frmStation->addRow(QStringLiteral("MyCall"), aedtKvxMyCall);
  frmStation->addRow(mbtnCallAdd);
  frmStation->addRow(QStringLiteral("Prefix"), aedtCallPrefix);
  frmStation->addRow(QStringLiteral("Suffix"), aedtCallSuffix);
  frmStation->addRow(QStringLiteral("Name"), aedtMyName);
  frmStation->addRow(QStringLiteral("QTH"), aedtMyLocation);
  frmStation->addRow(QStringLiteral("Locator"), aedtMyLocator);
  frmStation->addRow(QStringLiteral("Type"), mfcbxStnTyp);
  apctrlSetup->addTab(atabStn, QStringLiteral("Station"));
  // Both the station type and the modem list re-run the tab visibility; mfcbxModemChange does not
  // look at which entry is chosen.
  connect(mfcbxStnTyp, &QComboBox::activated, this, [this] { mfcbxModemChange(); });
  connect(mfcbxModem, &QComboBox::activated, this, [this] { mfcbxModemChange(); });
}

// "KVX PR" and "Kestrivo": the packet-radio and TNC modem variants, the
// same rows but for the modem port, which only the first has.
void TfrmSetup::BuildPacketModemTab(TPacketModemControls& c, const TPacketModemKind& kind, const QString& title) {
  using P = TPacketModemSettings;
  // Start values come from the variant's defaults, and ranges from the TPacketModemSettings limits
  // that both tabs share.
  const P d = PacketModemDefaults(kind);
  c.atab = new QWidget;
  auto* form = new QFormLayout(c.atab);
  c.asedtPort = Spin(c.atab, 1, P::kPortMax, d.intPort);
  c.mfcbxBaud = List(c.atab, kind.bauds(), d.intBaud);
  // The modem port control exists only where kind.hasModemPort holds; otherwise it stays null, and
  // every use checks for that.
  if (kind.hasModemPort) c.asedtMPort = Spin(c.atab, 1, P::kModemPortMax, d.intMPort);
  // Calls in these tabs accept 9 typed characters, one more than the main MyCall.
  c.aedtMyCall = UpperEdit(c.atab, 9, d.strMyCall);
  c.mfcbxMode = List(c.atab, PacketModes(), d.intMode);
  c.asedtTxd = Spin(c.atab, 0, P::kTxdMax, d.intTxd);
  c.asedtXa = Spin(c.atab, P::kTimeMin, P::kTimeMax, d.intXa);
  c.asedtXf = Spin(c.atab, P::kTimeMin, P::kTimeMax, d.intXf);
  c.asedtXr = Spin(c.atab, P::kTimeMin, P::kTimeMax, d.intXr);
  form->addRow(QStringLiteral("COM Port"), c.asedtPort);
  form->addRow(QStringLiteral("Baudrate"), c.mfcbxBaud);
  if (c.asedtMPort != nullptr) form->addRow(QStringLiteral("Modem port"), c.asedtMPort);
  form->addRow(QStringLiteral("MyCall"), c.aedtMyCall);
  form->addRow(QStringLiteral("Mode"), c.mfcbxMode);
  form->addRow(QStringLiteral("TXD"), c.asedtTxd);
  form->addRow(QStringLiteral("XA"), c.asedtXa);
  form->addRow(QStringLiteral("XF"), c.asedtXf);
  form->addRow(QStringLiteral("XR"), c.asedtXr);
  apctrlSetup->addTab(c.atab, title);
}

// " Radio ": the radio control.
void TfrmSetup::BuildRadioTab() {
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
  // CI-V addresses are shown and typed in base 16, so the value 16 shows as 10.
  asedtTrxCiv->setDisplayIntegerBase(16);
  asedtTrxDwell = Spin(atabTrx, 3, 30, 5);
  asedtTrxRestart = Spin(atabTrx, 10, 30, 10);
  mbtnTrxIni = Switch(atabTrx, QStringLiteral("Initialize radio"), true);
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
}

// " Sea Chart ": the chart plotter link.
void TfrmSetup::BuildSeaChartTab() {
  atabSeaChart = new QWidget;
  auto* crt = new QFormLayout(atabSeaChart);
  // ApplyFixedChoices hides this tab, but its values still pass through the record.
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
}

void TfrmSetup::showEvent(QShowEvent* event) {
  // The base handling runs first, then FormShow; an exception from it goes to the host's log, and
  // is dropped when there is no host.
  QDialog::showEvent(event);
  try {
    FormShow();
  } catch (const std::exception& e) {
    if (host != nullptr) host->SettingsError(QString::fromLocal8Bit(e.what()));
  }
}

void TfrmSetup::FormShow() {
  // Aligns with the host's anchor, or passes nullptr without a host, and refreshes the serial
  // device list on every show so newly plugged adapters appear.
  AlignFormToCorner(host != nullptr ? host->SettingsAnchor() : nullptr, this);
  FillSerialDevices();
}

void TfrmSetup::closeEvent(QCloseEvent* event) {
  // Closing is always allowed; it goes through done(), which ends a test
  // transmission first (and holds the close while a tool starts).
  event->accept();
  QDialog::closeEvent(event);
}

// Every close ends here: OK, Cancel, the cross, the close event through QDialog's reject, and
// CloseForShutdown.
void TfrmSetup::done(int result) {
  if (modemTest) {
    if (modemTest->Busy()) {
      // The start's waits run events: the close follows when it has ended,
      // so no de-initialisation runs inside the initialisation.
      pendingDone = result;
      return;
    }
    // Ends a running test transmission before the window goes.
    modemTest->CloseQuery();
  }
  // Clears a held result so a later OnIdle does not close the window a second time.
  pendingDone.reset();
  QDialog::done(result);
}

// Closes the window for program shutdown and then runs the callback. When the window is hidden,
// the callback runs at once. Otherwise it runs from the event loop after finished, so an exec() in
// ShowModal has already returned; if a test start is busy, done holds the close, and finished (and
// so the callback) comes only once the test is idle.
void TfrmSetup::CloseForShutdown(std::function<void()> then) {
  if (!isVisible()) {
    if (then) then();
    return;
  }
  // After the close (the modal call, if any, unwinds first).
  connect(
      this, &QDialog::finished, this,
      [then = std::move(then)] {
        if (then) QTimer::singleShot(0, then);
      },
      Qt::SingleShotConnection);
  done(mrCancel);
}

namespace {
// The settings window as the modem tools see it.
class TSetupModemTestView final : public IModemTestView {
 public:
  // The modem test sees the settings as they stand in the controls, not the saved record, so a
  // test uses the link and levels on screen.
  TSetupModemTestView(TfrmSetup& w, QSpinBox* fska, QSpinBox* pska, std::function<void()> refresh)
      : w_(w), fska_(fska), pska_(pska), refresh_(std::move(refresh)) {}
  TSettings CurrentSettings() const override { return w_.EditedSettings(); }
  int Level(TTestMode mode) const override { return Edit(mode)->value(); }
  void FocusLevel(TTestMode mode) override { Edit(mode)->setFocus(); }
  // Refresh runs RefreshModemTools so the switches follow the test's state.
  void Refresh() override { refresh_(); }
  void CopyToClipboard(const QString& text) override { ::CopyToClipboard(text); }
  void ShowInfo(const QString& text) override { MyMsgInfo(text); }
  void ShowError(const QString& text) override { MyMsgError(text); }

 private:
  // FSKA maps to its own spin, and every other mode to the PSKA spin.
  QSpinBox* Edit(TTestMode mode) const { return mode == TTestMode::Fska ? fska_ : pska_; }
  TfrmSetup& w_;
  QSpinBox* fska_;
  QSpinBox* pska_;
  std::function<void()> refresh_;
};
}  // namespace

// Without a terminal there is no test object, no view and none of the connections below, whose
// lambdas dereference modemTest; the TX switches and the copy button stay disabled as built.
void TfrmSetup::CreateModemTools(TTimerSource timers) {
  IModemTerminal* terminal = host != nullptr ? host->ModemTerminal() : nullptr;
  if (terminal == nullptr) return;
  // The view refers to this window and its two level spins; it is owned here next to the test,
  // which receives it by reference.
  modemTestView = std::make_unique<TSetupModemTestView>(*this, asedtFska, asedtPska, [this] { RefreshModemTools(); });
  modemTest = std::make_unique<TModemTest>(*terminal, *modemTestView, ProgramDir(), std::move(timers));
  // When the test returns to idle and done() held a close, the held result is replayed through the
  // queue, outside the test's own call; the isVisible check skips it if the window closed in the
  // meantime.
  modemTest->OnIdle = [this] {
    if (!pendingDone) return;
    const int result = *pendingDone;
    QMetaObject::invokeMethod(
        this, [this, result] {
          if (isVisible()) done(result);
        },
        Qt::QueuedConnection);
  };
  // Each switch passes its mode and its current down state to the test.
  connect(mbtnFskaTx, &TMyButton::OnClick, this, [this] { modemTest->SwitchClick(TTestMode::Fska, mbtnFskaTx->Down()); });
  connect(mbtnPskaTx, &TMyButton::OnClick, this, [this] { modemTest->SwitchClick(TTestMode::Pska, mbtnPskaTx->Down()); });
  // A change of either level, or of the LAN port, is reported to the test.
  for (QSpinBox* edit : {asedtFska, asedtPska, asedtKvxIpPort})
    connect(edit, &QSpinBox::valueChanged, this, [this] { modemTest->LevelChanged(); });
  connect(mbtnCopyModemInfo, &TMyButton::OnClick, this, [this] { modemTest->CopyModemInfo(); });
  // Sets the switches' first state and enablement from the test.
  RefreshModemTools();
}

// Copies the test's state into the switches and buttons; the ALE button shares the copy button's
// enablement.
void TfrmSetup::RefreshModemTools() {
  if (!modemTest) return;
  mbtnFskaTx->SetDown(modemTest->On(TTestMode::Fska));
  mbtnPskaTx->SetDown(modemTest->On(TTestMode::Pska));
  mbtnFskaTx->setEnabled(modemTest->SwitchEnabled(TTestMode::Fska));
  mbtnPskaTx->setEnabled(modemTest->SwitchEnabled(TTestMode::Pska));
  mbtnCopyModemInfo->setEnabled(modemTest->InfoButtonsEnabled());
  mbtnShowAle->setEnabled(modemTest->InfoButtonsEnabled());
}

void TfrmSetup::FillSerialDevices() {
  // Devices come and go (USB adapters): offer the ones present now and keep
  // whatever the operator typed or the file held.
  const QString current = aedtKvxDevice->currentText();
  QStringList devices;
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
    devices << info.systemLocation();
  devices.sort();
  // Signals are blocked while the list is rebuilt, so no handler sees the empty or temporary
  // selection.
  aedtKvxDevice->blockSignals(true);
  aedtKvxDevice->clear();
  aedtKvxDevice->addItems(devices);
  // No item is selected and the earlier text is put back even when that device is absent: a typed
  // /dev/ttyUSB0 stays while its adapter is unplugged.
  aedtKvxDevice->setCurrentIndex(-1);
  aedtKvxDevice->setEditText(current);
  aedtKvxDevice->blockSignals(false);
}

// Narrows the window to the one modem and its ALE setup: hides the broadcast edit and the sea
// chart, radio and station tabs, sets the title, forces modem index 0 and radio access index 0
// (OFF), and shows the ALE button. The other hidden controls keep their record values.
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
    const QFormLayout::TakeRowResult taken = frmStation->takeRow(aedtKvxMyCall);
    if (taken.labelItem != nullptr) {
      // The MyCall label widget is deleted, while the field item is only the layout wrapper around
      // the edit.
      delete taken.labelItem->widget();
      delete taken.labelItem;
    }
    delete taken.fieldItem;  // the layout item only; the edit moves on
    int row = -1;
    QFormLayout::ItemRole role;
    // The PSKA spin sits in its WithSwitch wrapper, so the wrapper's row is looked up; with
    // Access, COM Port, Baudrate, IP addr. and Port as rows 0 to 4, MyCall is inserted as row 5
    // and PSKA moves down.
    frmModem->getWidgetPosition(asedtPska->parentWidget(), &row, &role);
    aedtKvxMyCall->setParent(MyPanel4);
    frmModem->insertRow(row, QStringLiteral("MyCall"), aedtKvxMyCall);
    // setParent hides a widget, so the edit must be shown again.
    aedtKvxMyCall->show();
    // MyCall's label joins the label column, so the widths are computed again.
    EvenModemLabels();
  }
}

// Runs the window modally; the result is the value that done() received, such as mrOk.
int TfrmSetup::ShowModal() { return exec(); }

void TfrmSetup::mfcbxModemChange() {
  // The list holds only the KVX modem in this build.
  apctrlSetup->setTabVisible(apctrlSetup->indexOf(atabModem), true);
  apctrlSetup->setTabVisible(apctrlSetup->indexOf(kvxPr.atab), false);
  apctrlSetup->setTabVisible(apctrlSetup->indexOf(qnt.atab), false);
}

void TfrmSetup::mfcbxComLanChange() {
  const int index = mfcbxComLan->currentIndex();
  // Any other index, such as -1 when nothing is selected, leaves the rows as they are.
  if (index != 0 && index != 1) return;
  // Index 0 shows the device and baud rows, and index 1 the IP address and port rows.
  const bool com = index == 0;
  frmModem->setRowVisible(aedtKvxDevice, com);
  frmModem->setRowVisible(mfcbxKvxBaud, com);
  frmModem->setRowVisible(aedtKvxIp, !com);
  frmModem->setRowVisible(asedtKvxIpPort, !com);
}

// ---- the record ----

void TfrmSetup::ShowSettings(const TSettings& s) {
  // The record is kept because EditedSettings starts from it, so keys without a control pass
  // through unchanged.
  settings = s;
  ShowControls(s);
  // With a host, its caption applies the fixed choices to this window.
  if (host == nullptr) ApplyFixedChoices(htmLblPrgName->text());
  // These run after the controls are filled so they read the new modem and access choices.
  mfcbxModemChange();
  mfcbxComLanChange();
}

void TfrmSetup::ShowControls(const TSettings& s) {
  // The spin boxes clamp values to their ranges: a PSKA of 5000 in the file shows as 3000 and is
  // saved back that way.
  asedtKvxPort->setValue(s.intKvxPort);
  // setEditText keeps the device text even when that device is not in the list.
  aedtKvxDevice->setEditText(s.strKvxDevice);
  mfcbxKvxBaud->setCurrentIndex(s.intKvxBaud);
  aedtKvxIp->setText(s.strKvxIp);
  asedtKvxIpPort->setValue(s.intKvxIpPort);
  // SetUpperText keeps calls longer than the typing limit whole.
  SetUpperText(aedtKvxMyCall, s.strMyCall);
  aedtBC->setText(s.strMyBc);
  asedtPska->setValue(s.intPska);
  asedtFska->setValue(s.intFska);
  asedtKvxTxd->setValue(s.intKvxTxd);
  asedtCsd->setValue(s.intCsd);

  mbtnCallAdd->SetDown(s.bolCallAdd);
  SetUpperText(aedtCallPrefix, s.strCallPrefix);
  SetUpperText(aedtCallSuffix, s.strCallSuffix);
  aedtMyName->setText(s.strMyName);
  aedtMyLocation->setText(s.strMyLocation);
  SetUpperText(aedtMyLocator, s.strMyLocator);
  mfcbxStnTyp->setCurrentIndex(s.intStnTyp);

  ShowPacketModem(kvxPr, s.kvxPr);
  ShowPacketModem(qnt, s.qnt);

  mfcbxTrxTyp->setCurrentIndex(s.intTrxTyp);
  mfcbxTrxAccess->setCurrentIndex(s.intTrxAccess);
  mfcbxTrxBaud->setCurrentIndex(s.intTrxBaud);
  mfcbxTrxLevel->setCurrentIndex(s.intTrxLevel);
  asedtTrxPort->setValue(s.intTrxPort);
  mfcbxTrxVcc->setCurrentIndex(s.intTrxVcc);
  asedtTrxCiv->setValue(s.intTrxCiv);
  asedtTrxDwell->setValue(s.intTrxDwell);
  asedtTrxRestart->setValue(s.intTrxRestart);
  mbtnTrxIni->SetDown(s.bolTrxIni);

  mfcbxCrtAccess->setCurrentIndex(s.intCrtAccess);
  asedtCrtPort->setValue(s.intCrtPort);
  mfcbxCrtBaud->setCurrentIndex(s.intCrtBaud);
  mbtnCrtNmea->SetDown(s.bolCrtNmea);
  mbtnCrtDbg->SetDown(s.bolCrtDbg);

  // findText ignores case; a name with no file in the folder gives -1, so no language is selected
  // and EditedSettings saves an empty name.
  mfcbxSPK->setCurrentIndex(mfcbxSPK->findText(s.strSpk, Qt::MatchFixedString));
  mfcbxModem->setCurrentIndex(s.intModem);
  asedtFontSize->setValue(s.intFontSize);
  mfcbxComLan->setCurrentIndex(s.intComLan);
  mbtnScanOn->SetDown(s.bolScanOn);
  mbtnKvxOn->SetDown(s.bolKvxOn);
  mbtnPlaySound->SetDown(s.bolSound);
  mbtnCode->SetDown(s.bolEnc);
  mbtnAutorun->SetDown(s.bolAutorun);
}

TSettings TfrmSetup::EditedSettings() const {
  TSettings s = settings;  // the keys no control edits stay as given
  s.intKvxPort = asedtKvxPort->value();
  // The device is trimmed, so a path typed with spaces around it is saved without them.
  s.strKvxDevice = aedtKvxDevice->currentText().trimmed();
  s.intKvxBaud = mfcbxKvxBaud->currentIndex();
  s.strKvxIp = aedtKvxIp->text();
  s.intKvxIpPort = asedtKvxIpPort->value();
  // MyCall is read from the edit wherever ApplyFixedChoices has left it.
  s.strMyCall = aedtKvxMyCall->text();
  s.strMyBc = aedtBC->text();
  s.intPska = asedtPska->value();
  s.intFska = asedtFska->value();
  s.intKvxTxd = asedtKvxTxd->value();
  s.intCsd = asedtCsd->value();

  s.bolCallAdd = mbtnCallAdd->Down();
  s.strCallPrefix = aedtCallPrefix->text();
  s.strCallSuffix = aedtCallSuffix->text();
  s.strMyName = aedtMyName->text();
  s.strMyLocation = aedtMyLocation->text();
  s.strMyLocator = aedtMyLocator->text();
  s.intStnTyp = mfcbxStnTyp->currentIndex();

  EditPacketModem(kvxPr, s.kvxPr);
  EditPacketModem(qnt, s.qnt);

  s.intTrxTyp = mfcbxTrxTyp->currentIndex();
  s.intTrxAccess = mfcbxTrxAccess->currentIndex();
  s.intTrxBaud = mfcbxTrxBaud->currentIndex();
  s.intTrxLevel = mfcbxTrxLevel->currentIndex();
  s.intTrxPort = asedtTrxPort->value();
  s.intTrxVcc = mfcbxTrxVcc->currentIndex();
  s.intTrxCiv = asedtTrxCiv->value();
  s.intTrxDwell = asedtTrxDwell->value();
  s.intTrxRestart = asedtTrxRestart->value();
  s.bolTrxIni = mbtnTrxIni->Down();

  s.intCrtAccess = mfcbxCrtAccess->currentIndex();
  s.intCrtPort = asedtCrtPort->value();
  s.intCrtBaud = mfcbxCrtBaud->currentIndex();
  s.bolCrtNmea = mbtnCrtNmea->Down();
  s.bolCrtDbg = mbtnCrtDbg->Down();

  // The language is saved as the selected file, empty when the folder
  // holds no file of the name read.
  s.strSpk = mfcbxSPK->currentIndex() >= 0 ? mfcbxSPK->currentText() : QString();
  s.intModem = mfcbxModem->currentIndex();
  s.intFontSize = asedtFontSize->value();
  s.intComLan = mfcbxComLan->currentIndex();
  s.bolScanOn = mbtnScanOn->Down();
  s.bolKvxOn = mbtnKvxOn->Down();
  s.bolSound = mbtnPlaySound->Down();
  s.bolEnc = mbtnCode->Down();
  s.bolAutorun = mbtnAutorun->Down();
  return s;
}

// Shows the given record, runs the window and returns the edited record only for mrOk; Cancel, the
// cross (kCancelResult) and a shutdown close (mrCancel) give nullopt.
std::optional<TSettings> TfrmSetup::Edit(const TSettings& s) {
  ShowSettings(s);
  if (ShowModal() != mrOk) return std::nullopt;
  return EditedSettings();
}
