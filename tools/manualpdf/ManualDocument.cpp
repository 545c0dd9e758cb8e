#include "ManualDocument.h"

#include <QAbstractTextDocumentLayout>
#include <QBrush>
#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPaintDevice>
#include <QTextCursor>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextList>
#include <QTextTable>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace manualpdf {
namespace {

// Font sizes in points.
constexpr qreal kBodyPoints = 9.5;
constexpr qreal kCodePoints = 8.5;
constexpr qreal kHeadingPoints[] = {0, 20, 14, 11};
constexpr qreal kTitlePoints = 28;

// Lengths in a text format (margins, paddings, borders) are pixels at 96 dots per inch, which
// the layout scales to the device; this turns points into them.
constexpr qreal pt(qreal points) { return points * 96.0 / 72.0; }

const QString kBodyFamily = QStringLiteral("DejaVu Sans");
const QString kCodeFamily = QStringLiteral("DejaVu Sans Mono");
const QColor kHeadingColor(0x1f, 0x3a, 0x60);
const QColor kCodeBackground(0xf1, 0xf3, 0xf5);
const QColor kRuleColor(0x9a, 0xa5, 0xb1);
const QColor kTableHeaderBackground(0xe3, 0xe9, 0xf0);

// The Markdown reader marks every line of a code block with its fence or its language.
bool isCode(const QTextBlock& block) {
    const QTextBlockFormat format = block.blockFormat();
    return format.hasProperty(QTextFormat::BlockCodeFence) || format.hasProperty(QTextFormat::BlockCodeLanguage);
}

bool inTable(const QTextBlock& block) { return QTextCursor(block).currentTable() != nullptr; }

bool breaksBefore(const QTextFormat& format) {
    return (format.intProperty(QTextFormat::PageBreakPolicy) & QTextFormat::PageBreak_AlwaysBefore) != 0;
}

// Where the first line of `block` stands. A block's own top can lie at the foot of a page whose
// last lines the layout pushed on to the next one; its first line says where it is read.
qreal firstLineTop(const QAbstractTextDocumentLayout* layout, const QTextBlock& block) {
    const QTextLayout* lines = block.layout();
    const qreal top = layout->blockBoundingRect(block).top();
    if (!lines || lines->lineCount() == 0) return top;
    return top + lines->lineAt(0).y() - lines->boundingRect().top();
}

void setBlockFormat(const QTextBlock& block, const QTextBlockFormat& format) {
    QTextCursor(block).setBlockFormat(format);
}

// Replaces the character format of every fragment of `block` by `change` applied to it.
// Replacing rather than merging lets a change remove a property.
template <class Change>
void restyle(QTextDocument* document, const QTextBlock& block, Change change) {
    std::vector<std::tuple<int, int, QTextCharFormat>> fragments;
    for (auto it = block.begin(); !it.atEnd(); ++it)
        fragments.emplace_back(it.fragment().position(), it.fragment().length(), it.fragment().charFormat());
    QTextCursor cursor(document);
    for (auto& [position, length, format] : fragments) {
        change(format);
        cursor.setPosition(position);
        cursor.setPosition(position + length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(format);
    }
}

}  // namespace

ManualDocument::ManualDocument(const QString& markdown, const QUrl& base, QPaintDevice* device, QSizeF pageSize,
                               QMarginsF margins)
    : document_(std::make_unique<QTextDocument>()), pageSize_(pageSize), margins_(margins),
      pixelsPerPoint_(device->logicalDpiY() / 72.0) {
    // Fonts are measured on the device the pages go to, as QTextDocument::print does.
    document_->documentLayout()->setPaintDevice(device);
    QFont body(kBodyFamily);
    body.setPointSizeF(kBodyPoints);
    document_->setDefaultFont(body);
    document_->setBaseUrl(base);
    document_->setMarkdown(markdown, QTextDocument::MarkdownDialectGitHub);
    document_->setPageSize(pageSize);
    const qreal toFormat = 96.0 / device->logicalDpiY();
    QTextFrameFormat root = document_->rootFrame()->frameFormat();
    root.setLeftMargin(margins.left() * toFormat);
    root.setRightMargin(margins.right() * toFormat);
    root.setTopMargin(margins.top() * toFormat);
    root.setBottomMargin(margins.bottom() * toFormat);
    document_->rootFrame()->setFrameFormat(root);

    applyStyles();
    fitImages(base, (pageSize.width() - margins.left() - margins.right()) * toFormat);
    insertContents();
    // Each move changes everything below it, so the layout is looked at again after every one.
    for (int moves = 0; moves < 300 && keepTogether(); ++moves) {
    }
    locateHeadings();
    fillContentsPages();
}

qreal ManualDocument::codeSizeFor(const QTextBlock& first) const {
    // Code lines are never broken, so a block whose longest line would run past the margin is
    // set smaller, down to a floor; what is longer still runs into the margin.
    QFont code(kCodeFamily);
    code.setPointSizeF(kCodePoints);
    const QFontMetricsF metrics(code, document_->documentLayout()->paintDevice());
    qreal widest = 0;
    for (QTextBlock block = first; block.isValid() && isCode(block); block = block.next())
        widest = std::max(widest, metrics.horizontalAdvance(block.text()));
    const qreal room = pageSize_.width() - margins_.left() - margins_.right() - 8 * pixelsPerPoint_;
    if (widest <= room) return kCodePoints;
    return std::max(kCodePoints * room / widest, 6.5);
}

void ManualDocument::applyStyles() {
    QTextCursor edit(document_.get());
    edit.beginEditBlock();
    bool seenTitle = false;
    qreal codePoints = kCodePoints;
    for (QTextBlock block = document_->begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat format = block.blockFormat();
        const int level = format.headingLevel();
        if (level > 0) {
            const qreal size = kHeadingPoints[std::min(level, 3)];
            restyle(document_.get(), block, [size](QTextCharFormat& text) {
                // The reader sizes headings relative to the body; they get sizes of their own.
                text.clearProperty(QTextFormat::FontSizeAdjustment);
                text.setFontPointSize(size);
                text.setFontWeight(QFont::Bold);
                text.setForeground(kHeadingColor);
            });
            format.setTopMargin(level == 1 ? 0 : pt(level == 2 ? 16 : 10));
            format.setBottomMargin(pt(level == 1 ? 14 : 5));
            if (level == 1 && !seenTitle) {
                // The title, larger than the chapters' headings.
                restyle(document_.get(), block, [](QTextCharFormat& text) { text.setFontPointSize(kTitlePoints); });
                format.setBottomMargin(pt(24));
                title_ = block.text();
                seenTitle = true;
            } else if (level == 1) {
                format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            }
        } else if (isCode(block)) {
            const bool first = !block.previous().isValid() || !isCode(block.previous());
            const bool last = !block.next().isValid() || !isCode(block.next());
            if (first) codePoints = codeSizeFor(block);
            restyle(document_.get(), block, [codePoints](QTextCharFormat& text) {
                text.setFontFamilies({kCodeFamily});
                text.setFontFixedPitch(true);
                text.setFontPointSize(codePoints);
            });
            format.setBackground(kCodeBackground);
            // Each line of a code block is a block of its own: the indent keeps every line
            // off the edge of the shaded band.
            format.setLeftMargin(0);
            format.setTextIndent(pt(6));
            format.setTopMargin(first ? pt(2) : 0);
            format.setBottomMargin(last ? pt(8) : 0);
            format.setNonBreakableLines(true);
        } else {
            // Inline code: the reader gives it the system's fixed font at that font's size.
            restyle(document_.get(), block, [](QTextCharFormat& text) {
                if (!text.fontFixedPitch()) return;
                text.setFontFamilies({kCodeFamily});
                text.setFontPointSize(kBodyPoints * 0.92);
            });
            if (const QTextTable* table = QTextCursor(block).currentTable()) {
                const bool header = table->cellAt(block.position()).row() == 0;
                restyle(document_.get(), block, [header](QTextCharFormat& text) {
                    text.setFontPointSize(kBodyPoints * 0.94);
                    if (header) text.setFontWeight(QFont::Bold);
                });
                format.setTopMargin(0);
                format.setBottomMargin(0);
            } else if (block.textList()) {
                format.setTopMargin(0);
                format.setBottomMargin(pt(3));
            } else {
                format.setTopMargin(0);
                format.setBottomMargin(pt(6));
            }
            format.setLineHeight(112, QTextBlockFormat::ProportionalHeight);
        }
        setBlockFormat(block, format);
    }
    for (QTextFrame* frame : document_->rootFrame()->childFrames())
        if (auto* table = qobject_cast<QTextTable*>(frame)) styleTable(table);
    edit.endEditBlock();
}

void ManualDocument::styleTable(QTextTable* table) {
    QTextTableFormat format = table->format();
    // Rules between the rows only, as in a printed book: collapsed borders, each cell ruled below.
    format.setBorder(0);
    format.setBorderCollapse(true);
    format.setCellSpacing(0);
    format.setCellPadding(pt(3));
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    format.setHeaderRowCount(1);
    format.setTopMargin(pt(2));
    format.setBottomMargin(pt(9));
    format.setAlignment(Qt::AlignLeft);
    table->setFormat(format);
    for (int row = 0; row < table->rows(); ++row) {
        for (int column = 0; column < table->columns(); ++column) {
            QTextTableCell cell = table->cellAt(row, column);
            QTextTableCellFormat cellFormat = cell.format().toTableCellFormat();
            cellFormat.setBorder(0);
            cellFormat.setBottomBorder(pt(row == 0 ? 0.9 : 0.5));
            cellFormat.setBottomBorderStyle(QTextFrameFormat::BorderStyle_Solid);
            cellFormat.setBottomBorderBrush(kRuleColor);
            if (row == 0) cellFormat.setBackground(kTableHeaderBackground);
            cell.setFormat(cellFormat);
        }
    }
}

void ManualDocument::fitImages(const QUrl& base, qreal textWidth) {
    std::vector<std::tuple<int, int, QTextImageFormat>> images;
    for (QTextBlock block = document_->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                images.emplace_back(it.fragment().position(), it.fragment().length(),
                                    it.fragment().charFormat().toImageFormat());
    QTextCursor cursor(document_.get());
    for (auto& [position, length, image] : images) {
        const QImage picture(base.resolved(QUrl(image.name())).toLocalFile());
        if (picture.isNull()) {
            missingImages_ << image.name();
            continue;
        }
        // A screenshot's pixels count as pixels at 96 dots per inch, like the format's lengths.
        const qreal scale = std::min(1.0, textWidth / picture.width());
        image.setWidth(picture.width() * scale);
        image.setHeight(picture.height() * scale);
        cursor.setPosition(position);
        cursor.setPosition(position + length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(image);
    }
}

void ManualDocument::insertContents() {
    // The chapters: every level-1 heading after the title, with their level-2 sections.
    bool seenTitle = false;
    for (QTextBlock block = document_->begin(); block.isValid(); block = block.next()) {
        const int level = block.blockFormat().headingLevel();
        if (level == 1 && !seenTitle) {
            seenTitle = true;
            continue;
        }
        if ((level == 1 || level == 2) && seenTitle && !inTable(block)) headings_.push_back({block, level, 0});
    }
    if (headings_.empty()) return;

    // The first chapter's heading is split at its start: the empty half before it becomes the
    // contents page's heading, and the contents table goes between the two.
    const QTextBlock split = headings_.front().block;
    const QTextCharFormat headingText = split.begin().fragment().charFormat();
    QTextCursor cursor(split);
    cursor.beginEditBlock();
    cursor.insertBlock(split.blockFormat(), headingText);
    headings_.front().block = cursor.block();
    contentsHeading_ = split;
    QTextBlockFormat contentsFormat = split.blockFormat();
    contentsFormat.setHeadingLevel(0);  // not itself an entry of the contents
    cursor.setPosition(split.position());
    cursor.setBlockFormat(contentsFormat);
    cursor.insertText(QStringLiteral("Contents"), headingText);

    QTextTableFormat format;
    format.setBorder(0);
    format.setCellSpacing(0);
    format.setCellPadding(pt(1.5));
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    format.setColumnWidthConstraints(
        {QTextLength(QTextLength::PercentageLength, 90), QTextLength(QTextLength::PercentageLength, 10)});
    contentsTable_ = cursor.insertTable(static_cast<int>(headings_.size()), 2, format);
    for (int row = 0; row < static_cast<int>(headings_.size()); ++row) {
        const Heading& heading = headings_[static_cast<std::size_t>(row)];
        QTextCharFormat text;
        text.setFontPointSize(heading.level == 1 ? 10.5 : kBodyPoints);
        text.setFontWeight(heading.level == 1 ? QFont::Bold : QFont::Normal);
        QTextBlockFormat entry;
        entry.setLeftMargin(heading.level == 1 ? 0 : pt(14));
        entry.setTopMargin(heading.level == 1 && row > 0 ? pt(6) : 0);
        QTextCursor name = contentsTable_->cellAt(row, 0).firstCursorPosition();
        name.setBlockFormat(entry);
        name.insertText(heading.block.text(), text);
        entry.setLeftMargin(0);
        entry.setAlignment(Qt::AlignRight);
        QTextCursor page = contentsTable_->cellAt(row, 1).firstCursorPosition();
        page.setBlockFormat(entry);
        page.insertText(QStringLiteral("00"), text);
        contentsNumbers_.push_back(page.block());
    }
    cursor.endEditBlock();
}

void ManualDocument::layOutAgain() {
    // After edits the layout is brought up to date piece by piece, and after inserting the
    // contents table some blocks were left with no lines at all. Laying out the whole document
    // again, and finishing at once what is otherwise finished from the event loop, gives every
    // block its place before any is looked at.
    document_->markContentsDirty(0, document_->characterCount());
    document_->documentLayout()->pageCount();
}

int ManualDocument::pageOf(const QTextBlock& block) const {
    return static_cast<int>(std::floor(firstLineTop(document_->documentLayout(), block) / pageSize_.height()));
}

void ManualDocument::locateHeadings() {
    layOutAgain();
    for (Heading& heading : headings_) heading.page = pageOf(heading.block);
}

bool ManualDocument::keepTogether() {
    layOutAgain();
    QAbstractTextDocumentLayout* layout = document_->documentLayout();
    const qreal pageHeight = pageSize_.height();
    const qreal contentHeight = pageHeight - margins_.top() - margins_.bottom();
    const qreal bodyLine = kBodyPoints * 1.4 * pixelsPerPoint_;
    auto pageAt = [&](qreal y) { return static_cast<int>(std::floor(y / pageHeight)); };
    auto atPageTop = [&](qreal y) { return y - pageAt(y) * pageHeight <= margins_.top() + bodyLine; };
    auto contentBottom = [&](int page) { return (page + 1) * pageHeight - margins_.bottom(); };
    // What introduces a block goes with it when it moves: headings, a line ending in ':', a
    // short paragraph right under a heading, and a picture above its caption.
    auto introduces = [](const QTextBlock& block) {
        if (block.blockFormat().headingLevel() > 0 || block.text().trimmed().endsWith(QLatin1Char(':'))) return true;
        // A picture goes with its caption below it.
        if (block.text() == QString(QChar::ObjectReplacementCharacter)) return true;
        const QTextBlock above = block.previous();
        return !block.textList() && block.length() < 200 && above.isValid() && !inTable(above) &&
               above.blockFormat().headingLevel() > 0;
    };
    auto leadOf = [&](QTextBlock block) {
        for (QTextBlock before = block.previous(); before.isValid() && !inTable(before); before = before.previous()) {
            if (!introduces(before)) break;
            block = before;
        }
        return block;
    };
    auto moveToNextPage = [&](const QTextBlock& block) {
        const QTextBlock lead = leadOf(block);
        if (lead.blockFormat().headingLevel() == 1) return false;
        if (atPageTop(firstLineTop(layout, lead)) || breaksBefore(lead.blockFormat())) return false;
        QTextBlockFormat format = lead.blockFormat();
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        setBlockFormat(lead, format);
        return true;
    };

    // A table: true when it, or what introduces it, was moved.
    auto keepTable = [&](QTextTable* table) {
        const QRectF rect = layout->frameBoundingRect(table);
        const QTextBlock firstCell = table->firstCursorPosition().block();
        const int page = pageAt(firstLineTop(layout, firstCell));
        const QTextBlock lead = leadOf(firstCell);
        // The layout starts a table on the next page when its first rows do not fit; what
        // introduces it follows it there.
        if (lead != firstCell && pageAt(firstLineTop(layout, lead)) != page) return moveToNextPage(firstCell);
        // A split table moves whole, with what introduces it, when it is short or when one of
        // its two parts would be small. A long one is left to split.
        if (pageAt(rect.bottom() - 1) == page || rect.height() > contentHeight) return false;
        const qreal onNextPage = rect.bottom() - ((page + 1) * pageHeight + margins_.top());
        const qreal onThisPage = contentBottom(page) - rect.top();
        const bool lopsided = onNextPage < onThisPage / 3 || onThisPage < onNextPage / 3;
        if (rect.height() > contentHeight / 3 && !lopsided) return false;
        if (lead != firstCell) return moveToNextPage(firstCell);
        if (atPageTop(rect.top()) || breaksBefore(table->format())) return false;
        QTextTableFormat format = table->format();
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        table->setFormat(format);
        return true;
    };

    // In reading order, so that a move never leaves one above it out of date.
    for (QTextBlock block = document_->begin(); block.isValid(); block = block.next()) {
        if (QTextTable* table = QTextCursor(block).currentTable()) {
            if (table != contentsTable_ && table->firstPosition() == block.position() && keepTable(table)) return true;
            continue;
        }
        const QRectF rect = layout->blockBoundingRect(block);
        const int page = pageAt(firstLineTop(layout, block));
        // What introduces a block must not stay behind on the page before it.
        const QTextBlock lead = leadOf(block);
        if (lead != block && pageAt(firstLineTop(layout, lead)) != page && moveToNextPage(block)) return true;
        if (block.blockFormat().headingLevel() > 1) {
            // A heading needs a few lines of its text below it on the same page.
            if (rect.bottom() + 3 * bodyLine > contentBottom(page) && moveToNextPage(block)) return true;
        } else if (isCode(block) && !isCode(block.previous())) {
            // A short code block is not split.
            QTextBlock last = block;
            while (last.next().isValid() && isCode(last.next())) last = last.next();
            const qreal bottom = layout->blockBoundingRect(last).bottom();
            if (pageAt(bottom - 1) != page && bottom - rect.top() < contentHeight / 2 && moveToNextPage(block))
                return true;
        }
    }
    return false;
}

void ManualDocument::fillContentsPages() {
    // The numbers are those printed in the footers: the first page is page 1. A longer number
    // could move a heading to another page, so the pages are looked at again after each fill.
    for (int pass = 0; pass < 3; ++pass) {
        bool changed = false;
        for (std::size_t i = 0; i < headings_.size(); ++i) {
            const QString number = QString::number(headings_[i].page + 1);
            const QTextBlock cell = contentsNumbers_[i];
            if (cell.text() == number) continue;
            QTextCursor cursor(cell);
            cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
            cursor.insertText(number);
            changed = true;
        }
        if (!changed) return;
        locateHeadings();
    }
}

QString ManualDocument::chapterOnPage(int page) const {
    QString chapter;
    if (contentsHeading_.isValid() && pageOf(contentsHeading_) <= page) chapter = QStringLiteral("Contents");
    for (const Heading& heading : headings_)
        if (heading.level == 1 && heading.page <= page) chapter = heading.block.text();
    return chapter;
}

}  // namespace manualpdf
