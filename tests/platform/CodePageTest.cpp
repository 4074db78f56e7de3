/*
 * Checks the code-page helpers: a language number picks both a code page and a charset number,
 * text encodes to and decodes from each of the three pages, characters a page lacks become
 * question marks, and every non-zero byte survives a decode and a re-encode.
 */
#include "platform/codePage.h"

#include <gtest/gtest.h>

namespace glimora {
namespace {

TEST(CodePage, LanguagesPickPagesAndCharsets) {
    const struct {
        int language;
        CodePage page;
        int charset;
    } cases[] = {
        {0, CodePage::Western, 0}, {1, CodePage::Western, 0},    {3, CodePage::Western, 0},
        {4, CodePage::Greek, 161}, {5, CodePage::Cyrillic, 204}, {9, CodePage::Western, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CodePageOfLanguage(c.language), c.page) << c.language;
        EXPECT_EQ(CharsetOfLanguage(c.language), c.charset) << c.language;
    }
}

TEST(CodePage, EncodesAndDecodesEachPage) {
    const struct {
        CodePage page;
        const char16_t* text;
        const char* bytes;
    } cases[] = {
        {CodePage::Western, u"Fichier é€", "Fichier \xE9\x80"},
        {CodePage::Greek, u"Αρχείο", "\xC1\xF1\xF7\xE5\xDF\xEF"},
        {CodePage::Cyrillic, u"Файл", "\xD4\xE0\xE9\xEB"},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(EncodeText(text, c.page), std::string(c.bytes));
        EXPECT_EQ(DecodeText(c.bytes, c.page), text);
    }
}

TEST(CodePage, UnmappableCharactersBecomeQuestionMarks) {
    EXPECT_EQ(EncodeText(QString::fromUtf16(u"Файл"), CodePage::Western), "????");
    EXPECT_EQ(EncodeText(QString::fromUtf16(u"é"), CodePage::Cyrillic), "?");
    // The character past U+FFFF takes two UTF-16 units in the QString yet becomes a single
    // question mark, so encoding goes by code point, not by unit.
    EXPECT_EQ(EncodeText(QString::fromUtf16(u"a\U0001F600b"), CodePage::Western), "a?b");
}

TEST(CodePage, EveryByteRoundTrips) {
    std::string all;
    for (int b = 1; b < 256; ++b) all.push_back(char(b));
    // Getting all 255 bytes back needs each page to decode every byte to its own character, since
    // two bytes sharing one character would re-encode alike.
    for (CodePage page : {CodePage::Western, CodePage::Greek, CodePage::Cyrillic})
        EXPECT_EQ(EncodeText(DecodeText(all, page), page), all) << int(page);
}

}  // namespace
}  // namespace glimora
