// The Text Handling page's choice whether text a page marks translate="no" stays protected.

#include "optionsTestUtil.h"

#include "clsUserPrefs.h"

#include <QCheckBox>

namespace {

using namespace Qt::StringLiterals;
using optionstest::whenShown;

// Checks that text marked translate="no" or class "notranslate" is held back by default and
// offered again once the Text Handling check box is cleared. clickTheBoxAndOk toggles the box
// through the menu and dialog, and unitsOfPage reopens a fixed page and returns its source rows,
// so each toggle is checked in both the stored preference and the units offered.
class NoTranslateOption : public optionstest::TOptionsFixture
{
protected:
    // File > Options..., on the Text Handling page, the check box clicked, OK.
    void clickTheBoxAndOk(bool expectedBefore)
    {
        tl::TfrmOptions &d = options();
        // The clicks are registered before the menu action opens the dialog, and the dialog must
        // be hidden again once trigger returns.
        whenShown(&d, [&] {
            ASSERT_TRUE(d.isPageVisible(tl::TfrmOptions::pgTextHandling));
            d.PageControl1->setCurrentWidget(d.tabTextHandling);
            auto *box = uitest::child<QCheckBox>(d, u"chkKeepNoTranslate"_s);
            EXPECT_TRUE(box->isVisible());
            EXPECT_EQ(box->isChecked(), expectedBefore);
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
            QTest::mouseClick(d.btnOK, Qt::LeftButton);
        });
        uitest::action(m(), u"mnuOptions"_s)->trigger();
        EXPECT_FALSE(d.isVisible());
    }

    QStringList unitsOfPage()
    {
        openPage("<html><body><p>Use <span translate=\"no\">Transloom</span> daily.</p>"
                 "<pre class=\"notranslate\">make all</pre></body></html>");
        QStringList sources;
        // Row 0 is skipped.
        for (int row = 1; row < editor().rowCount(); ++row)
            sources << editor().sourceText(row);
        return sources;
    }
};

TEST_F(NoTranslateOption, IsOnByDefaultAndTheTranslatorCanTurnItOff)
{
    // With protection on, a tab stands where the span was and the pre block gives no unit.
    EXPECT_EQ(unitsOfPage(), QStringList{u"Use\tdaily."_s});
    clickTheBoxAndOk(true);
    EXPECT_EQ(run->program().prefs().ReadString(u"Options"_s, u"KeepNoTranslate"_s, {}), u"0"_s);
    // The next page opened offers everything.
    EXPECT_EQ(unitsOfPage(), (QStringList{u"Use\tTransloom\tdaily."_s, u"make all"_s}));
    // The box is now unchecked, so this click stores "1" again.
    clickTheBoxAndOk(false);
    EXPECT_EQ(run->program().prefs().ReadString(u"Options"_s, u"KeepNoTranslate"_s, {}), u"1"_s);
    EXPECT_EQ(unitsOfPage(), QStringList{u"Use\tdaily."_s});
}

} // namespace
