/*
 * Checks the text matcher used for search. matchText folds the query and the text, then reports
 * the kind of match (prefix, word prefix, substring, all words in any order, or one missed
 * letter), where it starts, and the folded text's length. ranksBefore orders matches by kind, then
 * position, then length, and better keeps the stronger of two optional matches. foldForMatch and
 * foldQuery are checked on their own, because the matcher's positions and lengths refer to folded
 * text.
 */
#include "models/text_match.h"

#include <QTest>

using namespace quorvane;

// Registers the optional kind so it can serve as a QTest data column. A disengaged value marks
// rows where no match is expected.
Q_DECLARE_METATYPE(std::optional<quorvane::MatchKind>)

namespace {

// Shared empty optional for rows where no match is expected.
const std::optional<MatchKind> none;

// "a|b|c" as a list of texts.
QStringList texts(const char *joined)
{
    // An empty input yields a list holding one empty text, not an empty list.
    return QString::fromUtf8(joined).split(u'|');
}

} // namespace

class TestTextMatch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // How a typed query meets one text: the kind of match and where it starts.
    void matches_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<MatchKind>>("kind");
        QTest::addColumn<int>("position");

        QTest::newRow("prefix") << "wal" << "Wallet" << std::optional(MatchKind::prefix) << 0;
        QTest::newRow("whole text") << "wallet" << "Wallet" << std::optional(MatchKind::prefix) << 0;
        QTest::newRow("case") << "WALLET" << "wallet" << std::optional(MatchKind::prefix) << 0;
        QTest::newRow("accent in the text") << "jose" << "José Núñez" << std::optional(MatchKind::prefix) << 0;
        // Accents are folded on both sides. "nunez" starts a word at index 5 of "jose nunez", so
        // the kind is wordPrefix.
        QTest::newRow("accent in the query") << "núñez" << "Jose Nunez" << std::optional(MatchKind::wordPrefix) << 5;
        // ß and Æ have no decomposition, yet they fold to two letters, so "strasse" and "ae" still
        // match as prefixes.
        QTest::newRow("letter without decomposition") << "strasse" << "Straße 5" << std::optional(MatchKind::prefix) << 0;
        QTest::newRow("ligature") << "ae" << "Æther" << std::optional(MatchKind::prefix) << 0;
        QTest::newRow("word prefix") << "lee" << "Ann Lee" << std::optional(MatchKind::wordPrefix) << 4;
        // Punctuation such as @ or # begins a new word, so the part after it can give a
        // word-prefix match.
        QTest::newRow("word after punctuation") << "example" << "ann@example.com"
                                                << std::optional(MatchKind::wordPrefix) << 4;
        QTest::newRow("number after #") << "12" << "#12" << std::optional(MatchKind::wordPrefix) << 1;
        QTest::newRow("# typed") << "#12" << "#123" << std::optional(MatchKind::prefix) << 0;
        // "an" appears inside "joanna" at index 2, but the word start at 7 outranks that earlier
        // substring.
        QTest::newRow("later word start beats an inner piece")
            << "an" << "Joanna Ann" << std::optional(MatchKind::wordPrefix) << 7;
        QTest::newRow("inside a word") << "all" << "Wallet" << std::optional(MatchKind::substring) << 1;
        // The query is trimmed and inner runs of spaces are collapsed before it is compared.
        QTest::newRow("spaces around the query") << "  ann   lee " << "Ann Lee" << std::optional(MatchKind::prefix) << 0;
        // Every query word must appear somewhere in the text, in any order. The reported position
        // is then 0.
        QTest::newRow("words in another order") << "lee ann" << "Ann Lee" << std::optional(MatchKind::allWords) << 0;
        QTest::newRow("one word missing") << "lee bob" << "Ann Lee" << none << 0;
        // One letter dropped from the query is tolerated ("walet" against "wallet"). The position
        // is where the matched word starts, for example 3 in "my clients".
        QTest::newRow("a missed letter") << "walet" << "Wallet" << std::optional(MatchKind::missingLetter) << 0;
        QTest::newRow("a missed letter, British spelling") << "colors" << "Colours"
                                                           << std::optional(MatchKind::missingLetter) << 0;
        QTest::newRow("a missed letter in a later word") << "clents" << "My clients"
                                                         << std::optional(MatchKind::missingLetter) << 3;
        // Two dropped letters, a wrong letter, or a two-letter query with a gap are not tolerated.
        QTest::newRow("two missed letters") << "wlet" << "Wallet" << none << 0;
        QTest::newRow("a wrong letter") << "wallat" << "Wallet" << none << 0;
        QTest::newRow("short queries need the letters in a row") << "wl" << "Wallet" << none << 0;
        QTest::newRow("longer than the text") << "wallets" << "Wallet" << none << 0;
        QTest::newRow("no match") << "xyz" << "Wallet" << none << 0;
        // An empty or all-space query and an empty text never match.
        QTest::newRow("empty query") << "" << "Wallet" << none << 0;
        QTest::newRow("only spaces") << "   " << "Wallet" << none << 0;
        QTest::newRow("empty text") << "a" << "" << none << 0;
    }

    void matches()
    {
        QFETCH(QString, query);
        QFETCH(QString, text);
        QFETCH(std::optional<MatchKind>, kind);
        QFETCH(int, position);
        const std::optional<TextMatch> match = matchText(query, text);
        QCOMPARE(match.has_value(), kind.has_value());
        if (!match)
            return;
        QCOMPARE(match->kind, *kind);
        QCOMPARE(match->position, position);
        // textLength counts the folded text, which can be longer than the input (ß becomes ss).
        QCOMPARE(match->textLength, int(foldForMatch(text).size()));
    }

    // The order results stand in: the better kind first, then the earlier
    // place, then the shorter text, so exact prefixes lead.
    void ranking_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("ranked");

        QTest::newRow("the text that is the query first")
            << "store" << texts("Store name|Storefront|Store")
            << texts("Store|Store name|Storefront");
        // Kinds rank in the order prefix, word prefix, substring, all words, missed letter. Within
        // prefixes the shorter text leads, which is why "Ann Lee" comes before "Ann Leeds".
        QTest::newRow("prefix, word, piece, words, missed letter")
            << "ann lee"
            << texts("Lee Ann|Joann Lee|Ann Leeds|Mary Ann Lee|Ann Lee|Ann Le e")
            << texts("Ann Lee|Ann Leeds|Mary Ann Lee|Joann Lee|Lee Ann|Ann Le e");
        // For the same kind, the earlier position wins: "lee" at 4 in "ann lee" comes before 7 in
        // "bo ann lee".
        QTest::newRow("earlier word first") << "lee" << texts("Bo Ann Lee|Ann Lee")
                                            << texts("Ann Lee|Bo Ann Lee");
    }

    void ranking()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, texts);
        QFETCH(QStringList, ranked);
        QList<std::pair<TextMatch, QString>> found;
        for (const QString &text : texts) {
            if (const std::optional<TextMatch> match = matchText(query, text))
                found.append({*match, text});
        }
        // stable_sort keeps the input order for matches that ranksBefore treats as equal, so the
        // expected order does not depend on the sort.
        std::stable_sort(found.begin(), found.end(),
                         [](const auto &a, const auto &b) { return ranksBefore(a.first, b.first); });
        QStringList order;
        for (const auto &[match, text] : found)
            order << text;
        QCOMPARE(order, ranked);
    }

    // better does not depend on argument order and keeps the higher-ranked match. An absent side
    // yields the other, and two absent sides stay absent.
    void betterOfTwo()
    {
        const TextMatch prefix{MatchKind::prefix, 0, 9};
        const TextMatch piece{MatchKind::substring, 2, 4};
        QCOMPARE(better(prefix, piece), std::optional(prefix));
        QCOMPARE(better(piece, prefix), std::optional(prefix));
        QCOMPARE(better(std::nullopt, piece), std::optional(piece));
        QCOMPARE(better(std::nullopt, std::nullopt), std::optional<TextMatch>());
    }

    // Folding lowers case, strips accents, spells out ø, ł, œ and ß, and maps full-width forms to
    // ASCII while keeping spaces as they are. foldQuery additionally trims and collapses spaces.
    void folding_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("folded");
        QTest::newRow("ascii") << "Ann LEE #12" << "ann lee #12";
        QTest::newRow("accents") << "Éric Çelik Ångström" << "eric celik angstrom";
        QTest::newRow("letters spelled out") << "Søren Łukasz Œuvre Straße" << "soren lukasz oeuvre strasse";
        QTest::newRow("full-width") << "ＡＢＣ" << "abc";
        QTest::newRow("kept apart from spaces") << "  a  b  " << "  a  b  ";
    }

    void folding()
    {
        QFETCH(QString, text);
        QFETCH(QString, folded);
        QCOMPARE(foldForMatch(text), folded);
        QCOMPARE(foldQuery(text), folded.simplified());
    }
};

// QTEST_APPLESS_MAIN creates no application object; matching needs no event loop.
QTEST_APPLESS_MAIN(TestTextMatch)
#include "tst_text_match.moc"
