/*
 * Builds the modal spell-check dialog and drives a TDocSpellcheck run through it. askAbout keeps
 * the run in vRun while exec runs; UpdateView shows the run's text and marks the engine's bad
 * word, and each button calls step, which passes its action and the Change to text to the run.
 * step then redraws, or accepts the dialog once the run has left the rsWord state. reject closes a
 * run that is still at a word and sets Cancelled.
 */
#include "guiSpellCheck.h"

#include "clsGeneral.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

namespace tl {

namespace {

using namespace Qt::StringLiterals;

// Where the run's text has a TAB (a sentence separator or inline markup), the box shows this
// mark, one character wide like the U+0001 it stands for, so positions stay as the run counts.
constexpr QChar cShownMark = QChar(0x00A6);

// Not auto-default, so Enter stays with btnChange, the dialog's default.
QPushButton *stepButton(QWidget *parent, const QString &name, const QString &caption)
{
    auto *button = named(new QPushButton(caption, parent), name);
    button->setAutoDefault(false);
    return button;
}

} // namespace

TfrmSpellChecker::TfrmSpellChecker(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"frmSpellChecker"_s);
    setWindowTitle(u"Spellcheck"_s);
    // No close button in the title bar: the dialog is left through Close or Escape, and both reach
    // reject.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    setModal(true);

    auto *grid = new QGridLayout(this);
    labInfoMsg = named(new QLabel(u"Unknown word"_s, this), u"labInfoMsg"_s);
    xRichText = named(new QTextEdit(this), u"xRichText"_s);
    xRichText->setReadOnly(true);
    xRichText->setAcceptRichText(false);
    xRichText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    xRichText->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // The selected word stays red on a light ground, so the selection does not hide it.
    QPalette marked = xRichText->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        marked.setColor(group, QPalette::Highlight, QColor(0xFF, 0xF2, 0xB0));
        marked.setColor(group, QPalette::HighlightedText, Qt::red);
    }
    xRichText->setPalette(marked);
    labChangeTo = named(new QLabel(u"Change to"_s, this), u"labChangeTo"_s);
    edtChangeTo = named(new QLineEdit(this), u"edtChangeTo"_s);
    labChangeTo->setBuddy(edtChangeTo);
    labSuggestions = named(new QLabel(u"Suggestions"_s, this), u"labSuggestions"_s);
    xSuggestions = named(new QListWidget(this), u"xSuggestions"_s);
    labSuggestions->setBuddy(xSuggestions);

    btnChange = named(new QPushButton(u"&Change"_s, this), u"btnChange"_s);
    btnChange->setDefault(true);
    btnChangeAll = stepButton(this, u"btnChangeAll"_s, u"Change A&ll"_s);
    btnSkip = stepButton(this, u"btnSkip"_s, u"&Skip"_s);
    btnSkipAll = stepButton(this, u"btnSkipAll"_s, u"S&kip All"_s);
    btnAdd = stepButton(this, u"btnAdd"_s, u"&Add"_s);
    btnClose = stepButton(this, u"btnClose"_s, u"Close"_s);

    grid->addWidget(labInfoMsg, 0, 0, 1, 2);
    grid->addWidget(xRichText, 1, 0, 1, 2);
    grid->addWidget(labChangeTo, 2, 0);
    grid->addWidget(edtChangeTo, 3, 0);
    grid->addWidget(labSuggestions, 4, 0);
    grid->addWidget(xSuggestions, 5, 0);
    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {btnChange, btnChangeAll, btnSkip, btnSkipAll, btnAdd})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(btnClose);
    grid->addLayout(buttons, 3, 1, 3, 1);
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(0, 1);

    connect(btnChange, &QPushButton::clicked, this, [this] { step(saChange); });
    connect(btnChangeAll, &QPushButton::clicked, this, [this] { step(saChangeAll); });
    connect(btnSkip, &QPushButton::clicked, this, [this] { step(saSkip); });
    connect(btnSkipAll, &QPushButton::clicked, this, [this] { step(saSkipAll); });
    connect(btnAdd, &QPushButton::clicked, this, [this] { step(saAdd); });
    connect(btnClose, &QPushButton::clicked, this, &TfrmSpellChecker::reject);
    // Empty text is skipped, so clearing the list or losing its current item leaves the Change to
    // field as it is.
    connect(xSuggestions, &QListWidget::currentTextChanged, this, [this](const QString &text) {
        if (!text.isEmpty())
            edtChangeTo->setText(text);
    });
    // A double-click takes the suggestion and changes the word at once.
    connect(xSuggestions, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        edtChangeTo->setText(item->text());
        step(saChange);
    });

    resize(391, 323);
    move(100, 150);
}

// Cancelled is reset on every call, including one that returns at once because the run is not at a
// word.
TDocSpellcheck::TState TfrmSpellChecker::askAbout(TDocSpellcheck &run)
{
    Cancelled = false;
    if (run.State() != TDocSpellcheck::rsWord)
        return run.State();
    vRun = &run;
    UpdateView();
    exec();
    // Cleared after exec, so a late button signal does nothing in step.
    vRun = nullptr;
    return run.State();
}

void TfrmSpellChecker::UpdateView()
{
    TCustomSpellcheck &engine = vRun->Engine();
    QString shown = vRun->Text();
    shown.replace(QChar(0x0001), cShownMark);
    xRichText->setPlainText(shown);
    // With no error only the text is redrawn; the earlier Change to text and suggestions stay.
    if (!engine.HasError())
        return;
    QTextCursor word(xRichText->document());
    // The engine's position is one-based, hence the -1: Position 5 with a four-letter BadWord sets
    // the cursor from 4 to 8, selecting the characters at indexes 4 to 7.
    word.setPosition(engine.Position() - 1);
    word.setPosition(engine.Position() - 1 + int(engine.BadWord().size()), QTextCursor::KeepAnchor);
    QTextCharFormat bad;
    bad.setForeground(Qt::red);
    bad.setFontUnderline(true);
    word.mergeCharFormat(bad);
    // Setting the cursor makes the word the selection, drawn with the palette set in the
    // constructor.
    xRichText->setTextCursor(word);
    xRichText->ensureCursorVisible();
    edtChangeTo->setText(engine.BadWord());
    xSuggestions->clear();
    xSuggestions->addItems(engine.Suggestions());
    edtChangeTo->setFocus();
    edtChangeTo->selectAll();
}

// With no run it does nothing; any state other than rsWord ends the dialog with accept, and
// askAbout then returns that state.
void TfrmSpellChecker::step(TSpellAction action)
{
    if (!vRun)
        return;
    const auto state = vRun->Step(action, edtChangeTo->text());
    if (state == TDocSpellcheck::rsWord)
        UpdateView();
    else
        accept();
}

void TfrmSpellChecker::reject()
{
    // Close (or Escape) leaves the run, keeping what was corrected so far.
    if (vRun && vRun->State() == TDocSpellcheck::rsWord) {
        // Set only while the run was still asking, before it is closed.
        Cancelled = true;
        vRun->Close();
    }
    QDialog::reject();
}

} // namespace tl
