#include "sync/usync.h"

#include "app/uAPI.h"
#include "app/uDM.h"
#include "platform/TDbConnection.h"
#include "platform/TQuery.h"
#include "sync/TSyncStatement.h"

#include <QCoreApplication>
#include <QDate>
#include <QHash>
#include <QSet>

#include <memory>

namespace {

const QStringList kGases{"hidrogenio", "oxigenio", "nitrogenio", "metano",   "monoxido",
                         "dioxido",    "etileno",  "etano",      "acetileno"};

// Values that arrive as text and go into number columns are bound as text and converted by the
// engine: a text that is no number (a number text of points only becomes an empty text) then
// fails its statement with the database's own message, as it would written into the statement.
QString asNumber(const QString& param) {
    return QStringLiteral("cast(:%1 as varchar(100))").arg(param);
}

// Number columns reach the conversion as their text form (see TSyncStatement::NumberText).
QVariant numberValue(const QString& stagingText) {
    return TAPI::NumberToSql(stagingText);
}

QVariant numberOrNullValue(const QString& stagingText) {
    const QString sql = TAPI::NullIfEmpty(TAPI::NumberToSql(stagingText));
    return sql == QLatin1String("null") ? QVariant() : QVariant(sql);
}

// The long texts of a staged sample or report are copied by the engine from the staging row
// (the first row of that sample and report number, which is the one the walk meets first)
// instead of travelling to the program and back: moving a text blob through the client costs
// more than all other values of the row together.
QString stagedReportText(const QString& table, const QString& sampleColumn,
                         const QString& reportColumn, const QString& textColumn) {
    return QStringLiteral(
               "(select first 1 coalesce(s.%4, '') from %1 s where s.%2 = :amostra and s.%3 = "
               ":relatorio)")
        .arg(table, sampleColumn, reportColumn, textColumn);
}

QVariant textOrNull(const QString& text) {
    return text.isEmpty() ? QVariant() : QVariant(text);
}

void processPendingMessages() {
    QCoreApplication::processEvents();
}

QString gasColumns(const QString& prefix) {
    QStringList columns;
    for (const QString& gas : kGases) {
        columns << prefix + gas;
    }
    return columns.join(QStringLiteral(", "));
}

QString gasValues() {
    QStringList values;
    for (const QString& gas : kGases) {
        values << asNumber(gas);
    }
    return values.join(QStringLiteral(", "));
}

QString historyKey(const QString& serial, const QString& client, const QString& control) {
    return serial + QChar(0x1f) + client + QChar(0x1f) + control;
}

// A staging client code compares with an integer aae_cli by its number when it is one.
QString clientKey(const QString& client) {
    bool ok = false;
    const int code = client.trimmed().toInt(&ok);
    return ok ? QString::number(code) : client;
}

}  // namespace

// The working state of one Execute: the lists of the local tables kept as in-memory indexes
// (updated as rows are inserted, which gives the same lookups as reading the tables again), the
// prepared statements, and the per-sample values.
class TSync::Run {
public:
    explicit Run(TSync& sync) : m_sync(sync), m_conn(dm->fbConn) {}

    void execute();
    // False when a failed sample could not be rolled back to its savepoint.
    bool sampleUndone() const { return m_sampleUndone; }

private:
    void readLists();
    void readSampleNumbers();
    void prepareStatements();
    void walkSamples();
    void processSample(TSyncStatement& sample);
    int fluidCode(const QString& fluid);
    int typeCode(const QString& type);
    void updateCategory(const QString& category);
    void updateParameters();
    void updateEquipment(TSyncStatement& sample, int fluid, int type);
    void storeSample(TSyncStatement& sample);
    // The statements and staging columns of one kind of report.
    struct ReportKind {
        TSyncStatement& stored;
        TSyncStatement& staged;
        TSyncStatement& insert;
        QString storedNumberColumn;
        QString stagedNumberColumn;
        QString issueDateColumn;
        QString testDateColumn;
        QStringList valueColumns;
    };
    void storeReports(const ReportKind& kind, const QVariant& sampleNumber);
    void storeChromatography(const QVariant& sampleNumber);
    void storePhysicoChemical(const QVariant& sampleNumber);
    void storeHistory(const QVariant& serial);

    TSync& m_sync;
    TDbConnection* m_conn;
    bool m_sampleUndone = true;

