// The real dialogs, run offscreen and answered from inside their event loop: where the file
// dialogs start and what they propose, the question alert, and handing paths to the desktop.
#include "DesktopTestSupport.h"
#include "desktop/UserDialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTimer>

#include <fstream>
#include <functional>

using testing_support::ScratchFolder;
using testing_support::ScratchHome;
using testing_support::ScopedVariable;

namespace {

// Runs `ask` and, while the modal widget of type `Dialog` it opens is up, hands it to `answer`
// every 10 ms, until the answer closes it: a file dialog's own checks of a choice wait on its
// folder model, which fills in the background. A modal widget still up 5 s after the first
// answer is rejected with a failure, so that a test never waits forever.
template <class Dialog, class Ask>
auto answered(Ask ask, const std::function<void(Dialog*)>& answer) {
    bool seen = false;
    QElapsedTimer sinceAnswer;
    QTimer reader;
    reader.setInterval(10);
    QObject::connect(&reader, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (seen && modal && sinceAnswer.elapsed() > 5000) {
            ADD_FAILURE() << "a modal " << modal->metaObject()->className() << " was still up after the answer";
            if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
            return;
        }
        auto* dialog = qobject_cast<Dialog*>(modal);
        if (!dialog) return;
        if (!seen) sinceAnswer.start();
        seen = true;
        answer(dialog);
    });
    reader.start();
    auto result = ask();
    EXPECT_TRUE(seen) << "no dialog came up";
    return result;
}

// What a file dialog showed: its folder and the file it proposed.
struct Shown {
    QString folder;
    QString proposed;
};

class FileDialogs : public testing::Test {
protected:
    // Reads the dialog, then chooses `choice` in it, or cancels it when `choice` is empty.
    template <class Ask>
    std::optional<QString> run(Ask ask, const QString& choice = QString()) {
        bool first = true;
        return answered<QFileDialog>(ask, [&](QFileDialog* dialog) {
            if (first) {
                shown.folder = dialog->directory().absolutePath();
                const QStringList selected = dialog->selectedFiles();
                shown.proposed = selected.isEmpty() ? QString() : selected.front();
                first = false;
            }
            if (choice.isEmpty()) {
                dialog->reject();
                return;
            }
            // Typed into the name field, as a user chooses: selectFile() leaves the name alone
            // while that field has the focus, which it has or not by when the platform got to
            // activating the dialog (at once once the program has had an active window).
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (!name) {
                ADD_FAILURE() << "the file dialog has no name field";
                dialog->reject();
                return;
            }
            name->setText(choice);
            static_cast<QDialog*>(dialog)->accept();  // QFileDialog's own checks run, as for the button
        });
    }

    ScratchHome home;
    Shown shown;
    const desktop::FileKind png{QStringLiteral("Export picture"), QStringLiteral("PNG pictures (*.png)"), QStringLiteral("png")};
    const desktop::FileKind rle{QStringLiteral("Import RLE"), QStringLiteral("RLE patterns (*.rle)"), QStringLiteral("rle")};
    const desktop::FileKind csv{QStringLiteral("Export history"), QStringLiteral("CSV files (*.csv)"), QStringLiteral("csv")};
};

TEST_F(FileDialogs, StartInTheFolderLastChosenInAnyOfThemElseInDocuments) {
    const QString work = home.folder("work");
    QSettings settings(home.settingsFile(), QSettings::IniFormat);
    desktop::QtUserDialogs dialogs(settings);

    EXPECT_EQ(run([&] { return dialogs.askSavePath(nullptr); }, work + "/saved.txt"), work + "/saved.txt");
    EXPECT_EQ(shown.folder, home.documents());
    EXPECT_EQ(shown.proposed, home.documents() + "/untitled.txt");

    EXPECT_EQ(run([&] { return dialogs.askExportPath(nullptr, png); }), std::nullopt);
    EXPECT_EQ(shown.folder, work);
    EXPECT_EQ(shown.proposed, work + "/untitled.png");

    // The open dialogs start there too. (A choice accepted in them is not driven here: their
    // own check of it waits on the folder model, which offscreen may never let it through.)
    EXPECT_EQ(run([&] { return dialogs.askImportPath(nullptr, rle); }), std::nullopt);
    EXPECT_EQ(shown.folder, work);  // the cancelled export left it
    EXPECT_EQ(run([&] { return dialogs.askOpenPath(nullptr); }), std::nullopt);
    EXPECT_EQ(shown.folder, work);
}

// Qt's file dialogs remember their own last folder while the program runs; only the settings
// carry one from a run to the next.
TEST_F(FileDialogs, StartWhereTheSettingsSayAtTheNextRun) {
    const QString work = home.folder("work");
    {
        QSettings lastRun(home.settingsFile(), QSettings::IniFormat);
        desktop::RecentFolder(lastRun).record(work + "/saved.txt");
    }
    QSettings settings(home.settingsFile(), QSettings::IniFormat);
    desktop::QtUserDialogs dialogs(settings);
    EXPECT_EQ(run([&] { return dialogs.askExportPath(nullptr, csv); }), std::nullopt);
    EXPECT_EQ(shown.folder, work);
    EXPECT_EQ(shown.proposed, work + "/untitled.csv");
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
        {"a file with no viewer, found out slowly", manual, 3, 2, false},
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
