// A statement and the SQL that the query read from it writes, each read into a form in which the
// spellings that select the same records look alike, compared clause by clause. The forms are read
// from the texts by a tokenizer of their own, so that what the parser misread shows as well.
#include "querypanel/query/statementcheck.h"

#include "core/model/dbstructure.h"
#include "querypanel/query/queryerrors.h"

#include <algorithm>
#include <vector>

namespace {

enum class TKind : uint8_t { Name, Quoted, String, Number, Param, Op };

// Key: a name in lower case without its quotes; a literal as written; a parameter by the order in
// which its text first names it; an operator with != as <> and == as =.
struct TToken {
    TKind Kind;
    qsizetype Start;
    qsizetype End;
    QString Key;

    bool IsWord(QStringView Word) const { return Kind == TKind::Name && Key == Word; }
    bool IsOp(QStringView Op) const { return Kind == TKind::Op && Key == Op; }
    bool IsName() const { return Kind == TKind::Name || Kind == TKind::Quoted; }
};

bool IsNameStart(QChar C)
{
    return C.isLetter() || C == u'_';
}

bool IsNameChar(QChar C)
{
    return C.isLetterOrNumber() || C == u'_' || C == u'$';
}

// The position after the quote that closes the one at From; a doubled quote stands for itself.
qsizetype Closing(const QString& S, qsizetype From, QChar Close)
{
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

std::vector<TToken> Tokens(const QString& S, const TStatementContext& Context)
{
    std::vector<TToken> tokens;
    QHash<QString, int> params;
    const qsizetype n = S.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = S[i];
        const QChar next = i + 1 < n ? S[i + 1] : QChar();
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (c == u'-' && next == u'-') {
            while (i < n && S[i] != u'\n' && S[i] != u'\r')
                ++i;
            continue;
        }
        if (c == u'/' && next == u'*') {
            const qsizetype end = S.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 2;
            continue;
        }
        const qsizetype start = i;
        if (c == u'\'') {
            i = Closing(S, i, c);
            tokens.push_back({TKind::String, start, i, S.sliced(start, i - start)});
            continue;
        }
        const QChar close = c == u'"' ? QChar(u'"')
            : c == u'['               ? QChar(u']')
            : c == u'`'               ? QChar(u'`')
            : c == Context.QuoteOpen  ? Context.QuoteClose
                                      : QChar();
        if (!close.isNull()) {
            i = Closing(S, i, close);
            const qsizetype inner = std::max<qsizetype>(0, i - start - 2);
            QString name = S.sliced(start + 1, std::min(inner, n - start - 1)).toLower();
            name.replace(QString(2, close), QString(close));
            tokens.push_back({TKind::Quoted, start, i, name});
            continue;
        }
        if (IsNameStart(c)) {
            while (i < n && IsNameChar(S[i]))
                ++i;
            tokens.push_back({TKind::Name, start, i, S.sliced(start, i - start).toLower()});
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
            if (i + 1 < n && (S[i] == u'e' || S[i] == u'E')) {
                const qsizetype sign = S[i + 1] == u'+' || S[i + 1] == u'-' ? 1 : 0;
                if (i + 1 + sign < n && S[i + 1 + sign].isDigit()) {
                    i += 1 + sign;
                    digits();
                }
            }
            tokens.push_back({TKind::Number, start, i, S.sliced(start, i - start)});
            continue;
        }
        if (c == u':' && IsNameChar(next)) {
            ++i;
            while (i < n && IsNameChar(S[i]))
                ++i;
            const QString name = S.sliced(start, i - start).toLower();
            auto number = params.constFind(name);
            if (number == params.cend())
                number = params.insert(name, int(params.size()) + 1);
            tokens.push_back({TKind::Param, start, i, u':' + QString::number(*number)});
            continue;
        }
        static const char16_t* const pairs[] = {u"<>", u"!=", u"==", u"<=", u">=", u"||", u"::"};
        QString op(c);
        for (const char16_t* pair : pairs)
            if (c == pair[0] && next == pair[1])
                op = QString::fromUtf16(pair, 2);
        i += op.size();
        if (op == u"!=")
            op = QStringLiteral("<>");
        else if (op == u"==")
            op = QStringLiteral("=");
        tokens.push_back({TKind::Op, start, i, op});
    }
    return tokens;
}

// An item of a clause: its form and the tokens it was read from.
struct TItem {
    QString Key;
    qsizetype First;
    qsizetype Last;
    friend bool operator<(const TItem& A, const TItem& B) { return A.Key < B.Key; }
};

// A condition read: its form, and the form of its negation when it is one comparison; an "and" or
// "or" of conditions holds its operands.
struct TTerm {
    QString Key;
    QString Negated;
    qsizetype First = 0;
    qsizetype Last = 0;
    char16_t Link = 0;
    std::vector<TItem> Parts;
    // Of a NOT over conditions: what it negates.
    std::vector<TTerm> Negating;
};

struct TForm {
    bool Distinct = false;
    bool All = false;
    std::vector<TItem> Select;
    std::vector<TItem> From;
    std::vector<TItem> Where;
    std::vector<TItem> GroupBy;
    std::vector<TItem> Having;
    std::vector<TItem> OrderBy;
    std::vector<TItem> Other;
};

const char16_t* const ClauseWords[] = {u"select", u"from", u"where", u"group", u"having", u"order", u"union",
    u"intersect", u"except", u"limit", u"offset", u"fetch", u"window"};

const char16_t* const JoinWords[] = {u"inner", u"left", u"right", u"full", u"outer", u"cross", u"join"};

// Words that end an expression rather than name its column.
const char16_t* const NotAliases[]
    = {u"and", u"or", u"not", u"is", u"in", u"like", u"between", u"null", u"end", u"then", u"else", u"when",
        u"case", u"true", u"false", u"escape", u"collate", u"distinct", u"asc", u"desc"};

template <size_t N>
bool IsOneOf(const TToken& Token, const char16_t* const (&Words)[N])
{
    return Token.Kind == TKind::Name
        && std::any_of(std::begin(Words), std::end(Words), [&](const char16_t* w) { return Token.Key == w; });
}

class TFormReader {
public:
    TFormReader(const QString& Text, const TStatementContext& Context)
        : FText(Text), FContext(Context), FTokens(Tokens(Text, Context))
    {
    }

