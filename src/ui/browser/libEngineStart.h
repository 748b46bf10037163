#pragma once

#include <QByteArray>

namespace tl {

// The web engine's switches for a program run by `bRoot`, given the switches the user set:
// the engine cannot build its page sandbox for root and refuses to start there, taking the
// whole program with it, so root runs it without (the live view shows local copies, offline
// and with page scripts off, by default).
QByteArray chromiumFlagsFor(bool bRoot, const QByteArray &userFlags);

// Before the application object exists: shares drawing contexts between the engine and the
// windows, and sets the engine's switches for the user running the program.
void prepareWebEngineStart();

} // namespace tl
