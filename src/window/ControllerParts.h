// What the parts of SimulatorController share: the refusal of a file no lattice takes, and the
// fields and paths as the controller reads them.
#pragma once

#include "support/NativeName.h"

#include <QLineEdit>
#include <QString>

#include <filesystem>

namespace window {

inline const QString kInvalidFile = QStringLiteral("Invalid configuration file.");

inline int intValue(const QLineEdit* field) { return field->text().trimmed().toInt(); }

/// The bytes of the name, also those that are not UTF-8 (support::decodeName kept them).
inline std::filesystem::path fsPath(const QString& path) { return support::encodeName(path.toStdU16String()); }

}  // namespace window
