// Throughput of charset decoding, encoding and whole-file conversion, beside glibc's iconv(3)
// on the same data.
//
//   bench_charsets [benchmark options]     run the benchmarks
//   bench_charsets --write-inputs DIR      write the inputs as files (for bench/run_charsets.sh)
//
// Inputs are generated deterministically: 16 MB of text per charset and a 50 MB cp1251 page.

#include "clsCharsets.h"
#include "libHash.h"
#include "fileBytes.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <iconv.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Each charset's text is generated until sampleText's estimate of its encoded size reaches this,
// so the real byte count of each input lands only near 16 MB.
constexpr qsizetype kTextBytes = 16 * 1024 * 1024;
// samplePage compares the page's character count against this; cp1251 and the ASCII markup take
// one byte per character, so the encoded page is about this size.
constexpr qsizetype kPageBytes = 50 * 1024 * 1024;

// Pairs the charset name the library takes with the name iconv_open takes for the same charset.
struct TCharset
{
    const char *id;
    const char *iconv;
};

// Each entry is registered as four benchmarks in registerAll and written as two files by
// writeInputs; registerAll hands out pointers to these static elements, which therefore last for
// the whole run.
const TCharset kCharsets[] = {
    {"cp1251", "CP1251"},
    {"shiftjis", "CP932"},
    {"big5", "CP950"},
    {"utf_8", "UTF-8"},
};

// Every character the charset can write outside ASCII (for utf_8: Cyrillic, Greek, kana and
// CJK ideographs), to draw text from.
QString repertoire(const QString &id)
{
    QString chars;
    // utf_8 has no code table to enumerate, so the repertoire is built from fixed Unicode blocks:
    // 64 Cyrillic, 25 Greek, 86 kana and 4,096 ideographs, 4,271 characters in all.
    if (id == u"utf_8") {
        for (char16_t c = 0x0410; c < 0x0450; ++c)
            chars += QChar(c);
        for (char16_t c = 0x03B1; c < 0x03CA; ++c)
            chars += QChar(c);
        for (char16_t c = 0x3041; c < 0x3097; ++c)
            chars += QChar(c);
        for (char16_t c = 0x4E00; c < 0x5E00; ++c)
            chars += QChar(c);
        return chars;
    }
    tl::tCharsets cs;
    QByteArray codes;
    // Every candidate code is decoded in one call: 128 single bytes for cp1251, or 128 lead bytes
    // times 191 trail bytes (24,448 pairs) for the double-byte charsets.
    for (int lead = 0x80; lead <= 0xFF; ++lead) {
        if (id == u"cp1251") {
            codes += char(lead);
            continue;
        }
        for (int trail = 0x40; trail <= 0xFE; ++trail)
            codes += char(lead), codes += char(trail);
    }
    int fails = 0;
    // Single-byte codes come out once per trail byte tried: keep each character once.
    std::vector<char16_t> units;
    for (QChar c : cs.DecodeCharset(codes, id, fails)) {
        // Dropping '?' and everything below 0x80 keeps trail bytes that decode as plain ASCII out
        // of the repertoire.
        if (c != u'?' && c.unicode() >= 0x80)
            units.push_back(c.unicode());
    }
    // Sorting before removing duplicates also puts the repertoire in a fixed order, so the seeded
    // draws below pick the same characters on every run.
    std::sort(units.begin(), units.end());
    units.erase(std::unique(units.begin(), units.end()), units.end());
    for (char16_t u : units)
        chars += QChar(u);
    return chars;
}

// Words of the charset's characters between spaces, punctuation and line breaks: roughly the
// mix of a page's running text.
QString sampleText(const QString &id, qsizetype bytes)
{
    const QString chars = repertoire(id);
    // The fixed seed makes the inputs identical between runs and between the benchmarks and the
    // files written by --write-inputs.
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<qsizetype> pick(0, chars.size() - 1);
    std::uniform_int_distribution<int> wordLength(2, 9);
    QString text;
    qsizetype approxBytes = 0;
    // These are per-character byte estimates: most of the utf_8 repertoire is 3-byte CJK and kana.
    // For example, a five-character big5 word adds 5 × 2 + 1 = 11 for itself and its separator.
    const int bytesPerChar = id == u"cp1251" ? 1 : (id == u"utf_8" ? 3 : 2);
    int word = 0;
    while (approxBytes < bytes) {
        const int n = wordLength(rng);
        for (int i = 0; i < n; ++i)
            text += chars[pick(rng)];
        approxBytes += n * bytesPerChar + 1;
        // The newline test comes first, so word 60, a multiple of both 12 and 5, ends in a line
        // break rather than a comma.
        text += (++word % 12 == 0) ? u'\n' : (word % 5 == 0 ? u',' : u' ');
    }
    return text;
}

