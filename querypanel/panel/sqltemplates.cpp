// Operator templates matched against the comparisons of a statement: each comparison recognised as
// one of the model's operators, with the values its placeholders stand for.

#include "querypanel/panel/sqltemplates.h"

#include "core/base/zstrings.h"
#include "core/model/dbstructure.h"
#include "querypanel/panel/querypanel.h"
#include "querypanel/panel/sqlrowreader.h"
#include "querypanel/parser/sqlparser.h"
#include "querypanel/query/queryerrors.h"
#include "querypanel/query/queryresult.h"
#include "rtl/strutils.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <optional>

namespace {

bool IsNameChar(QChar C)
{
    return (C >= u'0' && C <= u'9') || C == u'f' || C == u'F';
}

// Whether S starts with Prefix, letter case aside, as QStringView::startsWith answers it: asked of
// the field's text in every template tried, so ASCII, nearly every name, is compared in place.
bool StartsWithFolded(QStringView S, QStringView Prefix)
{
    if (Prefix.size() > S.size())
        return false;
    for (qsizetype k = 0; k < Prefix.size(); ++k) {
        const QChar a = S[k];
        const QChar b = Prefix[k];
        if ((a.unicode() | b.unicode()) >= 128)
            return S.sliced(k).startsWith(Prefix.sliced(k), Qt::CaseInsensitive);
        if (a != b && Folded(a) != Folded(b))
            return false;
    }
    return true;
}

// Whether Template holds "@f" in any letter case.
bool HoldsField(QStringView Template)
{
    for (qsizetype k = 0; k + 1 < Template.size(); ++k)
        if (Template[k] == u'@' && Folded(Template[k + 1]) == u'f')
            return true;
    return false;
}

void SkipWhiteSpace(QStringView S, qsizetype& P)
{
    while (P < S.size() && IsWhiteSpace(S[P]))
        ++P;
}

// A placeholder inside the template's quotes: its value was read from within a string literal.
// Reads to the literal's closing apostrophe, less the template's text after the placeholder; with a
// second placeholder in the same quotes, to the character that follows this one.
bool ReadLiteralValue(QStringView T, qsizetype& I, QStringView S, qsizetype& J, QString& Value)
{
    qsizetype close = I;
    while (close < T.size() && T[close] != u'\'')
        ++close;
    const QStringView suffix = T.mid(I, close - I);
    const bool toStop = suffix.contains(u'@');
    qsizetype p = J;
    while (p < S.size()) {
        if (S[p] == u'\'') {
            if (p + 1 < S.size() && S[p + 1] == u'\'') {
                p += 2;
                continue;
            }
            break;
        }
        if (toStop && S[p] == T[I])
            break;
        ++p;
    }
    if (toStop) {
        Value = S.mid(J, p - J).toString();
        J = p;
        return true;
    }
    const QStringView content = S.mid(J, p - J);
    if (content.size() < suffix.size() || content.right(suffix.size()) != suffix)
        return false;
    Value = content.chopped(suffix.size()).toString();
    J = p;
    I = close;
    return true;
}

// A parameter where the template opens a literal with a placeholder (T[I] is its apostrophe, S[J]
// a colon): the query writes ":" and the parameter's name for the whole literal, whatever else it
// holds ('%@1%' gives :Param1). Answers whether one was read; I then stands after the literal.
bool ReadParamForLiteral(
    QStringView T, qsizetype& I, QStringView S, qsizetype& J, QString& Name, QString& Value)
{
    qsizetype close = I + 1;
    while (close < T.size() && (T[close] != u'\'' || (close + 1 < T.size() && T[close + 1] == u'\'')))
        close += T[close] == u'\'' ? 2 : 1;
    const qsizetype at = T.mid(I, close - I).indexOf(u'@');
    if (close >= T.size() || at < 0 || I + at + 1 >= close || !IsNameChar(T[I + at + 1]))
        return false;
    qsizetype end = I + at + 1;
    while (end < close && IsNameChar(T[end]))
        ++end;
    qsizetype p = J + 1;
    while (p < S.size() && IsIdentChar(S[p]))
        ++p;
    if (p == J + 1)
        return false;
    Name = T.mid(I + at, end - I - at).toString();
    Value = S.mid(J, p - J).toString();
    I = close + 1;
    J = p;
    return true;
}

// A value outside quotes: up to the template's next character at bracket depth 0 and outside string
// literals, or to the end.
QString ReadPlainValue(QStringView T, qsizetype I, QStringView S, qsizetype& J)
{
    const bool hasStop = I < T.size();
    const QChar stop = hasStop ? Folded(T[I]) : QChar();
    const bool blankStop = hasStop && IsWhiteSpace(stop);
    const qsizetype start = J;
    int depth = 0;
    QChar quote;
    while (J < S.size()) {
        const QChar c = S[J];
        if (!quote.isNull()) {
            if (c == quote) {
                if (J + 1 < S.size() && S[J + 1] == c) {
                    J += 2;
                    continue;
                }
                quote = QChar();
            }
            ++J;
            continue;
        }
        if (depth == 0 && hasStop && (Folded(c) == stop || (blankStop && IsWhiteSpace(c))))
            break;
        if (c == u'\'' || c == u'"')
            quote = c;
        else if (c == u'(')
            ++depth;
        else if (c == u')' && depth > 0)
            --depth;
        ++J;
    }
    return S.mid(start, J - start).toString();
}

// Whether the first occurrence of Name in Template stands inside apostrophes.
bool InQuotes(const QString& Template, const QString& Name)
{
    const qsizetype at = Template.indexOf(Name, 0, Qt::CaseInsensitive);
    return at > 0 && Template.left(at).count(u'\'') % 2 == 1;
}

// The value the list holds for Name; a value read from a string literal loses the doubling of its
// apostrophes.
QString TemplateValue(const QString& Template, const TNameList& Names, const QString& Name)
{
    const QString value = Names.Value(Name);
    return value.contains(u'\'') && InQuotes(Template, Name)
        ? ReplaceAll(value, QStringLiteral("''"), QStringLiteral("'"))
        : value;
}

struct TRewriteRule {
    QString Pattern;
    QString Replacement;
};

// Comparisons written otherwise than the model's operators write them.
const std::array<TRewriteRule, 2>& RewriteRules()
{
    static const std::array<TRewriteRule, 2> rules = [] {
        const char* const texts[] = {"@f != '@1'|->@f <> '@1'", "not(@f = '@1')|->@f <> '@1'"};
        std::array<TRewriteRule, 2> made;
        for (size_t i = 0; i < made.size(); ++i) {
            const QString text = QString::fromLatin1(texts[i]);
            made[i] = {StrBefore(QStringLiteral("|->"), text).trimmed(),
                StrAfter(QStringLiteral("|->"), text).trimmed()};
        }
        return made;
    }();
    return rules;
}

// Whether Text is one string literal, each apostrophe within it doubled.
bool IsStringLiteral(QStringView Text)
{
    if (Text.size() < 2 || Text.front() != u'\'' || Text.back() != u'\'')
        return false;
    const QStringView content = Text.sliced(1, Text.size() - 2);
    for (qsizetype k = 0; k < content.size(); ++k)
        if (content[k] == u'\'' && (++k == content.size() || content[k] != u'\''))
            return false;
    return true;
}

// Whether Text, as the statement writes it outside a template's quotes, is a value: a string
// literal, a number, a parameter, a date as Oracle writes it, or the model's word for true or false.
// A column or an expression is none, and the panel has no row that writes it again.
bool IsSQLValue(const QString& Text, const TSQLFormats& Formats)
{
    static const QRegularExpression literal(
        QStringLiteral(R"(^('([^']|'')*'|[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?|:\w+)$)"));
    const QString text = Text.trimmed();
    // Asked of every value every matching template reads: the string literal, the most common
    // value, is told without the regular expression.
    if (IsStringLiteral(text))
        return true;
    return literal.match(text).hasMatch() || ToDateCall().match(text).hasMatch()
        || (!text.isEmpty()
            && (rtl::SameText(text, Formats.TrueValue()) || rtl::SameText(text, Formats.FalseValue())));
}

// The first value of a matched operator that is no value, if any; a list may be one parameter.
std::optional<QString> NonValue(const TDSOperator* Op, const TNameList& Names, const TSQLFormats& Formats)
{
    if (Op->ValueKind() == vkSubQuery)
        return std::nullopt;
    static const QString valueNames[] = {QStringLiteral("@1"), QStringLiteral("@2")};
    for (int n = 1; n <= std::min(Op->GetParamCount(), 2); ++n) {
        const QString& name = valueNames[n - 1];
        const QString value = Names.Value(name);
        if (Names.IsLiteral(name) || IsSQLValue(value, Formats))
            continue;
        const QStringList items = Op->ValueKind() == vkList ? SQLListTexts(value) : QStringList();
        if (items.isEmpty() || !std::all_of(items.begin(), items.end(), [&](const QString& item) {
                return !item.startsWith(u':') && IsSQLValue(item, Formats);
            }))
            return value;
    }
    return std::nullopt;
}

// Whether Op's template writes the condition's Text; the values it reads go into Names.
bool WritesCondition(
    const TDSOperator* Op, const TSQLCondition* Condition, const QString& Text, TNameList& Names)
{
    const QString& sqlTemplate = Op->SQLName();
    if ((Op->ValueKind() == vkSubQuery) != Condition->HasSubQuery() || !HoldsField(sqlTemplate))
        return false;
    Names.ClearValues();
    return MatchTemplate(sqlTemplate, Text, Names);
}

// The format the query gives a parameter in slot N of Template: the literal around the slot, with
// "@v" for it ('%@1%' gives %@v%).
QString ParamFormat(const QString& Template, int N)
{
    const QString slot = u'@' + QString::number(N);
    return ReplaceAll(UnquoteStr(FindQuotedSpan(Template, slot), u'\''), slot, QStringLiteral("@v"));
}

// A parameter stands for the whole literal around its slot, so the text does not show the pattern
// the literal held: when an operator before Operators[Found] reads the text too and writes one of
// its parameters with another pattern ("starts with" and "contains"), either may have written it.
void CheckParamPatterns(const QList<TDSOperator*>& Operators, qsizetype Found, const TSQLCondition* Condition,
    const QString& Text, const TNameList& Names, const TSQLFormats& Formats)
{
    const TDSOperator* found = Operators[Found];
    QList<int> params;
    for (int n = 1; n <= std::min(found->GetParamCount(), 2); ++n) {
        const QString slot = u'@' + QString::number(n);
        if (!Names.IsLiteral(slot) && Names.Value(slot).startsWith(u':'))
            params << n;
    }
    if (params.isEmpty())
        return;
    TNameList names = Names;
    for (qsizetype k = Found - 1; k >= 0; --k) {
        const TDSOperator* other = Operators[k];
        if (!WritesCondition(other, Condition, Text, names) || NonValue(other, names, Formats))
            continue;
        for (const int n : params)
            if (ParamFormat(other->SQLName(), n) != ParamFormat(found->SQLName(), n))
                throw EZQueryPanelError::Create(
                    qpeParamWrittenTwoWays, Condition->GetText(), other->DisplayName(), found->DisplayName());
    }
}

}  // namespace