    QSet<QString> m_serials;                 // aaa_serie
    QHash<QString, int> m_types;             // aab_descri -> aab_tipo (first row wins)
    QHash<QString, int> m_fluids;            // aad_descri -> aad_fluido (first row wins)
    QSet<int> m_samples;                     // aac_amostra
    QSet<QString> m_categories;              // aal_cat
    QSet<QPair<QString, QString>> m_params;  // (aal_cat, aah_ensaio)
    QSet<QString> m_history;                 // (aaa_serie, aae_cli, aas_ctrl)
    // Categories whose staged parameters are all in aah: the staging table does not change
    // during a run, so looking again would find nothing new.
    QSet<QString> m_categoriesDone;

    QString m_categoryInForce;
    QVariant m_subStation;
    QVariant m_manufacturer;

    std::unique_ptr<TSyncStatement> m_insertFluid;
    std::unique_ptr<TSyncStatement> m_insertType;
    std::unique_ptr<TSyncStatement> m_insertCategory;
    std::unique_ptr<TSyncStatement> m_stagedParams;
    std::unique_ptr<TSyncStatement> m_insertParam;
    std::unique_ptr<TSyncStatement> m_insertEquipment;
    std::unique_ptr<TSyncStatement> m_insertSample;
    std::unique_ptr<TSyncStatement> m_storedCroma;
    std::unique_ptr<TSyncStatement> m_stagedCroma;
    std::unique_ptr<TSyncStatement> m_insertCroma;
    std::unique_ptr<TSyncStatement> m_storedFisico;
    std::unique_ptr<TSyncStatement> m_stagedFisico;
    std::unique_ptr<TSyncStatement> m_insertFisico;
    std::unique_ptr<TSyncStatement> m_stagedHistory;
    std::unique_ptr<TSyncStatement> m_insertHistory;
};

void TSync::SetStepText(const QString& text) {
    m_stepText = text;
    if (OnStep) {
        OnStep(*this);
    }
}

void TSync::SetSubStepText(const QString& text) {
    m_subStepText = text;
    if (OnSubStep) {
        OnSubStep(*this);
    }
}

void TSync::Execute() {
    TDbConnection* conn = dm->fbConn;
    // Inside a caller's transaction the caller commits; otherwise the run owns one.
    const bool ownTransaction = !conn->InTransaction();
    conn->StartTransaction();
    auto run = std::make_unique<Run>(*this);
    try {
        run->execute();
    } catch (...) {
        // Keep what the earlier samples stored; a sample that could not be undone alone takes
        // the whole run with it rather than stay half stored.
        const bool keepEarlierSamples = run->sampleUndone();
        run.reset();
        if (ownTransaction) {
            try {
                if (keepEarlierSamples) {
                    conn->Commit();
                } else {
                    conn->Rollback();
                }
            } catch (...) {
                conn->Rollback();
            }
        }
        throw;
    }
    run.reset();
    if (ownTransaction) {
        conn->Commit();
    }
}

void TSync::Run::execute() {
    m_sync.SetStepText(QStringLiteral("Abrindo arquivos locais"));
    readLists();
    m_sync.SetStepText(QStringLiteral("Obtendo informações do servidor"));
    if (m_sync.ReplaceExisting) {
        Api->RunSql(
            0,
            QStringLiteral(
                "delete from aac where aac_amostra in (select numeroid from tb_entrada_amostra )"),
            true);
        readSampleNumbers();
    }
    Api->RunSql(
        0,
        QStringLiteral(
            "insert into aae (aae_cli, aae_razao, aae_cnpj, aae_tag_cap) select a.codigo, "
            "substring(a.empresa from 1 for 40), substring(a.cnpj from 1 for 2)||substring(a.cnpj "
            "from 4 for 3)|| substring(a.cnpj from 8 for 3)||substring(a.cnpj from 12 for 4)|| "
            "substring(a.cnpj from 17 for 2), a.tag_caption from tbclientes a left join aae b on "
            "b.aae_cli = a.codigo where b.aae_cli is null; "),
        true);
    Api->RunSql(0,
                QStringLiteral("insert into aat (aat_id, aat_nome, aat_crq) select a.idcodigo, "
                               "a.nome, crq from tbfuncionarios a left join aat b on b.aat_id = "
                               "a.idcodigo where b.aat_id is null; "),
                true);
    prepareStatements();
    walkSamples();
}

