#pragma once
// The program's windows, created once by the program entry in a fixed order.
// Only the program entry (and tests standing in for it) reach them here;
// it hands every other window what it needs of them.

#include "console/common/ProgramName.h"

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
