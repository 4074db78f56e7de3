#pragma once
// 8-bit text of records and MENU.LAG: the interface language picks the Windows code page.

#include <QString>

#include <string>
#include <string_view>

namespace glimora {

enum class CodePage { Western = 1252, Greek = 1253, Cyrillic = 1251 };

// Code page of a language index (0 English, 1 French, 2 Italian, 3 Spanish, 4 Greek, 5 Russian);
// an index outside 0..5 gives the Western page.
CodePage CodePageOfLanguage(int languageIndex);

// Font charset that the language's texts need: 0 (ANSI), 161 (Greek) or 204 (Russian).
int CharsetOfLanguage(int languageIndex);

// Decodes 8-bit text. Bytes that the code page leaves undefined decode to the C1 control of the
// same value, so that decoding and encoding again gives the original bytes.
QString DecodeText(std::string_view bytes, CodePage page);

// Encodes text; a character that the code page cannot hold becomes '?'.
std::string EncodeText(const QString& text, CodePage page);

}  // namespace glimora
