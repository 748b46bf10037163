#include "clsDesktop.h"

#include <QDesktopServices>
#include <QFileDialog>

namespace tl {

namespace {

TDesktop *replacement = nullptr;

} // namespace

bool TDesktop::OpenUrl(const QUrl &url)
{
    return url.isValid() && QDesktopServices::openUrl(url);
}

QString TDesktop::ChooseFolder(QWidget *parent, const QString &title, const QString &start)
{
    return QFileDialog::getExistingDirectory(parent, title, start, QFileDialog::ShowDirsOnly);
}

TDesktop &Desktop()
{
    static TDesktop real;
    return replacement ? *replacement : real;
}

void SetDesktop(TDesktop *desktop)
{
    replacement = desktop;
}

} // namespace tl
