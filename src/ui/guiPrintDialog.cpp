/*
 * Builds the modal print dialog and the small progress window shown while pages are printed. The
 * dialog only references a QPrinter owned elsewhere, and asks its owner through the TTables
 * callbacks whether the chosen table has anything to print. showPrint resets the copies, refreshes
 * the printer panel, re-checks the choice and writes the size sample, then runs the dialog; Print
 * and Cancel end it through accept and reject. Printer Settings edits the same printer in place,
 * and Preview calls onPreview while the dialog stays open. TfrmPrinting is a tool window of two
 * bold centred labels whose texts setLines replaces.
 */
#include "guiPrintDialog.h"

#include "clsGeneral.h"
#include "libTranslate.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tl {

namespace {

using namespace Qt::StringLiterals;

// Text sizes in points for the slider; the default of 10 lies inside the 5 to 20 range.
constexpr int smallestSize = 5;
constexpr int largestSize = 20;
constexpr int defaultSize = 10;

// With auto-default off, a focused Settings, Preview or Cancel button does not take over Enter, so
// Enter keeps going to Print, the only default button.
QPushButton *newButton(QWidget *parent, const QString &name, const QString &caption)
{
    auto *button = named(new QPushButton(caption, parent), name);
    button->setAutoDefault(false);
    return button;
}

} // namespace

// The printer is held by reference and must outlive the dialog; the callbacks are moved into the
// dialog.
TfrmPrintDialog::TfrmPrintDialog(QPrinter &usedPrinter, TTables owned, QWidget *parent)
    : QDialog(parent), printer(usedPrinter), tables(std::move(owned))
{
    setObjectName(u"frmPrintDialog"_s);
    setWindowTitle(u"Print"_s);
    setModal(true);

    cbxPrint = named(new QComboBox(this), u"cbxPrint"_s);
    // The item order must match TChoice (0, 1, 2), because choice() casts the combo index straight
    // to the enum.
    cbxPrint->addItems({u"Print Web Page Text"_s, u"Print Glossary"_s, u"Print Catalogue"_s});
    labPrinter = named(new QLabel(u"Printer:"_s, this), u"labPrinter"_s);
    panPrinter = named(new QLabel(this), u"panPrinter"_s);
    panPrinter->setFrameShape(QFrame::StyledPanel);
    panPrinter->setTextInteractionFlags(Qt::NoTextInteraction);
    labCopies = named(new QLabel(u"Copies:"_s, this), u"labCopies"_s);
    spnCopies = named(new QSpinBox(this), u"spnCopies"_s);
    // Copies run from 1 to 10; showPrint sets the count back to 1 on every showing, while the
    // table choice and text size carry over.
    spnCopies->setRange(1, 10);
    labCopies->setBuddy(spnCopies);
    labOrientation = named(new QLabel(this), u"labOrientation"_s);
    labSize = named(new QLabel(u"Text size:"_s, this), u"labSize"_s);
    trkSize = named(new QSlider(Qt::Vertical, this), u"trkSize"_s);
    trkSize->setRange(smallestSize, largestSize);
    trkSize->setValue(defaultSize);
    // Larger at the top, as the sample reads.
    trkSize->setInvertedAppearance(false);
    trkSize->setTickPosition(QSlider::TicksRight);
    labSize->setBuddy(trkSize);
    labText = named(new QLabel(this), u"labText"_s);
    labText->setMinimumSize(160, 48);
    labText->setAlignment(Qt::AlignCenter);

    btnPrint = named(new QPushButton(u"Print"_s, this), u"btnPrint"_s);
    btnPrint->setDefault(true);
    btnSetup = newButton(this, u"btnSetup"_s, u"Printer Settings..."_s);
    btnPreview = newButton(this, u"btnPreview"_s, u"Preview..."_s);
    btnCancel = newButton(this, u"btnCancel"_s, u"&Cancel"_s);

    auto *grid = new QGridLayout;
    grid->addWidget(cbxPrint, 0, 0, 1, 3);
    grid->addWidget(labPrinter, 1, 0);
    grid->addWidget(panPrinter, 1, 1, 1, 2);
    grid->addWidget(labCopies, 2, 0);
    grid->addWidget(spnCopies, 2, 1);
    grid->addWidget(labOrientation, 3, 0, 1, 3);
    grid->addWidget(labSize, 4, 0, Qt::AlignTop);
    grid->addWidget(trkSize, 4, 1);
    grid->addWidget(labText, 4, 2);
    grid->setColumnStretch(2, 1);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {btnPrint, btnSetup, btnPreview, btnCancel})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    // The signal's index is dropped; choiceChanged reads the current index itself, so it can also
    // be called directly.
    connect(cbxPrint, &QComboBox::currentIndexChanged, this, &TfrmPrintDialog::choiceChanged);
    connect(trkSize, &QSlider::valueChanged, this, &TfrmPrintDialog::sizeChanged);
    connect(btnPrint, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnSetup, &QPushButton::clicked, this, &TfrmPrintDialog::printerSettings);
    // onPreview is looked up at click time, so it may be set after construction; if it is empty,
    // the button does nothing.
    connect(btnPreview, &QPushButton::clicked, this, [this] {
        if (onPreview)
            onPreview();
    });
    // The size label is written when the dialog is shown, in the language of that moment.
}

