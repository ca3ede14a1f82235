#pragma once

#include <QString>
// The program's windows, created once by the program entry in a fixed order
// and reachable from every part of the program, as the design expects.

class TfrmMain;
class TfrmSetup;
class TfrmCmd;
class TfrmCmdAns;
class TfrmInfo;
class TfrmSharedSetupAle;
class TfrmSharedAleScriptEdit;

extern TfrmMain* frmMain;
extern TfrmSetup* frmSetup;
extern TfrmCmd* frmCmd;
extern TfrmCmdAns* frmCmdAns;
extern TfrmInfo* frmInfo;
extern TfrmSharedSetupAle* frmSharedSetupAle;  // owned by the main window
extern TfrmSharedAleScriptEdit* frmSharedAleScriptEdit;

// The product name: application title, RUN hint, settings captions,
// autostart entry name, peer handshake line.
QString GetPrgName();
