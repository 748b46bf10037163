#pragma once

#include <QDialog>

class QComboBox;
class QPlainTextEdit;
class QPushButton;

namespace tl {

// "Getting Started - Quick Guide": three topics, each with a help text in the interface
// language. It stays on top of the main window while the translator works.
class TfrmQuickGuide : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmQuickGuide(QWidget *parent = nullptr);

    // Selects the first topic and shows its text (also after a language switch).
    void selectFirstTopic();
    // The English help text of topic i (0-2), as the translations know it.
    static QString topicText(int i);

    QComboBox *cbxTopic = nullptr;
    QPlainTextEdit *xmemGuide = nullptr;
    QPushButton *btnCloseGuide = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void topicChanged(int index);
};

} // namespace tl
