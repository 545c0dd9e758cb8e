// The user manual: the PDF the build writes, and whether the Markdown names what the windows show.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <set>

namespace {

QStringList paths(const char* joined) { return QString::fromUtf8(joined).split(QLatin1Char('|'), Qt::SkipEmptyParts); }

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The chapters as running text: Markdown emphasis and code marks dropped, every run of white
// space one space, so that a caption broken over two lines is still found.
QString manualText() {
    QString text;
    for (const QString& chapter : paths(VORLANE_MANUAL_CHAPTERS)) text += QString::fromUtf8(contents(chapter)) + ' ';
    text.remove(QRegularExpression(QStringLiteral("[*`]")));
    return text.simplified();
}

// True when `phrase` occurs in `text` as a whole: not as a part of a longer word.
bool mentions(const QString& text, const QString& phrase) {
    for (qsizetype at = text.indexOf(phrase); at >= 0; at = text.indexOf(phrase, at + 1)) {
        const qsizetype end = at + phrase.size();
        const bool startsWord = at == 0 || !text[at - 1].isLetterOrNumber();
        const bool endsWord = end == text.size() || !text[end].isLetterOrNumber();
        if (startsWord && endsWord) return true;
    }
    return false;
}

// What a user reads on a window layout: titles, captions of buttons, boxes and labels, menu
// items. Field contents (the fields' first values) are not captions.
struct Captions {
    std::set<QString> captions;
    std::set<QString> keys;  ///< Alt+letter of every mnemonic, and keys named in tool tips
};

Captions captionsOf(const QString& layout) {
    static const std::set<QString> kCaptioned = {QStringLiteral("QPushButton"), QStringLiteral("QRadioButton"),
                                                 QStringLiteral("QCheckBox"),   QStringLiteral("QLabel"),
                                                 QStringLiteral("QGroupBox"),   QStringLiteral("QComboBox"),
                                                 QStringLiteral("QWidget")};
    static const QRegularExpression kToolTipKey(QStringLiteral("\\((Ctrl\\+\\w|F\\d+)\\)$"));
    Captions found;
    QXmlStreamReader xml(contents(layout));
    QStringList widgetClasses;  // the enclosing widgets, innermost last
    QString property;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("widget"))
            widgetClasses << xml.attributes().value(QLatin1String("class")).toString();
        else if (xml.isEndElement() && xml.name() == QLatin1String("widget"))
            widgetClasses.removeLast();
        else if (xml.isStartElement() && xml.name() == QLatin1String("property"))
            property = xml.attributes().value(QLatin1String("name")).toString();
        else if (xml.isStartElement() && xml.name() == QLatin1String("string") && !widgetClasses.isEmpty()) {
            const QString text = xml.readElementText();
            if (text.isEmpty()) continue;
            if (property == QLatin1String("toolTip")) {
                const QRegularExpressionMatch key = kToolTipKey.match(text);
                if (key.hasMatch()) found.keys.insert(key.captured(1));
                continue;
            }
            const bool caption = property == QLatin1String("windowTitle") || property == QLatin1String("title") ||
                                 property == QLatin1String("text");
            if (!caption || !kCaptioned.count(widgetClasses.last())) continue;
            const qsizetype mnemonic = text.indexOf(QLatin1Char('&'));
            if (mnemonic >= 0 && mnemonic + 1 < text.size())
                found.keys.insert(QStringLiteral("Alt+") + text[mnemonic + 1].toUpper());
            found.captions.insert(QString(text).remove(QLatin1Char('&')));
        }
    }
    EXPECT_FALSE(xml.hasError()) << layout.toStdString() << ": " << xml.errorString().toStdString();
    return found;
}

TEST(Manual, IsAPdfOfSeveralPages) {
    const QByteArray pdf = contents(QStringLiteral(VORLANE_MANUAL_PDF));
    ASSERT_FALSE(pdf.isEmpty()) << "no manual at " << VORLANE_MANUAL_PDF;
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    EXPECT_TRUE(pdf.trimmed().endsWith("%%EOF")) << "the file ends before the PDF does";
    // Page objects; the page tree's "/Type /Pages" is not one.
    const qsizetype pages = pdf.count("/Type /Page\n") + pdf.count("/Type /Page ") + pdf.count("/Type /Page/") +
                            pdf.count("/Type /Page>");
    EXPECT_GE(pages, 5);
}

TEST(Manual, WholePhrasesOnly) {
    EXPECT_TRUE(mentions(QStringLiteral("press Run now"), QStringLiteral("Run")));
    EXPECT_FALSE(mentions(QStringLiteral("while Running"), QStringLiteral("Run")));
}

TEST(Manual, NamesEveryCaptionAndKeyOfTheWindows) {
    const QString manual = manualText();
    const QStringList layouts = paths(VORLANE_WINDOW_LAYOUTS);
    ASSERT_GE(layouts.size(), 2) << "the simulator windows' layouts were not found";
    std::size_t captions = 0;
    for (const QString& layout : layouts) {
        SCOPED_TRACE(layout.toStdString());
        const Captions found = captionsOf(layout);
        captions += found.captions.size();
        for (const QString& caption : found.captions)
            EXPECT_TRUE(mentions(manual, caption)) << "the manual does not name \"" << caption.toStdString() << '"';
        for (const QString& key : found.keys)
            EXPECT_TRUE(mentions(manual, key)) << "the manual does not name the key " << key.toStdString();
    }
    // A layout reader that found nothing would let every manual pass.
    EXPECT_GE(captions, 40u);
}

}  // namespace