    TForm Read() { return Read(0, qsizetype(FTokens.size())); }

    // The source of tokens First to Last (not included), blanks and line breaks as one blank.
    QString Shown(qsizetype First, qsizetype Last) const
    {
        if (First >= Last)
            return QString();
        return FText.sliced(FTokens[First].Start, FTokens[Last - 1].End - FTokens[First].Start).simplified();
    }

private:
    bool IsOp(qsizetype I, QStringView Op) const { return I < F.End && FTokens[I].IsOp(Op); }
    bool IsWord(qsizetype I, QStringView Word) const { return I < F.End && FTokens[I].IsWord(Word); }

    // The position of the bracket that closes the one at I, or the end.
    qsizetype Matching(qsizetype I) const
    {
        int depth = 0;
        for (; I < F.End; ++I) {
            if (FTokens[I].IsOp(u"("))
                ++depth;
            else if (FTokens[I].IsOp(u")") && --depth == 0)
                return I;
        }
        return F.End;
    }

    TForm Read(qsizetype Begin, qsizetype End)
    {
        // A sub-query has names of its own.
        TScope outer = std::exchange(F, TScope());
        F.End = End;
        TForm form;
        // Each clause from its word to the next clause word outside brackets.
        std::vector<std::pair<qsizetype, qsizetype>> clauses;
        int depth = 0;
        for (qsizetype i = Begin; i < End; ++i) {
            const TToken& token = FTokens[i];
            if ((depth == 0 && IsOneOf(token, ClauseWords)) || i == Begin) {
                if (!clauses.empty())
                    clauses.back().second = i;
                clauses.push_back({i, End});
            }
            if (token.IsOp(u"("))
                ++depth;
            else if (token.IsOp(u")"))
                --depth;
        }
        if (!clauses.empty() && clauses.back().second > clauses.back().first
            && IsOp(clauses.back().second - 1, u";"))
            --clauses.back().second;
        for (const auto& [first, last] : clauses)
            if (FTokens[first].IsWord(u"from"))
                ReadFrom(first + 1, last, form);
        for (const auto& [first, last] : clauses) {
            const TToken& word = FTokens[first];
            if (word.IsWord(u"select"))
                ReadSelect(first + 1, last, form);
        }
        for (const auto& [first, last] : clauses) {
            const TToken& word = FTokens[first];
            const qsizetype body = first + (IsWord(first + 1, u"by") ? 2 : 1);
            if (word.IsWord(u"select") || word.IsWord(u"from"))
                continue;
            if (word.IsWord(u"where"))
                AppendTerms(form.Where, Condition(body, last));
            else if (word.IsWord(u"having"))
                AppendTerms(form.Having, Condition(body, last));
            else if (word.IsWord(u"group") && body == first + 2)
                ReadList(body, last, form, form.GroupBy);
            else if (word.IsWord(u"order") && body == first + 2)
                ReadList(body, last, form, form.OrderBy);
            else
                form.Other.push_back({word.Key + u' ' + Expression(first + 1, last), first, last});
        }
        form.Where.insert(form.Where.end(), F.JoinTerms.begin(), F.JoinTerms.end());
        std::sort(form.Where.begin(), form.Where.end());
        std::sort(form.Having.begin(), form.Having.end());
        std::sort(form.GroupBy.begin(), form.GroupBy.end());
        form.GroupBy.erase(std::unique(form.GroupBy.begin(), form.GroupBy.end(),
                               [](const TItem& A, const TItem& B) { return A.Key == B.Key; }),
            form.GroupBy.end());
        // Under "*" the order of the tables orders the columns.
        if (!form.All)
            std::sort(form.From.begin(), form.From.end());
        // Groups over exactly the selected columns, without totals to group, are DISTINCT.
        if (!form.Distinct && !form.All && form.Having.empty() && !form.GroupBy.empty()) {
            std::vector<TItem> selected = form.Select;
            std::sort(selected.begin(), selected.end());
            selected.erase(std::unique(selected.begin(), selected.end(),
                               [](const TItem& A, const TItem& B) { return A.Key == B.Key; }),
                selected.end());
            if (std::equal(selected.begin(), selected.end(), form.GroupBy.begin(), form.GroupBy.end(),
                    [](const TItem& A, const TItem& B) { return A.Key == B.Key; })) {
                form.Distinct = true;
                form.GroupBy.clear();
            }
        }
        F = std::move(outer);
        return form;
    }

