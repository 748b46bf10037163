#pragma once

#include <QFlags>
#include <QHash>
#include <QString>
#include <QStringList>

namespace tl {

enum THtmlEntitySetMember {
    esBasic = 0x1,    // amp, quot, lt, gt
    esLatin1 = 0x2,   // nbsp .. yuml
    esExtended = 0x4, // symbols and specials
};
Q_DECLARE_FLAGS(THtmlEntitySet, THtmlEntitySetMember)
Q_DECLARE_OPERATORS_FOR_FLAGS(THtmlEntitySet)

// Entity names with their characters: the k-th character of swChars belongs to the k-th name.
class TEntities : public QStringList
{
public:
    QString swChars;
};

// Escaping and un-escaping of character entity references over a chosen combination of the
// embedded entity sets.
class THtmlEntities
{
public:
    explicit THtmlEntities(THtmlEntitySet esEntitySet);

    void SetEntities(THtmlEntitySet esEntitySet);
    QString Escape(const QString &swText) const;
    QString UnEscape(const QString &swText) const;

    const TEntities &entities() const { return elEntities; }

private:
    TEntities elEntities;
    QHash<QString, QChar> hNameToChar; // the same names, for lookups while un-escaping
};

} // namespace tl
