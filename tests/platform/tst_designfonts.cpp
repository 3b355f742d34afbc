// The type faces the windows draw with, looked at as ink: every font the program sets keeps
// the accents of Turkish capitals (İ Ö Ü Ğ Â Î Û) and the descenders within the line a widget
// lays out, every text of every window shows whole, and İ keeps its dot apart at 9 points.
#include "TestSupport.h"
#include "admin/Form77.h"
#include "admin/ReferenceDataWindows.h"
#include "admin/SuperAdminFrm.h"
#include "admin/YedeklemeFrm.h"
#include "login/GirisFrm.h"
#include "platform/StartUp.h"
#include "register/AnaFormfrm.h"
#include "register/CekEklefrm.h"
#include "reports/BankaRaporFrm.h"
#include "reports/CiroEdenRaporFrm.h"
#include "reports/FirmaRaporFrm.h"
#include "reports/KasaRaporFrm.h"
#include "reports/KullaniciRaporFrm.h"
#include "reports/SilinenCeklerFrm.h"
#include "reports/VadeRaporFrm.h"
#include "reports/VadesiGecmisRaporFrm.h"
#include "reports/VadesiYaklasanRaporFrm.h"
#include "reports/raporlamalarfrm.h"

#include "ui/FitLabel.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

const QString kAccented = QString::fromUtf8(StartUp::AccentedCapitals);

bool wineTahomaInstalled()
{
    return QFile::exists(QString::fromLatin1(StartUp::WineFontFolder) + QStringLiteral("/tahoma.ttf"));
}

// Every window of the program as it is made (without its load step, which reads the register).
std::vector<std::unique_ptr<QWidget>> makeWindows()
{
    std::vector<std::unique_ptr<QWidget>> windows;
    windows.emplace_back(new GirisFrm);
    windows.emplace_back(new AnaFormfrm);
    windows.emplace_back(new CekEklefrm);
    windows.emplace_back(new BankaEkleFrm);
    windows.emplace_back(new KisiKurumYonetimFrm);
    windows.emplace_back(new BankaIlYonetimFrm);
    windows.emplace_back(new SuperAdminFrm);
    windows.emplace_back(new YedeklemeFrm);
    windows.emplace_back(new Form77);
    windows.emplace_back(new raporlamalarfrm);
    windows.emplace_back(new VadeRaporFrm);
    windows.emplace_back(new BankaRaporFrm);
    windows.emplace_back(new FirmaRaporFrm);
    windows.emplace_back(new CiroEdenRaporFrm);
    windows.emplace_back(new VadesiYaklasanRaporFrm);
    windows.emplace_back(new VadesiGecmisRaporFrm);
    windows.emplace_back(new KasaRaporFrm);
    windows.emplace_back(new KullaniciRaporFrm);
    windows.emplace_back(new SilinenCeklerFrm);
    return windows;
}

// The letters that reach highest and lowest in Turkish text.
const QString kTallAndDeep = QStringLiteral("ÂÎÛİĞÖÜÇŞ gypçşğ");
const QString kTallestAndDeepest = QStringLiteral("Îyg");

