#pragma once

#include <QByteArray>
#include <QStringList>

namespace tltest {

// The element and attribute rules of XLIFF 1.2 and 2.1 core that a file Transloom writes must
// keep, checked without a schema: which elements may stand where and how often, the required
// attributes, the values of the enumerated ones, unique ids, and placeholders that are empty
// and paired between source and target. Answers the broken rules, one line each (empty: none).
QStringList xliff12RuleBreaches(const QByteArray &xliff);
QStringList xliff21RuleBreaches(const QByteArray &xliff);

// What xmllint says of the file's well-formedness: empty when it has nothing to say.
QString xmllintComplaints(const QByteArray &xliff);

} // namespace tltest
