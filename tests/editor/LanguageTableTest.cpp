/*
 * Tests the language table: the built-in English texts, loading the language file and what the
 * load reports, the byte layout of a saved file, the repairs a load makes to a damaged count and
 * length, the English fallback, indexes outside the table, and a failing save. SetUp gives each
 * test its own temporary folder and a new table. A test that needs a starting state calls
 * InitLanguageTable first. A test that reads a file back resets the table between the save and the
 * load, so what it then sees can only have come from the file.
 */
#include "editor/languageTable.h"
#include "support/fileHelpers.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace glimora {
namespace {

// Byte offset of a text in a saved file: a 4-byte count, then 15150 bytes per language and 101 per
// text (a length byte and up to 100 characters), which makes 150 texts per language; TextOffset(4,
// 0) = 4 + 60600 = 60604.
constexpr qsizetype TextOffset(int language, int number) { return 4 + 15150 * language + 101 * number; }

class LanguageTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        table = std::make_unique<LanguageTableRecord>();
    }
    // MENU.LAG in the test's own temporary folder; it exists only once a test writes it.
    QString Path() const { return dir.filePath("MENU.LAG"); }
    QTemporaryDir dir;
    std::unique_ptr<LanguageTableRecord> table;
};

TEST_F(LanguageTableTest, BuiltInTableHasTheEnglishTexts) {
    InitLanguageTable(*table);
    EXPECT_EQ(table->Count, 97);
    EXPECT_EQ(LanguageString(0, 0, *table), "File");
    EXPECT_EQ(LanguageString(0, 58, *table), "Do you want to save the changes before closing?");
    EXPECT_EQ(LanguageString(0, 91, *table), "Glimora");
    EXPECT_EQ(LanguageString(0, 96, *table), "Russia");
    EXPECT_EQ(LanguageString(0, 41, *table), QString::fromUtf16(u"N° of loop"));
    // The built-in table fills only English and only its 97 texts, so the slot after the last one
    // and every slot of language 1 stay empty.
    EXPECT_TRUE(table->Texts[0][97].empty());
    EXPECT_TRUE(table->Texts[1][0].empty());
}

// The load says what it did with what it found: only a regular file of the table's size is
// taken; anything else there is ignored, with its size, and the built-in table stands.
TEST_F(LanguageTableTest, MissingOrWrongSizedFileGivesBuiltInTable) {
    using Outcome = LanguageFileLoad::Outcome;
    LanguageFileLoad load = LoadLanguageFile(Path(), *table);
    EXPECT_EQ(load.State, Outcome::Missing);
    EXPECT_EQ(table->Count, 97);
    EXPECT_EQ(LoadLanguageFile(QString(), *table).State, Outcome::Missing);

    test::WriteFileBytes(Path(), QByteArray(1000, 'x'));
    // A count other than the built-in one shows that an ignored load still resets the table to the
    // built-in texts.
    table->Count = 3;
    load = LoadLanguageFile(Path(), *table);
    EXPECT_EQ(load.State, Outcome::Ignored);
    EXPECT_TRUE(load.RegularFile);
    EXPECT_EQ(load.Size, 1000);
    EXPECT_TRUE(load.ReadError.isEmpty());
    EXPECT_EQ(table->Count, 97);
    EXPECT_EQ(LanguageString(0, 5, *table), "Exit");

    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.lag"));
    load = LoadLanguageFile(dir.filePath("folder.lag"), *table);
    EXPECT_EQ(load.State, Outcome::Ignored);
    EXPECT_FALSE(load.RegularFile);

    InitLanguageTable(*table);
    SetLanguageString(1, 0, "Fichier", *table);
    ASSERT_TRUE(SaveLanguageFile(Path(), nullptr, *table));
    // Reset before the load, so "Fichier" can only come from the file.
    InitLanguageTable(*table);
    EXPECT_EQ(LoadLanguageFile(Path(), *table).State, Outcome::Loaded);
    EXPECT_EQ(LanguageString(1, 0, *table), "Fichier");
}

