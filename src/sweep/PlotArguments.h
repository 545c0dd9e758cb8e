// PlotArguments: the command line of `vorlane-sweep plot`, read into what to draw and where.
#pragma once

#include "sweep/PlotData.h"
#include "support/Result.h"

#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace sweep {

/// A well-formed plot command line.
struct PlotArguments {
    enum class Action { Plot, Help };
    Action action = Action::Plot;
    std::filesystem::path input;       ///< the rows CSV
    PlotRequest request;
    std::filesystem::path output;      ///< the PNG written
    int width = 900;                   ///< picture size in pixels
    int height = 700;
    std::optional<std::string> title;  ///< none: one made from the request; empty: no title
};

/// Smallest and largest side of a picture, in pixels: below, the labels crowd out the plot.
inline constexpr int kMinPictureSide = 300;
inline constexpr int kMaxPictureSide = 6000;

/// Reads the arguments after "plot", or says what is wrong with them. --help anywhere wins.
support::Result<PlotArguments> parsePlotArguments(std::span<const std::string> args);

/// The plot command's synopsis, as both --help texts show it.
inline constexpr const char* kPlotUsageLine = "vorlane-sweep plot --column NAME --x NAME [--y NAME] -o FILE.png [options] CSV";

/// The text that `vorlane-sweep plot --help` prints.
std::string plotUsage();

/// The plot command's options, one block of lines as both --help texts show them.
std::string plotOptions();

}  // namespace sweep