    // The tables as often as named, each alias standing for its table; the ON conditions join the
    // conditions of WHERE, where SQL1 and Oracle write them.
    void ReadFrom(qsizetype I, qsizetype End, TForm& Form)
    {
        while (I < End) {
            const TToken& token = FTokens[I];
            if (token.IsOp(u"(") || token.IsOp(u")") || token.IsOp(u",") || IsOneOf(token, JoinWords)) {
                ++I;
                continue;
            }
            if (token.IsWord(u"on")) {
                qsizetype last = I + 1;
                int depth = 0;
                for (; last < End; ++last) {
                    const TToken& t = FTokens[last];
                    if (t.IsOp(u"("))
                        ++depth;
                    else if (t.IsOp(u")") && --depth < 0)
                        break;
                    else if (depth == 0 && (t.IsOp(u",") || (IsOneOf(t, JoinWords) && !IsOp(last + 1, u"("))))
                        break;
                }
                AppendTerms(F.JoinTerms, Condition(I + 1, last));
                I = last;
                continue;
            }
            if (!token.IsName() || IsOneOf(token, ClauseWords)) {
                Form.From.push_back({token.Key, I, I + 1});
                ++I;
                continue;
            }
            const qsizetype first = I;
            QString table = token.Key;
            for (++I; I + 1 < End && FTokens[I].IsOp(u".") && FTokens[I + 1].IsName(); I += 2)
                table += u'.' + FTokens[I + 1].Key;
            QString alias = table;
            table = FContext.Tables.value(table, table);
            if (IsWord(I, u"as") && I + 1 < End)
                ++I;
            if (I < End && FTokens[I].IsName() && !IsOneOf(FTokens[I], JoinWords)
                && !FTokens[I].IsWord(u"on")) {
                alias = FTokens[I].Key;
                ++I;
            }
            F.Aliases.insert(alias, table);
            if (!F.Aliases.contains(table))
                F.Aliases.insert(table, table);
            F.Tables.push_back(table);
            Form.From.push_back({table, first, I});
        }
    }

