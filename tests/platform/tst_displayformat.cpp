/*
 * Checks the text formatting of numbers, dates and masked values against tables of expected
 * results. Each test slot fetches one row from its _data partner, makes one call and compares the
 * strings exactly, so a changed space or sign fails. The rows also document the format language:
 * decimal comma and dot grouping, semicolon sections, quoted literals and mask placeholders. The
 * last test joins the mask functions, typing into a QLineEdit that uses the translated mask and
 * then extracting and reformatting the result. The time zone is set once, before any date value is
 * built.
 */
#include "platform/DisplayFormat.h"
#include "platform/EditMask.h"

#include <QLineEdit>
#include <QTest>

#include <ctime>

namespace {
// Three sections separated by semicolons: the mask itself, 0 for a value kept without its
// punctuation, and the blank character, left empty here. The toQtInputMask rows expect "_" as the
// blank in that case.
const QString kCnpjMask = QStringLiteral("99.999.999/9999-99;0;");
}

// Slots ending in _data run just before their partner and only fill its table. A new row needs its
// values in the order of the addColumn calls, with matching types.
class TestDisplayFormat : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void formatFloat_data();
    void formatFloat();
    void floatToText_data();
    void floatToText();

    void formatDateTime_data();
    void formatDateTime();
    void formatDate_data();
    void formatDate();

    void formatMaskText_data();
    void formatMaskText();
    void toQtInputMask_data();
    void toQtInputMask();
    void savesLiterals_data();
    void savesLiterals();
    void extractValue_data();
    void extractValue();
    void qtMaskDrivesLineEdit_data();
    void qtMaskDrivesLineEdit();
};

void TestDisplayFormat::initTestCase() {
    // Brazil's old daylight-saving changes skipped local midnight; dates must survive them.
    qputenv("TZ", "America/Sao_Paulo");
    // Makes the C library read the TZ value just set; otherwise local time conversions could keep
    // using the earlier zone.
    tzset();
}

