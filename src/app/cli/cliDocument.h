#pragma once

#include "cliCommand.h"

// The document commands of transloom-cli: units, count, export and import.
namespace tl::cli {

QList<TCommand> documentCommands();

} // namespace tl::cli
