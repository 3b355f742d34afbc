// The backup settings window, driven through its real controls: what its load step shows
// and writes, what "Kaydet" asks, creates, says and saves, the folder chooser, and the ways
// of closing that save nothing.
#include "TestSupport.h"
#include "admin/Yedekleme.h"
#include "admin/YedeklemeFrm.h"
#include "data/Module1.h"
#include "platform/Seams.h"
#include "platform/StartUp.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

Q_DECLARE_METATYPE(MsgAnswer)

namespace {

// A box as "<icon letter><text>": i information, ! exclamation, x critical, ? question.
QString describe(const RecordedBox &box)
{
    const char letter = box.icon == MsgIcon::Information ? 'i'
        : box.icon == MsgIcon::Exclamation               ? '!'
        : box.icon == MsgIcon::Critical                  ? 'x'
        : box.icon == MsgIcon::Question                  ? '?'
                                                         : '-';
    return QLatin1Char(letter) + box.text;
}

} // namespace

class TestBackupSettings : public QObject {
    Q_OBJECT
    QTemporaryDir home;     // stands in for the user's home folder
    QTemporaryDir program;  // the program's folder
    QTemporaryDir base;     // folders named in settings live below here
    std::unique_ptr<FakeMessages> boxes;
    QStringList chooserStarts;  // the start folder of each chooser call
    QStringList chooserTitles;
    QStringList chooserAnswers; // what the chooser returns, in order ("" = cancelled)

    QString iniPath() const { return program.filePath(QStringLiteral("Ayarlar.ini")); }
    QString defaultFolder() const { return home.path() + QStringLiteral("/Malvoran_Yedek/"); }
    QString expand(QString text) const
    {
        return text.replace(QStringLiteral("{base}"), base.path()).replace(QStringLiteral("{home}"), home.path());
    }
    QStringList expand(QStringList texts) const
    {
        for (QString &t : texts)
            t = expand(t);
        return texts;
    }
    QStringList shownBoxes() const
    {
        QStringList shown;
        for (const RecordedBox &b : boxes->boxes)
            shown << describe(b);
        return shown;
    }

    // Opens the window through its opener and runs `drive` on it while it is shown;
    // whether the window was still open afterwards.
    static bool open(const std::function<void(QDialog *)> &drive)
    {
        return driveModal([] { OpenYedeklemeFrm(nullptr); }, drive);
    }
    static QString boxText(QDialog *d)
    {
        return d->findChild<QLineEdit *>(QStringLiteral("txtYedekKlasor"))->text();
    }
    static void click(QDialog *d, const char *button)
    {
        QTest::mouseClick(d->findChild<QPushButton *>(QString::fromLatin1(button)), Qt::LeftButton);
    }

    void installFakeChooser()
    {
        FolderChooser::setChooser([this](const QString &title, const QString &start) {
            chooserTitles << title;
            chooserStarts << start;
            return chooserAnswers.isEmpty() ? QString() : chooserAnswers.takeFirst();
        });
    }

private slots:
    void initTestCase()
    {
        initTestEnvironment();
        qputenv("HOME", QFile::encodeName(home.path()));
        Module1::SetProgramFolder(program.path());
        installFakeChooser();
    }
    void init()
    {
        boxes = std::make_unique<FakeMessages>();
        chooserStarts.clear();
        chooserTitles.clear();
        chooserAnswers.clear();
        QFile::remove(iniPath());
        QDir(iniPath()).removeRecursively();
        QDir(base.path()).removeRecursively();
        QDir().mkpath(base.path());
    }
    void cleanup()
    {
        boxes.reset();
        resetModal();
    }
    void cleanupTestCase()
    {
        FolderChooser::setChooser(nullptr);
        Module1::SetProgramFolder(QString());
    }

