#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace tl {

// "&" → "&amp;", then "<", ">" and double quote to their references.
QString HtmlEscapeBasic(const QString &text);

// Name of the first tag in text, in its own case ("</p>" → "p"), or empty.
QString ExtractTagName(const QString &text);

// Whether the tag that text begins with is a block-level element.
bool IsBlockTag(const QString &text);

// The same two tests on a tag given as bytes, as the page scanner holds it.
QByteArray ExtractTagName(QByteArrayView text);
bool IsBlockTag(QByteArrayView text);

} // namespace tl
