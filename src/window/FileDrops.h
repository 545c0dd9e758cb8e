// FileDrops: files dropped on a simulator's windows, loaded or imported by their kind.
#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QWidget;

namespace window {

/// Takes one local file dropped on a watched window: a configuration file (".txt") goes to
/// `load`, an RLE pattern (".rle") to `import`, each with symbolic links resolved, as the open
/// dialogs give paths. Drags of anything else are refused as they enter, so the desktop shows
/// that they cannot land.
class FileDrops : public QObject {
    Q_OBJECT

public:
    using Open = std::function<void(const QString& path)>;

    FileDrops(Open load, Open import, QObject* parent = nullptr);

    /// Takes the drops on `window` from now on.
    void watch(QWidget* window);

    /// What a drop of `path` does; false, doing nothing, for a file of another kind.
    bool open(const QString& path) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Open load_;
    Open import_;
};

}  // namespace window