// Every window again, each with its load step run on a fixture, so that it shows the texts a
// user sees (its captions set while loading, its drop-down lists filled); the super admin
// panel past its gate.
std::vector<std::pair<QString, std::function<std::unique_ptr<QWidget>()>>> loadedWindows()
{
    using Made = std::unique_ptr<QWidget>;
    const auto loaded = [](auto *window) {
        window->load();
        return Made(window);
    };
    return {
        {QStringLiteral("GirisFrm"), [=] { return loaded(new GirisFrm); }},
        {QStringLiteral("AnaFormfrm"),
         [] {
             auto *window = new AnaFormfrm;
             loadMainWindow(*window, QStringLiteral("admin"), QStringLiteral("admin1"));
             return Made(window);
         }},
        {QStringLiteral("CekEklefrm"), [=] { return loaded(new CekEklefrm); }},
        {QStringLiteral("BankaEkleFrm"), [=] { return loaded(new BankaEkleFrm); }},
        {QStringLiteral("KisiKurumYonetimFrm"),
         [=] {
             auto *window = new KisiKurumYonetimFrm;
             window->Tur = QStringLiteral("Firma");
             return loaded(window);
         }},
        {QStringLiteral("BankaIlYonetimFrm"), [=] { return loaded(new BankaIlYonetimFrm); }},
        {QStringLiteral("SuperAdminFrm"),
         [] {
             auto *window = new SuperAdminFrm;
             window->load();
             window->findChild<QLineEdit *>(QStringLiteral("txtSifre"))->setText(QStringLiteral("admin1"));
             window->CheckSuperAdminPassword();
             return Made(window);
         }},
        {QStringLiteral("YedeklemeFrm"), [=] { return loaded(new YedeklemeFrm); }},
        {QStringLiteral("Form77"), [] { return Made(new Form77); }},
        {QStringLiteral("raporlamalarfrm"), [] { return Made(new raporlamalarfrm); }},
        {QStringLiteral("VadeRaporFrm"), [=] { return loaded(new VadeRaporFrm); }},
        {QStringLiteral("BankaRaporFrm"), [=] { return loaded(new BankaRaporFrm); }},
        {QStringLiteral("FirmaRaporFrm"), [=] { return loaded(new FirmaRaporFrm); }},
        {QStringLiteral("CiroEdenRaporFrm"), [=] { return loaded(new CiroEdenRaporFrm); }},
        {QStringLiteral("VadesiYaklasanRaporFrm"), [=] { return loaded(new VadesiYaklasanRaporFrm); }},
        {QStringLiteral("VadesiGecmisRaporFrm"), [=] { return loaded(new VadesiGecmisRaporFrm); }},
        {QStringLiteral("KasaRaporFrm"), [=] { return loaded(new KasaRaporFrm); }},
        {QStringLiteral("KullaniciRaporFrm"), [=] { return loaded(new KullaniciRaporFrm); }},
        {QStringLiteral("SilinenCeklerFrm"), [=] { return loaded(new SilinenCeklerFrm); }},
    };
}

// Where a text's ink lies in a picture of it: the pixels that differ from the same picture
// without the text by at least a third of the strongest difference (the faintest edge of
// anti-aliasing, which nobody sees, is left out on both sides of a comparison alike).
struct Ink {
    QRect box;  // empty: no ink
    QRgb text = 0, ground = 0;  // the colour of the strongest pixel, and what lies under it
};

Ink inkBetween(const QImage &with, const QImage &without, const QRect &area)
{
    const auto difference = [](QRgb a, QRgb b) {
        return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
    };
    const QRect inside = area & with.rect() & without.rect();
    int strongest = 0;
    Ink ink;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const int d = difference(with.pixel(x, y), without.pixel(x, y));
            if (d > strongest) {
                strongest = d;
                ink.text = with.pixel(x, y);
                ink.ground = without.pixel(x, y);
            }
        }
    if (strongest == 0)
        return ink;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (3 * difference(with.pixel(x, y), without.pixel(x, y)) >= strongest)
                ink.box |= QRect(x, y, 1, 1);
    return ink;
}

// The ink of a text drawn whole, with nothing to cut it, in a font and colours.
Ink wholeInk(const QString &text, const QFont &font, int flags, QRgb colour, QRgb ground)
{
    const QFontMetrics metrics(font);
    const QRect room(0, 0, metrics.horizontalAdvance(text) + 8 * metrics.height(), 4 * metrics.height());
    QImage without(room.size(), QImage::Format_RGB32);
    without.fill(ground);
    QImage with = without;
    QPainter painter(&with);
    painter.setFont(font);
    painter.setPen(QColor::fromRgb(colour));
    painter.drawText(room, Qt::AlignCenter | flags, text);
    painter.end();
    return inkBetween(with, without, room);
}

// How a widget shows one line of text, for the ink test: its text, a way to put another
// in its place as if it were its own, the font and flags it draws with, and whether it
// may cut a text too long for it at its side by design (a text box scrolls).
struct TextShown {
    QString text;
    std::function<void(const QString &)> show;
    QFont font;
    int flags = 0;
    bool scrollsSideways = false;
};

