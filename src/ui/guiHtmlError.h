#pragma once

#include "clsWebText.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTextEdit;

namespace tl {

// "Web page contains HTML errors": the page reader asks through it whether to go on extracting
// a page with faulty markup. The excerpt shows the faulty stretch in dark blue and the error
// marker in bold dark red; Cancel (stop) is the default.
class TdlgHtmlError : public QDialog, public IHtmlErrorHandler
{
    Q_OBJECT
public:
    explicit TdlgHtmlError(QWidget *parent = nullptr);

    // Shows the report modally: true for OK (go on), false for Cancel.
    bool ContinueAfterHtmlError(const THtmlErrorReport &report) override;
    // Fills the window without showing it.
    void fill(const THtmlErrorReport &report);

    QTextEdit *xredHtml = nullptr;
    QPlainTextEdit *memMsg = nullptr;
    QLabel *xlabFile = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

    static const QColor faultyColour;
    static const QColor markerColour;
};

} // namespace tl