void TSync::Run::readLists() {
    auto serials = Api->RunSql(0, QStringLiteral("select aaa_serie from aaa"), false);
    for (serials->First(); !serials->Eof(); serials->Next()) {
        m_serials.insert(serials->Fields().at(0)->AsString());
    }
    auto types = Api->RunSql(0, QStringLiteral("select aab_tipo, aab_descri from aab"), false);
    for (types->First(); !types->Eof(); types->Next()) {
        const QString name = types->Fields().at(1)->AsString();
        if (!m_types.contains(name)) {
            m_types.insert(name, types->Fields().at(0)->AsInteger());
        }
    }
    auto fluids = Api->RunSql(0, QStringLiteral("select aad_fluido, aad_descri from aad"), false);
    for (fluids->First(); !fluids->Eof(); fluids->Next()) {
        const QString name = fluids->Fields().at(1)->AsString();
        if (!m_fluids.contains(name)) {
            m_fluids.insert(name, fluids->Fields().at(0)->AsInteger());
        }
    }
    readSampleNumbers();
    auto categories = Api->RunSql(0, QStringLiteral("select aal_cat from aal"), false);
    for (categories->First(); !categories->Eof(); categories->Next()) {
        m_categories.insert(categories->Fields().at(0)->AsString());
    }
    auto params = Api->RunSql(0, QStringLiteral("select aal_cat, aah_ensaio from aah"), false);
    for (params->First(); !params->Eof(); params->Next()) {
        m_params.insert({params->Fields().at(0)->AsString(), params->Fields().at(1)->AsString()});
    }
    auto history =
        Api->RunSql(0, QStringLiteral("select aaa_serie, aae_cli, aas_ctrl from aas"), false);
    for (history->First(); !history->Eof(); history->Next()) {
        m_history.insert(historyKey(history->Fields().at(0)->AsString(),
                                    history->Fields().at(1)->AsString(),
                                    history->Fields().at(2)->AsString()));
    }
}

void TSync::Run::readSampleNumbers() {
    m_samples.clear();
    auto samples = Api->RunSql(0, QStringLiteral("select aac_amostra from aac"), false);
    for (samples->First(); !samples->Eof(); samples->Next()) {
        m_samples.insert(samples->Fields().at(0)->AsInteger());
    }
}

