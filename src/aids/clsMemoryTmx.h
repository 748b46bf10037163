#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

namespace tl {

class IAidsWarnings;

// Asked during a TMX import when the file does not say it all. Each answer is a language of the
// list given (or any code the translator types); an empty answer cancels the import.
class ITmxLanguageChooser
{
public:
    virtual ~ITmxLanguageChooser() = default;
    // The header's srclang says "*all*" (or nothing): which language are the sources in?
    virtual QString ChooseSourceLanguage(const QStringList &languages) = 0;
    // The file holds more than one language besides the source: which are the targets?
    virtual QString ChooseTargetLanguage(const QString &srcLang, const QStringList &languages) = 0;
};

struct TTmxTransfer
{
    bool bOk = false;
    bool bCancelled = false;
    int iPairs = 0;   // pairs written (export) or taken into the memory (import, new ones)
    int iSkipped = 0; // units without both languages, or pairs that could not be carried
    QString sSrcLang;
    QString sTgtLang;
};

// Moving a translation memory to and from TMX, the exchange format of translation tools. The
// memory file is read and written as the memory window reads and writes it (CSV with the given
// separator, the previous version kept as ".bak").
class TMemoryTmx
{
public:
    IAidsWarnings *vWarnings = nullptr; // every failure is reported here, translated
    ITmxLanguageChooser *vChooser = nullptr;

    // Adds the TMX file's pairs to the memory file. The source language comes from the header,
    // the target language is the only other language of the file; the chooser is asked
    // otherwise. A memory file that exists but cannot be read is left untouched.
    TTmxTransfer Import(const QString &tmxFile, const QString &memoryFile, QChar separator);
    // Writes every pair of the memory file as TMX with the two language codes given.
    TTmxTransfer Export(const QString &memoryFile, QChar separator, const QString &tmxFile,
                        const QString &srcLang, const QString &tgtLang);

private:
    void warn(const QString &text);
};

} // namespace tl
