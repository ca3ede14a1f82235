#pragma once
// The debug panel's engine switches.  Each row names one flag of the
// host-mode engine that the operator sets while debugging; the window makes
// a toggle per row (object name "mbtn" + name) and never reaches the engine
// itself.  A new switch is a new flag in the engine and a row here.

#include <QList>
#include <QString>
#include <optional>

enum class THmDebugFlag;  // HmEngine.h

namespace app {

struct TDebugSwitch {
  QString name;     // "Poll": what the core's calls and the button's name use
  QString caption;  // "POLL": what the button shows
};

// The switches in the order the debug panel shows them.
const QList<TDebugSwitch>& DebugSwitches();
// The engine's flag behind the switch `name` ("down" is true); none for a
// name no row has.
std::optional<THmDebugFlag> DebugSwitchFlag(const QString& name);

}  // namespace app
