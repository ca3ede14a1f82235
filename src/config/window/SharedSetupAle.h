#pragma once
// The ALE setup window.  It edits the operator's ALE setup (TAleSetup)
// that it is given and that its owner keeps with its file, shows the setup
// in its tabs and hands every edit to the model at once; the lists are
// redrawn whenever the model says they changed, and the whole window when
// the model was loaded anew (by its owner or by the modem start).

#include <QDialog>
#include <QPointer>
#include <QStringList>

#include "config/ale/AleSetup.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QFormLayout;
class QPlainTextEdit;
class QVBoxLayout;
class QSpinBox;
class QTabWidget;
class TMyButton;
class TMyFlatCombobox;
class TMyLabel;
class TMyPanel;
class TfrmSharedAleScriptEdit;

class TfrmSharedSetupAle : public QDialog {
  Q_OBJECT

  // Declared first: the public references below are bound to it.
  TAleSetup& model;

 public:
  // `setup` must outlive the window.  A load of it shows in the window,
  // no list line selected.
  explicit TfrmSharedSetupAle(TAleSetup& setup, QWidget* parent = nullptr);
  ~TfrmSharedSetupAle() override;

  void SetTitleHtml(const QString& html);
  // Shows the window modally; mrOk when it closed with OK.
  int ShowModal();

  TAleSetup& Setup() { return model; }
  const TAleSetup& Setup() const { return model; }
  // The script editor the window opens: the one it was handed (the
  // program's), or a window of its own when it has none.
  TfrmSharedAleScriptEdit* ScriptEditor();
  // Hands the window the program's script editor; the window does not own
  // it and forgets it when it goes.
  void SetScriptEditor(TfrmSharedAleScriptEdit* editor);

  // SETUP/ID and SETUP/SAP as last loaded (the model's fields).
  quint16& worAleSetupId = model.worAleSetupId;
  bool& bolAleSap = model.bolAleSap;
  // The script lines of the last editor session closed with OK (none when
  // the last one was cancelled).
  const QStringList& SetupScript() const { return strlSetupScript; }

  // The edit buttons of the Channels, Own and Other Calls tabs.  Public
  // for what a click cannot reach: a button stays disabled where it has
  // nothing to act on, and its handler still refuses it with a message.
  void MyButtonClick(TMyButton* sender);

 protected:
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 public Q_SLOTS:
  // OK first takes over the group id; a refused one keeps the window open.
  void done(int result) override;

 private:
  // ---- controls ----
  // Each carries its member name as its object name, which is how tests
  // find them; nothing outside the window reaches them.
  TMyPanel* mpnlHeader = nullptr;
  QLabel* imgIcon = nullptr;
  QLabel* htmLblPrgName = nullptr;
  TMyButton* mbtnClose = nullptr;
  QTabWidget* apctrlMain = nullptr;
  TMyButton* mbtnOk = nullptr;
  TMyButton* mbtnAbort = nullptr;

  // "Main"
  QWidget* atabMain = nullptr;
  TMyButton* mbtnAleOn = nullptr;
  TMyButton* mbtnAleScanOn = nullptr;
  TMyButton* mbtnAleSounding = nullptr;
  TMyButton* mbtnAleOff = nullptr;
  TMyButton* MyButton2 = nullptr;  // script editor

  // " Radio "
  QWidget* atabTrx = nullptr;
  TMyFlatCombobox* mfcbxTrxTyp = nullptr;
  QLabel* lblTrxBaud = nullptr;
  TMyFlatCombobox* mfcbxTrxBaud = nullptr;
  QLabel* lblIcomAdr = nullptr;
  QSpinBox* asedtIcomAdr_ = nullptr;
  QLabel* lblTrxVfo = nullptr;
  TMyFlatCombobox* mfcbxTrxVfo = nullptr;
  QLabel* lblTrxLevel = nullptr;
  TMyFlatCombobox* mfcbxTrxLevel = nullptr;
  QLabel* Label10 = nullptr;  // radio preview

