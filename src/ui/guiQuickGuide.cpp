/*
 * Implements the non-modal quick guide: a topic combo over a read-only text box. Topic names and
 * English texts are parallel arrays read by the same index. topicChanged translates the text, adds
 * the status legend to topic 0, and puts a notice in front of a topic whose feature is marked
 * unavailable. On each showing the window is made transient for the main window and goes back to
 * the first topic; Close only hides it, so the same object is shown again later.
 */
#include "guiQuickGuide.h"

#include "clsSegmentEditor.h"
#include "libTranslate.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>

namespace tl {

namespace {

using namespace Qt::StringLiterals;

// Index i here, topicTexts[i] and topicAvailable[i] all describe the same topic, so the three must
// keep the same order and count.
constexpr const char16_t *topics[] = {
    u"How to translate a web page",
    u"Search and Replace",
    u"Using the glossary",
};

// The English texts are the keys passed to Translate; changing their wording changes what the
// translations are looked up by.
constexpr const char16_t *topicTexts[] = {
    u"Click 'Open' and choose the web page to translate. Its text is shown in the table, one "
    u"sentence per row: the original on the left, your translation on the right.\\rType the "
    u"translation in the 'Target Text' box or straight into the table. Blue bullets mark where "
    u"formatting sits inside a sentence; keep them, or drag them to where the formatting belongs "
    u"in your translation. Tab and Shift+Tab move between the parts of a sentence.\\rPress Enter "
    u"or Page Down to go to the next row, Shift+Enter or Page Up to go back.\\rClick 'Save & "
    u"Preview Translated Page' to save the page and view it in your web browser.\\rThe first save "
    u"keeps a backup of the original page, so 'View Original Page' and 'Recover Original' can "
    u"always show or bring back the page as it was.",
    u"Open the search window from the Edit menu or with Ctrl+F.\\rType the text to look for after "
    u"'for:' and choose whether to search the source language or the target language. Upper and "
    u"lower case are treated alike.\\r'Find First...' starts at the first row; 'Find Next...' goes "
    u"on from the current position.\\rWhen searching the target language, type the new text after "
    u"'with:'. 'Replace' replaces the text found and finds the next one; 'Replace All' replaces "
    u"every occurrence from there to the end of the page.\\rReplacing text does not change the "
    u"status of a row.",
    u"Choose 'New...' or 'Open...' in the Glossary menu to create or open a glossary: a CSV file "
    u"of terms and their translations.\\rWhile you translate, the Auto-Glossary window lists up to "
    u"9 translations of terms found in the current source text.\\rPress F1 to F9 to insert the "
    u"matching translation at the cursor; Shift+F1 to Shift+F9 deletes that entry from the "
    u"glossary.\\rTo add a term, type it after 'Src:' and its translation after 'Tgt:', then click "
    u"'Add to Glossary'. 'Copy Selected' (Ctrl+Y) copies the text selected in the source and "
    u"target boxes into the window.",
};

} // namespace

TfrmQuickGuide::TfrmQuickGuide(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(u"frmQuickGuide"_s);
    setWindowTitle(u"Getting Started - Quick Guide"_s);
    setModal(false);

    cbxTopic = new QComboBox(this);
    cbxTopic->setObjectName(u"cbxTopic"_s);
    for (const char16_t *topic : topics)
        cbxTopic->addItem(QString::fromUtf16(topic));

    // Filled by code in the interface language, so not one of the recorded texts.
    xmemGuide = new QPlainTextEdit(this);
    xmemGuide->setObjectName(u"xmemGuide"_s);
    xmemGuide->setReadOnly(true);

    btnCloseGuide = new QPushButton(u"Close Guide"_s, this);
    btnCloseGuide->setObjectName(u"btnCloseGuide"_s);
    // The guide is hidden, not closed, so it keeps its state, and the next showing starts again at
    // the first topic.
    connect(btnCloseGuide, &QPushButton::clicked, this, &QWidget::hide);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnCloseGuide);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(cbxTopic);
    layout->addWidget(xmemGuide, 1);
    layout->addLayout(buttons);
    resize(460, 380);

    // The connection is made after the items are added, so the first fill comes from
    // selectFirstTopic below.
    connect(cbxTopic, &QComboBox::currentIndexChanged, this, &TfrmQuickGuide::topicChanged);
    selectFirstTopic();
}

QString TfrmQuickGuide::topicText(int i)
{
    // An index outside the array, such as -1 or 3, gives an empty string.
    return i >= 0 && i < int(std::size(topicTexts)) ? QString::fromUtf16(topicTexts[i]) : QString();
}

void TfrmQuickGuide::selectFirstTopic()
{
    // Setting index 0 when it is already current emits no signal, so the text is refreshed
    // directly; this lets a language switch rewrite the shown text.
    if (cbxTopic->currentIndex() == 0)
        topicChanged(0);
    else
        cbxTopic->setCurrentIndex(0);
}

void TfrmQuickGuide::setMainWindow(QWidget *main)
{
    vMainWindow = main;
}

void TfrmQuickGuide::setTopicAvailable(int topic, bool available)
{
    // Out-of-range topics and values that do not change are ignored; the text is rewritten only
    // when the changed topic is the one on screen.
    if (topic < 0 || topic >= topicAvailable.size() || topicAvailable.at(topic) == available)
        return;
    topicAvailable[topic] = available;
    if (cbxTopic->currentIndex() == topic)
        topicChanged(topic);
}

void TfrmQuickGuide::topicChanged(int index)
{
    QString text = Translate(topicText(index));
    if (index == 0)
        text += u"\n\n"_s + TSegmentEditor::statusLegend();
    // For example, with topic 2 marked unavailable, the notice, a blank line and then the glossary
    // text are shown.
    if (index >= 0 && index < topicAvailable.size() && !topicAvailable.at(index))
        text = Translate(u"This feature is not part of this version yet; its menu commands stay "
                         u"greyed out until it is."_s) +
               u"\n\n"_s + text;
    xmemGuide->setPlainText(text);
}

void TfrmQuickGuide::showEvent(QShowEvent *event)
{
    // Above the main window as one of its windows, not above the whole desktop: the about box,
    // the file dialogs and the questions opened later come on top of it.
    if (vMainWindow && vMainWindow->windowHandle()) {
        // Calling winId() creates the native window, so windowHandle() is not null on the first
        // showing and the transient parent can be set.
        winId();
        if (windowHandle())
            windowHandle()->setTransientParent(vMainWindow->windowHandle());
    }
    // Every showing starts at the first topic, whichever topic was open when the guide was hidden.
    selectFirstTopic();
    QDialog::showEvent(event);
}

} // namespace tl
