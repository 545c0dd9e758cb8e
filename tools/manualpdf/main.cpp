// manualpdf: turns the user manual's Markdown chapters into one PDF file at build time.
//
//   manualpdf -o OUTPUT.pdf CHAPTER.md...
//
// The chapters are joined in the order given; images are found relative to the first chapter's
// folder. The program needs no display: without a platform chosen in QT_QPA_PLATFORM it uses
// Qt's offscreen one.
#include "ManualPdf.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStringList>

#include <cstdio>

namespace {

int usage() {
    std::fputs("usage: manualpdf -o OUTPUT.pdf CHAPTER.md...\n", stderr);
    return 2;
}

int fail(const QString& message) {
    std::fprintf(stderr, "manualpdf: %s\n", message.toLocal8Bit().constData());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);

    QStringList arguments = QGuiApplication::arguments().mid(1);
    if (arguments.size() < 3 || arguments[0] != QStringLiteral("-o")) return usage();
    const QString output = arguments[1];
    const QStringList chapters = arguments.mid(2);

    QString markdown;
    for (const QString& chapter : chapters) {
        QFile file(chapter);
        if (!file.open(QIODevice::ReadOnly)) return fail(chapter + QStringLiteral(": ") + file.errorString());
        // A blank line between chapters, so that a chapter's last line never runs into the next.
        markdown += QString::fromUtf8(file.readAll()) + QStringLiteral("\n\n");
    }

    const QString imageFolder = QFileInfo(chapters.front()).absolutePath();
    const manualpdf::PdfResult result = manualpdf::writeManualPdf(markdown, imageFolder, output);
    if (!result.written) return fail(output + QStringLiteral(": ") + result.error);
    std::printf("manualpdf: %s, %d pages\n", output.toLocal8Bit().constData(), result.pages);
    return 0;
}
