// The real dialogs, run offscreen and answered from inside their event loop: the question
// alert, and handing paths to the desktop.
#include "DesktopTestSupport.h"
#include "desktop/UserDialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <fstream>
#include <functional>

using testing_support::ScratchFolder;
using testing_support::ScratchHome;
using testing_support::ScopedVariable;

namespace {

// Runs `ask` and, once the modal widget of type `Dialog` it opens is up, hands it to `answer`.
template <class Dialog, class Ask>
auto answered(Ask ask, const std::function<void(Dialog*)>& answer) {
    bool seen = false;
    QTimer reader;
    reader.setInterval(10);
    QObject::connect(&reader, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        reader.stop();
        seen = true;
        answer(dialog);
    });
    reader.start();
    auto result = ask();
    EXPECT_TRUE(seen) << "no dialog came up";
    return result;
}

TEST(QuestionAlert, ShowsTheQuestionAndAnswersTheButtonChosen) {
    const desktop::Question question{QStringLiteral("Help"), QStringLiteral("The manual could not be opened."),
                                     QStringLiteral("The manual is the file /A/vorlane_manual.pdf."),
                                     {QStringLiteral("Open folder"), QStringLiteral("Close")}};
    struct Case {
        const char* what;
        std::function<void(QMessageBox*)> answer;
        int chosen;
    };
    const Case cases[] = {
        {"Open folder clicked", [](QMessageBox* alert) { alert->buttons().at(0)->click(); }, 0},
        {"Close clicked", [](QMessageBox* alert) { alert->buttons().at(1)->click(); }, 1},
        {"the alert closed", [](QMessageBox* alert) { alert->close(); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString title, text, details;
        QStringList buttons;
        const int chosen = answered<QMessageBox>([&] { return desktop::QtUserDialogs().ask(nullptr, question); },
                                                 [&](QMessageBox* alert) {
                                                     title = alert->windowTitle();
                                                     text = alert->text();
                                                     details = alert->informativeText();
                                                     for (QAbstractButton* b : alert->buttons()) buttons << b->text();
                                                     c.answer(alert);
                                                 });
        EXPECT_EQ(chosen, c.chosen);
        EXPECT_EQ(title, question.title);
        EXPECT_EQ(text, question.text);
        EXPECT_EQ(details, question.details);
        buttons.sort();
        EXPECT_EQ(buttons, (QStringList{"Close", "Open folder"}));
    }
}

// A stand-in xdg-open that notes what it was given and, after `seconds`, exits with `status`.
void installOpener(const std::filesystem::path& bin, int status, int seconds) {
    const std::filesystem::path opener = bin / "xdg-open";
    std::ofstream(opener) << "#!/bin/sh\necho \"$1\" >> \"" << (bin / "given").string() << "\"\n/bin/sleep "
                          << seconds << "\nexit " << status << "\n";
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
}

TEST(OpenWithDesktop, TrustsTheOpenersAnswerForFilesAndFoldersAndNeverOpensWhatIsNotThere) {
    const ScratchFolder folder;
    const std::filesystem::path bin = folder.path() / "bin";
    std::filesystem::create_directories(bin);
    const ScopedVariable path("PATH", bin.string());
    const QString manual = ScratchHome::qt(folder.write("vorlane_manual.pdf", "%PDF-1.4\n"));
    const QString manualFolder = ScratchHome::qt(folder.path());
    const QString missing = ScratchHome::qt(folder.path() / "missing.pdf");
    struct Case {
        const char* what;
        QString path;
        int status;  // xdg-open's exit status; 3: no program for this kind of file
        int seconds;  // before it answers
        bool opened;
    };
    const Case cases[] = {
        {"a file opened", manual, 0, 0, true},
        {"a folder opened", manualFolder, 0, 0, true},
        {"a file with no viewer", manual, 3, 0, false},
        {"a folder with no file manager", manualFolder, 3, 0, false},
        // A plain window manager's xdg-open tries every fallback it knows before it gives up,
        // which takes seconds on a busy machine.
        {"a file with no viewer, found out slowly", manual, 3, 4, false},
        {"a file that is not there", missing, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(bin / "given");
        installOpener(bin, c.status, c.seconds);
        EXPECT_EQ(desktop::QtUserDialogs().openWithDesktop(c.path), c.opened);
        const bool exists = QFileInfo::exists(c.path);
        EXPECT_EQ(ScratchFolder::readFile(bin / "given"), exists ? c.path.toStdString() + "\n" : "");
    }
}

}  // namespace
