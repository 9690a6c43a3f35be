/*
 * Holds the queries behind the analyses manager: the client's equipment, the two kinds of results
 * and the gas chart for the current equipment, and two export queries over all the client's
 * equipment. The constructor writes their SQL, declares their fields, hooks up the events and
 * binds the first interval. From then on two things drive them: a move in the equipment list
 * rebinds the serial through followEquipment, and a new interval rebinds the dates through
 * ApplyDateFilter. The interval is shared by every query except the equipment list, and a query
 * must have its parameters bound before it opens. Calculated columns are filled row by row from
 * cached gas histories and oil limits.
 */
#include "results/AnalysesManagerData.h"

#include "app/AppServices.h"
#include "app/ProgramConnections.h"
#include "platform/Clock.h"
#include "platform/DisplayFormat.h"
#include "platform/Field.h"
#include "platform/Query.h"
#include "results/Criticality.h"
#include "results/DgaGridColumns.h"

namespace {

constexpr auto S = FieldType::String;
constexpr auto I = FieldType::Integer;
constexpr auto F = FieldType::Float;
constexpr auto D = FieldType::Date;
constexpr auto M = FieldType::Memo;

// Must stay above kEntrada and kAmostragem: they copy it while the file's constants are being
// initialised, which happens in the order of definition.
const QString kDateFormat = QStringLiteral("dd/mm/yyyy");

// One row of the field tables below. The tables use designated initialisers, which must follow the
// order of these members, so reordering them breaks every table that names them.
struct FieldDef {
    const char* name;
    FieldType type;
    int size = 0;
    QString label = {};
    int width = 0;
    QString format = {};
    bool visible = true;
    bool required = false;
    QString mask = {};
    // Chooses DeclareCalculatedField in declare: such a field has no column in the SQL and gets
    // its value from an OnCalcFields handler.
    bool calculated = false;
    bool readOnly = false;
};

// Every property is set, also those a table leaves out, so a field ends up with the defaults of
// FieldDef and not with whatever the query would give it.
void declare(Query* query, const FieldDef& def) {
    const QString name = QString::fromLatin1(def.name);
    Field* field = def.calculated ? query->DeclareCalculatedField(name, def.type, def.size)
                                  : query->DeclareField(name, def.type, def.size);
    field->SetDisplayLabel(def.label);
    field->SetDisplayWidth(def.width);
    field->SetDisplayFormat(def.format);
    field->SetVisible(def.visible);
    field->SetRequired(def.required);
    field->SetEditMask(def.mask);
    field->SetReadOnly(def.readOnly);
}

// Adds to what the query already has, so it can be called again for the same query, as the
// constructor does for xlsFisico.
void declare(Query* query, std::initializer_list<FieldDef> defs) {
    for (const FieldDef& def : defs) {
        declare(query, def);
    }
}

// Puts a line break between the parts but none after the last, so callers that append more SQL add
// their own. An empty first part gives a leading break: {"", " where"} becomes a break followed by
// " where".
QString lines(std::initializer_list<const char*> parts) {
    QStringList result;
    for (const char* part : parts) {
        result << QString::fromUtf8(part);
    }
    return result.join(QLatin1Char('\n'));
}

// The last instant of the current month: only its date is bound.
QDateTime endOfThisMonth(const QDateTime& now) {
    // daysInMonth() takes care of month lengths and leap years: any day of a leap year's February
    // gives the 29th.
    const QDate date = now.date();
    return QDateTime(QDate(date.year(), date.month(), date.daysInMonth()), QTime(23, 59, 59, 999));
}

// The parent is handed on to the query, so the caller does not delete it. Without connections the
// query is still created, on a null connection, and its fields can be declared.
Query* newQuery(QObject* parent, const QString& name, const QString& sql) {
    auto* query = new Query(connections != nullptr ? connections->fbConn : nullptr, parent);
    query->setObjectName(name);
    query->SetSQL(sql);
    return query;
}

// The rows of a result table (`aan` or `aao`) in the interval, with their sample and technician,
// without the long texts: reading those for every row made large intervals slow, so they are
// read apart (longTextSql).
//
QString resultSql(const QString& resultColumns, const char* table, bool oneEquipment) {
    // The columns common to both result tables. The table name is put in by arg() at the very end,
    // over the whole text, so resultColumns must not bring a "%1" of its own.
    const QString select =
        lines({"select a.aac_amostra, a.aaa_serie, a.aac_tipo, a.aac_data, a.aac_amostragem,",
               "       a.aac_tempamb, a.aac_tempamo, a.aac_tempoleo, a.aac_umidade, a.aac_origem,",
               "       b.aat_id, d.aat_nome, d.aat_crq,"}) +
        QStringLiteral("\n       ") + resultColumns + QLatin1Char('\n');
    // The equipment is matched by serial and client together, since a serial alone could also fit
    // another client's equipment. The left join keeps results that have no technician; AAT_NOME
    // and AAT_CRQ are then null.
    const QString joins = lines({"       join aaa c", "         on c.aaa_serie = a.aaa_serie",
                                 "        and c.aae_cli = a.aae_cli", "       left join aat d",
                                 "         on d.aat_id = b.aat_id"});
    // The table name also serves as column prefix: "aan" turns %1_data into aan_data. This form
    // has no :serie parameter and covers all equipment of the client. In the other form the date
    // test sits in the where clause, so samples without a result drop out there despite the left
    // join, because their date is null.
    if (!oneEquipment) {
        return (select +
                lines({"  from aac a", "       join %1 b",
                       "         on b.aac_amostra = a.aac_amostra",
                       "       and b.%1_data between :de and :ate"}) +
                QLatin1Char('\n') + joins + QStringLiteral("\n where a.aae_cli = :codcli"))
            .arg(QLatin1String(table));
    }
    // One equipment: its samples first (by the serial's index), then their results by sample.
    // The left join keeps that order and "+ 0" keeps the engine off the date index; without them
    // it reads every result of the table and looks each one's sample up.
    return (select +
            lines({"  from aac a", "       left join %1 b",
                   "         on b.aac_amostra = a.aac_amostra"}) +
            QLatin1Char('\n') + joins +
            lines({"", " where a.aae_cli = :codcli", "   and a.aaa_serie = :serie",
                   "   and b.%1_data + 0 between :de and :ate"}))
        .arg(QLatin1String(table));
}

// The long texts of a result table's rows and of their samples, for the samples listed.
QString longTextSql(const char* table) {
    // The sample and report number are selected along with the texts because readLongTextsApart
    // names those two as the key that ties a text to its row.
    return lines({"select b.aac_amostra, b.%1_relatorio, b.%1_parecer, b.%1_recomen, a.aac_obs",
                  "  from aac a", "       join %1 b", "         on b.aac_amostra = a.aac_amostra",
                  " where b.aac_amostra in (:keys)"})
        .arg(QLatin1String(table));
}

// Shared by SqlFisico and SqlXlsFisico. declareFisico declares the fields for both, so a column
// added or removed here needs the same change there.
const char* const kFisicoColumns =
    "b.aao_relatorio, b.aao_data, b.aao_dtensaio, b.aao_cor, b.aao_densidade,\n"
    "       b.aao_teoragua, b.aao_rigidez1, b.aao_rigidez2, b.aao_acidez,\n"
    "       b.aao_tensaointerfacial, b.aao_fatorpotencia, b.aao_teorpcb, b.aao_tensaolida,\n"
    "       b.aao_criticidade";

void readLongTextsApart(Query* query, const char* table) {
    // The field names are declared in upper case, so "aan" gives AAN_PARECER and AAN_RECOMEN,
    // while the SQL keeps the lower-case name.
    const QString t = QString::fromLatin1(table).toUpper();
    // The first list holds the fields to fill, the second the key. The report number is part of
    // the key so that two results of one sample would not receive each other's texts.
    query->SetLongTextSource({t + "_PARECER", t + "_RECOMEN", QStringLiteral("AAC_OBS")},
                             {QStringLiteral("AAC_AMOSTRA"), t + "_RELATORIO"}, longTextSql(table));
}

// The sample columns shared by both result queries (and their export twins).
const FieldDef kEntrada{
    .name = "AAC_DATA", .type = D, .label = "Entrada", .format = kDateFormat, .required = true};
const FieldDef kAmostragem{.name = "AAC_AMOSTRAGEM",
                           .type = D,
                           .label = "Amostragem",
                           .format = kDateFormat,
                           .required = true};

// The name is kept as a bare pointer, so pass a literal. The label is converted from UTF-8 because
// the gas names carry accents.
FieldDef gas(const char* name, const char* label) {
    return {.name = name,
            .type = F,
            .label = QString::fromUtf8(label),
            .format = ",0",
            .required = true};
}

}  // namespace

