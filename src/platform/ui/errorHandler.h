#pragma once
// The application-level error handler: an exception that leaves an event handler is shown in a
// message box with its text, and the program goes on.

#include <QApplication>

namespace glimora {

class GlimoraApplication : public QApplication {
public:
    GlimoraApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Shows the message of an exception caught at the top of an event; also usable by code
    // that catches errors itself and wants them shown the same way.
    static void ShowException(const std::exception& error);
};

}  // namespace glimora
