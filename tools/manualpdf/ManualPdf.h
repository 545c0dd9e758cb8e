// ManualPdf: writes the user manual, made from Markdown chapters, as an A4 PDF file.
#pragma once

#include <QString>
#include <QStringList>

namespace manualpdf {

/// What a run made, or why it made nothing.
struct PdfResult {
    bool written = false;
    int pages = 0;
    QString error;  ///< set when nothing was written
};

/// Lays out `markdown` as the manual (title page, contents, one chapter per level-1 heading) and
/// writes it to `path`. Images are found relative to the folder `imageFolder`. The file is
/// replaced whole or not at all, and not written when an image is missing. Needs a
/// QGuiApplication.
PdfResult writeManualPdf(const QString& markdown, const QString& imageFolder, const QString& path);

}  // namespace manualpdf
