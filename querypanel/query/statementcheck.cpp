// A statement and the SQL that the query read from it writes, each read into a form in which the
// spellings that select the same records look alike, compared clause by clause. The forms are read
// from the texts by a tokenizer of their own, so that what the parser misread shows as well. Each
// token, expression and condition is held as a 64-bit hash of its form, so that the check makes no
// text of its own unless it refuses.
#include "querypanel/query/statementcheck.h"

#include "core/model/dbstructure.h"
#include "querypanel/query/queryerrors.h"
#include "querypanel/query/statementtokens.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

using namespace statementtokens;

// An item of a clause: its form and the tokens it was read from.
struct TItem {
    // The 64-bit hash of the item's form; items compare, sort and match only by this key.
    quint64 Key;
    // First and Last bound the item's tokens, Last not included, and are used only to show the
    // item's text when the check refuses.
    qsizetype First;
    qsizetype Last;
    // Ordering by Key alone lets std::sort bring equal forms together for SortUnique and
    // Difference; equal keys keep no set order among themselves.
    friend bool operator<(const TItem& A, const TItem& B) { return A.Key < B.Key; }
};

// A condition read: its form, and the form of its negation when it is one comparison; an "and" or
// "or" of conditions holds its operands, a NOT over conditions what it negates.
struct TTerm {
    quint64 Key = 0;
    // Meaningful only when Negates is true: the key the same comparison gets with the negated
    // operator, so a NOT over it can swap the two keys.
    quint64 Negated = 0;
    bool Negates = false;
    qsizetype First = 0;
    qsizetype Last = 0;
    // tgAnd or tgOr when the term links operands, 0 otherwise; AppendTerms and Linked spread a
    // term's Parts only when its Link matches.
    quint64 Link = 0;
    std::vector<TItem> Parts;
    // Holds at most one term, the operand of a NOT that is not a comparison, so that a second NOT
    // can hand it back unchanged.
    std::vector<TTerm> Negating;
};

// Distinct and All come from ReadSelect, All meaning the list is a lone "*"; Select, OrderBy and
// Other keep written order, while Where, Having, GroupBy and (unless All) From are sorted in Read.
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

// Equality by key, used with std::unique and std::equal.
bool SameKey(const TItem& A, const TItem& B)
{
    return A.Key == B.Key;
}

// Sorts, then keeps the first of each run of equal keys; e.g. keys 5, 3, 5 become 3, 5.
void SortUnique(std::vector<TItem>& Items)
{
    std::sort(Items.begin(), Items.end());
    Items.erase(std::unique(Items.begin(), Items.end(), SameKey), Items.end());
}

// Tokenizes the whole text once; each Read of a statement or sub-query works on a token range with
// its own scope F. FText is held by reference, so the text must stay alive while Shown is called.
class TFormReader {
public:
    TFormReader(const QString& Text, const TStatementContext& Context)
        : FText(Text), FContext(Context), FTokens(Tokens(Text, Context))
    {
    }

    // Reads all tokens as one statement.
    TForm Read() { return Read(0, qsizetype(FTokens.size())); }

    // The source of tokens First to Last (not included), blanks and line breaks as one blank.
    QString Shown(qsizetype First, qsizetype Last) const
    {
        // An empty range gives an empty string and keeps Last - 1 from indexing before First.
        if (First >= Last)
            return QString();
        return FText.sliced(FTokens[First].Start, FTokens[Last - 1].End - FTokens[First].Start).simplified();
    }

private:
    // Bounded by F.End, so looking ahead past the range being read answers false.
    bool Is(qsizetype I, TWord W) const { return I < F.End && FTokens[I].Is(W); }

    // The position of the bracket that closes the one at I, or the end.
    qsizetype Matching(qsizetype I) const
    {
        // Counting starts at the opening bracket itself, so depth returns to 0 exactly at its
        // partner; an unmatched bracket yields F.End.
        int depth = 0;
        for (; I < F.End; ++I) {
            if (FTokens[I].Word == oOpen)
                ++depth;
            else if (FTokens[I].Word == oClose && --depth == 0)
                return I;
        }
        return F.End;
    }

