#include "reports/raporlamalarfrm.h"

#include "reports/ReportOpeners.h"
#include "ui/GridModel.h"

#include <QFrame>
#include <QKeyEvent>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace {

// A push button whose caption wraps onto a second line where the button is too narrow for it.
class WrappingButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        const QString caption = option.text;
        option.text.clear();
        painter.drawControl(QStyle::CE_PushButton, option);
        const QRect area = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
        painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
        painter.drawText(area.adjusted(2, 0, -2, 0), Qt::AlignCenter | Qt::TextWordWrap, caption);
    }
};

} // namespace

raporlamalarfrm::raporlamalarfrm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("raporlamalarfrm"));
    setWindowTitle(QStringLiteral("RAPORLAMALAR"));
    setFixedDialogBorder(this);
    auto tw = [this](int twips) { return twipsToPixels(twips, this); };

    // The frame fills the window; its size is the window's inner size, so the last row of
    // buttons stands whole inside it.
    auto *Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::StyledPanel);
    Frame1->setGeometry(0, 0, tw(4305), tw(4215));
    setFixedSize(Frame1->size());

    struct Entry {
        const char *name;
        QString caption;
        void (*open)(QWidget *);
    };
    // Row by row, left to right: the order of the main window's "Raporlamalar" menu.
    const Entry entries[] = {
        {"cmdVadeRapor", QStringLiteral("Vade Tarihi Raporu"), OpenVadeRapor},
        {"cmdBankaRaporu", QStringLiteral("Banka Raporu"), OpenBankaRapor},
        {"cmdFirmaRaporu", QStringLiteral("Firma Raporu"), OpenFirmaRapor},
        {"cmdCiroEdenRaporu", QStringLiteral("Ciro Eden Raporu"), OpenCiroEdenRapor},
        {"cmdVadesiYaklasan", QStringLiteral("Vadesi Yaklaşan Çekler Raporu"), OpenVadesiYaklasanRapor},
        {"cmdVadesiGecmis", QStringLiteral("Vadesi Geçmiş Çekler Raporu"), OpenVadesiGecmisRapor},
        {"cmdKasaRaporu", QStringLiteral("Kasa Raporu"), OpenKasaRapor},
        {"cmdKullaniciRapor", QStringLiteral("Kullanıcı Raporları"), OpenKullaniciRapor},
    };
    const int lefts[] = {120, 2160};
    const int tops[] = {240, 1200, 2160, 3120};
    for (int i = 0; i < 8; ++i) {
        auto *button = new WrappingButton(entries[i].caption, Frame1);
        button->setObjectName(QString::fromLatin1(entries[i].name));
        button->setFont(tahoma(9, true));
        button->setGeometry(tw(lefts[i % 2]), tw(tops[i / 2]), tw(1995), tw(885));
        // A fresh report window, modal over the launcher, which stays open behind it.
        connect(button, &QPushButton::clicked, this, [this, open = entries[i].open] { open(this); });
    }
    centerOnScreen(this);
}

void raporlamalarfrm::keyPressEvent(QKeyEvent *event)
{
    // No cancel button: Esc does not close the launcher.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
