#pragma once

#include "cliCommand.h"

// The XLIFF commands of transloom-cli: xliff-export and xliff-import.
namespace tl::cli {

QList<TCommand> xliffCommands();

} // namespace tl::cli
