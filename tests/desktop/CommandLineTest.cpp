// The programs' command line: help and version before anything else, one file at most, made
// absolute, and refusals said on standard error with the exit status 2.
#include "DesktopTestSupport.h"
#include "desktop/CommandLine.h"

#include <gtest/gtest.h>

#include <QDir>

namespace {

using Action = desktop::CommandLine::Action;

// This usage has a last text describing its file, so readings with it take one file. Its first
// name shows in the version line, its second in the usage line and ahead of error messages.
const desktop::ProgramUsage kSimulator{QStringLiteral("Quendra"), QStringLiteral("quendra"),
                                       QStringLiteral("Simulates an excitable medium."),
                                       QStringLiteral("  A configuration file or an RLE pattern.")};
// The empty last text marks a program that takes no file: its help has no FILE part and a file
// argument is refused.
const desktop::ProgramUsage kLauncher{QStringLiteral("Vorlane"), QStringLiteral("vorlane"),
                                      QStringLiteral("Starts the simulators."), QString()};

// Puts a program path in front, where argv[0] would be, so the cases list just what a user types.
// The path says quendra even when the usage is kLauncher, so the expected "Usage: vorlane" must
// come from the usage and not from the path.
desktop::CommandLine read(const QStringList& arguments, const desktop::ProgramUsage& usage = kSimulator) {
    return desktop::readCommandLine(QStringList{QStringLiteral("/usr/bin/quendra")} + arguments, usage);
}

TEST(CommandLine, HelpWinsThenVersionThenTheFile) {
    // Relative names are expected under the folder the test runs in, so the cases hold wherever it
    // is started.
    const QString here = QDir::currentPath();
    struct Case {
        QStringList arguments;
        Action action;
        QString file;
    };
    // Rows that break two rules at once fix which one wins: "--bogus a.txt --help" still gives
    // Help despite the unknown option, and "-v a.txt b.txt" gives Version although two files alone
    // are refused.
    const Case cases[] = {
        {{}, Action::Run, QString()},
        {{"--help"}, Action::Help, QString()},
        {{"-h"}, Action::Help, QString()},
        {{"--bogus", "a.txt", "--help"}, Action::Help, QString()},
        {{"--version", "--help"}, Action::Help, QString()},
        {{"--version"}, Action::Version, QString()},
        {{"-v", "a.txt", "b.txt"}, Action::Version, QString()},
        {{"a.txt"}, Action::Run, here + "/a.txt"},
        {{"../patterns/glider.rle"}, Action::Run, QDir::cleanPath(here + "/../patterns/glider.rle")},
        {{"/data/with space/lattice.txt"}, Action::Run, "/data/with space/lattice.txt"},
        // After "--" a name that looks like an option is a file.
        {{"--", "--help"}, Action::Run, here + "/--help"},
        {{"--bogus"}, Action::Refused, QString()},
        // Qt's own single-dash options are words, not bundles of letters holding -v or -h.
        {{"-reverse"}, Action::Refused, QString()},
        {{"a.txt", "b.txt"}, Action::Refused, QString()},
        {{""}, Action::Refused, QString()},
    };
    // No arguments and one empty argument both trace as an empty text; the expected action, Run or
    // Refused, tells them apart in a failure.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const desktop::CommandLine line = read(c.arguments);
        EXPECT_EQ(line.action, c.action);
        // The file stays empty unless the action is Run, even where a name was given, as in "-v
        // a.txt b.txt".
        EXPECT_EQ(line.file, c.file);
        if (c.action == Action::Refused) {
            EXPECT_FALSE(line.text.isEmpty());
        }
    }
}

TEST(CommandLine, HelpAndVersionTexts) {
    const QString help = read({"--help"}).text;
    EXPECT_TRUE(help.startsWith("Usage: quendra [FILE]\n\nSimulates an excitable medium.\n")) << help.toStdString();
    EXPECT_TRUE(help.contains("\nFILE\n  A configuration file or an RLE pattern.\n")) << help.toStdString();
    EXPECT_TRUE(help.contains("-h, --help")) << help.toStdString();
    EXPECT_TRUE(help.contains("-v, --version")) << help.toStdString();
    // The version is joined to the text as adjacent string literals, so VORLANE_VERSION has to be
    // a quoted literal.
    EXPECT_EQ(read({"--version"}).text, "Quendra " VORLANE_VERSION "\n");

    // A program that takes no file says none in its usage and refuses one.
    const QString launcherHelp = read({"--help"}, kLauncher).text;
    // The line break right after the name shows that no "[FILE]" follows it.
    EXPECT_TRUE(launcherHelp.startsWith("Usage: vorlane\n")) << launcherHelp.toStdString();
    EXPECT_FALSE(launcherHelp.contains("FILE"));
    const desktop::CommandLine stray = read({"lattice.txt"}, kLauncher);
    EXPECT_EQ(stray.action, Action::Refused);
    EXPECT_EQ(stray.text, "unexpected argument 'lattice.txt'");
    EXPECT_EQ(read({}, kLauncher).action, Action::Run);
}

TEST(CommandLine, AnswersOnTheRightStreamWithTheRightStatus) {
    // Both streams are captured together, so each half also proves that the other stream stayed
    // empty. GoogleTest allows one capture per stream at a time, so both must be fetched before
    // the next pair starts.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(desktop::answer(read({"--version"}), kSimulator), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Quendra " VORLANE_VERSION "\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(desktop::answer(read({"--bogus"}), kSimulator), 2);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "quendra: Unknown option 'bogus'.\nTry 'quendra --help'.\n");

    // A line that is to run gives no exit status, which is how a caller tells it from one already
    // answered.
    EXPECT_EQ(desktop::answer(read({"a.txt"}), kSimulator), std::nullopt);
}

}  // namespace
