#pragma once
// A main window started with the whole set of forms in a program folder and a settings folder
// of its own, with no serial port and prompts answered by the test.

#include "editions/edition48.h"
#include "editor/bigPreview.h"
#include "editor/mainUnit.h"
#include "editor/programMain.h"
#include "editor/projectDocument.h"
#include "fakesign/fakeSign.h"
#include "imaging/decodingPool.h"
#include "imaging/listUnit.h"
#include "platform/programFolder.h"
#include "platform/settingsStore.h"
#include "project/playProjectModel.h"
#include "project/projectRecords.h"
#include "support/fakePrompts.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSignalBlocker>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

namespace glimora::test {

// A dialog of the run, found by its name among the top-level windows; nullptr when the run has
// none.
template <typename T>
T* FindDialog(const char* name) {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == QLatin1String(name))
            if (auto* dialog = qobject_cast<T*>(window)) return dialog;
    return nullptr;
}

class MainWindowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(programDir.isValid());
        ASSERT_TRUE(configDir.isValid());
        SetProgramFolder(programDir.path());
        qputenv("XDG_CONFIG_HOME", configDir.path().toUtf8());
        qputenv("GLIMORA_SERIAL_PORTS", "");
        ASSERT_TRUE(QDir(programDir.path()).mkdir(QStringLiteral("Animations")));
        QApplication::setQuitOnLastWindowClosed(false);
    }

    void TearDown() override {
        ticks.reset();
        forms.reset();
        // As at the program's end, the decodings left out have ended before what they use goes.
        EXPECT_TRUE(EndLeftoverDecodings(std::chrono::seconds(30)));
        SetProgramFolder(QString());
        qunsetenv("GLIMORA_SERIAL_PORTS");
        qunsetenv("XDG_CONFIG_HOME");
    }

    // Creates the forms as the program does; the main window runs its start-up.
    void Start(const EditionTraits& edition = kEdition48) {
        forms = std::make_unique<FormSet>(edition);
        ticks = std::make_unique<QSignalSpy>(Timer1(), &QTimer::timeout);
        Main().show();
    }
    // A red/green sign with receiver 1 on a line that works, answering nothing, as the one port
    // the window lists at start-up.
    static std::unique_ptr<fakesign::FakeSign> SilentSignAsThePort() {
        fakesign::Options options(fakesign::Edition::RedGreen48);
        options.Receivers = {1};
        auto sign = std::make_unique<fakesign::FakeSign>(options);
        sign->AddSilence(fakesign::Silence{});
        qputenv("GLIMORA_SERIAL_PORTS", QByteArray::fromStdString(sign->SlavePath()));
        return sign;
    }
    // Runs the event loop until the window has decoded every animation file it was asked to,
    // as the user waits for it; fails after a minute. The clock, which the tests drive, does not
    // tick meanwhile, though the decoding may wake it.
    void WaitForDecoding() {
        const QSignalBlocker driven(Timer1());
        QElapsedTimer waited;
        waited.start();
        while (Main().Decoding() && waited.elapsed() < 60'000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        ASSERT_FALSE(Main().Decoding()) << "still decoding after a minute";
    }
    // True once the window's clock has ticked (its first tick handled).
    bool Ticked() const { return ticks != nullptr && !ticks->isEmpty(); }
    TmainForm& Main() { return forms->Main(); }
    ProjectDocument& Document() { return Main().Document(); }
    // The window's project records.
    PlayProject& Project() { return dynamic_cast<PlayProjectModel&>(Document().Project()).Records(); }

    // The window's playback clock, and one tick of it as its timer gives it.
    QTimer* Timer1() { return Find<QTimer>("Timer1"); }
    void Timer1Timer() { ASSERT_TRUE(QMetaObject::invokeMethod(Timer1(), "timeout", Qt::DirectConnection)); }

    // The language the Language menu marks as chosen (0..5), or -1.
    int Language() {
        const char* items[] = {"English1", "French1", "Italian1", "Spanish1", "Greece1", "Russia1"};
        for (int language = 0; language < 6; ++language)
            if (Find<QAction>(items[language])->isChecked()) return language;
        return -1;
    }
    // A menu item, run as the user runs it.
    void Trigger(const char* action) { Find<QAction>(action)->trigger(); }

    template <typename T>
    T* Find(const char* name) {
        T* found = Main().findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // Puts `pictures` into the window's frame cache as the frames of slot `slot`.
    void AddFrames(int slot, const std::vector<gfx::Bitmap>& pictures) {
        Tgifinfo& cache = *Main().FrameCache();
        cache.Slot = slot;
        for (size_t i = 0; i < pictures.size(); ++i) {
            cache.FrameNumber = int32_t(i);
            cache.WorkBitmap = pictures[i];
            cache.AddFrame();
        }
    }

    QString InProgramFolder(const QString& name) const { return programDir.filePath(name); }
    QString SettingsPath() const { return configDir.filePath(QStringLiteral("PELKAV.ini")); }
    int StoredSetting(const QString& key) const {
        return SettingsStore(SettingsPath()).ReadInteger(QStringLiteral("Default"), key, -99);
    }
    QString StoredText(const QString& key) const {
        return SettingsStore(SettingsPath()).ReadString(QStringLiteral("Default"), key, QStringLiteral("(none)"));
    }
    void StoreSetting(const QString& key, const QString& value) {
        SettingsStore store(SettingsPath());
        store.WriteString(QStringLiteral("Default"), key, value);
        store.Sync();
    }

    FakePrompts prompts;  // before the forms, so it outlives them
    QTemporaryDir programDir;
    QTemporaryDir configDir;
    std::unique_ptr<FormSet> forms;
    std::unique_ptr<QSignalSpy> ticks;
};

}  // namespace glimora::test
