#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tl {

// Parses the embedded "languages" catalogue once for the process; later calls do nothing.
void LoadLanguageCatalogue();

QString LanguageNameFromCode(const QString &code);  // "en-gb" → "English (United Kingdom)"
QString LanguageCodeFromName(const QString &name);  // "French, Français (Canada)" → "fr-ca"
QString LanguageGroupFromCode(const QString &code); // "ru" → "cyrillic"

// Appends the lines of a text resource: each line is read as UTF-8, or, when it is not valid
// UTF-8, in the Windows code page `codePage` (1252 → "cp1252").
void ReadResourceLines(QStringList &list, const QByteArray &resource, int codePage);

} // namespace tl
