/*
 * Turns an open query and a list of columns into a saved spreadsheet and, if wanted, hands it to
 * the desktop. GenerateSheet drives a run: prepareData checks the query and counts its rows, then
 * headings and rows are written while a Width per column gathers what its cells need, and
 * finishSheet sets the widths and saves. Handlers called through progress may cancel, so the flag
 * is tested between steps, and a cancelled run returns before saving. The export folder and the
 * file opener are process-wide settings shared by all exports.
 */
#include "export/ExcelExport.h"

#include "export/ExcelColumn.h"
#include "platform/AppError.h"
#include "platform/Clock.h"
#include "platform/DisplayFormat.h"
#include "platform/Query.h"
#include "platform/StopSignals.h"
#include "platform/XlsxWriter.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {
constexpr int kEventsEvery = 100;  // rows between two turns of the event loop
// The widest column a spreadsheet accepts; finishSheet cuts larger results to it.
constexpr double kMaxColumnWidth = 255;
constexpr double kDefaultFontSize = 11;  // the sheet's default font, the unit of column widths
// The query blocks the calling thread, so this bounds how long the window can freeze; running out
// of time counts as no program found.
constexpr int kDesktopQueryMilliseconds = 3000;

// An empty value means that no folder was set, and ExportFolder then falls back to the user's
// documents.
QString& exportFolderSetting() {
    static QString folder;
    return folder;
}

ExcelExport::FileOpener& fileOpener() {
    static ExcelExport::FileOpener opener;
    return opener;
}

// Whether the desktop names a program for the file's type. Where it cannot be asked, the
// desktop decides when opening.
bool desktopHasProgramFor(const QString& fileName) {
    const QString query = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (query.isEmpty()) {
        return true;
    }
    QProcess process;
    process.start(query, {QStringLiteral("query"), QStringLiteral("default"),
                          QMimeDatabase().mimeTypeForFile(fileName).name()});
    return process.waitForFinished(kDesktopQueryMilliseconds) &&
           !process.readAllStandardOutput().trimmed().isEmpty();
}

// A replaced opener takes the whole call, without the check for a program. Otherwise openUrl runs
// only after desktopHasProgramFor has agreed. Folders come through here as well, from
// OpenFolderOf.
bool openWithDesktop(const QString& fileName) {
    if (fileOpener()) {
        return fileOpener()(fileName);
    }
    const StopSignals::ChildProcessScope defaultStopSignals;
    return desktopHasProgramFor(fileName) &&
           QDesktopServices::openUrl(QUrl::fromLocalFile(fileName));
}

// Characters a file name cannot carry on any desktop.
QString fileNamePart(const QString& caption) {
    // "Carga 1/2: A" becomes "Carga 1_2_ A". Only a blank caption gives "Planilha"; the cut to 100
    // characters leaves room for the date and number that NewFileName adds.
    QString name = caption.trimmed();
    for (QChar& c : name) {
        if (QStringLiteral("/\\:*?\"<>|").contains(c) || c.unicode() < 32) {
            c = QLatin1Char('_');
        }
    }
    return name.isEmpty() ? QStringLiteral("Planilha") : name.left(100);
}

// The value as the sheet takes it for the column's type.
QVariant cellValue(const QVariant& value, FieldType type) {
    // Null values become an invalid QVariant, so they stay apart from zero or a real date;
    // Width::take counts them as zero characters.
    if (!value.isValid() || value.isNull()) {
        return QVariant();
    }
    switch (type) {
        case FieldType::Integer:
        case FieldType::LargeInt:
        case FieldType::Float: {
            bool ok = false;
            const double number = value.toDouble(&ok);
            // All numeric types end as double, the type Width::take recognises as a number. A
            // value that does not convert is kept as text rather than lost.
            return ok ? QVariant(number) : QVariant(value.toString());
        }
        case FieldType::Date:
            return value.typeId() == QMetaType::QDateTime ? QVariant(value.toDateTime().date())
                                                          : QVariant(value.toDate());
        case FieldType::DateTime:
            return QVariant(value.toDateTime());
        case FieldType::Time:
            return QVariant(value.toTime());
        case FieldType::String:
        case FieldType::Memo:
            break;
    }
    return QVariant(value.toString());
}

