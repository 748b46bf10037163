#pragma once

#include "cliCommand.h"

namespace tl::cli {

// "pretranslate": the translation memory's apply pass over pages and CSV documents.
QList<TCommand> pretranslateCommands();

} // namespace tl::cli
