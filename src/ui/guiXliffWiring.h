#pragma once

#include <QObject>

class QAction;

namespace tl {

class TStringIni;
class TfrmMain;

// The main window's XLIFF commands: File > "Export XLIFF..." writes the open page's units for
// another translation tool, File > "Import XLIFF..." takes that tool's targets and states back
// into the grid, as the translator's own edits (so the page is marked modified), after checking
// that the file was made from this page.
class TXliffWiring : public QObject
{
    Q_OBJECT
public:
    TXliffWiring(TfrmMain &main, TStringIni &prefs);

    void ExportXliffClick();
    void ImportXliffClick();

private:
    void addMenuItems();
    void followDocument();

    TfrmMain &main;
    TStringIni &prefs;
    QAction *mnuExportXliff = nullptr;
    QAction *mnuImportXliff = nullptr;
};

} // namespace tl
