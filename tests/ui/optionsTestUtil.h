#pragma once

// What the options and spell-check window tests share: a started program with the options
// wiring, and acting inside a modal dialog.

#include "googletest.h"

#include "clsDocumentSession.h"
#include "clsHunSpellcheck.h"
#include "clsSegmentEditor.h"
#include "guiMain.h"
#include "guiOptions.h"
#include "guiOptionsWiring.h"
#include "uiTestUtil.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QComboBox>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace optionstest {

// Runs `act` once `dialog` is shown. A modal dialog runs its own event loop, so the test's
// steps inside it come from a timer; `act` must close the dialog.
inline void whenShown(QWidget *dialog, std::function<void()> act)
{
    auto *poll = new QTimer(dialog);
    QObject::connect(poll, &QTimer::timeout, dialog, [poll, dialog, act = std::move(act)] {
        if (!dialog->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        act();
    });
    poll->start(10);
}

// Opens the list's pop-up and picks entry `index` with the keyboard, as the translator does to
// choose the entry that is already selected.
inline void chooseInPopup(QComboBox *list, int index)
{
    list->setFocus();
    list->showPopup();
    QAbstractItemView *view = list->view();
    view->setCurrentIndex(view->model()->index(index, 0));
    QTest::keyClick(view, Qt::Key_Return);
}

// A started program whose user dictionaries and personal word lists start empty and are
// removed afterwards.
class TOptionsFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        clearAids();
        // Typing the start of a list entry selects it; on a loaded machine the keys of one word
        // may come further apart than the usual pause that starts a new search.
        keyboardInterval = QApplication::keyboardInputInterval();
        QApplication::setKeyboardInputInterval(60000);
        run = std::make_unique<uitest::TRunningProgram>();
    }
    void TearDown() override
    {
        run.reset();
        QApplication::setKeyboardInputInterval(keyboardInterval);
        clearAids();
    }
    static void clearAids()
    {
        QDir(tl::THunSpellcheck::DefaultRoot()).removeRecursively();
        QDir(tl::THunSpellcheck::DefaultPersonalFolder()).removeRecursively();
    }

    tl::TfrmMain &m() { return run->main(); }
    tl::TOptionsWiring &wiring() { return *m().findChild<tl::TOptionsWiring *>(); }
    tl::TfrmOptions &options() { return wiring().options(); }
    tl::TSegmentEditor &editor() { return m().segmentEditor(); }

    void openPage(const QByteArray &bytes)
    {
        const QString page = tltest::writeFile(run->work(QStringLiteral("page.htm")), bytes);
        m().OpenDocument(page);
        ASSERT_TRUE(m().session().hasDocument());
    }

    // The options page that `command` opened the dialog on (closed again with Escape), or null
    // when the dialog did not open.
    QWidget *optionsPageOpenedBy(const std::function<void()> &command)
    {
        tl::TfrmOptions &dialog = options();
        QWidget *page = nullptr;
        whenShown(&dialog, [&] {
            page = dialog.PageControl1->currentWidget();
            QTest::keyClick(&dialog, Qt::Key_Escape);
        });
        command();
        return page;
    }

    std::unique_ptr<uitest::TRunningProgram> run;
    int keyboardInterval = 0;
};

} // namespace optionstest
