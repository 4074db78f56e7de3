#pragma once
// The application object a test program runs with, made by the one of the app*.cpp files beside
// this header that the program links (glimora_test's APP): Core for processes and timers, Gui for
// drawing text and pictures, Widgets for widgets, Program for the editor's window as the program
// runs it.

#include <QCoreApplication>
#include <memory>

namespace glimora::test {

// `argc` must outlive the application.
std::unique_ptr<QCoreApplication> MakeTestApplication(int& argc, char** argv);

}  // namespace glimora::test
