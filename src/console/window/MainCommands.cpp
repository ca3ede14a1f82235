// The main window's smaller operator commands: the chat popup menu, the
// debug panel's buttons, the hidden REMOTE and SCAN switches behind F11 and
// F12, and the double clicks that reset or reveal debug displays.
#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <utility>


#include "console/window/Main.h"
#include "console/window/MainGuard.h"
#include "foundation/controls/ProgramLooks.h"
#include "foundation/controls/WindowTools.h"
#include "platform/RichView.h"

namespace {

// Key preview: the window's keys work in every one of its controls, the
// input editor included, and do not reach the control.  Other windows (the
// command window, menus, dialogs) keep their keys.
class TKeyPreview final : public QObject {
 public:
  explicit TKeyPreview(TfrmMain& m) : QObject(&m), m_(m) { qApp->installEventFilter(this); }
  ~TKeyPreview() override { qApp->removeEventFilter(this); }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (w == nullptr || w->window() != &m_) return false;
    return m_.FormKey(static_cast<QKeyEvent*>(event)->key());
  }

 private:
  TfrmMain& m_;
};

}  // namespace

// Double clicks on the labels and clicks on the command bar's background.
class TMainCommandFilter final : public QObject {
 public:
  explicit TMainCommandFilter(TfrmMain& m) : QObject(&m), m_(m) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonDblClick) {
      if (watched == m_.lblKvxTyp) {
        m_.lblKvxTypDblClick();
        return true;
      }
    }
    // The bar's background only: a press that a control passed on to its
    // parent is not a click on the bar.
    if (event->type() == QEvent::MouseButtonPress && watched == m_.mpnlCommandBar &&
        m_.mpnlCommandBar->childAt(static_cast<QMouseEvent*>(event)->position().toPoint()) == nullptr)
      m_.RequestStatusRedraw();
    return QObject::eventFilter(watched, event);
  }

 private:
  TfrmMain& m_;
};

void TfrmMain::BuildCommands() {
  // Chat popup menu of the input editor and the two chat views.
  apmnuChat = new QMenu(this);
  apmnuChat->setObjectName(QStringLiteral("apmnuChat"));
  mnuCopy = apmnuChat->addAction(QStringLiteral("Copy"), this, [this] { ChatMenuCopy(); });
  mnuPaste = apmnuChat->addAction(QStringLiteral("Paste"), this, [this] { ChatMenuPaste(); });
  apmnuChat->addSeparator();
  mnuClear = apmnuChat->addAction(QStringLiteral("Clear"), this, [this] { ChatMenuClear(); });
  mnuClearAll = apmnuChat->addAction(QStringLiteral("Clear All"), this, [this] { ChatMenuClearAll(); });
  mnuCopy->setObjectName(QStringLiteral("mnuCopy"));
  mnuPaste->setObjectName(QStringLiteral("mnuPaste"));
  mnuClear->setObjectName(QStringLiteral("mnuClear"));
  mnuClearAll->setObjectName(QStringLiteral("mnuClearAll"));
  for (QWidget* w : std::initializer_list<QWidget*>{mimMain, rvKvx, rvDuplex}) {
    w->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(w, &QWidget::customContextMenuRequested, this, [this, w](const QPoint& pos) {
      PrepareChatMenu(w);
      apmnuChat->popup(w->mapToGlobal(pos));
    });
  }

  // REMOTE and SCAN: hidden switches that F11 and F12 click.  They show the
  // core's state: a click goes to the core, which toggles and shows it.
  new TKeyPreview(*this);
  mbtnRemote = new TMyButton(QStringLiteral("REMOTE"), mpnlCommandBar);
  mbtnRemote->setObjectName(QStringLiteral("mbtnRemote"));
  mbtnRemote->SetChecker(true);
  mbtnRemote->setToolTip(QStringLiteral("Turn remote on/off [F11]"));
  mbtnRemote->setVisible(false);
  mbtnScan = new TMyButton(QStringLiteral("SCAN"), mpnlCommandBar);
  mbtnScan->setObjectName(QStringLiteral("mbtnScan"));
  mbtnScan->SetChecker(true);
  mbtnScan->setToolTip(QStringLiteral("Turn scanner on/off [F12]"));
  mbtnScan->setVisible(false);
  connect(mbtnRemote, &TMyButton::OnClick, this, [this] {
    mbtnRemote->SetDown(Core().RemoteDown());
    Core().ClickRemote();
  });
  connect(mbtnScan, &TMyButton::OnClick, this, [this] {
    mbtnScan->SetDown(Core().ScanDown());
    Core().ClickScan();
  });

  // Debug panel buttons.
  mbtnMms = new QPushButton(QStringLiteral("MMS"), mpnlDesigner);
  mbtnMms->setObjectName(QStringLiteral("mbtnMms"));
  mbtnMmc = new QPushButton(QStringLiteral("MMC"), mpnlDesigner);
  mbtnMmc->setObjectName(QStringLiteral("mbtnMmc"));
  MyButton1 = new QPushButton(QStringLiteral("qrg"), mpnlDesigner);
  MyButton1->setObjectName(QStringLiteral("MyButton1"));
  for (QWidget* w : std::initializer_list<QWidget*>{mbtnMms, mbtnMmc, MyButton1}) AddDebugControl(w);
  // MMS and MMC have no action of their own.
  connect(MyButton1, &QPushButton::clicked, this, [this] { ShowSmartMsg(QStringLiteral("connected")); });

  auto* filter = new TMainCommandFilter(*this);
  for (QObject* o : std::initializer_list<QObject*>{lblKvxTyp, mpnlCommandBar})
    o->installEventFilter(filter);
}

