#include "libLanguages.h"

#include "clsCharsets.h"
#include "libBytes.h"
#include "libErrors.h"
#include "libResources.h"

#include <QXmlStreamReader>

#include <memory>
#include <vector>

namespace tl {

namespace {

// A region element (en-gb's "gb") or a language element ("en") of the catalogue. The display
// attribute is told apart from an empty one because an absent display still takes part in
// name matching as the empty text.
struct TCatalogueEntry
{
    QString sCode;
    QString sName;
    QString sDisplay;
    bool bHasDisplay = false;
};

struct TLanguage : TCatalogueEntry
{
    QString sEncoding;
    std::vector<TCatalogueEntry> vRegions;
};

// Empty until LoadLanguageCatalogue: lookups made before it find nothing.
std::vector<TLanguage> &catalogue()
{
    static std::vector<TLanguage> languages;
    return languages;
}

bool bCatalogueLoaded = false;

void readEntry(const QXmlStreamReader &xml, TCatalogueEntry &entry)
{
    const QXmlStreamAttributes attrs = xml.attributes();
    entry.sCode = xml.name().toString();
    entry.sName = attrs.value(QLatin1String("name")).toString();
    entry.bHasDisplay = attrs.hasAttribute(QLatin1String("display"));
    entry.sDisplay = attrs.value(QLatin1String("display")).toString();
}

// xml > languages > one element per language > one element per region.
std::vector<TLanguage> parseCatalogue(const QByteArray &data)
{
    std::vector<TLanguage> languages;
    QXmlStreamReader xml(data);
    if (xml.readNextStartElement() && xml.readNextStartElement()) {
        while (xml.readNextStartElement()) {
            TLanguage lang;
            readEntry(xml, lang);
            lang.sEncoding = xml.attributes().value(QLatin1String("encoding")).toString();
            while (xml.readNextStartElement()) {
                TCatalogueEntry region;
                readEntry(xml, region);
                lang.vRegions.push_back(region);
                xml.skipCurrentElement();
            }
            languages.push_back(std::move(lang));
        }
    }
    if (xml.hasError())
        throw TError(QStringLiteral("Language catalogue damaged: %1").arg(xml.errorString()));
    return languages;
}

const TLanguage *languageNamed(QStringView code)
{
    for (const TLanguage &lang : catalogue())
        if (lang.sCode == code)
            return &lang;
    return nullptr;
}

// The text matches the entry by its English name as a prefix or by its whole display name.
bool matchesName(const QString &text, const TCatalogueEntry &entry)
{
    return text.startsWith(entry.sName.toLower()) ||
           (entry.bHasDisplay && text == entry.sDisplay.toLower());
}

} // namespace

void LoadLanguageCatalogue()
{
    if (bCatalogueLoaded)
        return;
    catalogue() = parseCatalogue(LoadResource(QStringLiteral("languages")));
    bCatalogueLoaded = true;
}

QString LanguageNameFromCode(const QString &code)
{
    if (code.size() < 2)
        return QString();
    const TLanguage *lang = languageNamed(code.left(2).toLower());
    if (!lang)
        return QString();
    QString result = lang->sName;
    if (lang->bHasDisplay)
        result += QStringLiteral(", ") + lang->sDisplay;
    // Characters 4 and 5 are the region, whatever separates it ("en-gb", "en_GB").
    if (code.size() > 4) {
        const QString regionCode = code.mid(3, 2).toLower();
        for (const TCatalogueEntry &region : lang->vRegions) {
            if (region.sCode == regionCode) {
                result += QStringLiteral(" (") + region.sName;
                if (region.bHasDisplay)
                    result += QStringLiteral(", ") + region.sDisplay;
                result += u')';
                break;
            }
        }
    }
    return result;
}

QString LanguageCodeFromName(const QString &name)
{
    const QString lower = name.toLower();
    const qsizetype paren = lower.indexOf(u'(');
    // The language part keeps a space before "(", so a native name followed by a region is
    // not recognised; the English name is matched as a prefix and still is.
    const QString languagePart = paren < 0 ? lower : lower.left(paren);
    const QString regionPart = paren < 0 ? QString() : lower.mid(paren + 1);
    // An empty language part would otherwise equal the absent display name of the first
    // language without one.
    if (languagePart.isEmpty())
        return QString();
    for (const TLanguage &lang : catalogue()) {
        if (!matchesName(languagePart, lang))
            continue;
        QString code = lang.sCode;
        if (!regionPart.isEmpty()) {
            for (const TCatalogueEntry &region : lang.vRegions) {
                if (matchesName(regionPart, region)) {
                    code += u'-' + region.sCode;
                    break;
                }
            }
        }
        return code;
    }
    return QString();
}

QString LanguageGroupFromCode(const QString &code)
{
    if (code.size() < 2)
        return QString();
    // Exactly as given: "EN" names no language.
    const TLanguage *lang = languageNamed(QStringView(code).left(2));
    return lang ? lang->sEncoding : QString();
}

void ReadResourceLines(QStringList &list, const QByteArray &resource, int codePage)
{
    QByteArrayView data(resource);
    // A byte-order mark would otherwise stick to the first line.
    if (hasUtf8Bom(data))
        data = data.sliced(3);
    std::unique_ptr<tCharsets> vCharsets; // made when the first line needs it
    const QString fallbackId = QStringLiteral("cp") + QString::number(codePage);
    qsizetype pos = 0;
    while (pos < data.size()) {
        qsizetype end = pos;
        while (end < data.size() && data[end] != '\r' && data[end] != '\n')
            ++end;
        const QByteArrayView line = data.sliced(pos, end - pos);
        QString text = QString::fromUtf8(line);
        if (text.contains(QChar::ReplacementCharacter)) {
            if (!vCharsets)
                vCharsets = std::make_unique<tCharsets>();
            int iFailCount = 0;
            try {
                text = vCharsets->DecodeCharset(line.toByteArray(), fallbackId, iFailCount);
            } catch (const TError &) {
                // No table for that code page: keep the UTF-8 reading.
            }
        }
        list.append(text);
        // CR LF, LF or a lone CR ends a line; the end of the data ends the last one.
        if (end < data.size() && data[end] == '\r' && end + 1 < data.size() &&
            data[end + 1] == '\n')
            ++end;
        pos = end + 1;
    }
}

} // namespace tl
