// The remembered port found again at start-up, through the real window: two adapters behind
// ttyUSB0 and ttyUSB1 (links in the program folder to two fake signs' terminals), their stable
// names in a by-id folder of links to those names, and the settings as each program left them.
// Time shows which adapter the window took.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QToolButton>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "controls/mycheckbox.h"
#include "fakesign/fakeSign.h"
#include "mainWindowFixture.h"

namespace glimora::test {
namespace {

class PortChoice : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        ASSERT_TRUE(byIdDir.isValid());
        qputenv("GLIMORA_SERIAL_BY_ID", QFile::encodeName(byIdDir.path()));
        for (auto* sign : {&one, &two}) {
            fakesign::Options options;
            options.Receivers = {1};
            *sign = std::make_unique<fakesign::FakeSign>(options);
            ASSERT_TRUE((*sign)->IsValid());
        }
    }
    void TearDown() override {
        MainWindowFixture::TearDown();
        qunsetenv("GLIMORA_SERIAL_BY_ID");
    }
    QString Port(const QString& name) const { return InProgramFolder(name); }
    QString Stable(const QString& name) const { return byIdDir.filePath(name); }

    QTemporaryDir byIdDir;
    std::unique_ptr<fakesign::FakeSign> one;  // the adapter whose stable name is usb-Maker_One
    std::unique_ptr<fakesign::FakeSign> two;  // usb-Maker_Two
};

TEST_F(PortChoice, TheAdapterIsFoundByItsStableName) {
    const QString usb0 = QStringLiteral("ttyUSB0");
    const QString usb1 = QStringLiteral("ttyUSB1");
    const QString nameOne = QStringLiteral("usb-Maker_One-if00-port0");
    const QString nameTwo = QStringLiteral("usb-Maker_Two-if00-port0");
    struct Case {
        const char* name;
        // Which adapter stands behind ttyUSB0 and ttyUSB1 ("" none).
        const char* behind0;
        const char* behind1;
        // The settings: VKDcom, VKDcomPath, VKDcomStable, VKDcomPathIndex (nullptr: not there).
        const char* index;
        const char* path;
        const char* stable;
        const char* pathIndex;
        int chosen;           // the entry the box shows, -1 none
        const char* reached;  // the adapter Time reaches, "" none
        const char* missing;  // the name the "not connected" message gives, when none is reached
    };
    // clang-format off
    const Case cases[] = {
        {"the adapters swapped their names", "two", "one", "0", "ttyUSB0", "one", "0", 1, "one", nullptr},
        {"the chosen adapter is away and its path names the other", "two", "", "0", "ttyUSB0", "one", "0", -1, "",
         "one"},
        {"replugged under another name", "", "one", "0", "ttyUSB0", "one", "0", 0, "one", nullptr},
        {"the older program chose another place since", "one", "two", "1", "ttyUSB0", "one", "0", 1, "two", nullptr},
        {"the older program's settings", "one", "two", "1", nullptr, nullptr, nullptr, 1, "two", nullptr},
        {"a path saved before stable names were kept", "one", "two", "0", "ttyUSB1", nullptr, nullptr, 1, "two",
         nullptr},
        {"nothing stored", "one", "two", nullptr, nullptr, nullptr, nullptr, 0, "one", nullptr},
    };
    // clang-format on
    const std::map<std::string, fakesign::FakeSign*> signs = {{"one", one.get()}, {"two", two.get()}};
    const std::map<std::string, QString> stableNames = {{"one", nameOne}, {"two", nameTwo}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        forms.reset();
        QFile::remove(SettingsPath());
        for (const QString& name : {usb0, usb1}) QFile::remove(Port(name));
        for (const QString& name : {nameOne, nameTwo}) QFile::remove(Stable(name));
        // Each adapter's node, and its stable name leading to it as the system's relative links do.
        for (const auto& [name, behind] : {std::pair{usb0, c.behind0}, std::pair{usb1, c.behind1}}) {
            if (*behind == '\0') continue;
            ASSERT_TRUE(QFile::link(QString::fromStdString(signs.at(behind)->SlavePath()), Port(name)));
            ASSERT_TRUE(QFile::link(QDir(byIdDir.path()).relativeFilePath(Port(name)), Stable(stableNames.at(behind))));
        }
        qputenv("GLIMORA_SERIAL_PORTS", QFile::encodeName(Port(usb0) + ":" + Port(usb1)));
        if (c.index) StoreSetting("VKDcom", QString::fromLatin1(c.index));
        if (c.path) StoreSetting("VKDcomPath", Port(QString::fromLatin1(c.path)));
        if (c.stable) StoreSetting("VKDcomStable", Stable(stableNames.at(c.stable)));
        if (c.pathIndex) StoreSetting("VKDcomPathIndex", QString::fromLatin1(c.pathIndex));
        one->ClearFrames();
        two->ClearFrames();
        prompts.messages.clear();

        Start();
        Timer1()->stop();
        EXPECT_EQ(Find<QComboBox>("ComboBox9")->currentIndex(), c.chosen);
        QTest::mouseClick(Find<Tmycheckbox>("mycheckbox19"), Qt::LeftButton);
        QTest::mouseClick(Find<QToolButton>("ToolButton6"), Qt::LeftButton);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));

        for (const auto& [name, sign] : signs)
            EXPECT_EQ(sign->DistinctFrames().size(), name == c.reached ? 2u : 0u) << "adapter " << name;
        if (c.missing) {
            ASSERT_EQ(prompts.messages.size(), 1u);
            EXPECT_EQ(prompts.messages[0].text,
                      "Nothing was sent: the chosen serial port \"" + Stable(stableNames.at(c.missing)) +
                          "\" is not connected. Connect its adapter and send again, or choose another port in the "
                          "list of ports.");
        } else {
            EXPECT_TRUE(prompts.messages.empty());
        }

        // What the window leaves is found the same way by the next start, and by the older
        // program: the place, beside the path and the stable name it stands for now.
        Document().SetModified(false);
        ASSERT_TRUE(Main().close());
        if (*c.reached != '\0') {
            const QString reachedPath = Port(std::string(c.behind0) == c.reached ? usb0 : usb1);
            EXPECT_EQ(StoredSetting("VKDcom"), c.chosen);
            EXPECT_EQ(StoredSetting("VKDcomPathIndex"), c.chosen);
            EXPECT_EQ(StoredText("VKDcomPath"), reachedPath);
            EXPECT_EQ(StoredText("VKDcomStable"), Stable(stableNames.at(c.reached)));
        }
    }
}

}  // namespace
}  // namespace glimora::test
