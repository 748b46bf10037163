/*
 * Builds and drives the installer's frameless window: the splash picture on the left, icon and
 * titles on top, and a stack of pages for introduction, licence, folder choice, progress,
 * completion, uninstall question and removal. The constructor builds every widget first, then
 * creates the TInstaller; if that throws, the error is reported and the constructor returns before
 * filling or placing the window. Buttons move between pages or call into TInstaller, whose
 * progress callback updates the bars during the blocking Install and Uninstall calls. Questions
 * and errors go through an IInstallQuestions object; TMessageBoxQuestions answers them with real
 * dialogs.
 */
#include "guiInstall.h"

#include "libErrors.h"
#include "libTranslate.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <limits>

namespace tl {

namespace {

using namespace Qt::StringLiterals;

// The constructor fixes the window at this size, so every page's layout must fit inside it.
constexpr QSize szClient(596, 317);
// Matches the builder's default splash; imgSplash adds 2 pixels each way for its one-pixel frame.
constexpr QSize szSplash(128, 296);
// Buttons are 38 pixels square and hold 32-pixel icons.
constexpr int iButtonSize = 38;
const QColor clrGreyLine(0x80, 0x80, 0x80);

// The pictures of the image buttons, drawn so that the installer carries no picture files.
enum class TGlyph { Arrow, Check, Cross, Remove };

// Drawn at 64 pixels and scaled down to the buttons' 32-pixel icons.
QIcon glyphIcon(TGlyph glyph)
{
    constexpr int size = 64;
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The last branch serves both Cross and Remove, which share the red disc.
    const QColor fill = glyph == TGlyph::Arrow   ? QColor(0x1E, 0x6F, 0xD9)
                        : glyph == TGlyph::Check ? QColor(0x2E, 0x9E, 0x44)
                                                 : QColor(0xC8, 0x32, 0x32);
    // The highlight sits up and to the left of centre, so the disc looks lit from there.
    QRadialGradient shade(size * 0.38, size * 0.32, size * 0.6);
    shade.setColorAt(0, fill.lighter(150));
    shade.setColorAt(1, fill);
    p.setPen(QPen(fill.darker(140), 2));
    p.setBrush(shade);
    // The 3-pixel inset keeps the 2-pixel outline inside the pixmap.
    p.drawEllipse(QRectF(3, 3, size - 6, size - 6));

    // About 7 pixels wide at this size, with round ends; the check, cross and remove marks are
    // stroked with it.
    QPen mark(Qt::white, size * 0.11, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(mark);
    p.setBrush(Qt::white);
    switch (glyph) {
    case TGlyph::Arrow: {
        QPainterPath arrow;
        arrow.moveTo(size * 0.24, size * 0.42);
        arrow.lineTo(size * 0.50, size * 0.42);
        arrow.lineTo(size * 0.50, size * 0.27);
        arrow.lineTo(size * 0.77, size * 0.50);
        arrow.lineTo(size * 0.50, size * 0.73);
        arrow.lineTo(size * 0.50, size * 0.58);
        arrow.lineTo(size * 0.24, size * 0.58);
        arrow.closeSubpath();
        // The arrow is only filled: a round-jointed outline would thicken and blunt it.
        p.setPen(Qt::NoPen);
        p.drawPath(arrow);
        break;
    }
    case TGlyph::Check:
        // The check is an open polyline; without dropping the brush its triangle would be filled
        // white.
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(
            QPolygonF({QPointF(size * 0.28, size * 0.52), QPointF(size * 0.44, size * 0.68),
                       QPointF(size * 0.72, size * 0.34)}));
        break;
    case TGlyph::Cross:
        p.drawLine(QPointF(size * 0.33, size * 0.33), QPointF(size * 0.67, size * 0.67));
        p.drawLine(QPointF(size * 0.67, size * 0.33), QPointF(size * 0.33, size * 0.67));
        break;
    case TGlyph::Remove:
        p.drawLine(QPointF(size * 0.28, size * 0.50), QPointF(size * 0.72, size * 0.50));
        break;
    }
    return QIcon(pixmap);
}

QLabel *wrappedLabel(const QString &name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Every widget gets an object name: installNow finds btnCancelExit by it, and CurrentPage
    // reports page names.
    label->setObjectName(name);
    label->setWordWrap(true);
    return label;
}

QLabel *greyLine(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(Translate(u"Keelson Installation System by Quillmarsh"_s), parent);
    label->setObjectName(name);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, clrGreyLine);
    label->setPalette(pal);
    return label;
}

QTextEdit *readOnlyText(const QString &name, QWidget *parent)
{
    auto *edit = new QTextEdit(parent);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    edit->setAcceptRichText(false);
    return edit;
}

QProgressBar *verticalBar(const QString &name, QWidget *parent)
{
    auto *bar = new QProgressBar(parent);
    bar->setObjectName(name);
    bar->setOrientation(Qt::Vertical);
    bar->setTextVisible(false);
    // Fixed width, so the bar takes a narrow column beside the page's texts.
    bar->setFixedWidth(18);
    return bar;
}

// The window and its title use Segoe UI at 9 points where it is installed, else Tahoma, else
// the desktop's own font at that size.
QFont installerFont()
{
    QFont font = QApplication::font();
    // The first installed family wins; the 9-point size is set whichever family is used.
    for (const QString &family : {u"Segoe UI"_s, u"Tahoma"_s}) {
        if (QFontDatabase::hasFamily(family)) {
            font.setFamily(family);
            break;
        }
    }
    // Kept at 9 points whichever family is used, so the texts fit the fixed window.
    font.setPointSize(9);
    return font;
}

} // namespace

bool TMessageBoxQuestions::Confirm(QWidget *parent, const QString &text, bool warning)
{
    QMessageBox box(warning ? QMessageBox::Warning : QMessageBox::Question, Translate(u"Setup"_s),
                    text, QMessageBox::Yes | QMessageBox::No, parent);
    box.button(QMessageBox::Yes)->setText(Translate(u"Yes"_s));
    box.button(QMessageBox::No)->setText(Translate(u"No"_s));
    // Yes is the default, so Enter confirms.
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

void TMessageBoxQuestions::ShowError(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::Critical, Translate(u"Setup"_s), text, QMessageBox::Ok, parent);
    box.button(QMessageBox::Ok)->setText(Translate(u"OK"_s));
    box.exec();
}

QString TMessageBoxQuestions::ChooseFolder(QWidget *parent, const QString &title,
                                           const QString &start)
{
    return QFileDialog::getExistingDirectory(
        parent, title, start, QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
}

TfrmInstall::TfrmInstall(const TInstallerSetup &setup, IInstallQuestions *questions,
                         QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), vQuestions(questions)
{
    setObjectName(u"frmInstall"_s);
    setWindowTitle(Translate(u"Setup"_s));
    setFont(installerFont());
    setFixedSize(szClient);
    setAutoFillBackground(true);

    // Widgets come first, so that fill and showPage find every one of them once the installer
    // exists.
    buildHeader();
    buildPages();

    try {
        vInstaller = std::make_unique<TInstaller>(setup);
    } catch (const TError &e) {
        // The window never shows: the message stands on its own in the middle of the screen.
        vQuestions->ShowError(nullptr, e.message());
        return;
    }
    fill();
    // In uninstall mode the window opens on the uninstall question and the install pages are never
    // reached.
    showPage(vInstaller->IsUninstallMode() ? tabUninstall : tabIntro);

    // Centred on the screen's available area; the check guards against a session with no primary
    // screen.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = rect();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

TfrmInstall::~TfrmInstall() = default;

QString TfrmInstall::CurrentPage() const
{
    // The current page's object name, e.g. "tabIntro"; empty only when the stack has no page.
    return pgcPages->currentWidget() ? pgcPages->currentWidget()->objectName() : QString();
}

void TfrmInstall::buildHeader()
{
    imgSplash = new QLabel(this);
    imgSplash->setObjectName(u"imgSplash"_s);
    imgSplash->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    imgSplash->setLineWidth(1);
    imgSplash->setFixedSize(szSplash + QSize(2, 2));
    // A picture of another size is stretched to fill the label.
    imgSplash->setScaledContents(true);

    imgIcon = new QLabel(this);
    imgIcon->setObjectName(u"imgIcon"_s);
    imgIcon->setFixedSize(32, 32);
    imgIcon->setScaledContents(true);

    // Placeholder text; fill replaces it with the application's name.
    labTitle = new QLabel(u"Software Title"_s, this);
    labTitle->setObjectName(u"labTitle"_s);
    QFont bold = font();
    bold.setBold(true);
    labTitle->setFont(bold);
    labCompany = new QLabel(this);
    labCompany->setObjectName(u"labCompany"_s);
}

QWidget *TfrmInstall::makePage(const QString &name)
{
    auto *page = new QWidget(pgcPages);
    page->setObjectName(name);
    // Every page gets a vertical layout here; the helpers in buildPages cast page->layout() to
    // QVBoxLayout, which holds only for pages made by this method.
    auto *layout = new QVBoxLayout(page);
    // No side margins, a 4-pixel gap below the header.
    layout->setContentsMargins(0, 4, 0, 0);
    pgcPages->addWidget(page);
    return page;
}

// A flat image button; its hint is also its accessible name.
QToolButton *TfrmInstall::addButton(QWidget *page, const QString &name, const QString &hint,
                                    const QIcon &icon)
{
    auto *button = new QToolButton(page);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setFixedSize(iButtonSize, iButtonSize);
    button->setIconSize(QSize(iButtonSize - 6, iButtonSize - 6));
    button->setIcon(icon);
    button->setToolTip(hint);
    // The buttons show only pictures, so the hint doubles as the name screen readers announce.
    button->setAccessibleName(hint);
    // Takes focus by Tab and by click, so Space can press the focused button.
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

void TfrmInstall::buildPages()
{
    pgcPages = new QStackedWidget(this);
    pgcPages->setObjectName(u"pgcPages"_s);

    // Each page: its content, then a row with an optional grey line and the buttons.
    const auto buttonRow = [](QWidget *page, QWidget *left,
                              std::initializer_list<QWidget *> buttons) {
        auto *row = new QHBoxLayout;
        if (left)
            row->addWidget(left, 0, Qt::AlignBottom);
        row->addStretch();
        for (QWidget *b : buttons)
            row->addWidget(b);
        static_cast<QVBoxLayout *>(page->layout())->addLayout(row);
    };
    const auto add = [](QWidget *page, QWidget *w, int stretch = 0) {
        static_cast<QVBoxLayout *>(page->layout())->addWidget(w, stretch);
    };
    const auto stretch = [](QWidget *page) {
        static_cast<QVBoxLayout *>(page->layout())->addStretch();
    };
    // Each glyph is drawn once and shared by every button that shows it.
    const QIcon arrow = glyphIcon(TGlyph::Arrow), check = glyphIcon(TGlyph::Check),
                cross = glyphIcon(TGlyph::Cross), remove = glyphIcon(TGlyph::Remove);
    const QString exitHint = Translate(u"Exit"_s);

    tabIntro = makePage(u"tabIntro"_s);
    xmemAbout = readOnlyText(u"xmemAbout"_s, tabIntro);
    xmemAbout->setFrameStyle(QFrame::NoFrame);
    // With no frame and no viewport fill, the about text sits directly on the page background.
    xmemAbout->viewport()->setAutoFillBackground(false);
    xlabWelcome = wrappedLabel(u"xlabWelcome"_s, {}, tabIntro);
    add(tabIntro, xmemAbout, 1);
    add(tabIntro, xlabWelcome);
    auto *btnNext = addButton(tabIntro, u"btnNext"_s, Translate(u"Next"_s), arrow);
    auto *btnIntroExit = addButton(tabIntro, u"btnIntroExit"_s, exitHint, cross);
    buttonRow(tabIntro, greyLine(u"labKeelson"_s, tabIntro), {btnNext, btnIntroExit});
    // Forward buttons chain the install pages: introduction, licence, folder.
    connect(btnNext, &QToolButton::clicked, this, [this] { showPage(tabLicense); });
    connect(btnIntroExit, &QToolButton::clicked, this, &TfrmInstall::askExit);

    tabLicense = makePage(u"tabLicense"_s);
    add(tabLicense, wrappedLabel(u"labReadAgreement"_s,
                                 Translate(u"Please read the license agreement below.  Continue "
                                           u"only if you accept its terms."_s),
                                 tabLicense));
    xmemAgreement = readOnlyText(u"xmemAgreement"_s, tabLicense);
    add(tabLicense, xmemAgreement, 1);
    auto *btnAccept = addButton(tabLicense, u"btnAccept"_s, Translate(u"Accept"_s), check);
    auto *btnLicenseExit = addButton(tabLicense, u"btnLicenseExit"_s, exitHint, cross);
    buttonRow(tabLicense, nullptr, {btnAccept, btnLicenseExit});
    connect(btnAccept, &QToolButton::clicked, this, [this] { showPage(tabFolder); });
    connect(btnLicenseExit, &QToolButton::clicked, this, &TfrmInstall::askExit);

    tabFolder = makePage(u"tabFolder"_s);
    add(tabFolder, wrappedLabel(u"labFolderInfo"_s,
                                Translate(u"The software will be installed to the folder shown "
                                          u"below.  If you want to install the software to a "
                                          u"different folder please click the 'Choose...' "
                                          u"button."_s),
                                tabFolder));
    auto *btnChoose = new QPushButton(Translate(u"Choose..."_s), tabFolder);
    btnChoose->setObjectName(u"btnChoose"_s);
    auto *chooseRow = new QHBoxLayout;
    chooseRow->addWidget(btnChoose);
    chooseRow->addStretch();
    static_cast<QVBoxLayout *>(tabFolder->layout())->addLayout(chooseRow);
    add(tabFolder,
        wrappedLabel(u"labClickArrow"_s,
                     Translate(u"Click the blue arrow button to begin installation..."_s),
                     tabFolder));
    labInstallTo = wrappedLabel(u"labInstallTo"_s, {}, tabFolder);
    labInstallTo->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    labInstallTo->setMargin(4);
    // The path can be selected and copied but not edited; only the chooser changes it.
    labInstallTo->setTextInteractionFlags(Qt::TextSelectableByMouse);
    add(tabFolder, labInstallTo);
    // The stretch keeps the folder texts at the top and the buttons at the bottom.
    stretch(tabFolder);
    auto *btnInstallNow =
        addButton(tabFolder, u"btnInstallNow"_s, Translate(u"Install Now"_s), arrow);
    auto *btnFolderExit = addButton(tabFolder, u"btnFolderExit"_s, exitHint, cross);
    buttonRow(tabFolder, nullptr, {btnInstallNow, btnFolderExit});
    connect(btnChoose, &QPushButton::clicked, this, &TfrmInstall::chooseFolder);
    connect(btnInstallNow, &QToolButton::clicked, this, &TfrmInstall::installNow);
    connect(btnFolderExit, &QToolButton::clicked, this, &TfrmInstall::askExit);

    tabInstalling = makePage(u"tabInstalling"_s);
    prbInstall = verticalBar(u"prbInstall"_s, tabInstalling);
    {
        auto *texts = new QVBoxLayout;
        auto *labInstalling = new QLabel(Translate(u"Installing..."_s), tabInstalling);
        labInstalling->setObjectName(u"labInstalling"_s);
        xlabInstallingFile = wrappedLabel(u"xlabInstallingFile"_s, {}, tabInstalling);
        texts->addWidget(labInstalling);
        texts->addWidget(xlabInstallingFile);
        texts->addStretch();
        auto *row = new QHBoxLayout;
        row->addLayout(texts, 1);
        row->addWidget(prbInstall);
        // Stretch 1 lets the text column and bar fill the page above the button row.
        static_cast<QVBoxLayout *>(tabInstalling->layout())->addLayout(row, 1);
    }
    auto *btnCancelExit =
        addButton(tabInstalling, u"btnCancelExit"_s, Translate(u"Cancel & Exit"_s), cross);
    buttonRow(tabInstalling, nullptr, {btnCancelExit});
    connect(btnCancelExit, &QToolButton::clicked, this, &TfrmInstall::askExit);

    tabComplete = makePage(u"tabComplete"_s);
    {
        auto *texts = new QVBoxLayout;
        auto *labComplete = new QLabel(Translate(u"Installation Complete."_s), tabComplete);
        labComplete->setObjectName(u"labComplete"_s);
        chkRunProgram = new QCheckBox(Translate(u"Run Program"_s), tabComplete);
        chkRunProgram->setObjectName(u"chkRunProgram"_s);
        // Checked by default, so OK starts the program unless the user unticks it.
        chkRunProgram->setChecked(true);
        texts->addWidget(labComplete);
        texts->addWidget(chkRunProgram);
        texts->addStretch();
        auto *prbComplete = verticalBar(u"prbComplete"_s, tabComplete);
        // A full 0 to 1 bar, so the finished page shows a completed bar.
        prbComplete->setRange(0, 1);
        prbComplete->setValue(1);
        auto *row = new QHBoxLayout;
        row->addLayout(texts, 1);
        row->addWidget(prbComplete);
        static_cast<QVBoxLayout *>(tabComplete->layout())->addLayout(row, 1);
    }
    auto *btnOK = addButton(tabComplete, u"btnOK"_s, Translate(u"OK"_s), check);
    buttonRow(tabComplete, nullptr, {btnOK});
    connect(btnOK, &QToolButton::clicked, this, &TfrmInstall::finishInstall);

    tabUninstall = makePage(u"tabUninstall"_s);
    xlabUninstallQuestion = wrappedLabel(u"xlabUninstallQuestion"_s, {}, tabUninstall);
    add(tabUninstall, xlabUninstallQuestion);
    stretch(tabUninstall);
    auto *btnUninstall =
        addButton(tabUninstall, u"btnUninstall"_s, Translate(u"Uninstall"_s), remove);
    auto *btnUninstallExit = addButton(tabUninstall, u"btnUninstallExit"_s, exitHint, cross);
    buttonRow(tabUninstall, greyLine(u"labKeelsonUninstall"_s, tabUninstall),
              {btnUninstall, btnUninstallExit});
    connect(btnUninstall, &QToolButton::clicked, this, &TfrmInstall::uninstallNow);
    // Leaving from the uninstall question closes at once, without the confirmation askExit asks
    // for.
    connect(btnUninstallExit, &QToolButton::clicked, this, &QWidget::close);

    tabRemove = makePage(u"tabRemove"_s);
    prbRemove = verticalBar(u"prbRemove"_s, tabRemove);
    {
        auto *texts = new QVBoxLayout;
        xlabRemoveStatus = new QLabel(tabRemove);
        xlabRemoveStatus->setObjectName(u"xlabRemoveStatus"_s);
        xlabRemoveRemaining = wrappedLabel(u"xlabRemoveRemaining"_s, {}, tabRemove);
        xmemRemaining = readOnlyText(u"xmemRemaining"_s, tabRemove);
        // Paths are not wrapped, so each stays on one line.
        xmemRemaining->setLineWrapMode(QTextEdit::NoWrap);
        // Hidden until uninstallNow has files or paths to list.
        xmemRemaining->hide();
        texts->addWidget(xlabRemoveStatus);
        texts->addWidget(xlabRemoveRemaining);
        texts->addWidget(xmemRemaining, 1);
        auto *row = new QHBoxLayout;
        row->addLayout(texts, 1);
        row->addWidget(prbRemove);
        static_cast<QVBoxLayout *>(tabRemove->layout())->addLayout(row, 1);
    }
    btnRemoveOK = addButton(tabRemove, u"btnRemoveOK"_s, Translate(u"OK"_s), check);
    buttonRow(tabRemove, nullptr, {btnRemoveOK});
    connect(btnRemoveOK, &QToolButton::clicked, this, &TfrmInstall::quitAfterRemoval);

    auto *titles = new QVBoxLayout;
    titles->setSpacing(0);
    titles->addWidget(labTitle);
    titles->addWidget(labCompany);
    auto *header = new QHBoxLayout;
    header->addWidget(imgIcon, 0, Qt::AlignTop);
    header->addSpacing(8);
    header->addLayout(titles, 1);
    auto *right = new QVBoxLayout;
    right->addLayout(header);
    // Stretch 1 gives the pages all height below the header.
    right->addWidget(pgcPages, 1);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(12);
    // Splash on the left, then the header and page stack in a column to its right.
    layout->addWidget(imgSplash, 0, Qt::AlignTop);
    layout->addLayout(right, 1);
}

void TfrmInstall::fill()
{
    // The title is set before the uninstall question below, which copies it.
    labTitle->setText(vInstaller->GetAppName());
    labCompany->setText(vInstaller->GetCompany());
    xlabWelcome->setText(vInstaller->GetWelcome());
    labInstallTo->setText(vInstaller->GetInstallFolder());
    xmemAbout->setPlainText(vInstaller->GetAboutText());
    xmemAbout->selectAll();
    // selectAll makes the centring apply to every paragraph; moving to Start then drops the
    // selection and shows the top.
    xmemAbout->setAlignment(Qt::AlignCenter);
    xmemAbout->moveCursor(QTextCursor::Start);
    xmemAgreement->setPlainText(vInstaller->GetAgreementText());
    xlabUninstallQuestion->setText(
        Translate(u"Are you sure you want to uninstall %s ?"_s).replace(u"%s"_s, labTitle->text()));
    QImage splash, icon;
    // Both pictures are filled by one call.
    vInstaller->GetImages(splash, icon);
    imgSplash->setPixmap(QPixmap::fromImage(splash));
    imgIcon->setPixmap(QPixmap::fromImage(icon));
}

void TfrmInstall::showPage(QWidget *page)
{
    pgcPages->setCurrentWidget(page);
    // Before the window is shown, showEvent does the focusing instead.
    if (isVisible())
        focusFirstButton();
}

// The first button of the page takes the keyboard, so Space goes on.
void TfrmInstall::focusFirstButton()
{
    // On every page the forward button is created before Exit, so the forward button takes focus.
    const QList<QToolButton *> buttons = pgcPages->currentWidget()->findChildren<QToolButton *>();
    if (!buttons.isEmpty())
        buttons.first()->setFocus();
}

void TfrmInstall::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    focusFirstButton();
}

void TfrmInstall::askExit()
{
    if (vQuestions->Confirm(this, Translate(u"Exit Installer ?"_s), false))
        close();
}

void TfrmInstall::chooseFolder()
{
    // The chooser opens on the target, or on its nearest folder that exists already.
    QString start = vInstaller->GetInstallFolder();
    // Climbs to the nearest existing folder: if /opt/Foo is missing the chooser opens on /opt. The
    // loop stops at the root, whose parent path equals itself.
    while (!QFileInfo(start).isDir() && QFileInfo(start).absolutePath() != start)
        start = QFileInfo(start).absolutePath();
    const QString chosen =
        vQuestions->ChooseFolder(this, Translate(u"Choose destination folder..."_s), start);
    // Cancelling leaves the target folder as it was.
    if (chosen.isEmpty())
        return;
    vInstaller->SetInstallFolder(chosen);
    // Shows the folder as the installer holds it after the change, not the raw choice.
    labInstallTo->setText(vInstaller->GetInstallFolder());
}

void TfrmInstall::showProgress(QProgressBar *bar, bool withFile)
{
    qint64 position = 0, fullScale = 0;
    vInstaller->GetProgress(position, fullScale);
    // A progress bar counts in int; large installations are shown in coarser steps.
    iProgressDivisor = fullScale / std::numeric_limits<int>::max() + 1;
    const int maximum = int(fullScale / iProgressDivisor);
    // With fullScale 0 the range becomes 0 to 0, which QProgressBar draws as a busy indicator.
    if (bar->maximum() != maximum)
        bar->setRange(0, maximum);
    // The position is clamped to fullScale so the value never passes the maximum.
    bar->setValue(int(std::min(position, fullScale) / iProgressDivisor));
    if (withFile)
        xlabInstallingFile->setText(Translate(u"Installing :"_s) + u' ' +
                                    vInstaller->GetCurrentFile());
    // Painted at once; input waits until the work is done.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfrmInstall::installNow()
{
    const QString folder = vInstaller->GetInstallFolder();
    // Only an existing folder that holds something asks first; a new or empty folder goes straight
    // on.
    if (QFileInfo(folder).isDir() && !TInstaller::FolderIsEmpty(folder)) {
        const QString text =
            folder + u"\n\n"_s +
            Translate(u"This folder already contains files, which may be overwritten."_s) + u'\n' +
            Translate(u"Are you sure you want to install the software here?"_s);
        if (!vQuestions->Confirm(this, text, true))
            return;
    }
    showPage(tabInstalling);
    auto *btnCancelExit = tabInstalling->findChild<QToolButton *>(u"btnCancelExit"_s);
    // Disabled during the work, and re-enabled on both the error and the success path.
    btnCancelExit->setEnabled(false);
    prbInstall->setValue(0);
    // The callback runs inside Install, once per progress report, and updates the bar and file
    // name.
    vInstaller->SetOnProgress([this](TInstaller &) { showProgress(prbInstall, true); });
    try {
        vInstaller->Install();
    } catch (const TError &e) {
        // After an error the window stays on the installing page, where Cancel & Exit works again.
        btnCancelExit->setEnabled(true);
        vQuestions->ShowError(this, e.message());
        return;
    }
    btnCancelExit->setEnabled(true);
    showPage(tabComplete);
}

void TfrmInstall::finishInstall()
{
    // The program starts before the installer object is destroyed and the window closes.
    if (chkRunProgram->isChecked())
        vInstaller->RunProgram();
    vInstaller.reset();
    close();
}

void TfrmInstall::uninstallNow()
{
    showPage(tabRemove);
    xlabRemoveStatus->setText(Translate(u"Uninstalling..."_s));
    xlabRemoveRemaining->clear();
    // OK stays disabled until the removal and the listing below are done.
    btnRemoveOK->setEnabled(false);
    // A 0 to 1 range shows an empty bar until the first progress report sets the real one.
    prbRemove->setRange(0, 1);
    prbRemove->setValue(0);
    vInstaller->SetOnProgress([this](TInstaller &) { showProgress(prbRemove, false); });
    // A true result adds the notice about files created after installation.
    const bool remaining = vInstaller->Uninstall();
    xlabRemoveStatus->setText(Translate(u"Uninstall Complete."_s));
    // Files left in the folder are named below it; listed paths left alone follow in full.
    QStringList left;
    const QDir folder(vInstaller->GetInstallFolder());
    for (const QString &path : vInstaller->GetRemainingFiles())
        left << folder.relativeFilePath(path);
    if (!vInstaller->GetRefusedPaths().isEmpty()) {
        // A blank line separates the remaining files from the paths left alone.
        if (!left.isEmpty())
            left << QString();
        left << Translate(u"Listed as installed but outside the installation, and therefore "
                          u"left alone:"_s)
             << vInstaller->GetRefusedPaths();
    }
    if (remaining) {
        xlabRemoveRemaining->setText(Translate(u"Some files created after the original "
                                               u"installation are still in the application "
                                               u"folder."_s));
    }
    // The list appears only when something is left; otherwise it stays hidden.
    if (!left.isEmpty()) {
        xmemRemaining->setPlainText(left.join(u'\n'));
        xmemRemaining->show();
    }
    btnRemoveOK->setEnabled(true);
    btnRemoveOK->setFocus();
}

void TfrmInstall::quitAfterRemoval()
{
    vInstaller.reset(); // starts the clean-up of the uninstaller and its folder
    close();
}

// Without a title bar the window is moved by dragging it anywhere on its background.
void TfrmInstall::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        ptDragFrom = event->globalPosition().toPoint() - frameGeometry().topLeft();
    QWidget::mousePressEvent(event);
}

void TfrmInstall::mouseMoveEvent(QMouseEvent *event)
{
    // buttons() reports the buttons held during the move, so the window follows only while the
    // left button is down.
    if (event->buttons() & Qt::LeftButton)
        move(event->globalPosition().toPoint() - ptDragFrom);
    QWidget::mouseMoveEvent(event);
}

} // namespace tl
