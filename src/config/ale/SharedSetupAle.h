#pragma once
// The ALE setup window: its own model of the operator's ALE setup, kept in
// settings_ale.ini and carried into the modem as ALE command lines.

#include <QDialog>
#include <functional>

#include "config/ale/AleSetupAccess.h"

class QLabel;
class QPushButton;

class TfrmSharedSetupAle : public QDialog, public IAleSetupAccess {
  Q_OBJECT
 public:
  explicit TfrmSharedSetupAle(QWidget* parent = nullptr);

  void LoadSetup(const QString& fileName, const QString& myCall) override;
  void SaveSetup(const QString& fileName);
  void SetTitleHtml(const QString& html);
  int ShowModal();

  // ---- interface used by the modem start and stop ----
  // The ALE transfer into the modem is not built yet: these carry only what
  // the start and stop sequences rely on today (see the .cpp).
  quint16 AleSetupId() const override { return worAleSetupId; }
  bool AleSap() const override { return bolAleSap; }
  void InitialAle(const QByteArray& astrMyCall, bool bolFullInitial, const TAleTermOut& out,
                  const TAleWait& wait) override;
  void DeInitialAle(const TAleTermOut& out, const TAleWait& wait) override;
  // Records a completed transfer: the modem's setup id, marked transferred.
  void SaveSetupId(const QString& strFileName, quint16 worId) override;
  // The radio named by the ALE setup (row index of the radio type box, 0 =
  // "NO RADIO CONTROL") and its text.
  int TrxTypIndex() const override { return intTrxTyp; }
  QByteArray GetUsedAleTrx() const override;

  quint16 worAleSetupId = 0;
  bool bolAleSap = false;
  QPushButton* mbtnAleOn = nullptr;
  QLabel* htmLblPrgName = nullptr;

 private:
  int intTrxTyp = 0;
};