void TestDisplayFormat::formatFloat_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");

    // Grouping
    QTest::newRow("group rounds") << ",0" << 1234.6 << "1.235";
    QTest::newRow("group millions") << ",0" << 1234567.0 << "1.234.567";
    QTest::newRow("group small") << ",0" << 12.0 << "12";
    QTest::newRow("group zero") << ",0" << 0.0 << "0";
    // Rounding comes before grouping: 999999.5 becomes 1000000, and only then are the separators
    // placed, which adds a third group.
    QTest::newRow("group carry adds a group") << ",0" << 999999.5 << "1.000.000";
    QTest::newRow("group negative") << ",0" << -1234567.8 << "-1.234.568";
    QTest::newRow("group large") << ",0" << 123456789012.0 << "123.456.789.012";
    QTest::newRow("group with decimals large")
        << ",0.00" << 123456789012.34 << "123.456.789.012,34";
    // A comma among the integer placeholders switches grouping on wherever it stands, so
    // "#,##0.00" groups just like ",0.00".
    QTest::newRow("group placed classically") << "#,##0.00" << 1234567.891 << "1.234.567,89";
    QTest::newRow("no group without comma") << "0" << 1234567.0 << "1234567";

    // Optional and required decimals
    QTest::newRow(".#0 pads") << "0.#0" << 0.2 << "0,20";
    // A 0 makes the optional # places before it required as well, so "0.#0" always shows two
    // decimals and 3 becomes "3,00".
    QTest::newRow(".#0 integer") << "0.#0" << 3.0 << "3,00";
    QTest::newRow(".#0 two") << "0.#0" << 0.25 << "0,25";
    QTest::newRow(".#0 rounds") << "0.#0" << 1.256 << "1,26";
    QTest::newRow(",0.#0") << ",0.#0" << 1234.5 << "1.234,50";
    QTest::newRow(",0.##0 pads") << ",0.##0" << 1234.5 << "1.234,500";
    QTest::newRow(",0.##0 rounds") << ",0.##0" << 1.23456 << "1,235";
    QTest::newRow(",0.0") << ",0.0" << 12.34 << "12,3";
    // With no required decimals the trailing zeros go, and the decimal comma goes with them.
    QTest::newRow(".## drops point") << "0.##" << 3.0 << "3";
    QTest::newRow(".## keeps needed") << "0.##" << 3.1 << "3,1";
    QTest::newRow("# integer blank for zero") << "#" << 0.0 << "";
    QTest::newRow("# integer") << "#" << 7.0 << "7";
    // No 0 stands before the point, so the integer zero of 0.5 is not shown.
    QTest::newRow("#.## below one") << "#.##" << 0.5 << ",5";
    QTest::newRow("leading zeros") << "000" << 7.0 << "007";

    // Rounding: half away from zero, on the value as written
    QTest::newRow("half up") << "0" << 2.5 << "3";
    QTest::newRow("half up negative") << "0" << -2.5 << "-3";
    QTest::newRow("half below one") << "0" << 0.5 << "1";
    // The double nearest to 1.005 lies slightly below it, so rounding the binary value would give
    // "1,00". The expected "1,01" needs rounding on the shortest decimal text; 2.675 is the same
    // case.
    QTest::newRow("1.005") << "0.00" << 1.005 << "1,01";
    QTest::newRow("2.675") << "0.00" << 2.675 << "2,68";
    // 0.125 is exact in binary and therefore a true tie. Rounding half to even would give "0,12".
    QTest::newRow("exact binary half") << "0.00" << 0.125 << "0,13";
    QTest::newRow("carry into integer") << "0.0" << 9.96 << "10,0";
    // The sign is decided after rounding: -0.4 becomes 0 and must not show as "-0".
    QTest::newRow("negative rounds to zero") << ",0" << -0.4 << "0";
    QTest::newRow("negative tiny") << "0.000" << -0.0004 << "0,000";

    // Sections
    QTest::newRow("sections negative") << "0.00;(0.00);zero" << -1.5 << "(1,50)";
    QTest::newRow("sections zero") << "0.00;(0.00);zero" << 0.0 << "zero";
    QTest::newRow("sections positive") << "0.00;(0.00);zero" << 1.5 << "1,50";
    // The section is chosen by the rounded value: -0.001 is 0.00 at two decimals, so the zero
    // section applies instead of "(0,00)".
    QTest::newRow("sections rounds to zero") << "0.00;(0.00);zero" << -0.001 << "zero";
    // An empty negative section falls back to the first one, and the minus sign then returns.
    QTest::newRow("empty negative section") << "0.00;;zero" << -1.5 << "-1,50";
    QTest::newRow("no zero section") << "0.00;(0.00)" << 0.0 << "0,00";
    // A semicolon inside quotes does not separate sections. The quoted text stands between two
    // digit places, so 12 is split around it as "1 ; 2".
    QTest::newRow("semicolon quoted") << "0' ; '0;x" << 12.0 << "1 ; 2";

    // Literals
    QTest::newRow("accented literal") << "máx 0.#0" << 0.2 << "máx 0,20";
    QTest::newRow("double quoted") << "\"R$ \",0.00" << 1234.5 << "R$ 1.234,50";
    QTest::newRow("single quoted placeholders") << "0 'kg.#0,'" << 5.0 << "5 kg.#0,";
    // The minus goes in front of the number, and the text after the digits is left alone.
    QTest::newRow("minus before literal") << "0 °C" << -3.2 << "-3 °C";
    // Digits fill the places from the right across the literal: 34 after the dash, 12 before it.
    QTest::newRow("literal between digits") << "00-00" << 1234.0 << "12-34";

    // Scientific
    QTest::newRow("E+ big") << "0.00E+00" << 12345.0 << "1,23E+04";
    QTest::newRow("E+ small") << "0.00E+00" << 0.00012345 << "1,23E-04";
    // "E-" shows a sign only for negative exponents, while "E+" shows it for positive ones too.
    // The single 0 asks for at least one exponent digit, giving "E4" rather than "E04".
    QTest::newRow("E- positive exponent") << "0.0E-0" << 12345.0 << "1,2E4";
    QTest::newRow("E zero") << "0.0E+00" << 0.0 << "0,0E+00";

    // General form
    QTest::newRow("empty format") << "" << 1234.5 << "1234,5";
    // When the first section is empty, a positive value takes the general form that floatToText()
    // tests, not the negative section.
    QTest::newRow("empty first section") << ";(0)" << 1234.5 << "1234,5";
    // A value this large ignores the fixed format and falls back to the general form.
    QTest::newRow("too large for fixed") << "0.00" << 1e20 << "1E20";
}

void TestDisplayFormat::formatFloat() {
    QFETCH(QString, format);
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(DisplayFormat::FormatFloat(format, value), expected);
}

