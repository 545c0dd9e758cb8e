// Where Help finds the manual; what it logs is tested through the windows' Help.
#include "FakeDialogs.h"
#include "window/UserManual.h"

#include <gtest/gtest.h>

namespace {

TEST(UserManual, LiesInTheParentOfTheSimulatorsFolder) {
    FakeDialogs dialogs;
    struct Case { const char* folder; const char* manual; };
    const Case cases[] = {
        {"/A/subsystems", "/A/vorlane_manual.pdf"},
        {"/A/subsystems/", "/A/vorlane_manual.pdf"},
        {"/A/B/../subsystems", "/A/vorlane_manual.pdf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        EXPECT_EQ(window::UserManual(dialogs, QString::fromLatin1(c.folder)).path(), c.manual);
    }
}

}  // namespace
