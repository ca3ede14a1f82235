#pragma once
// The operator's switches the connection, the peer protocol and the file
// transfer read: B (hex dump of file bytes), ERR BIN-RX (one forced CRC
// failure of a received file), DUPLEX and ALE ONLY.  Their state is kept
// here; the window's buttons show it and hand on their clicks.

#include <array>

#include "console/peer/PeerPorts.h"

namespace app {

enum class TOperatorSwitch { Bin, ErrBinRx, Duplex, AleOnly };

// Where a switch's state shows (the window's button).
class IOperatorSwitchView {
 public:
  virtual ~IOperatorSwitchView() = default;
  virtual void ShowSwitchDown(TOperatorSwitch sw, bool down) = 0;
};

class TOperatorSwitches final : public peer::IPeerSwitches {
 public:
  explicit TOperatorSwitches(IOperatorSwitchView& view) : view_(view) {}

  bool Down(TOperatorSwitch sw) const { return down_[Index(sw)]; }
  // The operator's click: the switch turns over and shows.
  void Click(TOperatorSwitch sw) { Set(sw, !Down(sw)); }
  // The switch to `down`, shown.
  void Set(TOperatorSwitch sw, bool down);

  // ---- peer::IPeerSwitches ----
  bool DuplexOn() const override { return Down(TOperatorSwitch::Duplex); }
  bool AleOnlyDown() const override { return Down(TOperatorSwitch::AleOnly); }
  bool BinSwitchDown() const override { return Down(TOperatorSwitch::Bin); }
  bool TakeErrBinRx() override;

 private:
  static constexpr std::size_t Index(TOperatorSwitch sw) { return static_cast<std::size_t>(sw); }
  IOperatorSwitchView& view_;
  // The duplex view is always on in this build: DUPLEX starts down.
  std::array<bool, 4> down_{false, false, true, false};
};

}  // namespace app