QByteArray encoded(const QString &text, const QString &id)
{
    tl::tCharsets cs;
    int fails = 0;
    return cs.EncodeCharset(text, id, fails);
}

struct TInput
{
    QString text;
    QByteArray bytes;
};

// Inputs are built lazily, one per id, and cached. std::map keeps references valid across later
// inserts, and the benchmarks call this before their loops, so generation is never timed.
const TInput &input(const char *id)
{
    static std::map<std::string, TInput> inputs;
    auto it = inputs.find(id);
    if (it == inputs.end()) {
        const QString sid = QLatin1String(id);
        TInput in;
        in.text = sampleText(sid, kTextBytes);
        in.bytes = encoded(in.text, sid);
        it = inputs.emplace(id, std::move(in)).first;
    }
    return it->second;
}

// A cp1251 page of about 50 MB: a declaration in its head, then paragraphs with inline markup
// and a few entity references.
QByteArray samplePage()
{
    // Each 400-character slice is split into 150 + 60 (bold) + 120 + 70 characters around the
    // markup; a final slice shorter than 400 is dropped.
    const QString para = sampleText(u"cp1251"_s, 4000).replace(u'\n', u' ');
    QString page = u"<html>\r\n<head>\r\n<meta http-equiv=\"Content-Type\" "
                   "content=\"text/html; charset=windows-1251\">\r\n<title>Sample</title>\r\n"
                   "</head>\r\n<body>\r\n"_s;
    QString chunk;
    for (qsizetype at = 0; at + 400 < para.size(); at += 400) {
        chunk += u"<p>"_s + para.mid(at, 150) + u"<b>"_s + para.mid(at + 150, 60) + u"</b>"_s +
                 para.mid(at + 210, 120) + u"&nbsp;&mdash; "_s + para.mid(at + 330, 70) +
                 u"&hellip;</p>\r\n"_s;
    }
    while (page.size() < kPageBytes)
        page += chunk;
    page += u"</body>\r\n</html>\r\n"_s;
    return encoded(page, u"cp1251"_s);
}

const QByteArray &page()
{
    // Built once on first use and shared by BM_ConvertFile, BM_PageHash and writeInputs.
    static const QByteArray bytes = samplePage();
    return bytes;
}

void BM_Decode(benchmark::State &state, const char *id)
{
    const QByteArray &bytes = input(id).bytes;
    tl::tCharsets cs;
    const QString sid = QLatin1String(id);
    for (auto _ : state) {
        int fails = 0;
        QString text = cs.DecodeCharset(bytes, sid, fails);
        benchmark::DoNotOptimize(text.data());
    }
    // Throughput is counted in the charset's bytes, so it compares directly with the iconv
    // benchmarks.
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_Encode(benchmark::State &state, const char *id)
{
    const TInput &in = input(id);
    tl::tCharsets cs;
    const QString sid = QLatin1String(id);
    for (auto _ : state) {
        int fails = 0;
        QByteArray bytes = cs.EncodeCharset(in.text, sid, fails);
        benchmark::DoNotOptimize(bytes.data());
    }
    // Measured in bytes of the charset's side, as for decoding.
    state.SetBytesProcessed(state.iterations() * in.bytes.size());
}

// glibc converting the same data between the charset and UTF-16, into a buffer made once.
void iconvRun(benchmark::State &state, const char *to, const char *from, const char *src,
              size_t srcSize, size_t outCapacity)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == iconv_t(-1)) {
        state.SkipWithError("iconv_open failed");
        return;
    }
    std::vector<char> out(outCapacity);
    for (auto _ : state) {
        // Calling iconv with null pointers resets the conversion state, so each pass starts clean
        // whatever the previous pass left.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        // glibc's iconv takes a non-const pointer to the input but does not write through it.
        char *in = const_cast<char *>(src);
        size_t inLeft = srcSize;
        char *o = out.data();
        size_t outLeft = out.size();
        // A conversion error, or output that does not fit the buffer, ends the benchmark with an
        // error instead of timing a partial pass.
        if (iconv(cd, &in, &inLeft, &o, &outLeft) == size_t(-1)) {
            state.SkipWithError("iconv failed");
            break;
        }
        benchmark::DoNotOptimize(out.data());
    }
    iconv_close(cd);
}

