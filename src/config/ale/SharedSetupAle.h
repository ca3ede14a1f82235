#pragma once
// The ALE setup window: its own model of the operator's ALE setup, kept in
// settings_ale.ini and carried into the modem as ALE command lines.

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;

// The event through which ALE command lines leave the window.
using TAleTermOut = std::function<void(const QByteArray& line)>;

class TfrmSharedSetupAle : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmSharedSetupAle(QWidget* parent = nullptr);

  void LoadSetup(const QString& fileName, const QString& myCall);
  void SaveSetup(const QString& fileName);
  void SetTitleHtml(const QString& html);
  int ShowModal();

  // ---- interface used by the modem start and stop ----
  // The ALE transfer into the modem is not built yet: these carry only what
  // the start and stop sequences rely on today (see the .cpp).
  void InitialAle(const QByteArray& astrMyCall, bool bolFullInitial);
  void DeInitialAle();
  // Records a completed transfer: the modem's setup id, marked transferred.
  void SaveSetupId(const QString& strFileName, quint16 worId);
  // The radio named by the ALE setup (row index of the radio type box, 0 =
  // "NO RADIO CONTROL") and its text.
  int TrxTypIndex() const { return intTrxTyp; }
  QByteArray GetUsedAleTrx() const;

  TAleTermOut OnAleTermOut;
  quint16 worAleSetupId = 0;
  bool bolAleSap = false;
  QPushButton* mbtnAleOn = nullptr;
  QLabel* htmLblPrgName = nullptr;

 private:
  int intTrxTyp = 0;
};
