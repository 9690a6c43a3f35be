/*
 * Reads saved column lists from an XML file and writes them back. LoadLists parses the whole
 * document into a tree of nodes before it adds the first list, then finds each column's field in
 * the query by name. ToXml builds the text in the other direction, and SaveLists stores it. Input
 * that cannot be read is thrown as an AppError, and lists added before the failure stay in the
 * object. The element names used for reading and in ToXml must agree.
 */
#include "export/ExcelListFile.h"

#include "export/ExcelColumn.h"
#include "export/ExcelColumnList.h"
#include "platform/AppError.h"
#include "platform/Query.h"
#include "platform/WholeFile.h"

#include <QFile>
#include <QXmlStreamReader>

#include <vector>

namespace {

// An element of the file with its text and children.
struct Node {
    QString name;
    // Joined from all the character data directly inside the element, so a parent's text also
    // holds the line breaks and indentation between its children.
    QString text;
    QXmlStreamAttributes attributes;
    std::vector<Node> children;

    // Returns the first match, so later children of the same name are ignored. The pointer leads
    // into children and is good only while that vector is unchanged.
    const Node* child(const QString& childName) const {
        for (const Node& node : children) {
            if (node.name == childName) {
                return &node;
            }
        }
        return nullptr;
    }
    // A missing child reads the same as an empty one.
    QString childText(const QString& childName) const {
        const Node* node = child(childName);
        return node != nullptr ? node->text : QString();
    }
};

// A list file nests five levels; anything much deeper is no list file, and reading it by
// recursion would run out of stack.
constexpr int kMaxDepth = 32;

AppError parseError(const QXmlStreamReader& reader, const QString& fileName,
                    const QString& message) {
    return AppError(QStringLiteral("%1: linha %2, coluna %3: %4")
                        .arg(fileName)
                        .arg(reader.lineNumber())
                        .arg(reader.columnNumber())
                        .arg(message));
}

Node readElement(QXmlStreamReader& reader, const QString& fileName, int depth) {
    // Top-level elements have depth 1, so 32 levels are read and the 33rd throws.
    if (depth > kMaxDepth) {
        throw parseError(reader, fileName,
                         QStringLiteral("arquivo inválido: elementos aninhados em mais de %1 "
                                        "níveis")
                             .arg(kMaxDepth));
    }
    Node node{reader.name().toString(), {}, reader.attributes(), {}};
    // The call for a child consumes the child's own end tag, so the first end tag seen here closes
    // this element. After a parse error no end tag comes; hasError ends the loop, and parse throws
    // once the calls have returned.
    while (reader.readNext() != QXmlStreamReader::EndElement && !reader.hasError()) {
        if (reader.isStartElement()) {
            node.children.push_back(readElement(reader, fileName, depth + 1));
        } else if (reader.isCharacters()) {
            node.text += reader.text();
        }
    }
    return node;
}

// The top-level elements of the document; a malformed document fails with the parser's message.
std::vector<Node> parse(const QByteArray& data, const QString& fileName) {
    QXmlStreamReader reader(data);
    std::vector<Node> top;
    // atEnd is also true after an error, so the loop ends either way and hasError tells the cases
    // apart.
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            top.push_back(readElement(reader, fileName, 1));
        }
    }
    if (reader.hasError()) {
        throw parseError(reader, fileName, reader.errorString());
    }
    return top;
}

// Blanks around the number are allowed. Empty text, "1.5" or a value too large for an int throws.
int toInteger(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok) {
        throw AppError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    }
    return value;
}

// "-1"/"0" as written, any number (non-zero is true), "true"/"false".
bool toBoolean(const QString& text) {
    const QString trimmed = text.trimmed();
    bool ok = false;
    const double number = trimmed.toDouble(&ok);
    if (ok) {
        return number != 0;
    }
    if (trimmed.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
        return true;
    }
    if (trimmed.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
        return false;
    }
    // Empty text ends here too, so a missing flag fails the load and does not count as false.
    throw AppError(QStringLiteral("'%1' is not a valid boolean value").arg(text));
}

// Styles are only added: a style stored off keeps what the font was created with.
void readFont(const Node* node, ExcelColumn::Font& font) {
    const Node empty;
    // A missing font element is read as an empty one, whose size is empty text, so toInteger
    // throws.
    const Node& source = node != nullptr ? *node : empty;
    font.name = source.childText(QStringLiteral("name"));
    font.size = toInteger(source.childText(QStringLiteral("size")));
    // The stored text is converted before the font's own style is looked at, so invalid text
    // throws even when the style is already on. A font created bold stays bold with a stored "0".
    font.bold = toBoolean(source.childText(QStringLiteral("bold"))) || font.bold;
    font.italic = toBoolean(source.childText(QStringLiteral("italic"))) || font.italic;
    font.underline = toBoolean(source.childText(QStringLiteral("underline"))) || font.underline;
}

// A column is tied to the query by field name alone, and one whose field is not found is skipped.
// The fieldlabel, displaytype and size that ToXml writes are not read back.
void readColumn(const Node& node, ExcelColumnList& list, Query* query) {
    Field* field = query != nullptr
                       ? query->FindField(node.childText(QStringLiteral("fieldname")).trimmed())
                       : nullptr;
    if (field == nullptr) {
        return;
    }
    ExcelColumn* column = list.AddField(field);
    column->SetTitle(node.childText(QStringLiteral("displaylabel")));
    column->SetNumberFormat(node.childText(QStringLiteral("numberformat")));
    readFont(node.child(QStringLiteral("font")), column->DataFont);
    readFont(node.child(QStringLiteral("titlefont")), column->TitleFont);
}

