/*
 * Builds and runs the modal converter dialog. The constructor lays out the folder's file list on
 * the left and, on the right, the source and target charset pickers, the output folder choice and
 * an advice label. It then connects the controls and fills the group and encoding lists from the
 * charset catalogue, preselecting cp1252 to utf_8. UpdateState recomputes everything derived from
 * the choices: the counts, which buttons are enabled, the proposed folder, the warning and
 * sOutputFolder. Most handlers end by calling it. Check and Convert both take the checked items
 * through checkedFiles and the choices through settings, and pass them to TConvertCheck and
 * TBatchConverter. Bulk list changes run under QSignalBlocker, so one UpdateState follows them
 * instead of one per item.
 */
#include "guiEncodingConverter.h"

#include "clsAsk.h"
#include "clsBatchConverter.h"
#include "clsConvertCheck.h"
#include "clsDesktop.h"
#include "guiOptions.h"
#include "libFileKinds.h"
#include "libTranslate.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>
#include <QVBoxLayout>

namespace tl {

namespace {

using namespace Qt::StringLiterals;

// The untranslated catalogue name. It is compared with a combo box's item data rather than its
// visible text, so the test holds in every interface language.
const QString unicodeGroup = u"Unicode"_s;

// Sets the object name and returns the same pointer, so a widget can be created, named and stored
// in one expression.
template <typename T> T *named(T *object, const QString &name)
{
    object->setObjectName(name);
    return object;
}

QLabel *heading(QWidget *parent, const QString &name, const QString &text)
{
    auto *label = named(new QLabel(text, parent), name);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

// The files the converter takes: the ones Transloom translates, and plain text.
bool isConvertible(const QString &path)
{
    // The suffix is only the part after the last dot and is compared ignoring case, so "Notes.TXT"
    // counts and "notes.txt.bak" does not, unless isTranslatableFile accepts it.
    return isTranslatableFile(path) ||
           QFileInfo(path).suffix().compare(u"txt"_s, Qt::CaseInsensitive) == 0;
}

// Adds a slash only when it is missing, so "a/b" and "a/b/" both give "a/b/". File paths are later
// built by plain concatenation of folder and name, and rely on this.
QString withSlash(const QString &folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

// "Windows (CP1251)" -> "Windows"; "Latin 7 / Windows (...)" -> "Latin 7".
QString shortDescription(QString text)
{
    // Text with neither '/' nor '(' comes back whole, only trimmed.
    text = text.section(u'/', 0, 0);
    text = text.section(u'(', 0, 0);
    return text.trimmed();
}

} // namespace

TfrmEncConv::TfrmEncConv(std::function<IAsk &()> asker, QWidget *parent)
    : QDialog(parent), ask(std::move(asker))
{
    setObjectName(u"TfrmEncConv"_s);
    setWindowTitle(u"Encoding / Charset Converter"_s);
    setModal(true);

    auto *labHeading =
        heading(this, u"labHeading"_s, u"Convert documents from one encoding to another"_s);
    btnChooseFolder = named(new QPushButton(u"Choose Folder..."_s, this), u"btnChooseFolder"_s);
    xlabFolder = named(new QLabel(this), u"xlabFolder"_s);
    xlabFolder->setWordWrap(true);
    lbxFiles = named(new QListWidget(this), u"lbxFiles"_s);
    // Right-clicks reach popFiles through the customContextMenuRequested connection below.
    lbxFiles->setContextMenuPolicy(Qt::CustomContextMenu);
    xlabFileCount = named(new QLabel(this), u"xlabFileCount"_s);
    popFiles = named(new QMenu(this), u"popFiles"_s);
    mnuSelectAll = named(popFiles->addAction(u"Select All"_s), u"mnuSelectAll"_s);
    mnuSelectNone = named(popFiles->addAction(u"Select None"_s), u"mnuSelectNone"_s);
    mnuSelectInvert = named(popFiles->addAction(u"Invert Selection"_s), u"mnuSelectInvert"_s);

    auto *labConvertFrom = heading(this, u"labConvertFrom"_s, u"Convert From..."_s);
    cbxSrcGroup = named(new QComboBox(this), u"xcbxSrcGroup"_s);
    // The group names are translated: the lists grow with the longest name of the language.
    cbxSrcGroup->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    cbxSrcEncoding = named(new QComboBox(this), u"xcbxSrcEncoding"_s);
    chkUseDocEncoding = named(new QCheckBox(u"Use document's own encoding tag if present"_s, this),
                              u"chkUseDocEncoding"_s);
    // The document's own tag is used by default.
    chkUseDocEncoding->setChecked(true);
    auto *labConvertTo = heading(this, u"labConvertTo"_s, u"Convert To..."_s);
    cbxTgtGroup = named(new QComboBox(this), u"xcbxTgtGroup"_s);
    cbxTgtGroup->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    cbxTgtEncoding = named(new QComboBox(this), u"xcbxTgtEncoding"_s);
    chkHTMLEntities =
        named(new QCheckBox(u"Output legacy character entities for HTML documents"_s, this),
              u"chkHTMLEntities"_s);
    auto *labSaveIn = heading(this, u"labSaveIn"_s, u"Save In..."_s);
    xradSaveTo = named(new QRadioButton(this), u"xradSaveTo"_s);
    xradSaveTo->setChecked(true);
    xradAnotherFolder = named(new QRadioButton(u"Somewhere else"_s, this), u"xradAnotherFolder"_s);
    // Styled as a link because clicking it opens a folder chooser, not merely a choice.
    xradAnotherFolder->setStyleSheet(u"color: palette(link); text-decoration: underline;"_s);
    xradAnotherFolder->setCursor(Qt::PointingHandCursor);
    labWarning = named(new QLabel(this), u"labWarning"_s);
    labWarning->setWordWrap(true);
    // Keeps room for three lines of advice, so the controls below do not jump as the warning text
    // changes or clears.
    labWarning->setMinimumHeight(labWarning->fontMetrics().lineSpacing() * 3);
    labWarning->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    xmemCheck = named(new QPlainTextEdit(this), u"xmemCheck"_s);
    xmemCheck->setReadOnly(true);
    // Its first line is a sentence, long in some languages: read without scrolling sideways.
    xmemCheck->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Hidden until the first Check fills it, and hidden again when a new folder is chosen.
    xmemCheck->setVisible(false);

    btnCheck = named(new QPushButton(u"Check"_s, this), u"btnCheck"_s);
    btnConvert = named(new QPushButton(this), u"xbtnConvert"_s);
    btnOpenOutputFolder = named(new QPushButton(this), u"btnOpenOutputFolder"_s);
    btnOpenOutputFolder->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    btnOpenOutputFolder->setToolTip(u"Open"_s);
    btnClose = named(new QPushButton(u"Close"_s, this), u"btnClose"_s);
    // No button becomes the default when it gets focus, so Return does not trigger whichever one,
    // such as Convert, was last focused.
    for (QPushButton *button :
         {btnChooseFolder, btnCheck, btnConvert, btnOpenOutputFolder, btnClose})
        button->setAutoDefault(false);

    // Left: the folder and its files; right: the encodings, the output folder and the advice.
    auto *left = new QVBoxLayout;
    left->addWidget(btnChooseFolder);
    left->addWidget(xlabFolder);
    left->addWidget(lbxFiles, 1);
    left->addWidget(xlabFileCount);
    auto *right = new QVBoxLayout;
    right->addWidget(labConvertFrom);
    auto *from = new QHBoxLayout;
    from->addWidget(cbxSrcGroup);
    from->addWidget(cbxSrcEncoding, 1);
    right->addLayout(from);
    right->addWidget(chkUseDocEncoding);
    right->addSpacing(8);
    right->addWidget(labConvertTo);
    auto *to = new QHBoxLayout;
    to->addWidget(cbxTgtGroup);
    to->addWidget(cbxTgtEncoding, 1);
    right->addLayout(to);
    right->addWidget(chkHTMLEntities);
    right->addSpacing(8);
    right->addWidget(labSaveIn);
    right->addWidget(xradSaveTo);
    right->addWidget(xradAnotherFolder);
    right->addSpacing(8);
    right->addWidget(labWarning);
    right->addWidget(xmemCheck, 1);
    right->addStretch(0);
    auto *columns = new QHBoxLayout;
    // The file column takes two parts of the width for every three taken by the settings column.
    columns->addLayout(left, 2);
    columns->addLayout(right, 3);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnCheck);
    buttons->addStretch(1);
    buttons->addWidget(btnConvert);
    buttons->addWidget(btnOpenOutputFolder);
    buttons->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(labHeading);
    layout->addLayout(columns, 1);
    layout->addLayout(buttons);
    resize(760, 520);

    connect(btnChooseFolder, &QPushButton::clicked, this, &TfrmEncConv::btnChooseFolderClick);
    // Fires on the user's own check-box clicks; the bulk changes in setSourceFolder and setAll
    // block it and call UpdateState once instead.
    connect(lbxFiles, &QListWidget::itemChanged, this, [this] { UpdateState(); });
    connect(lbxFiles, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { popFiles->popup(lbxFiles->viewport()->mapToGlobal(at)); });
    // 1 checks all, 0 unchecks all, -1 flips each item; see setAll.
    connect(mnuSelectAll, &QAction::triggered, this, [this] { setAll(1); });
    connect(mnuSelectNone, &QAction::triggered, this, [this] { setAll(0); });
    connect(mnuSelectInvert, &QAction::triggered, this, [this] { setAll(-1); });
    connect(cbxSrcGroup, &QComboBox::currentIndexChanged, this,
            [this] { fillEncodings(cbxSrcGroup, cbxSrcEncoding); });
    // A target group change also sets the entities box, which depends on whether the target is
    // Unicode.
    connect(cbxTgtGroup, &QComboBox::currentIndexChanged, this, [this] {
        fillEncodings(cbxTgtGroup, cbxTgtEncoding);
        targetGroupChanged();
    });
    connect(cbxSrcEncoding, &QComboBox::currentIndexChanged, this, [this] { UpdateState(); });
    connect(cbxTgtEncoding, &QComboBox::currentIndexChanged, this, [this] { UpdateState(); });
    connect(chkHTMLEntities, &QCheckBox::clicked, this, &TfrmEncConv::entitiesToggled);
    connect(xradSaveTo, &QRadioButton::clicked, this, [this] { UpdateState(); });
    connect(xradAnotherFolder, &QRadioButton::clicked, this, &TfrmEncConv::xradAnotherFolderClick);
    connect(btnCheck, &QPushButton::clicked, this, &TfrmEncConv::btnCheckClick);
    connect(btnConvert, &QPushButton::clicked, this, &TfrmEncConv::btnConvertClick);
    // Opens the folder computed by the last UpdateState.
    connect(btnOpenOutputFolder, &QPushButton::clicked, this,
            [this] { desktop().openUrl(QUrl::fromLocalFile(sOutputFolder)); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);

    // Groups come first because fillEncodings reads the current group's data. The selections come
    // last, once both lists are filled.
    fillGroups(cbxSrcGroup);
    fillGroups(cbxTgtGroup);
    fillEncodings(cbxSrcGroup, cbxSrcEncoding);
    fillEncodings(cbxTgtGroup, cbxTgtEncoding);
    targetGroupChanged();
    // Changing the group index emits currentIndexChanged, which refills the encoding list before
    // the id is looked up in it.
    selectSource(u"cp1252"_s);
    selectTarget(u"utf_8"_s);
    UpdateState();
}

TfrmEncConv::~TfrmEncConv() = default;

void TfrmEncConv::fillGroups(QComboBox *groups)
{
    // Blocked so that clearing and refilling does not fire currentIndexChanged and refill the
    // encodings halfway. The visible text is translated, while the item data keeps the catalogue
    // name.
    const QSignalBlocker quiet(groups);
    groups->clear();
    for (const QString &group : charsets.GetLangList())
        groups->addItem(Translate(group), group);
}

void TfrmEncConv::fillEncodings(QComboBox *groups, QComboBox *encodings)
{
    {
        // The blocker is scoped to this block, so signals are restored before the single
        // UpdateState below. Each item shows the charset info and holds its id as data.
        const QSignalBlocker quiet(encodings);
        encodings->clear();
        const QString group = groups->currentData().toString();
        const QStringList ids = charsets.GetIdList(group);
        for (const QString &id : ids)
            encodings->addItem(charsets.GetInfo(id), id);
    }
    UpdateState();
}

void TfrmEncConv::selectSource(const QString &id)
{
    // An id whose group is unknown gives index -1, which leaves no group selected. When the group
    // is already current, no signal fires and the encoding list still holds its ids.
    cbxSrcGroup->setCurrentIndex(cbxSrcGroup->findData(charsets.GetGroup(id)));
    cbxSrcEncoding->setCurrentIndex(cbxSrcEncoding->findData(id));
}

void TfrmEncConv::selectTarget(const QString &id)
{
    cbxTgtGroup->setCurrentIndex(cbxTgtGroup->findData(charsets.GetGroup(id)));
    cbxTgtEncoding->setCurrentIndex(cbxTgtEncoding->findData(id));
}

QString TfrmEncConv::sourceId() const
{
    // Empty while no encoding is selected.
    return cbxSrcEncoding->currentData().toString();
}

QString TfrmEncConv::targetId() const
{
    return cbxTgtEncoding->currentData().toString();
}

bool TfrmEncConv::targetIsUnicode() const
{
    return cbxTgtGroup->currentData().toString() == unicodeGroup;
}

void TfrmEncConv::targetGroupChanged()
{
    // A Unicode target forces the entities box off and locks it. Any other target unlocks it and
    // leaves its state as it was.
    if (targetIsUnicode()) {
        chkHTMLEntities->setChecked(false);
        chkHTMLEntities->setEnabled(false);
    } else {
        chkHTMLEntities->setEnabled(true);
    }
    UpdateState();
}

void TfrmEncConv::entitiesToggled(bool checked)
{
    // Only a user click reaches here. Unchecking under a Unicode target, which is possible only
    // after Ctrl+Shift unlocked the box, locks it again.
    if (!checked) {
        labWarning->clear();
        if (targetIsUnicode())
            chkHTMLEntities->setEnabled(false);
        return;
    }
    // The advice lasts only until the next UpdateState rewrites labWarning.
    labWarning->setText(Translate(
        targetIsUnicode()
            ? u"Do not output legacy HTML entities in Unicode documents.  Unicode supports all "
              u"characters natively."_s
            : u"Output legacy character entities only if your chosen target encoding does not "
              u"support Latin accents and special characters natively."_s));
}

void TfrmEncConv::keyPressEvent(QKeyEvent *event)
{
    // Ctrl+Shift lets entities into Unicode documents after all.
    if (targetIsUnicode() && event->modifiers().testFlags(Qt::ControlModifier | Qt::ShiftModifier))
        chkHTMLEntities->setEnabled(true);
    // Both modifiers must be held, because testFlags needs every flag given.
    QDialog::keyPressEvent(event);
}

void TfrmEncConv::keyReleaseEvent(QKeyEvent *event)
{
    // Any key release locks the box again under a Unicode target, unless it was checked meanwhile;
    // a checked box stays enabled so it can be unchecked.
    if (targetIsUnicode() && !chkHTMLEntities->isChecked())
        chkHTMLEntities->setEnabled(false);
    QDialog::keyReleaseEvent(event);
}

void TfrmEncConv::setSourceFolder(const QString &folder)
{
    // Cleaned, then given a trailing slash: "/docs/../in" becomes "/in/".
    sSourceFolder = withSlash(QDir::cleanPath(folder));
    xlabFolder->setText(QDir::toNativeSeparators(sSourceFolder));
    tsSourceFiles.clear();
    // Only files, sorted by name ignoring case; the filter is applied to the bare file name.
    const QFileInfoList entries =
        QDir(sSourceFolder).entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &entry : entries)
        if (entry.isFile() && isConvertible(entry.fileName()))
            tsSourceFiles << entry.filePath();
    {
        // Every listed file starts checked.
        const QSignalBlocker quiet(lbxFiles);
        lbxFiles->clear();
        for (const QString &file : std::as_const(tsSourceFiles)) {
            auto *item = new QListWidgetItem(QFileInfo(file).fileName(), lbxFiles);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Checked);
        }
    }
    // An earlier check report described another folder's files.
    xmemCheck->clear();
    xmemCheck->setVisible(false);
    UpdateState();
}

int TfrmEncConv::checkedCount() const
{
    int checked = 0;
    for (int i = 0; i < lbxFiles->count(); ++i)
        checked += lbxFiles->item(i)->checkState() == Qt::Checked;
    return checked;
}

QStringList TfrmEncConv::checkedFiles() const
{
    QStringList files;
    for (int i = 0; i < lbxFiles->count(); ++i)
        if (lbxFiles->item(i)->checkState() == Qt::Checked)
            files << sSourceFolder + lbxFiles->item(i)->text();
    return files;
}

void TfrmEncConv::setAll(int how)
{
    {
        const QSignalBlocker quiet(lbxFiles);
        for (int i = 0; i < lbxFiles->count(); ++i) {
            QListWidgetItem *item = lbxFiles->item(i);
            // Inverting flips each item on its own; for example, checked, unchecked, checked
            // becomes unchecked, checked, unchecked.
            const bool on = how < 0 ? item->checkState() != Qt::Checked : how > 0;
            item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        }
    }
    UpdateState();
}

QString TfrmEncConv::proposedFolder() const
{
    // With no source folder the proposal is built from the home folder.
    QString folder = QDir::cleanPath(sSourceFolder.isEmpty() ? QDir::homePath() : sSourceFolder);
    // Avoids a folder named "/ (...)" at the root.
    if (folder == u"/")
        folder = u"/Converted"_s;
    // In the catalogue's words, whatever the interface language: the same choice names the same
    // folder.
    const QString description = cbxTgtGroup->currentData().toString() + u' ' +
                                shortDescription(cbxTgtEncoding->currentText());
    // With the source "/home/u/docs/", a target group stored as "G" and the encoding text "Windows
    // (CP1251)", the result is "/home/u/docs (G Windows)". Trimming drops the space left when the
    // encoding text is empty.
    return folder + u" ("_s + description.trimmed() + u')';
}

void TfrmEncConv::UpdateState()
{
    const int checked = checkedCount();
    // Both counts are passed as text to fill the two %d placeholders in order.
    xlabFileCount->setText(translateFormat(
        u"%d of %d Files"_s, {QString::number(checked), QString::number(tsSourceFiles.size())}));
    btnConvert->setText(translateFormat(u"Convert %d Files"_s, {QString::number(checked)}));
    btnConvert->setEnabled(checked > 0);
    btnCheck->setEnabled(checked > 0);
    // The default radio button shows the proposed folder as its label.
    xradSaveTo->setText(QDir::toNativeSeparators(proposedFolder()));

    const QString source = cbxSrcGroup->currentData().toString();
    const QString target = cbxTgtGroup->currentData().toString();
    // A Unicode source or target takes precedence. Two different non-Unicode groups get the
    // warning, and the same group on both sides clears it.
    if (source == unicodeGroup || target == unicodeGroup) {
        labWarning->setText(Translate(u"Unicode is a universal encoding system capable of "
                                      u"representing most of the world's alphabets in a single "
                                      u"encoding"_s));
    } else if (source != target) {
        const QString from = cbxSrcGroup->currentText();
        const QString to = cbxTgtGroup->currentText();
        // The four %s are filled in order from, to, to, from, using the translated group names.
        labWarning->setText(translateFormat(
            u"Warning :  It may not be possible to convert %s documents to a %s encoding (the %s "
            u"alphabet lacks %s letters/accents)"_s,
            {from, to, to, from}));
    } else {
        labWarning->clear();
    }

    // With no other folder ever chosen, the default button is forced back on.
    if (sOtherFolder.isEmpty())
        xradSaveTo->setChecked(true);
    // The chosen folder is used only while its button is on and a folder exists. Otherwise the
    // proposal is used, and it always ends in a slash.
    sOutputFolder =
        withSlash(xradAnotherFolder->isChecked() && !sOtherFolder.isEmpty() ? sOtherFolder
                                                                            : proposedFolder());
    // Disabled until the output folder exists, for instance until a conversion has created it.
    btnOpenOutputFolder->setEnabled(QFileInfo(sOutputFolder).isDir());
}

void TfrmEncConv::btnChooseFolderClick()
{
    // The chooser starts in the current source folder. A cancel returns an empty string and
    // changes nothing.
    const QString chosen = desktop().chooseFolder(
        this, Translate(u"Choose a folder of files to convert"_s), sSourceFolder);
    if (!chosen.isEmpty())
        setSourceFolder(chosen);
}

void TfrmEncConv::xradAnotherFolderClick()
{
    // A cancel keeps any earlier choice. When there never was one, the default button is checked
    // again, undoing the click that selected this one.
    const QString chosen = desktop().chooseFolder(
        this, Translate(u"Select folder to save converted files into..."_s), sOtherFolder);
    if (!chosen.isEmpty()) {
        sOtherFolder = QDir::cleanPath(chosen);
        xradAnotherFolder->setText(QDir::toNativeSeparators(sOtherFolder));
    }
    if (sOtherFolder.isEmpty()) {
        xradSaveTo->setChecked(true);
    }
    UpdateState();
}

TConvertSettings TfrmEncConv::settings() const
{
    // Output folder as last computed by UpdateState.
    return {sourceId(), targetId(), chkUseDocEncoding->isChecked(), chkHTMLEntities->isChecked(),
            sOutputFolder};
}

bool TfrmEncConv::btnCheckClick()
{
    // The busy cursor lasts for the whole scope and is restored on return.
    const TBusyCursor busy;
    TConvertCheck check(settings());
    QStringList lines;
    int unheld = 0;
    for (const TCheckedFile &checked : check.checkAll(checkedFiles())) {
        lines += TConvertCheck::describe(checked, QFileInfo(checked.sFile).fileName());
        // Each unheld character counts, plus one for each file that reported an error. For
        // example, files with 3 and 0 unheld characters and one unreadable file give 4.
        unheld += int(checked.unheld.size()) + (checked.sError.isEmpty() ? 0 : 1);
    }
    if (unheld == 0) {
        // The summary is put first, above the per-file lines.
        lines.prepend(Translate(u"Every character of the checked files can be written in the "
                                u"target encoding."_s));
    } else {
        lines.prepend(translateFormat(u"%s characters cannot be written in the target encoding; "
                                      u"converting replaces each by \"?\"."_s,
                                      {QString::number(unheld)}));
    }
    xmemCheck->setPlainText(lines.join(u'\n'));
    xmemCheck->setVisible(true);
    return unheld == 0;
}

void TfrmEncConv::btnConvertClick()
{
    const QStringList files = checkedFiles();
    // With nothing checked, no folder is created and no message is shown.
    if (files.isEmpty())
        return;
    TBatchConverter converter(settings());
    QStringList failed;
    // If the output folder cannot be made, the folder itself is the only failure reported and no
    // file is converted.
    if (!converter.makeOutFolder()) {
        failed << QDir::toNativeSeparators(sOutputFolder);
    } else {
        const TBusyCursor busy;
        for (int i = 0; i < lbxFiles->count(); ++i) {
            QListWidgetItem *item = lbxFiles->item(i);
            // Every item, checked or not, is made current in turn, so the list's highlight follows
            // the progress.
            lbxFiles->setCurrentItem(item);
            if (item->checkState() != Qt::Checked)
                continue;
            // Only a Failed outcome is collected; any other outcome counts as converted.
            const TConvertedFile result = converter.convert(sSourceFolder + item->text());
            if (result.iOutcome == TConvertedFile::TOutcome::Failed)
                failed << result.sError;
        }
    }
    // Updates the state again, so the open-folder button reflects a folder the conversion created.
    UpdateState();
    if (failed.isEmpty()) {
        ask().message(this, TMsgKind::Information, Translate(u"Conversion Complete."_s),
                      QMessageBox::Ok);
    } else {
        // A file that was not written is never reported as converted.
        ask().message(this, TMsgKind::Warning,
                      Translate(u"Some files could not be converted:"_s) + u'\n' +
                          failed.join(u'\n'),
                      QMessageBox::Ok);
    }
    btnOpenOutputFolder->setFocus();
}

void TfrmEncConv::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The label is retranslated only while it is not showing a chosen path.
    if (sOtherFolder.isEmpty())
        xradAnotherFolder->setText(Translate(u"Somewhere else"_s));
    // The group names follow the interface language.
    for (QComboBox *groups : {cbxSrcGroup, cbxTgtGroup})
        for (int i = 0; i < groups->count(); ++i)
            groups->setItemText(i, Translate(groups->itemData(i).toString()));
    // Recomputes the translated counts, labels and warning.
    UpdateState();
}

} // namespace tl
