#pragma once

#include <QByteArray>
#include <QString>

namespace tl {

// Embedded data files are Qt resources below ":/tl/", each under its resource name. Names are
// matched without regard to case, so "cp1252" finds ":/tl/codepages/CP1252".

// Resource path of the data named `name`, or empty if there is none.
QString ResourcePath(const QString &name);

// Content of the data named `name`; throws TResourceNotFound ("Resource %s not found").
QByteArray LoadResource(const QString &name);

} // namespace tl