// choiceChanged is called directly because re-selecting the same index emits no signal, and the
// glossary and catalogue may have emptied since the last showing. sizeChanged rewrites the sample
// label in the current language.
bool TfrmPrintDialog::showPrint()
{
    spnCopies->setValue(1);
    refreshPrinter();
    if (cbxPrint->currentIndex() < 0)
        cbxPrint->setCurrentIndex(pcWebPageText);
    choiceChanged();
    sizeChanged(trkSize->value());
    cbxPrint->setFocus(Qt::OtherFocusReason);
    return exec() == QDialog::Accepted;
}

TfrmPrintDialog::TChoice TfrmPrintDialog::choice() const
{
    // An empty selection (-1) is reported as pcWebPageText.
    return TChoice(std::max(0, cbxPrint->currentIndex()));
}

int TfrmPrintDialog::copies() const
{
    return spnCopies->value();
}

int TfrmPrintDialog::textSize() const
{
    return trkSize->value();
}

void TfrmPrintDialog::refreshPrinter()
{
    // When the job prints into a file there is no printer name, so the panel shows the output file
    // name instead; if both are empty, the panel stays blank.
    QString name = printer.printerName();
    if (name.isEmpty())
        name = printer.outputFileName();
    panPrinter->setText(name);
    const bool landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
    labOrientation->setText(
        Translate(landscape ? u"Landscape orientation"_s : u"Portrait orientation"_s));
}

// An empty choice falls back to the page text. For example, with Print Glossary chosen and
// glossaryEmpty() true, the translator is told, the combo moves to index 0, and Print and Preview
// are then judged by hasPage. A missing glossaryEmpty or catalogueEmpty callback counts as not
// empty, while a missing hasPage counts as no page.
void TfrmPrintDialog::choiceChanged()
{
    const int chosen = cbxPrint->currentIndex();
    const auto fallBack = [this](const QString &message) {
        if (tables.inform)
            tables.inform(message);
        // The blocker keeps the index change from calling choiceChanged again in the middle of
        // this call.
        const QSignalBlocker quiet(cbxPrint);
        cbxPrint->setCurrentIndex(pcWebPageText);
    };
    if (chosen == pcGlossary && tables.glossaryEmpty && tables.glossaryEmpty())
        fallBack(u"The glossary is empty"_s);
    else if (chosen == pcCatalogue && tables.catalogueEmpty && tables.catalogueEmpty())
        fallBack(u"The Catalogue is empty"_s);
    // The index is read again here because the fall-back above may have changed it.
    const bool pageMissing =
        cbxPrint->currentIndex() == pcWebPageText && (!tables.hasPage || !tables.hasPage());
    btnPrint->setEnabled(!pageMissing);
    btnPreview->setEnabled(!pageMissing);
}

void TfrmPrintDialog::sizeChanged(int points)
{
    // For example, 12 gives "12" and the translated word "point", drawn in a 12-point font so the
    // label is its own sample.
    labText->setText(QString::number(points) + u' ' + Translate(u"point"_s));
    QFont font = labText->font();
    font.setPointSize(points);
    labText->setFont(font);
}

void TfrmPrintDialog::printerSettings()
{
    // The system dialog edits the shared printer in place and may choose printing to a file. Its
    // result is not checked, so the panel is refreshed whether it was accepted or cancelled.
    QPrintDialog setup(&printer, this);
    setup.setOption(QAbstractPrintDialog::PrintToFile, true);
    setup.exec();
    refreshPrinter();
}

void TfrmPrintDialog::keyPressEvent(QKeyEvent *event)
{
    // Plain F1 triggers the parent's "MnuUsing" action when one is found. When there is a parent,
    // the key is used up here even if no action is found; every other key, Escape among them, goes
    // on to QDialog.
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier && parentWidget()) {
        if (auto *help = parentWidget()->findChild<QAction *>(u"MnuUsing"_s))
            help->trigger();
        return;
    }
    QDialog::keyPressEvent(event);
}

// --- The progress window -------------------------------------------------------------------------

TfrmPrinting::TfrmPrinting(QWidget *parent)
    : QWidget(parent,
              Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint)
{
    setObjectName(u"frmPrinting"_s);
    setWindowTitle(u"Printing"_s);
    auto *layout = new QVBoxLayout(this);
    // Both labels go through the same loop, by pointer to member pointer, so they get the same
    // bold, centred set-up.
    for (QLabel **line : {&xlabLine1, &xlabLine2}) {
        *line = new QLabel(this);
        QFont bold = (*line)->font();
        bold.setBold(true);
        (*line)->setFont(bold);
        (*line)->setAlignment(Qt::AlignCenter);
        layout->addWidget(*line);
    }
    xlabLine1->setObjectName(u"xlabLine1"_s);
    xlabLine2->setObjectName(u"xlabLine2"_s);
    setMinimumWidth(300);
}

// The texts are replaced as given; this method neither shows the window nor repaints it at once.
void TfrmPrinting::setLines(const QString &first, const QString &second)
{
    xlabLine1->setText(first);
    xlabLine2->setText(second);
}

} // namespace tl