void TestDisplayFormat::floatToText_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("decimal") << 1234.5 << "1234,5";
    QTest::newRow("negative fraction") << -0.1 << "-0,1";
    // The sum is stored as about 0.30000000000000004; keeping 15 significant digits removes the
    // tail.
    QTest::newRow("binary noise") << 0.1 + 0.2 << "0,3";
    QTest::newRow("third") << 1.0 / 3 << "0,333333333333333";
    QTest::newRow("15 digits fixed") << 123456789012345.0 << "123456789012345";
    // 1e15 has 16 integer digits, one more than the 15 kept, so it switches to scientific form;
    // the row above is the longest integer case still written out.
    QTest::newRow("16 digits scientific") << 1e15 << "1E15";
    QTest::newRow("scientific mantissa") << 1.5e20 << "1,5E20";
    // This and the next row mark the lower limit: 0.00001 is still written out, while a magnitude
    // of 0.000001 becomes "1E-6".
    QTest::newRow("smallest fixed") << 0.00001 << "0,00001";
    QTest::newRow("small scientific") << -0.000001 << "-1E-6";
    QTest::newRow("nan") << qQNaN() << "NAN";
    QTest::newRow("infinite") << -qInf() << "-INF";
}

void TestDisplayFormat::floatToText() {
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(DisplayFormat::FloatToText(value), expected);
}

void TestDisplayFormat::formatDateTime_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QDateTime>("value");
    QTest::addColumn<QString>("expected");

    // The parts of this value differ from one another, so a mixed-up token shows in the result,
    // and the single-digit ones reveal missing or extra padding.
    const QDateTime monday(QDate(2012, 3, 5), QTime(14, 7, 9, 45));
    const QDateTime saturday(QDate(2024, 8, 31), QTime(0, 30));
    const QDateTime midnight(QDate(2012, 3, 5), QTime(0, 0));

    QTest::newRow("date") << "dd/mm/yyyy" << monday << "05/03/2012";
    QTest::newRow("date and time") << "dd/mm/yyyy hh:nn:ss" << monday << "05/03/2012 14:07:09";
    QTest::newRow("upper case") << "DD/MM/YYYY" << monday << "05/03/2012";
    QTest::newRow("short numbers") << "d/m/yy h:n:s" << monday << "5/3/12 14:7:9";
    // "mm" means minutes when the last date or time token before it was an hour, and the month
    // otherwise. "nn" is always minutes.
    QTest::newRow("mm after hh is minutes") << "hh:mm" << monday << "14:07";
    QTest::newRow("m after h is minutes") << "h:m" << monday << "14:7";
    // The quoted text in between does not break the link between the hour and "mm".
    QTest::newRow("minutes across literal") << "hh 'h' mm" << monday << "14 h 07";
    QTest::newRow("month before hour") << "mm/yyyy hh:nn" << monday << "03/2012 14:07";
    // The day token comes between the hour and "mm", so "mm" is the month again.
    QTest::newRow("month after day") << "hh:nn dd/mm" << monday << "14:07 05/03";
    // Only "m" and "mm" can turn into minutes; "mmm" stays a month name even right after an hour.
    QTest::newRow("month name after hour") << "hh mmm" << monday << "14 mar";
    QTest::newRow("names") << "ddd, dd 'de' mmmm" << monday << "seg, 05 de março";
    QTest::newRow("full day") << "dddd" << monday << "segunda-feira";
    QTest::newRow("saturday") << "ddd dddd" << saturday << "sáb sábado";
    QTest::newRow("short month") << "mmm/yy" << saturday << "ago/24";
    QTest::newRow("milliseconds") << "yyyy-mm-dd\"T\"hh:nn:ss.zzz" << monday
                                  << "2012-03-05T14:07:09.045";
    // A single "z" does not pad: 45 milliseconds gives "45" here but "045" with "zzz", so the
    // short form is not a decimal fraction.
    QTest::newRow("milliseconds short") << "s.z" << monday << "9.45";
    QTest::newRow("pm") << "h:nn am/pm" << monday << "2:07 pm";
    // 00:30 is hour 12 on the twelve-hour clock. The marker also changes how the "hh" before it
    // reads, so the whole format must be known first. Its letters keep the case used in the
    // format.
    QTest::newRow("AM after midnight") << "hh AM/PM" << saturday << "12 AM";
    QTest::newRow("a/p") << "h a/p" << monday << "2 p";
    QTest::newRow("c with time") << "c" << monday << "05/03/2012 14:07:09";
    // "c" leaves the time out when it is exactly midnight, unlike the row above.
    QTest::newRow("c at midnight") << "c" << midnight << "05/03/2012";
    QTest::newRow("short date") << "ddddd" << monday << "05/03/2012";
    QTest::newRow("long date") << "dddddd" << monday << "segunda-feira, 5 de março de 2012";
    QTest::newRow("times") << "t|tt" << monday << "14:07|14:07:09";
    QTest::newRow("quoted tokens") << "'Data: 'dd/mm \"hh\"" << monday << "Data: 05/03 hh";
    QTest::newRow("null") << "dd/mm/yyyy" << QDateTime() << "";
}

