#pragma once

#include "clsMemoryPass.h"

#include <QDialog>
#include <QTimer>

#include <functional>

class QFileDialog;
class QLabel;
class QProgressBar;
class QPushButton;

namespace tl {

class IAsk;
class TTransDoc;
class tGlossary;

// The Translation Memory window: runs one pass (apply or update) over the open document while
// it is shown modally, with a gauge, the number of units changed and Cancel, and closes itself
// a moment after the pass. It also carries the memory's file dialogs.
class TfrmMemory : public QDialog
{
    Q_OBJECT
public:
    static constexpr int defaultStartMs = 250;
    static constexpr int defaultCloseMs = 1500;

    explicit TfrmMemory(QWidget *parent = nullptr);

    // How long the window stays once the pass is over (tests shorten it).
    void setCloseMs(int ms) { tmrClose.setInterval(ms); }
    int closeMs() const { return tmrClose.interval(); }

    // Shows the window modally and runs the pass with `store` (the run-long memory store, empty
    // again afterwards). `unitChanged` is told of every unit whose target or status changed.
    TPassResult RunPass(TPassMode mode, TTransDoc &doc, tGlossary &store, const QString &memoryFile,
                        QChar separator, const std::function<void(int unit)> &unitChanged);
    TPassMode passMode() const { return mode; }
    bool isPassRunning() const { return bRunning; }

    // "New Translation Memory...": the chosen file, created empty (an earlier file of that
    // name becomes its ".bak"), and its separator. Empty when cancelled; a file that cannot be
    // created is said and gives `failed`.
    QString NewMemory(IAsk &ask, QChar &separator, bool &failed);
    // "Use Translation Memory...": the chosen file and its separator, empty when cancelled.
    QString UseMemory(IAsk &ask, QChar &separator);

    QProgressBar *trkProgress = nullptr;
    QLabel *labInfo = nullptr;
    QPushButton *btnCancel = nullptr;
    QFileDialog *dlgNew = nullptr;
    QFileDialog *dlgOpen = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override;

private:
    void runPass();
    void setGaugeColour(const QColor &colour);

    QTimer tmrGo;
    QTimer tmrClose;
    TPassMode mode = TPassMode::Apply;
    TTransDoc *vDoc = nullptr;
    tGlossary *vStore = nullptr;
    QString sMemoryFile;
    QChar cSeparator = u',';
    std::function<void(int)> onUnitChanged;
    TPassResult lastResult;
    bool bCancelled = false;
    bool bRunning = false;
};

} // namespace tl