// The equipment list is either lent by the caller or created here. A lent query gets this class's
// SQL, fields and event handlers, so whatever SQL it had before is replaced.
AnalysesManagerData::AnalysesManagerData(Query* equipment, QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("CEquipData"));
    if (equipment != nullptr) {
        IBrwSrc = equipment;
        m_borrowedEquipment = equipment;
        // Set before the SQL, whose :codcli has to be known as a parameter when IBrwSrcBeforeOpen
        // binds it.
        IBrwSrc->SetParamCheck(true);
        IBrwSrc->SetSQL(SqlIBrwSrc());
    } else {
        IBrwSrc = newQuery(this, QStringLiteral("IBrwSrc"), SqlIBrwSrc());
    }
    Croma = newQuery(this, QStringLiteral("Croma"), SqlCroma());
    Fisico = newQuery(this, QStringLiteral("Fisico"), SqlFisico());
    gCromato = newQuery(this, QStringLiteral("gCromato"), SqlGCromato());
    xlsCroma = newQuery(this, QStringLiteral("xlsCroma"), SqlXlsCroma());
    xlsFisico = newQuery(this, QStringLiteral("xlsFisico"), SqlXlsFisico());

    // The fields are declared before anything opens, and before the links and sort orders below
    // refer to them by name.
    declareEquipment();
    declareCroma(Croma);
    declareFisico(Fisico);
    declareGCromato();
    declareXlsCroma();
    declareFisico(xlsFisico);
    // The extra columns of SqlXlsFisico. AAO_FORA is declared for this query alone, and its
    // presence is what makes FisicoCalcFields check the row against the limits.
    declare(xlsFisico, {{.name = "AAC_AMOSTRA_1", .type = I, .required = true},
                        {.name = "AAA_TAG", .type = S, .size = 50, .label = "Série Cliente"},
                        {.name = "AAL_CAT", .type = S, .size = 10, .label = "Categoria"},
                        {.name = "AAO_FORA",
                         .type = S,
                         .size = 250,
                         .label = "Fora do especificado",
                         .calculated = true}});

    // These handlers hold a raw this, so the destructor has to take them off a lent query, which
    // can live longer than this object.
    IBrwSrc->BeforeOpen = [this](Query&) { IBrwSrcBeforeOpen(); };
    IBrwSrc->AfterOpen = [this](Query&) { IBrwSrcAfterOpen(); };
    IBrwSrc->AfterScroll = [this](Query&) { IBrwSrcAfterScroll(); };
    // The result and chart queries read the current equipment's rows only: a query by serial
    // that the engine answers from an index, run again when another equipment becomes current.
    connect(IBrwSrc, &Query::CurrentChanged, this, &AnalysesManagerData::followEquipment);
    // One move may raise both signals. The second call finds the serial already bound and skips
    // the query, so nothing runs twice.
    connect(IBrwSrc, &Query::RowsReset, this, &AnalysesManagerData::followEquipment);

    // The result and chart queries show the rows of the selected equipment only, filtering the
    // fetched rows as the equipment grid moves.
    for (Query* detail : {Croma, Fisico, gCromato}) {
        // The export queries are left out of this link, because they list every equipment of the
        // client whichever one is current.
        detail->SetMasterSource(IBrwSrc, QStringLiteral("AAA_SERIE"), QStringLiteral("AAA_SERIE"));
    }
    // None of these queries has an order by clause; their order is set here. Results come by
    // equipment and then by test date.
    Croma->SetSortedFields(QStringLiteral("AAA_SERIE;AAN_DTENSAIO"));
    Fisico->SetSortedFields(QStringLiteral("AAA_SERIE;AAO_DTENSAIO"));
    gCromato->SetSortedFields(QStringLiteral("AAA_SERIE"));
    xlsCroma->SetSortedFields(QStringLiteral("AAA_SERIE;AAN_DTENSAIO"));
    xlsFisico->SetSortedFields(QStringLiteral("AAA_SERIE;AAO_DTENSAIO"));

    // gCromato is in neither group, as the chart selects no long texts.
    for (Query* query : {Croma, xlsCroma}) {
        readLongTextsApart(query, "aan");
    }
    for (Query* query : {Fisico, xlsFisico}) {
        readLongTextsApart(query, "aao");
    }

    // The handlers work on the query they are given, so the grid query and its export twin share
    // one handler.
    Croma->OnCalcFields = [this](Query& query) { CromaCalcFields(query); };
    Fisico->OnCalcFields = [this](Query& query) { FisicoCalcFields(query); };
    xlsCroma->OnCalcFields = [this](Query& query) { CromaCalcFields(query); };
    xlsFisico->OnCalcFields = [this](Query& query) { FisicoCalcFields(query); };

    // The clock is read once, so both ends belong to the same moment. On 15 March the interval
    // runs from 15 December to 31 March. addMonths falls back to the last valid day when the
    // target month is shorter.
    const QDateTime now = Clock::Now();
    m_dateFrom = now.addMonths(-3);
    m_dateTo = endOfThisMonth(now);
    // Binds the starting interval so that each query can be opened directly. The equipment list is
    // not among them: it has no dates and gets its client when it opens.
    for (Query* query : {Croma, Fisico, gCromato, xlsCroma, xlsFisico}) {
        bindDates(query);
    }
}

