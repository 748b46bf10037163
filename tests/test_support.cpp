/*
 * Helpers shared by the test programs: a throw-away home that the program's settings and standard
 * paths resolve into, a file write that records a failed expectation, a temporary cap on file size
 * so that writes can be made to fail, and lookups of the test-data, corpus and build folders. For
 * each of those folders, an environment variable overrides the folder compiled into the build.
 */
#include "googletest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QtGlobal>

#include <csignal>
#include <sys/resource.h>

namespace tltest {

TTempHome::TTempHome() : sOldHome(qgetenv("HOME"))
{
    // The XDG variables are set as well as HOME, so that QStandardPaths on Unix finds its data,
    // config and cache folders inside the temporary folder.
    const QByteArray home = QFile::encodeName(dir.path());
    qputenv("HOME", home);
    qputenv("XDG_DATA_HOME", home + "/.local/share");
    qputenv("XDG_CONFIG_HOME", home + "/.config");
    qputenv("XDG_CACHE_HOME", home + "/.cache");
    qputenv("XDG_DOCUMENTS_DIR", home + "/Documents");
    qputenv("XDG_DESKTOP_DIR", home + "/Desktop");
}

TTempHome::~TTempHome()
{
    qputenv("HOME", sOldHome);
}

QString writeFile(const QString &path, const QByteArray &bytes)
{
    // EXPECT rather than ASSERT: a failed write marks the test failed but lets it go on, and
    // returning the path lets the call sit inside another expression.
    EXPECT_TRUE(writeBytes(path, bytes)) << path.toStdString();
    return path;
}

TFileSizeLimit::TFileSizeLimit(quint64 bytes)
{
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the test
    // process.
    vOldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    iOldLimit = old.rlim_cur;
    iOldMaximum = old.rlim_max;
    // Only the soft limit is lowered; the hard maximum is kept as it was, so the destructor can
    // raise the soft limit back.
    rlimit limit = old;
    limit.rlim_cur = rlim_t(bytes);
    setrlimit(RLIMIT_FSIZE, &limit);
}

TFileSizeLimit::~TFileSizeLimit()
{
    // The limit is restored before the old handler, so the signal stays ignored for as long as the
    // cap can still be hit.
    const rlimit old{rlim_t(iOldLimit), rlim_t(iOldMaximum)};
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, vOldHandler);
}

// An environment variable overrides the folder the build configured.
static QString folderSetting(const char *variable, const char *configured)
{
    const QByteArray env = qgetenv(variable);
    // An empty variable counts as unset.
    return env.isEmpty() ? QString::fromUtf8(configured) : QString::fromLocal8Bit(env);
}

QString testDataDir()
{
    return folderSetting("TL_TEST_DATA", TL_DEFAULT_TEST_DATA);
}

QString corpusDir()
{
    QByteArray env = qgetenv("TL_CORPUS");
    QString dirPath =
        env.isEmpty() ? QString::fromUtf8(TL_DEFAULT_CORPUS) : QString::fromLocal8Bit(env);
    // The result is an empty string when the folder does not exist, so corpusManifest yields an
    // empty list and a test can tell that there is no corpus.
    return QDir(dirPath).exists() ? QDir(dirPath).absolutePath() : QString();
}

QList<QJsonObject> corpusManifest()
{
    const QString dir = corpusDir();
    QFile manifest(dir + QStringLiteral("/manifest.json"));
    if (dir.isEmpty() || !manifest.open(QIODevice::ReadOnly))
        return {};
    QList<QJsonObject> entries;
    // Invalid JSON or a top level that is not an array gives an empty array, and so an empty list;
    // entries that are not objects become empty objects.
    for (const QJsonValue &v : QJsonDocument::fromJson(manifest.readAll()).array())
        entries.append(v.toObject());
    return entries;
}

QString buildDir()
{
    return folderSetting("TL_BUILD_DIR", TL_DEFAULT_BUILD_DIR);
}

} // namespace tltest
