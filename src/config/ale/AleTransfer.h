#pragma once
// The transfer of the ALE setup into the modem, and what the modem start
// and stop need of the setup, on a plain TAleSetup.  Every line leaves as
// ESC, command text (Windows-1252) and CR; a 200 ms pause follows every
// fifth line sent, counted across all initialisations and
// de-initialisations of this object's life, and the full transfer ends
// with "ale sap" and a 5 s wait for the modem to store the setup.

#include "config/ale/AleSetup.h"
#include "config/ale/AleSetupAccess.h"

#include <functional>

struct TAleLineSink;

class TAleSetupAccess : public IAleSetupAccess {
 public:
  // `setup` must outlive this object.
  explicit TAleSetupAccess(TAleSetup& setup) : model(setup) {}

  // Reads settings_ale.ini into the setup; the setup's OnLoaded runs
  // afterwards, also when the read fails (the defaults stand then) before
  // the error leaves.
  void LoadSetup(const QString& fileName, const QString& myCall) override;
  quint16 AleSetupId() const override { return model.worAleSetupId; }
  bool AleSap() const override { return model.bolAleSap; }
  // An unset `out` reports "Error: AleTermOut not assigned!", else an
  // unset `wait` "Error: AleWait not assigned!"; nothing is sent then.
  void InitialAle(const QByteArray& myCall, bool full, const TAleTermOut& out, const TAleWait& wait) override;
  void DeInitialAle(const TAleTermOut& out, const TAleWait& wait) override;
  void SaveSetupId(const QString& fileName, quint16 id) override;
  bool AleOn() const override { return model.bolAleOn; }
  int TrxTypIndex() const override { return model.TrxTyp(); }
  QByteArray GetUsedAleTrx() const override { return model.GetUsedAleTrx(); }

  TAleSetup& Setup() { return model; }
  // Lines sent since the last pause.
  int LinesSincePause() const { return bytCmdOutToWait; }

  static constexpr int kPauseEvery = 5;
  static constexpr int kPauseMs = 200;
  static constexpr int kSapWaitMs = 5000;

 private:
  void Send(const QString& command, const TAleTermOut& out, const TAleWait& wait);
  // Hands `generate` a sink that sends every line it makes; false, with
  // the error reported and nothing sent, when `out` or `wait` is unset.
  bool SendGenerated(const TAleTermOut& out, const TAleWait& wait,
                     const std::function<void(const TAleLineSink&)>& generate);

  TAleSetup& model;
  quint8 bytCmdOutToWait = 0;
};
