// Tolvika: the Life-like automata simulator.
#include "window/RunSimulator.h"
#include "window/tolvika/Controller.h"

int main(int argc, char** argv) { return window::runSimulator<tolvika::Controller>(argc, argv, QStringLiteral("Tolvika")); }
