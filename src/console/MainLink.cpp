// The modem link of the main window.
#include "console/Main.h"

bool TfrmMain::ComLanOpen() const { return false; }

void TfrmMain::SendComLan(const QByteArray&) {}
