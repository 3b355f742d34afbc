// The type faces the windows draw with: every font the program sets keeps the accents of
// Turkish capitals (İ Ö Ü Ğ Â Î Û) within the line a widget lays out, so none is cut off.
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

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <memory>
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
        const QRect bounds = metrics.tightBoundingRect(kAccented);
        QVERIFY2(bounds.top() >= -metrics.ascent(),
                 qPrintable(QStringLiteral("%1 reaches %2 px above the baseline, its ascent is %3 px (%4)")
                                .arg(kAccented)
                                .arg(-bounds.top())
                                .arg(metrics.ascent())
                                .arg(QFontInfo(font).family())));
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
