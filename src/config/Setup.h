#pragma once
// The settings window.  Its controls and public fields are the settings
// model: the rest of the program reads them when it needs a value.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QWidget;

class TfrmSetup : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmSetup(QWidget* parent = nullptr);
  ~TfrmSetup() override;

  void LoadSetup();
  void SaveSetup();
  void SaveSetupExit();
  // Applies this build's fixed choices to the window (the main window's
  // SetApplicationCaption calls it with the title line).
  void ApplyFixedChoices(const QString& titleHtml);
  QString MyCall() const;
  int ShowModal();

  // Public fields of the settings model (read-only keys of settings.ini).
  bool bolKvxAnsOn = false;
  bool bolKvxHmLogOn = false;
  bool bolPrgAnsOn = false;
  bool bolDebugOn = false;
  bool bolDebugMsgOn = false;
  bool bolAdvLogOn = false;
  bool bolLoadInTray = false;
  bool bolReadAdw = false;
  quint8 bytAntPort = 0;
  quint8 bytCntSeaCrt = 255;

  // Tab " Program ".
  QSpinBox* asedtFontSize = nullptr;
  QPushButton* mbtnAutorun = nullptr;
  QPushButton* mbtnKvxOn = nullptr;
  QPushButton* mbtnPlaySound = nullptr;
  QComboBox* mfcbxModem = nullptr;
  QComboBox* mfcbxSPK = nullptr;
  QPushButton* mbtnCode = nullptr;
  // Tab "Modem / ALE".
  QComboBox* mfcbxComLan = nullptr;
  QSpinBox* asedtKvxPort = nullptr;
  QComboBox* aedtKvxDevice = nullptr;  // serial device path (KVX/KvxDevice)
  QComboBox* mfcbxKvxBaud = nullptr;
  QLineEdit* aedtKvxIp = nullptr;
  QSpinBox* asedtKvxIpPort = nullptr;
  QLineEdit* aedtKvxMyCall = nullptr;
  QLineEdit* aedtBC = nullptr;
  QSpinBox* asedtPska = nullptr;
  QSpinBox* asedtFska = nullptr;
  QSpinBox* asedtKvxTxd = nullptr;
  QSpinBox* asedtCsd = nullptr;
  QPushButton* mbtnShowAle = nullptr;
  QPushButton* mbtnCopyModemInfo = nullptr;
  QComboBox* mfcbxTrxAccess = nullptr;

  QLabel* htmLblPrgName = nullptr;
  QTabWidget* apctrlSetup = nullptr;
  QWidget* atabPrg = nullptr;
  QWidget* atabModem = nullptr;
  QWidget* atabTrx = nullptr;
  QWidget* atabStn = nullptr;
  QWidget* atabSeaChart = nullptr;

 private:
  void BuildComponents();
  void mfcbxModemChange();
  void mfcbxComLanChange();
  bool bolSetupLoaded = false;
  bool bolCmdLineHandled = false;
};

extern TfrmSetup* frmSetup;
