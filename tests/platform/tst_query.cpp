/*
 * Runs queries against a database filled once with a few clients, pieces of equipment and samples.
 * Each test gets its own query from the shared services object, either opened at once from a
 * statement or set up step by step before Open, and then compares rows, field values, events or
 * errors. No test changes the stored rows, as the one later insert is expected to be refused, so
 * the codes and serials from initTestCase can be relied on throughout. Sorting, locating and
 * linking work on the query's rows after the fetch.
 */
#include "app/AppServices.h"
#include "app/ProgramConnections.h"
#include "platform/AppError.h"
#include "platform/Query.h"
#include "support/TestSupport.h"

#include <QSignalSpy>
#include <QtTest>

// The read-only query on a real database file: fetch, fields, parameters, sort, locate and the
// master/detail link.
class TestQuery : public QObject {
    Q_OBJECT

private:
    // Held by pointer so that it can be created after InitEngine() and released in
    // cleanupTestCase().
    std::unique_ptr<QnTest::ProgramDir> m_dir;

    // Ignores what RunSql returns; open() passes false instead and hands the resulting query to
    // the caller, who owns it.
    void exec(const QString& sql) { services->RunSql(0, sql, true); }

    std::unique_ptr<Query> open(const QString& sql) { return services->RunSql(0, sql, false); }

    // Walks the rows in their current order and leaves the query at its end, so a caller that
    // needs a certain row has to move there again afterwards.
    static QStringList column(Query& query, const QString& field) {
        QStringList values;
        for (query.First(); !query.Eof(); query.Next()) {
            values << query.FieldByName(field)->AsString();
        }
        return values;
    }

private slots:
    // The engine and data module come first, since exec() works through the services. The rows are
    // few and chosen for the tests: clients 7, 12, 120 and 3, equipment S1 and S2, samples 1 and 3
    // on S1, and samples 2 and 4 on S2. Changing one of them changes the expected lists below.
    void initTestCase() {
        QnTest::InitEngine();
        m_dir = std::make_unique<QnTest::ProgramDir>();
        QVERIFY(m_dir->createDataModule());
        exec(
            "insert into aae (aae_cli, aae_razao, aae_cnpj) values (7, 'Ação Elétrica', "
            "'12345678000199')");
        exec("insert into aae (aae_cli, aae_razao) values (12, 'beta')");
        exec("insert into aae (aae_cli, aae_razao) values (120, 'Beta')");
        exec("insert into aae (aae_cli, aae_razao) values (3, 'alfa')");
        // The marker %1 stands twice, for serial and description, and the first arg() fills both;
        // the second arg() then fills %2, the volume.
        const char* equipment =
            "insert into aaa (aaa_serie, aab_tipo, aaa_descri, aae_cli, aad_fluido, aaa_potencia, "
            "aaa_tensaop, "
            "aaa_tensaos, aaa_vol, aal_cat, aaa_unidpot) values ('%1', 1, '%1', 7, 1, '10', 13.8, "
            "0, %2, 'A', 'kVA')";
        exec(QString::fromLatin1(equipment).arg("S1").arg("1234.5"));
        exec(QString::fromLatin1(equipment).arg("S2").arg("0.2"));
        exec(
            "insert into aac (aac_amostra, aaa_serie, aac_tipo, aac_amostragem) values (1, 'S1', "
            "1, '2024-01-05')");
        exec(
            "insert into aac (aac_amostra, aaa_serie, aac_tipo, aac_amostragem) values (2, 'S2', "
            "1, '2024-02-05')");
        exec(
            "insert into aac (aac_amostra, aaa_serie, aac_tipo, aac_amostragem) values (3, 'S1', "
            "2, '2024-03-05')");
        // Sample 4 is the only one with a long text and the only one without a date;
        // typesOfColumns() and longTextsAreReadApart() depend on that.
        exec(
            "insert into aac (aac_amostra, aaa_serie, aac_tipo, aac_obs) values (4, 'S2', 2, "
            "'observação longa')");
    }

    void cleanupTestCase() { m_dir.reset(); }