    // FROM is read first so that aliases and tables are known to SELECT's expressions, then SELECT
    // so that its aliases and positions are known to GROUP BY and ORDER BY, then the remaining
    // clauses in written order.
    TForm Read(qsizetype Begin, qsizetype End)
    {
        // A sub-query has names of its own.
        TScope outer = std::exchange(F, TScope());
        // F.End bounds Is and Matching to this statement's tokens.
        F.End = End;
        TForm form;
        // Each clause from its word to the next clause word outside brackets.
        std::vector<std::pair<qsizetype, qsizetype>> clauses;
        int depth = 0;
        for (qsizetype i = Begin; i < End; ++i) {
            const TToken& token = FTokens[i];
            // The first token always opens a clause, even when it is no clause word; clause words
            // inside brackets, as in sub-queries, never split.
            if ((depth == 0 && token.Kind == TKind::Name && IsClauseWord(token.Word)) || i == Begin) {
                if (!clauses.empty())
                    clauses.back().second = i;
                clauses.push_back({i, End});
            }
            // Depth changes after the test, so a clause word right after a closing bracket at
            // depth 0 still starts a clause.
            depth += token.Word == oOpen ? 1 : token.Word == oClose ? -1 : 0;
        }
        // A trailing semicolon is cut from the last clause so that it does not enter that clause's
        // last item.
        if (!clauses.empty() && clauses.back().second > clauses.back().first
            && FTokens[clauses.back().second - 1].Word == oSemicolon)
            --clauses.back().second;
        for (const auto& [first, last] : clauses)
            if (FTokens[first].Is(wFrom))
                ReadFrom(first + 1, last, form);
        for (const auto& [first, last] : clauses)
            if (FTokens[first].Is(wSelect))
                ReadSelect(first + 1, last, form);
        // Any other clause, including GROUP or ORDER without BY, becomes one Other item: the
        // clause word's key mixed with the expression of the rest.
        for (const auto& [first, last] : clauses) {
            const TToken& word = FTokens[first];
            const bool by = Is(first + 1, wBy);
            if (word.Is(wSelect) || word.Is(wFrom))
                continue;
            if (word.Is(wWhere))
                AppendTerms(form.Where, Condition(first + 1, last));
            else if (word.Is(wHaving))
                AppendTerms(form.Having, Condition(first + 1, last));
            else if (word.Is(wGroup) && by)
                ReadList(first + 2, last, form, form.GroupBy);
            else if (word.Is(wOrder) && by)
                ReadList(first + 2, last, form, form.OrderBy);
            else
                form.Other.push_back({Mix(word.Key, Expression(first + 1, last)), first, last});
        }
        // ON conditions join WHERE's before sorting, so "a JOIN b ON x = y" and "FROM a, b WHERE x
        // = y" give the same Where.
        form.Where.insert(form.Where.end(), F.JoinTerms.begin(), F.JoinTerms.end());
        // Where and Having are sorted but not deduplicated, so a repeated condition still counts
        // twice.
        std::sort(form.Where.begin(), form.Where.end());
        std::sort(form.Having.begin(), form.Having.end());
        // Repeating a grouping column changes no group, so duplicates are dropped.
        SortUnique(form.GroupBy);
        // Under "*" the order of the tables orders the columns.
        if (!form.All)
            std::sort(form.From.begin(), form.From.end());
        // Groups over exactly the selected columns, without totals to group, are DISTINCT.
        if (!form.Distinct && !form.All && form.Having.empty() && !form.GroupBy.empty()) {
            // A sorted, deduplicated copy: e.g. SELECT a, b ... GROUP BY b, a both give {a, b}, so
            // the form becomes DISTINCT with no GroupBy, the same as SELECT DISTINCT a, b.
            std::vector<TItem> selected = form.Select;
            SortUnique(selected);
            if (std::equal(
                    selected.begin(), selected.end(), form.GroupBy.begin(), form.GroupBy.end(), SameKey)) {
                form.Distinct = true;
                form.GroupBy.clear();
            }
        }
        // Restores the enclosing statement's scope, including its End and Pos, so a sub-query read
        // inside a condition leaves the outer parse where it was.
        F = std::move(outer);
        return form;
    }

