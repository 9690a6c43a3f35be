/*
 * Keeps one table of the program's options and derives the rest from it: the options declared to
 * Qt's parser, the checks of a typed command line, the help and the roff manual page. The
 * constructor feeds the table to the parser. Parse runs Qt's parsing, turns its failures into
 * Portuguese messages and then applies rules of its own: no option twice, one command per run,
 * each option only with its own commands. Command, ErrorText and the parsed values have a meaning
 * only after Parse, while the help and manual texts need no arguments at all.
 */
#include "start/ProgramOptions.h"

#include "app/Helpers.h"
#include "export/XlsxCommand.h"
#include "reports/FleetCommand.h"
#include "reports/ReportCommand.h"
#include "results/CommandArguments.h"
#include "sync/SyncCommand.h"

#include <QTextStream>

using namespace Qt::Literals::StringLiterals;

// One row of the table. The rows are written as plain brace lists, so the order of the fields here
// is the order of the values in entries(); moving a field means rewriting the rows.
struct ProgramOptions::Entry {
    // Hidden: an option for the build, listed nowhere.
    enum Kind { Command, Info, Option, QtOption, Hidden };
    // Decides where the row shows up: Command and Option rows form the command section of the help
    // and the manual, Info rows the section of other options, and QtOption and Hidden rows are
    // left out of both. Info and Hidden also take precedence over a command in checkOptions().
    Kind kind;
    QStringList names;  // the long name last
    QString valueName;  // empty for a switch
    QString description;
    QStringList commands;  // of an option: the commands that take it; "" is the window program

    // The key of the row: checkOptions() collects these, so -h and --help count as the same
    // option.
    QString name() const { return names.last(); }
    bool takesValue() const { return !valueName.isEmpty(); }
};

// Filled during static initialisation, so the initialisers of static objects in other files must
// not read it.
const QString ProgramOptions::HelpHint = CommandArguments::HelpHint();

namespace {
// The empty string stands for a run without a command and equals the empty m_command that
// checkOptions() looks for. entries() copies these lists on its first call, so it must not be
// called before this file's static objects are built.
const QStringList kWindowAndPdf{QString(), u"pdf"_s};
const QStringList kXlsxAndPdf{u"xlsx"_s, u"pdf"_s};
const QStringList kFileCommands{u"xlsx"_s, u"pdf"_s, u"frota"_s};
// Descriptions start after 34 characters and lines are meant to end by 79, which leaves 45 for the
// text of a wrapped line.
constexpr int kHelpColumn = 34;
constexpr int kHelpWidth = 80;

// The bare name of an option as typed: "import" of "--import=a.sql" or of "-import".
QString withoutDashes(const QString& argument) {
    // At most two dashes are dropped, so "---x" gives "-x". A word without dashes comes back as
    // well, cut at its first "=", so the result alone does not prove that an option was typed.
    qsizetype start = 0;
    while (start < argument.size() && start < 2 && argument.at(start) == u'-') {
        ++start;
    }
    return argument.mid(start).section(u'=', 0, 0);
}

QString spelled(const QString& name) {
    // One-letter names take one dash and longer ones two: "h" gives "-h", "help" gives "--help".
    return (name.size() == 1 ? u"-"_s : u"--"_s) + name;
}

QString commandList(const QStringList& commands) {
    // Supplies the end of the sentence in wrongPlaceText(): xlsx and pdf give "com --xlsx ou com
    // --pdf". The empty command gets words of its own because it has no option to spell.
    QStringList spelledOnes;
    for (const QString& command : commands) {
        spelledOnes << (command.isEmpty() ? u"sem comando (na janela do programa)"_s
                                          : u"com "_s + spelled(command));
    }
    return spelledOnes.join(u" ou "_s);
}

// Text as roff prints it: backslashes and hyphens escaped, no line read as a request.
QString roff(QString text) {
    // Backslashes go first; done second, the replacement would also escape the ones just added for
    // the hyphens. "a-b" becomes "a\-b". The zero-width \& moves a leading dot or apostrophe away
    // from the start of the line, where roff would take it for a request.
    text.replace(u'\\', u"\\e"_s).replace(u'-', u"\\-"_s);
    return text.startsWith(u'.') || text.startsWith(u'\'') ? u"\\&"_s + text : text;
}
}  // namespace

