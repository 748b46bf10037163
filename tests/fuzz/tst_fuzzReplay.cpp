/*
 * Runs each seed file of the folder named by TL_FUZZ_SEEDS through the fuzz target linked into
 * this test program, one test case per file, so that the properties the target enforces by
 * aborting also hold in ordinary test runs.
 */
#include "googletest.h"

#include <QDir>
#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

class FuzzSeeds : public ::testing::TestWithParam<QString>
{
};

// Each seed of the fuzz target linked into this test keeps the properties the target checks.
TEST_P(FuzzSeeds, KeepsTheProperties)
{
    const QByteArray bytes = tltest::readFile(GetParam());
    // readFile answers this marker for a file it could not read.
    ASSERT_NE(bytes, "<unreadable>");
    EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(bytes.constData()),
                                     size_t(bytes.size())),
              0);
}

QStringList seeds()
{
    QStringList files;
    const QDir dir(QString::fromUtf8(TL_FUZZ_SEEDS));
    for (const QString &name : dir.entryList(QDir::Files, QDir::Name))
        files << dir.filePath(name);
    return files;
}

INSTANTIATE_TEST_SUITE_P(Seeds, FuzzSeeds, ::testing::ValuesIn(seeds()),
                         [](const ::testing::TestParamInfo<QString> &row) {
                             std::string name =
                                 QFileInfo(row.param).completeBaseName().toStdString();
                             // A case name may hold only letters, digits and underscores, so
                             // "a-b.1.bin" becomes "a_b_1".
                             for (char &c : name) {
                                 if (!isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             }
                             return name;
                         });

} // namespace
