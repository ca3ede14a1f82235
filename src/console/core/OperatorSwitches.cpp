/*
 * Stores each switch's state, shows every change on the view, and lets the peer consume a down ERR
 * BIN-RX once.
 */
#include "console/core/OperatorSwitches.h"

namespace app {

void TOperatorSwitches::Set(TOperatorSwitch sw, bool down) {
  down_[Index(sw)] = down;
  view_.ShowSwitchDown(sw, down);
}

bool TOperatorSwitches::TakeErrBinRx() {
  if (!Down(TOperatorSwitch::ErrBinRx)) return false;
  Set(TOperatorSwitch::ErrBinRx, false);
  return true;
}

}  // namespace app