// Qt's own options of a window application: it reads them itself.
QList<ProgramOptions::Entry> ProgramOptions::withQtOptions(QList<Entry> entries) {
    // The parser has to know these as well, or it would report them as unknown. The ones in this
    // list take a value, so "offscreen" after -platform is consumed with it instead of being
    // refused as an unexpected argument.
    for (const char* name : {"platform", "platformpluginpath", "platformtheme", "plugin",
                             "qmljsdebugger", "qwindowgeometry", "qwindowicon", "qwindowtitle",
                             "session", "display", "geometry", "style", "stylesheet"}) {
        entries.append(
            {Entry::QtOption, {QString::fromLatin1(name)}, u"VALOR"_s, {}, kWindowAndPdf});
    }
    // Switches: declared without a value, so the argument after them is read on its own.
    for (const char* name : {"reverse", "widgetcount", "nograb", "dograb"}) {
        entries.append({Entry::QtOption, {QString::fromLatin1(name)}, {}, {}, kWindowAndPdf});
    }
    return entries;
}

const QList<ProgramOptions::Entry>& ProgramOptions::entries() {
    // Built on the first call and never changed afterwards, so the pointers from entryNamed() stay
    // valid while the program runs. The order of the rows is their order in the help and the
    // manual. The commands of an Option row must be spelled exactly like the long name of a
    // Command row, or the option is refused with that command and missing from its help.
    static const QList<Entry> all = withQtOptions({
        {Entry::Command,
         {u"setup"_s},
         {},
         u"cria o que faltar no diretório do programa (instalado: na pasta de dados do "
         u"usuário, ~/.local/share/leitor-ensaios)"_s,
         {}},
        {Entry::Command,
         {u"create-database"_s},
         u"ARQUIVO"_s,
         u"cria um banco local vazio nesse arquivo"_s,
         {}},
        {Entry::Command,
         {u"set-clearing-password"_s},
         u"SENHA"_s,
         u"troca a senha da limpeza do banco de dados (\"-\": lida da entrada padrão, "
         u"fora da lista de processos)"_s,
         {}},
        {Entry::Command,
         {u"import"_s},
         u"ARQUIVO"_s,
         u"importa um arquivo do laboratório no banco local, sem janelas"_s,
         {}},
        {Entry::Command,
         {u"sync"_s},
         {},
         u"baixa e processa as novas análises do servidor da Quenara, sem janelas"_s,
         {}},
        {Entry::Option, {u"codigo"_s}, u"N"_s, u"código do cliente"_s, {u"sync"_s}},
        {Entry::Option,
         {u"cnpj"_s},
         u"CNPJ"_s,
         u"C.N.P.J. (só os dígitos ou com pontuação)"_s,
         {u"sync"_s}},
        {Entry::Option,
         {u"senha"_s},
         u"SENHA"_s,
         u"senha do cliente (visível na lista de processos: prefira --senha-arquivo)"_s,
         {u"sync"_s}},
        {Entry::Option,
         {u"senha-arquivo"_s},
         u"ARQUIVO"_s,
         u"arquivo cuja primeira linha é a senha (\"-\": a entrada padrão); não aparece na "
         u"lista de processos"_s,
         {u"sync"_s}},
        {Entry::Option,
         {u"alerta"_s},
         u"ENDEREÇO[,ENDEREÇO...]"_s,
         u"envia o resumo por e-mail quando um equipamento piorar"_s,
         {u"sync"_s, u"import"_s}},
        {Entry::Option,
         {u"alerta-sempre"_s},
         {},
         u"com --alerta, envia o resumo depois de toda entrega"_s,
         {u"sync"_s, u"import"_s}},
        {Entry::Command,
         {u"set-server"_s},
         u"HOST[:PORTA]"_s,
         u"grava o servidor do laboratório em System/conn.ini, sem testá-lo"_s,
         {}},
        {Entry::Option,
         {u"server-user"_s},
         u"NOME"_s,
         u"usuário do servidor do laboratório"_s,
         {u"set-server"_s}},
        {Entry::Command,
         {u"set-database"_s},
         u"HOST[/PORTA]:CAMINHO"_s,
         u"usa o banco de dados desse servidor Firebird (\"local\": volta ao banco "
         u"Data/qn.fdb), gravado em System/install.ini sem testá-lo"_s,
         {}},
        {Entry::Option,
         {u"db-user"_s},
         u"NOME"_s,
         u"usuário do servidor de banco de dados (padrão SYSDBA)"_s,
         {u"set-database"_s}},
        {Entry::Option,
         {u"db-password-file"_s},
         u"ARQUIVO"_s,
         u"arquivo cuja primeira linha é a senha do servidor de banco de dados (\"-\": a "
         u"entrada padrão)"_s,
         {u"set-database"_s}},
        {Entry::Command,
         {u"xlsx"_s},
         u"TIPO"_s,
         u"grava a planilha de uma lista de exportação, sem abri-la"_s,
         {}},
        {Entry::Option, {u"lista"_s}, u"NOME"_s, u"nome da lista salva"_s, {u"xlsx"_s}},
        {Entry::Command,
         {u"pdf"_s},
         u"TIPO"_s,
         u"grava em PDF o relatório que a janela imprimiria, sem abri-lo"_s,
         {}},
        {Entry::Option, {u"serie"_s}, u"SÉRIE"_s, u"série do equipamento"_s, {u"pdf"_s}},
        {Entry::Option, {u"relatorio"_s}, u"NÚMERO"_s, u"número do relatório"_s, {u"pdf"_s}},
        {Entry::Command,
         {u"frota"_s},
         {},
         u"grava a situação da frota (CSV, planilha ou PDF pela extensão), sem janelas"_s,
         {}},
        {Entry::Option,
         {u"data-base"_s},
         u"aaaa-mm-dd"_s,
         u"dia para o qual a situação é calculada (padrão: hoje)"_s,
         {u"frota"_s}},
        {Entry::Option, {u"cliente"_s}, u"CÓDIGO"_s, u"código do cliente"_s, kFileCommands},
        {Entry::Option, {u"de"_s}, u"aaaa-mm-dd"_s, u"primeira data de emissão"_s, kXlsxAndPdf},
        {Entry::Option, {u"ate"_s}, u"aaaa-mm-dd"_s, u"última data de emissão"_s, kXlsxAndPdf},
        {Entry::Option, {u"saida"_s}, u"ARQUIVO"_s, u"arquivo a gravar"_s, kFileCommands},
        {Entry::Command,
         {u"backup"_s},
         u"ARQUIVO"_s,
         u"grava uma cópia de segurança do banco de dados em uso (local ou no servidor), no "
         u"formato do próprio Firebird"_s,
         {}},
        {Entry::Command,
         {u"restaurar"_s},
         u"ARQUIVO"_s,
         u"restaura uma cópia de segurança no lugar do banco de dados em uso, depois de "
         u"conferi-la; o banco substituído fica como qn.fdb.anterior"_s,
         {}},
        {Entry::Command,
         {u"dga"_s},
         u"ARQUIVO.csv"_s,
         u"lê resultados de gases dissolvidos de um CSV e escreve a leitura do programa "
         u"(não usa o banco local)"_s,
         {}},
        {Entry::Info, {u"h"_s, u"help"_s}, {}, u"mostra esta ajuda"_s, {}},
        {Entry::Info, {u"v"_s, u"version"_s}, {}, u"mostra a versão do programa"_s, {}},
        {Entry::Hidden, {u"manual-page"_s}, {}, {}, {}},
    });
    return all;
}

