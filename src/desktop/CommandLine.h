// CommandLine: what a program's command line asks for: its help, its version, or a run with at
// most one file to open.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace desktop {

/// How a program presents itself on the command line.
struct ProgramUsage {
    QString name;      ///< as its windows and --version name it: "Quendra"
    QString command;   ///< as it is typed: "quendra"
    QString summary;   ///< what it does, wrapped for a terminal
    QString fileHelp;  ///< what a FILE argument does, wrapped and indented; empty when it takes none
};

/// What the arguments ask for.
struct CommandLine {
    enum class Action { Run, Help, Version, Refused };
    Action action = Action::Run;
    QString file;  ///< Run: the FILE argument made absolute, as given otherwise; empty without one
    QString text;  ///< Help and Version: what to print; Refused: why, in one line
};

/// Reads `arguments`, the program's own name first as `QCoreApplication::arguments()` gives
/// them. --help wins over anything else, then --version; a program with `fileHelp` takes one
/// FILE, the others none; anything more is refused.
CommandLine readCommandLine(const QStringList& arguments, const ProgramUsage& usage);

/// The arguments of `main`, decoded as the system encodes file names.
QStringList argumentsOf(int argc, char** argv);

/// Answers --help and --version from `main`'s own arguments, before the application starts,
/// so that they need no display: the exit status, or nothing when the program goes on. Qt's
/// own options are still among the arguments there, so nothing is refused yet.
std::optional<int> answerHelpOrVersion(int argc, char** argv, const ProgramUsage& usage);

/// Prints the help or the version on standard output, or the refusal on standard error, and
/// gives the exit status: 0, or 2 for refused arguments. Nothing for Run.
std::optional<int> answer(const CommandLine& line, const ProgramUsage& usage);

}  // namespace desktop
