#pragma once

#include <QDialog>
#include <QTimer>

class QLabel;
class QPushButton;

namespace tl {

// "About": the program's picture, version and copyright. At start-up it doubles as the splash
// screen, without its OK button, closing itself after iSplashMs.
class TfrmAboutBox : public QDialog
{
    Q_OBJECT
public:
    static constexpr int iSplashMs = 3000;

    explicit TfrmAboutBox(QWidget *parent = nullptr);

    // `version` without the leading "v".
    void setVersion(const QString &version, const QString &copyright);
    // Shows the box modally as the splash; it closes itself after `ms` and shows its OK button
    // at later showings.
    void showSplash(int ms = iSplashMs);

    QLabel *imgPicture = nullptr;
    QLabel *xlabVersion = nullptr;
    QLabel *xlabCopyright = nullptr;
    QPushButton *btnOK = nullptr;

private:
    QTimer tmrSplash;
};

// The program's picture, drawn at the given size (used by the about box and as the window icon).
QPixmap programPicture(int size);

} // namespace tl