const ProgramOptions::Entry* ProgramOptions::entryNamed(const QString& name) {
    // Short names are found too. The first match wins, so a name must not occur in two rows. Null
    // means that no row has the name, an answer errorOfParser() expects because it asks about
    // arbitrary words.
    for (const Entry& entry : entries()) {
        if (entry.names.contains(name)) {
            return &entry;
        }
    }
    return nullptr;
}

ProgramOptions::ProgramOptions() {
    // "-platform offscreen" is Qt's form; short options are never written together.
    m_parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // An empty valueName makes the option a switch for Qt. Hidden options are parsed like the
    // others; the flag only keeps them out of Qt's own help text.
    for (const Entry& entry : entries()) {
        QCommandLineOption option(entry.names, entry.description, entry.valueName);
        if (entry.kind == Entry::QtOption || entry.kind == Entry::Hidden) {
            option.setFlags(QCommandLineOption::HiddenFromHelp);
        }
        m_parser.addOption(option);
    }
}

bool ProgramOptions::Parse(const QStringList& arguments) {
    // Kept for the error messages, which quote options the way they were typed. Command and error
    // are cleared so that a second call does not show the results of the first.
    m_arguments = arguments;
    m_command.clear();
    m_error.clear();
    // This has to succeed before checkOptions(), which looks up each parsed name in the table
    // without testing for null. After a successful parse each name is one the constructor
    // declared.
    if (!m_parser.parse(arguments)) {
        m_error = errorOfParser();
        return false;
    }
    // Every command and option here starts with a dash, so a free word is an error: "--sync extra"
    // is refused with "extra" in the message.
    if (!m_parser.positionalArguments().isEmpty()) {
        m_error = u"Argumento inesperado: %1"_s.arg(m_parser.positionalArguments().first());
        return false;
    }
    return checkOptions();
}

