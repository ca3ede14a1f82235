#include "config/window/SharedSetupAle.h"

#include <QApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QLineEdit>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>
#include <utility>

#include "config/ale/AleScript.h"
#include "config/ale/MyQovAleTrx.h"
#include "config/window/SharedAleScriptEdit.h"
#include "foundation/MyTools.h"
#include "foundation/controls/MyButton.h"
#include "foundation/controls/MyFlatCombobox.h"
#include "foundation/controls/MyLabel.h"
#include "foundation/controls/MyMsgDialog.h"
#include "foundation/controls/MyPanel.h"
#include "foundation/controls/ProgramLooks.h"
#include "foundation/controls/WindowTools.h"
#include "platform/Cp1252.h"
#include "platform/Platform.h"

namespace {

// Colours of the drop-down lists, as in the settings window.
constexpr TColor kListButtonColor = 0xFEDCC7;
constexpr TColor kListFocusColor = 0xB3FFFD;
// Face of the net tabs' buttons.
constexpr TColor kNetButtonFace = 0xEAEAEA;

TMyButton* Button(QWidget* parent, const QString& caption, int width = 0) {
  auto* b = new TMyButton(caption, parent);
  StyleProgramButton(b);
  if (width > 0)
    b->setFixedWidth(width);
  else
    b->setMinimumWidth(qMax(60, b->fontMetrics().horizontalAdvance(caption) + 16));
  b->setFixedHeight(25);
  return b;
}

// A switch: a click toggles it, and it shows lime while on.
TMyButton* Switch(QWidget* parent, const QString& caption) {
  TMyButton* b = Button(parent, caption);
  b->SetChecker(true);
  return b;
}

TMyFlatCombobox* Combo(QWidget* parent, const QStringList& items) {
  auto* c = new TMyFlatCombobox(parent);
  c->addItems(items);
  c->ButtonColor = kListButtonColor;
  c->FocusColor = kListFocusColor;
  return c;
}

QLabel* Title(QWidget* parent, const QString& text) {
  auto* l = new QLabel(text, parent);
  QFont f = l->font();
  f.setBold(true);
  l->setFont(f);
  return l;
}

QFont ListFont() {
  // The list lines are columns of fixed width.
  QFont f(QStringLiteral("Consolas"));
  f.setStyleHint(QFont::Monospace);
  f.setPointSize(9);
  return f;
}

QListWidget* List(QWidget* parent, const QString& name) {
  auto* l = new QListWidget(parent);
  l->setObjectName(name);
  l->setFont(ListFont());
  l->setSelectionMode(QAbstractItemView::SingleSelection);
  l->setUniformItemSizes(true);
  return l;
}

// Digits only.
QLineEdit* NumericEdit(QWidget* parent, const QString& name) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
  e->setMaxLength(10);
  return e;
}

// What a call may hold: no blank or control character (the modem splits
// its command lines at blanks), and only characters that Windows-1252, the
// text of the modem line and of settings_ale.ini, can carry.  Anything else
// is refused as it is typed or pasted, instead of turning into "?" later.
class TAleCallValidator : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int& /*pos*/) const override {
    for (const QChar c : input)
      if (c.isSpace() || c.category() == QChar::Other_Control) return Invalid;
    return platform::FromCp1252(platform::ToCp1252(input)) == input ? Acceptable : Invalid;
  }
};

// A call: capitals as typed, no longer than the setup takes a call, no
// blanks.
QLineEdit* CallEdit(QWidget* parent, const QString& name) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  e->setMaxLength(kAleCallMaxLength);
  e->setValidator(new TAleCallValidator(e));
  QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
    const QString upper = AleUpper(t);
    if (upper == t) return;
    const int pos = e->cursorPosition();
    e->setText(upper);
    e->setCursorPosition(pos);
  });
  return e;
}

// The strict conversion of a numeric field: an empty field or a number
// beyond 32 bits is refused with the conversion message.
bool ReadInt(const QLineEdit* edit, int& value) {
  bool ok = false;
  const qlonglong v = edit->text().trimmed().toLongLong(&ok);
  if (!ok || v < INT_MIN || v > INT_MAX) {
    MyMsgError(QStringLiteral("'%1' is not a valid integer value.").arg(edit->text()));
    return false;
  }
  value = static_cast<int>(v);
  return true;
}

bool HasBlank(const QString& call) {
  for (const QChar c : call)
    if (c.isSpace()) return true;
  return false;
}

bool RefuseBlankCall(const QLineEdit* edit) {
  if (!HasBlank(edit->text())) return false;
  MyMsgError(QStringLiteral("A call must not contain blanks!"));
  return true;
}

// The Advanced tab's memo: what is typed, pasted, dropped or composed
// there enters only when every line it makes can go to the modem as it
// stands (AleIsAdvancedInput); anything else is refused as a whole, as
// the call edits refuse it, instead of turning into "?" or being left out
// later.  Keys that edit rather than insert (Return, Backspace, the
// cursor keys) are the memo's own.
class TAdvParaMemo : public QPlainTextEdit {
 public:
  using QPlainTextEdit::QPlainTextEdit;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    const QString text = event->text();
    const bool editKey = text.size() == 1 && AleHasControlCharacter(text);
    if (!text.isEmpty() && !editKey && !AleIsAdvancedInput(text)) {
      event->accept();
      QApplication::beep();
      return;
    }
    QPlainTextEdit::keyPressEvent(event);
  }
  void inputMethodEvent(QInputMethodEvent* event) override {
    if (!AleIsAdvancedInput(event->commitString())) {
      event->setCommitString(QString());
      QApplication::beep();
    }
    QPlainTextEdit::inputMethodEvent(event);
  }
  void insertFromMimeData(const QMimeData* source) override {
    if (source->hasText() && !AleIsAdvancedInput(source->text())) {
      QApplication::beep();
      return;
    }
    QPlainTextEdit::insertFromMimeData(source);
  }
};

