#pragma once

#include "app/AppServices.h"
#include "platform/Query.h"

// The client of the benchmarks that fill a database (code 1) and the rows its equipment refers
// to: type 1, fluid 1, category "A", technician 1.
inline void InsertBenchClient() {
    services->RunSql(0,
                     "insert into aae values (1, 'Cliente de Teste Ltda.', '12345678000199', "
                     "'Patrimônio')",
                     true);
    services->RunSql(0, "insert into aab values (1, 'Transformador de Potência')", true);
    services->RunSql(0, "insert into aad values (1, 'Óleo Mineral Naftênico')", true);
    services->RunSql(0, "insert into aal values ('A')", true);
    services->RunSql(0, "insert into aat values (1, 'Técnico Responsável', '04123456')", true);
}

// An equipment of that client; binds serial, description, substation, year of manufacture, tag.
constexpr const char* kBenchEquipmentInsert =
    "insert into aaa (aaa_serie, aab_tipo, aaa_descri, aae_cli, aaa_subest, "
    "aaa_fabricante, aaa_fabricacao, aad_fluido, aaa_potencia, aaa_tensaop, "
    "aaa_tensaos, aaa_vol, aaa_data, aal_cat, aaa_unidpot, aaa_tag) values "
    "(?, 1, ?, 1, ?, 'WEG', ?, 1, '500', 13.8, 0.38, 1200.5, '2020-01-01', 'A', 'kVA', ?)";