// Measures the longest line, not the whole text, since a line break does not widen a cell:
// "ab\r\nabcd" gives 4, with the carriage return left out.
int longestLine(const QString& text) {
    int longest = 0;
    int current = 0;
    for (const QChar c : text) {
        if (c == QLatin1Char('\n')) {
            longest = std::max(longest, current);
            current = 0;
        } else if (c != QLatin1Char('\r')) {
            ++current;
        }
    }
    return std::max(longest, current);
}
}  // namespace

// What the widest cell of a column needs. Numbers are measured once at the end: with a fixed
// number of decimals the widest text belongs to the largest or the most negative value.
struct ExcelExport::Width {
    int characters = 0;
    std::optional<double> lowest;
    std::optional<double> highest;
    // The first date or time seen stands for the whole column, because its format, not the value,
    // largely decides the length.
    QVariant sampleMoment;

    void take(const QVariant& value) {
        switch (value.typeId()) {
            case QMetaType::Double:
                // The first number seeds both bounds through value_or, so no artificial starting
                // value can end up in the width.
                lowest = std::min(lowest.value_or(value.toDouble()), value.toDouble());
                highest = std::max(highest.value_or(value.toDouble()), value.toDouble());
                return;
            case QMetaType::QDate:
            case QMetaType::QDateTime:
            case QMetaType::QTime:
                if (!sampleMoment.isValid()) {
                    sampleMoment = value;
                }
                return;
            default:
                characters = std::max(characters, longestLine(value.toString()));
        }
    }

    // Gives the longest of the heading, the texts, both numeric bounds and the sample moment, each
    // formatted as the cell will show it. Both bounds are needed: with two decimals, -1234.5 takes
    // more characters than 999, although 999 is the highest.
    int shownCharacters(const QString& numberFormat) const {
        const QString code = XlsxWriter::FileFormatCode(numberFormat);
        const QString format = code == QLatin1String("General") ? QString() : code;
        int result = characters;
        for (const auto& bound : {lowest, highest}) {
            if (bound) {
                result = std::max<int>(result, DisplayFormat::FormatFloat(format, *bound).size());
            }
        }
        if (sampleMoment.isValid()) {
            QDateTime moment = sampleMoment.typeId() == QMetaType::QDate
                                   ? QDateTime(sampleMoment.toDate(), QTime(0, 0))
                               : sampleMoment.typeId() == QMetaType::QTime
                                   ? QDateTime(QDate(1899, 12, 30), sampleMoment.toTime())
                                   : sampleMoment.toDateTime();
            result = std::max<int>(result, DisplayFormat::FormatDateTime(format, moment).size());
        }
        return result;
    }
};

ExcelExport::ExcelExport() = default;

ExcelExport::~ExcelExport() {
    // The working list only refers to columns owned elsewhere, so the entries are dropped and not
    // destroyed.
    m_columns.Clear();
}

QString ExcelExport::ExportFolder() {
    if (!exportFolderSetting().isEmpty()) {
        return exportFolderSetting();
    }
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty()) {
        documents = QDir::homePath();
    }
    return QDir(documents).filePath(QStringLiteral("Planilhas Quenara"));
}

QString ExcelExport::CreateExportFolder() {
    const QString folder = ExportFolder();
    if (!QDir().mkpath(folder)) {
        throw AppError(QStringLiteral("A pasta \"%1\" não pode ser criada.").arg(folder));
    }
    return folder;
}

void ExcelExport::SetExportFolder(const QString& folder) {
    exportFolderSetting() = folder;
}

bool ExcelExport::OpenWithDesktop(const QString& fileName) {
    return openWithDesktop(fileName);
}

void ExcelExport::SetFileOpener(FileOpener opener) {
    fileOpener() = std::move(opener);
}

QString ExcelExport::NewFileName(const QString& folder, const QString& caption,
                                 const QDateTime& moment) {
    // The time is written with hyphens because a colon is among the characters fileNamePart
    // replaces.
    const QString base = fileNamePart(caption) + QLatin1Char(' ') +
                         moment.toString(QStringLiteral("yyyy-MM-dd hh-mm-ss"));
    QString fileName = QDir(folder).filePath(base + QStringLiteral(".xlsx"));
    // Numbering starts at 2, as the plain name counts as the first, and goes on until a free name
    // is found.
    for (int n = 2; QFileInfo::exists(fileName); ++n) {
        fileName = QDir(folder).filePath(base + QStringLiteral(" (%1).xlsx").arg(n));
    }
    return fileName;
}