// Puts the lines into a list; the selection and the scroll position stay
// where the list still has them.
void FillList(QListWidget* list, const QStringList& lines) {
  const QSignalBlocker block(list);
  if (list->count() == lines.size()) {
    for (int i = 0; i < lines.size(); ++i)
      if (list->item(i)->text() != lines[i]) list->item(i)->setText(lines[i]);
    return;
  }
  const int row = list->currentRow();
  const int top = list->verticalScrollBar()->value();
  list->clear();
  list->addItems(lines);
  list->setCurrentRow(row < list->count() ? row : -1);
  list->verticalScrollBar()->setValue(top);
}

// Seven tabs share the narrow window: their captions get less room around
// them than the desktop style gives.
class TNarrowTabStyle : public QProxyStyle {
 public:
  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
    if (metric == PM_TabBarTabHSpace) return 8;
    return QProxyStyle::pixelMetric(metric, option, widget);
  }
};

void SetCombo(QComboBox* box, int index) {
  box->setCurrentIndex(index >= 0 && index < box->count() ? index : -1);
}

}  // namespace

// Errors of the model's operations and of script lines go where the
// model's owner sends them.
TfrmSharedSetupAle::TfrmSharedSetupAle(TAleSetup& setup, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), model(setup) {
  setObjectName(QStringLiteral("frmSharedSetupAle"));
  QFont f(QStringLiteral("Tahoma"));
  f.setPointSize(8);
  setFont(f);
  BuildComponents();
  CreateAleNetTabs();
  model.OnChanged = [this](TAleSetup::TList list) { ShowList(list); };
  model.OnLoaded = [this] { ShowReloaded(); };
  apctrlMain->setCurrentWidget(atabMain);
  ShowSetup();
}

TfrmSharedSetupAle::~TfrmSharedSetupAle() {
  // The model outlives the window, and the controls outlive this body
  // (the base class frees them): nothing they signal on their way out may
  // reach the handlers, and no later change of the model reaches the
  // window.
  for (QObject* child : findChildren<QObject*>()) child->blockSignals(true);
  model.OnChanged = nullptr;
  model.OnLoaded = nullptr;
}

// ---- building ----

QWidget* TfrmSharedSetupAle::BuildListTab(const QString& title, QListWidget* list, QWidget*& editArea,
                                          QVBoxLayout*& column, TMyButton*& up, TMyButton*& down,
                                          TMyButton*& store, TMyButton*& del) {
  auto* tab = new QWidget;
  auto* box = new QVBoxLayout(tab);
  box->setContentsMargins(6, 6, 6, 6);
  box->setSpacing(4);
  box->addWidget(Title(tab, title));
  auto* row = new QHBoxLayout;
  row->setSpacing(8);
  box->addLayout(row, 1);
  row->addWidget(list, 1);
  auto* right = new QVBoxLayout;
  right->setSpacing(4);
  row->addLayout(right);
  editArea = new QWidget(tab);
  right->addWidget(editArea);
  auto* grid = new QGridLayout;
  grid->setSpacing(4);
  up = Button(tab, QStringLiteral("Up"), 64);
  down = Button(tab, QStringLiteral("Down"), 64);
  store = Button(tab, QStringLiteral("Store"), 64);
  del = Button(tab, QStringLiteral("Delete"), 64);
  grid->addWidget(up, 0, 0);
  grid->addWidget(down, 0, 1);
  grid->addWidget(store, 1, 0);
  grid->addWidget(del, 1, 1);
  right->addLayout(grid);
  right->addStretch(1);
  column = right;
  for (TMyButton* b : {up, down, store, del})
    connect(b, &TMyButton::OnClick, this, [this, b] { MyButtonClick(b); });
  connect(list, &QListWidget::currentRowChanged, this, [this, list] { lbxClick(list); });
  return tab;
}

void TfrmSharedSetupAle::BuildComponents() {
  // The client area is fixed; what does not fit in it is cut or scrolled,
  // never allowed to widen the window.
  setFixedSize(348, 349);
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(2, 2, 2, 4);
  root->setSpacing(3);

  // Header: icon, product caption and the close cross; the bar and the
  // caption drag the window.
  mpnlHeader = NewHeaderBar(this);
  auto* head = new QHBoxLayout(mpnlHeader);
  head->setContentsMargins(6, 1, 2, 1);
  imgIcon = new QLabel(mpnlHeader);
  imgIcon->setObjectName(QStringLiteral("imgIcon"));
  imgIcon->setFixedSize(16, 16);
  imgIcon->hide();  // until the window is shown with the program's icon
  auto* prgName = new TMyLabel(mpnlHeader);
  prgName->SetMove(true);
  prgName->setTextFormat(Qt::RichText);
  prgName->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);  // a long caption is cut
  htmLblPrgName = prgName;
  mbtnClose = NewCloseCross(mpnlHeader, mrCancel, QSize(24, 20));
  mbtnClose->setToolTip(QStringLiteral("Close"));
  head->addWidget(imgIcon);
  head->addWidget(htmLblPrgName, 1);
  head->addWidget(mbtnClose);
  root->addWidget(mpnlHeader);

  apctrlMain = new QTabWidget(this);
  apctrlMain->setObjectName(QStringLiteral("apctrlMain"));
  // With a wide system font the captions may not all fit: the tab bar
  // scrolls then rather than widen the window.
  apctrlMain->setUsesScrollButtons(true);
  auto* tabStyle = new TNarrowTabStyle;
  tabStyle->setParent(apctrlMain);
  apctrlMain->tabBar()->setStyle(tabStyle);
  apctrlMain->setDocumentMode(false);
  root->addWidget(apctrlMain, 1);

  BuildMainTab();
  BuildRadioTab();
  BuildChannelsTab();
  BuildOwnTab();
  BuildOtherCallsTab();
  BuildNetTab();
  BuildAdvancedTab();

  // OK on the left, Cancel on the right.
  auto* bottom = new QHBoxLayout;
  bottom->setContentsMargins(4, 0, 4, 0);
  mbtnOk = Button(this, QStringLiteral("OK"), 75);
  mbtnAbort = Button(this, QStringLiteral("Cancel"), 75);
  mbtnOk->SetModalResult(mrOk);
  mbtnAbort->SetModalResult(mrCancel);
  bottom->addWidget(mbtnOk);
  bottom->addStretch(1);
  bottom->addWidget(mbtnAbort);
  root->addLayout(bottom);

  for (TMyFlatCombobox* c : findChildren<TMyFlatCombobox*>()) c->Loaded();
  NameControls();
}

