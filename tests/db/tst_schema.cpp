/*
 * Checks the local schema by running statements through the shared services against one database
 * that is set up once, before the first test. Expected columns and tables are compared with the
 * server's own catalogue, while keys, cascades, number conversion and character encoding are
 * checked by writing rows and reading them back or expecting an exception. Qt Test runs the slots
 * in declaration order and nothing resets the data between them. Rows from one test therefore stay
 * visible to later ones, and new tests need keys that do not collide with them.
 */
#include "app/AppServices.h"
#include "app/ProgramConnections.h"
#include "db/DatabaseCreator.h"
#include "platform/AppError.h"
#include "platform/DatabaseConnection.h"
#include "platform/Query.h"
#include "support/TestSupport.h"

#include <QtTest>

// The local schema on a real database file made from it.
class TestSchema : public QObject {
    Q_OBJECT

private:
    // Held by pointer because the directory may only be built after InitEngine has run, which is
    // later than this object's construction.
    std::unique_ptr<QnTest::ProgramDir> m_dir;

    // A refused statement surfaces here as a DatabaseError. Tests that expect a refusal wrap the
    // call; anywhere else the exception fails the test.
    static void exec(const QString& sql) { services->RunSql(0, sql, true); }

    // Reads the column names in declared order from the system tables. Unquoted identifiers are
    // stored there in upper case and padded with blanks, hence toUpper and trim. An unknown table
    // gives an empty list, not an error, so the comparison in the caller fails.
    static QStringList columnsOf(const QString& table) {
        auto query =
            services->RunSql(0,
                             "select trim(rdb$field_name) as n from rdb$relation_fields where "
                             "rdb$relation_name = '" +
                                 table.toUpper() + "' order by rdb$field_position",
                             false);
        QStringList names;
        for (query->First(); !query->Eof(); query->Next()) {
            names << query->FieldByName("N")->AsString().toLower();
        }
        return names;
    }

private slots:
    void initTestCase() {
        QnTest::InitEngine();
        m_dir = std::make_unique<QnTest::ProgramDir>();
        // A failure here makes Qt Test skip the remaining tests, so none of them runs without a
        // database.
        QVERIFY(m_dir->createDataModule());
    }

    void cleanupTestCase() { m_dir.reset(); }

    // Comment lines and the closing semicolons must go, line breaks and indentation inside a
    // statement must stay, and the text after the last semicolon must not yield an empty entry.
    void splitStatements() {
        const QString text =
            "-- comment\ncreate table a (\n  x integer\n);\n\n-- another\ncreate index i on a "
            "(x);\n";
        QCOMPARE(DatabaseCreator::SplitStatements(text),
                 QStringList({"create table a (\n  x integer\n)", "create index i on a (x)"}));
    }