  // "Channels"
  QWidget* atabChn = nullptr;
  QListWidget* lbxChn = nullptr;
  QLineEdit* aedtFreq = nullptr;
  QLineEdit* aedtChnGroupId = nullptr;
  TMyButton* mbtnChnUp = nullptr;
  TMyButton* mbtnChnDown = nullptr;
  TMyButton* mbtnChnStore = nullptr;
  TMyButton* mbtnChnDel = nullptr;

  // "Own"
  QWidget* atabOwn = nullptr;
  QListWidget* lbxOwnCalls = nullptr;
  QLineEdit* aedtOwnCall = nullptr;
  TMyButton* mbtnOwnCallUp = nullptr;
  TMyButton* mbtnOwnCallDown = nullptr;
  TMyButton* mbtnOwnCallStore = nullptr;
  TMyButton* mbtnOwnCallDel = nullptr;
  TMyFlatCombobox* mfcbxMyCalls = nullptr;
  QLineEdit* aedtGroup = nullptr;

  // "Other Calls"
  QWidget* atabOth = nullptr;
  QListWidget* lbxOthCalls = nullptr;
  QLineEdit* aedtOthCall = nullptr;
  QLineEdit* aedtOthTt = nullptr;
  QLineEdit* aedtOthWrt = nullptr;
  TMyButton* mbtnOthCallUp = nullptr;
  TMyButton* mbtnOthCallDown = nullptr;
  TMyButton* mbtnOthCallStore = nullptr;
  TMyButton* mbtnOthCallDel = nullptr;

  // "Net": the three net tabs are built at creation and found by name
  // (atabAleDymNet<i>, lbxAleDymNetAva<i>, lbxAleDymNetNet<i>, ...).
  QWidget* atabNet = nullptr;
  QTabWidget* apctrlDynNet = nullptr;
  TMyButton* MyButton1 = nullptr;  // debug view of the net lines

  // "Advanced"
  QWidget* atabAdv = nullptr;
  QPlainTextEdit* memAdvPara = nullptr;

  // ---- handlers ----
  void lbxClick(QListWidget* sender);
  void MyButtonDynClick(TMyButton* sender);
  void mfcbxTrxTypChange();
  void Label10Click();
  void MyButton1Click();
  void MyButton2Click();

  void BuildComponents();
  void NameControls();
  // One builder per tab, in the order of the tabs.
  void BuildMainTab();
  void BuildRadioTab();
  void BuildChannelsTab();
  void BuildOwnTab();
  void BuildOtherCallsTab();
  void BuildNetTab();
  void BuildAdvancedTab();
  void CreateAleNetTabs();
  // A tab with a list on the left and, on the right, an area for the edits
  // above the Up, Down, Store and Delete buttons; `column` is that right
  // column.
  QWidget* BuildListTab(const QString& title, QListWidget* list, QWidget*& editArea, QVBoxLayout*& column,
                        TMyButton*& up, TMyButton*& down, TMyButton*& store, TMyButton*& del);

  // Redrawing from the model.
  void ShowSetup();
  void ShowReloaded();
  void ShowList(TAleSetup::TList list);
  void ShowAleChannels();
  void ShowOwnCalls();
  void ShowOtherCalls();
  void ShowAleNets();
  void ShowNetAvaCalls();
  void ShowRadio();

  // Edits that reach the model.
  bool CommitGroup();
  void MyCallChange();
  void AdvParaChange();

  QListWidget* NetList(const char* prefix, int net);

  QStringList strlSetupScript;
  QFormLayout* frmTrx = nullptr;  // the rows of the Radio tab
  QPointer<TfrmSharedAleScriptEdit> frmScriptEdit;  // handed in; not owned
  TfrmSharedAleScriptEdit* frmOwnScriptEdit = nullptr;
  bool bolShowing = false;  // controls are being set from the model
  // The Advanced tab's text the model last took, to go back to when an
  // edit is refused.
  QString strAdvText;
};
