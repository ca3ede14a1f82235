#pragma once
// The one write into the connection record that tests have, like the
// staging calls of SessionProbe.h for the modem session.  Tests read the
// record through TConState::ConData() and change it through the
// connection's operations, as the program does.  The staging call below
// is for what no operation does alone: a real disconnect report also ends
// every transfer and empties the data queue, and a test of how the file
// transfer notices the connection gone during its own wait needs the
// connection gone with nothing else touched.

#include "console/peer/ConState.h"

namespace peer {

class TConProbe {
 public:
  // The connection is down; the rest of the record, the transfers and the
  // queues stay as they are.
  static void StageConnectionDropped(TConState& con) { con.conData_.bolConnected = false; }
};

}  // namespace peer

inline void StageConnectionDropped(peer::TConState& con) { peer::TConProbe::StageConnectionDropped(con); }
