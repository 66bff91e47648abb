/*
 * Splits statement text into tokens whose 64-bit keys let two spellings of one statement be
 * compared token by token. Bare and quoted names are case-folded and tagged alike, parameters are
 * renumbered by first appearance, and != and == are rewritten to <> and =. Tokens walks the text
 * once, skipping blanks and comments, and classifies each token by its first character. Words
 * supplies keyword ids, OpWord supplies operator ids, and Negation pairs each comparison with its
 * opposite; every token keeps its start and end offsets in the text.
 */
#include "querypanel/query/statementtokens.h"

#include <QHash>

#include <utility>

namespace statementtokens {

namespace {

// Built once on first call. Its keys come from NameKey of each keyword and must agree with the
// keys Tokens builds for bare names, or no keyword would be recognised.
const QHash<quint64, TWord>& Words()
{
    static const QHash<quint64, TWord> words = [] {
        const std::pair<const char16_t*, TWord> list[] = {{u"and", wAnd}, {u"or", wOr}, {u"not", wNot},
            {u"select", wSelect}, {u"from", wFrom}, {u"where", wWhere}, {u"group", wGroup}, {u"by", wBy},
            {u"having", wHaving}, {u"order", wOrder}, {u"union", wUnion}, {u"intersect", wIntersect},
            {u"except", wExcept}, {u"limit", wLimit}, {u"offset", wOffset}, {u"fetch", wFetch},
            {u"window", wWindow}, {u"inner", wInner}, {u"left", wLeft}, {u"right", wRight}, {u"full", wFull},
            {u"outer", wOuter}, {u"cross", wCross}, {u"join", wJoin}, {u"on", wOn}, {u"as", wAs},
            {u"distinct", wDistinct}, {u"all", wAll}, {u"asc", wAsc}, {u"desc", wDesc},
            {u"between", wBetween}, {u"like", wLike}, {u"in", wIn}, {u"is", wIs}, {u"glob", wGlob},
            {u"match", wMatch}, {u"regexp", wRegexp}, {u"exists", wExists}, {u"null", wNull}, {u"end", wEnd},
            {u"then", wThen}, {u"else", wElse}, {u"when", wWhen}, {u"case", wCase}, {u"true", wTrue},
            {u"false", wFalse}, {u"escape", wEscape}, {u"collate", wCollate}};
        QHash<quint64, TWord> map;
        for (const auto& [word, id] : list)
            map.insert(TStatementContext::NameKey(word), id);
        return map;
    }();
    return words;
}

// Outside ASCII any Unicode letter may start a name; digits and $ may only follow (see
// IsNameChar).
bool IsNameStart(QChar C)
{
    const char16_t c = C.unicode();
    if (c < 128)
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
    return C.isLetter();
}

bool IsNameChar(QChar C)
{
    const char16_t c = C.unicode();
    if (c < 128)
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_'
            || c == u'$';
    return C.isLetterOrNumber();
}

// The position after the quote that closes the one at From; a doubled quote stands for itself.
qsizetype Closing(QStringView S, qsizetype From, QChar Close)
{
    // With Close ']' the text [a]]b] ends at the first ], since a doubled ] is no escape. With '
    // the text 'it''s' skips the pair and returns the position after the last quote. An unclosed
    // quote yields S.size().
    for (qsizetype i = From + 1; i < S.size(); ++i) {
        if (S[i] != Close)
            continue;
        if (i + 1 < S.size() && S[i + 1] == Close && Close != u']') {
            ++i;
            continue;
        }
        return i + 1;
    }
    return S.size();
}

// Operators are hashed from their raw characters and tagged apart from names, strings and numbers.
quint64 OpKey(QStringView Op)
{
    TFnv fnv;
    for (const QChar c : Op)
        fnv.Add(c.unicode());
    return Mix(tgOp, fnv.H);
}

// Asked of every operator of both texts: told by its characters, without comparing texts.
TWord OpWord(QStringView Op)
{
    // Op is never empty here. Since != and == were already rewritten, the only two-character
    // comparisons left are <>, <= and >=, while || and :: fall to oOther.
    const char16_t first = Op.front().unicode();
    if (Op.size() == 2) {
        const char16_t second = Op[1].unicode();
        if (first == u'<')
            return second == u'>' ? oNe : second == u'=' ? oLe : oOther;
        return first == u'>' && second == u'=' ? oGe : oOther;
    }
    switch (first) {
    case u'(':
        return oOpen;
    case u')':
        return oClose;
    case u',':
        return oComma;
    case u'.':
        return oDot;
    case u';':
        return oSemicolon;
    case u'*':
        return oStar;
    case u'+':
        return oPlus;
    case u'=':
        return oEq;
    case u'<':
        return oLt;
    case u'>':
        return oGt;
    default:
        return oOther;
    }
}

}  // namespace

// Gives the opposite comparison, e.g. < becomes >=; anything that is not a comparison gives
// oOther.
TWord Negation(TWord W)
{
    switch (W) {
    case oEq:
        return oNe;
    case oNe:
        return oEq;
    case oLt:
        return oGe;
    case oGe:
        return oLt;
    case oGt:
        return oLe;
    case oLe:
        return oGt;
    default:
        return oOther;
    }
}

std::vector<TToken> Tokens(QStringView S, const TStatementContext& Context)
{
    std::vector<TToken> tokens;
    // A guess of one token per four characters, affecting capacity only.
    tokens.reserve(size_t(S.size() / 4));
    // Parameter number by folded name, local to this one text.
    QHash<quint64, int> params;
    const QHash<quint64, TWord>& words = Words();
    const qsizetype n = S.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = S[i];
        const QChar next = i + 1 < n ? S[i + 1] : QChar();
        if (c == u' ' || c == u'\n' || c == u'\t' || c == u'\r' || (c.unicode() >= 128 && c.isSpace())) {
            ++i;
            continue;
        }
        if (c == u'-' && next == u'-') {
            while (i < n && S[i] != u'\n' && S[i] != u'\r')
                ++i;
            continue;
        }
        // An unclosed block comment swallows the rest of the text.
        if (c == u'/' && next == u'*') {
            const qsizetype end = S.indexOf(u"*/", i + 2);
            i = end < 0 ? n : end + 2;
            continue;
        }
        const qsizetype start = i;
        // String literals keep their quotes and case in the key, so 'A' and 'a' differ.
        if (c == u'\'') {
            i = Closing(S, i, c);
            TFnv fnv;
            for (qsizetype j = start; j < i; ++j)
                fnv.Add(S[j].unicode());
            tokens.push_back({Mix(tgString, fnv.H), start, i, TKind::String, wNone});
            continue;
        }
        // The model's quote is tested last, so it only adds a pair besides "", [] and ``.
        const QChar close = c == u'"' ? QChar(u'"')
            : c == u'['               ? QChar(u']')
            : c == u'`'               ? QChar(u'`')
            : c == Context.QuoteOpen  ? Context.QuoteClose
                                      : QChar();
        if (!close.isNull()) {
            i = Closing(S, i, close);
            // Drops the closing quote from the hashed range unless the text ended unclosed.
            // Closing returns n both when the quote closes on the last character and when none
            // does, hence the check of S[i-1]. Example: "ab" at the very end gives i = n = 4 and
            // end = 3.
            const qsizetype end = i < n || (i > start + 1 && S[i - 1] == close) ? i - 1 : i;
            TFnv fnv;
            for (qsizetype j = start + 1; j < end; ++j) {
                fnv.AddFolded(S[j]);
                // Skips the second of a doubled quote, so "a""b" hashes as a"b.
                j += S[j] == close && j + 1 < end ? 1 : 0;
            }
            // Tagged as a name, so "Col" and col get the same key. The word stays wNone, so a
            // quoted keyword is just a name.
            tokens.push_back({Mix(tgName, fnv.H), start, i, TKind::Quoted, wNone});
            continue;
        }
        if (IsNameStart(c)) {
            TFnv fnv;
            for (; i < n && IsNameChar(S[i]); ++i)
                fnv.AddFolded(S[i]);
            const quint64 key = Mix(tgName, fnv.H);
            tokens.push_back({key, start, i, TKind::Name, words.value(key, wNone)});
            continue;
        }
        if (c.isDigit() || (c == u'.' && next.isDigit())) {
            const auto digits = [&] {
                while (i < n && S[i].isDigit())
                    ++i;
            };
            digits();
            if (i < n && S[i] == u'.') {
                ++i;
                digits();
            }
            // An exponent is taken only if digits follow the optional sign: 1e5 and 1.5e-3 are one
            // number each, but 1e leaves e to start a name. Digits are hashed raw, so 1.0 and 1
            // differ.
            if (i + 1 < n && (S[i] == u'e' || S[i] == u'E')) {
                const qsizetype sign = S[i + 1] == u'+' || S[i + 1] == u'-' ? 1 : 0;
                if (i + 1 + sign < n && S[i + 1 + sign].isDigit()) {
                    i += 1 + sign;
                    digits();
                }
            }
            TFnv fnv;
            for (qsizetype j = start; j < i; ++j)
                fnv.Add(S[j].unicode());
            tokens.push_back({Mix(tgNumber, fnv.H), start, i, TKind::Number, wNone});
            continue;
        }
        // Parameters are numbered by first appearance, so :a = :b in one text and :x = :y in the
        // other both get keys for 1 and 2.
        if (c == u':' && IsNameChar(next)) {
            TFnv fnv;
            for (++i; i < n && IsNameChar(S[i]); ++i)
                fnv.AddFolded(S[i]);
            auto number = params.constFind(fnv.H);
            if (number == params.cend())
                number = params.insert(fnv.H, int(params.size()) + 1);
            tokens.push_back({Mix(tgParam, quint64(*number)), start, i, TKind::Param, wNone});
            continue;
        }
        static const char16_t* const pairs[] = {u"<>", u"!=", u"==", u"<=", u">=", u"||", u"::"};
        QStringView op = S.sliced(i, 1);
        for (const char16_t* pair : pairs)
            if (c == pair[0] && next == pair[1])
                op = S.sliced(i, 2);
        i += op.size();
        // Rewrites != to <> and == to =, so either spelling gives the same key and word.
        if (op.size() == 2 && op[1] == u'=' && (c == u'!' || c == u'='))
            op = c == u'!' ? u"<>" : u"=";
        tokens.push_back({OpKey(op), start, i, TKind::Op, OpWord(op)});
    }
    return tokens;
}

}  // namespace statementtokens
