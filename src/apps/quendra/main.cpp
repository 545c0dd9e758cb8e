// Quendra: the excitable-medium simulator.
#include "window/RunSimulator.h"
#include "window/quendra/Controller.h"

int main(int argc, char** argv) { return window::runSimulator<quendra::Controller>(argc, argv, QStringLiteral("Quendra")); }