void ExcelExport::SetColumns(const ExcelColumnList* list) {
    m_columns.Clear();
    if (list == nullptr) {
        return;
    }
    for (ExcelColumn* column : *list) {
        // Insert is used rather than AddColumn, which would overwrite the StoredIndex of columns
        // that belong to another list.
        m_columns.Insert(m_columns.Count(), column);
    }
    m_columns.SetCaption(list->Caption());
    m_columns.SetId(list->Id());
}

// An empty step keeps the previous message, so the overload with only a fraction moves the bar
// under the same text.
void ExcelExport::progress(const QString& step, double fraction) {
    if (!step.isEmpty()) {
        m_message = step;
    }
    if (m_onProgress) {
        m_onProgress(this, m_message, static_cast<float>(fraction));
    }
}

// Reads every row once without moving the user's grid: the query keeps its rows, so the export
// reads them by position while display updates are suspended and the position is kept.
int ExcelExport::prepareData() {
    progress(QStringLiteral("Preparando Informações"), 0);
    progress(0.25);
    std::optional<int> recNo;
    bool suspended = false;
    // Runs on return and on exceptions alike, and undoes only what was reached: recNo and
    // suspended are still unset when the query is null or closed, so m_dataSet is not touched
    // then. The position is restored before controls are enabled, so the grid does not show
    // another row in between.
    const auto restore = qScopeGuard([&] {
        progress(0.75);
        if (recNo) {
            m_dataSet->SetRecNo(*recNo);
        }
        if (suspended) {
            m_dataSet->EnableControls();
        }
        if (m_onFinish) {
            m_onFinish(this);
        }
    });
    if (m_dataSet == nullptr || !m_dataSet->Active()) {
        throw DatabaseError(
            QStringLiteral("%1: Não é possível executar esta operação em uma "
                           "consulta fechada")
                .arg(m_dataSet != nullptr ? m_dataSet->objectName() : QStringLiteral("DataSet")));
    }
    recNo = m_dataSet->RecNo();
    m_dataSet->DisableControls();
    suspended = true;
    progress(0.5);
    return m_dataSet->RecordCount();
}

std::vector<ExcelExport::Source> ExcelExport::sources() const {
    std::vector<Source> result;
    // Fields are looked up by name in the current data set, because a column may be bound to a
    // field of another query object. Unbound columns and names the query lacks are refused. The
    // result follows the order of the working list, which writeRows relies on to match widths.
    for (ExcelColumn* column : m_columns) {
        Field* field = column->BoundField() != nullptr
                           ? m_dataSet->FindField(column->BoundField()->FieldName())
                           : nullptr;
        if (field == nullptr || field->Index() < 0) {
            throw AppError(QStringLiteral("Campo \"%1\" não encontrado na consulta %2.")
                               .arg(column->Title(), m_dataSet->objectName()));
        }
        result.push_back({column, field->Index(), column->ColumnIndex()});
    }
    return result;
}

QString ExcelExport::outputFileName() const {
    // A given target is used as it stands; the export folder is created only when no target was
    // set.
    if (!m_targetFile.isEmpty()) {
        return m_targetFile;
    }
    return NewFileName(CreateExportFolder(), m_columns.Caption(), Clock::Now());
}