    void ReadSelect(qsizetype I, qsizetype End, TForm& Form)
    {
        if (IsWord(I, u"distinct")) {
            Form.Distinct = true;
            ++I;
        } else if (IsWord(I, u"all")) {
            ++I;
        }
        if (I + 1 == End && FTokens[I].IsOp(u"*")) {
            Form.All = true;
            return;
        }
        for (const auto& [first, last] : Items(I, End)) {
            qsizetype end = last;
            // The column's name, written with AS or without, is the query's own.
            if (end - first >= 2 && FTokens[end - 1].IsName()) {
                const TToken& before = FTokens[end - 2];
                if (before.IsWord(u"as")) {
                    F.SelectAliases.insert(FTokens[end - 1].Key, qsizetype(Form.Select.size()));
                    end -= 2;
                } else if (!IsOneOf(FTokens[end - 1], NotAliases)
                    && (before.IsName() || before.Kind == TKind::String || before.Kind == TKind::Number
                        || before.Kind == TKind::Param || before.IsOp(u")"))
                    && !(before.IsOp(u".") || IsOneOf(before, NotAliases))) {
                    F.SelectAliases.insert(FTokens[end - 1].Key, qsizetype(Form.Select.size()));
                    --end;
                }
            }
            const auto [from, to] = Unbracketed(first, end);
            Form.Select.push_back({Expression(from, to), first, last});
        }
    }

    // GROUP BY and ORDER BY items, each by position, by a column's alias or as an expression.
    void ReadList(qsizetype I, qsizetype End, const TForm& Form, std::vector<TItem>& Into)
    {
        const bool order = &Into == &Form.OrderBy;
        for (const auto& [first, last] : Items(I, End)) {
            qsizetype end = last;
            QString direction;
            if (order) {
                direction = QStringLiteral(" asc");
                if (end - first >= 2 && (FTokens[end - 1].IsWord(u"asc") || FTokens[end - 1].IsWord(u"desc")))
                    direction = u' ' + FTokens[--end].Key;
            }
            QString key;
            const auto [from, to] = Unbracketed(first, end);
            if (to - from == 1 && !Form.All) {
                const TToken& token = FTokens[from];
                bool number = false;
                const int position = token.Kind == TKind::Number ? token.Key.toInt(&number) : 0;
                if (number && position >= 1 && position <= qsizetype(Form.Select.size()))
                    key = Form.Select[position - 1].Key;
                else if (token.IsName() && F.SelectAliases.contains(token.Key))
                    key = Form.Select[F.SelectAliases.value(token.Key)].Key;
            }
            if (key.isEmpty())
                key = Expression(from, to);
            Into.push_back({key + direction, first, last});
        }
    }

    // An item without the brackets round all of it.
    std::pair<qsizetype, qsizetype> Unbracketed(qsizetype First, qsizetype Last) const
    {
        while (Last - First > 2 && FTokens[First].IsOp(u"(") && !FTokens[First + 1].IsWord(u"select")
            && Matching(First) == Last - 1) {
            ++First;
            --Last;
        }
        return {First, Last};
    }

    // The items of a list, between commas outside brackets.
    std::vector<std::pair<qsizetype, qsizetype>> Items(qsizetype I, qsizetype End) const
    {
        std::vector<std::pair<qsizetype, qsizetype>> items;
        qsizetype first = I;
        int depth = 0;
        for (; I < End; ++I) {
            const TToken& token = FTokens[I];
            if (token.IsOp(u"("))
                ++depth;
            else if (token.IsOp(u")"))
                --depth;
            else if (depth == 0 && token.IsOp(u",")) {
                items.push_back({first, I});
                first = I + 1;
            }
        }
        if (first < End)
            items.push_back({first, End});
        return items;
    }

    static void AppendTerms(std::vector<TItem>& Items, TTerm&& Term)
    {
        if (Term.Link == u'&')
            Items.insert(Items.end(), Term.Parts.begin(), Term.Parts.end());
        else if (!Term.Key.isEmpty())
            Items.push_back({Term.Key, Term.First, Term.Last});
    }

    TTerm Condition(qsizetype I, qsizetype End)
    {
        const qsizetype outerEnd = F.End;
        F.End = End;
        F.Pos = I;
        TTerm term = Or();
        F.End = outerEnd;
        return term;
    }

    TTerm Or() { return Linked(u'|', u"or"); }
    TTerm And() { return Linked(u'&', u"and"); }