    // Field names come back in upper case although the statement is in lower case, and lookup by
    // name ignores case. The size is the column's width: 40, while the name stored for client 7
    // has 13 characters.
    void fieldsDescribeTheSelectList() {
        auto query = open("select aae_cli, aae_razao, aae_cnpj from aae where aae_cli = 7");
        QCOMPARE(query->FieldCount(), 3);
        QCOMPARE(query->Fields().at(0)->FieldName(), QString("AAE_CLI"));
        QCOMPARE(query->Fields().at(0)->DataType(), FieldType::Integer);
        QCOMPARE(query->Fields().at(1)->DataType(), FieldType::String);
        QCOMPARE(query->Fields().at(1)->Size(), 40);
        QCOMPARE(query->FieldByName("aae_razao")->AsString(), QString("Ação Elétrica"));
        QCOMPARE(query->RecordCount(), 1);
        QCOMPARE(query->RecNo(), 1);
        QVERIFY_THROWS_EXCEPTION(AppError, query->FieldByName("nope"));
    }

    void duplicateNamesGetSuffix() {
        auto query = open(
            "select * from aac a join aac b on b.aac_amostra = a.aac_amostra where a.aac_amostra = "
            "1");
        QVERIFY(query->FindField("AAC_AMOSTRA") != nullptr);
        QVERIFY(query->FindField("AAC_AMOSTRA_1") != nullptr);
        // The self join returns all columns of aac twice, so with n columns the second copy of the
        // first column has index n out of 2n fields.
        QCOMPARE(query->FieldByName("AAC_AMOSTRA_1")->Index(), query->FieldCount() / 2);
    }

    void typesOfColumns() {
        auto query = open(
            "select aac_amostragem, aac_obs, aaa_vol from aac join aaa on aaa.aaa_serie = "
            "aac.aaa_serie "
            "where aac_amostra = 4");
        // The type comes from the column, not from the value: in this row the date is null and the
        // field is still a Date.
        QCOMPARE(query->FieldByName("AAC_AMOSTRAGEM")->DataType(), FieldType::Date);
        auto noObservation = open("select aac_obs from aac where aac_amostra = 1");
        QVERIFY(noObservation->FieldByName("AAC_OBS")->IsNull());
        QVERIFY(query->FieldByName("AAC_AMOSTRAGEM")->IsNull());
        QCOMPARE(query->FieldByName("AAC_OBS")->DataType(), FieldType::Memo);
        QCOMPARE(query->FieldByName("AAC_OBS")->AsString(), QString("observação longa"));
        QCOMPARE(query->FieldByName("AAA_VOL")->DataType(), FieldType::Float);
        // The text form uses a decimal comma, though the value was inserted as 0.2.
        QCOMPARE(query->FieldByName("AAA_VOL")->AsString(), QString("0,2"));
    }

    void parametersAreBoundNotSpliced() {
        auto query = services->NewQuery(0);
        query->SetSQL("select aae_cli from aae where aae_razao = :nome or aae_cli = :codigo");
        // Names are listed without the colon, in the order in which they appear in the statement.
        QCOMPARE(query->ParamNames(), QStringList({"nome", "codigo"}));
        // Pasted into the SQL, this text would close the quotes and make the condition true for
        // every row. Bound as a value it is just a name that no client has, so only code 3
        // matches.
        query->SetParam("nome", "x' or '1'='1");
        query->SetParam("codigo", 3);
        query->Open();
        QCOMPARE(column(*query, "AAE_CLI"), QStringList({"3"}));
        query->SetParam("codigo", 12);
        // A new parameter value has no effect on rows already fetched; Refresh runs the statement
        // again with it.
        query->Refresh();
        QCOMPARE(column(*query, "AAE_CLI"), QStringList({"12"}));
    }

