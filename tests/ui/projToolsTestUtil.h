#pragma once

// What the project tools' window tests share.

#include "uiTestUtil.h"

#include <QStringList>

namespace uitest {

// A desktop whose folder chooser answers with the folders of a queue (Cancel once it is empty).
class TChoosingDesktop : public TRecordingDesktop
{
public:
    QStringList folders;
    QString chooseFolder(QWidget *, const QString &, const QString &) override
    {
        return folders.isEmpty() ? QString() : folders.takeFirst();
    }
};

} // namespace uitest