// ---- chat popup menu ----

void TfrmMain::PrepareChatMenu(QWidget* control) {
  wChatMenuOn = control;
  mnuPaste->setVisible(control == mimMain);
}

void TfrmMain::ChatMenuCopy() {
  QString text;
  if (wChatMenuOn == mimMain) {
    text = mimMain->textCursor().selectedText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  } else if (auto* rv = qobject_cast<TRichView*>(wChatMenuOn)) {
    text = rv->GetSelectedText();
  } else {
    return;
  }
  CopyToClipboard(text);
}

void TfrmMain::ChatMenuPaste() {
  if (wChatMenuOn != mimMain) return;
  const QClipboard* clip = QGuiApplication::clipboard();
  if (clip == nullptr) return;
  ChatPaste(clip->text());
}

void TfrmMain::ChatMenuClear() {
  if (wChatMenuOn == mimMain) {
    mimMain->clear();
  } else if (auto* rv = qobject_cast<TRichView*>(wChatMenuOn)) {
    rv->Clear();
    rv->update();
  }
}

void TfrmMain::ChatMenuClearAll() {
  mimMain->clear();
  for (TRichView* rv : {rvKvx, rvDuplex}) {
    rv->Clear();
    rv->update();
  }
}

// ---- REMOTE and SCAN ----

bool TfrmMain::CommandKey(int key) {
  if (key == Qt::Key_F11) {
    mbtnRemote->Click();
    return true;
  }
  if (key == Qt::Key_F12) {
    mbtnScan->Click();
    return true;
  }
  return false;
}

// ---- debug displays ----

void TfrmMain::lblKvxTypDblClick() {
  if (bytHidden < 255) ++bytHidden;
  if (bytHidden < 3) return;
  QApplication::beep();
  for (QWidget* w : statusRow->RequestLamps()) w->setVisible(true);
}


void TfrmMain::WireOperatorSwitches() {
  using app::TOperatorSwitch;
  // A button turns itself over on a click: it goes back to the core's
  // state, and the core's turn shows the new one.
  for (auto [button, sw] : {std::pair{mbtnDuplex, TOperatorSwitch::Duplex},
                            std::pair{mbtnAleOnly, TOperatorSwitch::AleOnly}}) {
    connect(button, &TMyButton::OnClick, this, [this, button, sw] {
      button->SetDown(Core().SwitchDown(sw));
      Core().ClickSwitch(sw);
    });
  }
  for (auto [button, sw] : {std::pair{statusRow->BinButton(), TOperatorSwitch::Bin},
                            std::pair{mbtnErrBinRx, TOperatorSwitch::ErrBinRx}}) {
    connect(button, &QPushButton::clicked, this, [this, button, sw] {
      button->setChecked(Core().SwitchDown(sw));
      Core().ClickSwitch(sw);
    });
  }
  for (TOperatorSwitch sw :
       {TOperatorSwitch::Bin, TOperatorSwitch::ErrBinRx, TOperatorSwitch::Duplex, TOperatorSwitch::AleOnly})
    ShowSwitchDown(sw, Core().SwitchDown(sw));
}

void TfrmMain::ShowSwitchDown(app::TOperatorSwitch sw, bool down) {
  switch (sw) {
    case app::TOperatorSwitch::Bin: statusRow->BinButton()->setChecked(down); break;
    case app::TOperatorSwitch::ErrBinRx: mbtnErrBinRx->setChecked(down); break;
    case app::TOperatorSwitch::Duplex: mbtnDuplex->SetDown(down); break;
    case app::TOperatorSwitch::AleOnly: mbtnAleOnly->SetDown(down); break;
  }
}
