// Every input a fuzz target ever failed on is kept under tests/fuzz/inputs/<target>/ (with a
// note in inputs/README.md saying what is wrong with it) and replayed here through the same
// target, built without libFuzzer: each must now run to its end. A target stops the program on
// a finding, and the test build runs under the sanitizers.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <cstdint>
#include <vector>

int FuzzTarget_gif(const uint8_t* data, size_t size);
int FuzzTarget_animation(const uint8_t* data, size_t size);
int FuzzTarget_video(const uint8_t* data, size_t size);
int FuzzTarget_project(const uint8_t* data, size_t size);
int FuzzTarget_recent(const uint8_t* data, size_t size);
int FuzzTarget_menulag(const uint8_t* data, size_t size);
int FuzzTarget_ack(const uint8_t* data, size_t size);
int FuzzTarget_portsettings(const uint8_t* data, size_t size);
int FuzzTarget_pool(const uint8_t* data, size_t size);

namespace {

struct Target {
    const char* name;
    int (*run)(const uint8_t* data, size_t size);
};

const Target kTargets[] = {{"gif", FuzzTarget_gif},       {"animation", FuzzTarget_animation},
                           {"video", FuzzTarget_video},   {"project", FuzzTarget_project},
                           {"recent", FuzzTarget_recent}, {"menulag", FuzzTarget_menulag},
                           {"ack", FuzzTarget_ack},       {"portsettings", FuzzTarget_portsettings},
                           {"pool", FuzzTarget_pool}};

TEST(FuzzReplay, KeptInputsRunThrough) {
    int inputs = 0;
    for (const Target& target : kTargets) {
        SCOPED_TRACE(target.name);
        // The empty input too: every target must take it.
        EXPECT_EQ(target.run(nullptr, 0), 0);
        const QDir folder(QStringLiteral(GLIMORA_FUZZ_INPUTS "/") + QLatin1String(target.name));
        for (const QString& name : folder.entryList(QDir::Files, QDir::Name)) {
            SCOPED_TRACE(name.toStdString());
            QFile file(folder.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            EXPECT_EQ(
                target.run(reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size())), 0);
            ++inputs;
        }
    }
    EXPECT_GT(inputs, 0);
}

}  // namespace
