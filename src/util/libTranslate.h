#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace tl {

// Every text shown to the user passes through Translate with its English wording as the key.
// The interface-language object installs the handler; without one, English is shown, with each
// two-character sequence backslash-"r" turned into a line break.
QString Translate(const QString &english);

using TTranslateHandler = std::function<QString(const QString &)>;
void SetTranslateHandler(TTranslateHandler handler);

// Turns each backslash-"r" pair into a line feed.
QString ExpandLineBreaks(QString text);

// The translated format text with its placeholders ("%s" and "%d") filled in order.
QString translateFormat(const QString &english, const QStringList &args);

} // namespace tl
