#include "admin/Form77.h"

#include "data/TextCut.h"
#include "login/GirisFrm.h"
#include "platform/Seams.h"
#include "ui/ButtonStyle.h"
#include "ui/DialogKeys.h"
#include "ui/GridModel.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QUrl>
#include <qrencode.h>

#include <cmath>
#include <iterator>
#include <memory>

namespace {

const QColor Navy(24, 34, 74);
const QColor Violet(64, 24, 157);

// A label that shows a picture drawn for its own size.
QLabel *pictureLabel(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(geometry);
    return label;
}

// A transparent picture of `size` pixels whose painter works in a `design` sized space.
template <typename Draw>
QPixmap drawPicture(const QSize &size, qreal dpr, const QSizeF &design, Draw draw)
{
    QPixmap pix(size * dpr);
    pix.setDevicePixelRatio(dpr);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(size.width() / design.width(), size.height() / design.height());
    draw(p);
    return pix;
}

// The pictures' type face: DejaVu Sans, which the program's dependencies install, so the
// pictures look the same on every machine whatever the windows' face falls back to.
QFont font(qreal pixels, bool bold)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(qMax(1, qRound(pixels)));
    f.setBold(bold);
    return f;
}

// The board behind everything, designed at 1365 x 768: the program's main window at work
// and what it does. Its top 100 rows and the strips under the emblem, the QR code and the
// button are covered in the window.
void drawBoard(QPainter &p, bool withCode)
{
    QLinearGradient sky(0, 0, 1365, 768);
    sky.setColorAt(0, Navy);
    sky.setColorAt(1, Violet);
    p.fillRect(QRectF(0, 0, 1365, 768), sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 18));
    p.drawEllipse(QPointF(1180, 140), 420, 420);
    p.drawEllipse(QPointF(120, 760), 300, 300);

    // The main window.
    const QRectF win(40, 130, 700, 500);
    p.setBrush(QColor(0, 0, 0, 80));
    p.drawRoundedRect(win.translated(8, 10), 8, 8);
    p.setBrush(QColor(240, 240, 240));
    p.drawRoundedRect(win, 8, 8);
    QLinearGradient bar(win.topLeft(), win.topLeft() + QPointF(0, 34));
    bar.setColorAt(0, QColor(70, 110, 200));
    bar.setColorAt(1, QColor(40, 80, 170));
    p.setBrush(bar);
    p.drawRoundedRect(QRectF(win.left(), win.top(), win.width(), 34), 8, 8);
    p.drawRect(QRectF(win.left(), win.top() + 17, win.width(), 17));
    p.setPen(Qt::white);
    p.setFont(font(17, true));
    p.drawText(QRectF(win.left() + 14, win.top(), win.width() - 28, 34), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("TAVROL YAZILIM - MALVORAN SİSTEMİ"));

    // Two rows of buttons.
    p.setFont(font(12, true));
    const QStringList captions = {QStringLiteral("Çek Ekle"),     QStringLiteral("Çek Sil"),
                                  QStringLiteral("Düzenle"),      QStringLiteral("Banka"),
                                  QStringLiteral("Firma"),        QStringLiteral("Excel'e Aktar"),
                                  QStringLiteral("Raporlamalar"), QStringLiteral("Yedekleme"),
                                  QStringLiteral("İletişim"),     QStringLiteral("Kapat")};
    for (int i = 0; i < captions.size(); ++i) {
        const QRectF b(win.left() + 12 + (i % 5) * 112, win.top() + 44 + (i / 5) * 38, 104, 30);
        p.setPen(QColor(150, 150, 150));
        p.setBrush(Qt::white);
        p.drawRoundedRect(b, 4, 4);
        p.setPen(QColor(30, 30, 30));
        p.drawText(b, Qt::AlignCenter, captions.at(i));
    }

    // The cheque grid.
    const QRectF grid(win.left() + 12, win.top() + 128, win.width() - 24, 250);
    p.setPen(QColor(160, 160, 160));
    p.setBrush(Qt::white);
    p.drawRect(grid);
    const QStringList heads = {QStringLiteral("ÇEK TİPİ"), QStringLiteral("DURUM"), QStringLiteral("İŞLEM TARİHİ"),
                               QStringLiteral("ÇEK NO"), QStringLiteral("TUTAR")};
    const QStringList rows[] = {
        {QStringLiteral("Alınan Çek"), QStringLiteral("Beklemede"), QStringLiteral("05.03.2025"), QStringLiteral("A-1024"), QStringLiteral("12.500,00")},
        {QStringLiteral("Verilen Çek"), QStringLiteral("Ödendi"), QStringLiteral("04.03.2025"), QStringLiteral("V-0311"), QStringLiteral("4.750,00")},
        {QStringLiteral("Alınan Çek"), QStringLiteral("Tahsil Edildi"), QStringLiteral("03.03.2025"), QStringLiteral("A-1019"), QStringLiteral("31.200,00")},
        {QStringLiteral("Alınan Çek"), QStringLiteral("Beklemede"), QStringLiteral("28.02.2025"), QStringLiteral("A-1007"), QStringLiteral("8.000,00")},
        {QStringLiteral("Verilen Çek"), QStringLiteral("Beklemede"), QStringLiteral("27.02.2025"), QStringLiteral("V-0298"), QStringLiteral("15.320,50")},
        {QStringLiteral("Alınan Çek"), QStringLiteral("Ciro Edildi"), QStringLiteral("25.02.2025"), QStringLiteral("A-0995"), QStringLiteral("2.640,00")},
        {QStringLiteral("Verilen Çek"), QStringLiteral("Ödendi"), QStringLiteral("24.02.2025"), QStringLiteral("V-0290"), QStringLiteral("9.900,00")},
    };
    const qreal widths[] = {130, 130, 140, 110, 166};
    const qreal rowHeight = 30;
    p.setBrush(QColor(225, 230, 240));
    p.drawRect(QRectF(grid.left(), grid.top(), grid.width(), rowHeight));
    qreal x = grid.left();
    p.setFont(font(12, true));
    for (int c = 0; c < heads.size(); ++c) {
        p.setPen(QColor(40, 40, 40));
        p.drawText(QRectF(x + 6, grid.top(), widths[c] - 12, rowHeight), Qt::AlignVCenter | (c == 4 ? Qt::AlignRight : Qt::AlignLeft), heads.at(c));
        x += widths[c];
    }
    p.setFont(font(12, false));
    for (int r = 0; r < int(std::size(rows)); ++r) {
        const qreal top = grid.top() + rowHeight * (r + 1);
        if (r == 1) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0, 120, 215));
            p.drawRect(QRectF(grid.left() + 1, top, grid.width() - 2, rowHeight));
        }
        x = grid.left();
        for (int c = 0; c < heads.size(); ++c) {
            p.setPen(r == 1 ? Qt::white : QColor(30, 30, 30));
            p.drawText(QRectF(x + 6, top, widths[c] - 12, rowHeight), Qt::AlignVCenter | (c == 4 ? Qt::AlignRight : Qt::AlignLeft), rows[r].at(c));
            x += widths[c];
        }
        p.setPen(QColor(225, 225, 225));
        p.drawLine(QPointF(grid.left(), top + rowHeight), QPointF(grid.right(), top + rowHeight));
    }

    // The total.
    const QRectF total(win.left() + 12, win.bottom() - 108, 230, 96);
    p.setPen(QColor(160, 160, 0));
    p.setBrush(QColor(255, 255, 0));
    p.drawRect(total);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 0, 0));
    p.drawRect(QRectF(total.left(), total.top(), total.width(), 24));
    p.setPen(Qt::white);
    p.setFont(font(14, true));
    p.drawText(QRectF(total.left(), total.top(), total.width(), 24), Qt::AlignCenter, QStringLiteral("TOPLAM"));
    p.setPen(Qt::black);
    p.setFont(font(26, true));
    p.drawText(QRectF(total.left(), total.top() + 24, total.width(), 72), Qt::AlignCenter, QStringLiteral("84.310,50"));
    // The clock.
    const QRectF clock(win.right() - 212, win.bottom() - 108, 200, 96);
    p.setPen(QColor(170, 170, 170));
    p.setBrush(Qt::white);
    p.drawRect(clock);
    p.setPen(QColor(30, 30, 30));
    p.setFont(font(28, true));
    p.drawText(clock.adjusted(0, 6, 0, -34), Qt::AlignCenter, QStringLiteral("14:05:09"));
    p.setFont(font(13, true));
    p.drawText(clock.adjusted(0, 60, 0, -6), Qt::AlignCenter, QStringLiteral("5 Mart Çarşamba"));

    // What the program does, below the emblem and left of the QR code.
    p.setPen(Qt::white);
    p.setFont(font(50, true));
    p.drawText(QRectF(780, 262, 330, 64), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("MALVORAN"));
    p.setPen(QColor(255, 210, 90));
    p.setFont(font(24, true));
    p.drawText(QRectF(782, 326, 330, 36), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Çek Takip Sistemi"));
    p.setFont(font(18, false));
    const QString points[] = {QStringLiteral("Alınan ve verilen çekler"), QStringLiteral("Vade, banka, firma raporları"),
                              QStringLiteral("Kasa defteri"), QStringLiteral("Excel'e aktarım"),
                              QStringLiteral("Her çıkışta yedekleme")};
    for (int i = 0; i < int(std::size(points)); ++i) {
        const qreal top = 386 + i * 42;
        p.setBrush(QColor(255, 210, 90));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(790, top + 16), 6, 6);
        p.setPen(Qt::white);
        p.drawText(QRectF(806, top, 296, 32), Qt::AlignLeft | Qt::AlignVCenter, points[i]);
    }
    if (withCode) {
        p.setFont(font(16, true));
        p.setPen(QColor(255, 255, 255, 230));
        p.drawText(QRectF(1112, 470, 232, 56), Qt::AlignCenter | Qt::TextWordWrap,
                   QStringLiteral("İnternet sitemiz için kodu okutun"));
    }
}