void TfrmSharedSetupAle::NameControls() {
  const std::pair<QObject*, const char*> named[] = {
      {mpnlHeader, "mpnlHeader"},
      {imgIcon, "imgIcon"},
      {htmLblPrgName, "htmLblPrgName"},
      {mbtnClose, "mbtnClose"},
      {apctrlMain, "apctrlMain"},
      {mbtnOk, "mbtnOk"},
      {mbtnAbort, "mbtnAbort"},
      {atabMain, "atabMain"},
      {mbtnAleOn, "mbtnAleOn"},
      {mbtnAleScanOn, "mbtnAleScanOn"},
      {mbtnAleSounding, "mbtnAleSounding"},
      {mbtnAleOff, "mbtnAleOff"},
      {MyButton2, "MyButton2"},
      {atabTrx, "atabTrx"},
      {mfcbxTrxTyp, "mfcbxTrxTyp"},
      {lblTrxBaud, "lblTrxBaud"},
      {mfcbxTrxBaud, "mfcbxTrxBaud"},
      {lblIcomAdr, "lblIcomAdr"},
      {asedtIcomAdr_, "asedtIcomAdr_"},
      {lblTrxVfo, "lblTrxVfo"},
      {mfcbxTrxVfo, "mfcbxTrxVfo"},
      {lblTrxLevel, "lblTrxLevel"},
      {mfcbxTrxLevel, "mfcbxTrxLevel"},
      {Label10, "Label10"},
      {atabChn, "atabChn"},
      {lbxChn, "lbxChn"},
      {aedtFreq, "aedtFreq"},
      {aedtChnGroupId, "aedtChnGroupId"},
      {mbtnChnUp, "mbtnChnUp"},
      {mbtnChnDown, "mbtnChnDown"},
      {mbtnChnStore, "mbtnChnStore"},
      {mbtnChnDel, "mbtnChnDel"},
      {atabOwn, "atabOwn"},
      {lbxOwnCalls, "lbxOwnCalls"},
      {aedtOwnCall, "aedtOwnCall"},
      {mbtnOwnCallUp, "mbtnOwnCallUp"},
      {mbtnOwnCallDown, "mbtnOwnCallDown"},
      {mbtnOwnCallStore, "mbtnOwnCallStore"},
      {mbtnOwnCallDel, "mbtnOwnCallDel"},
      {mfcbxMyCalls, "mfcbxMyCalls"},
      {aedtGroup, "aedtGroup"},
      {atabOth, "atabOth"},
      {lbxOthCalls, "lbxOthCalls"},
      {aedtOthCall, "aedtOthCall"},
      {aedtOthTt, "aedtOthTt"},
      {aedtOthWrt, "aedtOthWrt"},
      {mbtnOthCallUp, "mbtnOthCallUp"},
      {mbtnOthCallDown, "mbtnOthCallDown"},
      {mbtnOthCallStore, "mbtnOthCallStore"},
      {mbtnOthCallDel, "mbtnOthCallDel"},
      {atabNet, "atabNet"},
      {apctrlDynNet, "apctrlDynNet"},
      {MyButton1, "MyButton1"},
      {atabAdv, "atabAdv"},
      {memAdvPara, "memAdvPara"},
  };
  for (const auto& [control, name] : named) control->setObjectName(QString::fromLatin1(name));
}

// "Main": the ALE switches of the start and the exit, and the script editor.
void TfrmSharedSetupAle::BuildMainTab() {
  atabMain = new QWidget;
  auto* box = new QVBoxLayout(atabMain);
  box->setContentsMargins(10, 8, 10, 10);
  box->setSpacing(6);
  box->addWidget(Title(atabMain, QStringLiteral("Main ALE settings...")));
  mbtnAleOn = Switch(atabMain, QStringLiteral("Start ALE Mode in RUN mode"));
  mbtnAleScanOn = Switch(atabMain, QStringLiteral("Start ALE-Scan in RUN mode"));
  mbtnAleSounding = Switch(atabMain, QStringLiteral("Own ALE-Sounding"));
  mbtnAleOff = Switch(atabMain, QStringLiteral("Stop ALE Mode on Exit"));
  for (TMyButton* b : {mbtnAleOn, mbtnAleScanOn, mbtnAleSounding, mbtnAleOff}) box->addWidget(b);
  box->addStretch(1);
  MyButton2 = Button(atabMain, QStringLiteral("Edit ALE settings via Script Editor..."));
  box->addWidget(MyButton2);
  connect(mbtnAleOn, &TMyButton::OnClick, this, [this] { model.bolAleOn = mbtnAleOn->Down(); });
  connect(mbtnAleScanOn, &TMyButton::OnClick, this, [this] { model.bolAleScanOn = mbtnAleScanOn->Down(); });
  connect(mbtnAleSounding, &TMyButton::OnClick, this,
          [this] { model.bolAleSounding = mbtnAleSounding->Down(); });
  connect(mbtnAleOff, &TMyButton::OnClick, this, [this] { model.bolAleOff = mbtnAleOff->Down(); });
  connect(MyButton2, &TMyButton::OnClick, this, [this] { MyButton2Click(); });
  apctrlMain->addTab(atabMain, QStringLiteral("Main"));
}

