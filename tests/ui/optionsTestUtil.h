#pragma once

// What the options and spell-check window tests share: acting inside a modal dialog.

#include <QAbstractItemView>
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

} // namespace optionstest
