#include "automata/ConfigFile.h"

#include "automata/Limits.h"
#include "support/RegularFile.h"
#include "support/Trace.h"
#include "support/WholeFile.h"

#include <cassert>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace automata {
namespace {

// Hands out the bytes of a file one at a time from a large buffer.
class ByteSource {
public:
    explicit ByteSource(std::FILE* file) : file_(file) {}

    int get() {
        previous_ = last_;
        if (next_ == end_ && !refill()) return last_ = EOF;
        return last_ = static_cast<unsigned char>(buffer_[next_++]);
    }
    /// The byte handed out before the last one (EOF when none).
    int previous() const { return previous_; }
    int peek() {
        if (next_ == end_ && !refill()) return EOF;
        return static_cast<unsigned char>(buffer_[next_]);
    }

    /// False when the file is a regular one that holds fewer than `bytes` bytes past those
    /// handed out; true when it holds them or its size cannot be known (a pipe).
    bool mayHold(std::int64_t bytes) const {
        struct stat info {};
        if (::fstat(::fileno(file_), &info) != 0 || !S_ISREG(info.st_mode)) return true;
        const std::int64_t handedOut = read_ - static_cast<std::int64_t>(end_ - next_);
        return static_cast<std::int64_t>(info.st_size) - handedOut >= bytes;
    }

private:
    bool refill() {
        end_ = std::fread(buffer_.get(), 1, kSize, file_);
        next_ = 0;
        read_ += static_cast<std::int64_t>(end_);
        return end_ > 0;
    }