    // The quoted ':x' must stay a literal: taken as a parameter, it would show up in ParamNames
    // and would need a value before Open.
    void colonsInsideQuotesAreNoParameters() {
        auto query = services->NewQuery(0);
        query->SetSQL("select ':x' as a, aae_cli from aae where aae_cli = :c");
        QCOMPARE(query->ParamNames(), QStringList({"c"}));
        query->SetParam("c", 7);
        query->Open();
        QCOMPARE(query->FieldByName("A")->AsString(), QString(":x"));
    }

    void clientSideSort_data() {
        QTest::addColumn<QString>("sortFields");
        QTest::addColumn<QStringList>("codes");
        // Numbers sort as numbers; compared as texts the order would be 12, 120, 3, 7.
        QTest::newRow("integer") << "AAE_CLI" << QStringList{"3", "7", "12", "120"};
        QTest::newRow("descending") << "AAE_CLI DESC" << QStringList{"120", "12", "7", "3"};
        // Names sort as a reader expects, with "Ação" before "alfa" and both before "beta". Plain
        // character codes would put capitals first and give 7, 120, 3, 12. The second field
        // decides between names that compare equal.
        QTest::newRow("text for people")
            << "AAE_RAZAO;AAE_CLI" << QStringList{"7", "3", "12", "120"};
        QTest::newRow("fetch order") << "" << QStringList{"7", "12", "120", "3"};
    }

    void clientSideSort() {
        QFETCH(QString, sortFields);
        QFETCH(QStringList, codes);
        // The engine delivers 120, 12, 7, 3, so an ascending result can only come from the sort
        // done by the query itself.
        auto query = open("select aae_cli, aae_razao from aae order by aae_cli + 0 desc");
        auto unsorted = open("select aae_cli, aae_razao from aae");
        unsorted->SetSortedFields(sortFields);
        // SQL promises no order without an "order by", so this case checks the number of rows
        // rather than the listed codes.
        if (sortFields.isEmpty()) {
            // Without a sort the engine's order stands.
            QCOMPARE(column(*unsorted, "AAE_CLI").size(), 4);
            return;
        }
        query->SetSortedFields(sortFields);
        QCOMPARE(column(*query, "AAE_CLI"), codes);
    }

    // The current record is kept, not its position: client 120 is row 4 in ascending order and row
    // 1 after the sort is reversed.
    void sortKeepsCurrentRow() {
        auto query = open("select aae_cli from aae");
        query->SetSortedFields("AAE_CLI");
        QVERIFY(query->Locate("AAE_CLI", "120", false));
        query->SetSortedFields("AAE_CLI DESC");
        QCOMPARE(query->FieldByName("AAE_CLI")->AsInteger(), 120);
        QCOMPARE(query->RecNo(), 1);
    }