// Writes the document by hand: the file is Latin-1, and characters beyond it become references.
class XmlText {
public:
    void line(int depth, const QString& text) {
        m_text += QString(depth * 2, QLatin1Char(' ')) + text + QLatin1Char('\n');
    }
    void element(int depth, const QString& name, const QString& value) {
        // Both arguments go into one arg call, so a "%1" inside the value stays as typed.
        line(depth, value.isEmpty() ? QStringLiteral("<%1/>").arg(name)
                                    : QStringLiteral("<%1>%2</%1>").arg(name, escaped(value)));
    }
    void font(int depth, const QString& name, const ExcelColumn::Font& font) {
        line(depth, QStringLiteral("<%1>").arg(name));
        element(depth + 1, QStringLiteral("name"), font.name);
        element(depth + 1, QStringLiteral("size"), QString::number(font.size));
        element(depth + 1, QStringLiteral("bold"), flag(font.bold));
        element(depth + 1, QStringLiteral("italic"), flag(font.italic));
        element(depth + 1, QStringLiteral("underline"), flag(font.underline));
        line(depth, QStringLiteral("</%1>").arg(name));
    }
    static QString escaped(const QString& value) {
        // Ampersands are escaped first; done later, that would turn "&#10;" into "&amp;#10;". Line
        // breaks become references because an XML parser reads a raw one in an attribute as a
        // space: "A & B", a line feed and "C" give "A &amp; B&#10;C".
        QString result = value.toHtmlEscaped();
        result.replace(QLatin1Char('\n'), QStringLiteral("&#10;"));
        result.replace(QLatin1Char('\r'), QStringLiteral("&#13;"));
        return result;
    }
    QByteArray latin1() const {
        QByteArray bytes;
        bytes.reserve(m_text.size());
        // toUcs4 joins surrogate pairs, so a character beyond 16 bits gets one reference and not
        // two halves. U+00E9 is written as a single byte, and U+20AC as "&#8364;".
        for (const char32_t c : m_text.toUcs4()) {
            if (c < 0x100) {
                bytes += char(c);
            } else {
                bytes += "&#" + QByteArray::number(uint(c)) + ';';
            }
        }
        return bytes;
    }

private:
    // toBoolean reads these back as true for "-1" and false for "0".
    static QString flag(bool on) { return on ? QStringLiteral("-1") : QStringLiteral("0"); }
    QString m_text;
};

}  // namespace

int ExcelListFile::LoadLists(Query* query) {
    if (m_fileName.isEmpty()) {
        throw AppError(QStringLiteral("É necessário fornecer o nome do arquivo!"));
    }
    QFile file(m_fileName);
    // A file that does not exist yet is no error: there are simply no lists to add.
    if (!file.exists()) {
        return Count();
    }
    if (!file.open(QIODevice::ReadOnly)) {
        throw AppError(QStringLiteral("%1: %2").arg(m_fileName, file.errorString()));
    }
    const std::vector<Node> top = parse(file.readAll(), m_fileName);
    if (top.empty()) {
        return Count();
    }
    // Takes the element named "lists", or the last top-level element when none has that name.
    const Node* root = &top.back();
    for (const Node& node : top) {
        if (node.name == QLatin1String("lists")) {
            root = &node;
            break;
        }
    }
    for (const Node& listNode : root->children) {
        if (listNode.name != QLatin1String("list")) {
            continue;
        }
        auto* list = new ExcelColumnList;
        list->SetId(listNode.attributes.value(QStringLiteral("id")).toString());
        list->SetCaption(listNode.attributes.value(QStringLiteral("caption")).toString());
        // The list is added before its columns are read. If a column throws, the list is already
        // held here, and the dialog's destructor can delete it.
        AddList(list);
        for (const Node& columnNode : listNode.children) {
            readColumn(columnNode, *list, query);
        }
    }
    return Count();
}

// The encoding named in the first line must match the bytes that latin1 produces, or accented
// captions would be read back wrongly.
QByteArray ExcelListFile::ToXml() const {
    XmlText xml;
    xml.line(0, QStringLiteral("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>"));
    xml.line(0, QStringLiteral("<lists>"));
    for (const ExcelColumnList* list : m_items) {
        xml.line(1, QStringLiteral("<list id=\"%1\" caption=\"%2\">")
                        .arg(XmlText::escaped(list->Id()), XmlText::escaped(list->Caption())));
        for (const ExcelColumn* column : *list) {
            xml.line(2, QStringLiteral("<column>"));
            const Field* field = column->BoundField();
            xml.element(3, QStringLiteral("displaylabel"), column->Title());
            xml.element(3, QStringLiteral("fieldlabel"),
                        field != nullptr ? field->DisplayLabel() : QString());
            xml.element(3, QStringLiteral("fieldname"),
                        field != nullptr ? field->FieldName() : QString());
            xml.element(3, QStringLiteral("displaytype"), column->DataTypeName());
            xml.element(3, QStringLiteral("numberformat"), column->NumberFormat());
            xml.element(3, QStringLiteral("size"), QString::number(column->Size()));
            xml.font(3, QStringLiteral("font"), column->DataFont);
            xml.font(3, QStringLiteral("titlefont"), column->TitleFont);
            xml.line(2, QStringLiteral("</column>"));
        }
        xml.line(1, QStringLiteral("</list>"));
    }
    xml.line(0, QStringLiteral("</lists>"));
    return xml.latin1();
}

// The new file replaces the old one whole, or not at all.
void ExcelListFile::SaveLists() const {
    // With no lists left the file is removed, and the next LoadLists finds none and adds nothing.
    if (m_items.isEmpty()) {
        if (QFile::exists(m_fileName) && !QFile::remove(m_fileName)) {
            throw AppError(
                QStringLiteral("O arquivo \"%1\" não pode ser excluído.").arg(m_fileName));
        }
        return;
    }
    WholeFile::Write(m_fileName, ToXml());
}
