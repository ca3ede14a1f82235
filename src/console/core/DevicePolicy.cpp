/*
 * Turns settings into device and link choices. ModemChoice fixes the modem type, CRC host mode and
 * data channel 4 and sizes the call field, and ApplyModemChoice copies three of those fields into
 * the device data. ComLanOf and LinkConfig choose the link kind and its config, and ScanDwellTicks
 * converts a dwell time into timer ticks. No state is kept between calls.
 */
#include "console/core/DevicePolicy.h"

#include <QtGlobal>
#include <cmath>

namespace app {

TModemChoice ModemChoice(const TSettings& settings) {
  TModemChoice choice;
  choice.modemTyp = mtKvx;
  choice.crcHost = true;
  choice.dataChannel = 4;
  choice.levelHint = QStringLiteral("MIRBAK level");
  // The limit restricts typing; a longer call from the file stays whole.
  choice.hisCallMaxLength = qMax(8, static_cast<int>(settings.strHisCall.size()));
  return choice;
}

void ApplyModemChoice(const TModemChoice& choice, TDeviceData& device) {
  device.ModemTyp = choice.modemTyp;
  device.bolCrcHost = choice.crcHost;
  device.bytDatChn = choice.dataChannel;
}

TComLan ComLanOf(const TSettings& settings, TComLan current) {
  switch (settings.intComLan) {
    case 0:
      return clCom;
    case 1:
      return clLan;
    default:
      return current;
  }
}

std::optional<TLinkConfig> LinkConfig(const TSettings& settings, TComLan comLan) {
  if (comLan == clNil) return std::nullopt;
  TLinkConfig config;
  // Every kind that is not LAN is configured as serial; both the serial and the LAN fields are
  // filled either way.
  config.kind = comLan == clLan ? TLinkKind::Lan : TLinkKind::Serial;
  config.softwareHandshake = true;
  config.devicePath = settings.KvxDevicePath();
  config.baud = settings.KvxBaudRate();
  config.host = settings.strKvxIp.trimmed();
  config.port = static_cast<quint16>(settings.intKvxIpPort);
  return config;
}

int ScanDwellTicks(int dwellSeconds, int timerIntervalMs) {
  const int interval = qMax(1, timerIntervalMs);
  // An interval below 1 ms counts as 1. With 3 s and 250 ms this gives 12 ticks; with 2 s and 300
  // ms it gives 6.67, which rounds to 7.
  return static_cast<int>(std::nearbyint(dwellSeconds * 1000.0 / interval));
}

}  // namespace app
