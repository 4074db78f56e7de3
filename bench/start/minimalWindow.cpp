// The peer of the programs' start-up: a minimal Qt Widgets window (the application and a main
// window with a menu bar and a label), run to its first idle moment as they are.

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>

#include "runToIdle.h"

int main(int argc, char** argv) {
    const glimora::bench::StartOptions options = glimora::bench::ParseStartOptions(argc, argv);
    QApplication app(argc, argv);
    QMainWindow window;
    window.menuBar()->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("E&xit"), &app, &QApplication::quit);
    window.setCentralWidget(new QLabel(QStringLiteral("Hello")));
    window.resize(800, 600);
    window.show();
    return glimora::bench::RunToIdle(options, nullptr, {});
}
