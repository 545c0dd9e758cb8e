// Tolvika: the Life-like automata simulator.
#include "window/RunSimulator.h"
#include "window/tolvika/Controller.h"

// Starts the Life-like simulator by handing its usage text and the command line to the shared run
// template, and returns that call's result as the exit status.
int main(int argc, char** argv) {
    // LIFELIKE and LIFELIKEWM must stay equal to the magic words of kLifeFormat, or the text would
    // name files the reader refuses.
    const desktop::ProgramUsage usage{
        QStringLiteral("Tolvika"), QStringLiteral("tolvika"),
        QStringLiteral("Simulates Life-like cellular automata on a torus under a birth/survival rule (B3/S23\n"
                       "is Conway's Life), with the mean and variance of the living count. Part of the\n"
                       "Vorlane suite; its manual opens from the Help button."),
        QStringLiteral("  A configuration file (first line LIFELIKE or LIFELIKEWM) is loaded as Load loads it\n"
                       "  and chosen as the start, so that Start begins from it. An RLE pattern (a name ending\n"
                       "  in .rle) is placed at the centre of a new, empty lattice, and its rule fills the rule\n"
                       "  fields. When Tolvika already runs on this display, the file goes to it and no second\n"
                       "  window opens.")};
    // Besides the text, only this controller type sets the program apart from Quendra's main.
    return window::runSimulator<tolvika::Controller>(argc, argv, usage);
}