    static constexpr std::size_t kSize = 1 << 16;
    std::FILE* file_;
    // Left unfilled: fread writes every byte before it is handed out.
    std::unique_ptr<char[]> buffer_ = std::make_unique_for_overwrite<char[]>(kSize);
    std::size_t next_ = 0;
    std::size_t end_ = 0;
    std::int64_t read_ = 0;  // bytes taken from the file so far
    int last_ = EOF;
    int previous_ = EOF;
};

bool isSpace(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// A byte as a user can read it in a message: the character itself when printable, else its code.
std::string describeByte(int c) {
    if (c > 32 && c < 127) return std::string("'") + static_cast<char>(c) + "'";
    return "of code " + std::to_string(c);
}

std::string describeWord(const std::string& word) {
    for (const char c : word)
        if (c <= 32 || c >= 127) return "a word that is not text";
    return "\"" + word + "\"";
}

void skipSpace(ByteSource& in) {
    while (isSpace(in.peek())) in.get();
}

// A decimal int after any white space, as scanf's %d reads it; nothing when there is no
// number or it does not fit an int.
std::optional<int> readInt(ByteSource& in) {
    skipSpace(in);
    bool negative = false;
    if (in.peek() == '+' || in.peek() == '-') negative = in.get() == '-';
    if (in.peek() < '0' || in.peek() > '9') return std::nullopt;
    long long value = 0;
    while (in.peek() >= '0' && in.peek() <= '9') {
        value = value * 10 + (in.get() - '0');
        if (value > static_cast<long long>(INT_MAX) + 1) return std::nullopt;
    }
    if (negative) value = -value;
    if (value < INT_MIN || value > INT_MAX) return std::nullopt;
    return static_cast<int>(value);
}

// The first word: white space skipped, then up to 23 characters up to the next white space.
// A longer word is cut there and so matches no magic word.
std::string readWord(ByteSource& in) {
    skipSpace(in);
    std::string word;
    while (word.size() < 23 && in.peek() != EOF && !isSpace(in.peek())) word.push_back(static_cast<char>(in.get()));
    return word;
}

// Reads rows × (columns cells, one separator of any kind). Cells must be '0' .. '0' + states - 1;
// the separator may be missing only at the end of the file. Stores into `grid` when given.
// `part` names what is read for the reason of a refusal ("the grid", "history layer 2").
support::Result<> readCells(ByteSource& in, int rows, int columns, int states, Grid* grid, const std::string& part) {
    const int top = '0' + states - 1;
    for (int r = 0; r < rows; ++r) {
        Cell* out = grid ? (*grid)[r] : nullptr;
        for (int c = 0; c < columns; ++c) {
            const int ch = in.get();
            if (ch >= '0' && ch <= top) {
                if (out) out[c] = static_cast<Cell>(ch - '0');
                continue;
            }
            const std::string where = "Row " + std::to_string(r + 1) + " of " + part;
            if (ch == EOF)
                return support::fail("The file ends in row " + std::to_string(r + 1) + " of " + part + ", after " +
                                     std::to_string(c) + " of its " + std::to_string(columns) + " cells.");
            // A CR before the LF that ends a line is taken for its end, and the LF for a cell.
            if (ch == '\n' && in.previous() == '\r')
                return support::fail("The file has Windows line endings (CR LF); a configuration file ends its lines "
                                     "with LF alone.");
            if (isSpace(ch))
                return support::fail(where + " has " + std::to_string(c) + " cells; the size line says " +
                                     std::to_string(columns) + ".");
            return support::fail(where + ", column " + std::to_string(c + 1) + " holds the character " +
                                 describeByte(ch) + ", which is no cell state (0 to " + std::to_string(states - 1) +
                                 ").");
        }
        in.get();
    }
    return {};
}

bool sizesFit(int rows, int columns) {
    return rows >= kMinSide && columns >= kMinSide &&
           static_cast<std::int64_t>(rows) * columns <= kMaxCells;
}

std::string magicWords(const FileFormat& format) {
    return std::string(format.plainMagic) + " or " + std::string(format.memoryMagic);
}

// The one reading of a configuration file, shared by the check and the loaders. With `content`
// the cells are kept; with `log` the diagnostic lines of a check are written.
FileCheck parse(ByteSource& in, const FileFormat& format, bool log, ConfigContent* content, bool headerOnly = false) {
    FileCheck check;
    auto refuse = [&](std::string reason) {
        check.status = support::fail(std::move(reason));
        return check;
    };
    std::string word = readWord(in);
    if (word.empty()) return refuse("The file is empty: it should start with " + magicWords(format) + ".");
    // The word is compared as a C string: a NUL byte ends it.
    word.resize(std::strlen(word.c_str()));
    if (word == format.plainMagic) {
        if (log) support::systemLog("%s", format.kindLog);
        check.fileType = kPlainFile;
    } else if (word == format.memoryMagic) {
        check.fileType = kMemoryFile;
    } else {
        if (log) support::trace("%d x %d\n", check.rows, check.columns);
        return refuse("The file starts with " + describeWord(word) + ", not " + magicWords(format) + ".");
    }

    const std::optional<int> rows = readInt(in);
    const std::optional<int> columns = rows ? readInt(in) : std::nullopt;
    if (!rows || !columns)
        return refuse("The size line does not hold two whole numbers, the rows and the columns.");
    check.rows = *rows;
    check.columns = *columns;
    if (check.fileType == kPlainFile && log) support::systemLog("Se leeran %d x %d celulas", check.rows, check.columns);
    if (!sizesFit(check.rows, check.columns))
        return refuse("The size line asks for " + std::to_string(check.rows) + " x " + std::to_string(check.columns) +
                      " cells; a lattice needs at least " + std::to_string(kMinSide) + " rows and " +
                      std::to_string(kMinSide) + " columns, and at most " + std::to_string(kMaxCells) + " cells.");

    int tau = 0;
    if (check.fileType == kMemoryFile) {
        const std::optional<int> depth = readInt(in);
        if (!depth) return refuse("The memory depth (tau) after the size line is missing.");
        check.tau = *depth;
        if (check.tau < 1 || check.tau > kMaxTau)
            return refuse("The memory depth (tau) is " + std::to_string(check.tau) + "; it must be 1 to " +
                          std::to_string(kMaxTau) + ".");
        tau = check.tau;
    }
    if (headerOnly) {
        check.status = {};
        return check;
    }
    in.get();  // the end of the header line, whatever it is

    // Each grid is allocated only when its cells are reached and the file still holds a byte for
    // each of them, so a file cut short costs no more memory than what it holds, whatever sizes
    // its header promises. Such a file is still read on, storing nothing, so that its refusal
    // names where it ends, as the check's does.
    const std::int64_t cells = static_cast<std::int64_t>(check.rows) * check.columns;
    bool storing = content != nullptr;
    auto room = [&] {
        storing = storing && in.mayHold(cells);
        return storing;
    };
    for (int k = 0; k < tau; ++k) {
        Grid* layer = room() ? &content->layers.emplace_back(check.columns, check.rows) : nullptr;
        const std::string part = "history layer " + std::to_string(k + 1) + " of " + std::to_string(tau);
        if (support::Result<> read = readCells(in, check.rows, check.columns, format.states, layer, part); !read)
            return refuse(read.error());
        in.get();  // the empty line after a layer
    }
    Grid* grid = nullptr;
    if (room()) {
        content->grid.resize(check.columns, check.rows);
        grid = &content->grid;
    }
    if (support::Result<> read = readCells(in, check.rows, check.columns, format.states, grid, "the grid"); !read)
        return refuse(read.error());
    assert(storing == (content != nullptr) && "a file without a byte per cell ends before its last cell");
    if (check.fileType == kPlainFile && log) support::systemLog("Se acabo de leer");

    if (log) support::trace("%d x %d\n", check.rows, check.columns);
    check.status = {};
    return check;
}

support::Error cannotOpen(const std::string& reason) { return support::fail("The file cannot be opened: " + reason + "."); }

// Appends one row of cells as digits and a newline.
void appendRow(std::string& out, std::span<const Cell> row) {
    for (Cell c : row) {
        if (c >= 0 && c <= 9)
            out.push_back(static_cast<char>('0' + c));
        else
            out += std::to_string(c);  // no state of any automaton; written as a number all the same
    }
    out.push_back('\n');
}

// Writes what `writeBody` prints through the one writer of whole files: an existing file is
// replaced whole or not at all.
template <class WriteBody>
support::Result<> writeReplacing(const std::filesystem::path& path, WriteBody writeBody) {
    support::WholeFile file;
    support::Result<> written = file.open(path);
    if (written) {
        std::FILE* stream = file.stream();
        // A failed print leaves the stream's error set, which the commit reports with its reason.
        if (stream) writeBody(stream);
        written = file.commit();
    }
    if (written) return {};
    return support::fail("The file " + path.string() + " could not be written: " + written.error() + ".");
}

bool writeGrid(std::FILE* file, const Grid& grid) {
    std::string row;
    row.reserve(static_cast<std::size_t>(grid.columns()) + 1);
    for (int r = 0; r < grid.rows(); ++r) {
        row.clear();
        appendRow(row, grid.row(r));
        if (std::fwrite(row.data(), 1, row.size(), file) != row.size()) return false;
    }
    return true;
}

}  // namespace

support::Error wrongKind(int fileType, const FileFormat& format) {
    const std::string word(fileType == kPlainFile ? format.plainMagic : format.memoryMagic);
    return support::fail(fileType == kPlainFile ? "It holds a memory, where a plain file (" + word + ") is needed."
                                                : "It holds no memory, where a memory file (" + word + ") is needed.");
}

FileCheck checkConfigFile(const std::filesystem::path& path, const FileFormat& format) {
    // Only a regular file: a FIFO would wait for a writer for ever, a device never end.
    support::Result<support::FilePtr> file = support::openRegularFile(path);
    if (!file) return FileCheck{.status = cannotOpen(file.error())};
    ByteSource in(file->get());
    return parse(in, format, true, nullptr);
}

FileCheck checkConfigHeader(const std::filesystem::path& path, const FileFormat& format) {
    support::Result<support::FilePtr> file = support::openRegularFile(path);
    if (!file) return FileCheck{.status = cannotOpen(file.error())};
    ByteSource in(file->get());
    return parse(in, format, false, nullptr, true);
}

support::Result<ConfigContent> readConfigFile(const std::filesystem::path& path, const FileFormat& format,
                                              Diagnostics diagnostics) {
    support::Result<support::FilePtr> file = support::openRegularFile(path);
    if (!file) return cannotOpen(file.error());
    ByteSource in(file->get());
    ConfigContent content;
    FileCheck check = parse(in, format, diagnostics == Diagnostics::Written, &content);
    if (!check.valid()) return support::Error{check.status.error()};
    content.check = std::move(check);
    return content;
}

support::Result<ConfigContent> readConfigFile(const std::filesystem::path& path, const FileFormat& format,
                                              int fileType) {
    support::Result<ConfigContent> content = readConfigFile(path, format, Diagnostics::None);
    if (!content) return content;
    if (content->check.fileType != fileType) return wrongKind(fileType, format);
    return content;
}

support::Result<> writePlainFile(const std::filesystem::path& path, const FileFormat& format, const Grid& grid) {
    return writeReplacing(path, [&](std::FILE* file) {
        return std::fprintf(file, "%.*s\n%d %d\n", static_cast<int>(format.plainMagic.size()),
                            format.plainMagic.data(), grid.rows(), grid.columns()) > 0 &&
               writeGrid(file, grid);
    });
}

support::Result<> writeMemoryFile(const std::filesystem::path& path, const FileFormat& format,
                                  std::span<const Grid* const> layers, const Grid& grid) {
    return writeReplacing(path, [&](std::FILE* file) {
        if (std::fprintf(file, "%.*s\n%d %d\n%d\n", static_cast<int>(format.memoryMagic.size()),
                         format.memoryMagic.data(), grid.rows(), grid.columns(),
                         static_cast<int>(layers.size())) <= 0)
            return false;
        for (const Grid* layer : layers)
            if (!writeGrid(file, *layer) || std::fputc('\n', file) == EOF) return false;
        return writeGrid(file, grid);
    });
}

}  // namespace automata
