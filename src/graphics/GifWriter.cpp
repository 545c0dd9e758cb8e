#include "graphics/GifWriter.h"

#include <QByteArray>
#include <QImage>

#include "support/NativeName.h"
#include "support/WholeFile.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstdio>
#include <cassert>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace graphics {
namespace {

constexpr int kMaxColours = 256;
// "GIF89a" and the logical screen descriptor come first: the global table starts at byte 13.
constexpr std::uint64_t kGlobalTableOffset = 13;
constexpr int kMaxSide = 65535;

struct GifCloser {
    void operator()(GifFileType* gif) const {
        int ignored = 0;
        EGifCloseFile(gif, &ignored);
    }
};
struct MapFreer {
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};
using ColourMap = std::unique_ptr<ColorMapObject, MapFreer>;

std::string gifError(int code) {
    const char* text = GifErrorString(code);
    return text ? std::string(text) : "giflib error " + std::to_string(code);
}

// A colour table of `colours`, padded with black to the power of two a GIF table must have.
ColourMap tableOf(const std::vector<QRgb>& colours) {
    int size = 2;
    while (size < static_cast<int>(colours.size())) size *= 2;
    std::vector<GifColorType> entries(static_cast<std::size_t>(size), GifColorType{0, 0, 0});
    for (std::size_t i = 0; i < colours.size(); ++i)
        entries[i] =
            GifColorType{static_cast<GifByteType>(qRed(colours[i])), static_cast<GifByteType>(qGreen(colours[i])),
                         static_cast<GifByteType>(qBlue(colours[i]))};
    return ColourMap(GifMakeMapObject(size, entries.data()));
}

// Indices of `image`'s pixels in `table`, which gains every colour not in it yet as long as it
// holds no more than `limit`; false, with `pixels` half done, once a colour finds no room.
bool indexPixels(const QImage& image, std::vector<QRgb>& table, std::unordered_map<QRgb, GifByteType>& indices,
                 std::size_t limit, std::vector<GifByteType>& pixels) {
    const int width = image.width();
    QRgb last = 0;
    GifByteType lastIndex = 0;
    bool any = false;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        GifByteType* out = pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        for (int x = 0; x < width; ++x) {
            const QRgb colour = row[x] & 0xffffffu;
            // Lattice pictures come in runs of one colour: most pixels are the one before.
            if (!any || colour != last) {
                auto found = indices.find(colour);
                if (found == indices.end()) {
                    if (table.size() >= limit) return false;
                    found = indices.emplace(colour, static_cast<GifByteType>(table.size())).first;
                    table.push_back(colour);
                }
                last = colour;
                lastIndex = found->second;
                any = true;
            }
            out[x] = lastIndex;
        }
    }
    return true;
}

// One colour of a picture and how many pixels have it.
struct Weighted {
    QRgb colour;
    std::uint32_t count;
};

int channel(QRgb colour, int which) { return static_cast<int>((colour >> (16 - 8 * which)) & 0xffu); }

// A run of `Weighted` colours that median cut treats as one: [begin, end), and the widest
// spread of one channel among them.
struct Box {
    std::size_t begin;
    std::size_t end;
    int widest = 0;  // the channel, 0 red, 1 green, 2 blue
    int spread = 0;

    void measure(const std::vector<Weighted>& colours) {
        int low[3] = {255, 255, 255}, high[3] = {0, 0, 0};
        for (std::size_t i = begin; i < end; ++i)
            for (int c = 0; c < 3; ++c) {
                low[c] = std::min(low[c], channel(colours[i].colour, c));
                high[c] = std::max(high[c], channel(colours[i].colour, c));
            }
        spread = -1;
        for (int c = 0; c < 3; ++c)
            if (high[c] - low[c] > spread) {
                spread = high[c] - low[c];
                widest = c;
            }
    }
};

