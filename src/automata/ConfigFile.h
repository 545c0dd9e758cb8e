// Plain-text configuration files of both automata: one reader, one writer and one check,
// parameterised by each automaton's magic words, cell characters and log text.
#pragma once

#include "automata/Grid.h"
#include "support/Result.h"

#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace automata {

/// What tells one automaton's files from another's.
struct FileFormat {
    std::string_view plainMagic;   ///< first word of a file holding a grid only
    std::string_view memoryMagic;  ///< first word of a file holding a history and a grid
    int states;                    ///< cells are the characters '0' .. '0' + states - 1
    const char* kindLog;           ///< system-log line when a plain file is recognised
};

inline constexpr FileFormat kExcitableFormat{"Q7", "Q7WM", 3, "Es un Q7"};
inline constexpr FileFormat kLifeFormat{"LIFELIKE", "LIFELIKEWM", 2, "Es un lifelike"};

/// File kinds; the codes match the lattice type of the windows (0 plain, 1 with memory).
inline constexpr int kUnknownFile = -1;
inline constexpr int kPlainFile = 0;
inline constexpr int kMemoryFile = 1;

/// The answer of `checkConfigFile`: the kind the first word names (also for a file refused
/// later), then, meaningful only when the file is valid, its sizes; `tau` is -1 for a plain file.
struct FileCheck {
    int fileType = kUnknownFile;
    int rows = -1;
    int columns = -1;
    int tau = -1;
    /// Whether a lattice can load the file, or why not.
    support::Result<> status = support::fail("The file has not been read.");

    bool valid() const { return status.ok(); }
};

/// Reads the whole file without building a lattice and says whether a lattice can load it:
/// a known first word, two sizes of at least 2 rows and 2 columns within `kMaxCells`, for a
/// memory file a `tau` from 1 to `kMaxTau`, and every cell character present and valid.
/// Content after the last row is not examined. Writes the diagnostic lines of a file check.
FileCheck checkConfigFile(const std::filesystem::path& path, const FileFormat& format);

/// Reads only the header of a file: its first word, sizes and depth, checked as
/// `checkConfigFile` checks them; valid when they are. The cells are not read, so a caller can
/// learn a file's kind and size before it decides to read all of it. Writes no diagnostics.
FileCheck checkConfigHeader(const std::filesystem::path& path, const FileFormat& format);

/// What a file holds: its check, the current grid and, for a memory file, the history layers,
/// oldest first.
struct ConfigContent {
    FileCheck check;
    Grid grid;
    std::vector<Grid> layers;
};

/// Whether a read writes the diagnostic lines of a check.
enum class Diagnostics { None, Written };

/// Reads a file whole, checked as `checkConfigFile` checks it, keeping its cells: a caller
/// checks and loads from the same bytes. Fails, with the reason, when the file cannot be read or
/// fails the check; a caller then leaves its lattice untouched.
support::Result<ConfigContent> readConfigFile(const std::filesystem::path& path, const FileFormat& format,
                                              Diagnostics diagnostics);

/// The refusal of a file of the other kind where one of `fileType` is needed.
support::Error wrongKind(int fileType, const FileFormat& format);

/// As above, silently, and failing also for a file of another kind than `fileType`.
support::Result<ConfigContent> readConfigFile(const std::filesystem::path& path, const FileFormat& format,
                                              int fileType);

/// Writes a plain file of `grid` through `support::WholeFile`: an existing file is replaced
/// whole or not at all, a symbolic link is followed to the file it names, and an existing file
/// keeps its permissions. A folder that takes no new file refuses the save; the file is never
/// written in place. Fails, with the system's reason, when anything fails.
support::Result<> writePlainFile(const std::filesystem::path& path, const FileFormat& format, const Grid& grid);

/// Writes a memory file: the history `layers` (oldest first, each shaped like `grid`) and the
/// current `grid`, in the same safe way as `writePlainFile`.
support::Result<> writeMemoryFile(const std::filesystem::path& path, const FileFormat& format,
                                  std::span<const Grid* const> layers, const Grid& grid);

}  // namespace automata