// Clears the handlers that captured this. The signal connections need no such step, since Qt drops
// them with the receiver, and an equipment list created here is a child of this object.
AnalysesManagerData::~AnalysesManagerData() {
    if (m_borrowedEquipment) {
        m_borrowedEquipment->BeforeOpen = nullptr;
        m_borrowedEquipment->AfterOpen = nullptr;
        m_borrowedEquipment->AfterScroll = nullptr;
    }
}

// Type, fluid and client are inner joins, so equipment that lacks one of them does not appear in
// the list. :codcli is the only parameter.
QString AnalysesManagerData::SqlIBrwSrc() {
    return lines({"select a.aaa_serie, a.aab_tipo, b.aab_descri, a.aaa_descri,",
                  "       a.aaa_fabricante, a.aad_fluido, d.aad_descri, a.aae_cli,",
                  "       e.aae_razao, e.aae_cnpj, a.aal_cat, a.aaa_subest,",
                  "       a.aaa_fabricacao, a.aaa_potencia, a.aaa_tensaop, a.aaa_tensaos,",
                  "       a.aaa_vol, a.aaa_data, a.aaa_tag, e.aae_tag_cap, a.aaa_unidpot",
                  "  from aaa a", "       join aab b", "         on b.aab_tipo = a.aab_tipo",
                  "       join aad d", "         on d.aad_fluido = a.aad_fluido",
                  "       join aae e", "         on e.aae_cli = a.aae_cli       ",
                  "where a.aae_cli = :codcli"});
}

// Selects the columns that declareCroma declares, apart from the calculated fields and the long
// texts, which arrive separately.
QString AnalysesManagerData::SqlCroma() {
    return resultSql(
        "b.aan_relatorio, b.aan_data, b.aan_dtensaio, b.aan_hidrogenio, b.aan_oxigenio,\n"
        "       b.aan_nitrogenio, b.aan_metano, b.aan_monoxido, b.aan_dioxido, b.aan_etileno,\n"
        "       b.aan_etano, b.aan_acetileno, b.aan_criticidade",
        "aan", true);
}

QString AnalysesManagerData::SqlFisico() {
    return resultSql(kFisicoColumns, "aao", true);
}

QString AnalysesManagerData::SqlCromaLongTexts() {
    return longTextSql("aan");
}

QString AnalysesManagerData::SqlFisicoLongTexts() {
    return longTextSql("aao");
}

