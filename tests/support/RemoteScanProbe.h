#pragma once
// The REMOTE and SCAN sequences' one state that the program never reaches
// in this build: a scanner kept running.  Nothing fills a scan list, so
// the scanner stops at its first tick; what turning REMOTE off or leaving
// host mode does with a scanner that runs is tested from this state.

#include "console/core/RemoteScan.h"

namespace app {

class TRemoteScanProbe {
 public:
  // SCAN down without its sequence, as a scan list with frequencies would
  // keep the scanner running; the window's switch shows it.
  static void HoldScanDown(TRemoteScan& r) {
    r.bolScanDown = true;
    r.view_.ShowScanDown(true);
  }
};

}  // namespace app

inline void HoldScanDown(app::TRemoteScan& sequences) { app::TRemoteScanProbe::HoldScanDown(sequences); }
