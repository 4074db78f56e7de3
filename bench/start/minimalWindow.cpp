// The peer of the programs' start-up: a minimal Qt Widgets window (the application and a main
// window with a menu bar and a label), run to its first idle moment after it is drawn, as they
// are. With --tick it also runs an empty 25 ms timer, the floor of what a program woken 40 times
// a second spends.

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QTimer>
#include <cstring>

#include "runToIdle.h"

int main(int argc, char** argv) {
    const glimora::bench::StartOptions options = glimora::bench::ParseStartOptions(argc, argv);
    QApplication app(argc, argv);
    QMainWindow window;
    window.menuBar()->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("E&xit"), &app, &QApplication::quit);
    window.setCentralWidget(new QLabel(QStringLiteral("Hello")));
    window.resize(800, 600);
    window.show();
    QTimer tick;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--tick") == 0) tick.start(25);
    return glimora::bench::RunToIdle(options, &window, nullptr, {});
}