// Qt's own texts are in English and name no option the way the user typed it.
QString ProgramOptions::errorOfParser() const {
    // Unknown names are the one cause Qt hands over as data, and they are all listed in a single
    // message. The other causes are worked out again from the arguments below.
    const QStringList unknown = m_parser.unknownOptionNames();
    if (!unknown.isEmpty()) {
        QStringList typedOnes;
        for (const QString& name : unknown) {
            typedOnes << typed(name);
        }
        return (unknown.size() == 1 ? u"Opção desconhecida: "_s : u"Opções desconhecidas: "_s) +
               typedOnes.join(u", "_s);
    }
    // An option lacks its value only as the last argument, since otherwise the next one is taken
    // as the value. "--sync --cnpj" gives "Falta o valor da opção --cnpj (--cnpj CNPJ).". The size
    // test keeps the program's own path from being looked up as an option.
    const QString last = m_arguments.size() > 1 ? m_arguments.last() : QString();
    const Entry* lastEntry = entryNamed(withoutDashes(last));
    if (lastEntry != nullptr && lastEntry->takesValue() && !last.contains(u'=')) {
        return u"Falta o valor da opção %1 (%1 %2)."_s.arg(last, lastEntry->valueName);
    }
    // "--sync=1" is caught here: sync is a switch, so the part before the "=" is quoted as the
    // option that takes no value. The dash is required because a plain value may contain "=" too.
    for (const QString& argument : m_arguments) {
        const Entry* entry = entryNamed(withoutDashes(argument));
        if (argument.startsWith(u'-') && argument.contains(u'=') && entry != nullptr &&
            !entry->takesValue()) {
            return u"A opção %1 não recebe valor."_s.arg(argument.section(u'=', 0, 0));
        }
    }
    return u"Linha de comando inválida: "_s + m_parser.errorText();
}