void ExcelExport::GenerateSheet() {
    // Checked before any handler is called, so a run without columns sends neither a start nor a
    // finish notification.
    if (m_columns.IsEmpty()) {
        throw AppError(QStringLiteral("Nenhum campo informado para processamento."));
    }
    if (m_onStart) {
        m_onStart(this);
    }
    const auto finished = qScopeGuard([this] {
        if (m_onFinish) {
            m_onFinish(this);
        }
    });
    // Cleared before the work starts, so a cancelled or failed run does not leave the name of an
    // earlier file behind.
    m_lastFileName.clear();
    m_lastFileOpened = false;
    const int rowCount = prepareData();
    if (m_cancelled) {
        return;
    }
    progress(QStringLiteral("Criando arquivo..."), 0);
    std::unique_ptr<XlsxWriter> writer;
    try {
        // The file name is worked out inside the try as well, so a folder that cannot be created
        // is reported with the same message as a writer that fails.
        writer = std::make_unique<XlsxWriter>(outputFileName());
    } catch (const AppError& error) {
        throw AppError(QStringLiteral("Não foi possível inicializar o MS-Excel. Erro: %1")
                           .arg(error.Message()));
    }
    if (m_cancelled) {
        return;  // the writer leaves nothing behind
    }
    writer->AddSheet(m_columns.Caption());
    progress(QStringLiteral("Preenchendo a planilha %1").arg(m_columns.Caption()), 0);
    // One entry per column in working-list order; the headings, the rows and finishSheet all index
    // it that way.
    std::vector<Width> widths(m_columns.Count());
    writeHeadings(*writer, widths);
    if (!writeRows(*writer, rowCount, widths)) {
        return;
    }
    progress(1);
    finishSheet(*writer, widths);
}

void ExcelExport::writeHeadings(XlsxWriter& writer, std::vector<Width>& widths) {
    for (ExcelColumn* column : m_columns) {
        // The sheet column comes from the owner list, the width entry from the working list. If
        // the working list held only columns 0 and 2 of their owner, they would use sheet columns
        // 0 and 2 but widths 0 and 1.
        const int c = column->ColumnIndex();
        writer.WriteCell(0, c, column->Title(), QString(), column->TitleFont);
        widths[m_columns.IndexOf(column)].characters = longestLine(column->Title());
    }
}

// False when cancelled.
bool ExcelExport::writeRows(XlsxWriter& writer, int rowCount, std::vector<Width>& widths) {
    // Columns and row count are fixed before the loop, while handlers and events run inside it.
    // The query and the columns must therefore stay alive and unchanged until the run ends.
    const std::vector<Source> columns = sources();
    for (int row = 0; row < rowCount; ++row) {
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const Source& source = columns[i];
            const QVariant value =
                cellValue(m_dataSet->ValueAt(row, source.fieldIndex), source.column->DataType());
            // Sheet row 0 holds the headings, so query row 0 goes to sheet row 1.
            writer.WriteCell(row + 1, source.sheetColumn, value, source.column->NumberFormat(),
                             source.column->DataFont);
            widths[i].take(value);
        }
        // The division is reached only with at least one row; an empty query gives a sheet with
        // headings alone.
        progress(double(row + 1) / rowCount);
        if (m_cancelled) {
            return false;
        }
        // Lets a click on cancel arrive; the flag it sets is seen after the next row has been
        // written.
        if ((row + 1) % kEventsEvery == 0) {
            QCoreApplication::processEvents();
        }
    }
    return true;
}

void ExcelExport::finishSheet(XlsxWriter& writer, const std::vector<Width>& widths) {
    for (int i = 0; i < m_columns.Count(); ++i) {
        ExcelColumn* column = m_columns.At(i);
        const int characters = widths[i].shownCharacters(column->NumberFormat());
        const double scale =
            std::max(column->DataFont.size, column->TitleFont.size) / kDefaultFontSize;
        // Widths count characters of the default font, so the text is scaled by the larger of the
        // two fonts, with 10% and two characters to spare. With 8 points and 12 characters: 12 *
        // 8/11 * 1.1 = 9.6, rounded up to 10, plus 2 is 12.
        writer.SetColumnWidth(column->ColumnIndex(),
                              std::min(kMaxColumnWidth, std::ceil(characters * scale * 1.1) + 2));
    }
    writer.Select(0, 0);
    writer.Save();
    // Set only after Save has returned, so a name here means a written file. A desktop that fails
    // to open it changes only m_lastFileOpened.
    m_lastFileName = writer.FileName();
    m_lastFileOpened = m_openWhenDone && openWithDesktop(m_lastFileName);
}

bool ExcelExport::OpenFolderOf(const QString& fileName) {
    return openWithDesktop(QFileInfo(fileName).absolutePath());
}