std::optional<TextShown> textShownBy(QWidget *widget)
{
    if (auto *label = qobject_cast<QLabel *>(widget)) {
        if (label->text().isEmpty() || Qt::mightBeRichText(label->text()))
            return std::nullopt;
        auto *fit = qobject_cast<FitLabel *>(label);
        return TextShown{label->text(),
                         [label, fit](const QString &t) {
                             if (fit)
                                 fit->setText(t);  // its font follows the text
                             else
                                 label->setText(t);
                         },
                         {}, label->wordWrap() ? int(Qt::TextWordWrap) : 0};
    }
    if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
        if (button->text().isEmpty())
            return std::nullopt;
        return TextShown{button->text(), [button](const QString &t) { button->setText(t); }, {},
                         Qt::TextShowMnemonic};
    }
    if (auto *box = qobject_cast<QLineEdit *>(widget)) {
        if (box->echoMode() != QLineEdit::Normal)
            return std::nullopt;  // shows bullets, not its text
        return TextShown{box->text(),
                         [box](const QString &t) {
                             const QSignalBlocker quiet(box);  // no handler reformats it
                             box->setText(t);
                             box->setCursorPosition(0);
                         },
                         {}, 0, true};
    }
    if (auto *notes = qobject_cast<QPlainTextEdit *>(widget)) {
        return TextShown{notes->toPlainText(),
                         [notes](const QString &t) {
                             const QSignalBlocker quiet(notes);
                             notes->setPlainText(t);
                         },
                         {}, 0, true};
    }
    if (auto *combo = qobject_cast<QComboBox *>(widget); combo && !combo->isEditable()) {
        return TextShown{combo->currentText(),
                         [combo](const QString &t) {
                             const QSignalBlocker quiet(combo);
                             const int index = combo->findText(t, Qt::MatchExactly);
                             if (index >= 0) {
                                 combo->setCurrentIndex(index);
                             } else {
                                 combo->addItem(t);
                                 combo->setCurrentIndex(combo->count() - 1);
                             }
                         },
                         {}, 0};
    }
    return std::nullopt;
}

// A widget's picture of its own as it would lie on a ground of a colour no window uses (a
// widget with a transparent background leaves its text's colour only in the alpha channel).
QImage opaque(const QPixmap &picture)
{
    QImage ground(picture.size(), QImage::Format_RGB32);
    ground.fill(QColor(255, 0, 255));
    QPainter painter(&ground);
    painter.drawPixmap(0, 0, picture);
    return ground;
}

// What a widget's text loses as the window shows it: rows or columns cut at the widget's
// edges, or ink that a neighbour hides. Empty when it shows whole.
QString inkLost(QWidget *window, QWidget *widget, const TextShown &how, const QString &text)
{
    how.show(text);
    const QString shown = [&] {
        if (auto *box = qobject_cast<QLineEdit *>(widget))
            return box->displayText();
        return text;
    }();
    const QRect place(widget->mapTo(window, QPoint(0, 0)), widget->size());
    const QImage inWindow = window->grab(place).toImage();
    const QImage alone = opaque(widget->grab());
    how.show(QString());
    const QImage inWindowBare = window->grab(place).toImage();
    const QImage aloneBare = opaque(widget->grab());
    how.show(text);  // a fitting label's font, for the whole text's ink
    const QFont font = widget->font();
    how.show(how.text);

    const Ink own = inkBetween(alone, aloneBare, alone.rect());
    const Ink seen = inkBetween(inWindow, inWindowBare, inWindow.rect());
    if (own.box.isEmpty())
        return QStringLiteral("%1 \"%2\" leaves no ink").arg(widget->objectName(), shown);
    const Ink whole = wholeInk(shown, font, how.flags, own.text, own.ground);
    const QString where = QStringLiteral("%1 \"%2\" (%3 pt, %4 x %5 px)")
                              .arg(widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                                                  : widget->objectName(),
                                   shown)
                              .arg(font.pointSizeF())
                              .arg(widget->width())
                              .arg(widget->height());
    if (own.box.height() < whole.box.height())
        return QStringLiteral("%1: %2 of its %3 rows of ink show").arg(where).arg(own.box.height()).arg(whole.box.height());
    // A text box scrolls a text too long for it by design; any other widget must not cut
    // ink off at its side. (Ink that only touches the side, as wide as drawn whole, is whole.)
    const bool atSide = own.box.left() == 0 || own.box.right() == alone.width() - 1;
    if (!how.scrollsSideways && atSide && own.box.width() < whole.box.width())
        return QStringLiteral("%1: %2 of its %3 columns of ink show").arg(where).arg(own.box.width()).arg(whole.box.width());
    if (seen.box != own.box)
        return QStringLiteral("%1: a neighbour hides some of its ink (rows %2-%3 of %4-%5 show)")
            .arg(where)
            .arg(seen.box.top())
            .arg(seen.box.bottom())
            .arg(own.box.top())
            .arg(own.box.bottom());
    return {};
}