    // Operands of "and" or "or" in any order; a bracket within of the same link adds its operands.
    TTerm Linked(char16_t Link, QStringView Word)
    {
        const qsizetype start = F.Pos;
        std::vector<TItem> parts;
        for (;;) {
            TTerm operand = Link == u'|' ? And() : Not();
            if (operand.Link == Link)
                parts.insert(parts.end(), operand.Parts.begin(), operand.Parts.end());
            else if (parts.empty() && !IsWord(F.Pos, Word))
                return operand;
            else
                parts.push_back({operand.Key, operand.First, operand.Last});
            if (!IsWord(F.Pos, Word))
                break;
            ++F.Pos;
        }
        std::sort(parts.begin(), parts.end());
        TTerm term;
        term.Link = Link;
        term.First = start;
        term.Last = F.Pos;
        term.Key = u'(';
        const QString separator = Link == u'&' ? QStringLiteral(" and ") : QStringLiteral(" or ");
        for (const TItem& part : parts)
            term.Key += (term.Key.size() > 1 ? separator : QString()) + part.Key;
        term.Key += u')';
        term.Parts = std::move(parts);
        return term;
    }

    TTerm Not()
    {
        const qsizetype first = F.Pos;
        if (IsWord(F.Pos, u"not")) {
            ++F.Pos;
            TTerm operand = Not();
            if (!operand.Negating.empty())
                return std::move(operand.Negating.front());
            if (!operand.Negated.isEmpty())
                return {operand.Negated, operand.Key, first, F.Pos, 0, {}, {}};
            TTerm term {QStringLiteral("not(") + operand.Key + u')', QString(), first, F.Pos, 0, {}, {}};
            term.Negating.push_back(std::move(operand));
            return term;
        }
        // Brackets round conditions change nothing but the precedence the tree already holds.
        if (IsOp(F.Pos, u"(") && !IsWord(F.Pos + 1, u"select")) {
            const qsizetype close = Matching(F.Pos);
            if (close < F.End && Ends(close + 1)) {
                const qsizetype outerEnd = F.End;
                F.End = close;
                ++F.Pos;
                TTerm inner = Or();
                const bool whole = F.Pos == close;
                F.End = outerEnd;
                if (whole) {
                    F.Pos = close + 1;
                    return inner;
                }
                F.Pos = first;
            }
        }
        return Comparison();
    }

    // Whether a condition ends before I.
    bool Ends(qsizetype I) const
    {
        return I >= F.End || FTokens[I].IsWord(u"and") || FTokens[I].IsWord(u"or") || FTokens[I].IsOp(u")");
    }

    // One comparison, to the next "and" or "or" outside brackets (but the "and" of BETWEEN).
    TTerm Comparison()
    {
        static const char16_t* const comparisons[] = {u"=", u"<>", u"<", u">", u"<=", u">="};
        static const char16_t* const predicates[]
            = {u"like", u"in", u"is", u"between", u"not", u"glob", u"match", u"regexp", u"exists"};
        const qsizetype first = F.Pos;
        int depth = 0;
        bool between = false;
        qsizetype op = -1;
        int operators = 0;
        for (; F.Pos < F.End; ++F.Pos) {
            const TToken& token = FTokens[F.Pos];
            if (token.IsOp(u"(")) {
                ++depth;
            } else if (token.IsOp(u")")) {
                if (--depth < 0)
                    break;
            } else if (depth == 0) {
                if ((token.IsWord(u"and") && !between) || token.IsWord(u"or"))
                    break;
                between = token.IsWord(u"between") || (between && !token.IsWord(u"and"));
                if (token.Kind == TKind::Op
                    && std::any_of(std::begin(comparisons), std::end(comparisons),
                        [&](const char16_t* c) { return token.Key == c; })) {
                    op = F.Pos;
                    ++operators;
                } else if (IsOneOf(token, predicates)) {
                    operators += 2;
                }
            }
        }
        TTerm term;
        term.First = first;
        term.Last = F.Pos;
        if (operators != 1) {
            term.Key = Expression(first, term.Last);
            return term;
        }
        const QString& oper = FTokens[op].Key;
        // An equality of two columns reads either way round; Oracle's outer-join marks on it are
        // compared by the join checks.
        const bool pair = oper == u"=" && IsColumn(first, op) && IsColumn(op + 1, term.Last);
        QString left = pair ? Column(first, op) : Expression(first, op);
        QString right = pair ? Column(op + 1, term.Last) : Expression(op + 1, term.Last);
        if (pair && right < left)
            std::swap(left, right);
        term.Key = left + u' ' + oper + u' ' + right;
        static const QHash<QString, QString> negations {{QStringLiteral("="), QStringLiteral("<>")},
            {QStringLiteral("<>"), QStringLiteral("=")}, {QStringLiteral("<"), QStringLiteral(">=")},
            {QStringLiteral(">="), QStringLiteral("<")}, {QStringLiteral(">"), QStringLiteral("<=")},
            {QStringLiteral("<="), QStringLiteral(">")}};
        term.Negated = left + u' ' + negations.value(oper) + u' ' + right;
        return term;
    }