// The option as it was written ("-platform", "--sync").
QString ProgramOptions::typed(const QString& name) const {
    // Skips the program's path and takes the first match, without a value joined by "=":
    // "-import=a.sql" is quoted as "-import". When nothing matches, the regular spelling is
    // returned.
    for (const QString& argument : m_arguments.mid(1)) {
        if (argument.startsWith(u'-') && withoutDashes(argument) == name) {
            return argument.section(u'=', 0, 0);
        }
    }
    return spelled(name);
}

bool ProgramOptions::checkOptions() {
    // Long names of the options met so far. Qt lists a repeated option once for each time it was
    // given, which is how the loop notices it; "-h --help" is a repeat too, as both lead to
    // "help".
    QStringList seen;
    QStringList commands;
    bool info = false;
    for (const QString& name : m_parser.optionNames()) {
        const Entry& entry = *entryNamed(name);
        // The loop runs to its end before help is considered, so a repeated option is refused even
        // next to --help.
        if (seen.contains(entry.name())) {
            m_error = u"A opção %1 foi dada mais de uma vez."_s.arg(typed(name));
            return false;
        }
        seen << entry.name();
        info = info || entry.kind == Entry::Info || entry.kind == Entry::Hidden;
        if (entry.kind == Entry::Command) {
            commands << entry.name();
        }
    }
    // The remaining rules are skipped, so "--sync --import a.sql --help" yields the command "help"
    // and no complaint about two commands. Help goes before the manual page, and that before the
    // version.
    if (info) {
        // Help or version, whatever else was asked.
        m_command = m_parser.isSet(u"help"_s)          ? u"help"_s
                    : m_parser.isSet(u"manual-page"_s) ? u"manual-page"_s
                                                       : u"version"_s;
        return true;
    }
    if (commands.size() > 1) {
        QStringList spelledOnes;
        for (const QString& command : commands) {
            spelledOnes << spelled(command);
        }
        m_error = u"Só um comando por vez: %1."_s.arg(spelledOnes.join(u", "_s));
        return false;
    }
    // Empty when no command was given, which means the window program. It is set before the last
    // check, so Command() can be filled although Parse() returned false; callers must go by the
    // result of Parse().
    m_command = commands.value(0);
    // "--sync --lista x" stops here, because lista belongs to xlsx. Qt's window options obey the
    // same rule: -platform passes without a command or with --pdf and is refused with --sync.
    for (const QString& name : seen) {
        const Entry& entry = *entryNamed(name);
        if (entry.kind != Entry::Command && !entry.commands.contains(m_command)) {
            m_error = wrongPlaceText(entry);
            return false;
        }
    }
    return true;
}

QString ProgramOptions::wrongPlaceText(const Entry& entry) const {
    // Info rows, the ones with a short name, never get this far, so the long name is enough to
    // find what was typed.
    return u"A opção %1 só vale %2."_s.arg(typed(entry.name()), commandList(entry.commands));
}

QString ProgramOptions::HelpText() const {
    QString text;
    QTextStream out(&text);
    out << u"Uso: leitor-ensaios [COMANDO] [OPÇÕES DO COMANDO]\n\n"_s
        << u"Sem comando, abre a janela do programa. Um comando por vez:\n"_s;
    for (const Entry& command : entries()) {
        if (command.kind != Entry::Command) {
            continue;
        }
        out << helpLine(u"  "_s, command);
        // An option of several commands is repeated under each of them: --cliente appears below
        // --xlsx, --pdf and --frota.
        for (const Entry& option : entries()) {
            if (option.kind == Entry::Option && option.commands.contains(command.name())) {
                out << helpLine(u"      "_s, option);
            }
        }
    }
    out << u"\nOutras opções:\n"_s;
    for (const Entry& entry : entries()) {
        if (entry.kind == Entry::Info) {
            out << helpLine(u"  "_s, entry);
        }
    }
    out << u"\nFormas completas:\n"_s;
    for (const QString& usage : fullForms()) {
        out << u"  leitor-ensaios "_s << usage << u'\n';
    }
    out << u"\nCódigos de saída:\n"_s;
    for (const auto& [code, meaning] : exitCodes()) {
        // Padding to eight characters makes the meanings of "  0" and "  130" start in the same
        // column.
        out << (u"  "_s + QString::number(code)).leftJustified(8) << meaning << u'\n';
    }
    out << u"\nSem comando e com --pdf valem as opções do próprio Qt (por exemplo -platform "_s
        << u"offscreen).\nUma linha de comando inválida termina com o código de saída 2.\n"_s;
    return text;
}