void TSync::Run::prepareStatements() {
    auto make = [this](const QString& sql) {
        return std::make_unique<TSyncStatement>(m_conn, sql);
    };
    m_insertFluid = make(QStringLiteral("insert into aad values (:fluido, :descri)"));
    m_insertType = make(QStringLiteral("insert into aab values (:tipo, :descri)"));
    m_insertCategory = make(QStringLiteral("insert into aal values (:cat)"));
    m_stagedParams = make(QStringLiteral(
        "select caracteristica, parametro from tb_fisico_quimico_x where classe = :classe"));
    m_insertParam =
        make(QStringLiteral("insert into aah (aal_cat, aah_ensaio, aah_parametro) values (:cat, "
                            ":ensaio, %1)")
                 .arg(asNumber(QStringLiteral("parametro"))));
    m_insertEquipment = make(
        QStringLiteral(
            "insert into aaa (aaa_serie, aab_tipo, aaa_descri, aae_cli, aaa_subest, "
            "aaa_fabricante, aaa_fabricacao, aad_fluido, aaa_potencia, aaa_tensaop, aaa_tensaos, "
            "aaa_vol, aaa_data, aal_cat, aaa_unidpot, aaa_tag) values (:serie, :tipo, :serie, %1, "
            ":subest, :fabricante, %2, :fluido, :potencia, %3, 0, %4, :data, :cat, :unidpot, "
            ":tag)")
            .arg(asNumber(QStringLiteral("cli")), asNumber(QStringLiteral("fabricacao")),
                 asNumber(QStringLiteral("tensao")), asNumber(QStringLiteral("volume"))));
    m_insertSample = make(
        QStringLiteral("insert into aac (aac_amostra, aaa_serie, aac_tipo, aac_data, "
                       "aac_amostragem, aac_tempamb, aac_tempamo, aac_tempoleo, aac_umidade, "
                       "aac_obs) values (:amostra, :serie, :tipo, :data, :amostragem, %1, %2, %3, "
                       "%4, (select first 1 case when char_length(s.observacoesRelatorio) = 0 then "
                       "null else s.observacoesRelatorio end from tb_entrada_amostra s where "
                       "s.numeroid = :amostra))")
            .arg(asNumber(QStringLiteral("tempamb")), asNumber(QStringLiteral("tempamo")),
                 asNumber(QStringLiteral("tempoleo")), asNumber(QStringLiteral("umidade"))));
    m_storedCroma =
        make(QStringLiteral("select aan_relatorio from aan where aac_amostra = :amostra"));
    m_stagedCroma =
        make(QStringLiteral(
                 "select amostra, dt_ensaio, relatorio, dt_relatorio, %1, criticidade, ideng from "
                 "tb_cromatografia where amostra = :amostra")
                 .arg(kGases.join(QStringLiteral(", "))));
    m_insertCroma = make(
        QStringLiteral("insert into aan (aac_amostra, aan_relatorio, aan_data, aan_dtensaio, %1, "
                       "aan_parecer, aan_recomen, aan_criticidade, aat_id) values (:amostra, "
                       ":relatorio, :data, :dtensaio, %2, %3, %4, %5, %6)")
            .arg(gasColumns(QStringLiteral("aan_")), gasValues(),
                 stagedReportText(QStringLiteral("tb_cromatografia"), QStringLiteral("amostra"),
                                  QStringLiteral("relatorio"), QStringLiteral("diagnostico")),
                 stagedReportText(QStringLiteral("tb_cromatografia"), QStringLiteral("amostra"),
                                  QStringLiteral("relatorio"), QStringLiteral("recomendacao")),
                 asNumber(QStringLiteral("criticidade")), asNumber(QStringLiteral("ideng"))));
    m_storedFisico =
        make(QStringLiteral("select aao_relatorio from aao where aac_amostra = :amostra"));
    m_stagedFisico =
        make(QStringLiteral("select numeroamostra, ensaio, numerorelatorio, datarelatorio, cor, "
                            "densidade, teor_agua, rigidez1, rigidez2, acidez, tensaointerfacial, "
                            "fatorpotencia, teor_pcb, tensao_lida, criticidade, ideng from "
                            "tb_fisico_quimico where numeroamostra = :amostra"));
    m_insertFisico =
        make(QStringLiteral(
                 "insert into aao (aac_amostra, aao_relatorio, aao_data, aao_dtensaio, aao_cor, "
                 "aao_densidade, aao_rigidez1, aao_rigidez2, aao_acidez, aao_tensaointerfacial, "
                 "aao_fatorpotencia, aao_teorpcb, aao_tensaolida, aao_teoragua, aao_parecer, "
                 "aao_recomen, aao_criticidade, aat_id) values (:amostra, :relatorio, :data, "
                 ":dtensaio, %1, %2, %3, %4, %5, %6, %7, %8, %9, %10, %11, %12, %13, %14)")
                 .arg(asNumber("cor"), asNumber("densidade"), asNumber("rigidez1"),
                      asNumber("rigidez2"), asNumber("acidez"), asNumber("tensaointerfacial"),
                      asNumber("fatorpotencia"), asNumber("teor_pcb"), asNumber("tensao_lida"))
                 .arg(asNumber("teor_agua"),
                      stagedReportText("tb_fisico_quimico", "numeroamostra", "numerorelatorio",
                                       "parecer"),
                      stagedReportText("tb_fisico_quimico", "numeroamostra", "numerorelatorio",
                                       "recomendacao"),
                      asNumber("criticidade"), asNumber("ideng")));
    m_stagedHistory = make(QStringLiteral(
        "select * from tb_cromatografia_hist where numserial = :serie and clienteid = :cli"));
    m_insertHistory = make(
        QStringLiteral("insert into aas (aaa_serie, aae_cli, aas_ctrl, aas_data, %1) values "
                       "(:serie, %2, :ctrl, :data, %3)")
            .arg(gasColumns(QStringLiteral("aas_")), asNumber(QStringLiteral("cli")), gasValues()));
}

