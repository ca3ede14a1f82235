#pragma once
// The settings window.  It shows a settings record it is given in its
// controls for editing and hands the edited record back; the core reads
// and writes settings.ini around it (config/SettingsFile.h).  Nothing
// outside reads its controls.

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>

#include "config/ModemTest.h"
#include "config/Settings.h"
#include "foundation/ViewTimer.h"

#include "foundation/controls/MyButton.h"
#include "foundation/controls/MyFlatCombobox.h"
#include "foundation/controls/MyPanel.h"

class QFormLayout;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTabWidget;
class QWidget;
class ISettingsHost;

// The controls of one packet-modem variant's tab.
struct TPacketModemControls {
  QWidget* atab = nullptr;
  QSpinBox* asedtPort = nullptr;
  TMyFlatCombobox* mfcbxBaud = nullptr;
  QSpinBox* asedtMPort = nullptr;  // the packet-radio variant only
  QLineEdit* aedtMyCall = nullptr;
  TMyFlatCombobox* mfcbxMode = nullptr;
  QSpinBox* asedtTxd = nullptr;
  QSpinBox* asedtXa = nullptr;
  QSpinBox* asedtXf = nullptr;
  QSpinBox* asedtXr = nullptr;
};

class TfrmSetup : public QDialog {
  Q_OBJECT
 public:
  // `host` gives the program's name and folder and the modem tools'
  // session; `modemTimers` drive the test transmission's tick.
  explicit TfrmSetup(ISettingsHost* host = nullptr, QWidget* parent = nullptr,
                     TTimerSource modemTimers = QtTimerSource());
  ~TfrmSetup() override;

  // Shows `settings` in the controls; the keys no control edits are kept
  // as given.  The main window hands over every record the core loads.
  void ShowSettings(const TSettings& settings);
  // SETUP's dialog: shows `settings` and the window modally; on OK the
  // record as edited, else none.
  std::optional<TSettings> Edit(const TSettings& settings);
  // Applies this build's fixed choices to the window (the main window's
  // SetApplicationCaption calls it with the title line).
  void ApplyFixedChoices(const QString& titleHtml);
  // Shows the window modally; 1 when it closed with OK.
  int ShowModal();
  // OK, Cancel and the close cross: a tool's start waits, a running test
  // is ended before the window closes.
  void done(int result) override;
  // The program is shutting down: a shown window closes as with Cancel (a
  // running test ends with it, a tool that is starting first finishes its
  // start), then `then` runs; hidden, `then` runs at once.
  void CloseForShutdown(std::function<void()> then);

  // The record as the controls show it now (the keys no control edits as
  // given).
  TSettings EditedSettings() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // The controls.  Each carries its member name as its object name (the
  // packet-modem tabs' as "kvxPr.asedtTxd", "qnt.mfcbxBaud", ...), which is
  // how tests find them; nothing outside the window reaches them.

  // Title bar and buttons; the title bar and its label drag the window.
  TMyPanel* mpnlTitle = nullptr;
  QLabel* htmLblPrgName = nullptr;
  TMyButton* mbtnClose = nullptr;  // the close cross: Cancel
  TMyButton* mbtnOk = nullptr;
  TMyButton* mbtnCancel = nullptr;
  QTabWidget* apctrlSetup = nullptr;

  // Tab " Program ".
  QWidget* atabPrg = nullptr;
  QSpinBox* asedtFontSize = nullptr;
  TMyButton* mbtnAutorun = nullptr;
  TMyButton* mbtnKvxOn = nullptr;
  TMyButton* mbtnPlaySound = nullptr;
  TMyFlatCombobox* mfcbxModem = nullptr;
  TMyFlatCombobox* mfcbxSPK = nullptr;
  TMyButton* mbtnCode = nullptr;

