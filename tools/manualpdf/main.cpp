// manualpdf: turns the user manual's Markdown chapters into one PDF file at build time.
//
//   manualpdf -o OUTPUT.pdf CHAPTER.md...
//
// The chapters are joined in the order given; each names its images relative to its own folder,
// as a Markdown viewer finds them. The program needs no display: without a platform chosen in QT_QPA_PLATFORM it uses
// Qt's offscreen one.
#include "ManualPdf.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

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

// `markdown`'s relative image paths, written from `chapterFolder`, rewritten from `base`, where
// the joined text looks for every image.
QString imagesFrom(const QString& markdown, const QDir& chapterFolder, const QDir& base) {
    static const QRegularExpression image(QStringLiteral(R"(!\[[^\]]*\]\(([^)\s]+)\))"));
    QString out;
    qsizetype from = 0;
    for (QRegularExpressionMatchIterator it = image.globalMatch(markdown); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString target = match.captured(1);
        out += markdown.mid(from, match.capturedStart(1) - from);
        const bool relative = QUrl(target).scheme().isEmpty() && QDir::isRelativePath(target);
        out += relative ? base.relativeFilePath(chapterFolder.absoluteFilePath(target)) : target;
        from = match.capturedEnd(1);
    }
    return out + markdown.mid(from);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);

    QStringList arguments = QGuiApplication::arguments().mid(1);
    if (arguments.size() < 3 || arguments[0] != QStringLiteral("-o")) return usage();
    const QString output = arguments[1];
    const QStringList chapters = arguments.mid(2);

    const QString imageFolder = QFileInfo(chapters.front()).absolutePath();
    QString markdown;
    for (const QString& chapter : chapters) {
        QFile file(chapter);
        if (!file.open(QIODevice::ReadOnly)) return fail(chapter + QStringLiteral(": ") + file.errorString());
        // A blank line between chapters, so that a chapter's last line never runs into the next.
        markdown += imagesFrom(QString::fromUtf8(file.readAll()), QFileInfo(chapter).absoluteDir(), QDir(imageFolder)) +
                    QStringLiteral("\n\n");
    }

    const manualpdf::PdfResult result = manualpdf::writeManualPdf(markdown, imageFolder, output);
    if (!result.written) return fail(output + QStringLiteral(": ") + result.error);
    std::printf("manualpdf: %s, %d pages\n", output.toLocal8Bit().constData(), result.pages);
    return 0;
}