TEST_F(LanguageTableTest, SaveAndLoadRoundTripWithRepairs) {
    InitLanguageTable(*table);
    SetLanguageString(1, 0, "Fichier", *table);
    SetLanguageString(4, 0, QString::fromUtf16(u"Αρχείο"), *table);
    SetLanguageString(5, 0, QString::fromUtf16(u"Файл"), *table);
    SetLanguageString(2, 1, QString(120, 'z'), *table);
    ASSERT_TRUE(SaveLanguageFile(Path(), nullptr, *table));

    QByteArray bytes = test::ReadFileBytes(Path());
    // 151504 = 4 + 10 × 15150: the file holds ten full language blocks, though only 97 texts are
    // in use.
    ASSERT_EQ(bytes.size(), 151504);
    // The first byte of a slot counts the 8-bit characters that follow it: 6 for the six Greek
    // letters, 4 for the four Russian ones.
    EXPECT_EQ(bytes.mid(TextOffset(4, 0), 7), QByteArray("\x06\xC1\xF1\xF7\xE5\xDF\xEF"));
    EXPECT_EQ(bytes.mid(TextOffset(5, 0), 5), QByteArray("\x04\xD4\xE0\xE9\xEB"));
    // The 120-character text was saved cut to 100, the most a slot holds.
    EXPECT_EQ(uint8_t(bytes[TextOffset(2, 1)]), 100);

    bytes[TextOffset(3, 7)] = char(250);  // damaged length byte
    test::PutInt32(bytes, 0, 250);        // damaged count
    test::WriteFileBytes(Path(), bytes);
    auto loaded = std::make_unique<LanguageTableRecord>();
    LoadLanguageFile(Path(), *loaded);
    // The count of 250 comes back as 150 and the length byte of 250 as 100, while the other texts
    // still load as saved.
    EXPECT_EQ(loaded->Count, 150);
    EXPECT_EQ(loaded->Texts[3][7].Length, 100);
    EXPECT_EQ(LanguageString(1, 0, *loaded), "Fichier");
    EXPECT_EQ(LanguageString(4, 0, *loaded), QString::fromUtf16(u"Αρχείο"));
    EXPECT_EQ(LanguageString(5, 0, *loaded), QString::fromUtf16(u"Файл"));
}

TEST_F(LanguageTableTest, EnglishFallbackFillsOnlyEmptyTextsWithinTheCount) {
    InitLanguageTable(*table);
    SetLanguageString(1, 0, "Fichier", *table);
    // Text 120 lies past the count of 97, so the fallback must not copy it.
    table->Texts[0][120].assign("beyond the count");
    // Fills French's empty texts from English: text 0 keeps "Fichier" and text 1 takes the English
    // text.
    ApplyEnglishFallback(1, *table);
    EXPECT_EQ(LanguageString(1, 0, *table), "Fichier");
    EXPECT_EQ(LanguageString(1, 1, *table), "New Play Project");
    EXPECT_TRUE(table->Texts[1][120].empty());
}

TEST_F(LanguageTableTest, IndexesOutsideTheTableAreEmpty) {
    InitLanguageTable(*table);
    EXPECT_TRUE(LanguageString(-1, 0, *table).isEmpty());
    // 150 is one past the last text of a language.
    EXPECT_TRUE(LanguageString(0, 150, *table).isEmpty());
    SetLanguageString(10, 0, "x", *table);  // must not write anywhere
    // The save still succeeds after the write to a language outside the table.
    EXPECT_TRUE(SaveLanguageFile(Path(), nullptr, *table));
}

TEST_F(LanguageTableTest, FailedSaveReportsWhy) {
    InitLanguageTable(*table);
    Notice error;
    // The folders on this path don't exist, so the save fails and the Notice receives the reason.
    EXPECT_FALSE(SaveLanguageFile(dir.filePath("no/such/folder/MENU.LAG"), &error, *table));
    EXPECT_FALSE(error.IsEmpty());
}

}  // namespace
}  // namespace glimora
