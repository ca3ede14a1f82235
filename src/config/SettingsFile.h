#pragma once
// settings.ini in the program folder and the autostart entry beside it:
// the load with its checks, the save of what the settings window edits and
// the save of the exit values.  It holds no widget; what a load finds
// wrong goes to the handler it is made with, and the caller decides how
// the operator is told.

#include <QString>
#include <functional>

#include "config/Settings.h"

// A load's result: the record, and why the file could not be read (empty
// when it could, or when there is none).
struct TSettingsLoad {
  TSettings settings;
  QString readError;
};

class TSettingsFile {
 public:
  using TErrorHandler = std::function<void(const QString& message)>;

  // `programDir`: the folder that holds settings.ini, with its trailing
  // separator; `programName`: the autostart entry's name; `programPath`:
  // the program file the entry starts; `onError`: where a load's refusals
  // go (a broadcast id out of range).
  TSettingsFile(QString programDir, QString programName, QString programPath, TErrorHandler onError);

  QString FileName() const;

  // Reads every key (missing keys give the defaults), refuses a broadcast
  // id that is not empty or 0..199 (the id is cleared and "Invalid
  // Broadcast ID!" goes to the handler), reads whether the autostart entry
  // exists and applies this build's fixed choices.  The file is open only
  // for this load.
  TSettingsLoad Load() const;
  // Writes what the settings window edits: the program keys, then the
  // autostart entry (made or removed as `settings.bolAutorun` says), then
  // the rest.  Every key is written even when the entry fails; raises
  // platform::PlatformError naming what failed (autostart entry, file).
  void Save(const TSettings& settings) const;
  // Writes the exit values; Tray as it was read (`loadInTray`).  Raises
  // platform::PlatformError when the file cannot be written.
  void SaveExit(const TExitSettings& exit, bool loadInTray) const;

 private:
  QString programDir_;
  QString programName_;
  QString programPath_;
  TErrorHandler onError_;
};
