/*
 * Implements the non-modal "One moment..." tool window shown while a page is opened or saved.
 * showFor fills the label texts and the icon, restarts the elapsed clock and the single-shot
 * minimum timer, and paints the window at once. requestClose, the window's close button and Escape
 * all follow the same rule: while the timer runs, the request is stored in bCloseRequested, and
 * minimumOver carries it out when the timer fires. Once the timer has stopped, a request hides the
 * window at once.
 */
#include "guiProgress.h"

#include "clsGeneral.h"
#include "libTranslate.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace tl {

namespace {

using namespace Qt::StringLiterals;

} // namespace

TdlgProgress::TdlgProgress(QWidget *parent)
    : QDialog(parent,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(u"dlgProgress"_s);
    setWindowTitle(u"One moment..."_s);
    setModal(false);
    // A notice: the keyboard stays with the window the translator works in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Together with WA_ShowWithoutActivating, this keeps the window from taking keyboard focus
    // even when it is clicked.
    setWindowFlag(Qt::WindowDoesNotAcceptFocus);

    auto *frame = new QFrame(this);
    frame->setObjectName(u"xfraPicture"_s);
    frame->setFrameShape(QFrame::Box);
    // The selector names the frame's object, so the border is not passed on to the icon label
    // inside it.
    frame->setStyleSheet(u"QFrame#xfraPicture { border: 1px solid black; }"_s);
    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(6, 6, 6, 6);
    imgAction = new QLabel(frame);
    imgAction->setObjectName(u"ximgAction"_s);
    imgAction->setFixedSize(48, 48);
    imgAction->setAlignment(Qt::AlignCenter);
    frameLayout->addWidget(imgAction);

    lab1 = new QLabel(u"Opening web page"_s, this);
    lab1->setObjectName(u"lab1"_s);
    QFont bold = lab1->font();
    bold.setBold(true);
    lab1->setFont(bold);
    outLab2 = new QLabel(this);
    outLab2->setObjectName(u"outLab2"_s);
    // Plain text, so a file name containing markup characters is shown exactly as it is.
    outLab2->setTextFormat(Qt::PlainText);

    auto *texts = new QVBoxLayout;
    texts->addStretch();
    texts->addWidget(lab1);
    texts->addWidget(outLab2);
    texts->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(12);
    layout->addWidget(frame);
    layout->addLayout(texts, 1);
    setMinimumWidth(340);

    tmrMinimum.setSingleShot(true);
    connect(&tmrMinimum, &QTimer::timeout, this, &TdlgProgress::minimumOver);
}

void TdlgProgress::setMinimumMs(int ms)
{
    // A negative value counts as 0. For example, with 1500 ms and the window up for 400 ms, a
    // change to 1000 restarts the timer with 600 ms left, and a change to 300 restarts it with 0,
    // so it fires on the next pass of the event loop. When no timer is running, the value only
    // applies to the next showing.
    minimumTime = std::max(0, ms);
    if (tmrMinimum.isActive())
        tmrMinimum.start(int(std::max<qint64>(0, minimumTime - shownFor.elapsed())));
}

void TdlgProgress::showOpening(const QString &fileName)
{
    showFor(u"Opening web page"_s, true, fileName);
}

void TdlgProgress::showSaving(const QString &fileName)
{
    showFor(u"Saving web page"_s, false, fileName);
}

void TdlgProgress::showFor(const QString &action, bool opening, const QString &fileName)
{
    lab1->setText(Translate(action));
    outLab2->setText(fileName);
    const QStyle::StandardPixmap picture =
        opening ? QStyle::SP_DialogOpenButton : QStyle::SP_DialogSaveButton;
    imgAction->setPixmap(style()->standardIcon(picture).pixmap(32, 32));
    // A request left over from an earlier showing is cleared, so it cannot end this showing's
    // minimum early.
    bCloseRequested = false;
    shownFor.start();
    tmrMinimum.start(minimumTime);
    // The window is centred only when it appears; a showing while it is already up leaves it where
    // it is.
    if (!isVisible())
        centreOnScreen(this);
    show();
    raise();
    // The window is painted before the long operation takes the thread.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TdlgProgress::requestClose()
{
    // While the minimum runs, the request is remembered rather than carried out.
    if (tmrMinimum.isActive()) {
        bCloseRequested = true;
        return;
    }
    bCloseRequested = false;
    hide();
}

void TdlgProgress::minimumOver()
{
    // Without a pending request, the window stays up after the minimum until something asks it to
    // close.
    if (bCloseRequested) {
        bCloseRequested = false;
        hide();
    }
}

void TdlgProgress::closeEvent(QCloseEvent *event)
{
    if (tmrMinimum.isActive()) {
        bCloseRequested = true;
        // Ignoring the event keeps the window open; the remembered request closes it when the
        // timer fires.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TdlgProgress::reject()
{
    // Escape is a close request like any other.
    requestClose();
}

} // namespace tl