void TestDisplayFormat::formatDateTime() {
    QFETCH(QString, format);
    QFETCH(QDateTime, value);
    QFETCH(QString, expected);
    QCOMPARE(DisplayFormat::FormatDateTime(format, value), expected);
}

void TestDisplayFormat::formatDate_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QDate>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("date") << "dd/mm/yyyy" << QDate(2024, 7, 1) << "01/07/2024";
    QTest::newRow("time is midnight") << "hh:nn" << QDate(2024, 7, 1) << "00:00";
    // On this date São Paulo's clocks jumped from 00:00 to 01:00, so local midnight did not exist.
    // Formatting through a local date-time at 00:00 could yield an invalid value or another hour.
    QTest::newRow("skipped local midnight") << "dd/mm/yyyy" << QDate(2012, 10, 21) << "21/10/2012";
    QTest::newRow("null") << "dd/mm/yyyy" << QDate() << "";
}

void TestDisplayFormat::formatDate() {
    QFETCH(QString, format);
    QFETCH(QDate, value);
    QFETCH(QString, expected);
    QCOMPARE(DisplayFormat::FormatDate(format, value), expected);
}

void TestDisplayFormat::formatMaskText_data() {
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("cnpj") << kCnpjMask << "12345678000199"
                          << "12.345.678/0001-99";
    // Places without a character become spaces and the punctuation stays, so the result has the
    // mask's full length.
    QTest::newRow("short value") << kCnpjMask << "1234"
                                 << "12.34 .   /    -  ";
    QTest::newRow("empty value") << kCnpjMask << ""
                                 << "";
    // Characters beyond the last place are dropped: the fifteenth digit is lost.
    QTest::newRow("long value") << kCnpjMask << "123456780001990"
                                << "12.345.678/0001-99";
    QTest::newRow("empty mask") << ""
                                << "abc"
                                << "abc";
    QTest::newRow("saved literals") << "!99/99/0000;1;_"
                                    << "05/03/2012"
                                    << "05/03/2012";
    // The mask says the value carries its slashes, but this one has none. They are inserted
    // without using up a digit; in the row above, the value's own slashes are matched instead of
    // doubled.
    QTest::newRow("saved literals missing") << "99/99/0000;1;_"
                                            << "05032012"
                                            << "05/03/2012";
    QTest::newRow("upper") << ">LL-0000;0;_"
                           << "ab1234"
                           << "AB-1234";
    // "<" lowers, ">" raises and "<>" ends the conversion: "Ab" becomes "ab", "Cd" becomes "CD"
    // and "Ef" is kept.
    QTest::newRow("case switches") << "<LL>LL<>LL;0"
                                   << "AbCdEf"
                                   << "abCDEf";
    // The backslash makes "A" fixed text instead of a placeholder, so the digits start after the
    // dash.
    QTest::newRow("escaped placeholder") << "\\A-999;0"
                                         << "123"
                                         << "A-123";
    // An underscore in the mask body stands for a literal space.
    QTest::newRow("blank literal") << "999_999;0"
                                   << "123456"
                                   << "123 456";
}

void TestDisplayFormat::formatMaskText() {
    QFETCH(QString, mask);
    QFETCH(QString, value);
    QFETCH(QString, expected);
    QCOMPARE(EditMask::FormatMaskText(mask, value), expected);
}

