#pragma once

#include <QString>
#include <QStringList>

namespace tl {

// The words a translator added to a dictionary, one list per language code, kept as a UTF-8
// file of one word per line in a folder of the user's own ("<code>.txt"), so that they still
// pass in the next run.
class TPersonalWords
{
public:
    explicit TPersonalWords(QString folder);

    QString FileFor(const QString &code) const;
    QStringList Load(const QString &code) const;
    // Adds the word unless it is listed already; false when the list could not be read or
    // written (it is then left as it was).
    bool Add(const QString &code, const QString &word);

private:
    // False when the list exists but cannot be read.
    bool read(const QString &code, QStringList &words) const;

    QString sFolder;
};

} // namespace tl