void TSync::Run::walkSamples() {
    if (m_sync.ProgressBar) {
        auto count =
            Api->RunSql(0, QStringLiteral("select count(*) from tb_entrada_amostra"), false);
        m_sync.ProgressBar.SetMaximum(count->Fields().at(0)->AsInteger());
        processPendingMessages();
    }
    m_categoryInForce = QStringLiteral("X");
    // Read row by row: the batch may be large and is never held in memory as a whole.
    TSyncStatement samples(
        m_conn,
        QStringLiteral(
            "select a.numeroid, a.data, a.fluido, a.ensaio, a.numeroserie, a.equipamento, "
            "a.fabricante, a.local, a.potencia, a.tensao, a.amostragem, a.volume, a.unidpot, "
            "a.tag, a.temp_amb, a.temp_oleo, a.temp_oleo_amostra, a.umidade_rel_ar, "
            "a.categoria, a.ano, a.clienteid from tb_entrada_amostra a "));
    samples.Exec();
    while (samples.Next()) {
        m_subStation = QVariant();
        m_manufacturer = QVariant();
        m_sync.SetStepText(QStringLiteral("Processando amostra: ") +
                           samples.Text(QStringLiteral("numeroid")));
        if (m_sync.ProgressBar) {
            m_sync.ProgressBar.Advance();
            processPendingMessages();
        }
        const QVariant number = samples.Value(QStringLiteral("numeroid"));
        if (!number.isNull() && m_samples.contains(number.toInt())) {
            continue;
        }
        // Everything a sample creates is stored together or not at all.
        m_conn->ExecuteDirect(QStringLiteral("SAVEPOINT S1"));
        try {
            processSample(samples);
        } catch (...) {
            // The failure ends the run, and the in-memory lists end with it, so nothing the
            // undone sample put into them can be found by anyone.
            try {
                m_conn->ExecuteDirect(QStringLiteral("ROLLBACK TO SAVEPOINT S1"));
            } catch (...) {
                m_sampleUndone = false;
            }
            throw;
        }
        m_conn->ExecuteDirect(QStringLiteral("RELEASE SAVEPOINT S1"));
    }
}

void TSync::Run::processSample(TSyncStatement& sample) {
    m_sync.m_currentClient = sample.Text(QStringLiteral("clienteid"));

    m_sync.SetSubStepText(QStringLiteral("Atualizando Fluídos"));
    processPendingMessages();
    const int fluid = fluidCode(sample.Text(QStringLiteral("fluido")));

    m_sync.SetSubStepText(QStringLiteral("Atualizando Tipos de Equipamento"));
    const int type = typeCode(sample.Text(QStringLiteral("equipamento")));

    m_sync.SetSubStepText(QStringLiteral("Atualizando Categorias"));
    updateCategory(sample.Text(QStringLiteral("categoria")));

    m_sync.SetSubStepText(QStringLiteral("Atualizando Parâmetros Físico-químicos"));
    updateParameters();

    m_sync.SetSubStepText(QStringLiteral("Atualizando Sub-estações"));
    if (!sample.IsNull(QStringLiteral("local"))) {
        m_subStation = sample.Text(QStringLiteral("local")).left(15);
    }
    if (!sample.IsNull(QStringLiteral("fabricante"))) {
        m_manufacturer = sample.Text(QStringLiteral("fabricante")).left(15);
    }

    m_sync.SetSubStepText(QStringLiteral("Atualizando cadastro de equipamentos"));
    updateEquipment(sample, fluid, type);

    m_sync.SetSubStepText(QStringLiteral("Atualizando ensaios"));
    storeSample(sample);
    const QVariant number = sample.Value(QStringLiteral("numeroid"));
    storeChromatography(number);
    storePhysicoChemical(number);
    storeHistory(sample.Value(QStringLiteral("numeroserie")));
    m_samples.insert(number.toInt());
}

int TSync::Run::fluidCode(const QString& fluid) {
    const auto found = m_fluids.constFind(fluid);
    if (found != m_fluids.constEnd()) {
        return *found;
    }
    const int code = Api->NextCode(QStringLiteral("aad"), QStringLiteral("aad_fluido")).toInt();
    m_insertFluid->Bind(QStringLiteral("fluido"), code);
    m_insertFluid->Bind(QStringLiteral("descri"), fluid);
    m_insertFluid->Exec();
    m_fluids.insert(fluid, code);
    return code;
}