// The digit placeholders swap meaning between the two notations: 9 is optional and 0 required in
// the source mask, while Qt has it the other way round. The letter kinds are renamed too, and the
// storage section is dropped.
void TestDisplayFormat::toQtInputMask_data() {
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("expected");
    QTest::newRow("cnpj") << kCnpjMask << "00.000.000/0000-00;_";
    QTest::newRow("required digits") << "!99/99/0000;1;_"
                                     << "00/00/9999;_";
    QTest::newRow("own blank") << ">LL-0000;0;*"
                               << ">AA-9999;*";
    // "L" becomes "A", "A" becomes "N" and "C" becomes "X", with lower case for the optional
    // forms. "<>" turns into "!", which is how Qt ends case conversion.
    QTest::newRow("kinds and case") << ">Ll<Aa<>Cc#;0"
                                    << ">Aa<Nn!Xx#;_";
    // "N" is plain text in the source mask but a placeholder in Qt's, so the translation has to
    // add a backslash. The underscore becomes a real space.
    QTest::newRow("qt meta literals") << "\\A N-99_9;0"
                                      << "\\A \\N-00 0;_";
    QTest::newRow("empty") << ""
                           << "";
}

void TestDisplayFormat::toQtInputMask() {
    QFETCH(QString, mask);
    QFETCH(QString, expected);
    QCOMPARE(EditMask::ToQtInputMask(mask), expected);
}

void TestDisplayFormat::savesLiterals_data() {
    QTest::addColumn<QString>("mask");
    QTest::addColumn<bool>("expected");
    QTest::newRow("cnpj") << kCnpjMask << false;
    QTest::newRow("saves") << "!99/99/0000;1;_" << true;
    // Without a second section the literals count as saved; only an explicit 0 turns that off.
    QTest::newRow("no sections") << "9999" << true;
    QTest::newRow("two sections") << "999;0" << false;
    // The first semicolon is escaped and belongs to the mask, so the flag is the 0 after "99".
    // Splitting at it would take "99" for the flag.
    QTest::newRow("escaped separator") << "\\;99;0;_" << false;
}

void TestDisplayFormat::savesLiterals() {
    QFETCH(QString, mask);
    QFETCH(bool, expected);
    QCOMPARE(EditMask::SavesLiterals(mask), expected);
}

void TestDisplayFormat::extractValue_data() {
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("full") << kCnpjMask << "12.345.678/0001-99"
                          << "12345678000199";
    // Unfilled places show as "_" and are dropped along with the punctuation, so a partly typed
    // value comes back as just its digits.
    QTest::newRow("partial") << kCnpjMask << "12.34_.___/____-__"
                             << "1234";
    QTest::newRow("escaped literal") << "\\A-999;0"
                                     << "A-123"
                                     << "123";
    QTest::newRow("empty mask") << ""
                                << "a.b"
                                << "a.b";
}

void TestDisplayFormat::extractValue() {
    QFETCH(QString, mask);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(EditMask::ExtractValue(mask, text), expected);
}

void TestDisplayFormat::qtMaskDrivesLineEdit_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("value");
    QTest::newRow("full") << "12345678000199"
                          << "12.345.678/0001-99"
                          << "12345678000199";
    QTest::newRow("partial") << "1234"
                             << "12.34_.___/____-__"
                             << "1234";
    // The line edit rejects "a" and "b" without moving on, so the digits after them fill the next
    // free places.
    QTest::newRow("letters refused") << "12ab34"
                                     << "12.34_.___/____-__"
                                     << "1234";
}

// The translated mask must make a real line edit behave like the masked edit: punctuation
// shown, digits only kept.
void TestDisplayFormat::qtMaskDrivesLineEdit() {
    QFETCH(QString, typed);
    QFETCH(QString, display);
    QFETCH(QString, value);
    QLineEdit edit;
    edit.setInputMask(EditMask::ToQtInputMask(kCnpjMask));
    edit.setFocus();
    // Puts the cursor on the first place without selecting anything, so typing fills the mask from
    // the left.
    edit.home(false);
    QTest::keyClicks(&edit, typed);
    // The displayed text is compared, not text(), because Qt's text() removes the blanks.
    QCOMPARE(edit.displayText(), display);
    QCOMPARE(EditMask::ExtractValue(kCnpjMask, edit.displayText()), value);
    // FormatMaskText() leaves spaces where the line edit shows "_", so a copy of the display text
    // is converted first. Both sides are trimmed, which removes the trailing spaces of a partial
    // value.
    QCOMPARE(EditMask::FormatMaskText(kCnpjMask, value).trimmed(),
             QString(display).replace(u'_', u' ').trimmed());
}

// The generated main() creates a QApplication, which the QLineEdit test needs; the moc output for
// the class above is included after it.
QTEST_MAIN(TestDisplayFormat)
#include "tst_displayformat.moc"