    // The load step's text for each state of the setting, and what the file holds after
    // "Kapat": only an empty value is replaced (by the default), at once.
    void loadThenClose_data()
    {
        QTest::addColumn<QByteArray>("ini");    // null: no Ayarlar.ini
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QByteArray>("after");  // null: still no Ayarlar.ini
        QTest::newRow("no ini file") << QByteArray() << "{home}/Malvoran_Yedek/" << QByteArray();
        QTest::newRow("section without the key") << QByteArray("[Genel]\r\nBaska=1\r\n") << "{home}/Malvoran_Yedek/"
                                                 << QByteArray("[Genel]\r\nBaska=1\r\n");
        QTest::newRow("empty value") << QByteArray("[Genel]\r\nYedekKlasor=\r\n") << "{home}/Malvoran_Yedek/"
                                     << QByteArray("[Genel]\r\nYedekKlasor={home}/Malvoran_Yedek/\r\n");
        QTest::newRow("saved folder") << QByteArray("[Genel]\r\nYedekKlasor=/yedek/ş ğ/\r\n") << "/yedek/ş ğ/"
                                      << QByteArray("[Genel]\r\nYedekKlasor=/yedek/ş ğ/\r\n");
    }
    void loadThenClose()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QString, shown);
        QFETCH(QByteArray, after);
        if (!ini.isNull())
            QVERIFY(writeFile(iniPath(), ini));

        QString caption, text;
        const bool stillOpen = open([&](QDialog *d) {
            caption = d->windowTitle();
            text = boxText(d);
            click(d, "cmdIptal");
        });

        QVERIFY(!stillOpen);
        QCOMPARE(caption, QStringLiteral("Yedekleme Ayarları"));
        QCOMPARE(text, expand(shown));
        QCOMPARE(QFile::exists(iniPath()), !after.isNull());
        if (!after.isNull())
            QCOMPARE(QString::fromUtf8(readFile(iniPath())), expand(QString::fromUtf8(after)));
        QVERIFY(boxes->boxes.isEmpty());
    }

    // "Kaydet" on the shown or picked folder: the boxes in order, what is saved, whether the
    // folder exists afterwards and whether the window closed.
    void save_data()
    {
        QTest::addColumn<QString>("setting");          // empty: no Ayarlar.ini
        QTest::addColumn<QString>("picked");           // empty: "Klasör Seç" is not used
        QTest::addColumn<QStringList>("existing");     // folders below {base} made beforehand
        QTest::addColumn<QList<MsgAnswer>>("answers");
        QTest::addColumn<QStringList>("shown");        // a critical box's text is a prefix
        QTest::addColumn<QString>("saved");            // empty: the setting is unchanged
        QTest::addColumn<QString>("folder");           // must exist afterwards ("" none)
        QTest::addColumn<bool>("closed");
        using L = QList<MsgAnswer>;
        const QString question = QStringLiteral("?Klasör mevcut değil. Oluşturulsun mu?");

        QTest::newRow("picked folder saved with the separator")
            << QString() << "{base}/secilen" << QStringList{"secilen"} << L{}
            << QStringList{"iYedekleme klasörü kaydedildi:\r\n{base}/secilen/"} << "{base}/secilen/"
            << "{base}/secilen" << true;
        QTest::newRow("existing folder saved without a question")
            << "{base}/var/" << QString() << QStringList{"var"} << L{}
            << QStringList{"iYedekleme klasörü kaydedildi:\r\n{base}/var/"} << "{base}/var/" << "{base}/var" << true;
        QTest::newRow("missing folder created on Yes")
            << "{base}/yeni/" << QString() << QStringList() << L{MsgAnswer::Yes}
            << QStringList{question, "iYedekleme klasörü kaydedildi:\r\n{base}/yeni/"} << "{base}/yeni/"
            << "{base}/yeni" << true;
        QTest::newRow("picked folder that does not exist, created on Yes")
            << "{base}/var/" << "{base}/var/alt" << QStringList{"var"} << L{MsgAnswer::Yes}
            << QStringList{question, "iYedekleme klasörü kaydedildi:\r\n{base}/var/alt/"} << "{base}/var/alt/"
            << "{base}/var/alt" << true;
        QTest::newRow("missing folder declined")
            << "{base}/yeni/" << QString() << QStringList() << L{MsgAnswer::No} << QStringList{question}
            << QString() << QString() << false;
        QTest::newRow("missing parent: critical")
            << "{base}/yok/yedek/" << QString() << QStringList() << L{MsgAnswer::Yes}
            << QStringList{question, "xKlasör oluşturulamadı:\r\n"} << QString() << QString() << false;
        QTest::newRow("a file where the folder should be: critical")
            << "{base}/dosya/" << QString() << QStringList() << L{MsgAnswer::Yes}
            << QStringList{question, "xKlasör oluşturulamadı:\r\n"} << QString() << QString() << false;
        QTest::newRow("blank folder text")
            << "\" \"" << QString() << QStringList() << L{} << QStringList{"!Lütfen bir klasör belirtin."}
            << QString() << QString() << false;
    }
    void save()
    {
        QFETCH(QString, setting);
        QFETCH(QString, picked);
        QFETCH(QStringList, existing);
        QFETCH(QList<MsgAnswer>, answers);
        QFETCH(QStringList, shown);
        QFETCH(QString, saved);
        QFETCH(QString, folder);
        QFETCH(bool, closed);
        QByteArray ini;
        if (!setting.isEmpty()) {
            ini = "[Genel]\r\nYedekKlasor=" + expand(setting).toUtf8() + "\r\n";
            QVERIFY(writeFile(iniPath(), ini));
        }
        for (const QString &f : existing)
            QVERIFY(QDir(base.path()).mkpath(f));
        QVERIFY(writeFile(base.filePath(QStringLiteral("dosya")), "x"));
        if (!picked.isEmpty())
            chooserAnswers << expand(picked);
        boxes->answers = answers;

        const bool stillOpen = open([&](QDialog *d) {
            if (!picked.isEmpty()) {
                click(d, "cmdKlasorSec");
                QCOMPARE(boxText(d), expand(picked));  // shown without the separator
            }
            click(d, "cmdKaydet");
        });

        QCOMPARE(!stillOpen, closed);
        const QStringList actual = shownBoxes();
        const QStringList expected = expand(shown);
        QCOMPARE(actual.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i) {
            if (expected[i].startsWith(QLatin1Char('x'))) {
                QVERIFY2(actual[i].startsWith(expected[i]) && actual[i].size() > expected[i].size(), qPrintable(actual[i]));
                QVERIFY(!actual[i].mid(expected[i].size()).contains(QLatin1Char('\n')));
            } else {
                QCOMPARE(actual[i], expected[i]);
            }
        }
        if (saved.isEmpty()) {
            QCOMPARE(QFile::exists(iniPath()), !ini.isNull());
            if (!ini.isNull())
                QCOMPARE(readFile(iniPath()), ini);
        } else {
            QCOMPARE(QString::fromUtf8(readFile(iniPath())), QStringLiteral("[Genel]\r\nYedekKlasor=") + expand(saved) + "\r\n");
        }
        if (!folder.isEmpty())
            QVERIFY(QFileInfo(expand(folder)).isDir());
        QVERIFY(!QFileInfo::exists(base.filePath(QStringLiteral("yok"))));
        if (!closed)
            QVERIFY(!QFileInfo::exists(base.filePath(QStringLiteral("yeni"))));
    }

    // A setting that does not reach the file is no success: a critical box with the reason,
    // the window open, the folder not taken for saved. What stands under the settings file's name
    // in place of a file is named, and stays.
    void settingNotWritten_data()
    {
        QTest::addColumn<int>("inPlace");     // a NotAFile made as Ayarlar.ini; -1: none
        QTest::addColumn<QString>("picked");  // below {base}, made beforehand
        QTest::addColumn<QString>("reason");
        QTest::newRow("Ayarlar.ini is a folder")
            << int(NotAFile::Folder) << "var" << "Ayarlar.ini bir dosya değil, bir klasör; ayar kaydedilmedi.";
        QTest::newRow("Ayarlar.ini is a FIFO") << int(NotAFile::Fifo) << "var"
                                               << "Ayarlar.ini bir dosya değil, adlandırılmış bir kanal (FIFO); "
                                                  "ayar kaydedilmedi.";
        QTest::newRow("a line break in the folder's name") << -1 << "iki\nsatır" << "Değer satır sonu içeremez.";
    }
    void settingNotWritten()
    {
        QFETCH(int, inPlace);
        QFETCH(QString, picked);
        QFETCH(QString, reason);
        QVERIFY(QDir(base.path()).mkdir(picked));
        if (inPlace >= 0)
            QVERIFY(makeNotAFile(iniPath(), NotAFile(inPlace)));
        chooserAnswers << base.filePath(picked);

        const bool stillOpen = open([&](QDialog *d) {
            click(d, "cmdKlasorSec");
            click(d, "cmdKaydet");
        });

        QVERIFY(stillOpen);
        QCOMPARE(shownBoxes(), QStringList{"xYedekleme klasörü kaydedilemedi:\r\n" + reason});
        QCOMPARE(QFileInfo(iniPath()).isDir(), inPlace == int(NotAFile::Folder));
        QCOMPARE(QFileInfo::exists(iniPath()), inPlace >= 0);
        QCOMPARE(QFileInfo(iniPath()).isFile(), false);
    }

    // A save that cannot write the whole file, on a full file system or past the size a file
    // may have: the old Ayarlar.ini stays whole, nothing is left beside it, the window says
    // why and stays open; the next opening shows the old folder.
    void settingOnAFullDisk_data()
    {
        QTest::addColumn<bool>("fullFileSystem");  // else a file size limit
        QTest::addColumn<QString>("reason");
        QTest::newRow("full file system") << true << "Aygıtta boş yer kalmadı";
        QTest::newRow("file size limit") << false << "Dosya çok büyük";
    }
    void settingOnAFullDisk()
    {
        QFETCH(bool, fullFileSystem);
        QFETCH(QString, reason);
        const SystemMessagesInC english;
        std::unique_ptr<SmallFileSystem> disk;
        QString programFolder = program.path();
        if (fullFileSystem) {
            disk = std::make_unique<SmallFileSystem>(64);
            if (disk->path().isEmpty())
                QSKIP(qPrintable(disk->why()));
            programFolder = disk->path();
        }
        Module1::SetProgramFolder(programFolder);
        const auto restore = qScopeGuard([&] { Module1::SetProgramFolder(program.path()); });
        const QString ini = QDir(programFolder).filePath(QStringLiteral("Ayarlar.ini"));
        const QByteArray before = "[Genel]\r\nYedekKlasor=" + base.filePath(QStringLiteral("eski")).toUtf8() + "/\r\n";
        QVERIFY(writeFile(ini, before));
        const QString picked = QStringLiteral("yeni");
        QVERIFY(QDir(base.path()).mkdir(picked));
        chooserAnswers << base.filePath(picked);
        std::unique_ptr<FileSizeLimit> limit;
        if (fullFileSystem)
            QVERIFY(disk->fill());
        else
            limit = std::make_unique<FileSizeLimit>(32);  // shorter than any settings text

        const bool stillOpen = open([&](QDialog *d) {
            click(d, "cmdKlasorSec");
            click(d, "cmdKaydet");
        });
        limit.reset();

        QVERIFY(stillOpen);
        QCOMPARE(shownBoxes(), QStringList{"xYedekleme klasörü kaydedilemedi:\r\n" + reason});
        QCOMPARE(readFile(ini), before);
        QStringList expectedFiles{QStringLiteral("Ayarlar.ini")};
        if (fullFileSystem)
            expectedFiles << QStringLiteral("dolgu");
        QCOMPARE(QDir(programFolder).entryList(QDir::Files | QDir::Hidden, QDir::Name), expectedFiles);
        QString shown;
        open([&](QDialog *d) { shown = boxText(d); });
        QCOMPARE(shown, base.filePath(QStringLiteral("eski")) + QLatin1Char('/'));
    }

    // A folder that takes no writing: the reason shows in Turkish where the system words it in
    // English (the C locale, Debian's default); the old Ayarlar.ini stays as it was.
    void settingInAReadOnlyFolder_data()
    {
        QTest::addColumn<bool>("readOnlyFileSystem");  // else a folder without write permission
        QTest::addColumn<QString>("reason");
        QTest::newRow("read-only file system") << true << "Salt okunur dosya sistemi";
        QTest::newRow("folder without write permission") << false << "İzin reddedildi";
    }
    void settingInAReadOnlyFolder()
    {
        QFETCH(bool, readOnlyFileSystem);
        QFETCH(QString, reason);
        const SystemMessagesInC english;
        StartUp::LoadQtTranslation();  // as the program's start does
        std::unique_ptr<SmallFileSystem> disk;
        QTemporaryDir closedFolder;
        QString programFolder = closedFolder.path();
        QByteArray before;  // null: no Ayarlar.ini
        if (readOnlyFileSystem) {
            disk = std::make_unique<SmallFileSystem>(64);
            if (disk->path().isEmpty())
                QSKIP(qPrintable(disk->why()));
            programFolder = disk->path();
            before = "[Genel]\r\nYedekKlasor=" + base.filePath(QStringLiteral("eski")).toUtf8() + "/\r\n";
            QVERIFY(writeFile(QDir(programFolder).filePath(QStringLiteral("Ayarlar.ini")), before));
            QVERIFY(disk->makeReadOnly());
        } else {
            QVERIFY(QFile::setPermissions(programFolder, QFile::ReadOwner | QFile::ExeOwner));
        }
        Module1::SetProgramFolder(programFolder);
        const auto restore = qScopeGuard([&] {
            Module1::SetProgramFolder(program.path());
            QFile::setPermissions(closedFolder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        });
        QVERIFY(QDir(base.path()).mkdir(QStringLiteral("yeni")));
        chooserAnswers << base.filePath(QStringLiteral("yeni"));

        bool stillOpen = false;
        {
            const PermissionsHeld held;
            stillOpen = open([&](QDialog *d) {
                click(d, "cmdKlasorSec");
                click(d, "cmdKaydet");
            });
        }

        QVERIFY(stillOpen);
        QCOMPARE(shownBoxes(), QStringList{"xYedekleme klasörü kaydedilemedi:\r\n" + reason});
        const QString ini = QDir(programFolder).filePath(QStringLiteral("Ayarlar.ini"));
        QCOMPARE(QFileInfo::exists(ini), !before.isNull());
        if (!before.isNull())
            QCOMPARE(readFile(ini), before);
    }

    // The chooser opens at the box's folder with its title; a cancelled choice keeps the
    // text; a saved choice is where the next opening starts.
    void chooser()
    {
        QVERIFY(QDir(base.path()).mkpath(QStringLiteral("a/b")));
        chooserAnswers << base.filePath(QStringLiteral("a")) << QString() << base.filePath(QStringLiteral("a/b"));

        QStringList texts;
        QVERIFY(!open([&](QDialog *d) {
            for (int i = 0; i < 3; ++i) {
                click(d, "cmdKlasorSec");
                texts << boxText(d);
            }
            click(d, "cmdKaydet");
        }));
        QCOMPARE(texts, expand(QStringList{"{base}/a", "{base}/a", "{base}/a/b"}));
        QCOMPARE(chooserStarts, expand(QStringList{"{home}/Malvoran_Yedek/", "{base}/a", "{base}/a"}));
        QCOMPARE(chooserTitles, QStringList(3, QStringLiteral("Yedekleme klasörünü seçin:")));

        chooserStarts.clear();
        open([&](QDialog *d) {
            click(d, "cmdKlasorSec");
            click(d, "cmdIptal");
        });
        QCOMPARE(chooserStarts, expand(QStringList{"{base}/a/b/"}));
    }

    // The real chooser, Qt's own folder dialog, speaks Turkish once the start has prepared
    // Qt's texts; cancelling it keeps the box's text.
    void realChooserIsTurkish()
    {
        if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_tr.qm")))
            QSKIP("qt6-translations-l10n is not installed");
        StartUp::Prepare();
        initTestEnvironment();
        FolderChooser::setChooser(nullptr);
        const auto restore = qScopeGuard([this] { installFakeChooser(); });

        QStringList shown;
        QString title, textBefore, textAfter;
        open([&](QDialog *d) {
            textBefore = boxText(d);
            QTimer poll;
            QObject::connect(&poll, &QTimer::timeout, [&] {
                auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
                if (!dialog)
                    return;
                poll.stop();
                title = dialog->windowTitle();
                for (const char *name : {"lookInLabel", "fileNameLabel"})
                    shown << dialog->findChild<QLabel *>(QString::fromLatin1(name))->text();
                for (QAbstractButton *button : dialog->findChild<QDialogButtonBox *>()->buttons())
                    shown << button->text();
                dialog->reject();
            });
            poll.start(10);
            click(d, "cmdKlasorSec");
            textAfter = boxText(d);
            click(d, "cmdIptal");
        });
        QCOMPARE(title, QStringLiteral("Yedekleme klasörünü seçin:"));
        QCOMPARE(shown, (QStringList{"Arama konumu:", "Dizin:", "&Seç", "İptal"}));
        QCOMPARE(textAfter, textBefore);
    }

    // A picked folder is forgotten by "Kapat" and by the close box; the next opening shows
    // the saved setting again.
    void closingSavesNothing_data()
    {
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("Kapat") << false;
        QTest::newRow("close box") << true;
    }
    void closingSavesNothing()
    {
        QFETCH(bool, closeBox);
        QVERIFY(QDir(base.path()).mkdir(QStringLiteral("secilen")));
        chooserAnswers << base.filePath(QStringLiteral("secilen"));

        QVERIFY(!open([&](QDialog *d) {
            click(d, "cmdKlasorSec");
            if (closeBox)
                d->close();
            else
                click(d, "cmdIptal");
        }));
        QVERIFY(!QFile::exists(iniPath()));

        QString text;
        open([&](QDialog *d) {
            text = boxText(d);
            click(d, "cmdIptal");
        });
        QCOMPARE(text, defaultFolder());
        QVERIFY(boxes->boxes.isEmpty());
    }

    // Enter clicks "Kaydet" even from "Kapat", which holds the focus at opening; Esc does
    // nothing; the box cannot be typed into.
    void keys()
    {
        QVERIFY(QDir(base.path()).mkdir(QStringLiteral("var")));
        QVERIFY(writeFile(iniPath(), "[Genel]\r\nYedekKlasor=" + base.filePath(QStringLiteral("var/")).toUtf8() + "\r\n"));

        bool openAfterEsc = false;
        QWidget *focused = nullptr;
        QStringList chain;
        const bool stillOpen = open([&](QDialog *d) {
            focused = d->focusWidget();
            QWidget *w = focused;
            for (int steps = 0; w && chain.size() < 4 && steps < 50; ++steps, w = w->nextInFocusChain())
                if (w->focusPolicy() & Qt::TabFocus)
                    chain << w->objectName();
            auto *box = d->findChild<QLineEdit *>(QStringLiteral("txtYedekKlasor"));
            QTest::keyClicks(box, QStringLiteral("xyz"));
            QTest::keyClick(d->findChild<QPushButton *>(QStringLiteral("cmdIptal")), Qt::Key_Escape);
            openAfterEsc = d->isVisible();
            QTest::keyClick(d->findChild<QPushButton *>(QStringLiteral("cmdIptal")), Qt::Key_Return);
        });

        QVERIFY(openAfterEsc);
        QVERIFY(!stillOpen);
        QCOMPARE(focused ? focused->objectName() : QString(), QStringLiteral("cmdIptal"));
        QCOMPARE(chain, (QStringList{"cmdIptal", "txtYedekKlasor", "cmdKlasorSec", "cmdKaydet"}));
        QCOMPARE(shownBoxes(), QStringList{"iYedekleme klasörü kaydedildi:\r\n" + base.filePath(QStringLiteral("var/"))});
    }

    // A folder picked and saved here is where the next exit's backup goes.
    void nextBackupGoesToTheSavedFolder()
    {
        TestDatabase db;
        boxes.reset();  // the fixture's own fake has replaced this one
        boxes = std::make_unique<FakeMessages>();
        QVERIFY(QDir(base.path()).mkdir(QStringLiteral("secilen")));
        chooserAnswers << base.filePath(QStringLiteral("secilen"));
        const bool stillOpen = open([&](QDialog *d) {
            click(d, "cmdKlasorSec");
            click(d, "cmdKaydet");
        });
        Clock::setNow(QDateTime(QDate(2025, 3, 5), QTime(14, 7, 9)));
        Yedekleme::BackupDatabase(db.folder());
        Clock::setNow(QDateTime());
        Module1::SetProgramFolder(program.path());

        QVERIFY(!stillOpen);
        QVERIFY(QFileInfo(base.filePath(QStringLiteral("secilen/Malvoran_Yedek_20250305_140709.mdb"))).isFile());
        QVERIFY(!QFileInfo::exists(QDir(db.folder()).filePath(QStringLiteral("yedek_hata.txt"))));
    }
};

QTEST_MAIN(TestBackupSettings)
#include "tst_backupsettings.moc"