// The colours of `image` reduced to at most 256 by median cut, with `pixels` made the indices of
// their replacements. Boxes of colours are split, the widest first, at the median of their
// pixels, so that a colour covering much of the picture ends up in a box of its own or of close
// neighbours; each box is shown as the mean of its pixels. The background and the state colours
// of a lattice picture so come out exact, and only the blends at block edges shift a little.
std::vector<QRgb> reduceColours(const QImage& image, std::vector<GifByteType>& pixels) {
    std::unordered_map<QRgb, std::uint32_t> counts;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) ++counts[row[x] & 0xffffffu];
    }
    std::vector<Weighted> colours;
    colours.reserve(counts.size());
    for (const auto& [colour, count] : counts) colours.push_back({colour, count});
    std::vector<Box> boxes{{0, colours.size()}};
    boxes.reserve(kMaxColours);
    boxes.front().measure(colours);
    while (boxes.size() < static_cast<std::size_t>(kMaxColours)) {
        Box* widest = nullptr;
        for (Box& box : boxes)
            if (box.end - box.begin > 1 && (!widest || box.spread > widest->spread)) widest = &box;
        if (!widest) break;
        const int c = widest->widest;
        const auto first = colours.begin() + static_cast<std::ptrdiff_t>(widest->begin);
        const auto last = colours.begin() + static_cast<std::ptrdiff_t>(widest->end);
        std::sort(first, last,
                  [c](const Weighted& a, const Weighted& b) { return channel(a.colour, c) < channel(b.colour, c); });
        std::uint64_t total = 0;
        for (auto it = first; it != last; ++it) total += it->count;
        // The first box takes the colours up to the one that reaches half the pixels; both boxes
        // keep one colour at least.
        std::size_t split = widest->begin + 1;
        std::uint64_t below = first->count;
        while (split + 1 < widest->end && 2 * below < total) below += colours[split++].count;
        Box second{split, widest->end};
        widest->end = split;
        widest->measure(colours);
        second.measure(colours);
        boxes.push_back(second);
    }
    std::vector<QRgb> table;
    std::unordered_map<QRgb, GifByteType> indices;
    for (const Box& box : boxes) {
        std::uint64_t sum[3] = {0, 0, 0}, total = 0;
        for (std::size_t i = box.begin; i < box.end; ++i) {
            for (int c = 0; c < 3; ++c)
                sum[c] += std::uint64_t{colours[i].count} * static_cast<std::uint64_t>(channel(colours[i].colour, c));
            total += colours[i].count;
        }
        const auto mean = [&](int c) { return static_cast<int>((sum[c] + total / 2) / total); };
        for (std::size_t i = box.begin; i < box.end; ++i)
            indices[colours[i].colour] = static_cast<GifByteType>(table.size());
        table.push_back(qRgb(mean(0), mean(1), mean(2)));
    }
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        GifByteType* out = pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width());
        for (int x = 0; x < image.width(); ++x) out[x] = indices.at(row[x] & 0xffffffu);
    }
    return table;
}

// Writes what giflib hands over to the temporary file, through its buffered stream: giflib hands
// over blocks of at most 255 bytes.
int writeOut(GifFileType* gif, const GifByteType* bytes, int length) {
    auto* out = static_cast<support::WholeFile*>(gif->UserData);
    std::FILE* stream = out->stream();
    if (!stream) return 0;
    return static_cast<int>(std::fwrite(bytes, 1, static_cast<std::size_t>(length), stream));
}

}  // namespace

struct GifWriter::File {
    // A failed write is kept there; a write of nothing asks for its reason.
    support::WholeFile out;
    // After `out`, so that a recording given up closes it while `out` still takes the bytes.
    std::unique_ptr<GifFileType, GifCloser> gif;
    QSize size;
    int delay = 1;
    // The global table: the colours of the frames in the order they first came.
    std::vector<QRgb> colours;
    std::unordered_map<QRgb, GifByteType> indices;
    // Once a frame found no room in the global table, it takes no more colours: every frame
    // written since may have been checked against it as it stands.
    bool tableFull = false;
    std::vector<GifByteType> pixels;
    std::string failure;
    int frames = 0;

    support::Result<> failed(const std::string& reason) {
        failure = reason;
        return support::fail(reason);
    }
    // The reason of giflib's last failure, or of the file's if that was the cause.
    support::Result<> gifFailed() {
        if (support::Result<> probe = out.write({}); !probe) return failed(probe.error());
        return failed(gifError(gif->Error));
    }
    support::Result<> put(const QImage& frame);
};

GifWriter::GifWriter() = default;
GifWriter::~GifWriter() = default;

int GifWriter::frames() const { return file_ ? file_->frames : 0; }