// Some gases are scaled so that the values come closer together: a stored 500 of aan_monoxido
// comes back as 5 and 3000 of aan_dioxido as 3. The aliases keep the original names, so do not mix
// these values with those of Croma, which are unscaled.
QString AnalysesManagerData::SqlGCromato() {
    return lines(
        {"select b.aan_dtensaio, b.aan_monoxido / 100 as aan_monoxido,",
         "       b.aan_hidrogenio, b.aan_metano, b.aan_etileno, b.aan_etano,",
         "       b.aan_acetileno, b.aan_oxigenio / 1000 as aan_oxigenio, a.aaa_serie,",
         "       b.aan_nitrogenio / 1000 as aan_nitrogenio, b.aan_dioxido / 1000 as aan_dioxido",
         "  from aac a", "       left join aan b", "         on b.aac_amostra = a.aac_amostra",
         "       join aaa c", "         on c.aaa_serie = a.aaa_serie",
         "        and c.aae_cli = a.aae_cli", " where a.aae_cli = :codcli",
         "   and a.aaa_serie = :serie", "   and b.aan_data + 0 between :de and :ate"});
}

// Has its own column list, with the client's tag and without the technician, and its own field
// table in declareXlsCroma; change the two together. The date test is part of the inner join, and
// there is no :serie, so all equipment is covered.
QString AnalysesManagerData::SqlXlsCroma() {
    return lines(
        {"select a.AAC_AMOSTRA, a.AAA_SERIE, c.AAA_TAG, a.AAC_DATA, a.AAC_AMOSTRAGEM, "
         "a.AAC_TEMPAMO, a.AAC_TEMPAMB,",
         "       a.AAC_TEMPOLEO, a.AAC_UMIDADE, b.AAN_HIDROGENIO, b.AAN_OXIGENIO, "
         "b.AAN_NITROGENIO, b.AAN_METANO,",
         "       b.AAN_MONOXIDO, b.AAN_DIOXIDO, b.AAN_ETILENO, b.AAN_ETANO, "
         "b.AAN_ACETILENO,",
         "       b.AAN_RELATORIO, b.AAN_DATA, b.AAN_DTENSAIO, b.AAN_CRITICIDADE", "  from aac a",
         "       join aan b", "         on b.aac_amostra = a.aac_amostra",
         "       and b.aan_data between :de and :ate", "       join aaa c",
         "         on c.aaa_serie = a.aaa_serie", "        and c.aae_cli = a.aae_cli",
         "       left join aat d", "         on d.aat_id = b.aat_id",
         " where a.aae_cli = :codcli"});
}

// The inner arg() fills in the columns first, so only the table placeholders of resultSql remain
// for its own arg(). The category is selected because each row has to be checked against the
// limits of its own equipment.
QString AnalysesManagerData::SqlXlsFisico() {
    return resultSql(
        QStringLiteral("%1,\n       b.aac_amostra as aac_amostra_1, c.aaa_tag, c.aal_cat")
            .arg(QLatin1String(kFisicoColumns)),
        "aao", false);
}

// The label of AAA_TAG holds only until the first opening, when IBrwSrcAfterOpen replaces it with
// the client's caption. The mask of AAE_CNPJ has 2 + 3 + 3 + 4 + 2 = 14 digit places, matching the
// field's size.
void AnalysesManagerData::declareEquipment() {
    declare(IBrwSrc,
            {{.name = "AAA_SERIE",
              .type = S,
              .size = 25,
              .label = "Série",
              .width = 20,
              .required = true},
             {.name = "AAA_TAG", .type = S, .size = 50, .label = "Tag", .width = 20},
             {.name = "AAA_FABRICANTE", .type = S, .size = 60, .label = "Fabricante", .width = 15},
             {.name = "AAA_FABRICACAO", .type = I, .label = "Fabricação", .width = 10},
             {.name = "AAA_SUBEST", .type = S, .size = 80, .label = "Subestação", .width = 25},
             {.name = "AAB_TIPO",
              .type = I,
              .label = "Código do Tipo de Equipamento",
              .visible = false,
              .required = true},
             {.name = "AAB_DESCRI", .type = S, .size = 60, .label = "Equipamento", .width = 22},
             {.name = "AAA_DESCRI",
              .type = S,
              .size = 60,
              .label = "Descrição",
              .width = 36,
              .required = true},
             {.name = "AAD_FLUIDO",
              .type = I,
              .label = "Código do Fluido",
              .width = 13,
              .visible = false,
              .required = true},
             {.name = "AAD_DESCRI", .type = S, .size = 60, .label = "Fluido", .width = 25},
             {.name = "AAA_VOL",
              .type = F,
              .label = "Volume",
              .width = 12,
              .format = "0",
              .required = true},
             {.name = "AAE_CLI",
              .type = I,
              .label = "Cliente",
              .width = 12,
              .visible = false,
              .required = true},
             {.name = "AAE_RAZAO",
              .type = S,
              .size = 40,
              .label = "Razão Social",
              .width = 48,
              .visible = false},
             {.name = "AAE_CNPJ",
              .type = S,
              .size = 14,
              .label = "C.N.P.J.",
              .width = 17,
              .visible = false,
              .mask = "99.999.999/9999-99;0;"},
             {.name = "AAL_CAT",
              .type = S,
              .size = 1,
              .label = "Categoria",
              .width = 12,
              .required = true},
             {.name = "AAA_TENSAOP",
              .type = F,
              .label = "Tensão Primária",
              .width = 16,
              .format = ",0.#0",
              .required = true},
             {.name = "AAA_TENSAOS",
              .type = F,
              .label = "Tensão Secundária",
              .width = 16,
              .format = ",0.#0",
              .required = true},
             {.name = "AAA_POTENCIA",
              .type = S,
              .size = 10,
              .label = "Potência",
              .width = 16,
              .required = true},
             {.name = "AAA_DATA",
              .type = D,
              .label = "Data",
              .width = 12,
              .format = kDateFormat,
              .visible = false,
              .required = true},
             {.name = "AAE_TAG_CAP", .type = S, .size = 20, .visible = false},
             {.name = "AAA_UNIDPOT", .type = S, .size = 3, .visible = false, .required = true}});
}

