// The grid model over real recordsets: every kind of value comes back as it was read,
// and a sorted fill puts the rows where the engine's ORDER BY puts them. The grid view
// shortens a title or a cell too long for its column at its end.
#include "TestSupport.h"
#include "platform/Database.h"
#include "ui/GridModel.h"
#include "ui/GridTextSearch.h"

#include <QHeaderView>
#include <QPaintEngine>
#include <QPainter>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <climits>

namespace {

// A paint device that draws nothing and keeps each text a widget hands to its painter, with
// where it starts and ends on the widget: what the widget shows, read without its pixels.
class TextRecorder : public QPaintDevice {
public:
    struct Drawn {
        QString text;
        qreal left, right;
    };
    QList<Drawn> drawn;

    QPaintEngine *paintEngine() const override { return &m_engine; }
    // The texts drawn, joined in their order.
    QString text() const
    {
        QString all;
        for (const Drawn &d : drawn)
            all += d.text;
        return all;
    }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: case PdmHeight: return 4000;
        case PdmWidthMM: case PdmHeightMM: return 1000;
        case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 96;
        case PdmDepth: return 32;
        case PdmNumColors: return INT_MAX;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        }
        return 0;
    }

private:
    class Engine : public QPaintEngine {
    public:
        explicit Engine(TextRecorder *device) : QPaintEngine(AllFeatures), m_device(device) {}
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &) override {}
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
        void drawPolygon(const QPoint *, int, PolygonDrawMode) override {}
        void drawPath(const QPainterPath &) override {}
        void drawTextItem(const QPointF &at, const QTextItem &item) override
        {
            const QPointF start = painter()->combinedTransform().map(at);
            const qreal width = QFontMetricsF(item.font()).horizontalAdvance(item.text());
            m_device->drawn.append({item.text(), start.x(), start.x() + width});
        }
        Type type() const override { return User; }

    private:
        TextRecorder *m_device;
    };
    mutable Engine m_engine{this};
};

} // namespace

class TestGridModel : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    std::unique_ptr<Connection> c;

    void openFresh()
    {
        c.reset();
        QFile::remove(dir.filePath(QStringLiteral("grid.db")));
        c = std::make_unique<Connection>();
        c->ConnectionString = QStringLiteral("Data Source=") + dir.filePath(QStringLiteral("grid.db"))
            + QStringLiteral(";Jet OLEDB:Database Password=k3y;");
        c->Open(true);
        c->Execute(QStringLiteral("CREATE TABLE T (ID AUTOINCREMENT PRIMARY KEY, D DATETIME, Adi TEXT(255), "
                                  "Tutar CURRENCY, N LONG, R DOUBLE, Notu MEMO)"));
    }
    static std::vector<GridModel::Column> columns()
    {
        using C = GridModel::Column;
        return {C{QStringLiteral("ID"), QStringLiteral("ID"), nullptr}, C{QStringLiteral("D"), QStringLiteral("D"), nullptr},
                C{QStringLiteral("Adi"), QStringLiteral("Adi"), nullptr},
                C{QStringLiteral("Tutar"), QStringLiteral("Tutar"), [](const DbValue &v) { return v.toCurrency().toPlainText() + QStringLiteral(" TL"); }},
                C{QStringLiteral("N"), QStringLiteral("N"), nullptr}, C{QStringLiteral("R"), QStringLiteral("R"), nullptr},
                C{QStringLiteral("Notu"), QStringLiteral("Notu"), nullptr}, C{QStringLiteral("boş"), QString(), nullptr}};
    }
    // The IDs in the model's row order.
    static QStringList ids(const GridModel &m)
    {
        QStringList out;
        for (int r = 0; r < m.rowCount(); ++r)
            out << m.text(r, 0);
        return out;
    }
    QStringList engineOrder(const QString &orderBy)
    {
        QStringList out;
        for (Recordset rs(QStringLiteral("SELECT ID FROM T ORDER BY ") + orderBy, *c); !rs.isEOF(); rs.MoveNext())
            out << rs.field(0).toText();
        return out;
    }

