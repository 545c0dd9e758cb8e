/*
 * Moves patterns between RLE text files and the active lattice of the window behind PatternHost.
 * An import passes a fixed chain of checks: the window's state, opening the file, the size in its
 * header, its length, its cells and its rule. A failed check ends in an alert through refuse(),
 * and since the first cell is edited only after the last check, a refused file leaves the lattice
 * and the rule fields as they were. Export goes the other way, handing writeAskedFile a callback
 * that turns the lattice and its rule into text.
 */
#include "window/RlePatterns.h"

#include "window/Exports.h"
#include "patterns/Rle.h"

#include "support/NativeName.h"
#include "support/RegularFile.h"

#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace window {
namespace {

const desktop::FileKind kRleKind{QStringLiteral("RLE pattern"), QStringLiteral("RLE patterns (*.rle)"),
                                 QStringLiteral("rle")};

// RLE files are small text files; one beyond this could not describe a lattice the suite holds.
constexpr std::size_t kLargestPatternFile = std::size_t{64} << 20;
// Read before anything else: the comment lines and the header line that gives the size.
constexpr std::size_t kPatternHead = patterns::kRleCommentAllowance + 4096;

}  // namespace

void RlePatterns::refuse(const QString& message, const QString& reason) { dialogs_.showError(parent_, message, reason); }

void RlePatterns::clickImport(RunState state, bool isometric) {
    // What the window's state refuses is said before the user picks a file for nothing.
    if (!canPlace(state, isometric)) return;
    const std::optional<QString> path = dialogs_.askImportPath(parent_, kRleKind);
    if (!path) return;
    importFile(*path, state, isometric);
}

// The order of the checks decides which message appears when several apply: an animating isometric
// window is told to stop first.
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
    // Checked again because a dropped file comes straight here without passing through
    // clickImport.
    if (!canPlace(state, isometric)) return;
    const automata::Grid& grid = host_.activeGrid();
    const QString name = QFileInfo(path).fileName();
    const support::Result<support::FilePtr> file = support::openRegularFile(support::encodeName(path.toStdU16String()));
    if (!file)
        return refuse(QStringLiteral("The pattern file %1 could not be read.").arg(path), QString::fromStdString(file.error()));
    // The header first: a pattern larger than the lattice, or far longer than its size needs, is
    // refused before the rest of it is read.
    std::string text(kPatternHead, '\0');
    // Shrinks the text to the bytes actually read, so a size still equal to kPatternHead later
    // means more may follow.
    text.resize(std::fread(text.data(), 1, text.size(), file->get()));
    const support::Result<patterns::RleSize> size = patterns::readRleSize(text);
    if (!size)
        return refuse(
            QStringLiteral("%1 is not a pattern this simulator can read: %2").arg(name, QString::fromStdString(size.error())));
    if (size->columns > grid.columns() || size->rows > grid.rows())
        return refuse(QStringLiteral("The pattern in %1 (%2 x %3 cells) is larger than the lattice (%4 x %5 cells).")
                          .arg(name)
                          .arg(size->columns)
                          .arg(size->rows)
                          .arg(grid.columns())
                          .arg(grid.rows()));
    const std::size_t bound = std::min<std::size_t>(patterns::rleTextBound(*size), kLargestPatternFile);
    // The loop stops as soon as the text passes the bound, so it holds at most one 65,536-byte
    // buffer more than allowed, which is enough for the length check below to see the excess.
    if (text.size() == kPatternHead) {
        char buffer[1 << 16];
        std::size_t got = 0;
        while (text.size() <= bound && (got = std::fread(buffer, 1, sizeof buffer, file->get())) > 0) text.append(buffer, got);
    }
    // fread comes up short both at the end of a file and on an error, so the error is ruled out
    // before a cut-off text is parsed as a whole pattern.
    if (std::ferror(file->get()))
        return refuse(QStringLiteral("The pattern file %1 could not be read.").arg(path), QString::fromLocal8Bit(std::strerror(errno)));
    if (text.size() > bound) return refuse(QStringLiteral("%1 is too large to be a pattern for this lattice.").arg(name));
    const support::Result<patterns::RlePattern> pattern = patterns::readRle(text, host_.rleStates());
    if (!pattern)
        return refuse(QStringLiteral("%1 is not a pattern this simulator can read: %2")
                          .arg(name, QString::fromStdString(pattern.error())));
    const automata::Grid& cells = pattern->cells;
    // A pattern without a rule is taken as it is; the host is asked only about non-empty ones.
    if (!pattern->rule.empty())
        if (const support::Result<> accepted = host_.acceptsRleRule(pattern->rule); !accepted)
            return refuse(QStringLiteral("The rule of %1 cannot be used here: %2")
                              .arg(name, QString::fromStdString(accepted.error())));
    // Integer division leaves an odd spare cell on the far side: 37 columns on a lattice of 100
    // give left = 31, with 32 columns free after the pattern.
    const int left = (grid.columns() - cells.columns()) / 2;
    const int top = (grid.rows() - cells.rows()) / 2;
    // State 0 cells are written too, so the pattern's whole rectangle replaces what was there,
    // while cells around it stay. Cells are indexed row first, but editActiveCell takes the column
    // first.
    for (int r = 0; r < cells.rows(); ++r)
        for (int c = 0; c < cells.columns(); ++c) host_.editActiveCell(left + c, top + r, cells[r][c]);
    if (!pattern->rule.empty()) host_.fillRuleFields(pattern->rule);
    host_.showPattern();
}

void RlePatterns::clickExport() {
    const automata::Grid& grid = host_.activeGrid();
    if (grid.size() == 0) return refuse(QStringLiteral("There is no lattice to export yet: start a simulation first."));
    const support::Result<std::string> rule = host_.activeRleRule();
    if (!rule) return refuse(QString::fromStdString(rule.error()));
    // The callback holds the rule by reference, so it must run before clickExport returns.
    writeAskedFile(
        dialogs_, parent_, kRleKind,
        [&] {
            return QByteArray::fromStdString(
                patterns::writeRle(host_.activeGrid(), *rule, host_.rleStates(), host_.patternComments()));
        },
        QStringLiteral("pattern"));
}

}  // namespace window
