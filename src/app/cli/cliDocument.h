#pragma once

#include "cliCommand.h"

// The document commands of transloom-cli: units, count, export and import.
namespace tl {
class TTransDoc;
}

namespace tl::cli {

// Opens a page or CSV file without asking anything; false (with a message on err) when it
// cannot be used.
bool openDocument(TTransDoc &doc, const QString &path);

QList<TCommand> documentCommands();

} // namespace tl::cli
