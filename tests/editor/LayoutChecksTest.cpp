// The layout checks see what a person sees cut: each small window below has one control that
// loses part of its text, and the checks name it; the same window with room for the text
// passes.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <functional>
#include <memory>
#include <string>

#include "controls/mycheckbox.h"
#include "layoutChecks.h"

namespace glimora::test {
namespace {

// The failures `check` reports, one message per line.
std::string Reported(const std::function<void()>& check) {
    ::testing::TestPartResultArray results;
    {
        // Sends the failures raised on this thread into results instead of failing the running
        // test; the scope ends before results are read, so later failures reach the test again.
        const ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        check();
    }
    std::string messages;
    // Each message ends in a newline, so an empty string means the checks found nothing.
    for (int i = 0; i < results.size(); ++i) messages += std::string(results.GetTestPartResult(i).message()) + '\n';
    return messages;
}

// A 4-row grid at (10, 10), width by 120 pixels, with the row header hidden and both scroll bars
// off, so its columns start at the frame and the view can't scroll.
QTableWidget* Grid(QWidget* window, int columns, int width) {
    auto* grid = new QTableWidget(4, columns, window);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setGeometry(10, 10, width, 120);
    grid->verticalHeader()->hide();
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return grid;
}

TEST(LayoutChecks, NameTheControlThatLosesPartOfItsText) {
    struct Case {
        const char* fault;
        // Builds the window's control; `cut` gives it too little room for its text.
        std::function<void(QWidget*, bool cut)> build;
        const char* named;  // in the report of the cut one
    };
    const Case cases[] = {
        {"a grid heading wider than its column",
         [](QWidget* w, bool cut) {
             QTableWidget* grid = Grid(w, 2, 300);
             grid->setHorizontalHeaderLabels({QStringLiteral("Id"), QStringLiteral("Desplazamiento")});
             // Column 0 takes 40 pixels; 60 is too narrow for the heading "Desplazamiento", while
             // 140 holds it.
             grid->setColumnWidth(0, 40);
             grid->setColumnWidth(1, cut ? 60 : 140);
         },
         "\"Desplazamiento\" needs"},
        {"a grid column that runs past the view",
         [](QWidget* w, bool cut) {
             QTableWidget* grid = Grid(w, 2, 300);
             grid->setColumnWidth(0, 40);
             // 40 + 262 = 302 pixels run past the 300-pixel grid; 40 + 250 = 290 stay inside it.
             grid->setColumnWidth(1, cut ? 262 : 250);
         },
         "column 1 spans"},
        {"a cell whose text is elided",
         [](QWidget* w, bool cut) {
             QTableWidget* grid = Grid(w, 2, 300);
             grid->setItem(0, 1, new QTableWidgetItem(QStringLiteral("ΠΡΑΣΙΝΟ")));
             grid->setColumnWidth(0, 40);
             // At 50 pixels the cell elides its text; 120 holds it.
             grid->setColumnWidth(1, cut ? 50 : 120);
         },
         "\"ΠΡΑΣΙΝΟ\" needs"},
        {"a label narrower than its text",
         [](QWidget* w, bool cut) {
             auto* label = new QLabel(QStringLiteral("Seleccionar"), w);
             label->setObjectName(QStringLiteral("label"));
             // 60 pixels cut the label's text and 120 hold it.
             label->setGeometry(10, 10, cut ? 60 : 120, 24);
         },
         "label \"Seleccionar\" needs"},
        {"a wrapped label whose last line has no room",
         [](QWidget* w, bool cut) {
             auto* label = new QLabel(QStringLiteral("Κάντε διπλό κλικ στο κουμπί Κλείσιμο"), w);
             label->setObjectName(QStringLiteral("hint"));
             label->setWordWrap(true);
             // At 90 pixels the text wraps into more lines than a height of 40 holds; at 300 it
             // fits.
             label->setGeometry(10, 10, cut ? 90 : 300, 40);
         },
         "hint \"Κάντε διπλό κλικ στο κουμπί Κλείσιμο\" wraps past its height"},
        {"a box on a grid across two of its columns",
         [](QWidget* w, bool cut) {
             QTableWidget* grid = Grid(w, 2, 300);
             grid->setColumnWidth(0, 60);
             grid->setColumnWidth(1, 200);
             // At x 60 the 18-pixel box covers pixels 60 to 77, across the column border at 61; at
             // x 30 it stays within column 0.
             auto* box = new Tmycheckbox(w);
             box->setObjectName(QStringLiteral("box"));
             // The grid's frame is a pixel wide; its first column ends 61 pixels into it.
             box->setGeometry(cut ? 60 : 30, 40, 18, 18);
         },
         "box stands across columns 0 and 1"},
        {"a combo box item wider than the box shows",
         [](QWidget* w, bool cut) {
             auto* box = new QComboBox(w);
             box->setObjectName(QStringLiteral("colours"));
             box->addItems({QStringLiteral("ROJO"), QStringLiteral("AMARILLO")});
             // 61 pixels leave too little room for the longer item, while 140 hold it.
             box->setGeometry(10, 10, cut ? 61 : 140, 24);
         },
         "colours \"AMARILLO\" needs"},
    };
    // Each case is built in a fresh 400 by 200 window with a 16-pixel Arial font, so text widths
    // match the sizes chosen above.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        for (const bool cut : {true, false}) {
            QWidget window;
            window.resize(400, 200);
            QFont font(QStringLiteral("Arial"));
            font.setPixelSize(16);
            window.setFont(font);
            c.build(&window, cut);
            window.show();
            // The checks run inside Reported, so their failures become the text tested below
            // instead of failing this test.
            const std::string reported = Reported([&] { ExpectLaidOut(&window); });
            // The cut control must be named with its phrase, and the roomy window must raise
            // nothing at all, so a check that flags too much fails here.
            if (cut)
                EXPECT_NE(reported.find(c.named), std::string::npos) << reported;
            else
                EXPECT_EQ(reported, "");
        }
    }
}

}  // namespace
}  // namespace glimora::test
