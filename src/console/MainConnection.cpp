// Connection state of the main window.
#include "console/Main.h"

void TfrmMain::ChangeStatePro(TProStep step) { ProStep = step; }

bool TfrmMain::KvxHfConnected() const { return conData.bolConnected; }

void TfrmMain::NoOperationTimeout() { ChangeStatePro(psDiscMsg); }