int TSync::Run::typeCode(const QString& type) {
    const auto found = m_types.constFind(type);
    if (found != m_types.constEnd()) {
        return *found;
    }
    const int code = Api->NextCode(QStringLiteral("aab"), QStringLiteral("aab_tipo")).toInt();
    m_insertType->Bind(QStringLiteral("tipo"), code);
    m_insertType->Bind(QStringLiteral("descri"), type);
    m_insertType->Exec();
    m_types.insert(type, code);
    return code;
}

void TSync::Run::updateCategory(const QString& category) {
    if (!category.isEmpty()) {
        m_categoryInForce = category;
    }
    if (!m_categories.contains(m_categoryInForce)) {
        m_insertCategory->Bind(QStringLiteral("cat"), m_categoryInForce);
        m_insertCategory->Exec();
        m_categories.insert(m_categoryInForce);
    }
}

void TSync::Run::updateParameters() {
    if (m_categoriesDone.contains(m_categoryInForce)) {
        return;
    }
    m_stagedParams->Bind(QStringLiteral("classe"), m_categoryInForce);
    m_stagedParams->Exec();
    while (m_stagedParams->Next()) {
        const QVariant characteristic = m_stagedParams->Value(QStringLiteral("caracteristica"));
        const QPair<QString, QString> key{m_categoryInForce, characteristic.toString()};
        if (m_params.contains(key)) {
            continue;
        }
        m_insertParam->Bind(QStringLiteral("cat"), m_categoryInForce);
        m_insertParam->Bind(QStringLiteral("ensaio"), characteristic);
        m_insertParam->Bind(QStringLiteral("parametro"),
                            numberValue(m_stagedParams->NumberText(QStringLiteral("parametro"))));
        m_insertParam->Exec();
        m_params.insert(key);
    }
    m_categoriesDone.insert(m_categoryInForce);
}

void TSync::Run::updateEquipment(TSyncStatement& sample, int fluid, int type) {
    const QString serial = sample.Text(QStringLiteral("numeroserie")).trimmed();
    if (m_serials.contains(serial)) {
        return;
    }
    const QString year = sample.Text(QStringLiteral("ano"));
    TSyncStatement& insert = *m_insertEquipment;
    insert.Bind(QStringLiteral("serie"), serial);
    insert.Bind(QStringLiteral("tipo"), type);
    insert.Bind(QStringLiteral("cli"), m_sync.m_currentClient);
    insert.Bind(QStringLiteral("subest"), m_subStation);
    insert.Bind(QStringLiteral("fabricante"), m_manufacturer);
    insert.Bind(QStringLiteral("fabricacao"), textOrNull(year));
    insert.Bind(QStringLiteral("fluido"), fluid);
    insert.Bind(QStringLiteral("potencia"), sample.Text(QStringLiteral("potencia")));
    insert.Bind(QStringLiteral("tensao"), numberValue(sample.NumberText(QStringLiteral("tensao"))));
    insert.Bind(QStringLiteral("volume"), numberValue(sample.NumberText(QStringLiteral("volume"))));
    insert.Bind(QStringLiteral("data"), QDate::currentDate());
    insert.Bind(QStringLiteral("cat"), m_categoryInForce);
    insert.Bind(QStringLiteral("unidpot"), sample.Text(QStringLiteral("unidpot")));
    insert.Bind(QStringLiteral("tag"), sample.Text(QStringLiteral("tag")));
    insert.Exec();
    m_serials.insert(serial);
}

void TSync::Run::storeSample(TSyncStatement& sample) {
    const QString kind = sample.Text(QStringLiteral("ensaio")).trimmed().toLower();
    TSyncStatement& insert = *m_insertSample;
    insert.Bind(QStringLiteral("amostra"), sample.Value(QStringLiteral("numeroid")));
    insert.Bind(QStringLiteral("serie"), sample.Text(QStringLiteral("numeroserie")));
    insert.Bind(QStringLiteral("tipo"), kind == QLatin1String("cromatografia") ? 1 : 2);
    insert.Bind(QStringLiteral("data"), QDate::currentDate());
    insert.Bind(QStringLiteral("amostragem"), sample.DateOrZero(QStringLiteral("amostragem")));
    insert.Bind(QStringLiteral("tempamb"),
                numberOrNullValue(sample.NumberText(QStringLiteral("temp_amb"))));
    insert.Bind(QStringLiteral("tempamo"),
                numberOrNullValue(sample.NumberText(QStringLiteral("temp_oleo"))));
    insert.Bind(QStringLiteral("tempoleo"),
                numberOrNullValue(sample.NumberText(QStringLiteral("temp_oleo_amostra"))));
    insert.Bind(QStringLiteral("umidade"),
                numberOrNullValue(sample.NumberText(QStringLiteral("umidade_rel_ar"))));
    insert.Exec();
}

