#pragma once

// The one header tests include for GoogleTest with Qt types: failures print text, not bytes.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QByteArray &b, std::ostream *os)
{
    *os << "bytes[" << b.size() << "] \"";
    for (unsigned char c : b) {
        if (c >= 0x20 && c < 0x7F && c != '\\')
            *os << c;
        else
            *os << "\\x"
                << "0123456789ABCDEF"[c >> 4] << "0123456789ABCDEF"[c & 15];
    }
    *os << '"';
}
inline void PrintTo(const QStringList &l, std::ostream *os)
{
    *os << '{';
    for (qsizetype i = 0; i < l.size(); ++i) {
        if (i)
            *os << ", ";
        PrintTo(l[i], os);
    }
    *os << '}';
}
QT_END_NAMESPACE

namespace tltest {

// Points HOME and the XDG folders at a fresh temporary folder for the life of the object, so a
// test never touches a real user's files.
class TTempHome
{
public:
    TTempHome();
    ~TTempHome();
    QString path() const { return dir.path(); }

private:
    QTemporaryDir dir;
    QByteArray sOldHome;
};

// A fixture with a fresh folder for the test's files, removed with the test.
class TScratchFolder : public ::testing::Test
{
protected:
    QString path(const QString &name) const { return dir.filePath(name); }
    // Writes the bytes as given and answers the file's path.
    QString write(const QString &name, const QByteArray &content) const;
    // The file's bytes, or "<unreadable>" (never equal to content a test wrote).
    static QByteArray read(const QString &file);

    QTemporaryDir dir;
};

// Folder of the checked-in test data (tests/data).
QString testDataDir();
// The shared corpus of real pages, or empty when it is not available.
QString corpusDir();
// The entries of the corpus's manifest.json (file, enc, ...), in its order; empty when the
// corpus is not available.
QList<QJsonObject> corpusManifest();
// Build folder, for artefacts such as screenshots.
QString buildDir();

} // namespace tltest