void BM_IconvDecode(benchmark::State &state, const TCharset *c)
{
    const QByteArray &bytes = input(c->id).bytes;
    // Every input sequence yields at most one UTF-16 unit, which is two bytes, so twice the input
    // size is enough. For example, 16 MB of cp1251 needs at most 32 MB plus the 16 spare bytes.
    iconvRun(state, "UTF-16LE", c->iconv, bytes.constData(), size_t(bytes.size()),
             size_t(bytes.size()) * 2 + 16);
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_IconvEncode(benchmark::State &state, const TCharset *c)
{
    const TInput &in = input(c->id);
    // The QString's own UTF-16 storage is the source, two bytes per unit. The output has room for
    // as many bytes as the library's encoder produced, plus 16.
    iconvRun(state, c->iconv, "UTF-16LE", reinterpret_cast<const char *>(in.text.constData()),
             size_t(in.text.size()) * 2, size_t(in.bytes.size()) + 16);
    state.SetBytesProcessed(state.iterations() * in.bytes.size());
}

void BM_ConvertFile(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString src = dir.filePath(u"page.htm"_s);
    const QString tgt = dir.filePath(u"out.htm"_s);
    if (!tltest::writeBytes(src, page())) {
        state.SkipWithError("cannot write the page");
        return;
    }
    tl::tCharsets cs;
    for (auto _ : state) {
        // The returned count goes to DoNotOptimize only, so the call is not discarded.
        const int fails = cs.ConvertFile(src, tgt, u"8859_1"_s, u"utf_8"_s, true, false);
        benchmark::DoNotOptimize(fails);
    }
    state.SetBytesProcessed(state.iterations() * page().size());
}

// The page hash a save writes into the status file: Qt's portable SHA-256 against libcrypto's,
// over the 50 MB page.
void BM_PageHash(benchmark::State &state, bool libcrypto)
{
    const QByteArray &bytes = page();
    for (auto _ : state) {
        // tl::sha256 is the libcrypto side named in the comment above.
        const QByteArray digest = libcrypto
                                      ? tl::sha256(bytes)
                                      : QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
        benchmark::DoNotOptimize(digest.constData());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void registerAll()
{
    for (const TCharset &c : kCharsets) {
        // Names such as "Decode/cp1251" let --benchmark_filter select one charset or one
        // direction.
        benchmark::RegisterBenchmark((std::string("Decode/") + c.id).c_str(), BM_Decode, c.id)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("IconvDecode/") + c.id).c_str(), BM_IconvDecode,
                                     &c)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("Encode/") + c.id).c_str(), BM_Encode, c.id)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("IconvEncode/") + c.id).c_str(), BM_IconvEncode,
                                     &c)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("ConvertFile/cp1251_page_to_utf_8", BM_ConvertFile)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("PageHash/qt", BM_PageHash, false)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("PageHash/libcrypto", BM_PageHash, true)
        ->Unit(benchmark::kMillisecond);
}

// Text inputs as <id>.txt in their charset and <id>.utf8.txt in UTF-8, and page.htm (cp1251).
int writeInputs(const QString &dirPath)
{
    // mkpath also succeeds when the folder already exists, so earlier inputs there are
    // overwritten.
    if (!QDir().mkpath(dirPath))
        return 1;
    const QDir dir(dirPath);
    for (const TCharset &c : kCharsets) {
        const TInput &in = input(c.id);
        const QString id = QLatin1String(c.id);
        // The first failed write returns 1, and any files already written stay in place.
        if (!tltest::writeBytes(dir.filePath(id + u".txt"_s), in.bytes) ||
            !tltest::writeBytes(dir.filePath(id + u".utf8.txt"_s), in.text.toUtf8()))
            return 1;
    }
    return tltest::writeBytes(dir.filePath(u"page.htm"_s), page()) ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // This option is checked before benchmark::Initialize, whose unknown-argument check would
    // otherwise reject it; it needs exactly one folder after it.
    if (argc == 3 && std::strcmp(argv[1], "--write-inputs") == 0)
        return writeInputs(QString::fromLocal8Bit(argv[2]));
    benchmark::Initialize(&argc, argv);
    // Arguments Google Benchmark did not consume end the program with status 2.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    // Registration comes after Initialize and before RunSpecifiedBenchmarks, so the command-line
    // filter applies to these dynamically registered benchmarks.
    registerAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
