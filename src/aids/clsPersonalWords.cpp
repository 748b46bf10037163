/*
 * Keeps one word list per language code as "<folder><code>.txt", in UTF-8 with one word per line.
 * FileFor turns a code into that path. read parses the file, and Load returns its words while
 * ignoring read failures. Add reads the list again, appends the word and writes the whole list
 * back through SaveReplacing. A missing file reads as an empty list, while a file that cannot be
 * read blocks Add.
 */
#include "clsPersonalWords.h"

#include "libSafeSave.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace tl {

namespace {

// Language codes from the catalogue ("en", "en-gb"); anything else gets no file name.
bool isCode(const QString &code)
{
    // "en" and "pt-br" match; FileFor lowers the code first, so "EN" becomes "en". A code such as
    // "../x" matches nothing and gets no file name.
    static const QRegularExpression shape(QStringLiteral("^[a-z]{2,3}(-[a-z0-9]{2,8})*$"));
    return shape.match(code).hasMatch();
}

} // namespace

TPersonalWords::TPersonalWords(QString folder) : sFolder(std::move(folder))
{
    // The trailing slash lets FileFor append the file name directly.
    if (!sFolder.isEmpty() && !sFolder.endsWith(u'/'))
        sFolder += u'/';
}

QString TPersonalWords::FileFor(const QString &code) const
{
    const QString lower = code.toLower();
    return sFolder.isEmpty() || !isCode(lower) ? QString()
                                               : sFolder + lower + QStringLiteral(".txt");
}

bool TPersonalWords::read(const QString &code, QStringList &words) const
{
    words.clear();
    QFile file(FileFor(code));
    // A code with no file name, or a list not yet written, is an empty list that was read
    // successfully.
    if (file.fileName().isEmpty() || !file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    for (const QByteArray &line : data.split('\n')) {
        // Trimming removes the "\r" of CRLF line ends and drops blank lines.
        const QString word = QString::fromUtf8(line).trimmed();
        if (!word.isEmpty())
            words.append(word);
    }
    return true;
}

QStringList TPersonalWords::Load(const QString &code) const
{
    QStringList words;
    read(code, words);
    return words;
}

bool TPersonalWords::Add(const QString &code, const QString &word)
{
    const QString filename = FileFor(code);
    if (filename.isEmpty() || word.trimmed().isEmpty())
        return false;
    // A list that exists but cannot be read is not replaced by this one word.
    QStringList words;
    if (!read(code, words))
        return false;
    // The word is compared exactly as given, so "Word" and "word" are both kept.
    if (words.contains(word))
        return true;
    words.append(word);
    if (!QDir().mkpath(sFolder))
        return false;
    // Creating the folder first lets the first word of a new list be saved.
    return SaveReplacing(filename, (words.join(u'\n') + u'\n').toUtf8(), false);
}

} // namespace tl