// " Radio ": the radio the modem controls and its port settings.
void TfrmSharedSetupAle::BuildRadioTab() {
  atabTrx = new QWidget;
  auto* box = new QVBoxLayout(atabTrx);
  box->setContentsMargins(10, 8, 10, 10);
  box->setSpacing(6);
  box->addWidget(Title(atabTrx, QStringLiteral("Tranceiver settings")));
  auto* form = frmTrx = new QFormLayout;
  form->setLabelAlignment(Qt::AlignLeft);
  form->setVerticalSpacing(4);
  box->addLayout(form);
  mfcbxTrxTyp = Combo(atabTrx, AleTrxRowTexts());
  mfcbxTrxBaud = Combo(atabTrx, AleTrxBaudRates());
  asedtIcomAdr_ = new QSpinBox(atabTrx);
  asedtIcomAdr_->setRange(1, 255);
  asedtIcomAdr_->setDisplayIntegerBase(16);
  asedtIcomAdr_->setPrefix(QStringLiteral("0x"));
  asedtIcomAdr_->setValue(0x70);
  mfcbxTrxVfo = Combo(atabTrx, {QStringLiteral("A"), QStringLiteral("B")});
  mfcbxTrxLevel = Combo(atabTrx, {QStringLiteral("TTL"), QStringLiteral("V24")});
  lblTrxBaud = new QLabel(QStringLiteral("Baudrate"), atabTrx);
  lblIcomAdr = new QLabel(QStringLiteral("CI-V adr"), atabTrx);
  lblTrxVfo = new QLabel(QStringLiteral("VFO"), atabTrx);
  lblTrxLevel = new QLabel(QStringLiteral("TRX level"), atabTrx);
  form->addRow(QStringLiteral("Radio set"), mfcbxTrxTyp);
  form->addRow(lblTrxBaud, mfcbxTrxBaud);
  form->addRow(lblIcomAdr, asedtIcomAdr_);
  form->addRow(lblTrxVfo, mfcbxTrxVfo);
  form->addRow(lblTrxLevel, mfcbxTrxLevel);
  for (TMyFlatCombobox* c : {mfcbxTrxBaud, mfcbxTrxVfo, mfcbxTrxLevel}) c->setFixedWidth(90);
  asedtIcomAdr_->setFixedWidth(90);
  Label10 = new QLabel(atabTrx);
  Label10->setObjectName(QStringLiteral("Label10"));
  QFont big(QStringLiteral("Consolas"));
  big.setStyleHint(QFont::Monospace);
  big.setPointSize(11);
  big.setBold(true);
  Label10->setFont(big);
  Label10->setStyleSheet(QStringLiteral("color: black;"));
  Label10->setTextFormat(Qt::PlainText);
  Label10->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  box->addSpacing(4);
  box->addWidget(Label10);
  box->addStretch(1);

  connect(mfcbxTrxTyp, &QComboBox::currentIndexChanged, this, [this](int row) {
    if (bolShowing) return;
    model.SetTrxTyp(row);
    mfcbxTrxTypChange();
  });
  // The operator's choice goes into the model's field and the radio line
  // is shown again (not while the window fills its controls).
  const auto storeAndShow = [this](int& field) {
    return [this, &field](int v) {
      if (bolShowing) return;
      field = v;
      Label10Click();
    };
  };
  connect(mfcbxTrxBaud, &QComboBox::currentIndexChanged, this, storeAndShow(model.intTrxBaud));
  connect(mfcbxTrxVfo, &QComboBox::currentIndexChanged, this, storeAndShow(model.intTrxVfo));
  connect(mfcbxTrxLevel, &QComboBox::currentIndexChanged, this, storeAndShow(model.intTrxLevel));
  connect(asedtIcomAdr_, &QSpinBox::valueChanged, this, storeAndShow(model.intTrxCiv));
  apctrlMain->addTab(atabTrx, QStringLiteral(" Radio "));
}

// "Channels": the channel list with frequency and group id.
void TfrmSharedSetupAle::BuildChannelsTab() {
  lbxChn = List(this, QStringLiteral("lbxChn"));
  QWidget* edits = nullptr;
  QVBoxLayout* column = nullptr;
  atabChn = BuildListTab(QStringLiteral("ALE channel settings..."), lbxChn, edits, column, mbtnChnUp, mbtnChnDown,
                         mbtnChnStore, mbtnChnDel);
  auto* form = new QVBoxLayout(edits);
  form->setContentsMargins(0, 0, 0, 0);
  form->setSpacing(2);
  aedtFreq = NumericEdit(edits, QStringLiteral("aedtFreq"));
  aedtChnGroupId = NumericEdit(edits, QStringLiteral("aedtChnGroupId"));
  aedtFreq->setToolTip(QStringLiteral("Frequency in Hz"));
  aedtChnGroupId->setToolTip(QStringLiteral("Group ID 0..255"));
  form->addWidget(new QLabel(QStringLiteral("Frequency [Hz]"), edits));
  form->addWidget(aedtFreq);
  form->addWidget(new QLabel(QStringLiteral("Group ID"), edits));
  form->addWidget(aedtChnGroupId);
  form->addSpacing(4);
  apctrlMain->addTab(atabChn, QStringLiteral("Channels"));
}

// "Own": the own calls, MyCall and the group id.
void TfrmSharedSetupAle::BuildOwnTab() {
  lbxOwnCalls = List(this, QStringLiteral("lbxOwnCalls"));
  QWidget* edits = nullptr;
  QVBoxLayout* right = nullptr;
  atabOwn = BuildListTab(QStringLiteral("ALE -Own Call settings..."), lbxOwnCalls, edits, right, mbtnOwnCallUp,
                         mbtnOwnCallDown, mbtnOwnCallStore, mbtnOwnCallDel);
  auto* form = new QVBoxLayout(edits);
  form->setContentsMargins(0, 0, 0, 0);
  form->setSpacing(2);
  aedtOwnCall = CallEdit(edits, QStringLiteral("aedtOwnCall"));
  form->addWidget(new QLabel(QStringLiteral("Own Call"), edits));
  form->addWidget(aedtOwnCall);
  form->addSpacing(4);
  // MyCall and group id below the buttons.
  mfcbxMyCalls = Combo(atabOwn, {});
  mfcbxMyCalls->setObjectName(QStringLiteral("mfcbxMyCalls"));
  aedtGroup = NumericEdit(atabOwn, QStringLiteral("aedtGroup"));
  aedtGroup->setToolTip(QStringLiteral("Group ID 0..255"));
  auto* lower = new QVBoxLayout;
  lower->setSpacing(2);
  lower->addSpacing(8);
  lower->addWidget(Title(atabOwn, QStringLiteral("ALE - My Call settings...")));
  lower->addWidget(mfcbxMyCalls);
  lower->addSpacing(6);
  lower->addWidget(Title(atabOwn, QStringLiteral("Group ID setting...")));
  lower->addWidget(aedtGroup);
  right->insertLayout(right->count() - 1, lower);
  connect(mfcbxMyCalls, &QComboBox::currentIndexChanged, this, [this] {
    if (!bolShowing) MyCallChange();
  });
  // The group id is taken over as a whole when the edit is left (Enter,
  // another field) and before OK and the script editor: typing "256"
  // must not leave 25 behind.
  connect(aedtGroup, &QLineEdit::editingFinished, this, [this] { CommitGroup(); });
  apctrlMain->addTab(atabOwn, QStringLiteral("Own"));
}

