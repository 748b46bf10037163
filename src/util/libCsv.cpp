#include "libCsv.h"

namespace tl {

namespace {

template <typename Ch> constexpr Ch kQuote = Ch(u'"');

template <typename Ch> bool isLineBreak(Ch c)
{
    return c == Ch(u'\r') || c == Ch(u'\n');
}

} // namespace

template <typename View>
TCsvReaderOf<View>::TCsvReaderOf(View data, Char separator) : vData(data), cSeparator(separator)
{}

template <typename View> bool TCsvReaderOf<View>::readRecord(QList<Field> &fields)
{
    fields.clear();
    const View d = vData;
    const qsizetype n = d.size();
    const Char quote = kQuote<Char>;

    // Line breaks between records (a line with nothing on it) hold no record.
    while (iPos < n && isLineBreak(d[iPos])) {
        if (d[iPos] == Char(u'\n') || !(iPos + 1 < n && d[iPos + 1] == Char(u'\n')))
            ++iLine;
        ++iPos;
    }
    if (iPos >= n)
        return false;
    ++iRecord;
    iRecordLine = iLine;
    iRecordStart = iPos;

    // Steps over one line break at p (CR LF counts once) and counts it.
    const auto skipBreak = [&](qsizetype p) {
        const qsizetype next =
            (d[p] == Char(u'\r') && p + 1 < n && d[p + 1] == Char(u'\n')) ? p + 2 : p + 1;
        ++iLine;
        return next;
    };

    qsizetype p = iPos;
    for (;;) {
        Field field;
        if (p < n && d[p] == quote) {
            const qsizetype opening = p;
            const int openingLine = iLine;
            bool closed = false;
            for (++p; p < n; ++p) {
                if (d[p] == quote) {
                    if (p + 1 < n && d[p + 1] == quote) {
                        field += quote;
                        ++p;
                        continue;
                    }
                    ++p;
                    closed = true;
                    break;
                }
                if (d[p] == Char(u'\n') ||
                    (d[p] == Char(u'\r') && !(p + 1 < n && d[p + 1] == Char(u'\n'))))
                    ++iLine;
                field += d[p];
            }
            if (!closed) {
                // A quote never closed is an ordinary character of a field that ends with its
                // line: one stray quote cannot swallow the rest of the file.
                field = Field();
                p = opening;
                iLine = openingLine;
            }
        }
        // Unquoted text, or what follows a closing quote, up to the separator or the line end.
        const qsizetype from = p;
        while (p < n && d[p] != cSeparator && !isLineBreak(d[p]))
            ++p;
        field.append(d.sliced(from, p - from));
        fields.append(std::move(field));

        if (p < n && d[p] == cSeparator) {
            ++p;
            continue;
        }
        iRecordEnd = p;
        if (p < n)
            p = skipBreak(p);
        iPos = p;
        return true;
    }
}

template class TCsvReaderOf<QByteArrayView>;
template class TCsvReaderOf<QStringView>;

QList<QList<QByteArray>> readCsvRecords(QByteArrayView data, char separator)
{
    QList<QList<QByteArray>> records;
    TCsvReader reader(data, separator);
    QList<QByteArray> fields;
    while (reader.readRecord(fields))
        records.append(fields);
    return records;
}

QList<QStringList> readCsvRecords(QStringView text, QChar separator)
{
    QList<QStringList> records;
    TCsvTextReader reader(text, separator);
    QStringList fields;
    while (reader.readRecord(fields))
        records.append(fields);
    return records;
}

} // namespace tl
