#pragma once

#include <QString>
#include <QUrl>

class QWidget;

namespace tl {

// What the file-system object leaves to the desktop: opening files and web addresses with the
// user's default program, and choosing a folder. Windows reach it through desktop(), which tests
// replace so that nothing is really started.
class TDesktop
{
public:
    virtual ~TDesktop() = default;

    // False when no program could be started for it.
    virtual bool openUrl(const QUrl &url);
    // A local file with the program registered for its type.
    bool openFile(const QString &path) { return openUrl(QUrl::fromLocalFile(path)); }
    // The chosen folder, or empty when the chooser was cancelled.
    virtual QString chooseFolder(QWidget *parent, const QString &title, const QString &start);
};

// The desktop of the run; setDesktop(nullptr) goes back to the real one. The object set must
// outlive its use.
TDesktop &desktop();
void setDesktop(TDesktop *desktop);

} // namespace tl
