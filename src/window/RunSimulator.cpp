#include "window/RunSimulator.h"

#include <cstdio>

namespace window {

Launch launch(const QStringList& arguments, const desktop::ProgramUsage& usage) {
    Launch launched;
    const desktop::CommandLine line = desktop::readCommandLine(arguments, usage);
    if ((launched.exitStatus = desktop::answer(line, usage))) return launched;
    launched.file = line.file;
    // The first start on this display holds the channel; a later one, from the desktop, the
    // command line or the launcher, hands over to it and ends.
    const QString channel = desktop::instanceChannel(usage.name);
    desktop::ChannelServer::Claim claim = desktop::ChannelServer::claimInstance(channel);
    launched.instances = std::move(claim.server);
    if (!claim.heldElsewhere) return launched;
    switch (desktop::handOverFile(channel, line.file)) {
    case desktop::HandOver::Accepted:
        launched.exitStatus = 0;
        break;
    case desktop::HandOver::Busy:
        // Refused, not opened in a window of its own: a flood of starts must not become one of windows.
        std::fprintf(stderr, "%s: the open %s window has more files waiting than it takes; %s was not opened.\n",
                     qPrintable(usage.name.toLower()), qPrintable(usage.name), qPrintable(line.file));
        launched.exitStatus = 1;
        break;
    case desktop::HandOver::Failed:
        break;  // a window of its own
    }
    return launched;
}

}  // namespace window
