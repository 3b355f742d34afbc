// What main() sets up before its first window: the regional settings (Turkish where the
// system has none) and the designed type face from fonts-wine.
#include "TestSupport.h"
#include "data/SqlTexts.h"
#include "platform/StartUp.h"

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPainterPath>
#include <QRawFont>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <new>

Q_DECLARE_METATYPE(std::function<int()>)

class TestStartUp : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { initTestEnvironment(); }
    void cleanup()
    {
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
        QFontDatabase::removeAllApplicationFonts();  // some were copies in folders now gone
    }

    void regionalLocale_data()
    {
        QTest::addColumn<QLocale>("system");
        QTest::addColumn<QString>("expected");
        QTest::newRow("C or POSIX: Turkish") << QLocale::c() << "tr_TR";
        QTest::newRow("Turkish") << QLocale(QLocale::Turkish, QLocale::Turkey) << "tr_TR";
        QTest::newRow("English (US) is kept") << QLocale(QLocale::English, QLocale::UnitedStates) << "en_US";
        QTest::newRow("German is kept") << QLocale(QLocale::German, QLocale::Germany) << "de_DE";
    }
    void regionalLocale()
    {
        QFETCH(QLocale, system);
        QFETCH(QString, expected);
        QCOMPARE(StartUp::RegionalLocale(system).name(), expected);
    }

    // The suite runs under LC_ALL=C.UTF-8, Debian's default: the amounts and month names
    // the windows show come out Turkish, not in the C locale's English.
    void systemWithoutSettingsFormatsTurkish()
    {
        if (QLocale::system().language() != QLocale::C)
            QSKIP("the system has regional settings of its own");
        QLocale::setDefault(QLocale::c());
        StartUp::UseRegionalSettings();
        QCOMPARE(QLocale().name(), QStringLiteral("tr_TR"));
        QCOMPARE(SqlTexts::AmountDisplayFormat(Currency{12345000}), QStringLiteral("1.234,50"));
        QCOMPARE(QLocale().toString(QDate(2026, 12, 14), QStringLiteral("d MMMM dddd")),
                 QStringLiteral("14 Aralık Pazartesi"));
    }

    // Which of a folder's two files are registered: a bold file only where its letters are
    // heavier than the regular ones (fonts-wine's are not: the regular outlines on bold advances).
    void registeredFiles_data()
    {
        const QString dejavu = QStringLiteral("/usr/share/fonts/truetype/dejavu/");
        const QString wine = QString::fromLatin1(StartUp::WineFontFolder) + QLatin1Char('/');
        QTest::addColumn<QString>("regularSource");  // copied as tahoma.ttf; empty: none
        QTest::addColumn<QString>("boldSource");     // copied as tahomabd.ttf; empty: none
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("a real bold") << dejavu + "DejaVuSans.ttf" << dejavu + "DejaVuSans-Bold.ttf"
                                     << QStringList{"tahoma.ttf", "tahomabd.ttf"};
        QTest::newRow("bold file with the regular outlines") << dejavu + "DejaVuSans.ttf" << dejavu + "DejaVuSans.ttf"
                                                             << QStringList{"tahoma.ttf"};
        QTest::newRow("fonts-wine's pair") << wine + "tahoma.ttf" << wine + "tahomabd.ttf" << QStringList{"tahoma.ttf"};
        QTest::newRow("regular alone") << dejavu + "DejaVuSans.ttf" << QString() << QStringList{"tahoma.ttf"};
        QTest::newRow("bold alone") << QString() << dejavu + "DejaVuSans-Bold.ttf" << QStringList{"tahomabd.ttf"};
        QTest::newRow("neither") << QString() << QString() << QStringList{};
        QTest::newRow("files that are no fonts") << "-" << "-" << QStringList{};
    }
    void registeredFiles()
    {
        QFETCH(QString, regularSource);
        QFETCH(QString, boldSource);
        QFETCH(QStringList, expected);
        for (const QString &source : {regularSource, boldSource})
            if (source.startsWith(QLatin1Char('/')) && !QFile::exists(source))
                QSKIP(qPrintable(source + QStringLiteral(" is not installed")));
        QTemporaryDir dir;
        const auto place = [&](const QString &source, const QString &name) {
            const QString target = dir.filePath(name);
            if (source == QLatin1String("-")) {
                QFile f(target);
                return f.open(QIODevice::WriteOnly) && f.write("not a font") > 0;
            }
            return source.isEmpty() || QFile::copy(source, target);
        };
        QVERIFY(place(regularSource, QStringLiteral("tahoma.ttf")));
        QVERIFY(place(boldSource, QStringLiteral("tahomabd.ttf")));
        QStringList names;
        for (const QString &path : StartUp::RegisterDesignFonts(dir.path()))
            names << QFileInfo(path).fileName();
        QCOMPARE(names, expected);
    }

    // fonts-wine's İ sits on the serifed I's advance with a gap after it; a font whose İ is
    // drawn to its width is left byte for byte as it is, and so is data that is no font.
    void dottedCapitalI()
    {
        const auto read = [](const QString &path) {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        const QString wine = QString::fromLatin1(StartUp::WineFontFolder) + QStringLiteral("/tahoma.ttf");
        const QString dejavu = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
        for (const QString &path : {wine, dejavu})
            if (!QFile::exists(path))
                QSKIP(qPrintable(path + QStringLiteral(" is not installed")));

        QByteArray data = read(wine);
        const QRawFont before(data, 1000);
        QVERIFY(StartUp::MendDottedCapitalI(data));
        const QRawFont after(data, 1000);
        const auto advanceOf = [](const QRawFont &font, QChar c) {
            const QList<quint32> glyph = font.glyphIndexesForString(QString(c));
            return font.advancesForGlyphIndexes(glyph).value(0).x();
        };
        const QChar dotted(0x0130);
        QCOMPARE(advanceOf(before, dotted), advanceOf(before, u'I'));
        const QRectF outline = after.pathForGlyph(after.glyphIndexesForString(QString(dotted)).first()).boundingRect();
        QVERIFY(qAbs(advanceOf(after, dotted) - (outline.right() + outline.left())) < 1.5);
        QCOMPARE(advanceOf(after, u'I'), advanceOf(before, u'I'));
        QVERIFY(!StartUp::MendDottedCapitalI(data));  // once is enough

        QByteArray other = read(dejavu);
        const QByteArray original = other;
        QVERIFY(!StartUp::MendDottedCapitalI(other));
        QCOMPARE(other, original);
        QByteArray junk("not a font");
        QVERIFY(!StartUp::MendDottedCapitalI(junk));
        QCOMPARE(junk, QByteArray("not a font"));
    }

    // fonts-wine's Tahoma lays its lines out by its Windows metrics, raised by no more than its
    // accents and descenders need (well below the tallest outline of the font, head's yMax):
    // its lines stay close to Windows' Tahoma, which the windows are laid out for.
    void lineMetricsCloseToWindows()
    {
        const QString wine = QString::fromLatin1(StartUp::WineFontFolder) + QStringLiteral("/tahoma.ttf");
        QFile file(wine);
        if (!file.open(QIODevice::ReadOnly))
            QSKIP("fonts-wine is not installed");
        QByteArray data = file.readAll();
        QVERIFY(StartUp::MendCapitalAccents(data));
        const QRawFont font(data, 2048);
        QCOMPARE(font.unitsPerEm(), 2048.0);
        QVERIFY2(font.ascent() > 2049 && font.ascent() < 2300, qPrintable(QString::number(font.ascent())));
        QVERIFY2(font.descent() >= 423 && font.descent() < 450, qPrintable(QString::number(font.descent())));
        QVERIFY(!StartUp::MendCapitalAccents(data));  // once is enough
        QByteArray junk("not a font");
        QVERIFY(!StartUp::MendCapitalAccents(junk));
        QCOMPARE(junk, QByteArray("not a font"));
    }

    // With fonts-wine installed "Tahoma" is its face, bold included.
    void tahomaMeansFontsWine()
    {
        const QString folder = QString::fromLatin1(StartUp::WineFontFolder);
        if (!QFile::exists(folder + QStringLiteral("/tahoma.ttf")))
            QSKIP("fonts-wine is not installed");
        QVERIFY(!StartUp::RegisterDesignFonts().isEmpty());
        for (bool bold : {false, true}) {
            const QFontInfo info(QFont(QStringLiteral("Tahoma"), 11, bold ? QFont::Bold : QFont::Normal));
            QCOMPARE(info.family(), QStringLiteral("Tahoma"));
            QCOMPARE(info.bold(), bold);
        }
        QVERIFY(StartUp::RegisterDesignFonts(folder + QStringLiteral("/missing")).isEmpty());
    }

    // Qt's own texts (file dialogs, context menus, standard buttons) are Turkish after the
    // start's preparation, whatever the locale.
    void qtTextsAreTurkish_data()
    {
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("shown");
        QTest::newRow("file dialog: look in") << "QFileDialog" << "Look in:" << "Arama konumu:";
        QTest::newRow("file dialog: choose") << "QFileDialog" << "&Choose" << "&Seç";
        QTest::newRow("standard button: cancel") << "QPlatformTheme" << "Cancel" << "İptal";
        QTest::newRow("text box menu: copy") << "QLineEdit" << "&Copy" << "&Kopyala";
        QTest::newRow("text box menu: select all") << "QLineEdit" << "Select All" << "Tümünü Seç";
    }
    void qtTextsAreTurkish()
    {
        QFETCH(QString, context);
        QFETCH(QString, source);
        QFETCH(QString, shown);
        if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_tr.qm")))
            QSKIP("qt6-translations-l10n is not installed");
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        StartUp::Prepare();
        QCOMPARE(QCoreApplication::translate(context.toLatin1().constData(), source.toLatin1().constData()), shown);
    }
    void textBoxMenuIsTurkish()
    {
        if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_tr.qm")))
            QSKIP("qt6-translations-l10n is not installed");
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        StartUp::Prepare();
        QLineEdit box(QStringLiteral("metin"));
        const std::unique_ptr<QMenu> menu(box.createStandardContextMenu());
        QStringList texts;
        for (const QAction *action : menu->actions())
            if (!action->isSeparator())
                texts << action->text().section(QLatin1Char('\t'), 0, 0);  // without the shortcut
        QCOMPARE(texts, (QStringList{"&Geri al", "&Yinele", "Ke&s", "&Kopyala", "Ya&pıştır", "Sil", "Tümünü Seç"}));
    }

    // What escapes the program, from its start or from a window's event handler, is shown to the
    // user before it ends; a program that returns gives its own code and shows nothing.
    void escapedFailureIsShown_data()
    {
        QTest::addColumn<std::function<int()>>("program");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("said");  // "": no box
        QTest::newRow("returns") << std::function<int()>([] { return 3; }) << 3 << QString();
        QTest::newRow("database error") << std::function<int()>([]() -> int {
            throw DbError(QStringLiteral("Alan bulunamadı: KullanıcıAdı"));
        }) << 1 << QStringLiteral("Alan bulunamadı: KullanıcıAdı");
        QTest::newRow("out of memory") << std::function<int()>([]() -> int { throw std::bad_alloc(); }) << 1
                                       << QStringLiteral("bellek yetersiz");
        QTest::newRow("anything else") << std::function<int()>([]() -> int { throw 7; }) << 1
                                       << QStringLiteral("bilinmeyen bir hata");
        QTest::newRow("from an event handler") << std::function<int()>([] {
            QEventLoop loop;
            QTimer::singleShot(0, &loop, [] { throw DbError(QStringLiteral("Çek okunamadı")); });
            return loop.exec();
        }) << 1 << QStringLiteral("Çek okunamadı");
    }
    void escapedFailureIsShown()
    {
        QFETCH(std::function<int()>, program);
        QFETCH(int, code);
        QFETCH(QString, said);
        FakeMessages boxes;
        QCOMPARE(StartUp::Run(program), code);
        if (said.isEmpty()) {
            QVERIFY(boxes.boxes.isEmpty());
            return;
        }
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.lastIcon(), MsgIcon::Critical);
        QCOMPARE(boxes.lastText(), QStringLiteral("PROGRAM BEKLENMEYEN BİR HATA NEDENİYLE KAPANIYOR: ") + said);
    }

    // Without the translation file the texts stay English and the start goes on.
    void missingQtTranslation()
    {
        QTemporaryDir empty;
        QVERIFY(!StartUp::LoadQtTranslation(empty.path()));
        QVERIFY(!StartUp::LoadQtTranslation(empty.filePath(QStringLiteral("missing"))));
    }
};

QTEST_MAIN(TestStartUp)
#include "tst_startup.moc"
