/*
 * Routes macro file output: data lines to the engine's data channel queue, log text to its log.
 */
#include "console/peer/MacroQueueOut.h"

#include "console/hostmode/HmEngine.h"

void TMacroQueueOut::AddKvxDataChn(const QByteArray& data) { engine_.AddKvxData(device_.DataChannel(), data); }

void TMacroQueueOut::AddAdvLogInfo(const QString& text) { engine_.Log().AddAdvLogInfo(text); }
