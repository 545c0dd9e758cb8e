// FakeDialogs: answers a window's questions for the user in tests, and remembers what it was shown.
#pragma once

#include "UserDialogs.h"

#include <QStringList>

#include <deque>

class FakeDialogs : public desktop::UserDialogs {
public:
    std::deque<std::optional<QString>> savePaths;  ///< answers to the save dialog, in turn
    std::deque<std::optional<QString>> openPaths;  ///< answers to the open dialog, in turn
    QStringList errors;                             ///< every message shown in an alert
    QStringList opened;                             ///< every path handed to the desktop
    bool desktopOpens = true;

    std::optional<QString> askSavePath(QWidget*) override { return next(savePaths); }
    std::optional<QString> askOpenPath(QWidget*) override { return next(openPaths); }
    void showError(QWidget*, const QString& message) override { errors << message; }
    bool openWithDesktop(const QString& path) override {
        opened << path;
        return desktopOpens;
    }

private:
    static std::optional<QString> next(std::deque<std::optional<QString>>& answers) {
        if (answers.empty()) return std::nullopt;
        std::optional<QString> answer = answers.front();
        answers.pop_front();
        return answer;
    }
};
