#pragma once

#include <QString>

// The two self-inverse scramblers. Both work on the 8-bit (Latin-1) codes of the text and keep
// its length. The keys lie in 0x01-0x1F: exclusive-or with them keeps printable ASCII within
// 0x20-0x7F and Latin-1 letters within 0xA0-0xFF, so a scrambled value never holds NUL, a line
// break or another control character and stays storable in an INI line or a database column.

// Every value of the configuration file.
QString XorScramble(const QString& text);
// The client's password as the laboratory's server stores it: the codes combined with a second
// key, in reverse order.
QString FlipScramble(const QString& text);

// The default ports of the configuration file, kept scrambled like the file's values:
// XorScramble("5432") for the remote server and XorScramble("25") for the mail server.
inline constexpr char kScrambledRemotePort[] = "\x29\x28\x2f\x2e";
inline constexpr char kScrambledMailPort[] = "\x2e\x29";