// "  --import ARQUIVO     description", the description wrapped under its column.
QString ProgramOptions::helpLine(const QString& indent, const Entry& entry) {
    QStringList names;
    for (const QString& name : entry.names) {
        names << spelled(name);
    }
    QString left = indent + names.join(u", "_s);
    if (entry.takesValue()) {
        left += u' ' + entry.valueName;
    }
    // Pads to 33 characters and adds one space. leftJustified() does not cut, so a longer left
    // side, such as the 37 characters of --alerta with its indent and value name, makes its
    // description start after 38.
    QStringList lines{left.leftJustified(kHelpColumn - 1) + u' '};
    for (const QString& word : entry.description.split(u' ')) {
        // Breaks before a word that would bring the line to 80 characters or more. A fresh line
        // has exactly 34 and fails the first test, so it takes one word however long that is, and
        // no line of blanks is left behind.
        if (lines.last().size() > kHelpColumn && lines.last().size() + word.size() >= kHelpWidth) {
            lines << QString(kHelpColumn, u' ');
        }
        lines.last() += word + u' ';
    }
    // Each line ends in the space added after its last word, so one character can be dropped
    // without looking.
    for (QString& line : lines) {
        line.chop(1);
    }
    return lines.join(u'\n') + u'\n';
}

QStringList ProgramOptions::fullForms() {
    // The command classes own these texts; the help and the manual both take them from here.
    return {SyncCommand::UsageText(), XlsxCommand::Usage(), ReportCommand::Usage(),
            FleetCommand::Usage()};
}

const QList<std::pair<int, QString>>& ProgramOptions::exitCodes() {
    // These numbers are only printed. 2 repeats UsageError and 5 repeats
    // DeliveryAlert::MailFailed, so a change of either constant needs one here. 130 and 143 follow
    // the shell's custom of 128 plus the signal number, 2 for SIGINT and 15 for SIGTERM.
    static const QList<std::pair<int, QString>> codes{
        {0, u"sucesso"_s},
        {1, u"falha; a saída de erro diz o motivo"_s},
        {2, u"linha de comando inválida (com --dga, também arquivo inexistente)"_s},
        {3, u"--sync: autenticação recusada pelo servidor da Quenara"_s},
        {4, u"servidor inacessível: o do laboratório (--sync) ou o do banco compartilhado"_s},
        {5, u"--sync, --import: a entrega foi gravada, mas o alerta por e-mail não foi enviado"_s},
        {6, u"--import, --sync: entrega completa com linhas ou registros recusados"_s},
        {130, u"interrompido por SIGINT (Ctrl+C)"_s},
        {143, u"interrompido por SIGTERM"_s},
    };
    return codes;
}

// ".TP" with "--import ARQUIVO" in bold and italics, then the description.
QString ProgramOptions::manualItem(const Entry& entry) {
    QStringList names;
    for (const QString& name : entry.names) {
        // The font marks are added after roff(), which would otherwise escape their backslashes:
        // "help" ends as "\fB\-\-help\fR".
        names << u"\\fB"_s + roff(spelled(name)) + u"\\fR"_s;
    }
    QString line = names.join(u", "_s);
    if (entry.takesValue()) {
        line += u" \\fI"_s + roff(entry.valueName) + u"\\fR"_s;
    }
    // The description starts a line of its own, the place where a leading dot would be read as a
    // request, so it goes through roff() as a whole.
    return u".TP\n"_s + line + u'\n' + roff(entry.description) + u'\n';
}

