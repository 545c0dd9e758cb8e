// RlePatterns: RLE patterns imported onto and exported from a window's active lattice.
#pragma once

#include "window/RunState.h"
#include "desktop/UserDialogs.h"
#include "automata/Grid.h"
#include "support/Result.h"

#include <QString>

#include <string>
#include <vector>

class QWidget;

namespace window {

/// What the patterns need of a window: its active lattice and its rule in the RLE notation of
/// its automaton.
class PatternHost {
public:
    /// The active lattice's cells; no rows before a lattice was set up.
    virtual const automata::Grid& activeGrid() const = 0;
    /// Sets one cell of the active lattice between steps; false outside it.
    virtual bool editActiveCell(int column, int row, int state) = 0;
    /// Shows a pattern just placed with editActiveCell: the flat picture as the lattice is now,
    /// the counters and the run controls (a cleared lattice starts from the pattern).
    virtual void showPattern() = 0;
    /// 2 for Life-like patterns, 3 for the excitable medium's.
    virtual int rleStates() const = 0;
    /// Whether a pattern's non-empty `rule` can be taken here, or why not.
    virtual support::Result<> acceptsRleRule(const std::string& rule) const = 0;
    /// Fills the window's rule fields from an accepted, non-empty `rule`.
    virtual void fillRuleFields(const std::string& rule) = 0;
    /// The active lattice's rule in RLE notation, or why it has none.
    virtual support::Result<std::string> activeRleRule() const = 0;
    /// Lines an exported pattern carries as comments: how the lattice was started.
    virtual std::vector<std::string> patternComments() const { return {}; }

protected:
    ~PatternHost() = default;
};

/// The RLE import and export of one window; alerts and dialogs go to `parent`.
class RlePatterns {
public:
    RlePatterns(desktop::UserDialogs& dialogs, QWidget* parent, PatternHost& host)
        : dialogs_(dialogs), parent_(parent), host_(host) {}

    /// Asks for a pattern file and imports it; a window that takes no pattern now (running,
    /// without a lattice, isometric) is refused before any dialog.
    void clickImport(RunState state, bool isometric);
    /// Places the pattern in `path` at the centre of the active lattice, its top row upwards, and
    /// takes its rule into the rule fields; or says why not and changes nothing. Patterns go
    /// only onto a flat lattice that stands still.
    void importFile(const QString& path, RunState state, bool isometric);
    /// Asks where to write the whole active lattice with its rule as a pattern, and writes it.
    void clickExport();

private:
    /// Whether a pattern can go onto the active lattice now; says why not.
    bool canPlace(RunState state, bool isometric);
    void refuse(const QString& message, const QString& reason = QString());

    desktop::UserDialogs& dialogs_;
    QWidget* parent_;
    PatternHost& host_;
};

}  // namespace window