// The IEEE and Duval fields exist in this table but not in declareXlsCroma; CromaCalcFields looks
// for them before it computes anything from the gases. The texts AAN_PARECER, AAN_RECOMEN and
// AAC_OBS are declared although SqlCroma does not select them, because the long text source fills
// them.
void AnalysesManagerData::declareCroma(Query* query) {
    declare(
        query,
        {{.name = "AAN_CRITICIDADE_DESC",
          .type = S,
          .size = 25,
          .label = "Criticidade",
          .width = 15,
          .calculated = true},
         // The program's own reading of the gases, beside the laboratory's criticality.
         {.name = "AAN_IEEE",
          .type = S,
          .size = 5,
          .label = "IEEE",
          .width = 6,
          .calculated = true},
         {.name = "AAN_DUVAL",
          .type = S,
          .size = 2,
          .label = "Duval",
          .width = 6,
          .calculated = true},
         {.name = "AAN_IEEE_STATUS", .type = I, .visible = false, .calculated = true},
         {.name = "AAN_DGA_DICA", .type = S, .size = 400, .visible = false, .calculated = true},
         {.name = "AAN_DISCORDANCIA", .type = I, .visible = false, .calculated = true},
         {.name = "AAC_AMOSTRA", .type = I, .label = "Amostra", .visible = false, .required = true},
         {.name = "AAA_SERIE", .type = S, .size = 25, .visible = false, .required = true},
         {.name = "AAC_TIPO", .type = I, .visible = false, .required = true},
         kEntrada,
         kAmostragem,
         {.name = "AAN_RELATORIO", .type = S, .size = 30, .label = "Relatório", .required = true},
         {.name = "AAN_DATA",
          .type = D,
          .label = "Emissão",
          .format = kDateFormat,
          .required = true},
         {.name = "AAN_DTENSAIO",
          .type = D,
          .label = "Ensaio",
          .format = kDateFormat,
          .required = true},
         gas("AAN_HIDROGENIO", "Hidrogênio (H2)"),
         gas("AAN_OXIGENIO", "Oxigênio (O2)"),
         gas("AAN_NITROGENIO", "Nitrogênio (N2)"),
         gas("AAN_METANO", "Metano (CH4)"),
         gas("AAN_MONOXIDO", "Monóxido de Carbono (CO)"),
         gas("AAN_DIOXIDO", "Dióxido de Carbono (CO2)"),
         gas("AAN_ETILENO", "Etileno (C2H4)"),
         gas("AAN_ETANO", "Etano (C2H6)"),
         gas("AAN_ACETILENO", "Acetileno (C2H2)"),
         {.name = "AAN_PARECER", .type = M, .label = "Parecer", .visible = false},
         {.name = "AAN_RECOMEN", .type = M, .label = "Recomendações", .visible = false},
         {.name = "AAC_ORIGEM", .type = I, .visible = false},
         {.name = "AAC_TEMPAMO", .type = F, .label = "Temperatura Amostragem", .visible = false},
         {.name = "AAC_TEMPAMB", .type = F, .visible = false},
         {.name = "AAC_TEMPOLEO", .type = F, .visible = false},
         {.name = "AAC_UMIDADE", .type = F, .visible = false},
         {.name = "AAC_OBS", .type = M, .visible = false},
         {.name = "AAT_ID", .type = I, .visible = false},
         {.name = "AAT_NOME", .type = S, .size = 60, .visible = false, .required = true},
         {.name = "AAT_CRQ", .type = S, .size = 15, .visible = false},
         {.name = "AAN_CRITICIDADE", .type = I, .visible = false}});
}

// Serves the grid query and the export query alike, so a change of label or visibility shows in
// both. AAO_CRITICIDADE holds the stored code and stays hidden; the calculated
// AAO_CRITICIDADE_DESC shows its label.
void AnalysesManagerData::declareFisico(Query* query) {
    auto value = [](const char* name, const char* label, const char* format) {
        return FieldDef{.name = name,
                        .type = F,
                        .label = QString::fromUtf8(label),
                        .format = QString::fromLatin1(format),
                        .required = true};
    };
    declare(
        query,
        {{.name = "AAO_CRITICIDADE_DESC",
          .type = S,
          .size = 25,
          .label = "Criticidade",
          .width = 15,
          .calculated = true},
         {.name = "AAC_AMOSTRA", .type = I, .label = "Amostra", .visible = false, .required = true},
         kEntrada,
         kAmostragem,
         {.name = "AAO_RELATORIO", .type = S, .size = 30, .label = "Relatório", .required = true},
         {.name = "AAO_DATA",
          .type = D,
          .label = "Emissão",
          .format = kDateFormat,
          .required = true},
         {.name = "AAO_DTENSAIO",
          .type = D,
          .label = "Ensaio",
          .format = kDateFormat,
          .required = true},
         value("AAO_COR", "Cor", ",0.0"),
         value("AAO_DENSIDADE", "Densidade", ",0.##0"),
         value("AAO_TEORAGUA", "Teor Água", "0"),
         value("AAO_RIGIDEZ1", "Rigidez NBR-6869", "0"),
         value("AAO_RIGIDEZ2", "Rigidez NBR IEC-60156", "0"),
         value("AAO_ACIDEZ", "Acidez", ",0.#0"),
         value("AAO_TENSAOINTERFACIAL", "Tensão Interfacial", "0"),
         value("AAO_FATORPOTENCIA", "Potência", ",0.#0"),
         value("AAO_TEORPCB", "Teor de PCB", ",0.0"),
         {.name = "AAO_TENSAOLIDA",
          .type = F,
          .label = "Tensão Lida",
          .format = "0",
          .visible = false,
          .required = true},
         {.name = "AAO_PARECER", .type = M, .label = "Diagnóstico", .visible = false},
         {.name = "AAO_RECOMEN", .type = M, .label = "Recomendação", .visible = false},
         {.name = "AAA_SERIE", .type = S, .size = 25, .visible = false, .required = true},
         {.name = "AAC_TIPO", .type = I, .visible = false, .required = true},
         {.name = "AAC_ORIGEM", .type = I, .visible = false},
         {.name = "AAC_TEMPAMO", .type = F, .visible = false},
         {.name = "AAC_TEMPAMB", .type = F, .visible = false},
         {.name = "AAC_TEMPOLEO", .type = F, .visible = false},
         {.name = "AAC_UMIDADE", .type = F, .visible = false},
         {.name = "AAC_OBS", .type = M, .visible = false},
         {.name = "AAT_ID", .type = I, .visible = false},
         {.name = "AAT_NOME", .type = S, .size = 60, .visible = false, .required = true},
         {.name = "AAT_CRQ", .type = S, .size = 15, .visible = false},
         {.name = "AAO_CRITICIDADE", .type = I, .visible = false}});
}