// The emblem of domestic production, designed at 900 x 387: a red ribbon with a star.
void drawEmblem(QPainter &p)
{
    const QRectF badge(8, 8, 884, 371);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 70));
    p.drawRoundedRect(badge.translated(0, 6), 60, 60);
    QLinearGradient red(badge.topLeft(), badge.bottomLeft());
    red.setColorAt(0, QColor(230, 40, 40));
    red.setColorAt(1, QColor(170, 10, 20));
    p.setBrush(red);
    p.setPen(QPen(Qt::white, 12));
    p.drawRoundedRect(badge.adjusted(6, 6, -6, -6), 56, 56);

    // A five-pointed star in a white disc.
    const QPointF centre(190, 193);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(centre, 130, 130);
    QPolygonF star;
    for (int i = 0; i < 10; ++i) {
        const qreal radius = (i % 2 == 0) ? 100 : 40;
        const qreal angle = -M_PI / 2 + i * M_PI / 5;
        star << centre + QPointF(radius * std::cos(angle), radius * std::sin(angle));
    }
    p.setBrush(QColor(200, 20, 30));
    p.drawPolygon(star);

    p.setPen(Qt::white);
    p.setFont(font(118, true));
    p.drawText(QRectF(340, 40, 530, 170), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("YERLİ"));
    p.setFont(font(84, true));
    p.drawText(QRectF(340, 190, 530, 120), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("ÜRETİM"));
    p.setFont(font(34, false));
    p.drawText(QRectF(344, 300, 530, 50), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Türkiye'de geliştirildi"));
}

