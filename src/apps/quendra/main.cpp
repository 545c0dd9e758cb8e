// Quendra: the excitable-medium simulator.
#include "window/RunSimulator.h"
#include "window/quendra/Controller.h"

// Starts the excitable-medium simulator: it builds the usage text and passes it, with the command
// line unchanged, to the run template shared with Tolvika, whose result becomes the exit status.
int main(int argc, char** argv) {
    // The four strings are matched by position, so their order matters. Q7 and Q7WM repeat by hand
    // the magic words of kExcitableFormat, so a change there must be made here too.
    const desktop::ProgramUsage usage{
        QStringLiteral("Quendra"), QStringLiteral("quendra"),
        QStringLiteral("Simulates an excitable medium on a torus: cells rest, are excited or are refractory,\n"
                       "and a resting cell fires when the number of its excited neighbours lies between two\n"
                       "thresholds. Part of the Vorlane suite; its manual opens from the Help button."),
        QStringLiteral("  A configuration file (first line Q7 or Q7WM) is loaded as Load loads it and chosen\n"
                       "  as the start, so that Start begins from it. An RLE pattern (a name ending in .rle,\n"
                       "  with a three-state Generations rule such as /23/3) is placed at the centre of a new,\n"
                       "  empty lattice. When Quendra already runs on this display, the file goes to it and\n"
                       "  no second window opens.")};
    return window::runSimulator<quendra::Controller>(argc, argv, usage);
}