// "Other Calls": the other stations with their TT and WRT.
void TfrmSharedSetupAle::BuildOtherCallsTab() {
  lbxOthCalls = List(this, QStringLiteral("lbxOthCalls"));
  QWidget* edits = nullptr;
  QVBoxLayout* column = nullptr;
  atabOth = BuildListTab(QStringLiteral("ALE Other Calls settings..."), lbxOthCalls, edits, column, mbtnOthCallUp,
                         mbtnOthCallDown, mbtnOthCallStore, mbtnOthCallDel);
  auto* form = new QGridLayout(edits);
  form->setContentsMargins(0, 0, 0, 0);
  form->setHorizontalSpacing(4);
  form->setVerticalSpacing(2);
  aedtOthCall = CallEdit(edits, QStringLiteral("aedtOthCall"));
  aedtOthTt = NumericEdit(edits, QStringLiteral("aedtOthTt"));
  aedtOthWrt = NumericEdit(edits, QStringLiteral("aedtOthWrt"));
  aedtOthTt->setAlignment(Qt::AlignRight);
  aedtOthWrt->setAlignment(Qt::AlignRight);
  aedtOthTt->setToolTip(QStringLiteral("0 or 10..20000"));
  aedtOthWrt->setToolTip(QStringLiteral("0 or 10..20000"));
  form->addWidget(new QLabel(QStringLiteral("Other Call"), edits), 0, 0, 1, 2);
  form->addWidget(aedtOthCall, 1, 0, 1, 2);
  form->addWidget(new QLabel(QStringLiteral("TT"), edits), 2, 0);
  form->addWidget(aedtOthTt, 2, 1);
  form->addWidget(new QLabel(QStringLiteral("WRT"), edits), 3, 0);
  form->addWidget(aedtOthWrt, 3, 1);
  form->setRowMinimumHeight(4, 4);
  apctrlMain->addTab(atabOth, QStringLiteral("Other Calls"));
}

// "Net": the frame of the net pages (CreateAleNetTabs fills it).
void TfrmSharedSetupAle::BuildNetTab() {
  atabNet = new QWidget;
  auto* box = new QVBoxLayout(atabNet);
  box->setContentsMargins(6, 6, 6, 6);
  box->setSpacing(4);
  auto* top = new QHBoxLayout;
  top->addWidget(Title(atabNet, QStringLiteral("ALE NET settings...")), 1);
  MyButton1 = Button(atabNet, QStringLiteral("..."), 24);
  MyButton1->setFixedHeight(18);
  MyButton1->setToolTip(QStringLiteral("Show debug ALE-NET commands..."));
  top->addWidget(MyButton1);
  box->addLayout(top);
  apctrlDynNet = new QTabWidget(atabNet);
  apctrlDynNet->setObjectName(QStringLiteral("apctrlDynNet"));
  box->addWidget(apctrlDynNet, 1);
  connect(MyButton1, &TMyButton::OnClick, this, [this] { MyButton1Click(); });
  apctrlMain->addTab(atabNet, QStringLiteral("Net"));
}

// "Advanced": the free command lines.
void TfrmSharedSetupAle::BuildAdvancedTab() {
  atabAdv = new QWidget;
  auto* box = new QVBoxLayout(atabAdv);
  box->setContentsMargins(6, 6, 6, 6);
  box->setSpacing(4);
  box->addWidget(Title(atabAdv, QStringLiteral("Advanced ALE settings...")));
  memAdvPara = new TAdvParaMemo(atabAdv);
  memAdvPara->setObjectName(QStringLiteral("memAdvPara"));
  memAdvPara->setLineWrapMode(QPlainTextEdit::NoWrap);
  memAdvPara->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memAdvPara->setFont(ListFont());
  box->addWidget(memAdvPara, 1);
  connect(memAdvPara, &QPlainTextEdit::textChanged, this, [this] {
    if (!bolShowing) AdvParaChange();
  });
  apctrlMain->addTab(atabAdv, QStringLiteral("Advanced"));
}

void TfrmSharedSetupAle::CreateAleNetTabs() {
  while (apctrlDynNet->count() > 0) {
    QWidget* page = apctrlDynNet->widget(0);
    apctrlDynNet->removeTab(0);
    delete page;
  }
  for (int i = 0; i < kAleNetsShown; ++i) {
    auto* tab = new QWidget;
    tab->setObjectName(QStringLiteral("atabAleDymNet%1").arg(i));
    auto* tabBox = new QVBoxLayout(tab);
    tabBox->setContentsMargins(0, 0, 0, 0);

    auto* panel = new TMyPanel(tab);
    panel->setObjectName(QStringLiteral("mpnlAleDymNet%1").arg(i));
    panel->SetBevelOuter(bvNone);
    panel->SetColor(0xFFFFFF);
    panel->SetColor2(15724527);
    panel->SetColorFill(15790320);
    panel->SetPaintBorder({bpTop, bpBottom, bpLeft, bpRight});
    panel->SetGlowPaint(true);
    tabBox->addWidget(panel);

    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(0);
    auto* ava = List(panel, QStringLiteral("lbxAleDymNetAva%1").arg(i));
    auto* members = List(panel, QStringLiteral("lbxAleDymNetNet%1").arg(i));
    for (QListWidget* l : {ava, members}) {
      l->setFixedWidth(120);
      l->setFont(lbxOthCalls->font());
      l->setFrameShape(QFrame::Box);
      l->setFrameShadow(QFrame::Plain);
      l->setLineWidth(1);
      l->setProperty("Tag", i);
    }
    row->addWidget(ava);
    row->addSpacing(10);

    // The four buttons stand at fixed steps below the list's top.
    auto* buttons = new QWidget(panel);
    buttons->setFixedWidth(48);
    buttons->setMinimumHeight(120);
    const struct {
      const char* name;
      const char* caption;
      int y;
    } kButtons[] = {{"mbtnAleDymMove", "->", 0}, {"mbtnAleDymUp", "UP", 35}, {"mbtnAleDymDwn", "DOWN", 65},
                    {"mbtnAleDymDel", "DEL", 95}};
    for (const auto& k : kButtons) {
      auto* b = new TMyButton(QString::fromLatin1(k.caption), buttons);
      StyleProgramButton(b);
      b->SetColor(kNetButtonFace);
      b->setObjectName(QString::fromLatin1(k.name) + QString::number(i));
      b->setProperty("Tag", i);
      b->setGeometry(0, k.y, 48, 25);
      connect(b, &TMyButton::OnClick, this, [this, b] { MyButtonDynClick(b); });
    }
    row->addWidget(buttons);
    row->addStretch(1);
    row->addSpacing(4);
    row->addWidget(members);

    // Its caption is the net's name, "Net0" to "Net2" until the setup names it.
    apctrlDynNet->addTab(tab, model.GetAleNetName(i));
  }
}

