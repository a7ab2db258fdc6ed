#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace quorvane {

// How typed text meets a candidate's text, best first.
enum class MatchKind {
    // The text starts with the query ("wal" in "Wallet").
    prefix,
    // A word of the text starts with the query ("lee" in "Ann Lee", "12" in "#12").
    wordPrefix,
    // The query inside a word ("all" in "Wallet").
    substring,
    // Every word of the query somewhere in the text, in any order ("lee ann" in "Ann Lee").
    allWords,
    // The query is one letter short of a piece of the text: a letter the user
    // missed ("walet" in "Wallet", "colors" in "Colours"). Queries of three
    // letters or more only: shorter ones would match almost anything.
    missingLetter,
};

// Where and how well a query met one text. Within a kind, a match earlier
// in the text ranks first, then a shorter text (so the text that is exactly
// the query leads the texts it begins).
struct TextMatch
{
    MatchKind kind = MatchKind::prefix;
    int position = 0;
    int textLength = 0;

    friend bool operator==(const TextMatch &, const TextMatch &) = default;
};

// Whether `a` ranks before `b`.
bool ranksBefore(const TextMatch &a, const TextMatch &b);
// The better of two matches, either of which may be absent.
std::optional<TextMatch> better(const std::optional<TextMatch> &a, const std::optional<TextMatch> &b);

// The form both sides are compared in: lower case, accents and other marks
// removed ("José" → "jose", "Ñandú" → "nandu"), a few letters that do not
// decompose spelled out ("ß" → "ss", "æ" → "ae", "ø" → "o", "ł" → "l").
// Plain ASCII text takes a fast path.
QString foldForMatch(QStringView text);
// A typed query folded the same way, trimmed and with runs of white space made one space.
QString foldQuery(QStringView query);

// How `foldedQuery` meets `foldedText` (both already folded), or nothing. An
// empty query meets nothing.
std::optional<TextMatch> matchFolded(QStringView foldedQuery, QStringView foldedText);
// The same for texts as typed and as shown.
std::optional<TextMatch> matchText(QStringView query, QStringView text);

} // namespace quorvane
