#pragma once
// What the modem start and stop need of the operator's ALE setup: its id
// and transfer mark, the transfer of the setup into the modem as ALE
// command lines, and the radio it names.  The lines leave through `out`
// (ESC, command text, CR each) and every pause goes through `wait`, so the
// caller decides how time passes.

#include <QByteArray>
#include <QString>
#include <functional>

using TAleTermOut = std::function<void(const QByteArray& line)>;
using TAleWait = std::function<void(int ms)>;

class IAleSetupAccess {
 public:
  virtual ~IAleSetupAccess() = default;

  // Reads settings_ale.ini; `myCall` is the station's own call.
  virtual void LoadSetup(const QString& fileName, const QString& myCall) = 0;
  // The setup id last confirmed by the modem, and whether the setup was
  // transferred (SAP) with it.
  virtual quint16 AleSetupId() const = 0;
  virtual bool AleSap() const = 0;
  // Full transfer, or the short form (mode, scanning, sounding only).
  virtual void InitialAle(const QByteArray& myCall, bool full, const TAleTermOut& out, const TAleWait& wait) = 0;
  virtual void DeInitialAle(const TAleTermOut& out, const TAleWait& wait) = 0;
  // Records the id the modem confirmed: ID and SAP in settings_ale.ini,
  // the rest of the file kept as it is.
  virtual void SaveSetupId(const QString& fileName, quint16 id) = 0;
  // "Start ALE Mode in RUN mode": calls are placed as ALE calls.
  virtual bool AleOn() const = 0;
  // The radio the ALE setup names (0 = no radio control) and its text.
  virtual int TrxTypIndex() const = 0;
  virtual QByteArray GetUsedAleTrx() const = 0;
};