// Follows the select list of SqlGCromato. AAA_SERIE is not a charted value but is needed for the
// link to the equipment list and for the sort order.
void AnalysesManagerData::declareGCromato() {
    auto value = [](const char* name, bool readOnly = false) {
        return FieldDef{.name = name, .type = F, .format = ",0", .readOnly = readOnly};
    };
    declare(gCromato, {{.name = "AAN_DTENSAIO", .type = D},
                       value("AAN_MONOXIDO"),
                       value("AAN_HIDROGENIO"),
                       value("AAN_METANO"),
                       value("AAN_ETILENO"),
                       value("AAN_ETANO"),
                       value("AAN_ACETILENO"),
                       value("AAN_OXIGENIO", true),
                       {.name = "AAA_SERIE", .type = S, .size = 25},
                       value("AAN_NITROGENIO", true),
                       value("AAN_DIOXIDO", true)});
}

// Unlike in the grid, the long texts, temperatures and humidity are visible and labelled here. The
// tag's label is fixed and does not follow the client's caption as in the equipment list.
void AnalysesManagerData::declareXlsCroma() {
    declare(
        xlsCroma,
        {{.name = "AAN_CRITICIDADE_DESC",
          .type = S,
          .size = 25,
          .label = "Criticidade",
          .calculated = true},
         {.name = "AAC_AMOSTRA", .type = I, .label = "Amostra", .visible = false},
         {.name = "AAA_SERIE", .type = S, .size = 25, .label = "Série", .visible = false},
         {.name = "AAA_TAG", .type = S, .size = 50, .label = "Série Cliente"},
         kEntrada,
         kAmostragem,
         {.name = "AAN_RELATORIO", .type = S, .size = 30, .label = "Relatório", .required = true},
         {.name = "AAN_DATA",
          .type = D,
          .label = "Emissão",
          .format = kDateFormat,
          .required = true},
         {.name = "AAN_DTENSAIO",
          .type = D,
          .label = "Ensaio",
          .format = kDateFormat,
          .required = true},
         gas("AAN_HIDROGENIO", "Hidrogênio (H2)"),
         gas("AAN_OXIGENIO", "Oxigênio (O2)"),
         gas("AAN_NITROGENIO", "Nitrogênio (N2)"),
         gas("AAN_METANO", "Metano (CH4)"),
         gas("AAN_MONOXIDO", "Monóxido de Carbono (CO)"),
         gas("AAN_DIOXIDO", "Dióxido de Carbono (CO2)"),
         gas("AAN_ETILENO", "Etileno (C2H4)"),
         gas("AAN_ETANO", "Etano (C2H6)"),
         gas("AAN_ACETILENO", "Acetileno (C2H2)"),
         {.name = "AAN_PARECER", .type = M, .label = "Parecer"},
         {.name = "AAN_RECOMEN", .type = M, .label = "Recomendações"},
         {.name = "AAC_TEMPAMO", .type = F, .label = "Temperatura Amostragem"},
         {.name = "AAC_TEMPAMB", .type = F, .label = "Temperatura Ambiente"},
         {.name = "AAC_TEMPOLEO", .type = F, .label = "Temperatura do Óleo"},
         {.name = "AAC_UMIDADE", .type = F, .label = "Umidade Relativa do Ar"},
         {.name = "AAC_OBS", .type = M, .label = "Observações"},
         // The code behind "Criticidade", so that the export writes its label.
         {.name = "AAN_CRITICIDADE",
          .type = I,
          .label = "Código da Criticidade",
          .visible = false}});
}

// The result, chart and export queries hold the active client's rows only.
void AnalysesManagerData::bindDates(Query* query) const {
    // Only the dates are bound, so the times of day in the interval have no effect; BETWEEN
    // includes both end dates. Binding does not run the query, which is left to the caller.
    // boundToInterval compares the same three parameters, so a new one has to be added in both
    // places.
    query->SetParam(QStringLiteral("de"), m_dateFrom.date());
    query->SetParam(QStringLiteral("ate"), m_dateTo.date());
    query->SetParam(QStringLiteral("codcli"), activeClient());
}

