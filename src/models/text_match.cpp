/*
 * Folds texts into one comparable form and grades how a typed query meets a text, so that
 * candidates can be ranked. foldForMatch lower-cases ASCII directly. For other text it decomposes,
 * drops marks and spells out a few letters. matchText folds both sides and calls matchFolded,
 * which tries prefix, word prefix, substring, all-words and missing-letter in that order and
 * returns the first that holds. ranksBefore and better order results by kind, then position, then
 * text length.
 */
#include "models/text_match.h"

#include <QStringList>

namespace quorvane {

namespace {

bool isWordStart(QStringView text, qsizetype at)
{
    // Any character that is not a letter or digit before the match starts a word, so "12" in "#12"
    // counts.
    return at == 0 || !text[at - 1].isLetterOrNumber();
}

// Letters with no decomposition that people type without their mark, as
// they read after case folding.
QStringView spelledOut(char16_t c)
{
    switch (c) {
    case u'\u00DF': return u"ss"; // ß
    case u'\u00E6': return u"ae"; // æ
    case u'\u0153': return u"oe"; // œ
    case u'\u00F8': return u"o";  // ø
    case u'\u0142': return u"l";  // ł
    case u'\u0111': return u"d";  // đ
    case u'\u0131': return u"i";  // dotless ı
    default: return {};
    }
}

bool isMark(QChar c)
{
    const QChar::Category category = c.category();
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining
        || category == QChar::Mark_Enclosing;
}

std::optional<TextMatch> missingLetter(QStringView query, QStringView text)
{
    const qsizetype m = query.size();
    const qsizetype n = text.size();
    // The text must be at least one longer than the query; with "walet" (5) and "wallet" (6) the
    // loop tries only i = 0.
    if (m < 3 || m + 1 > n)
        return std::nullopt;
    for (qsizetype i = 0; i + m + 1 <= n; ++i) {
        if (text[i] != query[0])
            continue;
        // For "walet" in "wallet", k stops at 3 ("wal" equal, then 'l' against 'e'), and the
        // text's "et" from 4 equals the query's "et" from 3.
        qsizetype k = 1;
        while (k < m && text[i + k] == query[k])
            ++k;
        // The letter at i + k is the one the query left out.
        if (k < m && text.sliced(i + k + 1, m - k) == query.sliced(k))
            return TextMatch{MatchKind::missingLetter, int(i), int(n)};
    }
    return std::nullopt;
}

std::optional<TextMatch> allWords(QStringView query, QStringView text)
{
    int first = -1;
    int words = 0;
    // Words may overlap or repeat in the text; the match's position is the earliest place any word
    // was found.
    for (QStringView word : query.split(u' ', Qt::SkipEmptyParts)) {
        const qsizetype at = text.indexOf(word);
        if (at < 0)
            return std::nullopt;
        first = first < 0 ? int(at) : qMin(first, int(at));
        ++words;
    }
    if (words < 2)
        return std::nullopt;
    return TextMatch{MatchKind::allWords, first, int(text.size())};
}

} // namespace

bool ranksBefore(const TextMatch &a, const TextMatch &b)
{
    // The enum's order decides first: prefix is best and missingLetter worst.
    if (a.kind != b.kind)
        return a.kind < b.kind;
    if (a.position != b.position)
        return a.position < b.position;
    return a.textLength < b.textLength;
}

std::optional<TextMatch> better(const std::optional<TextMatch> &a, const std::optional<TextMatch> &b)
{
    if (!a)
        return b;
    if (!b)
        return a;
    // On a full tie neither ranks before the other, and a is kept.
    return ranksBefore(*b, *a) ? b : a;
}

QString foldForMatch(QStringView text)
{
    const qsizetype size = text.size();
    const QChar *source = text.data();
    bool ascii = true;
    // Any code unit of 0x80 or above sends the whole text down the Unicode path.
    for (qsizetype i = 0; i < size; ++i) {
        if (source[i].unicode() >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii) {
        QString folded(size, Qt::Uninitialized);
        QChar *target = folded.data();
        for (qsizetype i = 0; i < size; ++i) {
            const char16_t c = source[i].unicode();
            // Only A–Z change; digits and punctuation are copied through.
            target[i] = QChar(c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c);
        }
        return folded;
    }
    // Compatibility decomposition also turns ligatures and full-width forms
    // into the letters people type.
    const QString decomposed = text.toString().normalized(QString::NormalizationForm_KD);
    QString folded;
    folded.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (isMark(c))
            continue;
        // Folding comes before spelledOut because the table lists folded forms: "Æ" folds to "æ",
        // which then becomes "ae".
        const QChar lower = c.toCaseFolded();
        const QStringView spelled = spelledOut(lower.unicode());
        if (spelled.isEmpty())
            folded.append(lower);
        else
            folded.append(spelled);
    }
    return folded;
}

QString foldQuery(QStringView query)
{
    return foldForMatch(query).simplified();
}

std::optional<TextMatch> matchFolded(QStringView query, QStringView text)
{
    const qsizetype m = query.size();
    const qsizetype n = text.size();
    if (m == 0 || n == 0)
        return std::nullopt;
    if (m <= n) {
        // For "al" in folded "wallet", first is 1, which is not a word start, and there is no
        // later occurrence, so the result is a substring match at 1.
        const qsizetype first = text.indexOf(query);
        if (first == 0)
            return TextMatch{MatchKind::prefix, 0, int(n)};
        if (first > 0) {
            // Later occurrences are scanned too: "lee" in "alee lee" first appears at 1 inside a
            // word, then at 5 after a space, giving a word prefix at 5.
            for (qsizetype at = first; at >= 0; at = text.indexOf(query, at + 1)) {
                if (isWordStart(text, at))
                    return TextMatch{MatchKind::wordPrefix, int(at), int(n)};
            }
            return TextMatch{MatchKind::substring, int(first), int(n)};
        }
    }
    // Also reached when the query is longer than the text, since repeated words can still all be
    // found ("ann ann" in "ann").
    if (query.contains(u' ')) {
        if (std::optional<TextMatch> words = allWords(query, text))
            return words;
    }
    return missingLetter(query, text);
}

std::optional<TextMatch> matchText(QStringView query, QStringView text)
{
    return matchFolded(foldQuery(query), foldForMatch(text));
}

} // namespace quorvane