TNameList::TNameList()
{
    static const QString names[] = {QStringLiteral("@f"), QStringLiteral("@1"), QStringLiteral("@2")};
    FItems.reserve(4);
    for (const QString& name : names)
        FItems.append({name, QString()});
}

int TNameList::IndexOf(QStringView Name) const
{
    // Asked for every placeholder of every template tried: the short names are folded in place.
    for (int i = 0; i < FItems.size(); ++i) {
        const QString& item = FItems[i].Name;
        if (item.size() == Name.size()
            && std::equal(item.begin(), item.end(), Name.begin(),
                [](QChar A, QChar B) { return Folded(A) == Folded(B); }))
            return i;
    }
    return -1;
}

QString TNameList::Value(QStringView Name) const
{
    const int index = IndexOf(Name);
    return index < 0 ? QString() : FItems[index].Value;
}

void TNameList::SetValue(QStringView Name, const QString& Value, bool Literal)
{
    const int index = IndexOf(Name);
    if (index < 0) {
        FItems.append({Name.toString(), Value, false, Literal});
    } else {
        FItems[index].Value = Value;
        FItems[index].Literal = Literal;
    }
}

void TNameList::Bind(QStringView Name, const QString& Value)
{
    SetValue(Name, Value);
    FItems[IndexOf(Name)].Bound = true;
}

