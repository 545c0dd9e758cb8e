// FakeDialogs: answers a window's questions for the user in tests, and remembers what it was shown.
#pragma once

#include "desktop/UserDialogs.h"

#include <QStringList>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

class FakeDialogs : public desktop::UserDialogs {
public:
    std::deque<std::optional<QString>> savePaths;  ///< answers to the save dialog, in turn
    std::deque<std::optional<QString>> openPaths;  ///< answers to the open dialog, in turn
    std::deque<std::optional<QString>> exportPaths;  ///< answers to the export dialogs, in turn
    std::deque<std::optional<QString>> importPaths;  ///< answers to the import dialogs, in turn
    QStringList suffixesAsked;                        ///< the suffix of every export or import asked for
    QStringList errors;                             ///< every message shown in an alert
    QStringList reasons;                            ///< each alert's reason, empty when it gave none
    std::deque<int> answers;                        ///< buttons chosen at the questions, in turn; else the last
    struct Asked {
        QWidget* parent;
        desktop::Question question;
    };
    std::vector<Asked> asked;                       ///< every question, with the window it was asked on
    QStringList opened;                             ///< every path handed to the desktop
    std::deque<bool> desktopAnswers;                ///< the desktop's answers, in turn; without one, desktopOpens
    bool desktopOpens = true;
    std::deque<std::optional<int>> numbers;            ///< answers to the number dialogs, in turn
    std::vector<desktop::NumberQuestion> numbersAsked;  ///< every number question
    QStringList progressTexts;                      ///< the text of every progress shown
    std::vector<int> progressSteps;                 ///< every count of steps done a progress showed
    std::optional<int> cancelAt;                    ///< a progress answers Cancel once this many are done
    std::function<void(int done)> duringProgress;   ///< what else happens as a progress shows `done`

    std::optional<QString> askSavePath(QWidget*) override { return next(savePaths); }
    std::optional<QString> askOpenPath(QWidget*) override { return next(openPaths); }
    std::optional<QString> askExportPath(QWidget*, const desktop::FileKind& kind) override {
        suffixesAsked << kind.suffix;
        return next(exportPaths);
    }
    std::optional<QString> askImportPath(QWidget*, const desktop::FileKind& kind) override {
        suffixesAsked << kind.suffix;
        return next(importPaths);
    }
    void showError(QWidget*, const QString& message, const QString& reason = QString()) override {
        errors << message;
        reasons << reason;
    }
    int ask(QWidget* parent, const desktop::Question& question) override {
        asked.push_back({parent, question});
        if (answers.empty()) return static_cast<int>(question.buttons.size()) - 1;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    bool openWithDesktop(const QString& path) override {
        opened << path;
        if (desktopAnswers.empty()) return desktopOpens;
        const bool answer = desktopAnswers.front();
        desktopAnswers.pop_front();
        return answer;
    }

    std::optional<int> askNumber(QWidget*, const desktop::NumberQuestion& question) override {
        numbersAsked.push_back(question);
        if (numbers.empty()) return std::nullopt;
        const std::optional<int> answer = numbers.front();
        numbers.pop_front();
        return answer;
    }
    std::unique_ptr<desktop::Progress> showProgress(QWidget*, const QString&, const QString& text, int) override {
        progressTexts << text;
        return std::make_unique<Progress>(*this);
    }

private:
    class Progress : public desktop::Progress {
    public:
        explicit Progress(FakeDialogs& dialogs) : dialogs_(dialogs) {}
        bool advance(int done) override {
            dialogs_.progressSteps.push_back(done);
            if (dialogs_.duringProgress) dialogs_.duringProgress(done);
            return !(dialogs_.cancelAt && done >= *dialogs_.cancelAt);
        }

    private:
        FakeDialogs& dialogs_;
    };

    static std::optional<QString> next(std::deque<std::optional<QString>>& answers) {
        if (answers.empty()) return std::nullopt;
        const QString answer = answers.front().value_or(QString());
        const bool given = answers.front().has_value();
        answers.pop_front();
        if (!given) return std::nullopt;
        return answer;
    }
};
