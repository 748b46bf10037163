#pragma once

// The text of a printed PDF file, page by page, as pdftotext (poppler-utils) reads it: what a
// reader of the paper would see.

#include "googletest.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace tltest {

inline QStringList pdfPages(const QString &file)
{
    using namespace Qt::StringLiterals;
    const QString tool = QStandardPaths::findExecutable(u"pdftotext"_s);
    if (tool.isEmpty()) {
        ADD_FAILURE() << "pdftotext (poppler-utils) is missing";
        return {};
    }
    QProcess run;
    run.start(tool, {u"-enc"_s, u"UTF-8"_s, file, u"-"_s});
    EXPECT_TRUE(run.waitForFinished(60000));
    QStringList pages = QString::fromUtf8(run.readAllStandardOutput()).split(u'\f');
    // pdftotext ends the last page with a form feed too.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

} // namespace tltest
