// ManualDocument: the user manual as a text document laid out on pages, made from Markdown.
#pragma once

#include <QMarginsF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>

#include <memory>
#include <vector>

class QPaintDevice;
class QTextTable;

namespace manualpdf {

/// A heading that the contents list names, with the page it lands on (0 is the first page).
struct Heading {
    QTextBlock block;
    int level = 1;
    int page = 0;
};

/// The manual laid out for one paint device and one page size.
///
/// The first level-1 heading and what follows it up to the next one make the title page. A
/// contents list follows on a page of its own; every further level-1 heading (a chapter) starts
/// a new page. Headings are kept with the text below them and short code blocks are not split
/// across pages. Images are found relative to `base` and shrunk to the width of the text when
/// wider. Sizes are in the device's pixels; the device must outlive the document.
class ManualDocument {
public:
    ManualDocument(const QString& markdown, const QUrl& base, QPaintDevice* device, QSizeF pageSize,
                   QMarginsF margins);

    QTextDocument& document() { return *document_; }
    int pageCount() const { return document_->pageCount(); }
    /// The text of the first heading; empty when the Markdown has none.
    QString title() const { return title_; }
    /// Images the Markdown names that could not be read; the PDF would show nothing for them.
    const QStringList& missingImages() const { return missingImages_; }
    /// The chapter a page belongs to: the last chapter heading on or before it; empty on the
    /// title page and before the first chapter.
    QString chapterOnPage(int page) const;

private:
    void applyStyles();
    /// The point size for the code block that starts at `first`.
    qreal codeSizeFor(const QTextBlock& first) const;
    void styleTable(QTextTable* table);
    void fitImages(const QUrl& base, qreal textWidth);
    void insertContents();
    void locateHeadings();
    /// Moves to the next page what should not end a page; true when it moved anything.
    bool keepTogether();
    void fillContentsPages();
    void layOutAgain();
    int pageOf(const QTextBlock& block) const;

    std::unique_ptr<QTextDocument> document_;
    QSizeF pageSize_;
    QMarginsF margins_;
    qreal pixelsPerPoint_ = 1.0;
    QString title_;
    QStringList missingImages_;
    std::vector<Heading> headings_;           ///< chapters and sections, in document order
    QTextBlock contentsHeading_;
    QTextTable* contentsTable_ = nullptr;
    std::vector<QTextBlock> contentsNumbers_;  ///< one page-number cell per heading
};

}  // namespace manualpdf
