// Identification of the modem in terminal mode.
#include "console/Main.h"
#include "console/hostmode/KvxIdent.h"
#include "foundation/MyTools.h"
#include "platform/Cp1252.h"

void TfrmMain::ReadKvxInfo() {
  ResetKvxIdent(DeviceData);
  if (!ComLanOpen()) return;
  AddLogInfo(QStringLiteral("Try to read KVX Information..."));
  WaitMs(500);
  // Clearing the old answers before raising bolRecKvxAns means only the lines that arrive after
  // these commands are handed to ParseKvxIdent.
  strlKvxAnswer.clear();
  bolRecKvxAns = true;
  SendComLan(QByteArray("\x1b" "VER ##\r"));
  SendComLan(QByteArray("\x1b" "SYS SERN\r"));
  WaitMs(750);
  // The flag comes down after the 750 ms wait, so answers arriving later are not taken into
  // strlKvxAnswer.
  bolRecKvxAns = false;
  if (!ParseKvxIdent(strlKvxAnswer, DeviceData)) return;
  AddLogInfo(QStringLiteral("%1 found (bios:%2 / firmware:%3)")
                 .arg(platform::FromCp1252(DeviceData.astrKvxTyp), platform::FromCp1252(DeviceData.astrKvxBiosVer),
                      platform::FromCp1252(DeviceData.astrKvxFirmVer)));
}

bool TfrmMain::IsHalvikFamily() const { return IsHalvikModel(DeviceData.bytKvxTyp); }