    // The tables as often as named, each alias standing for its table; the ON conditions join the
    // conditions of WHERE, where SQL1 and Oracle write them.
    void ReadFrom(qsizetype I, qsizetype End, TForm& Form)
    {
        // Brackets, commas and join words are skipped, so "a JOIN b" and "a, b" give the same
        // tables; the kind of join leaves no trace in From.
        while (I < End) {
            const TToken& token = FTokens[I];
            if (token.Word == oOpen || token.Word == oClose || token.Word == oComma
                || (token.Kind == TKind::Name && IsJoinWord(token.Word))) {
                ++I;
                continue;
            }
            // The ON condition runs to a comma or a join word at depth 0, or to a closing bracket
            // below depth 0; a join word followed by an opening bracket does not end it.
            if (token.Is(wOn)) {
                qsizetype last = I + 1;
                int depth = 0;
                for (; last < End; ++last) {
                    const TToken& t = FTokens[last];
                    if (t.Word == oOpen)
                        ++depth;
                    else if (t.Word == oClose && --depth < 0)
                        break;
                    else if (depth == 0
                        && (t.Word == oComma
                            || (t.Kind == TKind::Name && IsJoinWord(t.Word) && !Is(last + 1, oOpen))))
                        break;
                }
                // Kept in the scope until Read adds them to Where.
                AppendTerms(F.JoinTerms, Condition(I + 1, last));
                I = last;
                continue;
            }
            // A token that is no name stands in From by its own key.
            if (!token.IsName()) {
                Form.From.push_back({token.Key, I, I + 1});
                ++I;
                continue;
            }
            const qsizetype first = I;
            quint64 name = token.Key;
            // A dotted name mixes its parts in order; e.g. "s.t" gives Mix(key of s, key of t).
            for (++I; I + 1 < End && FTokens[I].Word == oDot && FTokens[I + 1].IsName(); I += 2)
                name = Mix(name, FTokens[I + 1].Key);
            // The context maps known table names and aliases to the table's key; an unknown name
            // stands for itself.
            const quint64 table = FContext.Tables.value(name, name);
            // AS is skipped only when a token follows it.
            if (Is(I, wAs) && I + 1 < End)
                ++I;
            quint64 alias = name;
            // The next name is an alias unless it is a join word or ON.
            if (I < End && FTokens[I].IsName()
                && !(FTokens[I].Kind == TKind::Name
                    && (IsJoinWord(FTokens[I].Word) || FTokens[I].Word == wOn))) {
                alias = FTokens[I].Key;
                ++I;
            }
            // The table's own name maps to itself only if no earlier alias took that name; e.g. in
            // "FROM a b, b c", b keeps standing for a.
            F.Aliases.insert(alias, table);
            if (!F.Aliases.contains(table))
                F.Aliases.insert(table, table);
            // Tables in FROM order, duplicates kept; BareColumn counts owners in this list.
            F.Tables.push_back(table);
            // The item is the table's key, so an alias changes nothing in From.
            Form.From.push_back({table, first, I});
        }
    }

    void ReadSelect(qsizetype I, qsizetype End, TForm& Form)
    {
        // ALL is skipped, so SELECT ALL x reads as SELECT x.
        if (Is(I, wDistinct)) {
            Form.Distinct = true;
            ++I;
        } else if (Is(I, wAll)) {
            ++I;
        }
        // Only a lone "*" sets All; "t.*" or "*, x" are read as items.
        if (I + 1 == End && FTokens[I].Word == oStar) {
            Form.All = true;
            return;
        }
        for (const auto& [first, last] : Items(I, End)) {
            qsizetype end = last;
            // The column's name, written with AS or without, is the query's own.
            if (end - first >= 2 && FTokens[end - 1].IsName()) {
                const TToken& name = FTokens[end - 1];
                const TToken& before = FTokens[end - 2];
                if (before.Is(wAs)) {
                    // The index the item is about to get, since the push comes after.
                    F.SelectAliases.insert(name.Key, qsizetype(Form.Select.size()));
                    end -= 2;
                } else if (!(name.Kind == TKind::Name && IsNoAlias(name.Word))
                    && !(before.Kind == TKind::Name && IsNoAlias(before.Word))
                    && (before.IsName() || before.Kind == TKind::String || before.Kind == TKind::Number
                        || before.Kind == TKind::Param || before.Word == oClose)) {
                    F.SelectAliases.insert(name.Key, qsizetype(Form.Select.size()));
                    --end;
                }
            }
            const auto [from, to] = Unbracketed(first, end);
            // The key leaves out the alias, so "a AS x" equals "a"; the shown range keeps it.
            Form.Select.push_back({Expression(from, to), first, last});
        }
    }

