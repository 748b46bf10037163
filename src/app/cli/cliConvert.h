#pragma once

#include "cliCommand.h"

namespace tl::cli {

// "convert" (batch conversion of files between charsets) and "charsets" (the catalogue).
QList<TCommand> convertCommands();

} // namespace tl::cli