// The reports of one kind staged for a sample and not yet stored for it are inserted.
void TSync::Run::storeReports(const ReportKind& kind, const QVariant& sampleNumber) {
    QSet<QString> stored;
    kind.stored.Bind(QStringLiteral("amostra"), sampleNumber);
    kind.stored.Exec();
    while (kind.stored.Next()) {
        stored.insert(kind.stored.Text(kind.storedNumberColumn));
    }
    kind.staged.Bind(QStringLiteral("amostra"), sampleNumber);
    kind.staged.Exec();
    while (kind.staged.Next()) {
        const QString report = kind.staged.Text(kind.stagedNumberColumn);
        if (stored.contains(report)) {
            continue;
        }
        kind.insert.Bind(QStringLiteral("amostra"), sampleNumber);
        kind.insert.Bind(QStringLiteral("relatorio"), kind.staged.Value(kind.stagedNumberColumn));
        kind.insert.Bind(QStringLiteral("data"), kind.staged.DateOrZero(kind.issueDateColumn));
        kind.insert.Bind(QStringLiteral("dtensaio"), kind.staged.DateOrZero(kind.testDateColumn));
        for (const QString& column : kind.valueColumns) {
            kind.insert.Bind(column, numberValue(kind.staged.NumberText(column)));
        }
        kind.insert.Bind(QStringLiteral("criticidade"),
                         kind.staged.Text(QStringLiteral("criticidade")));
        kind.insert.Bind(QStringLiteral("ideng"),
                         textOrNull(kind.staged.Text(QStringLiteral("ideng"))));
        kind.insert.Exec();
        stored.insert(report);
    }
}

void TSync::Run::storeChromatography(const QVariant& sampleNumber) {
    storeReports({*m_storedCroma, *m_stagedCroma, *m_insertCroma, QStringLiteral("aan_relatorio"),
                  QStringLiteral("relatorio"), QStringLiteral("dt_relatorio"),
                  QStringLiteral("dt_ensaio"), kGases},
                 sampleNumber);
}

void TSync::Run::storePhysicoChemical(const QVariant& sampleNumber) {
    static const QStringList kValues{
        "cor",           "densidade", "rigidez1",    "rigidez2", "acidez", "tensaointerfacial",
        "fatorpotencia", "teor_pcb",  "tensao_lida", "teor_agua"};
    storeReports({*m_storedFisico, *m_stagedFisico, *m_insertFisico,
                  QStringLiteral("aao_relatorio"), QStringLiteral("numerorelatorio"),
                  QStringLiteral("datarelatorio"), QStringLiteral("ensaio"), kValues},
                 sampleNumber);
}

void TSync::Run::storeHistory(const QVariant& serial) {
    TSyncStatement& staged = *m_stagedHistory;
    TSyncStatement& insert = *m_insertHistory;
    staged.Bind(QStringLiteral("serie"), serial);
    staged.Bind(QStringLiteral("cli"), m_sync.m_currentClient);
    staged.Exec();
    while (staged.Next()) {
        const QString client = staged.Text(QStringLiteral("clienteid"));
        const QString key = historyKey(staged.Text(QStringLiteral("numserial")), clientKey(client),
                                       staged.Text(QStringLiteral("ctrl")));
        if (m_history.contains(key)) {
            continue;
        }
        insert.Bind(QStringLiteral("serie"), staged.Value(QStringLiteral("numserial")));
        insert.Bind(QStringLiteral("cli"), client);
        insert.Bind(QStringLiteral("ctrl"), staged.Value(QStringLiteral("ctrl")));
        insert.Bind(QStringLiteral("data"), staged.DateOrZero(QStringLiteral("dthisto")));
        for (const QString& gas : kGases) {
            insert.Bind(gas, numberValue(staged.NumberText(gas)));
        }
        insert.Exec();
        m_history.insert(key);
    }
}
