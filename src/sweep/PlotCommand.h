// PlotCommand: `vorlane-sweep plot`, a rows CSV drawn as a PNG picture.
#pragma once

#include <span>
#include <string>

namespace sweep {

/// Runs the plot command on the arguments after "plot" and answers the program's exit status:
/// 0 when the picture was written, 2 when the command line or the CSV it names is wrong, 1 when
/// the picture could not be written. Messages go to standard error, and a failed command leaves
/// no part of its picture behind. Starts Qt's GUI layer on the offscreen platform unless
/// QT_QPA_PLATFORM chooses another, so `program` is passed on to it as argv[0].
int runPlotCommand(const char* program, std::span<const std::string> args);

}  // namespace sweep
