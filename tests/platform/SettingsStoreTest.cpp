/*
 * Checks SettingsStore against an INI file inside a temporary XDG_CONFIG_HOME, which the fixture
 * sets before each test and restores afterwards, so no test reaches the user's own configuration.
 * Integers are written as decimal text under a named section and read back, with zero for a
 * missing or non-numeric value.
 */
#include "platform/settingsStore.h"
#include "support/fileHelpers.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace glimora {
namespace {

class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        const char* old = std::getenv("XDG_CONFIG_HOME");
        saved = old ? old : "";
        // hadOld tells an unset variable from one set to an empty string, so TearDown can unset it
        // rather than leave it empty.
        hadOld = old != nullptr;
        setenv("XDG_CONFIG_HOME", dir.path().toLocal8Bit().constData(), 1);
    }
    void TearDown() override {
        if (hadOld)
            setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }
    QTemporaryDir dir;
    std::string saved;
    bool hadOld = false;
};

TEST_F(SettingsStoreTest, DefaultPathFollowsXdgConfigHome) {
    EXPECT_EQ(SettingsStore::DefaultPath(), dir.path() + "/PELKAV.ini");
}

TEST_F(SettingsStoreTest, IntegersAreDecimalStringsInSectionDefault) {
    {
        SettingsStore store;
        store.WriteInteger("Default", "VKDcom", 3);
        store.WriteInteger("Default", "VKDlangu", 5);
        ASSERT_TRUE(store.Sync());
    }
    const QByteArray text = test::ReadFileBytes(dir.path() + "/PELKAV.ini");
    EXPECT_TRUE(text.contains("[Default]")) << text.toStdString();
    EXPECT_TRUE(text.contains("VKDcom=3")) << text.toStdString();
    EXPECT_TRUE(text.contains("VKDlangu=5")) << text.toStdString();

    SettingsStore again;
    EXPECT_EQ(again.ReadInteger("Default", "VKDcom"), 3);
    EXPECT_EQ(again.ReadInteger("Default", "VKDlangu"), 5);
}

TEST_F(SettingsStoreTest, MissingOrNonNumericReadsZero) {
    // " 12 " reads as 12, so surrounding spaces are ignored; "abc" and an empty value read 0, as a
    // missing key does.
    test::WriteFileBytes(dir.path() + "/PELKAV.ini", "[Default]\nVKDcom=abc\nVKDlangu=\nOther= 12 \n");
    SettingsStore store;
    EXPECT_EQ(store.ReadInteger("Default", "VKDcom"), 0);
    EXPECT_EQ(store.ReadInteger("Default", "VKDlangu"), 0);
    EXPECT_EQ(store.ReadInteger("Default", "Missing"), 0);
    EXPECT_EQ(store.ReadInteger("Default", "Other"), 12);
}

}  // namespace
}  // namespace glimora
