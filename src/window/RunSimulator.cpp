#include "window/RunSimulator.h"

namespace window {

Launch launch(const desktop::ProgramUsage& usage) {
    Launch launched;
    const desktop::CommandLine line = desktop::readCommandLine(QCoreApplication::arguments(), usage);
    if ((launched.exitStatus = desktop::answer(line, usage))) return launched;
    launched.file = line.file;
    // The first start on this display holds the channel; a later one, from the desktop, the
    // command line or the launcher, hands over to it and ends.
    const QString channel = desktop::instanceChannel(usage.name);
    desktop::ChannelServer::Claim claim = desktop::ChannelServer::claimInstance(channel);
    launched.instances = std::move(claim.server);
    if (claim.heldElsewhere && desktop::handOver(channel, line.file)) launched.exitStatus = 0;
    return launched;
}

}  // namespace window
