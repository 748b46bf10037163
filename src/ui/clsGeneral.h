#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

class QAction;
class QKeySequence;
class QMenu;
class QWidget;

namespace tl {

// The fixed-length list of the most recently opened pages, newest first; empty entries are
// empty strings.
class tRecentFiles
{
public:
    explicit tRecentFiles(int numEntries);

    // Does nothing when the name occurs anywhere in the list's text (all entries joined by line
    // breaks, a case-sensitive substring test), so neither a present entry nor a part of one is
    // added again or moved. Otherwise every entry moves down one place, the last one is dropped
    // and the name becomes entry 0. An empty name is pushed in like any other.
    void add(const QString &filename);
    void clear();
    // Sub-item i of `menu` shows entry i's file name: hidden when the entry is empty, disabled
    // when its file does not exist.
    void menuUpdate(QMenu *menu) const;

    int count() const { return int(sList.size()); }
    QString entry(int i) const { return sList.value(i); }
    const QStringList &list() const { return sList; }

private:
    QStringList sList;
};

// The font the window shows for a font setting: the named family at `points`, or the default
// sans font where the machine lacks the family (the setting itself keeps the name).
QFont screenFont(const QString &family, int points);

// Names a control: the object name is how the interface-language switcher finds it.
template <class T> T *named(T *object, const QString &name)
{
    object->setObjectName(name);
    return object;
}

// A named item appended to `menu`.
QAction *newMenuItem(QMenu *menu, const QString &name, const QString &caption,
                     const QKeySequence &shortcut);
QAction *newMenuItem(QMenu *menu, const QString &name, const QString &caption);

// Places a window in the middle of the screen's work area.
void centreOnScreen(QWidget *window);

} // namespace tl
