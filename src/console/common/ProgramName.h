#pragma once
// The product name: application title, RUN hint, settings captions,
// autostart entry name, peer handshake line.

#include <QString>

inline QString GetPrgName() { return QStringLiteral("Brenmoravik"); }