    // A column, with its table or without, and in an ON condition with Oracle's outer-join mark.
    bool IsColumn(qsizetype I, qsizetype End) const
    {
        if (I >= End || !FTokens[I].IsName())
            return false;
        for (++I; I + 1 < End && FTokens[I].IsOp(u".") && FTokens[I + 1].IsName(); I += 2) {}
        return I == End || (I + 3 == End && IsOuterMark(I));
    }

    bool IsOuterMark(qsizetype I) const
    {
        return I + 2 < F.End && FTokens[I].IsOp(u"(") && FTokens[I + 1].IsOp(u"+")
            && FTokens[I + 2].IsOp(u")");
    }

    QString Column(qsizetype I, qsizetype End)
    {
        return Expression(I, End - (End - I > 3 && IsOuterMark(End - 3) ? 3 : 0));
    }

    // An expression with its names lower case, each column named by its table (not by an alias),
    // a column without its table given the one table of FROM that has it, and each sub-query in
    // the form of a statement.
    QString Expression(qsizetype I, qsizetype End)
    {
        QString key;
        for (; I < End; ++I) {
            if (!key.isEmpty())
                key += u' ';
            const TToken& token = FTokens[I];
            if (token.IsOp(u"(") && IsWord(I + 1, u"select")) {
                const qsizetype close = std::min(Matching(I), End);
                key += u'(' + Key(Read(I + 1, close)) + u')';
                I = close;
                continue;
            }
            if (!token.IsName()) {
                key += token.Key;
                continue;
            }
            if (I + 2 < End && FTokens[I + 1].IsOp(u".") && FTokens[I + 2].IsName()) {
                QString qualifier = token.Key;
                for (I += 2; I + 2 < End && FTokens[I + 1].IsOp(u".") && FTokens[I + 2].IsName(); I += 2)
                    qualifier += u'.' + FTokens[I].Key;
                key += F.Aliases.value(qualifier, qualifier) + u'.' + FTokens[I].Key;
                continue;
            }
            if (token.Kind == TKind::Name && IsOp(I + 1, u"(")) {
                key += token.Key;
                continue;
            }
            key += BareColumn(token.Key);
        }
        return key;
    }

    QString BareColumn(const QString& Name) const
    {
        const auto tables = FContext.ColumnTables.constFind(Name);
        if (tables == FContext.ColumnTables.cend())
            return Name;
        const QString* owner = nullptr;
        int count = 0;
        for (const QString& table : F.Tables)
            if (tables->contains(table)) {
                owner = &table;
                ++count;
            }
        return count == 1 ? *owner + u'.' + Name : Name;
    }

    static QString Key(const TForm& Form)
    {
        QString key = Form.Distinct ? QStringLiteral("select distinct") : QStringLiteral("select");
        const auto add = [&](const char* Word, const std::vector<TItem>& Items) {
            if (Items.empty())
                return;
            key += u' ' + QLatin1String(Word);
            for (const TItem& item : Items)
                key += u' ' + item.Key + u',';
        };
        if (Form.All)
            key += QStringLiteral(" *");
        add("", Form.Select);
        add("from", Form.From);
        add("where", Form.Where);
        add("group by", Form.GroupBy);
        add("having", Form.Having);
        add("order by", Form.OrderBy);
        add("", Form.Other);
        return key;
    }

    // What one statement (or sub-query) names; End and Pos bound the tokens being read.
    struct TScope {
        qsizetype End = 0;
        qsizetype Pos = 0;
        QHash<QString, QString> Aliases;
        QHash<QString, qsizetype> SelectAliases;
        std::vector<QString> Tables;
        std::vector<TItem> JoinTerms;
    };

