#pragma once

#include <QString>
#include <QUrl>

class QWidget;

namespace tl {

// What the file-system object leaves to the desktop: opening files and web addresses with the
// user's default program, and choosing a folder. Windows reach it through Desktop(), which tests
// replace so that nothing is really started.
class TDesktop
{
public:
    virtual ~TDesktop() = default;

    // False when no program could be started for it.
    virtual bool OpenUrl(const QUrl &url);
    // A local file with the program registered for its type.
    bool OpenFile(const QString &path) { return OpenUrl(QUrl::fromLocalFile(path)); }
    // The chosen folder, or empty when the chooser was cancelled.
    virtual QString ChooseFolder(QWidget *parent, const QString &title, const QString &start);
};

// The desktop of the run; SetDesktop(nullptr) goes back to the real one. The object set must
// outlive its use.
TDesktop &Desktop();
void SetDesktop(TDesktop *desktop);

} // namespace tl