    // GROUP BY and ORDER BY items, each by position, by a column's alias or as an expression.
    void ReadList(qsizetype I, qsizetype End, const TForm& Form, std::vector<TItem>& Into)
    {
        // Which list is being read is told by the target's address.
        const bool order = &Into == &Form.OrderBy;
        for (const auto& [first, last] : Items(I, End)) {
            qsizetype end = last;
            quint64 direction = tgAsc;
            // Without a word the direction is ascending, so "x" and "x ASC" give the same key.
            if (order && end - first >= 2 && (FTokens[end - 1].Is(wAsc) || FTokens[end - 1].Is(wDesc)))
                direction = FTokens[--end].Is(wDesc) ? tgDesc : tgAsc;
            const auto [from, to] = Unbracketed(first, end);
            quint64 key = 0;
            bool found = false;
            // A lone number or select alias stands for that select item; e.g. with SELECT a, b,
            // ORDER BY 2 gets b's key, as ORDER BY b does. Under "*" there is no list to point
            // into, so the token stays an expression.
            if (to - from == 1 && !Form.All) {
                const TToken& token = FTokens[from];
                bool number = false;
                // The number is parsed from its shown text; a text toInt cannot read, such as
                // "2.0", leaves number false and the token an expression.
                const int position = token.Kind == TKind::Number ? Shown(from, to).toInt(&number) : 0;
                if (number && position >= 1 && position <= qsizetype(Form.Select.size())) {
                    key = Form.Select[position - 1].Key;
                    found = true;
                } else if (token.IsName() && F.SelectAliases.contains(token.Key)) {
                    key = Form.Select[F.SelectAliases.value(token.Key)].Key;
                    found = true;
                }
            }
            if (!found)
                key = Expression(from, to);
            // Direction is mixed in only for ORDER BY.
            Into.push_back({order ? Mix(key, direction) : key, first, last});
        }
    }

    // An item without the brackets round all of it.
    std::pair<qsizetype, qsizetype> Unbracketed(qsizetype First, qsizetype Last) const
    {
        // Strips only while one bracket pair encloses the whole range and does not open a
        // sub-query; e.g. "((a + b))" becomes "a + b", while "(a) + (b)" stays.
        while (Last - First > 2 && FTokens[First].Word == oOpen && !FTokens[First + 1].Is(wSelect)
            && Matching(First) == Last - 1) {
            ++First;
            --Last;
        }
        return {First, Last};
    }

    // The items of a list, between commas outside brackets.
    std::vector<std::pair<qsizetype, qsizetype>> Items(qsizetype I, qsizetype End) const
    {
        // Commas inside brackets do not split; a trailing comma adds no empty item at the end.
        std::vector<std::pair<qsizetype, qsizetype>> items;
        qsizetype first = I;
        int depth = 0;
        for (; I < End; ++I) {
            const TWord word = FTokens[I].Word;
            if (word == oOpen) {
                ++depth;
            } else if (word == oClose) {
                --depth;
            } else if (depth == 0 && word == oComma) {
                items.push_back({first, I});
                first = I + 1;
            }
        }
        if (first < End)
            items.push_back({first, End});
        return items;
    }

    // An "and" is spread into its operands, so each conjunct matches on its own, e.g. "a = 1 AND b
    // = 2" gives two items; an empty condition adds nothing.
    static void AppendTerms(std::vector<TItem>& Items, TTerm&& Term)
    {
        if (Term.Link == tgAnd)
            Items.insert(Items.end(), Term.Parts.begin(), Term.Parts.end());
        else if (Term.Last > Term.First)
            Items.push_back({Term.Key, Term.First, Term.Last});
    }

