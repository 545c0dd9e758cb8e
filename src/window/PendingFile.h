// PendingFile: the configuration file chosen with Load for the next file start, and the checks
// a file start makes of it against the window's medium and screen.
#pragma once

#include "automata/ConfigFile.h"
#include "support/Result.h"

#include <QSize>
#include <QString>

namespace window {

/// A file that passed the check when it was last read; its kind and sizes as that read found them.
struct PendingFile {
    QString path;      ///< as chosen, symbolic links resolved
    int kind = automata::kPlainFile;  ///< `automata::kPlainFile` or `automata::kMemoryFile`
    int tau = -1;      ///< the memory depth of a memory file; -1 for a plain file
    int rows = 0;
    int columns = 0;

    /// The file at `path` as `check`, which found it valid, describes it.
    static PendingFile checked(const QString& path, const automata::FileCheck& check);

    /// Whether a lattice of `medium` (0 without memory, 1 with) and depth `tau` can start from
    /// it: the same kind, and for a memory file the same depth. Says why not.
    support::Result<> matches(int medium, int tau) const;

    /// Whether its flat picture at `cellSize` pixels a cell fits on `screen`; a picture exactly
    /// as large as the screen fits. Says why not.
    support::Result<> fitsScreen(int cellSize, QSize screen) const;
};

}  // namespace window