// The smallest module, in the window's pixels: about half a millimetre on a screen of 96 dots
// an inch, which a phone camera reads from a hand's breadth away. Modules of one pixel blur
// into the screen's grid and are not read.
constexpr int MinimumModule = 2;

// The QR code of `text` on white, `side` pixels square at `dpr`: whole device pixels a module,
// the quiet zone of four modules around the code, and the largest modules the picture holds.
// Of the error-correction levels that give modules that large, the strongest: on a screen
// nothing soils the code, so size comes first. Null when modules of MinimumModule pixels find
// no room.
QPixmap qrPicture(const QByteArray &text, int side, qreal dpr)
{
    using Code = std::unique_ptr<QRcode, decltype(&QRcode_free)>;
    const int pixels = qRound(side * dpr);
    Code code(nullptr, &QRcode_free);
    int module = 0;
    for (const QRecLevel level : {QR_ECLEVEL_H, QR_ECLEVEL_Q, QR_ECLEVEL_M, QR_ECLEVEL_L}) {
        Code candidate(QRcode_encodeString8bit(text.constData(), 0, level), &QRcode_free);
        const int fits = candidate ? pixels / (candidate->width + 8) : 0;
        if (fits > module) {
            code = std::move(candidate);
            module = fits;
        }
    }
    if (!code || module < std::ceil(MinimumModule * dpr))
        return {};
    const int offset = (pixels - (code->width + 8) * module) / 2 + 4 * module;
    QImage image(pixels, pixels, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    for (int y = 0; y < code->width; ++y)
        for (int x = 0; x < code->width; ++x)
            if (code->data[y * code->width + x] & 1)
                p.fillRect(offset + x * module, offset + y * module, module, module, Qt::black);
    p.end();
    image.setDevicePixelRatio(dpr);
    return QPixmap::fromImage(image);
}

// The address for reading in a tool tip: lines of at most 80 characters, so that an address of
// any length stays on the screen.
QString readableAddress(const QString &address)
{
    QStringList lines;
    for (QString rest = address; !rest.isEmpty();) {
        const QString line = TextCut::firstCharacters(rest, 80);
        lines << line.toHtmlEscaped();
        rest.remove(0, line.size());
    }
    return QStringLiteral("<p style='white-space:pre'>") + lines.join(QStringLiteral("<br>")) + QStringLiteral("</p>");
}

} // namespace

