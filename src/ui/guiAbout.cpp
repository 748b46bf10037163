#include "guiAbout.h"

#include "clsGeneral.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace tl {

namespace {

using namespace Qt::StringLiterals;

} // namespace

QPixmap programPicture(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The square is inset by 4% of the size on each side, so at size 96 it runs from 3.84 to
    // 92.16, with a corner radius of 17.28.
    const QRectF r(size * 0.04, size * 0.04, size * 0.92, size * 0.92);
    QLinearGradient fill(r.topLeft(), r.bottomRight());
    fill.setColorAt(0, QColor(0x2E, 0x5E, 0xAA));
    fill.setColorAt(1, QColor(0x14, 0x2F, 0x5C));
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(r, size * 0.18, size * 0.18);
    // A loom's warp and weft: the source threads crossed by the translation.
    QPen thread(QColor(0xA6, 0xCA, 0xF0), qMax(1.0, size * 0.05));
    thread.setCapStyle(Qt::RoundCap);
    p.setPen(thread);
    for (int i = 1; i <= 3; ++i) {
        // With i from 1 to 3 the vertical lines stand at a quarter, a half and three quarters of
        // the width, each stopping 18% short of the top and the bottom.
        const qreal x = r.left() + r.width() * i / 4.0;
        p.drawLine(QPointF(x, r.top() + r.height() * 0.18),
                   QPointF(x, r.bottom() - r.height() * 0.18));
    }
    thread.setColor(QColor(0xC0, 0xDC, 0xC0));
    p.setPen(thread);
    for (int i = 1; i <= 2; ++i) {
        // The two horizontal lines divide the height into thirds and stop 15% short of either
        // side.
        const qreal y = r.top() + r.height() * i / 3.0;
        p.drawLine(QPointF(r.left() + r.width() * 0.15, y),
                   QPointF(r.right() - r.width() * 0.15, y));
    }
    return pixmap;
}

TfrmAboutBox::TfrmAboutBox(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(u"frmAboutBox"_s);
    setWindowTitle(u"About"_s);
    setModal(true);

    imgPicture = new QLabel(this);
    imgPicture->setObjectName(u"imgPicture"_s);
    imgPicture->setPixmap(programPicture(96));

    auto *xlabProduct = new QLabel(u"Transloom"_s, this);
    xlabProduct->setObjectName(u"xlabProduct"_s);
    QFont big = xlabProduct->font();
    big.setPointSize(big.pointSize() * 2);
    big.setBold(true);
    xlabProduct->setFont(big);
    xlabVersion = new QLabel(this);
    xlabVersion->setObjectName(u"xlabVersion"_s);
    xlabCopyright = new QLabel(this);
    xlabCopyright->setObjectName(u"xlabCopyright"_s);

    btnOK = new QPushButton(u"OK"_s, this);
    btnOK->setObjectName(u"btnOK"_s);
    btnOK->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);

    auto *texts = new QVBoxLayout;
    texts->addWidget(xlabProduct);
    texts->addWidget(xlabVersion);
    texts->addStretch();
    texts->addWidget(xlabCopyright);
    auto *top = new QHBoxLayout;
    top->addWidget(imgPicture, 0, Qt::AlignTop);
    top->addSpacing(16);
    top->addLayout(texts, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->addLayout(top);
    layout->addLayout(buttons);
    setMinimumSize(360, 180);

    // Single shot: each showSplash closes the box once, and later showings as the plain about box
    // are not closed by the timer.
    tmrSplash.setSingleShot(true);
    connect(&tmrSplash, &QTimer::timeout, this, [this] {
        accept();
        // Accepting first ends the modal loop of exec; the button is shown again so that the next
        // showing as the about box has its OK button.
        btnOK->setVisible(true);
    });
}

void TfrmAboutBox::setVersion(const QString &version, const QString &copyright)
{
    xlabVersion->setText(u"v"_s + version);
    xlabCopyright->setText(copyright);
}

void TfrmAboutBox::showSplash(int ms)
{
    btnOK->setVisible(false);
    tmrSplash.start(ms);
    centreOnScreen(this);
    // Blocks until the timer accepts the dialog or the user closes it.
    exec();
    // Closed early (Escape): the timer has nothing left to do.
    tmrSplash.stop();
    btnOK->setVisible(true);
}

} // namespace tl
