// THunSpellcheck: the binding to libhunspell and the words in the dictionary's charset.

#include "clsHunSpellcheck.h"

#include "clsCharsets.h"
#include "clsFiles.h"
#include "libAidsMessages.h"
#include "libLanguages.h"
#include "libTranslate.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <hunspell.h>

namespace tl {

// Owns one Hunspell handle and destroys it; copying is deleted, so a handle is never destroyed
// twice. Replacing the owner destroys the previous dictionary.
struct THunSpellcheck::THandle
{
    explicit THandle(Hunhandle *handle) : h(handle) {}
    ~THandle() { Hunspell_destroy(h); }
    THandle(const THandle &) = delete;
    THandle &operator=(const THandle &) = delete;
    Hunhandle *h;
};

namespace {

[[noreturn]] void needsDictionary()
{
    throw EHunspellError(
        Translate(QStringLiteral("Operation requires a dictionary to be loaded first")));
}

[[noreturn]] void cannotLoad(const QString &name, const QString &why)
{
    throw EHunspellError(
        translateFormat(QStringLiteral("The dictionary %s could not be loaded."), {name}) +
        QStringLiteral("\n\n") + why);
}

// Hunspell reads the word count from the first line of a .dic file and takes an empty or
// foreign file without complaint (every word is then misspelled), so the files are looked at
// first.
QString checkFiles(const QString &aff, const QString &dic)
{
    for (const QString &path : {aff, dic}) {
        const QFileInfo info(path);
        if (!info.isFile() || !info.isReadable())
            return QStringLiteral("%1: missing or not readable").arg(path);
    }
    QFile file(dic);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("%1: %2").arg(dic, file.errorString());
    // Only the first 64 bytes are examined: a UTF-8 mark and surrounding white space are dropped,
    // and what remains must begin with a digit. For example "\xEF\xBB\xBF 1200\n" becomes "1200"
    // and passes, while an empty file or one starting with a letter is refused.
    QByteArray head = file.read(64);
    if (head.startsWith("\xEF\xBB\xBF"))
        head.remove(0, 3);
    head = head.trimmed();
    if (head.isEmpty() || head.at(0) < '0' || head.at(0) > '9')
        return QStringLiteral("%1: not a dictionary (no word count on its first line)").arg(dic);
    return {};
}

// UTF-8 of the word into `out` with a final NUL; false for a lone surrogate, which no
// dictionary holds.
bool toUtf8(QStringView word, std::string &out)
{
    // The result goes into a std::string, whose c_str() supplies the final NUL that Hunspell reads
    // up to.
    out.clear();
    const char16_t *s = word.utf16();
    const qsizetype n = word.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = s[i];
        if (c < 0x80) {
            out.push_back(char(c));
            continue;
        }
        // A low surrogate on its own, or a high one not followed by a low one, makes the word
        // unencodable.
        if (QChar::isSurrogate(c)) {
            if (!QChar::isHighSurrogate(c) || i + 1 >= n || !QChar::isLowSurrogate(s[i + 1]))
                return false;
            c = QChar::surrogateToUcs4(char16_t(c), s[++i]);
        }
        if (c < 0x800) {
            // Two-byte case: U+00E9 gives 0xC0 | (0xE9 >> 6) = 0xC3 here, then 0x80 | (0xE9 &
            // 0x3F) = 0xA9 from the shared last byte below.
            out.push_back(char(0xC0 | (c >> 6)));
        } else if (c < 0x10000) {
            out.push_back(char(0xE0 | (c >> 12)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        } else {
            out.push_back(char(0xF0 | (c >> 18)));
            out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        }
        // Every multi-byte form ends with this continuation byte holding the lowest six bits.
        out.push_back(char(0x80 | (c & 0x3F)));
    }
    return true;
}

} // namespace

THunSpellcheck::THunSpellcheck()
    : THunSpellcheck(DefaultRoot(), DefaultSystemFolders(), DefaultPersonalFolder())
{}

THunSpellcheck::THunSpellcheck(QString root, QStringList systemFolders, QString personalFolder)
    : sRoot(std::move(root)), tsSystemFolders(std::move(systemFolders)),
      vPersonal(std::move(personalFolder))
{
    // The root is later joined directly to file names, so it must end with a slash.
    TFiles::EnsureTrailingSlash(sRoot);
    LoadLanguageCatalogue();
}

THunSpellcheck::~THunSpellcheck() = default;

QString THunSpellcheck::DefaultRoot()
{
    return Files().sAppDataRoot + Files().sCompany + QStringLiteral("/Dictionaries/");
}

QStringList THunSpellcheck::DefaultSystemFolders()
{
    return {QStringLiteral("/usr/share/hunspell")};
}

QString THunSpellcheck::DefaultPersonalFolder()
{
    return Files().sUserDataFolder + QStringLiteral("Personal Dictionaries/");
}

QString THunSpellcheck::CharsetForDictionary(const QString &encoding)
{
    // Dictionary encodings are matched without regard to case or surrounding spaces. For example
    // "ISO8859-2" becomes "8859_2" when that table exists, and "microsoft-cp1251" gives its last
    // four characters "1251" and so "cp1251".
    const QString e = encoding.trimmed().toLower();
    if (e == QLatin1String("utf8") || e == QLatin1String("utf-8"))
        return QStringLiteral("utf_8");
    static const QRegularExpression iso(QStringLiteral("^iso-?8859-(\\d+)$"));
    if (const QRegularExpressionMatch m = iso.match(e); m.hasMatch()) {
        const QString id = QStringLiteral("8859_") + m.captured(1);
        if (HasCharsetTable(id))
            return id;
    }
    if (e == QLatin1String("koi8-r") || e == QLatin1String("koi8-u"))
        return QStringLiteral("koi8_r");
    if (e.startsWith(QLatin1String("windows")) || e.startsWith(QLatin1String("microsoft"))) {
        bool number = false;
        const int codePage = e.right(4).toInt(&number);
        const QString id = QStringLiteral("cp") + QString::number(codePage);
        if (number && HasCharsetTable(id))
            return id;
    }
    // Thai dictionaries name the national standard, which the Windows Thai code page extends.
    if (e == QLatin1String("tis620") || e == QLatin1String("tis-620") ||
        e == QLatin1String("tis620-2533"))
        return QStringLiteral("cp874");
    // The system's 8-bit code page, which is UTF-8 here.
    return QStringLiteral("utf_8");
}

void THunSpellcheck::load(const QString &name, const QString &dicPath)
{
    // The last four characters of the path (".dic") are replaced: "de_DE.dic" gives "de_DE.aff".
    const QString aff = dicPath.left(dicPath.size() - 4) + QStringLiteral(".aff");
    const QString problem = checkFiles(aff, dicPath);
    // cannotLoad throws, so on any failure before the assignment below the dictionary loaded
    // before stays in use.
    if (!problem.isEmpty())
        cannotLoad(name, problem);
    Hunhandle *h =
        Hunspell_create(QFile::encodeName(aff).constData(), QFile::encodeName(dicPath).constData());
    if (!h)
        cannotLoad(name, dicPath);
    // The new handle replaces the old one only after Hunspell_create succeeded.
    vHunspell = std::make_unique<THandle>(h);
    const char *encoding = Hunspell_get_dic_encoding(h);
    // A null or unknown encoding name falls back to UTF-8.
    sWordCharset = CharsetForDictionary(QString::fromLatin1(encoding ? encoding : ""));
    // The charset converter is made once, and only when some dictionary needs an 8-bit charset.
    if (sWordCharset != QLatin1String("utf_8") && !vCharsets)
        vCharsets = std::make_unique<tCharsets>();
}

bool THunSpellcheck::SetDictionary(const QString &name)
{
    const QString code = LanguageCodeFromName(name);
    // An unknown language name or a missing .dic file returns false and leaves the current
    // dictionary as it was.
    if (code.isEmpty())
        return false;
    bool system = false;
    const QString dic = findDic(code, &system);
    if (dic.isEmpty())
        return false;
    // Load may throw; the name and code are recorded only after it succeeded.
    load(name, dic);
    sDictionary = name;
    sCode = code;
    // The personal words for the language are added to the loaded dictionary in memory; a word its
    // charset cannot hold is skipped.
    for (const QString &word : vPersonal.Load(code))
        if (encode(word))
            Hunspell_add(vHunspell->h, sBuffer.c_str());
    return true;
}

// Each call overwrites the one shared buffer, so its c_str() has to be used before the next
// encode.
bool THunSpellcheck::encode(QStringView word)
{
    if (sWordCharset == QLatin1String("utf_8"))
        return toUtf8(word, sBuffer);
    int failed = 0;
    const QByteArray bytes = vCharsets->EncodeCharset(word.toString(), sWordCharset, failed);
    // A word with a character outside the dictionary's charset cannot be looked up: IsCorrect
    // reports it wrong and GetSuggestions gives none.
    if (failed > 0)
        return false;
    sBuffer.assign(bytes.constData(), size_t(bytes.size()));
    return true;
}

QString THunSpellcheck::decode(const char *bytes) const
{
    if (sWordCharset == QLatin1String("utf_8"))
        return QString::fromUtf8(bytes);
    int failed = 0;
    return vCharsets->DecodeCharset(QByteArray(bytes), sWordCharset, failed);
}

bool THunSpellcheck::IsCorrect(QStringView word)
{
    if (!vHunspell)
        needsDictionary();
    return encode(word) && Hunspell_spell(vHunspell->h, sBuffer.c_str()) != 0;
}

void THunSpellcheck::GetSuggestions(const QString &word, QStringList &suggestions)
{
    if (!vHunspell)
        needsDictionary();
    // The list is emptied before encoding, so an unencodable word leaves it empty.
    suggestions.clear();
    if (!encode(word))
        return;
    char **list = nullptr;
    const int count = Hunspell_suggest(vHunspell->h, &list, sBuffer.c_str());
    for (int i = 0; i < count; ++i)
        suggestions.append(decode(list[i]));
    // The array from Hunspell_suggest belongs to Hunspell and is released through the same handle.
    Hunspell_free_list(vHunspell->h, &list, count);
}

bool THunSpellcheck::AddWord(const QString &word)
{
    if (!vHunspell)
        needsDictionary();
    // Hunspell_add returns 0 on success; the word joins the loaded dictionary before it is written
    // to the personal list.
    if (!encode(word) || Hunspell_add(vHunspell->h, sBuffer.c_str()) != 0)
        return false;
    // A word that could not be kept in the personal file still counts as added for this session;
    // without a warnings object the failure is silent.
    if (!vPersonal.Add(sCode, word) && vWarnings)
        vWarnings->Warn(translateFormat(QStringLiteral("The word %s could not be kept in the "
                                                     "personal word list %s."),
                                      {word, vPersonal.FileFor(sCode)}),
                        TWarningButton::Ok);
    return true;
}

} // namespace tl
