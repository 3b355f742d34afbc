// Opening and creating the database file: first start, reopening, damaged and
// wrongly keyed files, and the value conversion the reports use.
#include "TestSupport.h"
#include "data/Module1.h"
#include "data/PasswordHash.h"
#include "platform/Seams.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(DbValue)

class TestModule1 : public QObject {
    Q_OBJECT
    int ended = 0;

private slots:
    void initTestCase()
    {
        initTestEnvironment();
        Program::setEndHandler([this] { ++ended; });
    }
    void init()
    {
        ended = 0;
        Module1::DbConnection.reset();
    }

    void firstStartCreatesTheEncryptedFile()
    {
        QTemporaryDir dir;
        Module1::SetProgramFolder(dir.path());
        FakeMessages boxes;
        QVERIFY(Module1::OpenConnection());
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.lastText(), QStringLiteral("VERİTABANI VE TABLOLAR BAŞARIYLA OLUŞTURULDU."));
        QCOMPARE(boxes.lastIcon(), MsgIcon::Information);
        QCOMPARE(Module1::DbConnection->state(), Connection::adStateOpen);

        QStringList tables;
        for (Recordset rs(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' ORDER BY name"),
                          *Module1::DbConnection);
             !rs.isEOF(); rs.MoveNext())
            tables << rs.field(0).toText();
        QCOMPARE(tables, (QStringList{"BankaIller", "Bankalar", "Cekler", "CiroEdenler", "Firmalar", "Kullanicilar", "SilinenCekler"}));
        Recordset admin(QStringLiteral("SELECT * FROM Kullanicilar"), *Module1::DbConnection);
        QCOMPARE(admin.field(QStringLiteral("KullaniciAdi")).toText(), QStringLiteral("admin"));
        QCOMPARE(admin.field(QStringLiteral("Rol")).toText(), QStringLiteral("SüperAdmin"));
        const QString hash = admin.field(QStringLiteral("Sifre")).toText();
        QVERIFY(hash != QStringLiteral("admin1"));
        QVERIFY(PasswordHash::verify(hash, QStringLiteral("admin1")));
        admin.Close();
        Recordset cols(QStringLiteral("SELECT KullaniciAdi FROM Cekler"), *Module1::DbConnection);  // the column exists
        cols.Close();

        // Without the key the file does not open.
        Connection other;
        other.ConnectionString = QStringLiteral("Data Source=") + Module1::DatabasePath() + QStringLiteral(";");
        QVERIFY_THROWS_EXCEPTION(DbError, other.Open());

        // A second call while open only tests that the file exists; a closed object reopens.
        boxes.clear();
        Connection *same = Module1::DbConnection.get();
        QVERIFY(Module1::OpenConnection());
        Module1::DbConnection->Close();
        QVERIFY(Module1::OpenConnection());
        QCOMPARE(Module1::DbConnection.get(), same);
        QCOMPARE(Module1::DbConnection->state(), Connection::adStateOpen);
        QVERIFY(boxes.boxes.isEmpty());
        QCOMPARE(ended, 0);
        Module1::DbConnection.reset();
    }

    void badFilesEndTheProgramUntouched_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("password");
        QTest::newRow("damaged") << QByteArray(4096, 'x') << QString();
        QTest::newRow("other password") << QByteArray() << QStringLiteral("baska");
    }
    void badFilesEndTheProgramUntouched()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, password);
        QTemporaryDir dir;
        Module1::SetProgramFolder(dir.path());
        const QString path = Module1::DatabasePath();
        if (!password.isEmpty()) {
            Connection c;
            c.ConnectionString = QStringLiteral("Data Source=") + path + QStringLiteral(";Jet OLEDB:Database Password=") + password + QStringLiteral(";");
            c.Open(true);
            c.Execute(QStringLiteral("CREATE TABLE X (A LONG)"));
        } else {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        QFile before(path);
        QVERIFY(before.open(QIODevice::ReadOnly));
        const QByteArray bytes = before.readAll();
        before.close();

        FakeMessages boxes;
        QVERIFY(!Module1::OpenConnection());
        QCOMPARE(ended, 1);
        QCOMPARE(boxes.boxes.size(), 1);
        QVERIFY(boxes.lastText().startsWith(QStringLiteral("VERİTABANI BAĞLANTISI KURULAMADI: ")));
        QVERIFY(boxes.lastText().size() > QStringLiteral("VERİTABANI BAĞLANTISI KURULAMADI: ").size() + 5);
        QCOMPARE(boxes.lastIcon(), MsgIcon::Critical);
        QFile after(path);
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), bytes);
    }

    void unreadableFolderEndsTheProgram()
    {
        QTemporaryDir dir;
        Module1::SetProgramFolder(dir.filePath(QStringLiteral("yok/alt")));  // a folder that does not exist
        FakeMessages boxes;
        QVERIFY(!Module1::OpenConnection());
        QCOMPARE(ended, 1);
        QVERIFY(boxes.lastText().startsWith(QStringLiteral("VERİTABANI BAĞLANTISI KURULAMADI: ")));
    }

    void refusedFirstPasswordLeavesNoFile()
    {
        QTemporaryDir dir;
        Module1::SetProgramFolder(dir.path());
        qunsetenv("MALVORAN_ADMIN_PASSWORD");
        FakeMessages boxes;
        onNextModal([](QDialog *) { return int(QDialog::Rejected); });
        QVERIFY(!Module1::OpenConnection());
        qputenv("MALVORAN_ADMIN_PASSWORD", "admin1");
        QCOMPARE(ended, 1);
        QVERIFY(!QFile::exists(Module1::DatabasePath()));
    }

    void nullToText_data()
    {
        QTest::addColumn<DbValue>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("null") << DbValue() << QString();
        QTest::newRow("zero") << DbValue::longValue(0) << QStringLiteral("0");
        QTest::newRow("text") << DbValue::text(QStringLiteral("Ankara")) << QStringLiteral("Ankara");
        QTest::newRow("currency") << DbValue::currency({20005000}) << QStringLiteral("2000,5");
        QTest::newRow("date") << DbValue::date(QDate(2024, 3, 5)) << QStringLiteral("05.03.2024");
    }
    void nullToText()
    {
        QFETCH(DbValue, value);
        QFETCH(QString, text);
        QCOMPARE(Module1::NullToText(value), text);
    }
};

QTEST_MAIN(TestModule1)
#include "tst_module1.moc"
