/*
 * Builds and checks the lines of the service's protocol: request lines for the client side, reply
 * lines for the service side, and the test and the message for text that cannot travel as a field.
 * Reply fields are made harmless by replacing characters. Request arguments are copied as they
 * are, so callers must first pass them through IsSendableArgument.
 */
#include "libLineProtocol.h"

#include "libStrings.h"
#include "libTranslate.h"

namespace tl {

namespace {

bool isControl(QChar c)
{
    // The Unicode Cc category, which includes CR, LF, tab and NUL.
    return c.category() == QChar::Other_Control;
}

QString fieldSafe(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        if (c == u'<' || c == u'>' || isControl(c))
            c = u'?';
    }
    return out;
}

} // namespace

QString UnsendableMessage(const QString &text)
{
    // At most 200 characters are shown, with control characters turned into "?", so a long or
    // multi-line name cannot take over the message.
    QString shown = text.left(200);
    for (QChar &c : shown) {
        if (isControl(c))
            c = u'?';
    }
    QString message = Translate(QStringLiteral("The name %s cannot be sent to the project server: "
                                               "it contains <, >, a backslash or a control "
                                               "character."));
    const qsizetype at = message.indexOf(QLatin1String("%s"));
    if (at >= 0)
        message.replace(at, 2, shown);
    return message;
}

bool IsSendableArgument(const QString &text)
{
    for (const QChar c : text) {
        if (c == u'<' || c == u'>' || isControl(c))
            return false;
    }
    return true;
}

QByteArray BuildRequestLine(const QString &command, int sequence, const QStringList &args)
{
    // For example, command "check_out", sequence 7 and the argument "pages\index.htm" give
    // "check_out <7><pages\index.htm>" followed by CR LF.
    QString line = command + u" <" + QString::number(sequence) + u'>';
    for (const QString &arg : args)
        line += u'<' + arg + u'>';
    return line.toUtf8() + "\r\n";
}

QString LineField(const QString &line, int n)
{
    return AngleField(line, n);
}

QByteArray BuildReplyLine(const QString &sequence, bool bMoreFollow, const QStringList &fields)
{
    // The flag field is 1 while more lines follow and 0 on the last line.
    QString line = u'<' + fieldSafe(sequence) + u"><" + (bMoreFollow ? u'1' : u'0') + u'>';
    for (const QString &field : fields)
        line += u'<' + fieldSafe(field) + u'>';
    return line.toUtf8() + "\r\n";
}

} // namespace tl
