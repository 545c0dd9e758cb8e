// Exports: the lattice picture, the plot and the population history written where the user
// says, and the one way every export reaches its file.
#pragma once

#include "desktop/UserDialogs.h"
#include "support/Result.h"

#include <QByteArray>
#include <QString>

#include <functional>

class QImage;
class QWidget;

namespace window {

/// Writes `bytes` to `path` through a temporary file renamed into place: an existing file is
/// replaced whole or not at all. Says why when it could not.
support::Result<> writeWhole(const QString& path, const QByteArray& bytes);

/// Asks where to write a file of `kind`, then writes what `bytes` makes there whole. Nothing
/// happens when the user cancels; a failed write is shown as "The <what> could not be written
/// to <path>." with the reason. True when the file was written.
bool writeAskedFile(desktop::UserDialogs& dialogs, QWidget* parent, const desktop::FileKind& kind,
                    const std::function<QByteArray()>& bytes, const QString& what);

/// The exports of one window; alerts and dialogs go to `parent`.
class Exports {
public:
    Exports(desktop::UserDialogs& dialogs, QWidget* parent) : dialogs_(dialogs), parent_(parent) {}

    /// The lattice picture as shown, as PNG; a null picture is said to be missing.
    void picture(const QImage& image);
    /// The plot as shown, as PNG; a null plot is said to be missing.
    void plot(const QImage& image);
    /// The population history as CSV, which `csv` makes once a file is chosen. Without a lattice
    /// there is no history, which is said instead.
    void history(bool hasLattice, const std::function<QString()>& csv);

private:
    void image(const QImage& image, const desktop::FileKind& kind, const QString& what);

    desktop::UserDialogs& dialogs_;
    QWidget* parent_;
};

}  // namespace window