    // The parser reads from F.Pos up to F.End; the top level is an "or" of "and"s, which gives AND
    // the higher precedence. Only End is restored, Pos staying where parsing stopped.
    TTerm Condition(qsizetype I, qsizetype End)
    {
        const qsizetype outerEnd = F.End;
        F.End = End;
        F.Pos = I;
        TTerm term = Linked(tgOr);
        F.End = outerEnd;
        return term;
    }

    // Operands of "and" or "or" in any order; a bracket within of the same link adds its operands.
    TTerm Linked(quint64 Link)
    {
        // An "or" reads "and"s as operands and an "and" reads NOTs, so precedence comes from the
        // recursion.
        const TWord word = Link == tgOr ? wOr : wAnd;
        const qsizetype start = F.Pos;
        std::vector<TItem> parts;
        for (;;) {
            TTerm operand = Link == tgOr ? Linked(tgAnd) : Not();
            // A bracketed operand with the same link spreads its parts, so "(a OR b) OR c" equals
            // "a OR b OR c".
            if (operand.Link == Link)
                parts.insert(parts.end(), operand.Parts.begin(), operand.Parts.end());
            else if (parts.empty() && !Is(F.Pos, word))
                return operand;
            else
                parts.push_back({operand.Key, operand.First, operand.Last});
            if (!Is(F.Pos, word))
                break;
            ++F.Pos;
        }
        // Sorting makes the key independent of operand order: "b = 1 OR a = 2" and "a = 2 OR b =
        // 1" match; duplicates are kept.
        std::sort(parts.begin(), parts.end());
        TTerm term;
        term.Link = Link;
        term.First = start;
        term.Last = F.Pos;
        term.Key = Link;
        for (const TItem& part : parts)
            term.Key = Mix(term.Key, part.Key);
        term.Parts = std::move(parts);
        return term;
    }

