#pragma once
// The full-colour program's main window started as its program starts it, on the editor's panel
// fixture: the colour project's records, projects and recent lists written as the edition writes
// them, the menus and the first tick.

#include <QAction>
#include <QTest>

#include <functional>

#include "controls/Disptranbtn.h"
#include "editions/colour/editionRgb.h"
#include "editions/colour/projectModelRgb.h"
#include "editions/colour/projectRgb.h"
#include "panelFixture.h"

namespace glimora::test {

class ColourWindow : public PanelFixture {
protected:
    void StartRgb() { Start(kEditionRgb); }
    PlayProjectRgb& Rgb() { return dynamic_cast<PlayProjectRgbModel&>(Document().Project()).Records(); }

    // A colour project of defaults, changed by `edit`, written as the edition writes it.
    static void WriteRgbProject(const QString& path, const std::function<void(PlayProjectRgb&)>& edit) {
        auto project = std::make_unique<PlayProjectRgb>();
        SetAllDefaults(*project);
        edit(*project);
        ASSERT_TRUE(SaveProject(path, nullptr, *project));
    }
    static void NameRecent(const QString& listFile, const QString& project) {
        RecentFilesRecord recent{};
        recent.Entries[0].assign(project.toStdString());
        ASSERT_TRUE(SaveRecentFiles(listFile, nullptr, recent));
    }
    void Trigger(const char* item) { Find<QAction>(item)->trigger(); }
    // Lets the real clock run until its first tick has been handled.
    void WaitForFirstTick() {
        ASSERT_TRUE(QTest::qWaitFor([this] { return Ticked(); }, 2000));
    }
    QString RowCaption(int row) { return Main().Tagged<TDisptranbtn>(row)->Caption(); }
};

}  // namespace glimora::test
