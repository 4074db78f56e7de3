/*
 * A QApplication subclass that catches any exception escaping event delivery in notify and shows
 * it as an error message box through the current prompts, so the event loop keeps running.
 */
#include "platform/ui/errorHandler.h"

#include "platform/notice.h"
#include "platform/ui/prompts.h"

#include <exception>

namespace glimora {

GlimoraApplication::GlimoraApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool GlimoraApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        ShowException(error);
    } catch (...) {
        // An exception of unknown type carries no message, so a fixed notice text is shown
        // instead.
        CurrentPrompts().Message(activeWindow(), Prompts::Kind::Error, MessageCaption(applicationDisplayName()),
                                 Notice(NoticeId::UnknownError).Text(NoticeLanguage()));
    }
    // Reached only after a caught exception; the event then counts as unhandled.
    return false;
}

void GlimoraApplication::ShowException(const std::exception& error) {
    CurrentPrompts().Message(activeWindow(), Prompts::Kind::Error, MessageCaption(applicationDisplayName()),
                             NoticeOf(error).Text(NoticeLanguage()));
}

}  // namespace glimora
