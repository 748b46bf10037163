#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>

class QLabel;

namespace tl {

// "One moment..." while a page is read or written. Once shown it stays at least its minimum
// time: a close request before then is refused but remembered, and the window closes when the
// time is up; a request after that closes it at once.
class TdlgProgress : public QDialog
{
    Q_OBJECT
public:
    static constexpr int defaultMinimumMs = 1500;

    explicit TdlgProgress(QWidget *parent = nullptr);

    // The least time the window stays up once shown. A change applies to a showing under way
    // too, counted from when it began (so 0 ends its minimum now).
    void setMinimumMs(int ms);
    int minimumMs() const { return minimumTime; }

    // Shows the window for opening or saving the named file and paints it at once.
    void showOpening(const QString &fileName);
    void showSaving(const QString &fileName);
    // Closes now, or as soon as the minimum time is over.
    void requestClose();

    // The minimum time since the last showing is over.
    bool minimumShown() const { return !tmrMinimum.isActive(); }
    bool closeRequested() const { return bCloseRequested; }

    QLabel *lab1 = nullptr;
    QLabel *outLab2 = nullptr;
    QLabel *imgAction = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void showFor(const QString &action, bool opening, const QString &fileName);
    void minimumOver();

    QTimer tmrMinimum;
    QElapsedTimer shownFor;
    int minimumTime = defaultMinimumMs;
    bool bCloseRequested = false;
};

} // namespace tl