  // Tab "Modem / ALE".
  QWidget* atabModem = nullptr;
  QWidget* MyPanel4 = nullptr;
  TMyFlatCombobox* mfcbxComLan = nullptr;
  QSpinBox* asedtKvxPort = nullptr;         // KVX/KvxPort: /dev/ttyS<n-1> without a device
  TMyFlatCombobox* aedtKvxDevice = nullptr; // serial device path (KVX/KvxDevice), editable
  TMyFlatCombobox* mfcbxKvxBaud = nullptr;
  QLineEdit* aedtKvxIp = nullptr;
  QSpinBox* asedtKvxIpPort = nullptr;
  QLineEdit* aedtKvxMyCall = nullptr;
  QLineEdit* aedtBC = nullptr;
  QSpinBox* asedtPska = nullptr;
  QSpinBox* asedtFska = nullptr;
  TMyButton* mbtnPskaTx = nullptr;  // modem test transmission
  TMyButton* mbtnFskaTx = nullptr;
  QSpinBox* asedtKvxTxd = nullptr;
  QSpinBox* asedtCsd = nullptr;
  TMyButton* mbtnShowAle = nullptr;
  TMyButton* mbtnCopyModemInfo = nullptr;  // modem information

  // Tab "Station" (hidden; its values come from the file).
  QWidget* atabStn = nullptr;
  TMyButton* mbtnCallAdd = nullptr;
  QLineEdit* aedtCallPrefix = nullptr;
  QLineEdit* aedtCallSuffix = nullptr;
  QLineEdit* aedtMyName = nullptr;
  QLineEdit* aedtMyLocation = nullptr;
  QLineEdit* aedtMyLocator = nullptr;
  TMyFlatCombobox* mfcbxStnTyp = nullptr;

  // Tabs of the packet-radio and TNC modem variants (hidden).
  TPacketModemControls kvxPr;
  TPacketModemControls qnt;

  // Tab " Radio " (hidden; radio control reaches no radio in this build).
  QWidget* atabTrx = nullptr;
  TMyFlatCombobox* mfcbxTrxTyp = nullptr;
  TMyFlatCombobox* mfcbxTrxAccess = nullptr;
  TMyFlatCombobox* mfcbxTrxBaud = nullptr;
  TMyFlatCombobox* mfcbxTrxLevel = nullptr;
  QSpinBox* asedtTrxPort = nullptr;
  TMyFlatCombobox* mfcbxTrxVcc = nullptr;
  QSpinBox* asedtTrxCiv = nullptr;  // shown in hexadecimal
  QSpinBox* asedtTrxDwell = nullptr;
  QSpinBox* asedtTrxRestart = nullptr;
  TMyButton* mbtnTrxIni = nullptr;
  TMyButton* mbtnScanOn = nullptr;

  // Tab " Sea Chart " (hidden).
  QWidget* atabSeaChart = nullptr;
  TMyFlatCombobox* mfcbxCrtAccess = nullptr;
  QSpinBox* asedtCrtPort = nullptr;
  TMyFlatCombobox* mfcbxCrtBaud = nullptr;
  TMyButton* mbtnCrtNmea = nullptr;
  TMyButton* mbtnCrtDbg = nullptr;

  void BuildComponents();
  void NameControls();
  // One builder per tab, in the order of the tabs.
  void BuildProgramTab();
  void BuildModemTab();
  void BuildStationTab();
  void BuildPacketModemTab(TPacketModemControls& c, const TPacketModemKind& kind, const QString& title);
  void BuildRadioTab();
  void BuildSeaChartTab();
  void FormShow();
  void FillSerialDevices();
  void mfcbxModemChange();
  void mfcbxComLanChange();
  void ShowControls(const TSettings& s);
  // One width for every label of the modem rows (the COM and LAN rows
  // replace each other without moving their fields).
  void EvenModemLabels();
  QString ProgramName() const;
  QString ProgramDir() const;

  QFormLayout* frmProgram = nullptr;  // the rows of the Program tab
  QFormLayout* frmModem = nullptr;    // the rows of MyPanel4
  QFormLayout* frmStation = nullptr;  // the rows of the Station tab
  // The modem tools' state onto the switches and buttons.
  void RefreshModemTools();
  void CreateModemTools(TTimerSource timers);

  ISettingsHost* host = nullptr;
  std::unique_ptr<IModemTestView> modemTestView;
  // The two modem tools behind the switches and the button (none without
  // a host that gives the modem session).
  std::unique_ptr<TModemTest> modemTest;
  std::optional<int> pendingDone;  // a close that waits for a tool
  TSettings settings;  // the record last given
};
