// The MENU.LAG loader: any file gives a table whose texts are within their capacity and decode
// in their languages' code pages. The input is the file, cut or padded with zeros to the
// table's size, so that every input is read.

#include <memory>
#include <vector>

#include "editor/languageTable.h"
#include "fuzzSupport.h"

using namespace glimora;

GLIMORA_FUZZ_TARGET(menulag) {
    std::vector<uint8_t> bytes(data, data + size);
    bytes.resize(sizeof(LanguageTableRecord), 0);
    const QString path = fuzz::WriteInput(QStringLiteral("MENU.LAG"), bytes);
    auto table = std::make_unique<LanguageTableRecord>();
    LoadLanguageFile(path, *table);
    if (table->Count < 0 || table->Count > kLanguageTexts) fuzz::Fail("a text count out of range");
    for (int language = 0; language < kLanguages; ++language)
        for (int number = 0; number < kLanguageTexts; ++number) {
            if (table->Texts[language][number].view().size() > 100) fuzz::Fail("a text longer than its capacity");
            (void)LanguageString(language, number, *table);
        }
    return 0;
}
