// GifWriter: pictures of one size written one by one as a looping animated GIF.
#pragma once

#include "support/Result.h"

#include <QSize>
#include <QString>

#include <memory>

class QImage;

namespace graphics {

/// Writes an animated GIF that loops for ever, a frame at a time, so that a long recording holds
/// one picture in memory, not all of them. The frames go to a temporary file beside the target,
/// which `finish` puts in place whole; a writer destroyed before that removes it, so a cancelled
/// or failed recording leaves no file under the target's name (and an existing one as it was).
///
/// Colours: the file's one colour table holds the colours of the frames, exactly, as long as they
/// use no more than 256 in all. A frame that brings colours beyond that carries its own table:
/// exact when the frame alone uses no more than 256, otherwise reduced to 256 by a median cut
/// that keeps the colours covering much of the frame exact. (giflib's own quantiser keeps five
/// bits a channel, which turns a white background grey.) Alpha is ignored: frames are taken as
/// opaque.
class GifWriter {
public:
    GifWriter();
    /// Removes the temporary file of a recording not finished.
    ~GifWriter();
    GifWriter(const GifWriter&) = delete;
    GifWriter& operator=(const GifWriter&) = delete;

    /// Starts the file for `path`, with frames of `size` pixels (1 to 65535 each way), each shown
    /// for `delay` hundredths of a second (1 to 65535). Says why when the file cannot be made.
    support::Result<> open(const QString& path, QSize size, int delay);
    /// Appends one frame of the size given to `open`. After a failure the recording is over:
    /// every later call fails too.
    support::Result<> add(const QImage& frame);
    /// Completes the file and puts it in place of `path`. At least one frame must have been added.
    support::Result<> finish();

    /// Frames added so far.
    int frames() const;

private:
    struct File;
    std::unique_ptr<File> file_;
};

}  // namespace graphics