// An open query whose bound dates do not change holds the rows a re-run would fetch again
// (nothing writes the database while the manager is open), so only the others re-run: entering a
// grid costs nothing, a new interval re-runs what is open.
void AnalysesManagerData::ApplyDateFilter() {
    // Collects the queries to re-run while their old parameters can still be compared.
    QList<Query*> stale;
    for (Query* query : {Croma, gCromato, Fisico, xlsCroma, xlsFisico}) {
        // Has to come before bindDates, after which every query would match the interval and none
        // would be found stale. Closed queries are bound as well, so they open later with the
        // right interval.
        if (query->Active() && !boundToInterval(query)) {
            stale << query;
        }
        bindDates(query);
    }
    // Runs only after all five queries are bound, so anything that reacts to a refresh finds the
    // same interval everywhere.
    for (Query* query : {Croma, Fisico, xlsCroma, xlsFisico, gCromato}) {
        if (stale.contains(query)) {
            query->Refresh();
        }
    }
}

// Compares with the types that bindDates stores, a QDate or an int in a QVariant. A change of the
// active client also makes a query stale, not only new dates.
bool AnalysesManagerData::boundToInterval(const Query* query) const {
    return query->Param(QStringLiteral("de")) == QVariant(m_dateFrom.date()) &&
           query->Param(QStringLiteral("ate")) == QVariant(m_dateTo.date()) &&
           query->Param(QStringLiteral("codcli")) == QVariant(activeClient());
}

int AnalysesManagerData::activeClient() {
    // Without services the client is 0, and the queries are bound to that code.
    return services != nullptr ? services->Info.Code() : 0;
}

// Tells whether the interval changed. Times of day count in this comparison but not in the
// queries: a change of hour alone returns true, yet ApplyDateFilter finds the same dates bound and
// re-runs nothing.
bool AnalysesManagerData::ChangeInterval(const QDateTime& from, const QDateTime& to) {
    if (from == m_dateFrom && to == m_dateTo) {
        return false;
    }
    m_dateFrom = from;
    m_dateTo = to;
    ApplyDateFilter();
    return true;
}

void AnalysesManagerData::Reload() {
    // The current equipment by its serial: equipment stored since may come before it.
    const QString serial = IBrwSrc->Active() && !IBrwSrc->IsEmpty()
                               ? IBrwSrc->FieldByName(QStringLiteral("AAA_SERIE"))->AsString()
                               : QString();
    // The equipment list comes first, since the current equipment decides which rows the result
    // queries read. Queries that were never opened stay closed, so a reload does not fetch export
    // rows nobody asked for.
    for (Query* query : {IBrwSrc, Croma, Fisico, xlsCroma, xlsFisico, gCromato}) {
        if (query->Active()) {
            query->Refresh();
        }
    }
    // Goes back to the remembered equipment after the refresh; if that moves the current row, the
    // result queries follow through the signals.
    if (!serial.isEmpty()) {
        IBrwSrc->Locate(QStringLiteral("AAA_SERIE"), serial, false);
    }
}

// Both ends must reach the limits for the text without dates. An interval that is open on one side
// only is written out with its two dates.
QString AnalysesManagerData::IntervalText() const {
    // "Todas as Datas" spans from 1800 to 2800: no date a user would read.
    if (m_dateFrom.date() <= QDate(1800, 1, 1) && m_dateTo.date() >= QDate(2800, 12, 31)) {
        return QStringLiteral("Amostras de todas as datas");
    }
    return QStringLiteral("Amostras compreendidas entre: ") +
           DisplayFormat::FormatDateTime(kDateFormat, m_dateFrom) + QStringLiteral(" e ") +
           DisplayFormat::FormatDateTime(kDateFormat, m_dateTo);
}

// Reads back the label that IBrwSrcAfterOpen set, so callers get the client's own name for the
// column; before the first opening it is still "Tag".
QString AnalysesManagerData::TagCaption() const {
    return IBrwSrc->FieldByName(QStringLiteral("AAA_TAG"))->DisplayLabel();
}

// Lists each serial of the active client that has a result with this report number, sorted, or
// nothing when there is none. The interval plays no part, so a report outside the dates shown is
// found too. Needs connections to exist, as it is used here without a test.
QStringList AnalysesManagerData::SerialsWithReport(const QString& table, const QString& number) {
    Query query(connections->fbConn);
    query.SetSQL(QStringLiteral("select distinct s.aaa_serie"
                                "  from aac s"
                                "       join %1 r"
                                "         on r.aac_amostra = s.aac_amostra"
                                " where s.aae_cli = :client and r.%1_relatorio = :number"
                                " order by 1")
                     .arg(table));
    // The table name becomes part of the SQL text, where "aan" gives aan_relatorio, because a
    // parameter cannot stand for a table or column. The client and the number are values and are
    // bound.
    query.SetParam(QStringLiteral("client"), activeClient());
    query.SetParam(QStringLiteral("number"), number);
    query.Open();
    QStringList serials;
    query.ForEachRowQuietly([&] {
        serials << query.FieldByName(QStringLiteral("AAA_SERIE"))->AsString();
        return true;
    });
    return serials;
}

// Reads the client afresh at each opening, so the list does not depend on who was active at
// construction.
void AnalysesManagerData::IBrwSrcBeforeOpen() {
    IBrwSrc->SetParam(QStringLiteral("codcli"), activeClient());
}

