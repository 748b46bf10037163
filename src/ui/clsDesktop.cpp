/*
 * Gives the windows one desktop object for opening addresses and choosing folders: a static real
 * one, or the replacement a test has set.
 */
#include "clsDesktop.h"

#include <QDesktopServices>
#include <QFileDialog>

namespace tl {

namespace {

TDesktop *replacement = nullptr;

} // namespace

bool TDesktop::openUrl(const QUrl &url)
{
    // An invalid address is refused without asking the desktop.
    return url.isValid() && QDesktopServices::openUrl(url);
}

QString TDesktop::chooseFolder(QWidget *parent, const QString &title, const QString &start)
{
    return QFileDialog::getExistingDirectory(parent, title, start, QFileDialog::ShowDirsOnly);
}

TDesktop &desktop()
{
    static TDesktop real;
    return replacement ? *replacement : real;
}

void setDesktop(TDesktop *desktop)
{
    replacement = desktop;
}

} // namespace tl
