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

// The interface text for `english`, with each "%s" or "%d" filled by the next argument. The
// arguments are inserted as they are: a "%s" inside one is not filled again. (util's
// TranslateFormat, once there, does the same.)
QString TranslateWith(const QString &english, const QStringList &args);

// The last component of a path ("/a/b/memory.csv" -> "memory.csv").
QString FileNameOf(const QString &path);

} // namespace tl