QString ProgramOptions::ManualPage() {
    QString page;
    QTextStream out(&page);
    // The fixed texts below are already roff, with their hyphens escaped by hand. Plain texts from
    // the tables and from other functions have to pass through roff() on their way in.
    out << u".TH LEITOR\\-ENSAIOS 1 \"\" \""_s << roff(VersionText())
        << u"\" \"Comandos do usuário\"\n"_s
        << u".SH NOME\nleitor\\-ensaios \\- Leitor de Ensaios Quenara: resultados dos ensaios "_s
        << u"de óleo isolante dos transformadores\n"_s
        << u".SH SINOPSE\n.B leitor\\-ensaios\n[\\fICOMANDO\\fR] [\\fIOPÇÕES DO COMANDO\\fR]\n"_s
        << u".SH DESCRIÇÃO\nSem comando, abre a janela do programa; as opções do próprio Qt "_s
        << u"(\\-platform, \\-style...) passam para ela. Cada execução aceita um só comando, com "_s
        << u"as opções desse comando.\n.PP\nQuando o diretório do programa não pode ser "_s
        << u"gravado (o programa instalado em /opt/leitor\\-ensaios), o banco local e as "_s
        << u"configurações ficam na pasta do próprio usuário, "_s
        << u"$XDG_DATA_HOME/leitor\\-ensaios (~/.local/share/leitor\\-ensaios), criada "_s
        << u"com \\fB\\-\\-setup\\fR ou no primeiro início, só para esse usuário.\n"_s
        << u".SH COMANDOS\n"_s;
    for (const Entry& command : entries()) {
        if (command.kind != Entry::Command) {
            continue;
        }
        out << manualItem(command);
        // Collected first, because the indented block between .RS and .RE is written only for a
        // command that has options; --setup has none.
        QString options;
        for (const Entry& option : entries()) {
            if (option.kind == Entry::Option && option.commands.contains(command.name())) {
                options += manualItem(option);
            }
        }
        if (!options.isEmpty()) {
            out << u".RS\n"_s << options << u".RE\n"_s;
        }
    }
    out << u".SH OUTRAS OPÇÕES\n"_s;
    for (const Entry& entry : entries()) {
        if (entry.kind == Entry::Info) {
            out << manualItem(entry);
        }
    }
    out << u".SH FORMAS COMPLETAS\n"_s;
    for (const QString& usage : fullForms()) {
        // .nf and .fi switch line filling off and on again, so roff does not reflow the usage
        // text.
        out << u".PP\n.nf\nleitor\\-ensaios "_s << roff(usage) << u"\n.fi\n"_s;
    }
    out << u".SH CÓDIGOS DE SAÍDA\n"_s;
    for (const auto& [code, meaning] : exitCodes()) {
        out << u".TP\n.B "_s << code << u'\n' << roff(meaning) << u'\n';
    }
    out << u".SH ARQUIVOS\n"_s
        << u".TP\n.I /opt/leitor\\-ensaios/\nO diretório do programa: Lib/firebird, help/.\n"_s
        << u".TP\n.I ~/.local/share/leitor\\-ensaios/Data/qn.fdb\nO banco local do usuário.\n"_s
        << u".TP\n.I ~/.local/share/leitor\\-ensaios/System/conn.ini\nO servidor do "_s
        << u"laboratório e o servidor de e\\-mail.\n"_s
        << u".TP\n.I ~/.local/share/leitor\\-ensaios/System/install.ini\nA senha do banco "_s
        << u"local, o hash da senha de limpeza e o banco compartilhado.\n"_s;
    return page;
}

QString ProgramOptions::VersionText() {
    return u"leitor-ensaios "_s + ProgramVersionText();
}
