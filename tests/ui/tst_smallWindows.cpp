/*
 * Tests the program's small windows: the progress window, the HTML error window, the quick guide
 * and the about box. The progress tests set the minimum showing time to an hour or to zero, which
 * decides whether a close request waits or takes effect, and they poll with uitest::waitFor. The
 * HTML error tests fill the dialog from one sample report and check the excerpt's colours. Its
 * modal question is answered by a zero-delay timer that fires once the dialog's own event loop
 * runs. The quick guide's topics are checked against the English localisation lines, and the about
 * box is run as a timed splash.
 */
#include "googletest.h"

#include "guiAbout.h"
#include "guiHtmlError.h"
#include "guiProgress.h"
#include "guiQuickGuide.h"
#include "uiTestUtil.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>

namespace {

using namespace Qt::StringLiterals;

// One hour in milliseconds, far longer than any test runs, so the minimum cannot pass by itself.
constexpr int hour = 3600 * 1000;

TEST(ProgressWindow, CloseBeforeTheMinimumIsRefusedButRemembered)
{
    tl::TdlgProgress progress;
    // A minimum that cannot pass during the test; the test ends it.
    progress.setMinimumMs(hour);
    progress.showOpening(u"page.htm"_s);
    EXPECT_TRUE(progress.isVisible());
    EXPECT_EQ(progress.lab1->text(), u"Opening web page"_s);
    EXPECT_EQ(progress.outLab2->text(), u"page.htm"_s);

    // While the minimum is running, a close request keeps the window up and is only remembered.
    progress.requestClose();
    EXPECT_TRUE(progress.isVisible());
    EXPECT_TRUE(progress.closeRequested());
    // A close from the window system is refused the same way.
    EXPECT_FALSE(progress.close());
    EXPECT_TRUE(progress.isVisible());

    // The remembered request closes it once the minimum is over.
    progress.setMinimumMs(0);
    // Once the minimum drops to zero, the remembered request hides the window without a further
    // call; the test allows up to ten seconds for that.
    EXPECT_TRUE(uitest::waitFor([&] { return !progress.isVisible(); }, 10000));
    EXPECT_TRUE(progress.minimumShown());
}

TEST(ProgressWindow, CloseAfterTheMinimumIsImmediate)
{
    tl::TdlgProgress progress;
    progress.setMinimumMs(0);
    progress.showSaving(u"page.htm"_s);
    EXPECT_EQ(progress.lab1->text(), u"Saving web page"_s);
    // The test waits until the minimum has passed, so the request below takes the immediate path.
    ASSERT_TRUE(uitest::waitFor([&] { return progress.minimumShown(); }, 10000));
    // Without a request the window stays up after the minimum.
    EXPECT_TRUE(progress.isVisible());
    progress.requestClose();
    EXPECT_FALSE(progress.isVisible());
}

TEST(ProgressWindow, ShowingAgainForgetsAnEarlierRequest)
{
    tl::TdlgProgress progress;
    progress.setMinimumMs(hour);
    progress.showOpening(u"one.htm"_s);
    progress.requestClose();
    // Showing again clears the earlier request and replaces the file name, so the window stays up
    // past the minimum.
    progress.showSaving(u"two.htm"_s);
    EXPECT_FALSE(progress.closeRequested());
    EXPECT_EQ(progress.outLab2->text(), u"two.htm"_s);
    progress.setMinimumMs(0);
    ASSERT_TRUE(uitest::waitFor([&] { return progress.minimumShown(); }, 10000));
    EXPECT_TRUE(progress.isVisible());
    // The minimum is over, so this request closes the window before the test ends.
    progress.requestClose();
}

// Builds a report whose excerpt is split into text before the fault, the faulty stretch, the error
// marker and text after, plus a file name with folders.
tl::THtmlErrorReport sampleReport()
{
    tl::THtmlErrorReport report;
    report.iError = 2;
    report.sBefore = u"<p>Start</p>"_s;
    report.sFaulty = u"<a title=\"one "_s;
    report.sMarker = u"\u00ABERROR2"_s;
    report.sAfter = u"> two"_s;
    report.sFileName = u"/pages/faulty.htm"_s;
    return report;
}

// The format of the character at `position` of the excerpt.
QTextCharFormat formatAt(QTextEdit *edit, int position)
{
    QTextCursor cursor(edit->document());
    // QTextCursor::charFormat gives the format of the character before the cursor, so the cursor
    // is put one past the asked position.
    cursor.setPosition(position + 1);
    return cursor.charFormat();
}

TEST(HtmlErrorWindow, ExcerptColoursTheFaultyStretchAndTheMarker)
{
    tl::TdlgHtmlError dialog;
    const tl::THtmlErrorReport report = sampleReport();
    dialog.fill(report);
    const QString shown = dialog.xredHtml->toPlainText();
    // The dialog frames the excerpt with three dots on each side.
    EXPECT_EQ(shown, u"..."_s + report.sBefore + report.sFaulty + report.sMarker + report.sAfter +
                         u"..."_s);
    // Worked offsets: the faulty stretch starts after the three dots and the 12 characters of
    // sBefore, at 15, and the marker after its 14 characters, at 29; the seven marker characters
    // then run to 35.
    const int faultyAt = int(3 + report.sBefore.size());
    const int markerAt = int(faultyAt + report.sFaulty.size());
    EXPECT_EQ(formatAt(dialog.xredHtml, faultyAt - 1).foreground().color(),
              dialog.palette().color(QPalette::Text));
    EXPECT_EQ(formatAt(dialog.xredHtml, faultyAt).foreground().color(), QColor(0, 0, 170));
    EXPECT_EQ(formatAt(dialog.xredHtml, markerAt - 1).foreground().color(), QColor(0, 0, 170));
    for (int i = 0; i < 7; ++i) {
        const QTextCharFormat marker = formatAt(dialog.xredHtml, markerAt + i);
        EXPECT_EQ(marker.foreground().color(), QColor(170, 0, 0)) << i;
        EXPECT_EQ(marker.fontWeight(), QFont::Bold) << i;
    }
    EXPECT_NE(formatAt(dialog.xredHtml, markerAt + 7).fontWeight(), QFont::Bold);
    EXPECT_EQ(dialog.memMsg->toPlainText(),
              u"Web page appears to contain HTML errors - possibly due to an unterminated\n"
              u"string.  The web page needs correcting before text can be extracted safely.\n"
              u"Continuing may cause problems - do you wish to continue extraction anyway?"_s);
    // Only the file's name is shown, without its folders.
    EXPECT_EQ(dialog.xlabFile->text(), u"faulty.htm"_s);
}

struct TAnswerCase
{
    const char *name;
    bool bPressOk;
    bool bExpected;
};

void PrintTo(const TAnswerCase &c, std::ostream *os)
{
    *os << c.name;
}

class HtmlErrorAnswer : public ::testing::TestWithParam<TAnswerCase>
{
};

// The zero-delay timer fires inside the modal run of ContinueAfterHtmlError; it waits for the
// window, notes that Cancel rather than OK is the default, then clicks the row's button.
TEST_P(HtmlErrorAnswer, ButtonDecides)
{
    tl::TdlgHtmlError dialog;
    bool cancelWasDefault = false;
    QTimer::singleShot(0, &dialog, [&] {
        ASSERT_TRUE(uitest::waitFor([&] { return dialog.isVisible(); }));
        cancelWasDefault = dialog.btnCancel->isDefault() && !dialog.btnOK->isDefault();
        QTest::mouseClick(GetParam().bPressOk ? dialog.btnOK : dialog.btnCancel, Qt::LeftButton);
    });
    EXPECT_EQ(dialog.ContinueAfterHtmlError(sampleReport()), GetParam().bExpected);
    EXPECT_TRUE(cancelWasDefault);
}

INSTANTIATE_TEST_SUITE_P(Buttons, HtmlErrorAnswer,
                         ::testing::Values(TAnswerCase{"OkContinues", true, true},
                                           TAnswerCase{"CancelStops", false, false}),
                         tltest::TRowName());

// Return presses the default button, which is Cancel, so extraction does not continue.
TEST(HtmlErrorWindow, EnterPressesTheDefaultCancel)
{
    tl::TdlgHtmlError dialog;
    QTimer::singleShot(0, &dialog, [&] {
        ASSERT_TRUE(uitest::waitFor([&] { return dialog.isVisible(); }));
        QTest::keyClick(&dialog, Qt::Key_Return);
    });
    EXPECT_FALSE(dialog.ContinueAfterHtmlError(sampleReport()));
}

TEST(QuickGuide, TopicTextsAreTheInterfaceTexts)
{
    // The help texts are looked up by their English wording, so they must be the lines as the
    // translations know them.
    const QStringList english = uitest::englishLines();
    ASSERT_GE(english.size(), 106);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(tl::TfrmQuickGuide::topicText(i), english.at(102 + i)) << i;
}

TEST(QuickGuide, TopicsShowTheirTextAndCloseHides)
{
    tl::TfrmQuickGuide guide;
    // An index chosen before showing is reset to the first topic when the guide is shown.
    guide.cbxTopic->setCurrentIndex(2);
    guide.show();
    // Showing starts at the first topic.
    EXPECT_EQ(guide.cbxTopic->currentIndex(), 0);
    EXPECT_TRUE(guide.xmemGuide->toPlainText().startsWith(u"Click 'Open'"_s));
    EXPECT_TRUE(guide.xmemGuide->toPlainText().contains(u'\n'));
    guide.cbxTopic->setCurrentIndex(1);
    EXPECT_TRUE(guide.xmemGuide->toPlainText().startsWith(u"Open the search window"_s));
    // The close button hides the guide rather than leaving it visible.
    QTest::mouseClick(guide.btnCloseGuide, Qt::LeftButton);
    EXPECT_FALSE(guide.isVisible());
}

TEST(AboutBox, SplashClosesItselfWithoutItsButton)
{
    tl::TfrmAboutBox about;
    about.setVersion(u"1.0"_s, u"Copyright (C) 2026 Quillmarsh"_s);
    EXPECT_EQ(about.xlabVersion->text(), u"v1.0"_s);
    bool buttonShown = true;
    // The timer samples the OK button 50 ms into the 300 ms splash.
    QTimer::singleShot(50, &about, [&] { buttonShown = about.btnOK->isVisible(); });
    // showSplash returns only after the splash has closed itself, as the checks below show.
    about.showSplash(300);
    EXPECT_FALSE(buttonShown);
    EXPECT_FALSE(about.isVisible());
    // Later showings have the OK button again.
    EXPECT_FALSE(about.btnOK->isHidden());
}

} // namespace