    void locate_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("found");
        // Both 12 and 120 begin with "12"; the sort by code puts 12 first, and the first match in
        // row order wins.
        QTest::newRow("integer prefix") << "AAE_CLI"
                                        << "12" << 12;
        // Only "Beta" of client 120 begins with "Bet", as "beta" differs in case; the next row
        // finds "beta" by the small letter.
        QTest::newRow("text case-sensitive") << "AAE_RAZAO"
                                             << "Bet" << 120;
        QTest::newRow("text lower") << "AAE_RAZAO"
                                    << "be" << 12;
        QTest::newRow("accented") << "AAE_RAZAO"
                                  << "Açã" << 7;
        // A code of -1 means that nothing may be found.
        QTest::newRow("none") << "AAE_RAZAO"
                              << "zz" << -1;
    }

    void locate() {
        QFETCH(QString, field);
        QFETCH(QString, key);
        QFETCH(int, found);
        auto query = open("select aae_cli, aae_razao from aae");
        query->SetSortedFields("AAE_CLI");
        // Starting on the last row shows two things: a match in an earlier row is still found, and
        // a search without a match leaves the query where it was, on row 4 and not on the first.
        query->Last();
        const int before = query->RecNo();
        QCOMPARE(query->Locate(field, key), found > 0);
        if (found > 0) {
            QCOMPARE(query->FieldByName("AAE_CLI")->AsInteger(), found);
        } else {
            QCOMPARE(query->RecNo(), before);
        }
    }

    // The detail is opened with all four samples, and the link then narrows them to the master's
    // current row: samples 1 and 3 for S1, then 2 and 4 once the master moves to S2. Declaring the
    // master first means it is destroyed last, after the detail that was given a plain pointer to
    // it.
    void masterDetailFiltersFetchedRows() {
        auto master = open("select aaa_serie from aaa");
        master->SetSortedFields("AAA_SERIE");
        auto detail = open("select aac_amostra, aaa_serie from aac");
        detail->SetSortedFields("AAC_AMOSTRA");
        detail->SetMasterSource(master.get(), "AAA_SERIE", "AAA_SERIE");
        QCOMPARE(column(*detail, "AAC_AMOSTRA"), QStringList({"1", "3"}));
        // Created after the link is set, so it counts only the resets caused by moving the master.
        QSignalSpy reset(detail.get(), &Query::RowsReset);
        master->Next();
        QVERIFY(reset.count() >= 1);
        QCOMPARE(column(*detail, "AAC_AMOSTRA"), QStringList({"2", "4"}));
        // Without an open master there is no key to match, so the detail shows no rows rather than
        // all of them.
        master->Close();
        QCOMPARE(detail->RecordCount(), 0);
    }

    // The link matches as the database compares: each pair is also put to the engine itself.
    void masterDetailKeysMatchAsTheDatabaseCompares_data() {
        // The first two columns hold SQL expressions, not values, so that each row can also choose
        // the database type of its side.
        QTest::addColumn<QString>("masterValue");
        QTest::addColumn<QString>("detailValue");
        QTest::addColumn<bool>("linked");
        // SQL pads the shorter text with blanks before comparing, so 'A' equals 'A  '. Only
        // trailing blanks are covered by this; a leading blank makes a different text, as a row
        // below shows.
        QTest::newRow("trailing blanks") << "cast('A' as varchar(10))"
                                         << "cast('A  ' as varchar(10))" << true;
        QTest::newRow("trailing blanks on the master") << "cast('TR-001   ' as varchar(25))"
                                                       << "cast('TR-001' as varchar(25))" << true;
        QTest::newRow("fixed-width text") << "cast('A' as char(5))"
                                          << "cast('A' as varchar(5))" << true;
        QTest::newRow("leading blank") << "cast(' A' as varchar(10))"
                                       << "cast('A' as varchar(10))" << false;
        QTest::newRow("letter case") << "cast('a' as varchar(10))"
                                     << "cast('A' as varchar(10))" << false;
        // Numbers match by value across types, so a key of 5 links to 5.0 even though the two
        // sides arrive as different types.
        QTest::newRow("integer and double") << "cast(5 as integer)"
                                            << "cast(5 as double precision)" << true;
        QTest::newRow("bigint and smallint") << "cast(5 as bigint)"
                                             << "cast(5 as smallint)" << true;
        QTest::newRow("numeric and double") << "cast(5.5 as numeric(10, 2))"
                                            << "cast(5.5 as double precision)" << true;
        QTest::newRow("different numbers") << "cast(5 as integer)"
                                           << "cast(5.5 as double precision)" << false;
        QTest::newRow("dates") << "cast('2025-01-10' as date)"
                               << "cast('2025-01-10' as date)" << true;
        // In SQL null equals nothing, not even another null, so two empty keys must not link.
        QTest::newRow("empty values") << "cast(null as integer)"
                                      << "cast(null as integer)" << false;
    }

    void masterDetailKeysMatchAsTheDatabaseCompares() {
        QFETCH(QString, masterValue);
        QFETCH(QString, detailValue);
        QFETCH(bool, linked);
        // The table rdb$database has exactly one row, so the count is 1 when the engine finds the
        // two values equal and 0 when it does not. This checks the expected column itself before
        // the link is compared with it.
        auto engine = open(QStringLiteral("select count(*) from rdb$database where %1 = %2")
                               .arg(masterValue, detailValue));
        QCOMPARE(engine->Fields().first()->AsInteger() == 1, linked);

        auto master = open(QStringLiteral("select %1 as k from rdb$database").arg(masterValue));
        auto detail =
            open(QStringLiteral("select %1 as k, 'row' as r from rdb$database").arg(detailValue));
        detail->SetMasterSource(master.get(), "K", "K");
        QCOMPARE(detail->RecordCount(), linked ? 1 : 0);
        // With no row to show, the field can still be looked up and reads as an empty text.
        QCOMPARE(detail->FieldByName("R")->AsString(), linked ? QString("row") : QString());
    }

    // Long texts read apart: on demand for the current row, in batches for rows read in order,
    // all at once on request; the rows themselves come without them.
    void longTextsAreReadApart() {
        auto query = services->NewQuery(0);
        query->SetSQL("select aac_amostra, aaa_serie from aac");
        query->DeclareField("AAC_AMOSTRA", FieldType::Integer);
        query->DeclareField("AAA_SERIE", FieldType::String, 25);
        // Declared although the main select does not return it; its values come from the separate
        // statement given next.
        query->DeclareField("AAC_OBS", FieldType::Memo);
        // The second statement returns the key beside the text, so that each text can be assigned
        // to its row.
        query->SetLongTextSource({"AAC_OBS"}, {"AAC_AMOSTRA"},
                                 "select aac_amostra, aac_obs from aac where aac_amostra in "
                                 "(:keys)");
        // Descending order makes sample 4, the one with a text, the current row right after Open.
        query->SetSortedFields("AAC_AMOSTRA DESC");
        query->Open();
        QCOMPARE(query->FieldByName("AAC_AMOSTRA")->AsInteger(), 4);
        QCOMPARE(query->FieldByName("AAC_OBS")->AsString(), QString("observação longa"));
        QCOMPARE(query->CurrentLongTexts(),
                 (QVariantMap{{"AAC_OBS", QString("observação longa")}}));
        query->Next();
        // Sample 3 has no text, so the one read for the row before must not show through here.
        QVERIFY(query->FieldByName("AAC_OBS")->IsNull());
        // This holds both when the map lacks the field and when it maps it to an invalid value.
        QCOMPARE(query->CurrentLongTexts().value("AAC_OBS"), QVariant());

        // A master link and a refresh keep them right for the rows shown.
        auto master = open("select aaa_serie from aaa where aaa_serie = 'S2'");
        query->SetMasterSource(master.get(), "AAA_SERIE", "AAA_SERIE");
        query->Refresh();
        // The link leaves samples 4 and 2 of S2, in that order, so the text must come first and
        // the empty one second. Texts assigned by the old row positions would fail here, since
        // sample 2 was the third row before.
        QCOMPARE(column(*query, "AAC_OBS"), QStringList({"observação longa", ""}));
        query->Refresh();
        query->LoadLongTexts();
        // The walk in column() ended past the last row, so the query is moved back to sample 4
        // explicitly.
        query->First();
        QCOMPARE(query->FieldByName("AAC_OBS")->AsString(), QString("observação longa"));
    }

    void calculatedFieldsAndDeclaredFields() {
        auto query = services->NewQuery(0);
        query->SetSQL("select aac_amostra, aac_tipo, aaa_serie from aac");
        // Declared before AAC_AMOSTRA, the reverse of the select list, to show that the order of
        // declaration decides the field index.
        Field* kind = query->DeclareField("AAC_TIPO", FieldType::Integer);
        kind->SetDisplayLabel("Tipo");
        query->DeclareField("AAC_AMOSTRA", FieldType::Integer)->SetDisplayFormat(",0");
        query->DeclareCalculatedField("KIND_TEXT", FieldType::String, 20);
        // Computes the text from another field of the same row. Samples 1 and 2 have type 1 and
        // give "Croma"; samples 3 and 4 have type 2 and give "Físico".
        query->OnCalcFields = [](Query& q) {
            q.FieldByName("KIND_TEXT")
                ->SetValue(q.FieldByName("AAC_TIPO")->AsInteger() == 1 ? "Croma" : "Físico");
        };
        query->SetSortedFields("AAC_AMOSTRA");
        query->Open();
        // The two declared columns and the calculated one make three; aaa_serie is selected but
        // not declared, so it gets no field.
        QCOMPARE(query->FieldCount(), 3);  // the declared list only
        QCOMPARE(query->Fields().at(0)->FieldName(), QString("AAC_TIPO"));
        QCOMPARE(column(*query, "KIND_TEXT"), QStringList({"Croma", "Croma", "Físico", "Físico"}));
        query->Close();
        query->Open();
        // Declared fields and their settings outlast Close, so a label set once still holds after
        // the query is opened again.
        QCOMPARE(query->FieldByName("AAC_TIPO")->DisplayLabel(), QString("Tipo"));
        // Locate also works on calculated values; with the sort by sample number the first
        // "Físico" is sample 3.
        QVERIFY(query->Locate("KIND_TEXT", "Fís"));
        QCOMPARE(query->FieldByName("AAC_AMOSTRA")->AsInteger(), 3);
    }

    void notificationsAndSuspendedDisplay() {
        auto query = services->NewQuery(0);
        query->SetSQL("select aae_cli from aae");
        QStringList events;
        query->BeforeOpen = [&](Query&) { events << "beforeOpen"; };
        query->AfterOpen = [&](Query&) { events << "afterOpen"; };
        query->AfterScroll = [&](Query&) { events << "scroll"; };
        query->BeforeRefresh = [&](Query&) { events << "beforeRefresh"; };
        query->AfterRefresh = [&](Query&) { events << "afterRefresh"; };
        query->Open();
        query->Next();
        query->Refresh();
        // Open gives the first three events, Next the fourth and Refresh the last three. Refresh
        // reads the rows again without reporting an opening, but it does report a scroll at its
        // end.
        QCOMPARE(events, QStringList({"beforeOpen", "afterOpen", "scroll", "scroll",
                                      "beforeRefresh", "afterRefresh", "scroll"}));
        QCOMPARE(query->RecNo(), 2);  // refresh keeps the row number
        events.clear();
        QSignalSpy reset(query.get(), &Query::RowsReset);
        // Until EnableControls neither the move nor the new sort may reach a callback or the spy;
        // afterwards a single reset stands for both changes.
        query->DisableControls();
        query->Next();
        query->SetSortedFields("AAE_CLI");
        QVERIFY(events.isEmpty());
        QCOMPARE(reset.count(), 0);
        query->EnableControls();
        QCOMPARE(reset.count(), 1);
    }

    // The rows are kept in a compact form: every value must come back as the driver gave it.
    void valuesKeepTheirTypes_data() {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("integer") << "cast(-7 as integer)" << QVariant(-7);
        // Too large for 32 bits, whose signed limit is 2147483647, so a value cut down to int
        // would show.
        QTest::newRow("bigint") << "cast(9000000000 as bigint)" << QVariant(qlonglong(9000000000));
        QTest::newRow("double") << "cast(0.2 as double precision)" << QVariant(0.2);
        QTest::newRow("date") << "cast('2024-02-29' as date)" << QVariant(QDate(2024, 2, 29));
        QTest::newRow("time stamp") << "cast('2024-02-29 13:45:10' as timestamp)"
                                    << QVariant(QDateTime(QDate(2024, 2, 29), QTime(13, 45, 10)));
        QTest::newRow("time") << "cast('13:45:10' as time)" << QVariant(QTime(13, 45, 10));
        QTest::newRow("text") << "cast('Ação' as varchar(10))" << QVariant(QString("Ação"));
        // An empty text is a valid value and must stay distinct from null, which the last row
        // expects as an invalid QVariant.
        QTest::newRow("empty text") << "cast('' as varchar(10))" << QVariant(QString(""));
        // The column is five characters wide, but the blanks that pad it are not part of the value
        // delivered.
        QTest::newRow("fixed text") << "cast('ab' as char(5))" << QVariant(QString("ab"));
        QTest::newRow("null") << "cast(null as integer)" << QVariant();
    }

    void valuesKeepTheirTypes() {
        QFETCH(QString, expression);
        QFETCH(QVariant, expected);
        auto query = open("select " + expression + " as v, 1 as n from rdb$database");
        const QVariant value = query->FieldByName("V")->Value();
        // Validity is compared first, as it is the whole check for null; the type and value only
        // matter when there is one.
        QCOMPARE(value.isValid(), expected.isValid());
        if (expected.isValid()) {
            // Comparing two QVariants converts between number types, so an int and a qlonglong of
            // equal value would pass the next check; the type needs a check of its own.
            QCOMPARE(value.typeId(), expected.typeId());
            QCOMPARE(value, expected);
        }
    }

    // A client's results repeat the same serials and names: equal texts are kept once.
    void equalTextsAreKeptOnce() {
        auto query = open("select a.aaa_serie, a.aac_amostra from aac a order by a.aac_amostra");
        QCOMPARE(query->RecordCount(), 4);
        // Record numbers start at 1, and the order by sample puts S1 in rows 1 and 3.
        query->SetRecNo(1);
        const QString first = query->FieldByName("AAA_SERIE")->Value().toString();
        query->SetRecNo(3);
        const QString third = query->FieldByName("AAA_SERIE")->Value().toString();
        QCOMPARE(third, QString("S1"));
        QCOMPARE(first, third);
        // Compares addresses, not characters: both strings must share one buffer. Copying a
        // QString and calling constData() do not detach it, so the shared buffer can still be seen
        // here.
        QCOMPARE(first.constData(), third.constData());
    }

    // A refresh lets the old rows go before reading the new ones; when it fails, the query is
    // left closed rather than with rows that no longer match its parameters.
    void failedRefreshLeavesTheQueryClosed() {
        auto query = services->NewQuery(0);
        // The divisor selects the client and can also make the statement fail: 84 / 12 finds
        // client 7, 84 / 7 finds client 12, and 0 is a division error.
        query->SetSQL("select aae_cli from aae where aae_cli = 84 / :divisor");
        query->SetParam("divisor", 12);
        query->Open();
        QCOMPARE(query->RecordCount(), 1);
        QSignalSpy reset(query.get(), &Query::RowsReset);
        query->SetParam("divisor", 0);
        QVERIFY_THROWS_EXCEPTION(DatabaseError, query->Refresh());
        QVERIFY(!query->Active());
        QCOMPARE(query->RecordCount(), 0);
        QVERIFY(query->Eof());
        // Views are told once even though the refresh failed, so that they drop the rows that are
        // gone.
        QCOMPARE(reset.count(), 1);
        query->SetParam("divisor", 7);
        // Refresh also works on the closed query and opens it again once the parameter is valid.
        query->Refresh();
        QCOMPARE(column(*query, "AAE_CLI"), QStringList({"12"}));
    }

    void databaseErrorsCarryTheDatabaseMessage() {
        try {
            // Client 7 was inserted in initTestCase(), so the primary key refuses this one; the
            // line after it is reached only if nothing was thrown.
            exec("insert into aae (aae_cli) values (7)");
            QFAIL("duplicate key accepted");
        } catch (const DatabaseError& error) {
            // Either the name of the constraint or the word for the breach will do, so the check
            // does not hang on the exact wording of the engine.
            QVERIFY2(error.Message().contains("PK_AAE", Qt::CaseInsensitive) ||
                         error.Message().contains("violation", Qt::CaseInsensitive),
                     qPrintable(error.Message()));
        }
        QVERIFY_THROWS_EXCEPTION(DatabaseError, open("select nothing from nowhere"));
        // Such a query can be created and given its statement; the DatabaseError is expected only
        // from Open.
        auto unbound = services->NewQuery(5);
        unbound->SetSQL("select 1 from rdb$database");
        QVERIFY_THROWS_EXCEPTION(DatabaseError, unbound->Open());
    }
};

// The class with Q_OBJECT is defined in a source file, so the generated moc code has to be
// included below it, where the full class is known.
QTEST_MAIN(TestQuery)
#include "tst_query.moc"