// ---- loading ----

// After the whole setup was replaced: every control shows it, no list line
// is selected and the channel edits are cleared.
void TfrmSharedSetupAle::ShowReloaded() {
  ShowSetup();
  for (QListWidget* l : findChildren<QListWidget*>()) l->setCurrentRow(-1);
  aedtFreq->setText(QStringLiteral("0"));
  aedtChnGroupId->setText(QStringLiteral("1"));
}

void TfrmSharedSetupAle::SetTitleHtml(const QString& html) { htmLblPrgName->setText(html); }

int TfrmSharedSetupAle::ShowModal() { return exec(); }

void TfrmSharedSetupAle::done(int result) {
  if (result == mrOk) {
    if (!CommitGroup()) return;
  } else {
    // Cancel takes nothing over and checks nothing: a group id typed but
    // not taken over is dropped before the edit loses the focus with the
    // window, which would check it once the window is gone.
    aedtGroup->setText(QString::number(model.Group()));
  }
  QDialog::done(result);
}

void TfrmSharedSetupAle::SetScriptEditor(TfrmSharedAleScriptEdit* editor) { frmScriptEdit = editor; }

TfrmSharedAleScriptEdit* TfrmSharedSetupAle::ScriptEditor() {
  if (frmScriptEdit != nullptr) return frmScriptEdit;
  if (frmOwnScriptEdit == nullptr) frmOwnScriptEdit = new TfrmSharedAleScriptEdit(this);
  return frmOwnScriptEdit;
}

// ---- showing the model ----

void TfrmSharedSetupAle::ShowList(TAleSetup::TList list) {
  switch (list) {
    case TAleSetup::TList::Channels:
      ShowAleChannels();
      break;
    case TAleSetup::TList::OwnCalls:
      ShowOwnCalls();
      ShowNetAvaCalls();  // the MyCall heads them
      break;
    case TAleSetup::TList::OtherCalls:
      ShowOtherCalls();
      ShowNetAvaCalls();
      break;
    case TAleSetup::TList::Nets:
      ShowAleNets();
      break;
  }
}

void TfrmSharedSetupAle::ShowSetup() {
  bolShowing = true;
  mbtnAleOn->SetDown(model.bolAleOn);
  mbtnAleScanOn->SetDown(model.bolAleScanOn);
  mbtnAleSounding->SetDown(model.bolAleSounding);
  mbtnAleOff->SetDown(model.bolAleOff);
  ShowAleChannels();
  ShowOwnCalls();
  aedtGroup->setText(QString::number(model.Group()));
  ShowOtherCalls();
  ShowNetAvaCalls();
  ShowAleNets();
  strAdvText = model.AdvLines.join(QLatin1Char('\n'));
  memAdvPara->setPlainText(strAdvText);
  ShowRadio();
  bolShowing = false;
}

void TfrmSharedSetupAle::ShowAleChannels() {
  FillList(lbxChn, model.AleChannelLines());
  lbxClick(lbxChn);
}

void TfrmSharedSetupAle::ShowOwnCalls() {
  FillList(lbxOwnCalls, model.OwnCallLines());
  lbxClick(lbxOwnCalls);
  const bool showing = bolShowing;
  bolShowing = true;
  mfcbxMyCalls->clear();
  const QStringList items = model.MyCallItems();
  mfcbxMyCalls->addItems(items);
  mfcbxMyCalls->setCurrentIndex(static_cast<int>(items.indexOf(model.GetSelectedMyCall())));
  bolShowing = showing;
}

void TfrmSharedSetupAle::ShowOtherCalls() {
  FillList(lbxOthCalls, model.OtherCallLines());
  lbxClick(lbxOthCalls);
}

void TfrmSharedSetupAle::ShowAleNets() {
  for (int i = 0; i < kAleNetsShown; ++i) {
    if (QListWidget* members = NetList("lbxAleDymNetNet", i)) FillList(members, model.NetMemberLines(i));
    const QString tabName = QStringLiteral("atabAleDymNet%1").arg(i);
    QWidget* tab = apctrlDynNet->findChild<QWidget*>(tabName);
    if (tab == nullptr) {
      ShowErrorBox(QStringLiteral("Comp not found -> ") + tabName);
      continue;
    }
    apctrlDynNet->setTabText(apctrlDynNet->indexOf(tab), model.GetAleNetName(i));
  }
}

void TfrmSharedSetupAle::ShowNetAvaCalls() {
  for (int i = 0; i < kAleNetsShown; ++i)
    if (QListWidget* ava = NetList("lbxAleDymNetAva", i)) FillList(ava, model.NetAvaCalls(i));
}

void TfrmSharedSetupAle::ShowRadio() {
  const bool showing = bolShowing;
  bolShowing = true;
  SetCombo(mfcbxTrxTyp, model.TrxTyp());
  SetCombo(mfcbxTrxBaud, model.intTrxBaud);
  SetCombo(mfcbxTrxVfo, model.intTrxVfo);
  SetCombo(mfcbxTrxLevel, model.intTrxLevel);
  asedtIcomAdr_->setValue(model.intTrxCiv);
  bolShowing = showing;
  mfcbxTrxTypChange();
}

