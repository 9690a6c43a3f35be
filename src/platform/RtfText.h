#pragma once

#include <QString>

// The memo texts of the laboratory come as plain text or as RTF. This reads the RTF that a word
// processor writes (groups, bold, italic, underline, font size, colour, paragraphs, escaped and
// Unicode characters) into HTML for drawing and into plain text; anything else is skipped. Broken
// RTF (unbalanced groups, cut escapes) still gives what could be read.
class RtfText {
public:
    static bool IsRtf(const QString& text);

    struct Result {
        QString html;
        QString plain;
    };
    static Result Read(const QString& rtf);
};
