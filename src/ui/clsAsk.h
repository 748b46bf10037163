#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>

class QFileDialog;
class QWidget;

namespace tl {

// The four kinds of message box the program shows.
enum class TMsgKind { Information, Warning, Error, Confirmation };

// Every question and message of the windows goes through one of these, so that tests can answer
// them without a modal box. Texts arrive translated.
class IAsk
{
public:
    virtual ~IAsk() = default;

    // The button chosen among `buttons`. The default button (Enter) is `defaultButton`, or
    // without one the first offered of Yes, No, OK, Abort, Cancel.
    virtual QMessageBox::StandardButton
    message(QWidget *parent, TMsgKind kind, const QString &text,
            QMessageBox::StandardButtons buttons,
            QMessageBox::StandardButton defaultButton = QMessageBox::NoButton) = 0;
    // Runs a prepared file dialog modally: the chosen file, or empty when cancelled.
    virtual QString runFileDialog(QFileDialog &dialog) = 0;
    // A short text typed or picked from `items` (a language code, say), `current` offered
    // first; empty when cancelled.
    virtual QString chooseText(QWidget *parent, const QString &title, const QString &label,
                               const QStringList &items, const QString &current);
};

// The real thing: modal message boxes titled with the product name, whose answer buttons speak
// the interface language, and the dialogs themselves.
class TMessageBoxAsk : public IAsk
{
public:
    QMessageBox::StandardButton message(QWidget *parent, TMsgKind kind, const QString &text,
                                        QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton) override;
    QString runFileDialog(QFileDialog &dialog) override;
};

} // namespace tl