Form77::Form77(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Form77"));
    setWindowTitle(QStringLiteral("Bize Ulaşın."));
    setFixedDialogBorder(this);
    const auto twips = [this](int value) { return twipsToPixels(value, this); };
    setFixedSize(twips(12270), twips(6015));
    centerOnScreen(this);
    // No cancel button: only the close box closes the window.
    ignoreEscape(this);
    const qreal dpr = devicePixelRatioF();

    const int qrSide = twips(1950);
    const QPixmap code = qrPicture(HomePageUrl().toEncoded(), qrSide, dpr);

    // The board reaches above the window's top so that its own top edge stays out of sight.
    QLabel *board = pictureLabel(this, "aicAlphaImage3", QRect(0, twips(-900), twips(12285), twips(6915)));
    board->setPixmap(drawPicture(board->size(), dpr, QSizeF(1365, 768),
                                 [withCode = !code.isNull()](QPainter &p) { drawBoard(p, withCode); }));

    QLabel *emblem = pictureLabel(this, "aicAlphaImage2", QRect(twips(9210), twips(120), twips(2820), twips(1215)));
    emblem->setPixmap(drawPicture(emblem->size(), dpr, QSizeF(900, 387), drawEmblem));

    QLabel *qr = pictureLabel(this, "aicAlphaImage1", QRect(twips(10080), twips(3870), qrSide, qrSide));
    if (code.isNull()) {
        // The address stays readable in the tool tip, and "Anasayfa" opens it all the same.
        qr->setText(QStringLiteral("Adres, QR kodu için çok uzun."));
        qr->setFont(::font(13, true));
        qr->setAlignment(Qt::AlignCenter);
        qr->setWordWrap(true);
        qr->setMargin(8);
        qr->setStyleSheet(QStringLiteral("QLabel { background: white; color: rgb(24, 34, 74); }"));
    } else {
        qr->setPixmap(code);
    }
    qr->setToolTip(readableAddress(HomePageAddress()));

    auto *button = new QPushButton(QStringLiteral("Anasayfa"), this);
    button->setObjectName(QStringLiteral("MyButton1"));
    button->setGeometry(twips(120), twips(5010), twips(9825), twips(795));
    button->setFont(tahoma(9.75, true));
    button->setStyleSheet(buttonStyle(QColor(182, 209, 245), QColor(255, 244, 204), Qt::black));
    button->setToolTip(QStringLiteral("<b>ANASAYFA</b><br>TAVROL YAZILIM İNTERNET SİTESİ"));
    button->setCursor(Qt::PointingHandCursor);
    // Enter is nobody's here: the window has no default button.
    button->setAutoDefault(false);
    // The home page opens each time; the window stays open.
    connect(button, &QPushButton::clicked, this, [] { OpenHomePage(); });
    button->setFocus();
}

void OpenForm77(QWidget *parent)
{
    Form77 dlg(parent);
    Modal::exec(&dlg);
}
