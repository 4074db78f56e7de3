/*
 * Turns built-in 8-bit texts into QStrings. An out-of-range language reads as English, so 7 reads
 * as 0, and null bytes give a null text.
 */
#include "editions/colour/builtInTexts.h"

#include "platform/codePage.h"

namespace glimora {

int BuiltInLanguage(int language) { return language >= 0 && language < kLanguagesRgb ? language : 0; }

QString BuiltInText(const char* bytes, int language) {
    if (bytes == nullptr) return {};
    return DecodeText(bytes, CodePageOfLanguage(BuiltInLanguage(language)));
}

}  // namespace glimora
