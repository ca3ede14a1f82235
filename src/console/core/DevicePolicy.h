#pragma once
// The device and link policy: what a settings record makes of the device
// data (modem type, CRC host mode, data channel, link kind, scan dwell) and
// of the link a start opens.  Window-free: the console core applies the
// settings through it (ApplySettings) and its session host builds the link
// from it.
//
// It needs the settings record and the link configuration, so it lives with
// the core; the main window only reads the modem choice the core returns.

#include <QString>
#include <cstdint>
#include <optional>

#include "config/Settings.h"
#include "console/common/Types.h"
#include "console/hostmode/KvxLink.h"

namespace app {

// The modem choice.  This build runs only the KVX modem, in CRC extended
// host mode with its data on channel 4, whatever the settings' (hidden,
// forced) modem list says: the other two variants have no start or stop.
struct TModemChoice {
  TModemTyp modemTyp = mtKvx;
  bool crcHost = true;
  std::uint8_t dataChannel = 4;
  QString levelHint;         // the hint of the main window's level lamp
  int hisCallMaxLength = 8;  // typing limit of the his-call edit
};
TModemChoice ModemChoice(const TSettings& settings);
// Writes the choice's device fields (type, CRC flag, data channel).
void ApplyModemChoice(const TModemChoice& choice, TDeviceData& device);

// The link kind that the settings' access (PRG/Aceess) selects: 0 COM/USB,
// 1 LAN.  An access outside the list leaves `current` as it was.
TComLan ComLanOf(const TSettings& settings, TComLan current);

// The link a start opens for `comLan`, none while no kind is chosen.  The
// serial device is KVX/KvxDevice, else /dev/ttyS<KvxPort-1>; terminal mode
// runs with the software handshake (host mode reopens without it).
std::optional<TLinkConfig> LinkConfig(const TSettings& settings, TComLan comLan);

// The scan dwell in scan timer ticks: TRX/DWELL seconds over the timer's
// interval (ms), to the nearest whole tick.  An interval below 1 ms counts
// as 1 ms.
int ScanDwellTicks(int dwellSeconds, int timerIntervalMs);

}  // namespace app
