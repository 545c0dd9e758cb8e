/*
 * Lays the manual out against a PDF writer, then paints it sheet by sheet, treating the document
 * as one tall strip of pages. Layout, margins and footer all use device pixels at one resolution,
 * so they agree only while they share it. Output goes through a QSaveFile, so a return before the
 * commit leaves an existing PDF as it was.
 */
#include "ManualPdf.h"

#include "ManualDocument.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPalette>
#include <QPdfWriter>
#include <QSaveFile>

namespace manualpdf {
namespace {

constexpr int kDotsPerInch = 300;
// Page margins in millimetres: left, top, right, bottom. The footer sits in the bottom one.
constexpr qreal kMargins[] = {22, 20, 22, 24};

// The result is not rounded: 25.4 mm gives 300 pixels, 22 mm about 259.8.
qreal pixels(qreal millimetres) { return millimetres * kDotsPerInch / 25.4; }

void drawFooter(QPainter& painter, QSizeF page, const QString& title, const QString& chapter, int number) {
    const qreal left = pixels(kMargins[0]);
    const qreal right = page.width() - pixels(kMargins[2]);
    // The line lies 7 mm into the 24 mm bottom margin, so 17 mm above the sheet's edge.
    const qreal top = page.height() - pixels(kMargins[3]) + pixels(7);
    painter.save();
    painter.setPen(QPen(QColor(0x9a, 0xa5, 0xb1), pixels(0.2)));
    painter.drawLine(QPointF(left, top), QPointF(right, top));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(7.5);
    painter.setFont(font);
    painter.setPen(QColor(0x4a, 0x55, 0x60));
    const QRectF line(left, top + pixels(1.5), right - left, pixels(5));
    const QString label = chapter.isEmpty() ? title : title + QStringLiteral("  ·  ") + chapter;
    painter.drawText(line, Qt::AlignLeft | Qt::AlignTop, label);
    painter.drawText(line, Qt::AlignRight | Qt::AlignTop, QString::number(number));
    painter.restore();
}

}  // namespace

PdfResult writeManualPdf(const QString& markdown, const QString& imageFolder, const QString& path) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return {false, 0, file.errorString()};

    // Declared after the file it writes to and before the manual laid out for it, so destruction
    // runs in the safe reverse order.
    QPdfWriter writer(&file);
    // Must come before the manual is built, which is laid out for this device.
    writer.setResolution(kDotsPerInch);
    // The document sets its own margins on every page; the writer's page is the whole sheet.
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    writer.setCreator(QStringLiteral("manualpdf"));
    const QSizeF page = writer.pageLayout().fullRectPixels(kDotsPerInch).size();
    const QMarginsF margins(pixels(kMargins[0]), pixels(kMargins[1]), pixels(kMargins[2]), pixels(kMargins[3]));

    // Without the closing slash, resolving a relative image path would drop the folder's last
    // name.
    const QUrl base = QUrl::fromLocalFile(QDir(imageFolder).absolutePath() + QLatin1Char('/'));
    ManualDocument manual(markdown, base, &writer, page, margins);
    if (!manual.missingImages().isEmpty())
        return {false, 0, QStringLiteral("cannot read the image(s) ") + manual.missingImages().join(QStringLiteral(", "))};
    writer.setTitle(manual.title());

    QPainter painter;
    if (!painter.begin(&writer)) return {false, 0, QStringLiteral("cannot start drawing the PDF")};
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, Qt::black);
    for (int index = 0; index < manual.pageCount(); ++index) {
        if (index > 0) writer.newPage();
        painter.save();
        // For index 2 the strip moves up two page heights, bringing the third page to the sheet's
        // top.
        painter.translate(0, -index * page.height());
        // The clip is in document coordinates, matching the shifted painter, and keeps
        // neighbouring pages off this sheet.
        context.clip = QRectF(QPointF(0, index * page.height()), page);
        painter.setClipRect(context.clip);
        manual.document().documentLayout()->draw(&painter, context);
        painter.restore();
        // Drawn after the restore, in sheet coordinates and unclipped. The title page gets no
        // footer but counts, so the first number shown is 2.
        if (index > 0) drawFooter(painter, page, manual.title(), manual.chapterOnPage(index), index + 1);
    }
    // Ending the painter writes the rest of the PDF, so it must precede the commit.
    if (!painter.end()) return {false, 0, QStringLiteral("cannot finish the PDF")};
    if (!file.commit()) return {false, 0, file.errorString()};
    return {true, manual.pageCount(), {}};
}

}  // namespace manualpdf
