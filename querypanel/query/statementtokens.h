#pragma once

#include "querypanel/query/statementcheck.h"

#include <QStringView>
#include <QtGlobal>

#include <cstdint>
#include <vector>

// The statement check's own tokenizer: each token of an SQL text as a 64-bit hash of its form (names
// without quotes and in lower case, literals as written, parameters by the order they first appear,
// != as <> and == as =), with the keywords and operators the check reads told by a word of their own.
namespace statementtokens {

inline quint64 Mix(quint64 H, quint64 X)
{
    quint64 z = (H ^ (X + 0x9e3779b97f4a7c15ULL + (H << 6) + (H >> 2)));
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// Tags that keep forms of different kinds apart.
enum TTag : quint64 {
    tgName = 1,
    tgString,
    tgNumber,
    tgParam,
    tgOp,
    tgColumn,
    tgExpression,
    tgSubQuery,
    tgNot,
    tgAnd,
    tgOr,
    tgAsc,
    tgDesc,
    tgStatement
};

struct TFnv {
    quint64 H = 0xcbf29ce484222325ULL;
    void Add(char16_t C) { H = (H ^ C) * 0x100000001b3ULL; }
    void AddFolded(QChar C)
    {
        const char16_t c = C.unicode();
        Add(c < 128 ? (c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c) : C.toLower().unicode());
    }
};

enum TWord : uint8_t {
    wNone,
    wAnd,
    wOr,
    wNot,
    wSelect,
    wFrom,
    wWhere,
    wGroup,
    wBy,
    wHaving,
    wOrder,
    wUnion,
    wIntersect,
    wExcept,
    wLimit,
    wOffset,
    wFetch,
    wWindow,
    wInner,
    wLeft,
    wRight,
    wFull,
    wOuter,
    wCross,
    wJoin,
    wOn,
    wAs,
    wDistinct,
    wAll,
    wAsc,
    wDesc,
    wBetween,
    wLike,
    wIn,
    wIs,
    wGlob,
    wMatch,
    wRegexp,
    wExists,
    wNull,
    wEnd,
    wThen,
    wElse,
    wWhen,
    wCase,
    wTrue,
    wFalse,
    wEscape,
    wCollate,
    // Operators
    oOpen,
    oClose,
    oComma,
    oDot,
    oSemicolon,
    oStar,
    oPlus,
    oEq,
    oNe,
    oLt,
    oGt,
    oLe,
    oGe,
    oOther
};

inline bool IsClauseWord(TWord W)
{
    return (W >= wSelect && W <= wWindow && W != wBy);
}

inline bool IsJoinWord(TWord W)
{
    return W >= wInner && W <= wJoin;
}

// Words that end an expression rather than name its column.
inline bool IsNoAlias(TWord W)
{
    return W == wAnd || W == wOr || W == wNot || (W >= wDistinct && W <= wCollate);
}

inline bool IsComparison(TWord W)
{
    return W >= oEq && W <= oGe;
}

TWord Negation(TWord W);

enum class TKind : uint8_t { Name, Quoted, String, Number, Param, Op };

struct TToken {
    quint64 Key;
    qsizetype Start;
    qsizetype End;
    TKind Kind;
    TWord Word;

    bool Is(TWord W) const { return Word == W && Kind != TKind::Quoted; }
    bool IsName() const { return Kind == TKind::Name || Kind == TKind::Quoted; }
};

std::vector<TToken> Tokens(QStringView S, const TStatementContext& Context);

}  // namespace statementtokens
