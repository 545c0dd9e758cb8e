// DecodedGif: a GIF file read back whole with giflib, as a viewer would show its frames.
#pragma once

#include <QFile>
#include <QImage>
#include <QString>

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

struct DecodedGif {
    std::string error;            ///< why the file could not be read; empty when it was
    QSize screen;                 ///< the logical screen
    bool globalTable = false;     ///< whether the file has one colour table for all frames
    std::vector<QImage> frames;   ///< each frame as shown, drawn over the ones before (RGB32)
    std::vector<bool> ownTables;  ///< whether each frame carries a colour table of its own
    std::vector<int> delays;      ///< each frame's delay in hundredths of a second; -1 for none
    std::optional<int> loops;     ///< the NETSCAPE2.0 loop count (0: for ever); none without it
};

inline DecodedGif decodeGif(const QString& path) {
    DecodedGif decoded;
    int error = 0;
    GifFileType* gif = DGifOpenFileName(QFile::encodeName(path).constData(), &error);
    if (!gif) {
        decoded.error = GifErrorString(error);
        return decoded;
    }
    if (DGifSlurp(gif) == GIF_ERROR) {
        decoded.error = GifErrorString(gif->Error);
        DGifCloseFile(gif, &error);
        return decoded;
    }
    decoded.screen = QSize(gif->SWidth, gif->SHeight);
    decoded.globalTable = gif->SColorMap != nullptr;
    QImage canvas(decoded.screen, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        const GifImageDesc& desc = image.ImageDesc;
        const ColorMapObject* table = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
        decoded.ownTables.push_back(desc.ColorMap != nullptr);
        if (!table) {
            decoded.error = "frame " + std::to_string(i) + " has no colour table";
            break;
        }
        for (int y = 0; y < desc.Height; ++y)
            for (int x = 0; x < desc.Width; ++x) {
                const int index = image.RasterBits[y * desc.Width + x];
                if (index >= table->ColorCount) {
                    decoded.error = "frame " + std::to_string(i) + " uses a colour beyond its table";
                    break;
                }
                const GifColorType& c = table->Colors[index];
                if (canvas.rect().contains(desc.Left + x, desc.Top + y))
                    canvas.setPixel(desc.Left + x, desc.Top + y, qRgb(c.Red, c.Green, c.Blue));
            }
        decoded.frames.push_back(canvas.copy());
        GraphicsControlBlock control;
        decoded.delays.push_back(DGifSavedExtensionToGCB(gif, i, &control) == GIF_OK ? control.DelayTime : -1);
        // The loop count: an application block "NETSCAPE2.0", then a sub-block 1, count (LE).
        for (int b = 0; b + 1 < image.ExtensionBlockCount; ++b) {
            const ExtensionBlock& block = image.ExtensionBlocks[b];
            const ExtensionBlock& next = image.ExtensionBlocks[b + 1];
            if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
                std::memcmp(block.Bytes, "NETSCAPE2.0", 11) == 0 && next.Function == CONTINUE_EXT_FUNC_CODE &&
                next.ByteCount == 3 && next.Bytes[0] == 1)
                decoded.loops = next.Bytes[1] | (next.Bytes[2] << 8);
        }
    }
    DGifCloseFile(gif, &error);
    return decoded;
}

/// Whether a decoded frame shows `expected` pixel for pixel; says where not.
inline testing::AssertionResult samePixels(const QImage& decoded, const QImage& expected) {
    const QImage want = expected.convertToFormat(QImage::Format_RGB32);
    if (decoded.size() != want.size())
        return testing::AssertionFailure() << "a frame of " << decoded.width() << " x " << decoded.height()
                                           << " pixels for a picture of " << want.width() << " x " << want.height();
    for (int y = 0; y < want.height(); ++y)
        for (int x = 0; x < want.width(); ++x)
            if (decoded.pixel(x, y) != want.pixel(x, y))
                return testing::AssertionFailure() << "pixel " << x << "," << y << " is " << std::hex
                                                   << decoded.pixel(x, y) << ", not " << want.pixel(x, y);
    return testing::AssertionSuccess();
}

/// Whether a decoded frame shows `expected` as closely as a GIF can: pixel for pixel when the
/// picture has no more than 256 colours, the most a GIF picture holds. Beyond that, every colour
/// that covers 1% of the picture or more must come out exact, and every pixel within 16 levels of
/// each channel.
inline testing::AssertionResult showsAsGifCan(const QImage& decoded, const QImage& expected) {
    const QImage want = expected.convertToFormat(QImage::Format_RGB32);
    std::map<QRgb, int> counts;
    for (int y = 0; y < want.height(); ++y)
        for (int x = 0; x < want.width(); ++x) ++counts[want.pixel(x, y)];
    if (counts.size() <= 256 || decoded.size() != want.size()) return samePixels(decoded, want);
    const int pixels = want.width() * want.height();
    for (int y = 0; y < want.height(); ++y)
        for (int x = 0; x < want.width(); ++x) {
            const QRgb got = decoded.pixel(x, y);
            const QRgb colour = want.pixel(x, y);
            const bool common = counts[colour] * 100 >= pixels;
            const int off = std::max({std::abs(qRed(got) - qRed(colour)), std::abs(qGreen(got) - qGreen(colour)),
                                      std::abs(qBlue(got) - qBlue(colour))});
            if ((common && off > 0) || off > 16)
                return testing::AssertionFailure()
                       << "pixel " << x << "," << y << " is " << std::hex << got << ", not " << colour << std::dec
                       << (common ? ", a colour of 1% of the picture" : "") << " (" << counts.size() << " colours)";
        }
    return testing::AssertionSuccess();
}

}  // namespace testing_support