// The same for each title and cell of a list: the list draws a row of its own texts and a
// row of the test text in every column (made wide enough not to shorten them) and each
// shows all of its rows of ink.
QStringList listInkLost(QTableView *view, const QStringList &texts)
{
    QAbstractItemModel *original = view->model();
    const int columns = original->columnCount();
    QStandardItemModel sample(texts.size(), columns);
    QList<int> widths;
    QList<bool> hidden;
    for (int c = 0; c < columns; ++c) {
        sample.setHeaderData(c, Qt::Horizontal, original->headerData(c, Qt::Horizontal));
        sample.setHeaderData(c, Qt::Horizontal, original->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole),
                             Qt::TextAlignmentRole);
        for (int r = 0; r < texts.size(); ++r)
            sample.setData(sample.index(r, c), texts[r]);
        widths << view->columnWidth(c);
        hidden << view->isColumnHidden(c);
    }
    view->setModel(&sample);
    const QFontMetrics metrics(view->font()), titleMetrics(view->horizontalHeader()->font());
    for (int c = 0; c < columns; ++c) {
        view->setColumnHidden(c, hidden[c]);
        int wide = widths[c];
        for (const QString &t : texts)
            wide = std::max(wide, metrics.horizontalAdvance(t) + 4 * metrics.height());
        wide = std::max(wide, titleMetrics.horizontalAdvance(sample.headerData(c, Qt::Horizontal).toString())
                                  + 4 * titleMetrics.height());
        view->setColumnWidth(c, wide);
    }
    view->resize(std::max(view->width(), view->horizontalHeader()->length() + 40), view->height());

    QStringList lost;
    const auto check = [&](QWidget *surface, const QRect &cell, const QString &text, const QFont &font,
                           const std::function<void(const QString &)> &set) {
        const QImage with = surface->grab(cell).toImage();
        set(QString());
        const QImage without = surface->grab(cell).toImage();
        set(text);
        const Ink seen = inkBetween(with, without, with.rect());
        const Ink whole = wholeInk(text, font, 0, seen.text, seen.ground);
        if (seen.box.height() < whole.box.height())
            lost << QStringLiteral("%1 \"%2\": %3 of its %4 rows of ink show in a %5 px high cell")
                        .arg(view->objectName(), text)
                        .arg(seen.box.height())
                        .arg(whole.box.height())
                        .arg(cell.height());
    };
    QHeaderView *titles = view->horizontalHeader();
    for (int c = 0; c < columns; ++c) {
        if (view->isColumnHidden(c))
            continue;
        const QString title = sample.headerData(c, Qt::Horizontal).toString();
        if (!title.isEmpty() && titles->isVisible())
            check(titles, QRect(titles->sectionViewportPosition(c), 0, titles->sectionSize(c), titles->height()), title,
                  titles->font(), [&](const QString &t) { sample.setHeaderData(c, Qt::Horizontal, t); });
        for (int r = 0; r < texts.size(); ++r) {
            const QModelIndex cell = sample.index(r, c);
            check(view->viewport(), view->visualRect(cell), texts[r], view->font(),
                  [&](const QString &t) { sample.setData(cell, t); });
        }
    }
    view->setModel(original);
    return lost;
}

// How dark each row of a letter is where it is darkest (0 to 255), drawn black on white at a
// baseline two lines down a picture three lines high.
QList<int> rowDarkness(const QFont &font, const QString &letter)
{
    const QFontMetrics metrics(font);
    QImage picture(metrics.horizontalAdvance(letter) + 20, 3 * metrics.height(), QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setFont(font);
    painter.drawText(10, 2 * metrics.height(), letter);
    painter.end();
    QList<int> rows;
    for (int y = 0; y < picture.height(); ++y) {
        int darkest = 0;
        for (int x = 0; x < picture.width(); ++x)
            darkest = std::max(darkest, 255 - qGray(picture.pixel(x, y)));
        rows << darkest;
    }
    return rows;
}

// The first row, from the top, with a dark pixel; -1 when there is none.
int topDarkRow(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                return y;
    return -1;
}

// How many rows of dark pixels the dots of a label's İ add above its capitals as shown.
int dotRowsShown(QLabel *label)
{
    const QString text = label->text();
    const int withDots = topDarkRow(label->grab().toImage());
    label->setText(QString(text).replace(QChar(0x0130), QLatin1Char('I')));
    const int withoutDots = topDarkRow(label->grab().toImage());
    label->setText(text);
    return withoutDots - withDots;
}

} // namespace

