#pragma once
// What the settings window needs of the program around it.  The main
// window implements it.

#include <QString>

#include "config/Settings.h"

class QWidget;
class IModemTerminal;

class ISettingsHost {
 public:
  virtual ~ISettingsHost() = default;
  // The product name (captions, autostart entry) and the program folder
  // that holds settings.ini, with a trailing slash.
  virtual QString SettingsProgramName() const = 0;
  virtual QString SettingsProgramDir() const = 0;
  // "Show ALE settings dialog...": the ALE setup with the own call as the
  // settings window shows it.
  virtual void OpenAleSetup(const QString& myCall) = 0;
  // A failure the settings window cannot show itself (it goes to the log).
  virtual void SettingsError(const QString& text) = 0;
  // The window the settings window aligns its corner with when shown.
  virtual QWidget* SettingsAnchor() = 0;
  // The modem session for the test transmission and the modem information
  // of the modem tab; none: the two tools stay unavailable.
  virtual IModemTerminal* ModemTerminal() { return nullptr; }
};
