#include "console/core/SetupSequence.h"

#include <exception>
#include <utility>

namespace app {

void RunSetupSequence(const TSetupSteps& steps, ISettingsDialog& dialog,
                      const std::function<void(const QString& text)>& report) {
  const auto step = [&report](const std::function<void()>& action) {
    try {
      action();
    } catch (const std::exception& e) {
      report(QString::fromLocal8Bit(e.what()));
    }
  };
  step(steps.saveExitValues);
  step([&steps, &dialog] {
    if (const std::optional<TSettings> edited = dialog.Edit(steps.current())) steps.saveEdited(*edited);
  });
  step(steps.reload);
}

TAleSetupFile::TAleSetupFile(QString fileName, TAleSetup::TErrorHandler onError)
    : fileName_(std::move(fileName)), model_(std::move(onError)) {}

bool TAleSetupFile::Edit(const QString& myCall, const std::function<bool()>& edit) {
  model_.LoadSetup(fileName_, myCall);
  const TAleSetup loaded = model_;
  if (edit()) {
    model_.SaveSetup(fileName_);
    return true;
  }
  // What the window changed goes with it: until the next load the model is
  // read for calls (its ALE switch), and it must not hold edits the
  // operator cancelled.  The handlers stay those of now.
  TAleSetup::TErrorHandler onError = std::move(model_.OnError);
  auto onChanged = std::move(model_.OnChanged);
  auto onLoaded = std::move(model_.OnLoaded);
  model_ = loaded;
  model_.OnError = std::move(onError);
  model_.OnChanged = std::move(onChanged);
  model_.OnLoaded = std::move(onLoaded);
  if (model_.OnLoaded) model_.OnLoaded();
  return false;
}

}  // namespace app
