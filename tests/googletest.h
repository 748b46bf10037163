#pragma once

// The one header tests include for GoogleTest with Qt types: failures print text, not bytes.

#include "fileBytes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <ostream>
#include <string>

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

// The test files' helpers, one set for every test.

// Writes the bytes as given (its folders made first) and answers the file's path; a failure is
// a failure of the test. readFile comes from fileBytes.h.
QString writeFile(const QString &path, const QByteArray &bytes);

// While alive, no file of the process may grow beyond `bytes`: a write past it fails (EFBIG)
// instead of raising SIGXFSZ - a full disk, which also stops root.
class TFileSizeLimit
{
public:
    explicit TFileSizeLimit(quint64 bytes);
    ~TFileSizeLimit();
    TFileSizeLimit(const TFileSizeLimit &) = delete;
    TFileSizeLimit &operator=(const TFileSizeLimit &) = delete;

private:
    quint64 iOldLimit = 0;
    quint64 iOldMaximum = 0;
    void (*vOldHandler)(int) = nullptr;
};

// Names the rows of a table-driven test after their `name` field:
// INSTANTIATE_TEST_SUITE_P(..., tltest::TRowName()).
struct TRowName
{
    template <class TRow> std::string operator()(const ::testing::TestParamInfo<TRow> &row) const
    {
        return row.param.name;
    }
};

// Prints such a row by its name (bring it in with `using tltest::PrintTo;`).
template <class TRow>
requires requires(const TRow &r)
{
    r.name;
}
void PrintTo(const TRow &row, std::ostream *os)
{
    *os << row.name;
}

// A fixture with a fresh folder for the test's files, removed with the test.
class TScratchFolder : public ::testing::Test
{
protected:
    QString path(const QString &name) const { return dir.filePath(name); }
    // writeFile and readFile within the folder.
    QString write(const QString &name, const QByteArray &content) const
    {
        return writeFile(path(name), content);
    }
    static QByteArray read(const QString &file) { return readFile(file); }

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
