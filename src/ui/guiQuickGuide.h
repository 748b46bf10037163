#pragma once

#include <QDialog>
#include <QList>

class QComboBox;
class QPlainTextEdit;
class QPushButton;

namespace tl {

// "Getting Started - Quick Guide": three topics, each with a help text in the interface
// language. It stays above the main window while the translator works, and below every window
// opened after it (the about box, file dialogs, questions).
class TfrmQuickGuide : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmQuickGuide(QWidget *parent = nullptr);

    // Selects the first topic and shows its text (also after a language switch).
    void selectFirstTopic();
    // The window the guide stays above.
    void setMainWindow(QWidget *main);
    // Whether the feature a topic explains (1 search, 2 glossary) is part of this version; a
    // topic of a missing one says so instead of describing commands that cannot be used.
    void setTopicAvailable(int topic, bool available);
    // The English help text of topic i (0-2), as the translations know it.
    static QString topicText(int i);

    QComboBox *cbxTopic = nullptr;
    QPlainTextEdit *xmemGuide = nullptr;
    QPushButton *btnCloseGuide = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void topicChanged(int index);
    QWidget *vMainWindow = nullptr;
    QList<bool> topicAvailable = {true, true, true};
};

} // namespace tl