    const QString& FText;
    const TStatementContext& FContext;
    std::vector<TToken> FTokens;
    TScope F;
};

bool SameKeys(const std::vector<TItem>& A, const std::vector<TItem>& B)
{
    return std::equal(A.begin(), A.end(), B.begin(), B.end(),
        [](const TItem& X, const TItem& Y) { return X.Key == Y.Key; });
}

// The items of A that B lacks (as often as A has them more), as written, joined by Separator.
QString Difference(const std::vector<TItem>& A, const std::vector<TItem>& B, const TFormReader& Reader,
    const QString& Separator)
{
    QStringList shown;
    size_t j = 0;
    for (const TItem& item : A) {
        while (j < B.size() && B[j].Key < item.Key)
            ++j;
        if (j < B.size() && B[j].Key == item.Key)
            ++j;
        else
            shown << Reader.Shown(item.First, item.Last);
    }
    return shown.join(Separator);
}

QString Whole(const std::vector<TItem>& Items, const TFormReader& Reader, const QString& Separator)
{
    QStringList shown;
    for (const TItem& item : Items)
        shown << Reader.Shown(item.First, item.Last);
    return shown.join(Separator);
}

QString SelectShown(const TForm& Form, const TFormReader& Reader)
{
    const QString list = Form.All ? QStringLiteral("*") : Whole(Form.Select, Reader, QStringLiteral(", "));
    return Form.Distinct ? QStringLiteral("DISTINCT ") + list : list;
}

}  // namespace

TStatementContext TStatementContext::Of(const TZCustomDBStructure& Model)
{
    TStatementContext context;
    context.QuoteOpen = Model.SQLFormats().QuoteSymbol1();
    context.QuoteClose = Model.SQLFormats().QuoteSymbol2();
    // A table's own name before another's alias.
    for (const TDSTable* table : Model.Tables())
        for (const QString& other : {table->Alias(), table->GetSQLTableName()})
            context.Tables.insert(other.toLower(), table->Name().toLower());
    for (const TDSTable* table : Model.Tables())
        context.Tables.insert(table->Name().toLower(), table->Name().toLower());
    for (const TDSField* field : Model.Fields()) {
        if (field->Kind() == zfkVirtual || field->Tables().isEmpty())
            continue;
        QStringList& tables = context.ColumnTables[field->FieldExpr().toLower()];
        const QString table = field->Tables().first()->Name().toLower();
        if (!tables.contains(table))
            tables << table;
    }
    return context;
}

void CheckStatementKept(
    const QStringList& Statement, const QStringList& Written, const TStatementContext& Context)
{
    const QString statementText = Statement.join(u'\n');
    const QString writtenText = Written.join(u'\n');
    TFormReader statementReader(statementText, Context);
    TFormReader writtenReader(writtenText, Context);
    const TForm stated = statementReader.Read();
    const TForm written = writtenReader.Read();
    const auto refuse = [](const QString& Clause, const QString& Stated, const QString& Written) {
        throw EZQueryPanelError::Create(qpeStatementNotKept, Clause, Stated, Written);
    };
    if (stated.Distinct != written.Distinct || stated.All != written.All
        || !SameKeys(stated.Select, written.Select))
        refuse(QStringLiteral("SELECT"), SelectShown(stated, statementReader),
            SelectShown(written, writtenReader));
    if (!SameKeys(stated.From, written.From))
        refuse(QStringLiteral("FROM"), Whole(stated.From, statementReader, QStringLiteral(", ")),
            Whole(written.From, writtenReader, QStringLiteral(", ")));
    const auto unordered = [&](const QString& Clause, const std::vector<TItem>& A,
                               const std::vector<TItem>& B, const QString& Separator) {
        if (!SameKeys(A, B))
            refuse(Clause, Difference(A, B, statementReader, Separator),
                Difference(B, A, writtenReader, Separator));
    };
    unordered(QStringLiteral("WHERE"), stated.Where, written.Where, QStringLiteral(" AND "));
    unordered(QStringLiteral("GROUP BY"), stated.GroupBy, written.GroupBy, QStringLiteral(", "));
    unordered(QStringLiteral("HAVING"), stated.Having, written.Having, QStringLiteral(" AND "));
    if (!SameKeys(stated.OrderBy, written.OrderBy))
        refuse(QStringLiteral("ORDER BY"), Whole(stated.OrderBy, statementReader, QStringLiteral(", ")),
            Whole(written.OrderBy, writtenReader, QStringLiteral(", ")));
    const std::vector<TItem>& other = stated.Other.empty() ? written.Other : stated.Other;
    if (!SameKeys(stated.Other, written.Other))
        refuse(other.front().Key.section(u' ', 0, 0).toUpper(),
            Whole(stated.Other, statementReader, QStringLiteral(" ")),
            Whole(written.Other, writtenReader, QStringLiteral(" ")));
}
