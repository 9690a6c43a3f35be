#pragma once

#include <QDate>
#include <QString>

// Small text, message and network helpers shared by the whole program.

// The first n characters; the whole text when n reaches its length; empty when n <= 0.
QString CopyHead(const QString& text, int n);
// The last n characters; the whole text when n reaches its length; empty when n <= 0.
QString CopyTail(const QString& text, int n);

// count 0: every occurrence of oldText is replaced; count > 0: the first occurrence is replaced,
// count times over, each time on the previous result; count < 0: text unchanged. Case-sensitive.
QString ReplaceText(const QString& oldText, const QString& text, const QString& newText, int count);

// "yyyy-mm-dd", the form used inside SQL literals.
QString SqlDate(const QDate& date);

// The characters strictly between the first "[" and the first "]"; the whole text when either is
// missing; empty when the first "]" stands before the first "[".
QString BracketedPart(const QString& text);

// Information box "Informação" showing BracketedPart(message).
void InformBracketed(const QString& message);
// Warning box "Atenção" showing the message unchanged.
void WarnBox(const QString& message);

// "major.minor.release.build" of the version marker that the given program file carries; empty
// when the file cannot be read or carries no marker.
QString FileVersionText(const QString& fileName);
// The version compiled into this program, in the same form.
QString ProgramVersionText();

// Reverse look-up of a dotted IPv4 address; empty for anything else or when nothing is found.
QString HostNameOf(const QString& address);
// The last IPv4 address that the local host name resolves to; empty when it does not resolve.
QString LocalAddress();

// Decimal text to an integer, failing with the platform's conversion message "'%s' is not a
// valid integer value".
int DecimalToInt(const QString& text);
