// Quendra: the excitable-medium simulator.
#include "RunSimulator.h"
#include "quendra/Controller.h"

int main(int argc, char** argv) { return window::runSimulator<quendra::Controller>(argc, argv, QStringLiteral("Quendra")); }