// All rows belong to the active client, so the first row carries the client's caption.
void AnalysesManagerData::IBrwSrcAfterOpen() {
    m_fisicoLimits.Clear();  // the limits may have come with new data
    const QString caption = IBrwSrc->IsEmpty()
                                ? QString()
                                : IBrwSrc->FieldByName(QStringLiteral("AAE_TAG_CAP"))->AsString();
    // A caption that is empty or only blanks would leave the column without a heading, so the
    // default label replaces it. The field itself exists without rows too, because it was
    // declared.
    IBrwSrc->FieldByName(QStringLiteral("AAA_TAG"))
        ->SetDisplayLabel(caption.trimmed().isEmpty() ? QStringLiteral("Série Cliente") : caption);
}

// With the list closed or empty this is an empty string, which followEquipment binds like any
// other serial, so the results of the previous equipment do not stay on screen.
QVariant AnalysesManagerData::currentSerial() const {
    return IBrwSrc->Active() && !IBrwSrc->IsEmpty()
               ? IBrwSrc->FieldByName(QStringLiteral("AAA_SERIE"))->Value()
               : QVariant(QString());
}

void AnalysesManagerData::followEquipment() {
    const QVariant serial = currentSerial();
    for (Query* detail : {Croma, Fisico, gCromato}) {
        // A query is still in m_unread when its last refresh did not finish. It is then run again
        // even though its serial already matches.
        const bool unread = m_unread.contains(detail);
        if (detail->Param(QStringLiteral("serie")) == serial && !unread) {
            continue;
        }
        detail->SetParam(QStringLiteral("serie"), serial);
        // A closed query only receives the serial and reads its rows when it is opened, which
        // spares a run for data nobody shows.
        if (detail->Active() || unread) {
            // Marked before the refresh and unmarked after it. If Refresh leaves with an
            // exception, the mark remains and the next call tries again; without it, the serial
            // just bound would make the old rows look current.
            m_unread.insert(detail);
            detail->Refresh();
            m_unread.remove(detail);
        }
    }
}

// Runs while the equipment list opens (and until the browse window takes the notification
// over): opens the result queries on the current equipment; afterwards they follow it.
void AnalysesManagerData::IBrwSrcAfterScroll() {
    // Binds the serial first, so that Croma and Fisico open on the right equipment and do not have
    // to run twice. The chart query gets its serial here too but is not opened.
    followEquipment();
    // Also with no equipment: the result grids then still show their column headers.
    for (Query* results : {Croma, Fisico}) {
        // On later scrolls the queries are already open, and this loop does nothing.
        if (!results->Active()) {
            results->Open();
        }
    }
}

void AnalysesManagerData::CromaCalcFields(Query& query) {
    query.FieldByName(QStringLiteral("AAN_CRITICIDADE_DESC"))
        ->SetValue(Criticality::ChromatographyLabel(query.FieldByName("AAN_CRITICIDADE")->Value()));
    // FindField returns null for a query that does not declare the field, so such a query gets the
    // criticality label and no reading of the gases.
    if (query.FindField(DgaGridColumns::IeeeField) != nullptr) {
        // The client's results and history entries are read once, with the first row.
        // The gas history of the rows' equipment, read once for it.
        const QString serial = query.FieldByName(QStringLiteral("AAA_SERIE"))->AsString();
        // One history is held at a time. Rows of the same equipment reuse it, which suits Croma
        // because its rows all belong to the current equipment.
        if (!m_dgaHistory.Loaded() || m_dgaHistorySerial != serial) {
            m_dgaHistory.LoadEquipment(activeClient(), serial);
            // Stored after the load, so if loading throws for a new serial, the old one still
            // differs and the next row tries again.
            m_dgaHistorySerial = serial;
        }
        DgaGridColumns::Calc(query, m_dgaHistory);
    }
}

void AnalysesManagerData::FisicoCalcFields(Query& query) {
    query.FieldByName(QStringLiteral("AAO_CRITICIDADE_DESC"))
        ->SetValue(
            Criticality::PhysicoChemicalLabel(query.FieldByName("AAO_CRITICIDADE")->Value()));
    // The export rows carry their own category: they cover every equipment of the client.
    if (Field* outside = query.FindField(QStringLiteral("AAO_FORA"))) {
        // The limits are looked up by the category in the row, and the cache behind them lasts
        // until the equipment list is opened again.
        const OilTestLimits& limits =
            m_fisicoLimits.For(query.FieldByName(QStringLiteral("AAL_CAT"))->AsString());
        // The texts of all values outside their limits are joined with commas; a row with none
        // gets an empty text.
        outside->SetValue(OilTestLimits::OutsideTexts(limits.CheckRow(query)).join(", "));
    }
}

// The category of the current equipment, or an empty text when the list is closed or has no rows.
QString AnalysesManagerData::Category() const {
    return IBrwSrc->Active() && !IBrwSrc->IsEmpty()
               ? IBrwSrc->FieldByName(QStringLiteral("AAL_CAT"))->AsString()
               : QString();
}

// Gives no check without a current equipment, as there is then no category to choose limits by.
std::optional<OilTestCheck> AnalysesManagerData::FisicoCellCheck(const QString& field, int row) {
    if (!IBrwSrc->Active() || IBrwSrc->IsEmpty()) {
        return std::nullopt;
    }
    // One category fits every row here, unlike in the export, because Fisico holds the results of
    // the current equipment only.
    return OilTestLimitCache::CheckOfField(m_fisicoLimits.For(Category()), *Fisico, field, row);
}

// Uses the same check as FisicoCellCheck, so the tip and the check agree; a cell without a check
// gets an empty tip.
QString AnalysesManagerData::FisicoCellToolTip(const QString& field, int row) {
    const std::optional<OilTestCheck> check = FisicoCellCheck(field, row);
    return check ? OilTestLimitCache::ToolTip(*check, Category()) : QString();
}
