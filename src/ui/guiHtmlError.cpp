/*
 * Builds and runs the modal dialog that asks whether text extraction should go on for a web page
 * with faulty markup. The constructor lays out a white header band with a warning icon and the
 * file's name in bold, a read-only excerpt, a message box and the OK and Cancel buttons. fill()
 * writes a report into those controls without showing anything. ContinueAfterHtmlError() calls
 * fill(), centres the dialog, puts the focus on Cancel and runs it modally; only the OK button
 * ends it as accepted.
 */
#include "guiHtmlError.h"

#include "clsGeneral.h"
#include "libTranslate.h"

#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

namespace tl {

namespace {

using namespace Qt::StringLiterals;

// Kept in English and passed through Translate on each fill, so the text follows the interface
// language in use at that moment.
const QString htmlErrorMessage =
    u"Web page appears to contain HTML errors - possibly due to an unterminated\\rstring.  The "
    u"web page needs correcting before text can be extracted safely.\\rContinuing may cause "
    u"problems - do you wish to continue extraction anyway?"_s;

} // namespace

const QColor TdlgHtmlError::faultyColour(0, 0, 170);
const QColor TdlgHtmlError::markerColour(170, 0, 0);

// With CustomizeWindowHint and only the title hint, the title bar shows no close button, so the
// answer comes from the two buttons (or Escape, which rejects).
TdlgHtmlError::TdlgHtmlError(QWidget *parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(u"dlgHtmlError"_s);
    setWindowTitle(u"Web page contains HTML errors"_s);
    setModal(true);

    auto *band = new QFrame(this);
    band->setObjectName(u"xpanHeader"_s);
    // Without automatic background filling, the white Window colour set on the band's palette
    // would not be painted.
    band->setAutoFillBackground(true);
    QPalette white = band->palette();
    white.setColor(QPalette::Window, Qt::white);
    band->setPalette(white);
    auto *icon = new QLabel(band);
    icon->setObjectName(u"ximgWarning"_s);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    xlabFile = new QLabel(band);
    xlabFile->setObjectName(u"xlabFile"_s);
    // Plain text, so a file name holding markup characters is shown as it is.
    xlabFile->setTextFormat(Qt::PlainText);
    QFont bold = xlabFile->font();
    bold.setBold(true);
    xlabFile->setFont(bold);
    auto *bandLayout = new QHBoxLayout(band);
    bandLayout->addWidget(icon);
    bandLayout->addWidget(xlabFile, 1);

    xredHtml = new QTextEdit(this);
    xredHtml->setObjectName(u"xredHtml"_s);
    xredHtml->setReadOnly(true);
    xredHtml->setAcceptRichText(false);
    xredHtml->setLineWrapMode(QTextEdit::WidgetWidth);

    // Filled when shown, in the interface language of that moment.
    memMsg = new QPlainTextEdit(this);
    memMsg->setObjectName(u"memMsg"_s);
    memMsg->setReadOnly(true);
    memMsg->setFrameShape(QFrame::NoFrame);
    memMsg->setMaximumHeight(90);
    // The message box takes the window's colour as its base, so it reads like a label while its
    // text can still be selected and scrolled.
    QPalette flat = memMsg->palette();
    flat.setColor(QPalette::Base, palette().color(QPalette::Window));
    memMsg->setPalette(flat);

    btnOK = new QPushButton(u"OK"_s, this);
    btnOK->setObjectName(u"btnOK"_s);
    // With Cancel as the default button and OK not auto-default, Enter stops the extraction
    // instead of continuing it.
    btnOK->setAutoDefault(false);
    btnCancel = new QPushButton(u"Cancel"_s, this);
    btnCancel->setObjectName(u"btnCancel"_s);
    btnCancel->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    // The outer layout has no side margins, so the header band reaches the window's edges; the
    // body below gets 10 px on each side.
    layout->setContentsMargins(0, 0, 0, 10);
    layout->addWidget(band);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(10, 0, 10, 0);
    body->addWidget(xredHtml, 1);
    body->addWidget(memMsg);
    body->addLayout(buttons);
    layout->addLayout(body, 1);
    setFixedSize(600, 400);
}

void TdlgHtmlError::fill(const THtmlErrorReport &report)
{
    // Only the last part of the path is shown, not its folder.
    xlabFile->setText(QFileInfo(report.sFileName).fileName());

    xredHtml->clear();
    // The excerpt is written as four runs: text before and after in the palette's text colour,
    // each padded with "..." to mark it as cut out; the faulty stretch; and the marker, which is
    // also bold.
    QTextCursor cursor(xredHtml->document());
    QTextCharFormat plain;
    plain.setForeground(palette().color(QPalette::Text));
    QTextCharFormat faulty = plain;
    faulty.setForeground(faultyColour);
    QTextCharFormat marker = plain;
    marker.setForeground(markerColour);
    marker.setFontWeight(QFont::Bold);
    cursor.insertText(u"..."_s + report.sBefore, plain);
    cursor.insertText(report.sFaulty, faulty);
    cursor.insertText(report.sMarker, marker);
    cursor.insertText(report.sAfter + u"..."_s, plain);
    // Back to the start, so the excerpt opens at its beginning.
    xredHtml->moveCursor(QTextCursor::Start);

    memMsg->setPlainText(Translate(htmlErrorMessage));
}

bool TdlgHtmlError::ContinueAfterHtmlError(const THtmlErrorReport &report)
{
    fill(report);
    centreOnScreen(this);
    btnCancel->setFocus();
    return exec() == QDialog::Accepted;
}

} // namespace tl
