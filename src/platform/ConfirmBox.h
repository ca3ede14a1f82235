#pragma once
// A modal Yes/No question with the warning heading.  Tests replace it with
// a handler that answers, so that nothing blocks a headless run.

#include <QString>
#include <functional>

namespace platform {

using ConfirmBoxHandler = std::function<bool(const QString&)>;
// True when the operator answered Yes.
bool ConfirmBox(const QString& text);
void SetConfirmBoxHandler(ConfirmBoxHandler handler);  // empty: the real box

}  // namespace platform
