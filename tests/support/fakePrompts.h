#pragma once
// Prompts that record what was shown and answer from queues set up by the test.

#include "platform/ui/prompts.h"

#include <QStringList>

#include <deque>
#include <vector>

namespace glimora::test {

class FakePrompts : public Prompts {
public:
    struct Shown {
        Kind kind;
        QString caption;
        QString text;
    };

    // Registration is global, so the fake must outlive every call the tested code makes to the
    // prompts.
    FakePrompts() { SetPrompts(this); }
    ~FakePrompts() override { SetPrompts(nullptr); }

    void Message(QWidget*, Kind kind, const QString& caption, const QString& text) override {
        messages.push_back({kind, caption, text});
    }
    Answer Ask(QWidget*, const QString& caption, const QString& text, bool withCancel) override {
        questions.push_back({Kind::Question, caption, text});
        // Without a queued answer a question is declined: Cancel when it offers one, otherwise No.
        if (answers.empty()) return withCancel ? Answer::Cancel : Answer::No;
        const Answer a = answers.front();
        answers.pop_front();
        return a;
    }
    QString OpenFileName(QWidget*, const QString& title, const QString&, const QString&) override {
        dialogTitles << title;
        return Next();
    }
    QStringList OpenFileNames(QWidget*, const QString& title, const QString&, const QString& filter) override {
        dialogTitles << title;
        filters << filter;
        if (fileLists.empty()) return {};
        QStringList l = fileLists.front();
        fileLists.pop_front();
        return l;
    }
    QString SaveFileName(QWidget*, const QString& title, const QString&, const QString&, const QString&) override {
        dialogTitles << title;
        return Next();
    }

    std::vector<Shown> messages;
    std::vector<Shown> questions;
    QStringList dialogTitles;
    std::deque<Answer> answers;         // for Ask
    std::deque<QString> fileNames;      // for OpenFileName and SaveFileName; empty string = cancel
    std::deque<QStringList> fileLists;  // for OpenFileNames
    QStringList filters;                // what OpenFileNames offered

private:
    // Takes the next queued file name, or returns an empty string, which counts as a cancel, when
    // none is queued.
    QString Next() {
        if (fileNames.empty()) return {};
        QString f = fileNames.front();
        fileNames.pop_front();
        return f;
    }
};

}  // namespace glimora::test