const QString* TNameList::BoundValue(QStringView Name) const
{
    const int index = IndexOf(Name);
    return index >= 0 && FItems[index].Bound ? &FItems[index].Value : nullptr;
}

bool TNameList::IsLiteral(QStringView Name) const
{
    const int index = IndexOf(Name);
    return index >= 0 && FItems[index].Literal;
}

void TNameList::ClearValues()
{
    for (Item& item : FItems) {
        if (!item.Bound) {
            item.Value.clear();
            item.Literal = false;
        }
    }
}

bool MatchTemplate(QStringView T, QStringView S, TNameList& NameList)
{
    qsizetype i = 0;
    qsizetype j = 0;
    // Inside a string literal of the text that the template's apostrophe opened: blanks count.
    bool literal = false;
    SkipWhiteSpace(T, i);
    SkipWhiteSpace(S, j);
    for (;;) {
        if (!literal) {
            if (i >= T.size())
                SkipWhiteSpace(S, j);
            if (j >= S.size())
                SkipWhiteSpace(T, i);
        }
        if (i >= T.size() || j >= S.size())
            return i >= T.size() && j >= S.size();
        const QChar t = T[i];
        if (QString name, value;
            !literal && t == u'\'' && S[j] == u':' && ReadParamForLiteral(T, i, S, j, name, value)) {
            NameList.SetValue(name, value);
            continue;
        }
        // An apostrophe the text lacks, before a value; never before the rest of an operator ("<"
        // of the template against "<>").
        const bool quoted = t == u'\'' && S[j] != u'\'' && i + 1 < T.size() && T[i + 1] == u'@'
            && !QStringView(u"<>=!").contains(S[j]);
        if (quoted || (t == u'@' && i + 1 < T.size() && IsNameChar(T[i + 1]))) {
            if (quoted)
                ++i;
            const qsizetype start = i++;
            while (i < T.size() && IsNameChar(T[i]))
                ++i;
            const QStringView name = T.mid(start, i - start);
            if (quoted && i < T.size() && T[i] == u'\'')
                ++i;
            if (const QString* value = NameList.BoundValue(name)) {
                if (!StartsWithFolded(S.sliced(j), *value))
                    return false;
                j += value->size();
                continue;
            }
            QString value;
            if (literal) {
                if (!ReadLiteralValue(T, i, S, j, value))
                    return false;
            } else {
                value = ReadPlainValue(T, i, S, j);
            }
            NameList.SetValue(name, value, literal);
            continue;
        }
        // Inside a literal the template's text is part of the value, letter case and all.
        if (literal ? t == S[j] : Folded(t) == Folded(S[j])) {
            if (t == u'\'')
                literal = !literal;
            ++i;
            ++j;
            if (!literal) {
                SkipWhiteSpace(T, i);
                SkipWhiteSpace(S, j);
            }
            continue;
        }
        if (literal)
            return false;
        if (IsWhiteSpace(t))
            SkipWhiteSpace(T, i);
        else if (IsWhiteSpace(S[j]))
            SkipWhiteSpace(S, j);
        else
            return false;
    }
}

