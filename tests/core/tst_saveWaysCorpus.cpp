// Every page of the shared corpus, edited and saved, writes what the general way of putting
// units back writes: the page, the live view's copy and the status file.

#include "coreTestUtil.h"
#include "saveWaysUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QTemporaryDir>

namespace {

// Takes every manifest file except those under csv/. When none remain, it adds one empty name, so
// the suite still has a row, and that row skips.
std::vector<QString> corpusFiles()
{
    std::vector<QString> files;
    for (const QJsonObject &o : tltest::corpusManifest()) {
        const QString file = o.value(QStringLiteral("file")).toString();
        if (!file.startsWith(QLatin1String("csv/")))
            files.push_back(file);
    }
    if (files.empty())
        files.push_back({});
    return files;
}

// Turns every byte that is not a letter or digit into an underscore and appends the row index. Two
// paths that map to the same name still get distinct test names.
std::string fileRowName(const ::testing::TestParamInfo<QString> &row)
{
    std::string name = row.param.isEmpty() ? std::string("missing") : row.param.toStdString();
    for (char &c : name) {
        if (!isalnum(static_cast<unsigned char>(c)))
            c = '_';
    }
    return name + "_" + std::to_string(row.index);
}

class SaveWaysCorpus : public ::testing::TestWithParam<QString>
{
};

TEST_P(SaveWaysCorpus, PageCopyAndStatusFileAsTheGeneralWay)
{
    if (GetParam().isEmpty())
        GTEST_SKIP() << "the shared corpus (../shared/corpus or $TL_CORPUS) is not available";
    // The page is copied into a temporary folder so the save writes there and not into the corpus.
    const QString source = tltest::corpusDir() + QLatin1Char('/') + GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(QFileInfo(source).fileName());
    ASSERT_TRUE(QFile::copy(source, path));
    // Gives the owner read and write on the copy before it is saved over.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    // The corpus pages are compared with every set to 3 only.
    EXPECT_EQ(savetest::compareSaveWays(path, dir.filePath(QStringLiteral("Backup")), 3),
              std::string());
}

INSTANTIATE_TEST_SUITE_P(Corpus, SaveWaysCorpus, ::testing::ValuesIn(corpusFiles()), fileRowName);

} // namespace
