/*
 * Small window helpers: the fixed-length recent-files list and how it fills a menu's items, the
 * font shown for a font setting, centring a window on its screen, and named menu items appended to
 * a menu.
 */
#include "clsGeneral.h"

#include <QAction>
#include <QFileInfo>
#include <QFontDatabase>
#include <QKeySequence>
#include <QMenu>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace tl {

// A negative count gives an empty list, on which add does nothing; otherwise the list starts as
// numEntries empty strings.
tRecentFiles::tRecentFiles(int numEntries) : sList(std::max(0, numEntries)) {}

void tRecentFiles::add(const QString &filename)
{
    // An empty name "occurs" nowhere, which is what lets it push an empty entry in.
    if (!filename.isEmpty() && sList.join(u'\n').contains(filename))
        return;
    if (sList.isEmpty())
        return;
    // Dropping the last entry before prepending keeps the length fixed: with entries a, b, c,
    // adding d gives d, a, b.
    sList.removeLast();
    sList.prepend(filename);
}

void tRecentFiles::clear()
{
    for (QString &entry : sList)
        entry.clear();
}

void tRecentFiles::menuUpdate(QMenu *menu) const
{
    if (!menu)
        return;
    const QList<QAction *> items = menu->actions();
    for (int i = 0; i < sList.size() && i < items.size(); ++i) {
        const QString &path = sList.at(i);
        QString caption = QFileInfo(path).fileName();
        // A file name is shown as it is, not as an accelerator mark.
        caption.replace(u'&', QStringLiteral("&&"));
        items[i]->setText(caption);
        items[i]->setVisible(!path.isEmpty());
        // An entry whose file is gone keeps its place in the menu but cannot be chosen.
        items[i]->setEnabled(!path.isEmpty() && QFileInfo(path).isFile());
    }
}

QFont screenFont(const QString &family, int points)
{
    QFont font;
    if (!family.isEmpty() && QFontDatabase::hasFamily(family))
        font.setFamily(family);
    else
        font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    // A zero or negative size falls back to 10 points.
    font.setPointSize(points > 0 ? points : 10);
    return font;
}

void centreOnScreen(QWidget *window)
{
    if (!window || !window->screen())
        return;
    // The size is settled first so that the frame centred below is the final one; the available
    // geometry leaves out the screen's reserved areas.
    window->adjustSize();
    QRect frame = window->frameGeometry();
    frame.moveCenter(window->screen()->availableGeometry().center());
    window->move(frame.topLeft());
}

QAction *newMenuItem(QMenu *menu, const QString &name, const QString &caption,
                     const QKeySequence &shortcut)
{
    QAction *item = newMenuItem(menu, name, caption);
    item->setShortcut(shortcut);
    return item;
}

QAction *newMenuItem(QMenu *menu, const QString &name, const QString &caption)
{
    auto *item = named(new QAction(caption, menu), name);
    menu->addAction(item);
    return item;
}

} // namespace tl