QListWidget* TfrmSharedSetupAle::NetList(const char* prefix, int net) {
  const QString name = QString::fromLatin1(prefix) + QString::number(net);
  auto* list = findChild<QListWidget*>(name);
  if (list == nullptr) ShowErrorBox(QStringLiteral("Comp not found -> ") + name);
  return list;
}

// ---- handlers ----

void TfrmSharedSetupAle::lbxClick(QListWidget* sender) {
  const int row = sender->currentRow();
  const int last = sender->count() - 1;
  if (sender == lbxChn) {
    if (row >= 0) {
      const TAleChannel c = model.AleChannel(row);
      aedtFreq->setText(QString::number(c.intFreq));
      aedtChnGroupId->setText(QString::number(c.bytGroupId));
    }
    mbtnChnUp->setEnabled(row > 0);
    mbtnChnDown->setEnabled(row < last);
    mbtnChnStore->setEnabled(row >= 0);
    mbtnChnDel->setEnabled(row >= 0);
  } else if (sender == lbxOthCalls) {
    if (row >= 0) {
      const TAleOther o = model.OtherCall(row);
      aedtOthCall->setText(o.Call);
      aedtOthTt->setText(QString::number(o.intTT));
      aedtOthWrt->setText(QString::number(o.intWRT));
    }
    mbtnOthCallUp->setEnabled(row > 0);
    mbtnOthCallDown->setEnabled(row < last);
    mbtnOthCallStore->setEnabled(true);
    mbtnOthCallDel->setEnabled(row >= 0);
  } else if (sender == lbxOwnCalls) {
    if (row >= 0) aedtOwnCall->setText(model.OwnCall(row));
    mbtnOwnCallUp->setEnabled(row > 0);
    mbtnOwnCallDown->setEnabled(row < kAleOwnCalls - 1);
    mbtnOwnCallStore->setEnabled(row >= 0);
    mbtnOwnCallDel->setEnabled(row >= 0);
  }
}

void TfrmSharedSetupAle::MyButtonClick(TMyButton* sender) {
  QListWidget* list = nullptr;
  int row = -1;
  int select = -1;
  auto selected = [&](QListWidget* l, const char* message) {
    list = l;
    row = l->currentRow();
    select = row;
    if (row >= 0) return true;
    ShowErrorBox(QString::fromLatin1(message));
    return false;
  };

  if (sender == mbtnChnUp || sender == mbtnChnDown || sender == mbtnChnStore || sender == mbtnChnDel) {
    if (!selected(lbxChn, "No frequency entry selected!")) return;
    if (sender == mbtnChnUp) {
      if (row >= 1 && model.SwapAleChannels(row, row - 1)) select = row - 1;
    } else if (sender == mbtnChnDown) {
      if (row <= kAleChannels - 2 && model.SwapAleChannels(row, row + 1)) select = row + 1;
    } else if (sender == mbtnChnStore) {
      int freq = 0, group = 0;
      if (!ReadInt(aedtFreq, freq) || !ReadInt(aedtChnGroupId, group)) return;
      model.SetAleChannel(row, freq, group);  // refuses a group outside 0..255
    } else {
      model.SetAleChannel(row, 0, 0);
    }
  } else if (sender == mbtnOwnCallUp || sender == mbtnOwnCallDown || sender == mbtnOwnCallStore ||
             sender == mbtnOwnCallDel) {
    if (!selected(lbxOwnCalls, "No Own Call entry selected!")) return;
    if (sender == mbtnOwnCallUp) {
      if (row >= 1 && model.SwapOwnCalls(row, row - 1)) select = row - 1;
    } else if (sender == mbtnOwnCallDown) {
      if (row <= kAleOwnCalls - 2 && model.SwapOwnCalls(row, row + 1)) select = row + 1;
    } else if (sender == mbtnOwnCallStore) {
      if (RefuseBlankCall(aedtOwnCall)) return;
      model.SetOwnCall(row, aedtOwnCall->text());
    } else {
      model.SetOwnCall(row, QString());
    }
  } else if (sender == mbtnOthCallStore) {
    list = lbxOthCalls;
    int wrt = 0, tt = 0;
    if (!ReadInt(aedtOthWrt, wrt) || !ReadInt(aedtOthTt, tt)) return;
    if (RefuseBlankCall(aedtOthCall)) return;
    const QString call = aedtOthCall->text();
    const int found = model.FindOtherCall(call);
    if (found < 0)
      model.AddOtherCall(call, tt, wrt);
    else
      model.SetOtherCall(found, call, tt, wrt);
    select = model.FindOtherCall(call);
  } else if (sender == mbtnOthCallUp || sender == mbtnOthCallDown || sender == mbtnOthCallDel) {
    if (!selected(lbxOthCalls, "No Other Call entry selected!")) return;
    if (sender == mbtnOthCallUp) {
      if (row >= 1 && model.SwapOtherCalls(row, row - 1)) select = row - 1;
    } else if (sender == mbtnOthCallDown) {
      if (row + 1 < model.GetOtherCallCount() && model.SwapOtherCalls(row, row + 1)) select = row + 1;
    } else {
      model.DeleteOtherCall(row);
    }
  } else {
    return;
  }

  list->setCurrentRow(select < list->count() ? select : -1);
  if (QListWidgetItem* item = list->currentItem()) list->scrollToItem(item);
  lbxClick(list);
}

void TfrmSharedSetupAle::MyButtonDynClick(TMyButton* sender) {
  const int net = sender->property("Tag").toInt() & 0xFF;
  const QString name = sender->objectName();
  QListWidget* members = NetList("lbxAleDymNetNet", net);
  if (members == nullptr) return;
  const int slot = members->currentRow();

  if (name.startsWith(QLatin1String("mbtnAleDymMove"))) {
    QListWidget* ava = NetList("lbxAleDymNetAva", net);
    if (ava == nullptr || ava->currentRow() < 0) return;
    const QString call = model.NetAvaCalls(net).value(ava->currentRow());
    if (call.isEmpty()) return;  // no MyCall chosen: its line is empty
    if (model.GetNetMemberIndex(net, call) >= 0) {
      platform::ShowMessage(QStringLiteral("Callsign already entered in NET list!"));
      return;
    }
    const int free = model.GetFreeNetMemberIndex(net);
    if (free < 0) return;
    model.SetNetMember(net, free, call);
    members->setCurrentRow(free);
  } else if (name.startsWith(QLatin1String("mbtnAleDymUp"))) {
    if (slot > 0 && model.SwapNetMembers(net, slot, slot - 1)) members->setCurrentRow(slot - 1);
  } else if (name.startsWith(QLatin1String("mbtnAleDymDwn"))) {
    if (slot >= 0 && slot < kAleNetMembers - 1 && model.SwapNetMembers(net, slot, slot + 1))
      members->setCurrentRow(slot + 1);
  } else if (name.startsWith(QLatin1String("mbtnAleDymDel"))) {
    if (slot >= 0) {
      model.SetNetMember(net, slot, QString());
      members->setCurrentRow(slot);
    }
  }
}

