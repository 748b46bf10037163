#pragma once

#include <QObject>

namespace tl {

class TfrmCatalogue;
class TfrmEncConv;
class TfrmMain;

// The project tools in the main window: the Project Manager (File menu, Ctrl+L, and Tools >
// Project Word Count) and the encoding converter (Tools menu). A child of the main window,
// created once with it; it finds the menu items by their object names.
class TProjectToolsWiring : public QObject
{
    Q_OBJECT
public:
    explicit TProjectToolsWiring(TfrmMain &mainWindow);
    ~TProjectToolsWiring() override;

    TfrmCatalogue &catalogue() { return *frmCatalogue; }
    TfrmEncConv &converter() { return *frmEncConv; }

    // Opens the Project Manager after offering to save the open page; `count` starts the word
    // count as soon as the list is shown.
    void showCatalogue(bool count);

    // Whether `folder` is the program's own "Examples" folder (beside the program in
    // `exeFolder`) or lies below it, letter case aside: a start in there counts the examples.
    static bool liesInExamples(const QString &folder, const QString &exeFolder);

private:
    // Where "Print..." of the project list goes: the printing feature fills this in (it prints
    // catalogue().printTable(), or the hidden print grid after CopyToPrintGrid).
    void wireCataloguePrint();
    void pageSaved(const QString &path);
    // At start-up the Project Manager takes the default folder; in the shipped examples it
    // lists and counts them at once, unseen until the window is opened.
    void programStarted();

    TfrmMain &main;
    TfrmCatalogue *frmCatalogue = nullptr;
    TfrmEncConv *frmEncConv = nullptr;
};

} // namespace tl
