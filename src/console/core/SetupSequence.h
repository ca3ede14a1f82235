#pragma once
// The two setup rounds the operator starts from the windows: SETUP (the
// settings window) and the ALE setup window.  The core decides what is
// read and written around them; a window only shows itself modally on
// what it is given and says whether it closed with OK (the settings
// window hands back the edited record).

#include <QString>
#include <functional>
#include <optional>

#include "config/Settings.h"

#include "config/ale/AleSetup.h"
#include "config/ale/AleTransfer.h"

namespace app {

// The settings window as SETUP drives it: it shows the record it is given
// and hands back the record as edited when it closed with OK (none on
// Cancel).  It may raise.
class ISettingsDialog {
 public:
  virtual ~ISettingsDialog() = default;
  virtual std::optional<TSettings> Edit(const TSettings& settings) = 0;
};

// What SETUP does around the dialog with settings.ini.  Any step may
// raise; SETUP reports the failure and goes on with the next step.
struct TSetupSteps {
  // The main window's geometry and last-used values into the file.
  std::function<void()> saveExitValues;
  // The record the dialog shows.
  std::function<TSettings()> current;
  // The record as edited into the file.
  std::function<void(const TSettings& edited)> saveEdited;
  // The file read again; the record reaches the core as a settings load.
  std::function<void()> reload;
};

// SETUP: the exit values are saved first (the window shows the file as it
// stands), the edited record is saved only on OK, and the file is read
// again in any case, so that whatever failed, the window and the core
// hold the file's values.  Every failure goes to `report`.
void RunSetupSequence(const TSetupSteps& steps, ISettingsDialog& dialog,
                      const std::function<void(const QString& text)>& report);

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
