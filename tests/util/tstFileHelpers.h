#pragma once

// Helpers shared by the tests of the file and settings units.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QString>

#include <csignal>
#include <ostream>
#include <string>
#include <sys/resource.h>

namespace tltest {

// While alive, no file of the process may grow beyond `bytes`: a write past it fails (EFBIG)
// instead of raising SIGXFSZ. Unlike a read-only folder, this also makes writes fail for root.
class TFileSizeLimit
{
public:
    explicit TFileSizeLimit(rlim_t bytes)
    {
        oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit lim = old;
        lim.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lim);
    }
    ~TFileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
    }
    TFileSizeLimit(const TFileSizeLimit &) = delete;
    TFileSizeLimit &operator=(const TFileSizeLimit &) = delete;

private:
    rlimit old{};
    void (*oldHandler)(int) = nullptr;
};

// Names the rows of a table-driven test after their `name` field.
template <class TRow> std::string rowName(const ::testing::TestParamInfo<TRow> &row)
{
    return row.param.name;
}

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

inline QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool writeBytes(const QString &path, const QByteArray &data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

} // namespace tltest
