// RecentFolder: the folder a program's file dialogs start in, the one it last chose a file in.
#pragma once

#include <QString>

class QSettings;

namespace desktop {

/// Kept in a program's settings so that it lasts from one run to the next.
class RecentFolder {
public:
    /// Reads and writes `settings`, which must outlive this object.
    explicit RecentFolder(QSettings& settings);

    /// The folder of the last path recorded while that folder still exists; else the user's
    /// documents folder, or the home folder when there is none. Absolute, without a trailing
    /// separator.
    QString startFolder() const;
    /// Remembers the folder of `chosenPath`, a file the user chose in a dialog, and writes it
    /// out at once.
    void record(const QString& chosenPath);

private:
    QSettings& settings_;
};

}  // namespace desktop
