#pragma once
// The two setup rounds the operator starts from the windows: SETUP (the
// settings window) and the ALE setup window.  The core decides what is
// read and written around them; a window only shows itself modally and
// says whether it closed with OK.

#include <QString>
#include <functional>

#include "config/ale/AleSetup.h"
#include "config/ale/AleTransfer.h"

namespace app {

// The settings window as SETUP drives it.  Any step may raise; SETUP
// reports the failure and goes on with the next step.
class ISettingsDialog {
 public:
  virtual ~ISettingsDialog() = default;
  // The main window's geometry and last-used values into settings.ini.
  virtual void SaveExitValues() = 0;
  // Shows the settings window modally: true when it closed with OK.
  virtual bool Edit() = 0;
  // The record as edited into settings.ini.
  virtual void SaveEdited() = 0;
  // settings.ini read again; the record reaches the core as a settings
  // load.
  virtual void Reload() = 0;
};

// SETUP: the exit values are saved first (the window shows the file as it
// stands), the edited record is saved only on OK, and the file is read
// again in any case, so that whatever failed, the window and the core
// hold the file's values.  Every failure goes to `report`.
void RunSetupSequence(ISettingsDialog& dialog, const std::function<void(const QString& text)>& report);

// The operator's ALE setup and settings_ale.ini: one model, which the ALE
// window edits and the modem start transfers (through Access()).
class TAleSetupFile {
 public:
  // `fileName`: settings_ale.ini with its path; `onError`: where the
  // model's errors go.
  TAleSetupFile(QString fileName, TAleSetup::TErrorHandler onError);
  TAleSetupFile(const TAleSetupFile&) = delete;
  TAleSetupFile& operator=(const TAleSetupFile&) = delete;

  TAleSetup& Setup() { return model_; }
  IAleSetupAccess& Access() { return access_; }
  const QString& FileName() const { return fileName_; }

  // The ALE window's round: the file is read with `myCall` as the own
  // call, `edit` shows the window on Setup() (true: closed with OK); OK
  // writes the model as a new file, Cancel puts the model back as it was
  // read (OnLoaded runs), so the model holds what the file holds either
  // way.  Raises
  // platform::PlatformError when the file exists but cannot be read (the
  // window is not shown then) or cannot be written.  True when saved.
  bool Edit(const QString& myCall, const std::function<bool()>& edit);

 private:
  QString fileName_;
  TAleSetup model_;
  TAleSetupAccess access_{model_};
};

}  // namespace app
