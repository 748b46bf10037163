/*
 * Puts the question interface onto real modal dialogs. Message boxes get an icon from the message
 * kind, translated answer texts and a default button. File dialogs hide their completion pop-ups
 * after running. A text choice goes through an editable combo box.
 */
#include "clsAsk.h"

#include "libTranslate.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCompleter>
#include <QFileDialog>
#include <QInputDialog>

namespace tl {

namespace {

using namespace Qt::StringLiterals;

QMessageBox::Icon iconOf(TMsgKind kind)
{
    switch (kind) {
    case TMsgKind::Information:
        return QMessageBox::Information;
    case TMsgKind::Warning:
        return QMessageBox::Warning;
    case TMsgKind::Error:
        return QMessageBox::Critical;
    case TMsgKind::Confirmation:
        return QMessageBox::Question;
    }
    // Reached only for a value outside the four kinds.
    return QMessageBox::NoIcon;
}

struct TAnswer
{
    QMessageBox::StandardButton button;
    const char16_t *text;
};

// In the order in which a message box lists its answers; the first one offered is the default.
constexpr TAnswer answers[] = {
    {QMessageBox::Yes, u"&Yes"},     {QMessageBox::No, u"&No"},         {QMessageBox::Ok, u"OK"},
    {QMessageBox::Abort, u"&Abort"}, {QMessageBox::Cancel, u"&Cancel"},
};

} // namespace

QMessageBox::StandardButton TMessageBoxAsk::message(QWidget *parent, TMsgKind kind,
                                                    const QString &text,
                                                    QMessageBox::StandardButtons buttons,
                                                    QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(iconOf(kind), u"Transloom"_s, text, buttons, parent);
    bool first = true;
    // Walks the answers in listing order, so the first button the box actually holds becomes the
    // default; with No and Cancel offered, No is the default.
    for (const TAnswer &answer : answers) {
        QAbstractButton *b = box.button(answer.button);
        if (!b)
            continue;
        b->setText(Translate(QString::fromUtf16(answer.text)));
        if (first)
            box.setDefaultButton(answer.button);
        first = false;
    }
    // An explicit default replaces that choice only when it is one of the offered buttons;
    // otherwise it is ignored.
    if (defaultButton != QMessageBox::NoButton && (buttons & defaultButton))
        box.setDefaultButton(defaultButton);
    box.exec();
    return box.standardButton(box.clickedButton());
}

QString TMessageBoxAsk::runFileDialog(QFileDialog &dialog)
{
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // The file name box's completion list is a window of its own, which Enter does not always
    // close with the dialog; left open, it would sit over the grid and take the next key.
    for (QCompleter *completer : dialog.findChildren<QCompleter *>())
        if (completer->popup())
            completer->popup()->hide();
    // A cancelled dialog, or one accepted with no selection, gives an empty string.
    if (!accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString IAsk::chooseText(QWidget *parent, const QString &title, const QString &label,
                         const QStringList &items, const QString &current)
{
    QInputDialog dialog(parent);
    dialog.setWindowTitle(title);
    dialog.setLabelText(label);
    QStringList offered = items;
    // A current text missing from the list is offered first, so the combo box can show it as one
    // of its entries.
    if (!current.isEmpty() && !offered.contains(current))
        offered.prepend(current);
    dialog.setComboBoxItems(offered);
    dialog.setComboBoxEditable(true);
    // With no current text the first item is preselected; with no items either, value(0) gives an
    // empty string.
    dialog.setTextValue(current.isEmpty() ? offered.value(0) : current);
    dialog.setOkButtonText(Translate(u"OK"_s));
    dialog.setCancelButtonText(Translate(u"Cancel"_s));
    if (dialog.exec() != QDialog::Accepted)
        return {};
    // Surrounding blanks are dropped, so an all-blank entry returns empty, just as a cancel does.
    return dialog.textValue().trimmed();
}

} // namespace tl
