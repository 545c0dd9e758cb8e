/*
 * Moves patterns between RLE text and the active lattice, which is reached only through the host.
 * An import runs through a row of checks, on the window's state, the file, its syntax, its size
 * and its rule, and edits the first cell only after all of them have passed, so a refused pattern
 * leaves the lattice alone. An export fetches the rule first, then lets the shared file writer ask
 * for a path and call back for the text.
 */
#include "window/RlePatterns.h"

#include "window/Exports.h"
#include "patterns/Rle.h"

#include <QFile>
#include <QFileInfo>

#include <string_view>

namespace window {
namespace {

const desktop::FileKind kRleKind{QStringLiteral("RLE pattern"), QStringLiteral("RLE patterns (*.rle)"),
                                 QStringLiteral("rle")};

// RLE files are small text files; one beyond this could not describe a lattice the suite holds.
constexpr qint64 kLargestPatternFile = qint64{64} << 20;

}  // namespace

void RlePatterns::refuse(const QString& message, const QString& reason) { dialogs_.showError(parent_, message, reason); }

void RlePatterns::clickImport(RunState state, bool isometric) {
    // What the window's state refuses is said before the user picks a file for nothing.
    if (!canPlace(state, isometric)) return;
    const std::optional<QString> path = dialogs_.askImportPath(parent_, kRleKind);
    if (!path) return;
    importFile(*path, state, isometric);
}

// The first test that fails gives the only message; a running simulation is named before a missing
// lattice, and that before the isometric view.
bool RlePatterns::canPlace(RunState state, bool isometric) {
    if (isAnimating(state)) {
        refuse(QStringLiteral("Stop the simulation before importing a pattern."));
        return false;
    }
    if (host_.activeGrid().size() == 0) {
        refuse(QStringLiteral("There is no lattice to place the pattern on yet: start a simulation first."));
        return false;
    }
    if (isometric) {
        refuse(QStringLiteral("Patterns are placed on the flat view: start without 3D to import one."));
        return false;
    }
    return true;
}

void RlePatterns::importFile(const QString& path, RunState state, bool isometric) {
    // Tested here again because this method can also be called directly, without clickImport and
    // its dialog.
    if (!canPlace(state, isometric)) return;
    const automata::Grid& grid = host_.activeGrid();
    const QString name = QFileInfo(path).fileName();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refuse(QStringLiteral("The pattern file %1 could not be read.").arg(path), file.errorString());
    // Reading one byte past the limit tells a file of exactly 67108864 bytes, which is taken, from
    // a larger one, without loading the rest of it.
    const QByteArray text = file.read(kLargestPatternFile + 1);
    if (text.size() > kLargestPatternFile)
        return refuse(QStringLiteral("%1 is too large to be a pattern for this lattice.").arg(name));
    const support::Result<patterns::RlePattern> pattern = patterns::readRle(
        std::string_view(text.constData(), static_cast<std::size_t>(text.size())), host_.rleStates());
    if (!pattern)
        return refuse(QStringLiteral("%1 is not a pattern this simulator can read: %2")
                          .arg(name, QString::fromStdString(pattern.error())));
    const automata::Grid& cells = pattern->cells;
    if (cells.columns() > grid.columns() || cells.rows() > grid.rows())
        return refuse(QStringLiteral("The pattern in %1 (%2 x %3 cells) is larger than the lattice (%4 x %5 cells).")
                          .arg(name)
                          .arg(cells.columns())
                          .arg(cells.rows())
                          .arg(grid.columns())
                          .arg(grid.rows()));
    // A pattern that names no rule skips this test, and further down leaves the rule fields as
    // they are.
    if (!pattern->rule.empty())
        if (const support::Result<> accepted = host_.acceptsRleRule(pattern->rule); !accepted)
            return refuse(QStringLiteral("The rule of %1 cannot be used here: %2")
                              .arg(name, QString::fromStdString(accepted.error())));
    // The size check above keeps both offsets at zero or more. Division rounds down, so an odd
    // remainder goes to the right and below: 3 columns on a lattice of 100 start at (100 - 3) / 2
    // = 48 and cover 48 to 50, with 48 free before them and 49 after.
    const int left = (grid.columns() - cells.columns()) / 2;
    const int top = (grid.rows() - cells.rows()) / 2;
    // Every cell of the pattern's rectangle is written, its zeros too, so what lay beneath is
    // replaced rather than merged. Cells outside the rectangle keep their state.
    for (int r = 0; r < cells.rows(); ++r)
        for (int c = 0; c < cells.columns(); ++c) host_.editActiveCell(left + c, top + r, cells[r][c]);
    if (!pattern->rule.empty()) host_.fillRuleFields(pattern->rule);
    // Called once after the last edit, so the view is not refreshed for each cell.
    host_.showEdits();
}

void RlePatterns::clickExport() {
    const automata::Grid& grid = host_.activeGrid();
    if (grid.size() == 0) return refuse(QStringLiteral("There is no lattice to export yet: start a simulation first."));
    // Fetched before the dialog, so a lattice whose rule has no RLE form is refused before the
    // user picks a file.
    const support::Result<std::string> rule = host_.activeRleRule();
    if (!rule) return refuse(QString::fromStdString(rule.error()));
    writeAskedFile(
        dialogs_, parent_, kRleKind,
        [&] {
            // Runs only after a path is chosen, and asks the host for the grid again at that
            // moment.
            return QByteArray::fromStdString(
                patterns::writeRle(host_.activeGrid(), *rule, host_.rleStates(), host_.patternComments()));
        },
        QStringLiteral("pattern"));
}

}  // namespace window