void TfrmSharedSetupAle::mfcbxTrxTypChange() {
  const TAleTrxControls c = AleTrxControls(model.TrxTyp());
  frmTrx->setRowVisible(asedtIcomAdr_, c.address);
  frmTrx->setRowVisible(mfcbxTrxBaud, c.baud);
  frmTrx->setRowVisible(mfcbxTrxLevel, c.level);
  frmTrx->setRowVisible(mfcbxTrxVfo, c.vfo);
  Label10Click();
  // ALE scanning needs radio control; the rule runs on every change of the
  // radio row and of the MyCall, and after every load.
  model.SwitchScanOffWithoutRadio();
  mbtnAleScanOn->SetDown(model.bolAleScanOn);
}

void TfrmSharedSetupAle::Label10Click() {
  Label10->setText(TrxPreviewText(model.TrxTyp(), model.TrxBaudRate(), model.intTrxCiv, model.TrxVfoText(),
                                  model.TrxLevelText()));
}

void TfrmSharedSetupAle::MyButton1Click() {
  for (int net = 0; net < kAleNetsShown; ++net) {
    const QString def = model.BuildNetDefinition(net);
    platform::ShowMessage(QStringLiteral("Net Index %1 = \"%2\"")
                              .arg(QString::number(net),
                                   def.isEmpty() ? QStringLiteral("NOT DEFINED") : QStringLiteral("ale net ") + def));
  }
}

void TfrmSharedSetupAle::MyButton2Click() {
  if (!CommitGroup()) return;  // the script shows the group id in the edit
  TfrmSharedAleScriptEdit* editor = ScriptEditor();
  const QString script = SetupToScript(model).join(QLatin1Char('\n'));
  editor->SetScript(script);
  strlSetupScript.clear();
  if (editor->ShowModal() != mrOk) return;
  const QString edited = editor->Script();
  strlSetupScript = edited.split(QLatin1Char('\n'));
  // The script cannot carry everything the setup holds (comment lines,
  // letter case, unused channels' group ids): OK on the script as it was
  // shown gives back the setup exactly as it was.
  if (edited == script) return;
  ScriptToSetup(model, strlSetupScript);
  ShowReloaded();
}

// ---- edits that reach the model ----

bool TfrmSharedSetupAle::CommitGroup() {
  const QString text = aedtGroup->text();
  if (text == QString::number(model.Group())) return true;
  bool ok = false;
  const qlonglong v = text.trimmed().toLongLong(&ok);
  if (ok && v >= 0 && v <= 255 && model.SetGroup(static_cast<int>(v))) {
    aedtGroup->setText(QString::number(v));
    return true;
  }
  // Refused, never cut down: the edit shows the group id that stands.
  // Set back before the message, whose window takes the focus.
  aedtGroup->setText(QString::number(model.Group()));
  MyMsgError(ok ? QStringLiteral("Group ID %1 out of range (0..255)!").arg(text)
                : QStringLiteral("'%1' is not a valid integer value.").arg(text));
  return false;
}

void TfrmSharedSetupAle::MyCallChange() {
  model.SelectMyCall(mfcbxMyCalls->currentText());
  ShowNetAvaCalls();
  mfcbxTrxTypChange();
}

// One command per line; the line end after the last line starts no new one.
// The document's own text, not the plain text the memo gives, which turns
// the no-break blank of Windows-1252 into a plain one; a line separator
// (Shift+Return) ends a line as a paragraph break does.
void TfrmSharedSetupAle::AdvParaChange() {
  QString text = memAdvPara->document()->toRawText();
  text.replace(QChar(QChar::ParagraphSeparator), QLatin1Char('\n'));
  text.replace(QChar(QChar::LineSeparator), QLatin1Char('\n'));
  QStringList lines;
  if (!text.isEmpty()) lines = text.split(QLatin1Char('\n'));
  if (lines.size() > 1 && lines.back().isEmpty()) lines.removeLast();
  if (lines.size() <= kAleAdvLinesMax) {
    model.SetAdvLines(lines);
    strAdvText = text;
    return;
  }
  // More lines than the setup holds (and a settings file gives back):
  // the edit is refused as a whole, as input the modem cannot take is,
  // and the cursor goes back to about where the edit began.  The memo is
  // set back before the model's message, whose box takes the focus.
  const int grown = static_cast<int>(text.size() - strAdvText.size());
  const int position = memAdvPara->textCursor().position() - grown;
  bolShowing = true;
  memAdvPara->setPlainText(strAdvText);
  bolShowing = false;
  QTextCursor cursor = memAdvPara->textCursor();
  cursor.setPosition(std::clamp(position, 0, static_cast<int>(strAdvText.size())));
  memAdvPara->setTextCursor(cursor);
  model.SetAdvLines(lines);  // refused: says why
}

// The header shows the program's icon: the main window's, which this
// window takes over as its parent's, or the application's.
void TfrmSharedSetupAle::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  const QIcon icon = windowIcon();
  if (!icon.isNull()) imgIcon->setPixmap(icon.pixmap(16, 16));
  imgIcon->setVisible(!icon.isNull());
}

// A borderless window over the main window needs an edge of its own.
void TfrmSharedSetupAle::paintEvent(QPaintEvent* event) {
  QDialog::paintEvent(event);
  QPainter p(this);
  p.setPen(QColor(0x80, 0x80, 0x80));
  p.drawRect(rect().adjusted(0, 0, -1, -1));
}