support::Result<> GifWriter::open(const QString& path, QSize size, int delay) {
    assert(!file_ && "a writer writes one file");
    if (size.width() < 1 || size.height() < 1 || size.width() > kMaxSide || size.height() > kMaxSide)
        return support::fail("A GIF picture is 1 to 65535 pixels wide and high; this one is " +
                             std::to_string(size.width()) + " x " + std::to_string(size.height()) + ".");
    if (delay < 1 || delay > kMaxSide)
        return support::fail("A GIF frame is shown for 1 to 65535 hundredths of a second, not " +
                             std::to_string(delay) + ".");
    auto file = std::make_unique<File>();
    file->size = size;
    file->delay = delay;
    file->pixels.resize(static_cast<std::size_t>(size.width()) * static_cast<std::size_t>(size.height()));
    if (support::Result<> opened = file->out.open(support::encodeName(path.toStdU16String())); !opened)
        return opened;
    int error = 0;
    file->gif.reset(EGifOpen(&file->out, writeOut, &error));
    if (!file->gif) return support::fail(gifError(error));
    GifFileType* gif = file->gif.get();
    // The delays and the loop are GIF89a's.
    EGifSetGifVersion(gif, true);
    // The colours are known only as the frames come: the whole table is reserved now and
    // written over when the file is finished.
    const ColourMap reserved = tableOf(std::vector<QRgb>(kMaxColours, 0));
    if (EGifPutScreenDesc(gif, size.width(), size.height(), 8, 0, reserved.get()) == GIF_ERROR)
        return file->gifFailed();
    // The NETSCAPE2.0 application extension with a loop count of 0: play for ever.
    const GifByteType loop[] = {1, 0, 0};
    if (EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
        EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") == GIF_ERROR ||
        EGifPutExtensionBlock(gif, 3, loop) == GIF_ERROR || EGifPutExtensionTrailer(gif) == GIF_ERROR)
        return file->gifFailed();
    file_ = std::move(file);
    return {};
}

support::Result<> GifWriter::add(const QImage& frame) {
    assert(file_ && "a frame goes into a file opened first");
    if (!file_->failure.empty()) return support::fail(file_->failure);
    return file_->put(frame);
}

support::Result<> GifWriter::File::put(const QImage& frame) {
    if (frame.size() != size)
        return failed("A frame of " + std::to_string(frame.width()) + " x " + std::to_string(frame.height()) +
                      " pixels does not fit an animation of " + std::to_string(size.width()) + " x " +
                      std::to_string(size.height()) + ".");
    const QImage image = frame.convertToFormat(QImage::Format_RGB32);
    ColourMap local;
    const std::size_t room = tableFull ? colours.size() : static_cast<std::size_t>(kMaxColours);
    if (!indexPixels(image, colours, indices, room, pixels)) {
        tableFull = true;
        std::vector<QRgb> own;
        std::unordered_map<QRgb, GifByteType> ownIndices;
        if (indexPixels(image, own, ownIndices, kMaxColours, pixels)) {
            local = tableOf(own);
        } else {
            // More than 256 colours in one picture: the isometric pictures' antialiased edges
            // and receding steps make hundreds.
            local = tableOf(reduceColours(image, pixels));
        }
        if (!local) return failed("There was no memory for a frame's colour table.");
    }
    GraphicsControlBlock control{DISPOSE_DO_NOT, false, delay, NO_TRANSPARENT_COLOR};
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    if (EGifPutExtension(gif.get(), GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_ERROR ||
        EGifPutImageDesc(gif.get(), 0, 0, size.width(), size.height(), false, local.get()) == GIF_ERROR)
        return gifFailed();
    for (int y = 0; y < size.height(); ++y)
        if (EGifPutLine(gif.get(), pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(size.width()),
                        size.width()) == GIF_ERROR)
            return gifFailed();
    if (support::Result<> probe = out.write({}); !probe) return failed(probe.error());
    ++frames;
    return {};
}

support::Result<> GifWriter::finish() {
    assert(file_ && "only an opened file is finished");
    File& file = *file_;
    if (!file.failure.empty()) return support::fail(file.failure);
    if (file.frames == 0) return file.failed("An animation needs at least one frame.");
    int error = 0;
    if (EGifCloseFile(file.gif.release(), &error) == GIF_ERROR) {
        if (support::Result<> probe = file.out.write({}); !probe) return file.failed(probe.error());
        return file.failed(gifError(error));
    }
    // The global table as the frames used it, over the entries reserved in `open`.
    QByteArray table(3 * kMaxColours, '\0');
    for (std::size_t i = 0; i < file.colours.size(); ++i) {
        const QRgb colour = file.colours[i];
        table[static_cast<qsizetype>(3 * i)] = static_cast<char>(qRed(colour));
        table[static_cast<qsizetype>(3 * i + 1)] = static_cast<char>(qGreen(colour));
        table[static_cast<qsizetype>(3 * i + 2)] = static_cast<char>(qBlue(colour));
    }
    if (support::Result<> put = file.out.writeAt(kGlobalTableOffset, std::string_view(table.constData(), static_cast<std::size_t>(table.size())));
        !put)
        return file.failed(put.error());
    if (support::Result<> committed = file.out.commit(); !committed) return file.failed(committed.error());
    file.failure = "The animation was finished already.";
    return {};
}

}  // namespace graphics