QString ApplyValues(const QString& Template, const TNameList& NameList)
{
    // One pass over the template, so that a value put in is never searched for names.
    QString text;
    text.reserve(Template.size());
    qsizetype i = 0;
    while (i < Template.size()) {
        if (Template[i] != u'@') {
            text += Template[i++];
            continue;
        }
        qsizetype end = i + 1;
        while (end < Template.size() && IsNameChar(Template[end]))
            ++end;
        const QStringView name = QStringView(Template).mid(i, end - i);
        int index = 0;
        while (index < NameList.Count() && name.compare(NameList.Name(index), Qt::CaseInsensitive) != 0)
            ++index;
        text += index < NameList.Count() ? QStringView(NameList.Value(index)) : name;
        i = end;
    }
    return text;
}

TDSOperator* TZQueryPanel::MatchOperator(const TSQLCondition* Condition, QString& Value1, QString& Value2,
    QStringList& SubQueryLines, std::array<bool, 2>* Literal)
{
    Value1.clear();
    Value2.clear();
    QString text = Condition->GetText();
    TNameList names;
    // The field is the left operand as a whole, blanks and brackets of an expression included.
    names.Bind(u"@f", Condition->LeftExpr());
    for (const TRewriteRule& rule : RewriteRules()) {
        names.ClearValues();
        if (!MatchTemplate(rule.Pattern, text, names))
            continue;
        // A value the text did not quote stays unquoted, so that it is still checked as one.
        QString replacement = rule.Replacement;
        for (int i = 0; i < names.Count(); ++i)
            if (!names.IsLiteral(names.Name(i)))
                replacement.replace(u'\'' + names.Name(i) + u'\'', names.Name(i));
        text = ApplyValues(replacement, names);
    }
    // What a template took for a value that is none (a column, an expression): the error when no
    // other template takes the text.
    std::optional<QString> nonValue;
    const QList<TDSOperator*>& operators = FDbStruct->Operators();
    const TSQLFormats& formats = FDbStruct->SQLFormats();
    for (qsizetype k = operators.size() - 1; k >= 0; --k) {
        TDSOperator* op = operators[k];
        if (!WritesCondition(op, Condition, text, names))
            continue;
        if (std::optional<QString> value = NonValue(op, names, formats)) {
            if (!nonValue)
                nonValue = value;
            continue;
        }
        CheckParamPatterns(operators, k, Condition, text, names, formats);
        const QString& sqlTemplate = op->SQLName();
        Value1 = TemplateValue(sqlTemplate, names, QStringLiteral("@1"));
        Value2 = TemplateValue(sqlTemplate, names, QStringLiteral("@2"));
        if (Literal)
            *Literal = {names.IsLiteral(u"@1"), names.IsLiteral(u"@2")};
        if (op->ValueKind() == vkSubQuery)
            SubQueryToQueryText(Value1, SubQueryLines);
        return op;
    }
    if (nonValue)
        throw EZQueryPanelError::Create(qpeBadValue, *nonValue, Condition->GetText());
    // Also a pattern no template writes: taking it for another would change what it finds.
    return nullptr;
}
