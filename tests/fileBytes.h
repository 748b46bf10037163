#pragma once

// The suite's one pair of file helpers, free of GoogleTest so that the programs which do not link
// it (benchmarks, fuzz targets) use them too. Tests call writeFile and readFile of googletest.h,
// which make a failed write a failure of the test.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace tltest {

// Writes the bytes as given, making the file's folders first; false when any step failed.
inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size() &&
           f.flush();
}

// The file's bytes, or "<unreadable>" (never equal to content a test wrote).
inline QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("<unreadable>");
    return f.readAll();
}

} // namespace tltest
