#pragma once

#include <QString>
#include <QStringList>

namespace tl {

// The buttons of a warning; the glossary's separator warning offers Abort, every other one OK.
enum class TWarningButton { Ok, Abort };

// Where the aids' warnings go: the windows show a message box, the command-line front end
// prints, the tests record. Texts arrive translated, with line breaks in place.
class IAidsWarnings
{
public:
    virtual ~IAidsWarnings() = default;
    virtual void Warn(const QString &text, TWarningButton button) = 0;
};

// The last component of a path ("/a/b/memory.csv" -> "memory.csv").
QString FileNameOf(const QString &path);

} // namespace tl
