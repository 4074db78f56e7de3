#pragma once
// Message boxes and file dialogs go through one interface so that tests can answer them.

#include <QString>
#include <QStringList>

class QWidget;

namespace glimora {

class Prompts {
public:
    enum class Answer { Ok, Yes, No, Cancel };
    enum class Kind { Information, Warning, Error, Question };

    virtual ~Prompts() = default;

    // A message with an OK button.
    virtual void Message(QWidget* parent, Kind kind, const QString& caption, const QString& text) = 0;
    // A question with Yes, No and (when `withCancel`) Cancel, under the warning icon; closing
    // the box answers Cancel, or No when there is no Cancel.
    virtual Answer Ask(QWidget* parent, const QString& caption, const QString& text, bool withCancel) = 0;
    // File dialogs; an empty result (or list) means the user cancelled.
    virtual QString OpenFileName(QWidget* parent, const QString& title, const QString& folder,
                                 const QString& filter) = 0;
    virtual QStringList OpenFileNames(QWidget* parent, const QString& title, const QString& folder,
                                      const QString& filter) = 0;
    virtual QString SaveFileName(QWidget* parent, const QString& title, const QString& folder, const QString& filter,
                                 const QString& defaultSuffix) = 0;
};

// The caption of every message box of the program: its name, as the program sets it;
// `fallback` until it has set one.
QString MessageCaption(const QString& fallback = QString());
void SetMessageCaption(const QString& caption);

// The prompts in use: the Qt dialogs unless a test installed others.
Prompts& CurrentPrompts();

// Installs `prompts` (not owned) for the rest of the run; nullptr returns to the Qt dialogs.
void SetPrompts(Prompts* prompts);

}  // namespace glimora
