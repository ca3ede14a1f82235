/*
 * Loads and saves settings.ini in the program folder through platform::TIniFile, and leaves the
 * key-by-key work to the config read and write helpers. Load reads the record, clears a broadcast
 * id outside 0..199 and reports it to the handler, reads the autostart entry and then applies the
 * build's fixed choices, in that order. Save collects the autostart and file failures and raises
 * them together as one error.
 */
#include "config/SettingsFile.h"

#include <QStringList>
#include <exception>
#include <utility>

#include "foundation/MyTools.h"
#include "platform/IniFile.h"
#include "platform/Runtime.h"

TSettingsFile::TSettingsFile(QString programDir, QString programName, QString programPath, TErrorHandler onError)
    : programDir_(std::move(programDir)),
      programName_(std::move(programName)),
      programPath_(std::move(programPath)),
      onError_(std::move(onError)) {}

QString TSettingsFile::FileName() const { return programDir_ + QStringLiteral("settings.ini"); }

TSettingsLoad TSettingsFile::Load() const {
  TSettingsLoad load;
  {
    const platform::TIniFile ini(FileName());
    if (ini.ReadFailed()) load.readError = ini.ReadError();
    load.settings = ReadSettings(ini);
  }
  TSettings& s = load.settings;
  if (!ValidBroadcastId(s.strMyBc)) {
    s.strMyBc.clear();
    if (onError_) onError_(QStringLiteral("Invalid Broadcast ID!"));
  }
  // The file has no autostart key, so this is set after the read. ApplyFixedSettings runs last, so
  // its choices replace whatever the file held.
  s.bolAutorun = AutostartExists(programName_);
  ApplyFixedSettings(s);
  return load;
}

void TSettingsFile::Save(const TSettings& s) const {
  QStringList errors;
  platform::TIniFile ini(FileName());
  WriteSettingsPrg(ini, s);
  // The autostart entry sits between the program keys and the rest; when
  // it cannot be written, the file is still written whole and the failure
  // is reported with it.
  try {
    if (s.bolAutorun)
      SetAutostart(programName_, programPath_);
    else
      DeleteAutostart(programName_);
  } catch (const std::exception& e) {
    errors << QString::fromLocal8Bit(e.what());
  }
  WriteSettingsRest(ini, s);
  try {
    ini.UpdateFile();
  } catch (const std::exception& e) {
    errors << QString::fromLocal8Bit(e.what());
  }
  if (!errors.isEmpty()) throw platform::PlatformError(errors.join(QLatin1Char('\n')).toStdString());
}

void TSettingsFile::SaveExit(const TExitSettings& exit, bool loadInTray) const {
  platform::TIniFile ini(FileName());
  WriteSettingsExit(ini, exit, loadInTray);
  ini.UpdateFile();
}
