#pragma once
// The colour edition keeps its texts in the program, not in a language file: constant tables
// of 8-bit strings, each in the code page of its language (1252 for English, French, Italian
// and Spanish, 1253 for Greek, 1251 for Russian), read through the code-page module.

#include <QString>

namespace glimora {

// The languages, by language index: 0 English, 1 French, 2 Italian, 3 Spanish, 4 Greek, 5 Russian.
constexpr int kLanguagesRgb = 6;

// The language whose column a lookup reads: `language` itself, English outside 0..5.
int BuiltInLanguage(int language);

// Decodes a built-in text of `language` from that language's code page; null gives a null text.
QString BuiltInText(const char* bytes, int language);

}  // namespace glimora