    // Order matters as much as presence: an insert without a column list assigns by position, so
    // swapping aab_tipo and aab_descri would send the 1 of "values (1, 'Transformador')" to the
    // description.
    void columnsInTheirOrder_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("columns");
        QTest::newRow("aab") << "aab" << QStringList{"aab_tipo", "aab_descri"};
        QTest::newRow("aad") << "aad" << QStringList{"aad_fluido", "aad_descri"};
        QTest::newRow("aal") << "aal" << QStringList{"aal_cat"};
        QTest::newRow("aae") << "aae"
                             << QStringList{"aae_cli", "aae_razao", "aae_cnpj", "aae_tag_cap"};
        QTest::newRow("aaa") << "aaa"
                             << QStringList{"aaa_serie",      "aab_tipo",    "aaa_descri",
                                            "aae_cli",        "aaa_subest",  "aaa_fabricante",
                                            "aaa_fabricacao", "aad_fluido",  "aaa_potencia",
                                            "aaa_tensaop",    "aaa_tensaos", "aaa_vol",
                                            "aaa_data",       "aal_cat",     "aaa_unidpot",
                                            "aaa_tag"};
        QTest::newRow("aat") << "aat" << QStringList{"aat_id", "aat_nome", "aat_crq"};
    }

    void columnsInTheirOrder() {
        QFETCH(QString, table);
        QFETCH(QStringList, columns);
        QCOMPARE(columnsOf(table), columns);
    }

    void insertsWithoutColumnList() {
        exec("insert into aab values (1, 'Transformador')");
        exec("insert into aad values (1, 'Óleo Mineral Isolante')");
        exec("insert into aal values ('X')");
        auto query = services->RunSql(0, "select aad_descri from aad where aad_fluido = 1", false);
        QCOMPARE(query->Fields().at(0)->AsString(), QString("Óleo Mineral Isolante"));
        // 'X' was accepted just above, so the refusal of 'XY' can only come from its length.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, exec("insert into aal values ('XY')"));
    }

    // In each row the last statement must be refused and those before it must succeed. The aah and
    // aan duplicates differ outside the key, 30 against 40 for instance, which shows that the key
    // columns alone cause the refusal.
    void uniqueKeys_data() {
        QTest::addColumn<QStringList>("statements");
        QTest::newRow("aah pair") << QStringList{"insert into aah values ('A', 'Rigidez', 30)",
                                                 "insert into aah values ('A', 'Rigidez', 40)"};
        QTest::newRow("aan pair") << QStringList{
            "insert into aac (aac_amostra, aaa_serie, aac_tipo) values (10, 'S', 1)",
            "insert into aan (aac_amostra, aan_relatorio, aan_hidrogenio, aan_oxigenio, "
            "aan_nitrogenio, aan_metano, "
            "aan_monoxido, aan_dioxido, aan_etileno, aan_etano, aan_acetileno) values (10, 'R1', "
            "0,0,0,0,0,0,0,0,0)",
            "insert into aan (aac_amostra, aan_relatorio, aan_hidrogenio, aan_oxigenio, "
            "aan_nitrogenio, aan_metano, "
            "aan_monoxido, aan_dioxido, aan_etileno, aan_etano, aan_acetileno) values (10, 'R1', "
            "1,1,1,1,1,1,1,1,1)"};
        QTest::newRow("aas triple")
            << QStringList{"insert into aas (aaa_serie, aae_cli, aas_ctrl) values ('S', 1, 5)",
                           "insert into aas (aaa_serie, aae_cli, aas_ctrl) values ('S', 1, 5)"};
    }

    void uniqueKeys() {
        QFETCH(QStringList, statements);
        // Taking the last statement off leaves only the preparatory ones for the loop. For "aan
        // pair" that is the sample and its first report; an error in either fails the test instead
        // of passing for the expected refusal.
        const QString last = statements.takeLast();
        for (const QString& statement : statements) {
            exec(statement);
        }
        QVERIFY_THROWS_EXCEPTION(DatabaseError, exec(last));
    }

    // Only the sample is deleted, so a count of 0 proves the delete reached aao. Sample 20 stays
    // clear of sample 10, left behind by uniqueKeys.
    void deletingASampleTakesItsReports() {
        exec("insert into aac (aac_amostra, aaa_serie, aac_tipo) values (20, 'S', 1)");
        exec(
            "insert into aao (aac_amostra, aao_relatorio, aao_cor, aao_densidade, aao_rigidez1, "
            "aao_rigidez2, "
            "aao_acidez, aao_tensaointerfacial, aao_fatorpotencia, aao_teorpcb, aao_tensaolida, "
            "aao_teoragua) "
            "values (20, 'F1', 1,1,1,1,1,1,1,1,1,1)");
        exec("delete from aac where aac_amostra = 20");
        auto query = services->RunSql(0, "select count(*) from aao where aac_amostra = 20", false);
        QCOMPARE(query->Fields().at(0)->AsInteger(), 0);
    }

    // Staging number columns take the laboratory's unquoted numbers as numbers; a quoted
    // Brazilian text is refused rather than read as another number.
    void stagingNumberColumnsHoldNumbers() {
        exec(
            "Insert into tb_entrada_amostra (numeroid, fluido, tensao, volume, clienteid, "
            "categoria) values (1, 'Óleo', 13.8, 1234.5, '12', 'A');");
        auto query =
            services->RunSql(0, "select tensao, volume, clienteid from tb_entrada_amostra", false);
        QCOMPARE(query->FieldByName("TENSAO")->AsFloat(), 13.8);
        QCOMPARE(query->FieldByName("VOLUME")->AsFloat(), 1234.5);
        QCOMPARE(query->FieldByName("CLIENTEID")->AsString(), QString("12"));
        query.reset();
        // Caught by hand because the message is checked too: it has to quote the refused text, not
        // just report some database error.
        try {
            exec("Insert into tb_entrada_amostra (numeroid, volume) values (2, '1.234,5');");
            QFAIL("a Brazilian text was taken as a number");
        } catch (const DatabaseError& error) {
            QVERIFY2(error.Message().contains("conversion error from string \"1.234,5\""),
                     qPrintable(error.Message()));
        }
        exec("delete from tb_entrada_amostra");
    }

    void accentedTextRoundTrip_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("accents") << "Ação Elétrica Ltda — São João";
        QTest::newRow("cedilla and tilde") << "Çãõ ÂÊÔ àü";
        QTest::newRow("quote") << "D'Ávila";
    }

    // The text is bound as a parameter, so the apostrophe in D'Ávila needs no escaping. The length
    // check catches bytes stored as characters: D'Ávila has 7 characters but 8 bytes in UTF-8.
    void accentedTextRoundTrip() {
        QFETCH(QString, text);
        auto insert = services->NewQuery(0);
        // All data rows use id 1; matching on aat_id lets the second and third overwrite the first
        // instead of hitting a duplicate.
        insert->SetSQL(
            "update or insert into aat (aat_id, aat_nome) values (:id, :nome) matching (aat_id)");
        insert->SetParam("id", 1);
        insert->SetParam("nome", text);
        insert->ExecSQL();
        auto query = services->RunSql(
            0, "select aat_nome, char_length(aat_nome) as n from aat where aat_id = 1", false);
        QCOMPARE(query->FieldByName("AAT_NOME")->AsString(), text);
        QCOMPARE(query->FieldByName("N")->AsInteger(), text.size());
    }

    void catalogueListsEveryTable() {
        auto query = services->RunSql(
            0, "select rdb$relation_name from rdb$relations where rdb$flags = 1 ", false);
        QStringList names;
        for (query->First(); !query->Eof(); query->Next()) {
            names << query->Fields().at(0)->AsString().trimmed().toLower();
        }
        // Only absence fails, so additional tables in the schema do no harm. The second argument
        // names the missing table in the report.
        for (const char* table :
             {"aaa", "aab", "aac", "aad", "aae", "aah", "aal", "aan", "aao", "aas", "aat",
              "tb_entrada_amostra", "tb_cromatografia", "tb_cromatografia_hist",
              "tb_fisico_quimico", "tb_fisico_quimico_x", "tbfuncionarios", "tbclientes"}) {
            QVERIFY2(names.contains(table), table);
        }
    }

    void createRefusesAnExistingFile() {
        QVERIFY_THROWS_EXCEPTION(AppError,
                                 DatabaseCreator::Create(m_dir->file("Data/qn.fdb"), "x"));
    }
};

QTEST_MAIN(TestSchema)
#include "tst_schema.moc"