private slots:
    void initTestCase() { initTestEnvironment(); }
    void init() { openFresh(); }
    void cleanup() { c.reset(); }

    void valuesKeepTheirKinds()
    {
        c->Execute(QStringLiteral("INSERT INTO T (D, Adi, Tutar, N, R, Notu) VALUES (?, ?, ?, ?, ?, ?)"),
                   {DbValue::date(QDate(2025, 3, 5)), DbValue::text(QStringLiteral("Çınar Işık İnşaat")),
                    DbValue::currency({123456789}), DbValue::longValue(-42), DbValue::doubleValue(2.5),
                    DbValue::text(QStringLiteral("satır 1\nsatır 2"))});
        c->Execute(QStringLiteral("INSERT INTO T (D, Adi, Tutar, N, R, Notu) VALUES (NULL, '', NULL, NULL, NULL, NULL)"));
        GridModel m;
        m.setColumns(columns());
        Recordset rs(QStringLiteral("SELECT * FROM T ORDER BY ID"), *c);
        m.fill(rs);
        QCOMPARE(m.rowCount(), 2);
        QCOMPARE(int(m.value(0, 0).kind()), int(DbValue::Kind::Long));
        QCOMPARE(m.value(0, 1).toDate(), QDate(2025, 3, 5));
        QCOMPARE(m.value(0, 2).toText(), QStringLiteral("Çınar Işık İnşaat"));
        QCOMPARE(m.value(0, 3).toCurrency().tenThousandths, 123456789LL);
        QCOMPARE(m.text(0, 3), QStringLiteral("12345.6789 TL"));
        QCOMPARE(m.value(0, 4).toLong(), -42LL);
        QCOMPARE(int(m.value(0, 5).kind()), int(DbValue::Kind::Double));
        QCOMPARE(m.value(0, 5).toDouble(), 2.5);
        QCOMPARE(m.text(0, 6), QStringLiteral("satır 1\nsatır 2"));
        QVERIFY(m.value(0, 7).isNull());
        // Nulls stay null, an empty text stays a text.
        QVERIFY(m.value(1, 1).isNull());
        QCOMPARE(int(m.value(1, 2).kind()), int(DbValue::Kind::Text));
        QCOMPARE(m.text(1, 2), QString());
        QVERIFY(m.value(1, 3).isNull());
        QCOMPARE(m.text(1, 3), QStringLiteral("0 TL"));
        QCOMPARE(m.text(1, 4), QString());
        // The texts an export can take as they are stored: plain texts and empty nulls of
        // columns without a formatter; not numbers, not formatted columns.
        QByteArrayView raw;
        QVERIFY(m.plainText(0, 2, raw));
        QCOMPARE(QString::fromUtf8(raw), QStringLiteral("Çınar Işık İnşaat"));
        QVERIFY(m.plainText(1, 2, raw) && raw.isEmpty());
        QVERIFY(m.plainText(1, 6, raw) && raw.isEmpty());
        QVERIFY(!m.plainText(0, 0, raw));
        QVERIFY(!m.plainText(0, 3, raw));
        QVERIFY(!m.plainText(1, 3, raw));
        // A second fill replaces the rows.
        Recordset again(QStringLiteral("SELECT * FROM T WHERE ID = 2"), *c);
        m.fill(again);
        QCOMPARE(ids(m), QStringList{QStringLiteral("2")});
    }

    // A search over the stored rows finds what the engine's LIKE finds over the same rows,
    // nulls, empty texts and bytes that are not UTF-8 included; the model then shows those
    // rows alone, and their amounts add up exactly.
    void searchFindsWhatTheEngineFinds()
    {
        const struct { const char *adi, *notu; } rows[] = {
            {"Kars İnşaat", "ISPARTA şubesi"}, {nullptr, "kars"}, {"", nullptr}, {"%50_indirim", "O'Brien"},
            {"Işık", "\u212Aelvin"},          {"istanbul", ""},  {nullptr, nullptr},
            {"Hâkim", "KÂZIM"},               {"Hakim", "Peña"},
        };
        for (const auto &r : rows)
            c->Execute(QStringLiteral("INSERT INTO T (Adi, Notu, Tutar) VALUES (?, ?, ?)"),
                       {r.adi ? DbValue::text(QString::fromUtf8(r.adi)) : DbValue(),
                        r.notu ? DbValue::text(QString::fromUtf8(r.notu)) : DbValue(), DbValue::currency(Currency::fromUnits(10))});
        c->Execute(QStringLiteral("INSERT INTO T (Adi, N) VALUES (CAST(X'C34B61C3' AS TEXT), 7)"));
        GridModel m;
        m.setColumns(columns());
        Recordset rs(QStringLiteral("SELECT * FROM T ORDER BY ID"), *c);
        m.fill(rs);
        GridTextSearch search(&m, {2, 6});
        for (const char *pattern : {"%kar%", "%KARS%", "%ı%", "%i%", "%ısp%", "%ke%", "%_%", "%%", "%%%", "%o'b%",
                                    "%0_%", "%ãk%", "%Ka%", "%\xC3%", "k%", "%s", "%atıs%", "%esikar%",
                                    "%r%", "%hâk%", "%HÂK%", "%hak%", "%kaz%", "%kâz%", "h_kim", "%ñ%", "%Ñ%", "%n%",
                                    "%a\u0302%"}) {
            const QString p = QString::fromUtf8(pattern);
            QStringList engine;
            for (Recordset e(QStringLiteral("SELECT ID FROM T WHERE Adi LIKE ? OR Notu LIKE ? ORDER BY ID"), *c,
                             {DbValue::text(p), DbValue::text(p)});
                 !e.isEOF(); e.MoveNext())
                engine << e.field(0).toText();
            std::vector<std::uint32_t> found;
            QVERIFY(search.find(TurkishLikePattern(p), found));
            QStringList mine;
            for (const std::uint32_t r : found)
                mine << m.text(int(r), 0);
            QVERIFY2(mine == engine, pattern);
        }

        std::vector<std::uint32_t> found;
        QVERIFY(search.find(TurkishLikePattern(QStringLiteral("%kar%")), found));
        const std::uint64_t fills = m.fillCount();
        m.showStoredRows(found);
        QCOMPARE(m.fillCount(), fills);  // showing is not a fill: the folded texts stay
        QCOMPARE(ids(m), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
        QCOMPARE(m.text(1, 6), QStringLiteral("kars"));
        bool onlyAmounts = false;
        QCOMPARE(m.currencySum(3, &onlyAmounts).value().tenThousandths, 200000LL);
        QVERIFY(onlyAmounts);
        QCOMPARE(m.storedRowCount(), 10);
        // A number in a searched column: the engine compares its own text form of it.
        GridTextSearch numbers(&m, {2, 4});
        QVERIFY(!numbers.find(TurkishLikePattern(QStringLiteral("%1%")), found));
        // A new fill shows every row it read again; after a sorted fill the rows found are
        // listed in the order shown.
        Recordset again(QStringLiteral("SELECT * FROM T ORDER BY ID"), *c);
        m.fill(again, 0, Qt::DescendingOrder);
        QCOMPARE(m.rowCount(), 10);
        QVERIFY(search.find(TurkishLikePattern(QStringLiteral("%ka%")), found));
        m.showStoredRows(found);
        QCOMPARE(ids(m), (QStringList{QStringLiteral("2"), QStringLiteral("1")}));
    }

    void amountSumsSayWhenTheyAreNotExact()
    {
        c->Execute(QStringLiteral("INSERT INTO T (Tutar) VALUES (?)"), {DbValue::currency({INT64_MAX - 5})});
        c->Execute(QStringLiteral("INSERT INTO T (Tutar) VALUES (?)"), {DbValue::currency({10})});
        c->Execute(QStringLiteral("INSERT INTO T (Tutar, N) VALUES (NULL, 7)"));
        c->Execute(QStringLiteral("INSERT INTO T (Tutar) VALUES (?)"), {DbValue::currency({-10})});
        GridModel m;
        m.setColumns(columns());
        Recordset rs(QStringLiteral("SELECT * FROM T ORDER BY ID"), *c);
        m.fill(rs);
        bool onlyAmounts = false;
        // The partial sums pass the currency's range on the way; the total lies within it.
        QCOMPARE(m.currencySum(3, &onlyAmounts).value().tenThousandths, INT64_MAX - 5);
        QVERIFY(onlyAmounts);  // a null counts as nothing
        // A total past the range is an error, never a wrapped figure.
        m.showStoredRows({0, 1, 2});
        const CurrencyTotal past = m.currencySum(3);
        QVERIFY(!past.fits());
        QVERIFY_THROWS_EXCEPTION(DbError, past.value());
        m.showStoredRows({1, 2});
        QCOMPARE(m.currencySum(3, &onlyAmounts).value().tenThousandths, 10LL);
        QVERIFY(onlyAmounts);
        QCOMPARE(m.currencySum(4, &onlyAmounts).value().tenThousandths, 70000LL);
        QVERIFY(!onlyAmounts);  // a number is not an amount
    }

    // The amount form of a number: a real is lira; one past the currency's range is shown as it
    // is stored, never wrapped round, and drawing its cell throws nothing.
    void amountForm_data()
    {
        QTest::addColumn<double>("lira");
        QTest::addColumn<QString>("shown");
        QTest::newRow("in the range") << 1250.5 << "1.250,50";
        QTest::newRow("past the range") << 1e15 + 0.5 << "1e+15";
        QTest::newRow("past the range, negative") << -1e17 << "-1e+17";
    }
    void amountForm()
    {
        QFETCH(double, lira);
        QTEST(GridFormat::amount(DbValue::doubleValue(lira)), "shown");
    }

    // Bytes that are not UTF-8 are shown as QString reads them, never passed on raw.
    void malformedTextIsNotPlain()
    {
        c->Execute(QStringLiteral("INSERT INTO T (Adi) VALUES (CAST(X'41FF42' AS TEXT))"));
        c->Execute(QStringLiteral("INSERT INTO T (Adi) VALUES (CAST(X'EDA080' AS TEXT))"));  // a lone surrogate
        GridModel m;
        m.setColumns(columns());
        Recordset rs(QStringLiteral("SELECT * FROM T ORDER BY ID"), *c);
        m.fill(rs);
        QByteArrayView raw;
        QVERIFY(!m.plainText(0, 2, raw));
        QVERIFY(!m.plainText(1, 2, raw));
        QCOMPARE(m.text(0, 2), QString::fromUtf8(QByteArray::fromHex("41FF42")));
    }

    // Each row of `stored` is one value of the date column (an SQL literal); the model's
    // order must be the engine's, rows of equal value in the order they were read.
    void sortedFillFollowsTheEngine_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<bool>("descending");
        const QStringList dates = {"'2025-03-05'", "NULL", "'2019-01-01'", "'2025-03-05'", "'2024-12-31'", "NULL",
                                   "'2025-03-06'", "'2019-01-01'"};
        QTest::newRow("dates, newest first") << dates << true;
        QTest::newRow("dates, oldest first") << dates << false;
        // Texts that are no dates sort by their bytes among the dates' texts.
        const QStringList mixed = {"'2025-03-05'", "'yarın'", "'Yarın'", "NULL", "'2025-03-05'", "''", "'0999-01-01'",
                                   "'2025-3-5'"};
        QTest::newRow("mixed, descending") << mixed << true;
        QTest::newRow("mixed, ascending") << mixed << false;
        QTest::newRow("all equal") << QStringList(5, QStringLiteral("'2025-01-01'")) << true;
        QTest::newRow("one row") << QStringList{QStringLiteral("'2025-01-01'")} << true;
    }
    void sortedFillFollowsTheEngine()
    {
        QFETCH(QStringList, stored);
        QFETCH(bool, descending);
        for (const QString &v : stored)
            c->Execute(QStringLiteral("INSERT INTO T (D) VALUES (%1)").arg(v));
        GridModel m;
        m.setColumns(columns());
        Recordset rs(QStringLiteral("SELECT * FROM T"), *c);
        m.fill(rs, 1, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
        QCOMPARE(ids(m), engineOrder(descending ? QStringLiteral("D DESC, ID") : QStringLiteral("D, ID")));
    }

    // A title or a cell wider than its column shows its start and ends in "…", whatever its
    // alignment: "VADEYE KALAN GÜN" never reads "E KALAN GÜN".
    void tooLongTextKeepsItsStart_data()
    {
        QTest::addColumn<bool>("title");
        QTest::addColumn<int>("alignment");
        const int right = Qt::AlignRight | Qt::AlignVCenter, left = Qt::AlignLeft | Qt::AlignVCenter;
        QTest::newRow("right-aligned title") << true << right;
        QTest::newRow("left-aligned title") << true << left;
        QTest::newRow("centred title") << true << int(Qt::AlignCenter);
        QTest::newRow("right-aligned cell") << false << right;
        QTest::newRow("left-aligned cell") << false << left;
    }
    void tooLongTextKeepsItsStart()
    {
        QFETCH(bool, title);
        QFETCH(int, alignment);
        const QString titleText = QStringLiteral("VADEYE KALAN GÜN"), cellText = QStringLiteral("-12.345.678,90");
        c->Execute(QStringLiteral("INSERT INTO T (Adi) VALUES (?)"), {DbValue::text(cellText)});
        GridModel m;
        m.setColumns({GridModel::Column{titleText, QStringLiteral("Adi"), nullptr, Qt::Alignment(alignment)}});
        Recordset rs(QStringLiteral("SELECT Adi FROM T"), *c);
        m.fill(rs);
        std::unique_ptr<QTableView> view(makeGridView(&m, nullptr));
        view->setColumnWidth(0, 60);
        view->resize(300, 150);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));

        TextRecorder shown;
        if (title)
            view->horizontalHeader()->render(&shown);
        else
            view->viewport()->render(&shown);
        const QString full = title ? titleText : cellText;
        const QString text = shown.text();
        QVERIFY2(text.size() > 1 && text.endsWith(QChar(0x2026)), qPrintable(text));
        QVERIFY2(full.startsWith(text.chopped(1)), qPrintable(text));
        // Drawn inside the column: nothing starts left of it or runs past its right edge.
        QVERIFY2(shown.drawn.first().left >= 0, qPrintable(QString::number(shown.drawn.first().left)));
        QVERIFY2(shown.drawn.last().right <= 60, qPrintable(QString::number(shown.drawn.last().right)));
        // Set on the view, so that windows that size their columns later keep it.
        QCOMPARE(view->horizontalHeader()->textElideMode(), Qt::ElideRight);
        QCOMPARE(view->textElideMode(), Qt::ElideRight);
    }

    // Past one chunk of rows and one block of texts, with a text longer than a block: the
    // rows move whole when sorted.
    void manyRowsSortWhole()
    {
        c->BeginTrans();
        for (int i = 0; i < 9000; ++i) {
            const QDate d = QDate(2020, 1, 1).addDays((i * 7919) % 1500);
            const QString note = i == 4321 ? QString(1500000, QChar(u'ş')) : QStringLiteral("not %1 ").arg(i).repeated(i % 40);
            c->Execute(QStringLiteral("INSERT INTO T (D, Adi, Notu) VALUES (?, ?, ?)"),
                       {DbValue::date(d), DbValue::text(QStringLiteral("firma %1").arg(i)), DbValue::text(note)});
        }
        c->CommitTrans();
        GridModel m;
        m.setColumns(columns());
        Recordset rs(QStringLiteral("SELECT * FROM T"), *c);
        m.fill(rs, 1, Qt::DescendingOrder);
        QCOMPARE(ids(m), engineOrder(QStringLiteral("D DESC, ID")));
        for (int r = 0; r < m.rowCount(); ++r) {
            const int i = m.text(r, 0).toInt() - 1;
            QCOMPARE(m.value(r, 1).toDate(), QDate(2020, 1, 1).addDays((i * 7919) % 1500));
            QCOMPARE(m.text(r, 2), QStringLiteral("firma %1").arg(i));
            QCOMPARE(m.text(r, 6).size(), i == 4321 ? 1500000 : QStringLiteral("not %1 ").arg(i).size() * (i % 40));
        }
    }
};

QTEST_MAIN(TestGridModel)
#include "tst_gridmodel.moc"