    TTerm Not()
    {
        const qsizetype first = F.Pos;
        // NOT over a comparison swaps its two keys, and a second NOT swaps them back; NOT over a
        // NOT of anything else returns the inner operand itself, so "NOT NOT (a OR b)" equals "(a
        // OR b)".
        if (Is(F.Pos, wNot)) {
            ++F.Pos;
            TTerm operand = Not();
            if (!operand.Negating.empty())
                return std::move(operand.Negating.front());
            TTerm term;
            term.First = first;
            term.Last = F.Pos;
            if (operand.Negates) {
                term.Key = operand.Negated;
                term.Negated = operand.Key;
                term.Negates = true;
            } else {
                term.Key = Mix(tgNot, operand.Key);
                term.Negating.push_back(std::move(operand));
            }
            return term;
        }
        // Brackets round conditions change nothing but the precedence the tree already holds.
        if (Is(F.Pos, oOpen) && !Is(F.Pos + 1, wSelect)) {
            // Brackets are read as conditions only if the condition ends after them and the inner
            // parse uses every token; otherwise Pos returns to first and the whole is one
            // comparison, e.g. "(a + b) > c".
            const qsizetype close = Matching(F.Pos);
            if (close < F.End && Ends(close + 1)) {
                const qsizetype outerEnd = F.End;
                F.End = close;
                ++F.Pos;
                TTerm inner = Linked(tgOr);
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
        // A closing bracket ends a condition, as at the end of a bracketed group.
        return I >= F.End || FTokens[I].Is(wAnd) || FTokens[I].Is(wOr) || FTokens[I].Word == oClose;
    }

    // One comparison, to the next "and" or "or" outside brackets (but the "and" of BETWEEN).
    TTerm Comparison()
    {
        // Scans to an "and" or "or" at depth 0, or a closing bracket below depth 0; after BETWEEN
        // the first AND belongs to it, so "x BETWEEN 1 AND 2 AND y = 3" stops at the second AND.
        const qsizetype first = F.Pos;
        int depth = 0;
        bool between = false;
        qsizetype op = -1;
        int operators = 0;
        for (; F.Pos < F.End; ++F.Pos) {
            const TToken& token = FTokens[F.Pos];
            if (token.Word == oOpen) {
                ++depth;
            } else if (token.Word == oClose) {
                if (--depth < 0)
                    break;
            } else if (depth == 0) {
                if ((token.Is(wAnd) && !between) || token.Is(wOr))
                    break;
                between = token.Is(wBetween) || (between && !token.Is(wAnd));
                // A comparison operator counts once; a word from wBetween to wExists, or NOT,
                // counts twice, so any of them makes the count differ from 1.
                if (token.Kind == TKind::Op && IsComparison(token.Word)) {
                    op = F.Pos;
                    ++operators;
                } else if (token.Kind == TKind::Name
                    && ((token.Word >= wBetween && token.Word <= wExists) || token.Word == wNot)) {
                    operators += 2;
                }
            }
        }
        TTerm term;
        term.First = first;
        term.Last = F.Pos;
        // Without exactly one comparison operator, the text is hashed as a whole and cannot be
        // negated by swapping keys.
        if (operators != 1) {
            term.Key = Expression(first, term.Last);
            return term;
        }
        const TToken& oper = FTokens[op];
        // An equality or inequality reads either way round, as a link's ON condition may be written;
        // Oracle's outer-join marks on an equality of two columns are compared by the join checks.
        const bool pair = oper.Word == oEq && IsColumn(first, op) && IsColumn(op + 1, term.Last);
        quint64 left = pair ? Column(first, op) : Expression(first, op);
        quint64 right = pair ? Column(op + 1, term.Last) : Expression(op + 1, term.Last);
        // Only = and <> are put in key order, so "b.y = a.x" matches "a.x = b.y"; "a < b" keeps
        // its sides because swapping would change its meaning.
        if ((oper.Word == oEq || oper.Word == oNe) && right < left)
            std::swap(left, right);
        // Key and Negated share the operands and differ only in the operator, Negated using
        // Negation of it.
        term.Key = Mix(Mix(left, oper.Word), right);
        term.Negated = Mix(Mix(left, Negation(oper.Word)), right);
        term.Negates = true;
        return term;
    }

    // A column, with its table or without, with Oracle's outer-join mark or without.
    bool IsColumn(qsizetype I, qsizetype End) const
    {
        // A name, optional dotted parts, then either the end or exactly the three tokens of an
        // outer-join mark.
        if (I >= End || !FTokens[I].IsName())
            return false;
        for (++I; I + 1 < End && FTokens[I].Word == oDot && FTokens[I + 1].IsName(); I += 2) {}
        return I == End || (I + 3 == End && IsOuterMark(I));
    }

    bool IsOuterMark(qsizetype I) const
    {
        // The mark is the three tokens "(", "+", ")" within the current bounds.
        return I + 2 < F.End && FTokens[I].Word == oOpen && FTokens[I + 1].Word == oPlus
            && FTokens[I + 2].Word == oClose;
    }

    quint64 Column(qsizetype I, qsizetype End)
    {
        // Drops a trailing outer-join mark so that the column alone is hashed.
        return Expression(I, End - (End - I > 3 && IsOuterMark(End - 3) ? 3 : 0));
    }

    // An expression with each column named by its table (not by an alias), a column without its
    // table given the one table of FROM that has it, and each sub-query in the form of a statement.
    quint64 Expression(qsizetype I, qsizetype End)
    {
        // Starts from tgExpression and mixes each token in order, so the token sequence, not just
        // the set, shapes the key.
        quint64 key = tgExpression;
        for (; I < End; ++I) {
            const TToken& token = FTokens[I];
            if (token.Word == oOpen && Is(I + 1, wSelect)) {
                // A sub-query is read as a full statement with its own scope, so its aliases stay
                // inside; min guards an unmatched bracket.
                const qsizetype close = std::min(Matching(I), End);
                key = Mix(key, Mix(tgSubQuery, Key(Read(I + 1, close))));
                I = close;
                continue;
            }
            if (!token.IsName()) {
                key = Mix(key, token.Key);
                continue;
            }
            // All parts but the last form the qualifier, resolved through this scope's aliases;
            // e.g. with FROM emp e, "e.name" gives the same key as "emp.name".
            if (I + 2 < End && FTokens[I + 1].Word == oDot && FTokens[I + 2].IsName()) {
                quint64 qualifier = token.Key;
                for (I += 2; I + 2 < End && FTokens[I + 1].Word == oDot && FTokens[I + 2].IsName(); I += 2)
                    qualifier = Mix(qualifier, FTokens[I].Key);
                key = Mix(key, Mix(tgColumn, Mix(F.Aliases.value(qualifier, qualifier), FTokens[I].Key)));
                continue;
            }
            // A name followed by a bracket is read as a function and mixed in by its own key, not
            // resolved as a column.
            if (token.Kind == TKind::Name && Is(I + 1, oOpen)) {
                key = Mix(key, token.Key);
                continue;
            }
            key = Mix(key, BareColumn(token.Key));
        }
        return key;
    }

    quint64 BareColumn(quint64 Name) const
    {
        // A name unknown as a column in the context stays a plain name.
        const auto tables = FContext.ColumnTables.constFind(Name);
        if (tables == FContext.ColumnTables.cend())
            return Name;
        quint64 owner = 0;
        int count = 0;
        for (const quint64 table : F.Tables)
            if (tables->contains(table)) {
                owner = table;
                ++count;
            }
        // Qualified only if exactly one table of this FROM has the column, e.g. "name" with FROM
        // emp, dept where only emp has it matches "emp.name"; a table named twice counts twice and
        // leaves the name plain.
        return count == 1 ? Mix(tgColumn, Mix(owner, Name)) : Name;
    }

    static quint64 Key(const TForm& Form)
    {
        // Each clause's size is mixed in before its keys, so moving an item from one clause to
        // another changes the statement's key.
        quint64 key = Mix(tgStatement, (Form.Distinct ? 1 : 0) | (Form.All ? 2 : 0));
        for (const std::vector<TItem>* items : {&Form.Select, &Form.From, &Form.Where, &Form.GroupBy,
                 &Form.Having, &Form.OrderBy, &Form.Other}) {
            key = Mix(key, items->size());
            for (const TItem& item : *items)
                key = Mix(key, item.Key);
        }
        return key;
    }

    // What one statement (or sub-query) names; End and Pos bound the tokens being read.
    struct TScope {
        // End bounds what is being read and Pos is the condition parser's place; Aliases maps
        // aliases and table names to tables, SelectAliases maps a select alias to its item's
        // index.
        qsizetype End = 0;
        qsizetype Pos = 0;
        QHash<quint64, quint64> Aliases;
        QHash<quint64, qsizetype> SelectAliases;
        std::vector<quint64> Tables;
        std::vector<TItem> JoinTerms;
    };

    const QString& FText;
    const TStatementContext& FContext;
    std::vector<TToken> FTokens;
    TScope F;
};

// Order counts here, so lists whose order should not matter must be sorted first.
bool SameKeys(const std::vector<TItem>& A, const std::vector<TItem>& B)
{
    return std::equal(A.begin(), A.end(), B.begin(), B.end(), SameKey);
}

// The items of A that B lacks (as often as A has them more), as written, joined by Separator.
QString Difference(const std::vector<TItem>& A, const std::vector<TItem>& B, const TFormReader& Reader,
    const QString& Separator)
{
    // Both lists must be sorted by key; each match uses up one item of B, so A = {1, 1, 2} against
    // B = {1} shows the second 1 and the 2.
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

// Shows every item in its stored order, aliases included, since each range covers them.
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

quint64 TStatementContext::NameKey(QStringView Name)
{
    // Each character is added through AddFolded, and the hash is mixed with tgName.
    TFnv fnv;
    for (const QChar c : Name)
        fnv.AddFolded(c);
    return Mix(tgName, fnv.H);
}

void TStatementContext::AddTable(QStringView Name, QStringView Alias)
{
    const quint64 name = NameKey(Name);
    // A table's own name before another's alias.
    Tables.insert(name, name);
    // An alias maps to its table only if that key is not already a table name or an earlier alias.
    if (!Alias.isEmpty() && !Tables.contains(NameKey(Alias)))
        Tables.insert(NameKey(Alias), name);
}

void TStatementContext::AddColumn(QStringView Table, QStringView Column)
{
    // operator[] creates the column's list on first use; a table is added to it once.
    QList<quint64>& tables = ColumnTables[NameKey(Column)];
    const quint64 table = NameKey(Table);
    if (!tables.contains(table))
        tables << table;
}

TStatementContext TStatementContext::Of(const TZCustomDBStructure& Model)
{
    TStatementContext context;
    context.QuoteOpen = Model.SQLFormats().QuoteSymbol1();
    context.QuoteClose = Model.SQLFormats().QuoteSymbol2();
    // All table names go in first, so no alias taken in the next pass can claim another table's
    // name.
    for (const TDSTable* table : Model.Tables())
        context.Tables.insert(NameKey(table->Name()), NameKey(table->Name()));
    for (const TDSTable* table : Model.Tables())
        context.AddTable(table->Name(), table->Alias());
    // Virtual fields and fields with no table are left out; a column counts under its first table,
    // named by FieldExpr.
    for (const TDSField* field : Model.Fields())
        if (field->Kind() != zfkVirtual && !field->Tables().isEmpty())
            context.AddColumn(field->Tables().first()->Name(), field->FieldExpr());
    return context;
}

void CheckStatementKept(
    const QStringList& Statement, const QStringList& Written, const TStatementContext& Context)
{
    // Lines join with line breaks, which Shown turns back into single blanks.
    const QString statementText = Statement.join(u'\n');
    const QString writtenText = Written.join(u'\n');
    TFormReader statementReader(statementText, Context);
    TFormReader writtenReader(writtenText, Context);
    const TForm stated = statementReader.Read();
    const TForm written = writtenReader.Read();
    // Always throws, so the first clause that differs ends the check and later clauses go
    // unchecked.
    const auto refuse = [](const QString& Clause, const QString& Stated, const QString& Written) {
        throw EZQueryPanelError::Create(qpeStatementNotKept, Clause, Stated, Written);
    };
    // SELECT items compare in written order and are shown whole on both sides.
    if (stated.Distinct != written.Distinct || stated.All != written.All
        || !SameKeys(stated.Select, written.Select))
        refuse(QStringLiteral("SELECT"), SelectShown(stated, statementReader),
            SelectShown(written, writtenReader));
    if (!SameKeys(stated.From, written.From))
        refuse(QStringLiteral("FROM"), Whole(stated.From, statementReader, QStringLiteral(", ")),
            Whole(written.From, writtenReader, QStringLiteral(", ")));
    // For clauses compared as multisets, only the items one side has more of are shown.
    const auto unordered = [&](const QString& Clause, const std::vector<TItem>& A,
                               const std::vector<TItem>& B, const QString& Separator) {
        if (!SameKeys(A, B))
            refuse(Clause, Difference(A, B, statementReader, Separator),
                Difference(B, A, writtenReader, Separator));
    };
    unordered(QStringLiteral("WHERE"), stated.Where, written.Where, QStringLiteral(" AND "));
    unordered(QStringLiteral("GROUP BY"), stated.GroupBy, written.GroupBy, QStringLiteral(", "));
    unordered(QStringLiteral("HAVING"), stated.Having, written.Having, QStringLiteral(" AND "));
    // ORDER BY order matters and is shown whole.
    if (!SameKeys(stated.OrderBy, written.OrderBy))
        refuse(QStringLiteral("ORDER BY"), Whole(stated.OrderBy, statementReader, QStringLiteral(", ")),
            Whole(written.OrderBy, writtenReader, QStringLiteral(", ")));
    if (!SameKeys(stated.Other, written.Other)) {
        const bool statedOther = !stated.Other.empty();
        const TItem& item = statedOther ? stated.Other.front() : written.Other.front();
        const TFormReader& reader = statedOther ? statementReader : writtenReader;
        // The clause is named by the first token of the first Other item, taken from the statement
        // if it has one and otherwise from the written SQL.
        refuse(reader.Shown(item.First, item.First + 1).toUpper(),
            Whole(stated.Other, statementReader, QStringLiteral(" ")),
            Whole(written.Other, writtenReader, QStringLiteral(" ")));
    }
}
