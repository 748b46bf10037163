#pragma once

#include <QString>

namespace tl {

// "&" → "&amp;", then "<", ">" and double quote to their references.
QString HtmlEscapeBasic(const QString &text);

// Name of the first tag in text, in its own case ("</p>" → "p"), or empty.
QString ExtractTagName(const QString &text);

// Whether the tag that text begins with is a block-level element.
bool IsBlockTag(const QString &text);

} // namespace tl
