/*
 * Turns a program's arguments into a single CommandLine value, and that value into printed text
 * and an exit status. Reading has no side effects: readCommandLine only decides and words the
 * result, while answer does the printing. answerHelpOrVersion chains the two on main's raw
 * arguments, and leaves runs and refusals to a later reading.
 */
#include "desktop/CommandLine.h"

#include "support/NativeName.h"
#include "support/Version.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace desktop {
namespace {

constexpr int kRefused = 2;

// The three values go in through one arg call, so a "%1" inside the summary is not taken for a
// placeholder. The FILE section appears only when fileHelp has text, the same test by which
// readCommandLine accepts a file.
QString helpText(const ProgramUsage& usage) {
    const bool takesFile = !usage.fileHelp.isEmpty();
    QString text = QStringLiteral("Usage: %1%2\n\n%3\n").arg(usage.command, takesFile ? QStringLiteral(" [FILE]") : QString(),
                                                            usage.summary);
    if (takesFile) text += QStringLiteral("\nFILE\n") + usage.fileHelp + QLatin1Char('\n');
    text += QStringLiteral("\nOptions:\n"
                           "  -h, --help     show this help and exit\n"
                           "  -v, --version  show the version and exit\n");
    return text;
}

}  // namespace

CommandLine readCommandLine(const QStringList& arguments, const ProgramUsage& usage) {
    QCommandLineParser parser;
    // The descriptions stay empty because helpText words the options itself; an option added here
    // needs its line there too.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QString());
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")}, QString());
    // "-reverse" and Qt's other single-dash options are words, never bundles of letters that
    // could hold "-v".
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOption(help);
    parser.addOption(version);
    // Unknown options are collected while the rest is read, so --help still wins over them.
    const bool parsed = parser.parse(arguments);
    if (parser.isSet(help)) return {CommandLine::Action::Help, QString(), helpText(usage)};
    if (parser.isSet(version))
        return {CommandLine::Action::Version, QString(),
                QStringLiteral("%1 %2\n").arg(usage.name, QString::fromLatin1(support::suiteVersion()))};
    // Positional arguments are looked at only after a clean parse, so an unknown option is
    // reported ahead of a surplus file.
    if (!parsed) return {CommandLine::Action::Refused, QString(), parser.errorText()};
    const QStringList files = parser.positionalArguments();
    // The default value is a Run with no file.
    if (files.isEmpty()) return {};
    if (usage.fileHelp.isEmpty())
        return {CommandLine::Action::Refused, QString(), QStringLiteral("unexpected argument '%1'").arg(files.front())};
    if (files.size() > 1)
        return {CommandLine::Action::Refused, QString(), QStringLiteral("one file at a time, not %1").arg(files.size())};
    // An argument of "" still makes a list of one, so it passes the tests above and needs its own
    // refusal.
    if (files.front().isEmpty()) return {CommandLine::Action::Refused, QString(), QStringLiteral("the file name is empty")};
    // Made absolute here: a running window that takes the file over has its own working folder.
    return {CommandLine::Action::Run, QFileInfo(files.front()).absoluteFilePath(), QString()};
}

QStringList argumentsOf(int argc, char** argv) {
    QStringList arguments;
    // Bytes that are not UTF-8 are kept, so that such a file name still opens its file.
    for (int i = 0; i < argc; ++i) arguments << QString::fromStdU16String(support::decodeName(argv[i]));
    return arguments;
}

std::optional<int> answerHelpOrVersion(int argc, char** argv, const ProgramUsage& usage) {
    const CommandLine line = readCommandLine(argumentsOf(argc, argv), usage);
    // A refusal gives nothing here, just as a run does, so it is printed only if the arguments are
    // read again and handed to answer.
    if (line.action != CommandLine::Action::Help && line.action != CommandLine::Action::Version) return std::nullopt;
    return answer(line, usage);
}

std::optional<int> answer(const CommandLine& line, const ProgramUsage& usage) {
    switch (line.action) {
    case CommandLine::Action::Run: return std::nullopt;
    case CommandLine::Action::Help:
    case CommandLine::Action::Version:
        std::fputs(line.text.toLocal8Bit().constData(), stdout);
        std::fflush(stdout);
        return 0;
    case CommandLine::Action::Refused:
        std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", usage.command.toLocal8Bit().constData(),
                     line.text.toLocal8Bit().constData(), usage.command.toLocal8Bit().constData());
        return kRefused;
    }
    // Every action returns inside the switch; this line serves only a value outside the
    // enumeration.
    return std::nullopt;
}

}  // namespace desktop
