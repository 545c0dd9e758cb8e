#include "sweep/PlotCommand.h"

#include "sweep/OutputFile.h"
#include "sweep/PlotArguments.h"
#include "sweep/PlotData.h"
#include "sweep/SweepPlot.h"

#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace sweep {

namespace {

constexpr int kFailed = 1;
constexpr int kBadArguments = 2;

int refuse(const std::string& message) {
    std::fprintf(stderr, "vorlane-sweep plot: %s\n", message.c_str());
    return kBadArguments;
}

int failed(const std::string& message) {
    std::fprintf(stderr, "vorlane-sweep plot: %s\n", message.c_str());
    return kFailed;
}

}  // namespace

int runPlotCommand(const char* program, std::span<const std::string> args) {
    const support::Result<PlotArguments> read = parsePlotArguments(args);
    if (!read) {
        std::fprintf(stderr, "vorlane-sweep plot: %s\nTry 'vorlane-sweep plot --help'.\n", read.error().c_str());
        return kBadArguments;
    }
    const PlotArguments& arguments = *read;
    if (arguments.action == PlotArguments::Action::Help) {
        std::fputs(plotUsage().c_str(), stdout);
        return 0;
    }

    // The CSV is read and checked whole before Qt starts.
    const support::Result<std::string> csv = readWholeFile(arguments.input);
    if (!csv) return refuse(csv.error());
    PlotRequest request = arguments.request;
    request.mostX = arguments.width;
    request.mostY = arguments.height;
    const support::Result<PlotTable> table = tabulate(*csv, request, arguments.input.string());
    if (!table) return refuse(table.error());
    // Qt's notes, such as the runtime folder it had to choose, would crowd a standard error that
    // carries one line per problem; its errors still show.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "vorlane-sweep plot: %s\n", qPrintable(message));
    });
    // Text needs Qt's GUI layer; on a machine without a display the offscreen platform serves.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int qtArgc = 1;
    char* qtArgv[] = {const_cast<char*>(program), nullptr};
    const QGuiApplication application(qtArgc, qtArgv);

    const PictureOptions options{arguments.width, arguments.height, arguments.title};
    QImage image;
    if (table->y) {
        support::Result<HeatmapPicture> heatmap = drawHeatmap(*table, options);
        if (!heatmap) return refuse(heatmap.error());
        image = std::move(heatmap->image);
    } else {
        support::Result<LinePicture> line = drawLine(*table, options);
        if (!line) return refuse(line.error());
        image = std::move(line->image);
    }

    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) return failed("cannot encode the picture as PNG");

    // The output is made only now: Qt's start, which ends the program on a platform that cannot
    // start, comes before any file of ours is on disk.
    removeTemporariesOnSignal();
    OutputFile output;
    if (support::Result<> opened = output.open(arguments.output); !opened) return refuse(opened.error());
    // A short write leaves the stream's error set, which the commit reports.
    std::fwrite(png.constData(), 1, static_cast<std::size_t>(png.size()), output.stream());
    if (support::Result<> committed = output.commit(); !committed) return failed(committed.error());
    return 0;
}

}  // namespace sweep
