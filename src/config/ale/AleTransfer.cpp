#include "config/ale/AleTransfer.h"

#include "config/ale/AleScript.h"
#include "platform/Cp1252.h"

void TAleSetupAccess::LoadSetup(const QString& fileName, const QString& myCall) {
  model.LoadSetup(fileName, myCall);
}

void TAleSetupAccess::SaveSetupId(const QString& fileName, quint16 id) { model.SaveSetupId(fileName, id); }

void TAleSetupAccess::Send(const QString& command, const TAleTermOut& out, const TAleWait& wait) {
  // No MyCall chosen (or such a line among the advanced ones): the modem
  // would take the empty call, so the line stays here and the operator is
  // told.  The script shows it, to be filled in there.
  if (AleLacksItsCall(command)) {
    model.Report(QStringLiteral("ALE command without its call not sent: ") + AleTrim(command));
    return;
  }
  out(QByteArray("\x1b") + platform::ToCp1252(command) + '\r');
  // The modem's input buffer takes five lines; the pause lets it work
  // them off.
  if (++bytCmdOutToWait >= kPauseEvery) {
    wait(kPauseMs);
    bytCmdOutToWait = 0;
  }
}

bool TAleSetupAccess::SendGenerated(const TAleTermOut& out, const TAleWait& wait,
                                    const std::function<void(const TAleLineSink&)>& generate) {
  if (!out) {
    model.Report(QStringLiteral("Error: AleTermOut not assigned!"));
    return false;
  }
  if (!wait) {
    model.Report(QStringLiteral("Error: AleWait not assigned!"));
    return false;
  }
  TAleLineSink sink;
  sink.Header = [](const QString&) {};
  sink.Line = [&](const QString& l) { Send(l, out, wait); };
  generate(sink);
  return true;
}

void TAleSetupAccess::InitialAle(const QByteArray& /*myCall: "ale my" carries the setup's MyCall*/, bool full,
                                 const TAleTermOut& out, const TAleWait& wait) {
  if (!SendGenerated(out, wait, [&](const TAleLineSink& sink) { GenerateAleInitial(model, full, sink); })) return;
  if (full) {
    // The modem stores the setup and gives it a new id meanwhile.
    Send(QStringLiteral("ale sap"), out, wait);
    wait(kSapWaitMs);
  }
}

void TAleSetupAccess::DeInitialAle(const TAleTermOut& out, const TAleWait& wait) {
  SendGenerated(out, wait, [this](const TAleLineSink& sink) { GenerateAleDeInitial(model, sink); });
}
