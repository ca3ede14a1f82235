#pragma once
// The platform's desktop services for the windows: the error box, the
// plain message box, fonts and the window system choice.  This is the
// platform's widget part; the window-free services (waits, the program
// folder, the autostart folder, the platform's error) are in Runtime.h,
// which this header brings in for the windows.

#include <QString>
#include <functional>

#include "platform/Runtime.h"

namespace platform {

// The modal error box (caption "Error", OK button, error icon).  Tests
// replace it with a handler so that nothing blocks a headless run.
using ErrorBoxHandler = std::function<int(const QString&)>;
int ErrorBox(const QString& text);
void SetErrorBoxHandler(ErrorBoxHandler handler);  // empty: the real box

// The plain message box (caption: the application title, OK button, no
// icon).  Tests replace it in the same way.
using ShowMessageHandler = std::function<void(const QString&)>;
void ShowMessage(const QString& text);
void SetShowMessageHandler(ShowMessageHandler handler);  // empty: the real box

// Maps the fonts the design names to installed, metric-compatible ones.
// Called once at start.
void InstallFontSubstitutes();

// When QT_QPA_PLATFORM is unset on a Wayland session, asks for xcb: the
// design places windows absolutely.  Must run before the application object
// is created.
void PreferXcbOnWayland();

}  // namespace platform