class TestDesignFonts : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        initTestEnvironment();
        StartUp::Prepare();
        initTestEnvironment();  // the tests' own locale again
    }

    // Each font the windows set (style sheets included), and the login banner's painted one.
    void accentsWithinAscent_data()
    {
        QTest::addColumn<QFont>("font");
        TestDatabase fixture;
        QSet<QString> seen;
        const auto add = [&](const QFont &font, const QString &where) {
            const QString key = QStringLiteral("%1 %2pt %3px w%4")
                                    .arg(font.family())
                                    .arg(font.pointSizeF())
                                    .arg(font.pixelSize())
                                    .arg(font.weight());
            if (!seen.contains(key)) {
                seen.insert(key);
                QTest::newRow(qPrintable(key + QStringLiteral(" (") + where + QLatin1Char(')'))) << font;
            }
        };
        for (const auto &window : makeWindows()) {
            window->ensurePolished();
            add(window->font(), window->objectName());
            for (QWidget *child : window->findChildren<QWidget *>()) {
                child->ensurePolished();
                add(child->font(), window->objectName() + QLatin1Char('/') + child->objectName());
            }
        }
        add(QFont(QStringLiteral("Tahoma"), 16, QFont::Bold), QStringLiteral("login banner"));
        QVERIFY(seen.size() > 10);
    }
    void accentsWithinAscent()
    {
        QFETCH(QFont, font);
        if (!wineTahomaInstalled())
            QSKIP("fonts-wine is not installed: the windows' face is fontconfig's fallback");
        const QFontMetrics metrics(font);
        for (const QString &letters : {kAccented, QString::fromUtf8(StartUp::DeepLetters)}) {
            // The letters drawn on a line of their own, with room around it.
            QImage without(metrics.horizontalAdvance(letters) + 20, 3 * metrics.height(), QImage::Format_RGB32);
            without.fill(Qt::white);
            QImage with = without;
            QPainter painter(&with);
            painter.setFont(font);
            const int baseline = metrics.height() + metrics.ascent();
            painter.drawText(10, baseline, letters);
            painter.end();
            const QRect ink = inkBetween(with, without, with.rect()).box;
            QVERIFY2(ink.top() >= baseline - metrics.ascent() && ink.bottom() < baseline + metrics.descent(),
                     qPrintable(QStringLiteral("the ink of %1 takes rows %2 to %3 of the line, which holds %4 to %5 (%6)")
                                    .arg(letters)
                                    .arg(ink.top() - baseline)
                                    .arg(ink.bottom() - baseline)
                                    .arg(-metrics.ascent())
                                    .arg(metrics.descent() - 1)
                                    .arg(QFontInfo(font).family())));
        }
    }

    // At 9 points, the size of the reference-data lists' titles and names, İ shows its dot
    // apart from its stem: between them lies a row as light as the ground, so "İZMİR" and
    // "İl" do not read as "IZMIR" and "Il".
    void dottedCapitalIStandsApart_data()
    {
        QTest::addColumn<QFont>("font");
        BankaIlYonetimFrm window;
        auto *list = window.findChild<QTableView *>(QStringLiteral("ListView1"));
        QVERIFY(list);
        list->ensurePolished();
        QTest::newRow("list") << list->font();
        QTest::newRow("list titles") << list->horizontalHeader()->font();
        QTest::newRow("9 pt") << QFont(QStringLiteral("Tahoma"), 9);
    }
    void dottedCapitalIStandsApart()
    {
        QFETCH(QFont, font);
        if (!wineTahomaInstalled())
            QSKIP("fonts-wine is not installed");
        QCOMPARE(QFontInfo(font).family(), QStringLiteral("Tahoma"));
        QCOMPARE(qRound(QFontInfo(font).pointSizeF()), 9);
        const QList<int> dotted = rowDarkness(font, QString(QChar(0x0130))), plain = rowDarkness(font, QStringLiteral("I"));
        const int strongest = *std::max_element(plain.cbegin(), plain.cend());
        const int capTop = int(std::find_if(plain.cbegin(), plain.cend(), [&](int d) { return 3 * d >= strongest; }) - plain.cbegin());
        QVERIFY(capTop > 0 && capTop < plain.size());
        // The dot: İ's darkest row above the top of I.
        const auto dot = std::max_element(dotted.cbegin(), dotted.cbegin() + capTop);
        QVERIFY2(2 * *dot >= strongest, qPrintable(QStringLiteral("the dot is faint: %1 of %2").arg(*dot).arg(strongest)));
        const auto gap = std::min_element(dot + 1, dotted.cbegin() + capTop + 1);
        QVERIFY2(gap < dotted.cbegin() + capTop && 8 * *gap <= strongest,
                 qPrintable(QStringLiteral("no light row between the dot and the stem: rows from the dot down %1")
                                .arg([&] {
                                    QStringList rows;
                                    for (auto row = dot; row <= dotted.cbegin() + capTop; ++row)
                                        rows << QString::number(*row);
                                    return rows.join(QLatin1Char(' '));
                                }())));
    }

    // Every text of every window shows its ink whole: each widget that shows text draws its
    // own text and the tallest and deepest Turkish letters as the window shows them, and no
    // row or column of their ink is cut at the widget's edges or hidden by a neighbour.
    void textInkWhole_data()
    {
        QTest::addColumn<int>("window");
        const auto windows = loadedWindows();
        for (int i = 0; i < int(windows.size()); ++i)
            QTest::newRow(qPrintable(windows[size_t(i)].first)) << i;
    }
    void textInkWhole()
    {
        QFETCH(int, window);
        if (!wineTahomaInstalled())
            QSKIP("fonts-wine is not installed: the windows' face is fontconfig's fallback");
        TestDatabase fixture;
        FakeMessages messages;
        fixture.addBank(QStringLiteral("Ziraat Bankası Çağlayan"));
        fixture.addFirm(QStringLiteral("Güneş Yapı"));
        fixture.addProvince(QStringLiteral("İZMİR"));
        const std::unique_ptr<QWidget> shown = loadedWindows()[size_t(window)].second();
        shown->show();
        QVERIFY(QTest::qWaitForWindowExposed(shown.get()));

        QStringList lost;
        int widgets = 0;
        for (QWidget *widget : shown->findChildren<QWidget *>()) {
            if (!widget->isVisibleTo(shown.get()) || widget->width() <= 0 || widget->height() <= 0)
                continue;
            if (auto *list = qobject_cast<QTableView *>(widget)) {
                QStringList texts;
                for (int c = 0; c < list->model()->columnCount() && list->model()->rowCount() > 0; ++c)
                    if (!list->isColumnHidden(c))
                        texts << list->model()->index(0, c).data().toString();
                texts = QStringList{texts.join(QLatin1Char(' ')), kTallAndDeep};
                texts.removeAll(QString());
                lost << listInkLost(list, texts);
                ++widgets;
                continue;
            }
            const std::optional<TextShown> how = textShownBy(widget);
            if (!how)
                continue;
            ++widgets;
            // Where the whole line of letters is wider than the widget, the tallest and the
            // deepest of them alone.
            const QString tallAndDeep = widget->fontMetrics().horizontalAdvance(kTallAndDeep) < widget->width()
                ? kTallAndDeep
                : kTallestAndDeepest;
            for (const QString &text : {how->text, tallAndDeep}) {
                if (text.isEmpty())
                    continue;
                const QString problem = inkLost(shown.get(), widget, *how, text);
                if (!problem.isEmpty())
                    lost << problem;
            }
            how->show(how->text);
        }
        QVERIFY(widgets > 0);
        QVERIFY2(lost.isEmpty(), qPrintable(QLatin1Char('\n') + lost.join(QLatin1Char('\n'))));
    }

    // The entry window's labels, laid out as the window shows them, show the dot of their İ
    // as a label with room to spare shows it.
    void entryWindowLabelsShowTheDot_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("cheque type") << QStringLiteral("ÇEK TİPİ");
        QTest::newRow("transaction date") << QStringLiteral("İŞLEM TARİHİ");
        QTest::newRow("due date") << QStringLiteral("VADE TARİHİ");
        QTest::newRow("endorser") << QStringLiteral("CİRO EDEN");
        QTest::newRow("bank province") << QStringLiteral("BANKA İL");
    }
    void entryWindowLabelsShowTheDot()
    {
        QFETCH(QString, text);
        if (!wineTahomaInstalled())
            QSKIP("fonts-wine is not installed");
        CekEklefrm window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QLabel *label = nullptr;
        for (QLabel *l : window.findChildren<QLabel *>())
            if (l->text() == text)
                label = l;
        QVERIFY(label);
        QCOMPARE(QFontInfo(label->font()).family(), QStringLiteral("Tahoma"));

        QLabel roomy(text);
        roomy.setFont(label->font());
        roomy.setFixedSize(label->width(), 3 * label->height());
        const int whole = dotRowsShown(&roomy);
        QVERIFY(whole > 0);
        QCOMPARE(dotRowsShown(label), whole);
    }
};

QTEST_MAIN(TestDesignFonts)
#include "tst_designfonts.moc"
