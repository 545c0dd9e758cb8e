// Where a program's file dialogs start: the folder it last chose a file in while that folder is
// there, else the documents folder, else home; remembered across runs.
#include "DesktopTestSupport.h"
#include "desktop/RecentFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QSettings>

using testing_support::ScratchHome;

namespace {

// Every row of the table gets its own ScratchHome and settings file, so a folder recorded or
// removed for one case cannot affect the next.
TEST(RecentFolder, IsTheLastChosenFolderWhileItIsThereElseDocumentsElseHome) {
    // The values serve as indexes into the `expected` array at the end of the loop, so both must
    // keep the same order: 0 chosen, 1 documents, 2 home.
    enum Expected { kChosen, kDocuments, kHome };
    struct Case {
        const char* what;
        bool recorded, chosenThere, documentsThere;
        Expected start;
    };
    const Case cases[] = {
        {"fresh settings", false, false, true, kDocuments},
        {"fresh settings, no documents folder", false, false, false, kHome},
        {"a file chosen", true, true, true, kChosen},
        {"its folder gone since", true, false, true, kDocuments},
        {"its folder and the documents gone", true, false, false, kHome},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ScratchHome home;
        const QString chosen = home.folder("work");
        QSettings settings(home.settingsFile(), QSettings::IniFormat);
        desktop::RecentFolder recent(settings);
        // The file itself is not created here: the folder part of the path is what counts.
        // Recording comes before the removals below, so a folder that was there when recorded can
        // be gone when startFolder looks for it.
        if (c.recorded) recent.record(chosen + "/saved.txt");
        if (!c.chosenThere) QDir(chosen).removeRecursively();
        if (!c.documentsThere) QDir(home.documents()).removeRecursively();
        const QString expected[] = {chosen, home.documents(), home.home()};
        EXPECT_EQ(recent.startFolder(), expected[c.start]);
    }
}

TEST(RecentFolder, OutlivesTheProgramAndFollowsEveryChoice) {
    const ScratchHome home;
    const QString first = home.folder("first");
    const QString second = home.folder("second folder");
    {
        // The inner scope ends the first run: destroying this QSettings writes out its pending
        // changes before `nextRun` opens the same file. The space in the second folder's name has
        // to survive that round trip too.
        QSettings settings(home.settingsFile(), QSettings::IniFormat);
        desktop::RecentFolder recent(settings);
        recent.record(first + "/a.txt");
        recent.record(second + "/b.png");
        EXPECT_EQ(recent.startFolder(), second);
    }
    QSettings nextRun(home.settingsFile(), QSettings::IniFormat);
    EXPECT_EQ(desktop::RecentFolder(nextRun).startFolder(), second);
}

}  // namespace
