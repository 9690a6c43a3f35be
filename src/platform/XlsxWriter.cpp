/*
 * Writes a spreadsheet into a part file beside its target and moves it into place only on Save().
 * The constructor probes the folder and opens the library's workbook; AddSheet() then sets the
 * sheet that the cell, width, selection and filter calls work on, so it must come before them.
 * WriteCell() picks the kind of cell from the QVariant's type and takes its look from a cache of
 * formats that live as long as the workbook. Save(), and Discard() while a workbook is open, go
 * through close(), which gives the workbook back to the library and turns a failure into an
 * AppError.
 */
#include "platform/XlsxWriter.h"

#include "platform/AppError.h"
#include "platform/WholeFile.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTime>

#include <xlsxwriter.h>

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>

namespace {
constexpr int kMaxSheetName = 31;
constexpr qint64 kLeastRoom = 64 * 1024;  // less than this on the disk: it is full

// The library prints its failures on the standard error itself ("[ERROR][./src/packager.c...]");
// the user gets the program's own message instead.
class LibraryMessagesMuted {
public:
    LibraryMessagesMuted() {
        // Flushed before the switch, so text already buffered still reaches the real standard
        // error.
        std::fflush(stderr);
        m_saved = ::dup(STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        // Redirects only when the original could be duplicated; otherwise there would be no way
        // back, and the messages simply stay visible.
        if (m_saved >= 0 && null >= 0) {
            ::dup2(null, STDERR_FILENO);
        }
        if (null >= 0) {
            ::close(null);
        }
    }
    ~LibraryMessagesMuted() {
        if (m_saved >= 0) {
            // The flush and the descriptor calls may change errno, so code after the muted scope
            // still sees the number from inside it.
            const int kept = errno;
            std::fflush(stderr);
            ::dup2(m_saved, STDERR_FILENO);
            ::close(m_saved);
            errno = kept;
        }
    }
    // A copy would restore and close the same saved descriptor twice.
    LibraryMessagesMuted(const LibraryMessagesMuted&) = delete;
    LibraryMessagesMuted& operator=(const LibraryMessagesMuted&) = delete;

private:
    // -1 means nothing was saved, and the destructor then leaves the descriptor alone.
    int m_saved = -1;
};

const QString kForbiddenInSheetName = QStringLiteral("[]:*?/\\");

lxw_datetime toLxw(const QDateTime& value) {
    const QDate date = value.date();
    const QTime time = value.time();
    // The library takes seconds as a fraction: 12 s and 345 ms become 12.345.
    return lxw_datetime{date.year(), date.month(),  date.day(),
                        time.hour(), time.minute(), time.second() + time.msec() / 1000.0};
}

// The spreadsheet's calendar starts in 1900; earlier (or later than 9999) dates go as text.
bool fitsCalendar(const QDate& date) {
    return date.isValid() && date.year() >= 1900 && date.year() <= 9999;
}

// Date and time keywords that keep their letters.
bool takeKeyword(const QString& code, qsizetype& i, QString& out) {
    // On a match the keyword is copied in its own letter case and `i` moves past it; otherwise
    // neither `out` nor `i` changes. Near the end of the code mid() returns a shorter text, which
    // cannot match.
    for (const QString& keyword : {QStringLiteral("AM/PM"), QStringLiteral("A/P")}) {
        if (code.mid(i, keyword.size()).compare(keyword, Qt::CaseInsensitive) == 0) {
            out += code.mid(i, keyword.size());
            i += keyword.size();
            return true;
        }
    }
    return false;
}
}  // namespace

// The absolute path is taken once, so a later change of the current folder does not move the
// target. The process id keeps two running programs from sharing a part: "/tmp/a.xlsx" in process
// 812 is written as "/tmp/a.xlsx.812.part". The other two members are derived from m_fileName, so
// it must stay declared before them.
XlsxWriter::XlsxWriter(const QString& fileName)
    : m_fileName(QFileInfo(fileName).absoluteFilePath()),
      m_partName(m_fileName + QStringLiteral(".%1.part").arg(QCoreApplication::applicationPid())),
      m_workFolder(QFile::encodeName(QFileInfo(m_fileName).absolutePath())) {
    // The library only creates the file when it closes; find out now whether that can work.
    const QByteArray part = QFile::encodeName(m_partName);
    // Truncates a part left under the same name. The message names the final file, since the user
    // does not know the part.
    const int probe = ::open(part.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (probe < 0) {
        throw AppError(WholeFile::FailureMessage(m_fileName, errno));
    }
    ::close(probe);
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    // Rows wait on the target's disk, so a full disk is found and named there.
    options.tmpdir = m_workFolder.data();
    const LibraryMessagesMuted muted;
    m_workbook = workbook_new_opt(part.constData(), &options);
    if (m_workbook == nullptr) {
        // A constructor that throws gets no destructor call, so the file made by the probe is
        // removed here.
        QFile::remove(m_partName);
        throw AppError(QStringLiteral("O arquivo \"%1\" não pode ser criado.").arg(m_fileName));
    }
}

XlsxWriter::~XlsxWriter() {
    Discard();
}

// `what` is the label put before the library's reason, as in "Célula: ...".
void XlsxWriter::check(int error, const char* what) const {
    if (error != LXW_NO_ERROR) {
        throw AppError(QStringLiteral("%1: %2").arg(
            QString::fromUtf8(what), QString::fromUtf8(lxw_strerror(lxw_error(error)))));
    }
}

// Tests run from the general to the particular and the first that fails gives the message. The
// length counts UTF-16 units: 31 pass, 32 are refused.
QString XlsxWriter::SheetNameError(const QString& name) {
    if (name.isEmpty()) {
        return QStringLiteral("O nome da planilha não pode ficar vazio.");
    }
    if (name.size() > kMaxSheetName) {
        return QStringLiteral("O nome da planilha \"%1\" tem mais de %2 caracteres.")
            .arg(name)
            .arg(kMaxSheetName);
    }
    for (const QChar c : name) {
        if (kForbiddenInSheetName.contains(c)) {
            return QStringLiteral(
                       "O nome da planilha \"%1\" contém um dos caracteres [ ] : * ? / \\.")
                .arg(name);
        }
    }
    if (name.startsWith(QLatin1Char('\'')) || name.endsWith(QLatin1Char('\''))) {
        return QStringLiteral("O nome da planilha \"%1\" não pode começar ou terminar com '.")
            .arg(name);
    }
    return QString();
}

void XlsxWriter::AddSheet(const QString& name) {
    const QString refused = SheetNameError(name);
    if (!refused.isEmpty()) {
        throw AppError(refused);
    }
    const QByteArray utf8 = name.toUtf8();
    // The library's own check follows for what SheetNameError() cannot know, such as a name
    // already used in this workbook.
    check(workbook_validate_sheet_name(m_workbook, utf8.constData()), "Nome da planilha");
    m_sheet = workbook_add_worksheet(m_workbook, utf8.constData());
    if (m_sheet == nullptr) {
        throw AppError(QStringLiteral("A planilha \"%1\" não pode ser criada.").arg(name));
    }
}

// Returns one shared format per distinct look. Without the cache each cell would add a format of
// its own to the workbook, which keeps them all until it is closed.
lxw_format* XlsxWriter::formatFor(const QString& numberFormat, const Font& font,
                                  const QColor& background) {
    // Every property applied below has to be part of the key, or two different looks would share
    // one format. The three flags are single digits and need no separator between them; no
    // background gives an empty last part.
    const QString key = QStringLiteral("%1\x1f%2\x1f%3\x1f%4%5%6\x1f%7")
                            .arg(numberFormat, font.name)
                            .arg(font.size)
                            .arg(int(font.bold))
                            .arg(int(font.italic))
                            .arg(int(font.underline))
                            .arg(background.isValid() ? background.name() : QString());
    if (lxw_format* known = m_formats.value(key)) {
        return known;
    }
    lxw_format* format = workbook_add_format(m_workbook);
    const QByteArray code = FileFormatCode(numberFormat).toUtf8();
    if (!code.isEmpty()) {
        format_set_num_format(format, code.constData());
    }
    if (!font.name.isEmpty()) {
        format_set_font_name(format, font.name.toUtf8().constData());
    }
    format_set_font_size(format, font.size);
    if (font.bold) {
        format_set_bold(format);
    }
    if (font.italic) {
        format_set_italic(format);
    }
    if (font.underline) {
        format_set_underline(format, LXW_UNDERLINE_SINGLE);
    }
    if (background.isValid()) {
        // rgb() carries the opacity in its top byte, which the library's colour has no place for:
        // 0xFFEDF2FA becomes 0xEDF2FA.
        format_set_bg_color(format, background.rgb() & 0xFFFFFF);
    }
    m_formats.insert(key, format);
    return format;
}

void XlsxWriter::WriteCell(int row, int column, const QVariant& value, const QString& numberFormat,
                           const Font& font) {
    // An invalid colour stands for no fill, so the cell shares formats with other cells that have
    // no background.
    WriteCell(row, column, value, numberFormat, font, QColor());
}

// Numbers, dates that fit the calendar and times return from the switch; whatever breaks out of it
// is written as text at the end.
void XlsxWriter::WriteCell(int row, int column, const QVariant& value, const QString& numberFormat,
                           const Font& font, const QColor& background) {
    lxw_format* format = formatFor(numberFormat, font, background);
    const auto r = lxw_row_t(row);
    const auto c = lxw_col_t(column);
    if (!value.isValid() || value.isNull()) {
        check(worksheet_write_blank(m_sheet, r, c, format), "Célula");
        return;
    }
    switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Double:
        case QMetaType::Float:
            // The cell holds a double whatever the integer type, so whole numbers are exact up to
            // 2^53.
            check(worksheet_write_number(m_sheet, r, c, value.toDouble(), format), "Célula");
            return;
        case QMetaType::QDate:
        case QMetaType::QDateTime: {
            // A plain date becomes midnight of that day, so both types share the same path.
            const QDateTime moment = value.typeId() == QMetaType::QDate
                                         ? QDateTime(value.toDate(), QTime(0, 0))
                                         : value.toDateTime();
            if (fitsCalendar(moment.date())) {
                lxw_datetime when = toLxw(moment);
                check(worksheet_write_datetime(m_sheet, r, c, &when, format), "Célula");
                return;
            }
            // An invalid date or one outside the calendar goes on to the text branch below.
            break;
        }
        case QMetaType::QTime: {
            // The day only serves to build a QDateTime for toLxw(). It is zeroed right after,
            // which leaves the library a time without a date, stored as a fraction of a day: 06:00
            // is 0.25.
            lxw_datetime when = toLxw(QDateTime(QDate(1899, 12, 31), value.toTime()));
            when.year = when.month = when.day = 0;
            check(worksheet_write_datetime(m_sheet, r, c, &when, format), "Célula");
            return;
        }
        default:
            break;
    }
    // Cut before the conversion to UTF-8, because the limit counts characters and not bytes. The
    // library would refuse a longer text with an error.
    const QByteArray text = value.toString().left(kMaxCellText).toUtf8();
    check(worksheet_write_string(m_sheet, r, c, text.constData(), format), "Célula");
}

void XlsxWriter::SetColumnWidth(int column, double width) {
    check(worksheet_set_column(m_sheet, lxw_col_t(column), lxw_col_t(column), width, nullptr),
          "Largura da coluna");
}

void XlsxWriter::Select(int row, int column) {
    worksheet_set_selection(m_sheet, lxw_row_t(row), lxw_col_t(column), lxw_row_t(row),
                            lxw_col_t(column));
}

void XlsxWriter::FreezeRowsAbove(int row) {
    // `row` is the first row that scrolls: 3 keeps rows 0, 1 and 2 in view. The 0 freezes no
    // column.
    worksheet_freeze_panes(m_sheet, lxw_row_t(row), 0);
}

void XlsxWriter::AutoFilter(int headingRow, int firstColumn, int lastRow, int lastColumn) {
    check(worksheet_autofilter(m_sheet, lxw_row_t(headingRow), lxw_col_t(firstColumn),
                               lxw_row_t(lastRow), lxw_col_t(lastColumn)),
          "Filtro");
}

// Closing is when the library builds the .xlsx, so most write failures show up here. Calling it
// without an open workbook does nothing.
void XlsxWriter::close() {
    lxw_workbook* workbook = m_workbook;
    // Cleared before the library call, since workbook_close() frees the workbook even when it
    // fails. If this method throws, a later Discard() then finds no workbook and does not close it
    // again; the cached formats die with the workbook.
    m_workbook = nullptr;
    m_sheet = nullptr;
    m_formats.clear();
    if (workbook != nullptr) {
        // An old error number would otherwise be reported as the cause of this failure.
        errno = 0;
        lxw_error error = LXW_NO_ERROR;
        int systemError = 0;
        {
            const LibraryMessagesMuted muted;
            error = workbook_close(workbook);
            systemError = errno;
        }
        if (error != LXW_NO_ERROR) {
            // The library may leave no error number; a disk without room is seen while the
            // unfinished file still takes its space.
            if (QStorageInfo(QString::fromLocal8Bit(m_workFolder)).bytesAvailable() < kLeastRoom) {
                systemError = ENOSPC;
            }
            QFile::remove(m_partName);
            throw AppError(failureMessage(error, systemError));
        }
    }
}

// The library says only that its zip or temporary file failed; the system's error number says
// why.
QString XlsxWriter::failureMessage(int libraryError, int systemError) const {
    // The system's reason is preferred because it tells the user what to do, such as freeing disk
    // space; the library's code is the last resort.
    if (systemError != 0) {
        return WholeFile::FailureMessage(m_fileName, systemError);
    }
    return QStringLiteral(
               "Não foi possível gravar o arquivo \"%1\": a biblioteca de planilhas "
               "falhou (código %2).")
        .arg(m_fileName)
        .arg(libraryError);
}

void XlsxWriter::Save() {
    // close() clears m_sheet, so a second Save() also ends here.
    if (m_sheet == nullptr) {
        throw AppError(QStringLiteral("A pasta de trabalho não tem planilha."));
    }
    // The part is complete only after close(). If that throws, Replace() is not reached and a file
    // already under the final name stays as it was.
    close();
    WholeFile::Replace(m_partName, m_fileName);
}

// The library frees a workbook only by writing it out; the written part is then removed.
void XlsxWriter::Discard() {
    // May be called again or after Save(): with no workbook left, only a remaining part is
    // removed.
    if (m_workbook != nullptr) {
        if (m_sheet == nullptr) {
            // Gives the workbook a sheet to write when AddSheet() was not called or failed; the
            // null name leaves the naming to the library.
            workbook_add_worksheet(m_workbook, nullptr);
        }
        // The destructor calls this method, and an exception leaving a destructor would end the
        // program.
        try {
            close();
        } catch (const AppError&) {
            // nothing is kept either way
        }
    }
    QFile::remove(m_partName);
}

// Brazilian codes swap the roles of "." and ",", and name the year "a". Quoted texts, escaped
// characters and bracketed sections ([Red], [$-416]) are copied as they stand.
QString XlsxWriter::FileFormatCode(const QString& brazilianFormat) {
    // Trimmed only for these comparisons; the loop below works on the text with its blanks.
    const QString trimmed = brazilianFormat.trimmed();
    if (trimmed.isEmpty() || trimmed.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0 ||
        trimmed.compare(QLatin1String("Geral"), Qt::CaseInsensitive) == 0) {
        return QStringLiteral("General");
    }
    QString out;
    out.reserve(brazilianFormat.size());
    qsizetype i = 0;
    while (i < brazilianFormat.size()) {
        const QChar c = brazilianFormat.at(i);
        if (c == QLatin1Char('"') || c == QLatin1Char('[')) {
            const QChar close = c == QLatin1Char('"') ? QLatin1Char('"') : QLatin1Char(']');
            qsizetype end = brazilianFormat.indexOf(close, i + 1);
            // Without a closing mark the rest of the text is copied and the loop ends.
            end = end < 0 ? brazilianFormat.size() - 1 : end;
            out += brazilianFormat.mid(i, end - i + 1);
            i = end + 1;
            continue;
        }
        // The pair is taken together, so the "a" of "\a" does not become a "y". A lone backslash
        // at the very end is copied as an ordinary character.
        if (c == QLatin1Char('\\') && i + 1 < brazilianFormat.size()) {
            out += brazilianFormat.mid(i, 2);
            i += 2;
            continue;
        }
        // Must come before the letter rule, which would turn "AM/PM" into "yM/PM". So "dd/mm/aaaa
        // hh:mm AM/PM" becomes "dd/mm/yyyy hh:mm AM/PM".
        if (takeKeyword(brazilianFormat, i, out)) {
            continue;
        }
        if (c == QLatin1Char('.')) {
            out += QLatin1Char(',');
        } else if (c == QLatin1Char(',')) {
            out += QLatin1Char('.');
        } else if (c == QLatin1Char('a') || c == QLatin1Char('A')) {
            out += QLatin1Char('y');
        } else {
            out += c;
        }
        ++i;
    }
    return out;
}
