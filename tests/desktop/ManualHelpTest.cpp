// Help in every program: the manual opens, or an alert says why not, where the manual is, and
// offers its folder; the log lines are the caller's.
#include "DesktopTestSupport.h"
#include "FakeDialogs.h"
#include "desktop/ManualHelp.h"

#include <gtest/gtest.h>

#include <QWidget>

using testing_support::ScratchFolder;

namespace {

// Each row sets up the manual's folder, queues the answers of the desktop and the user in
// FakeDialogs, calls openManual once, then compares the log line, the paths handed over and the
// alerts with the row.
TEST(ManualHelp, SaysWhyTheManualDidNotOpenAndOffersItsFolder) {
    enum Manual { kThere, kMissing, kFolderMissing };
    struct Case {
        const char* what;
        Manual manual;
        // Taken from the front, one for each path handed over. Once the queue is empty FakeDialogs
        // answers true, so a failure has to be queued explicitly.
        std::deque<bool> desktop;  // the desktop's answers: the manual, then its folder
        // Indexes into the alert's buttons: 0 is "Open folder", 1 is "Close". With none queued,
        // FakeDialogs picks the last button, which also ends the second alert.
        std::deque<int> answers;   // the user's buttons
        const char* text;          // of the first alert; none when the manual opened
        QStringList buttons;
        bool folderHanded;
        const char* second;  // text of a second alert
    };
    const QStringList offer{"Open folder", "Close"};
    const char* noViewer = "The manual could not be opened: no program on this desktop opens PDF files.";
    const char* missing = "The manual could not be opened: the file is missing.";
    const char* noFileManager = "The folder could not be opened either: no program on this desktop shows folders.";
    // The manual's path goes to the desktop even when the file is missing, so those rows start
    // with false too. In "no viewer, no file manager" the first false refuses the manual, button 0
    // asks for the folder, and the second false brings the second alert.
    const Case cases[] = {
        {"opened", kThere, {true}, {}, nullptr, {}, false, nullptr},
        {"no viewer, closed", kThere, {false}, {1}, noViewer, offer, false, nullptr},
        {"no viewer, folder opened", kThere, {false, true}, {0}, noViewer, offer, true, nullptr},
        {"no viewer, no file manager", kThere, {false, false}, {0}, noViewer, offer, true, noFileManager},
        {"missing, folder opened", kMissing, {false, true}, {0}, missing, offer, true, nullptr},
        {"missing, its folder too", kFolderMissing, {false}, {}, missing, {"Close"}, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ScratchFolder scratch;
        std::filesystem::create_directories(scratch.path() / "suite");
        // "gone" is never created, so kFolderMissing lacks both file and folder, while kMissing
        // has an empty "suite".
        const std::filesystem::path folder = scratch.path() / (c.manual == kFolderMissing ? "gone" : "suite");
        if (c.manual == kThere) scratch.write("suite/vorlane_manual.pdf", "%PDF-1.4\n");
        const QString path = QString::fromStdString((folder / "vorlane_manual.pdf").string());
        FakeDialogs dialogs;
        dialogs.desktopAnswers = c.desktop;
        dialogs.answers = c.answers;
        QWidget window;

        testing::internal::CaptureStderr();
        const bool opened = desktop::openManual(dialogs, &window, path, {"opened", "not opened"});
        // The caller's two log lines are distinct, so this shows which one was written, and that
        // it was the only output on standard error.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), opened ? "opened\n" : "not opened\n");

        EXPECT_EQ(opened, c.text == nullptr);
        QStringList handed{path};
        if (c.folderHanded) handed << QString::fromStdString(folder.string());
        EXPECT_EQ(dialogs.opened, handed);
        // Stops the test on a wrong count, since front() and back() below need an element. With a
        // second text the count is 2, so back() is the second alert and not the first again.
        ASSERT_EQ(dialogs.asked.size(), (c.text ? 1u : 0u) + (c.second ? 1u : 0u));
        if (!c.text) continue;
        const desktop::Question& question = dialogs.asked.front().question;
        EXPECT_EQ(dialogs.asked.front().parent, &window);
        EXPECT_EQ(question.title, "Help");
        EXPECT_EQ(question.text, c.text);
        EXPECT_TRUE(question.details.contains(path)) << question.details.toStdString();
        EXPECT_EQ(question.buttons, c.buttons);
        if (!c.second) continue;
        EXPECT_EQ(dialogs.asked.back().question.text, c.second);
        EXPECT_TRUE(dialogs.asked.back().question.details.contains(QString::fromStdString(folder.string())));
    }
}

}  // namespace
