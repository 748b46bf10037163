#pragma once

#include <QString>
#include <QStringView>

namespace tl {

// Case folding for glossary and memory matching: every UTF-16 unit becomes its simple lower
// case on its own, so a folded text keeps the length and the positions of the original (a full
// lower-casing would turn "İ" into two units and shift every later position).
char16_t FoldUnit(char16_t c);
QString FoldCase(QStringView text);
void FoldCaseInto(QStringView text, QString &out);

} // namespace tl
