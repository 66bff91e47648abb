// The row reader's reading: the statement's tables, result fields, rows and their values.

#include "querypanel/panel/sqlrowreader.h"

#include "core/base/zstrings.h"
#include "core/model/dbstructure.h"
#include "querypanel/panel/filtercond.h"
#include "querypanel/panel/querypanel.h"
#include "querypanel/panel/titles.h"
#include "querypanel/parser/sqlparser.h"
#include "querypanel/query/queryerrors.h"
#include "querypanel/query/queryresult.h"
#include "rtl/datetime.h"
#include "rtl/formatsettings.h"
#include "rtl/numbers.h"
#include "rtl/stringlist.h"
#include "rtl/strutils.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>

// The items of an SQL value list as written, split at the commas outside brackets and literals.
QStringList SQLListTexts(const QString& List)
{
    // The loop runs one step past the end, where a comma stands in for the end of the text, so the
    // last item is kept too: "1, (2,3), 'a,b'" gives "1", "(2,3)" and "'a,b'", and an empty List
    // gives one empty item.
    QStringList items;
    int depth = 0;
    bool quoted = false;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= List.size(); ++i) {
        const QChar c = i < List.size() ? List[i] : QChar(u',');
        // A doubled apostrophe toggles twice and so leaves the literal open, as SQL reads it.
        if (c == u'\'')
            quoted = !quoted;
        if (quoted && i < List.size())
            continue;
        if (c == u'(')
            ++depth;
        else if (c == u')' && depth > 0)
            --depth;
        else if (c == u',' && depth == 0) {
            // Trimmed, so the blanks around a comma belong to no item.
            items << List.mid(start, i - start).trimmed();
            start = i + 1;
        }
    }
    return items;
}

// Oracle's date literal as the panel writes it: the date text and its format.
const QRegularExpression& ToDateCall()
{
    // Capture 1 is the text read and capture 2 its format, both without their apostrophes; an
    // apostrophe inside either keeps the call from matching.
    static const QRegularExpression toDate(
        QStringLiteral(R"(^\s*to_date\s*\(\s*'([^']*)'\s*,\s*'([^']*)'\s*\)\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    return toDate;
}

QString FieldKey(const QString& Expression, bool Brackets)
{
    QString key;
    key.reserve(Expression.size());
    // What closes the string literal or the quoted name that the character stands in; none outside.
    QChar close;
    for (const QChar c : Expression) {
        // Taken before close changes, so both the opening and the closing apostrophe of a literal
        // are written as they stand; a doubled apostrophe closes and reopens the literal and keeps
        // both.
        const bool literal = close == u'\'';
        if (close.isNull() ? c == u'\'' || c == u'"' || c == u'`' || c == u'[' : c == close)
            close = !close.isNull() ? QChar() : c == u'[' ? QChar(u']') : c;
        // A quoted name is folded and loses its blanks like any other name: with Brackets false,
        // Upper( "A b" ) = 'X y' gives upper"ab"='X y'.
        if (literal || c == u'\'')
            key += c;
        else if (!IsWhiteSpace(c) && (Brackets || (c != u'(' && c != u')')))
            key += Folded(c);
    }
    return key;
}

namespace {

// The items of an SQL value list; a literal item loses its quotes and the doubling of its
// apostrophes.
QStringList SQLListItems(const QString& List)
{
    // Only items that open with an apostrophe are unquoted; numbers, parameters and TO_DATE calls
    // stay as written.
    QStringList items = SQLListTexts(List);
    for (QString& item : items)
        if (item.startsWith(u'\''))
            item = UnquoteStr(item, u'\'');
    return items;
}

// Whether the query writes Field cast to text under Op: a number field, every "@f" of the
// template compared by LIKE. Elsewhere the cast would compare texts where the row compares numbers.
bool CastFor(const TDSField* Field, const TDSOperator* Op)
{
    // The count of "@f" that FieldsBeforeLike gives must equal the template's count in all, so a
    // template that also uses the field outside LIKE fails.
    return IsNumberField(Field)
        && FieldsBeforeLike(Op->SQLName()) == Op->SQLName().count(u"@f", Qt::CaseInsensitive);
}

constexpr TFieldTypes DateTypes {ftDate, ftTime, ftDateTime, ftTimeStamp};

// A date the panel wrote as SQL, in the locale's form: read with the model's format of its type, or
// with the format of its TO_DATE call, as the panel writes it (month and day names, literal text,
// AM and PM); else leniently, by the order of the format's fields.
QString SQLDateText(const TSQLFormats& Formats, TFieldType Type, const QString& Text)
{
    QString value = Text;
    // The model's format for the type, used when Text is no TO_DATE call; ftTimeStamp, like
    // ftDateTime, takes the DateTime format.
    QString format = Type == ftDate ? Formats.Date() : Type == ftTime ? Formats.Time() : Formats.DateTime();
    if (const QRegularExpressionMatch match = ToDateCall().match(Text); match.hasMatch()) {
        value = match.captured(1);
        // Oracle's format words become the reader's: "YYYY-MM-DD HH24:MI:SS" turns into
        // "yyyy-mm-dd hh:nn:ss".
        format = match.captured(2)
                     .toLower()
                     .replace(QStringLiteral("hh24"), QStringLiteral("hh"))
                     .replace(QStringLiteral("mi"), QStringLiteral("nn"));
    }
    rtl::TDateTime date = 0;
    if (!rtl::TryReadFormattedDateTime(format, value, date)) {
        rtl::FormatSettingsScope restore;
        // The format's time part gives the time separator; its date part is read by field order.
        const qsizetype hour = format.indexOf(u'h', 0, Qt::CaseInsensitive);
        if (hour >= 0) {
            // For "yyyy-mm-dd hh:nn:ss", 'h' is at 11, the letters "hh" end at 13, ':' becomes the
            // time separator, and the date part read is "yyyy-mm-dd".
            qsizetype separator = hour;
            while (separator < format.size() && format[separator].isLetter())
                ++separator;
            if (separator < format.size())
                rtl::formatSettings().TimeSeparator = format[separator];
        }
        if (Type == ftTime)
            date = rtl::StrToTime(value);
        else
            date = StrToDateTimeFmt(hour >= 0 ? format.left(hour).trimmed() : format, value);
    }
    if (Type == ftTime)
        return rtl::TimeToStr(date);
    return Type == ftDate ? rtl::DateToStr(date) : rtl::DateTimeToStr(date);
}

// A number the panel wrote with "." in the locale's form; other texts stay as they are.
QString SQLNumberText(const QString& Text)
{
    double number = 0;
    {
        // The dot setting covers only the reading, so FloatToStr writes the locale's separator:
        // "1.5" comes back as "1,5" where the comma is the decimal separator, while ":p" fails to
        // read and is returned as it stands.
        rtl::DotDecimalScope dot;
        if (!rtl::TryStrToFloat(Text, number))
            return Text;
    }
    return rtl::FloatToStr(number);
}

QString ScalarText(const TSQLFormats& Formats, TFieldType Type, const QString& Text)
{
    if (DateTypes.Contains(Type))
        return SQLDateText(Formats, Type, Text);
    if (Type == ftFloat || Type == ftCurrency)
        return SQLNumberText(Text);
    return Text;
}

QList<TSQLConditionNode*> NodesOf(const TSQLBracket* Bracket)
{
    return {Bracket->Nodes().begin(), Bracket->Nodes().end()};
}

TFilterLinkType LinkTypeOf(const TSQLBracket* Bracket)
{
    // Only the exact lower-case word "or" counts as alternatives; any other link text reads as
    // "and".
    const bool any = Bracket->LinkType() == QStringLiteral("or");
    // NOT (a OR b) holds when none of them holds, NOT (a AND b) when not all of them do.
    if (Bracket->Not())
        return any ? fltNone : fltNotAll;
    return any ? fltAny : fltAll;
}

bool IsPlainName(const QString& Text)
{
    return !Text.isEmpty() && std::all_of(Text.begin(), Text.end(), [](QChar c) { return IsIdentChar(c); });
}

// A column as a statement names it, with its table or without; no expression.
bool IsColumnName(const QString& Text)
{
    // Each part is a word or a double-quoted name, joined by dots; a bracket, blank or operator
    // outside quotes makes the text an expression.
    static const QRegularExpression column(QStringLiteral(R"(^((\w+|"[^"]*")\.)*(\w+|"[^"]*")$)"));
    return column.match(Text).hasMatch();
}

}  // namespace

TFilterLinkType TSQLRowReader::TClause::LinkType() const
{
    return LinkTypeOf(Bracket);
}

// FTables is kept by reference, so the list passed in must outlive the reader.
TSQLRowReader::TSQLRowReader(TZQueryPanel* Panel, const TSQLTableList& Tables)
    : FPanel(Panel), FModel(Panel->DbStruct()), FTables(Tables)
{
}

void TSQLRowReader::CheckTables()
{
    const TDSTable* main = FPanel->ResolveMainTable();
    bool mainRead = false;
    QStringList names;
    for (const TSQLTable* table : FTables) {
        // ModelTable tries the name, then the alias, then the SQL name of the model's tables.
        TDSTable* model = ModelTable(table->Name());
        if (!model)
            throw EZDBStructError::Create(dseNoSuchTable, table->Name());
        // The query writes a column with the model's alias of its table, never with another.
        if (!rtl::SameText(table->Alias(), table->Name()) && !rtl::SameText(table->Alias(), model->Alias()))
            throw EZQueryPanelError::Create(
                qpeTableAliasNotRead, table->Alias(), table->Name(), model->Alias());
        // FStated follows the FROM clause's order, one entry per table, and each call appends
        // again.
        FStated << model;
        mainRead = mainRead || model == main;
        names << u'"' + table->Name() + u'"';
    }
    if (main && !mainRead)
        throw EZQueryPanelError::Create(
            qpeMainTableNotRead, u'"' + main->Name() + u'"', names.join(QStringLiteral(", ")));
}

void TSQLRowReader::ReadResultFields(const TSQLResultFieldList& Fields)
{
    TRFieldList& list = FPanel->QResult()->ResultFields();
    for (const TSQLResultField* field : Fields) {
        // Quoted table prefixes become the model's aliases first, then a bare column gets the
        // first table's alias.
        const QString expression = Qualified(ModelColumnNames(field->Expression()));
        const TResultField* made
            = list.AddFieldFromSQL(QString(), expression, uint8_t(field->SortType()), field->SortOrder());
        // The expression named a column the model lacks; MissingField throws after the field has
        // been added to the list.
        if (made->Fields().Contains(FModel->PlaceholderField()))
            MissingField(expression);
    }
    list.SetJustSorting(Fields.AllFields());
}

void TSQLRowReader::ReadRoot(TFilterBracket* Root, TSQLBracket* Where, TSQLBracket* Having)
{
    const TClause where = WhereClause(Where);
    // Having must not be null, as NodesOf reads it; none of its nodes is taken as a join.
    const TClause having {Having, NodesOf(Having), true};
    // With one clause empty the other fills the root under its own link type; with both empty only
    // WHERE's link type is set.
    if (having.Nodes.isEmpty() || where.Nodes.isEmpty()) {
        ReadClause(Root, having.Nodes.isEmpty() ? where : having);
        return;
    }
    const TFilterLinkType shared = where.LinkType();
    // WHERE a AND b with HAVING c AND d puts all four rows in the root under "all"; WHERE a OR b
    // with HAVING c gives the root "all", a and b in a bracket of link "any", and c in the root.
    if (shared == having.LinkType() && (shared == fltAll || shared == fltNone)) {
        Root->SetLinkType(shared);
        ReadNodes(Root, where);
        ReadNodes(Root, having);
        return;
    }
    Root->SetLinkType(fltAll);
    for (const TClause* clause : {&where, &having}) {
        if (clause->LinkType() == fltAll)
            ReadNodes(Root, *clause);
        else
            ReadClause(Root->AppendBracket(), *clause);
    }
}

TSQLRowReader::TClause TSQLRowReader::WhereClause(TSQLBracket* Where)
{
    // TakeJoinCondition is called only when this holds, so FWrittenJoins stays empty for any other
    // WHERE.
    const bool joins = !Where->Not() && Where->LinkType() != QStringLiteral("or");
    QList<TSQLConditionNode*> nodes;
    for (TSQLConditionNode* node : Where->Nodes())
        if (!joins || !TakeJoinCondition(node))
            nodes.append(node);
    // WHERE o.cid = c.id AND (x = 1 OR y = 2) loses its join, and the bracket left over is read as
    // the clause "x = 1 OR y = 2"; when no join was removed, a lone bracket stays nested.
    if (nodes.size() == 1 && nodes.first()->AsBracket() && nodes.size() < Where->Nodes().Count()) {
        TSQLBracket* bracket = nodes.first()->AsBracket();
        return {bracket, NodesOf(bracket), false};
    }
    return {Where, nodes, false};
}

void TSQLRowReader::ReadClause(TFilterBracket* Bracket, const TClause& Clause)
{
    Bracket->SetLinkType(Clause.LinkType());
    ReadNodes(Bracket, Clause);
}

void TSQLRowReader::ReadNodes(TFilterBracket* Bracket, const TClause& Clause)
{
    for (TSQLConditionNode* node : Clause.Nodes) {
        // Nested brackets keep the clause's Having flag, so every row below HAVING is read as a
        // total.
        if (TSQLBracket* nested = node->AsBracket())
            ReadClause(Bracket->AppendBracket(), {nested, NodesOf(nested), Clause.Having});
        else
            ReadCondition(Bracket, static_cast<const TSQLCondition*>(node), Clause.Having);
    }
}

QString TSQLRowReader::Qualified(const QString& Name) const
{
    // Text that IsPlainName rejects is returned as written, and so is every name when the
    // statement lists no table; "Qty" with a first table aliased "od" gives "od.Qty".
    if (!IsPlainName(Name) || FTables.Count() == 0)
        return Name;
    return FTables.First()->Alias() + u'.' + Name;
}

TDSField* TSQLRowReader::FindField(const QString& Name)
{
    // Built once, on the first lookup, keyed by FieldKey of each field's SQL expression, so "OD .
    // Qty" and "od.qty" meet at one key.
    if (FFields.isEmpty()) {
        for (TDSField* field : FModel->Fields())
            FFields.insert(FieldKey(field->GetSQLExpr()), field);
    }
    // The first field of an expression wins, as the model's own lookup has it.
    if (TDSField* field = FFields.value(FieldKey(Name)))
        return field;
    if (TDSField* field = FindThroughStatementTable(Name))
        return field;
    // An expression is its own full name, which that lookup compares ignoring the letter case of its
    // literals: only a column is found there.
    TDSField* field = FModel->FindField(flFullName, Name);
    // A virtual field found by its full name is not taken.
    return field && field->Kind() != zfkVirtual ? field : nullptr;
}

TDSField* TSQLRowReader::FindThroughStatementTable(const QString& Name)
{
    const qsizetype dot = Name.lastIndexOf(u'.');
    // The name needs a prefix before its last dot and a plain column after it; ".x" and "t.f(x)"
    // give null.
    if (dot <= 0 || !IsPlainName(Name.mid(dot + 1)))
        return nullptr;
    // The prefix and each alias are unquoted and keyed alike, so a quoted prefix matches its alias
    // in any letter case.
    const QString prefix = FieldKey(UnquoteStr(Name.left(dot), u'"'));
    for (const TSQLTable* table : FTables) {
        if (FieldKey(UnquoteStr(table->Alias(), u'"')) != prefix)
            continue;
        if (const TDSTable* model = ModelTable(table->Name()))
            return FFields.value(FieldKey(model->Alias() + Name.mid(dot)));
    }
    return nullptr;
}

QString TSQLRowReader::ModelColumnNames(const QString& Expression) const
{
    const TSQLFormats& formats = FModel->SQLFormats();
    // Without either quote character no prefix can need rewriting, and the text comes back
    // untouched.
    if (!Expression.contains(u'"') && !Expression.contains(formats.QuoteSymbol1()))
        return Expression;
    QString text;
    text.reserve(Expression.size());
    bool literal = false;
    for (qsizetype i = 0; i < Expression.size(); ++i) {
        const QChar c = Expression[i];
        literal = literal != (c == u'\'');
        // A quote right after a dot opens a column's name, never a table's, so it is copied as
        // written.
        const QChar close = literal || (i > 0 && Expression[i - 1] == u'.') ? QChar()
            : c == u'"'                                                     ? QChar(u'"')
            : c == formats.QuoteSymbol1()                                   ? formats.QuoteSymbol2()
                                                                            : QChar();
        const qsizetype end = close.isNull() ? -1 : Expression.indexOf(close, i + 1);
        // Only a quoted name directly followed by a dot, and one the statement's tables name, is
        // replaced by the table's SQL alias; i moves to the closing quote so that the dot is
        // copied next.
        if (end > i && end + 1 < Expression.size() && Expression[end + 1] == u'.') {
            if (const TDSTable* table = StatementTable(Expression.mid(i + 1, end - i - 1))) {
                text += table->GetSQLAlias();
                i = end;
                continue;
            }
        }
        text += c;
    }
    return text;
}

TDSTable* TSQLRowReader::StatementTable(const QString& Alias) const
{
    for (const TSQLTable* table : FTables)
        if (rtl::SameText(table->Alias(), Alias))
            return ModelTable(table->Name());
    return nullptr;
}

TDSTable* TSQLRowReader::ModelTable(const QString& Name) const
{
    for (TTableLookup by : {tlName, tlAlias, tlSQLName})
        if (TDSTable* table = FModel->FindTable(by, Name))
            return table;
    return nullptr;
}

void TSQLRowReader::MissingField(const QString& Expression) const
{
    // A quoted name is named without its quotes or brackets, blanks and all.
    static const QRegularExpression dotted(
        QStringLiteral(R"((\w+|"[^"]*"|\[[^\]]*\])\.(\w+|"[^"]*"|\[[^\]]*\]))"));
    const auto unquoted = [](const QString& Name) {
        return Name.startsWith(u'[') ? Name.mid(1).chopped(1) : UnquoteStr(Name, u'"');
    };
    const QRegularExpressionMatch match = dotted.match(Expression);
    if (match.hasMatch())
        throw EZDBStructError::Create(
            dseNoFieldInTable, unquoted(match.captured(2)), unquoted(match.captured(1)));
    // Without such a pair the whole expression is named, with the first table, or with no table
    // name when FROM lists none.
    throw EZDBStructError::Create(
        dseNoFieldInTable, Expression, FTables.Count() > 0 ? FTables.First()->Name() : QString());
}

void TSQLRowReader::ReadCondition(TFilterBracket* Bracket, const TSQLCondition* Condition, bool Having)
{
    // TextCastColumn gives the column inside a cast of the left operand to text, or nothing; that
    // column is looked up, and CastFor later decides whether the operator allows the cast.
    const QString cast = TextCastColumn(Condition->LeftExpr());
    const QString name = Qualified(ModelColumnNames(cast.isEmpty() ? Condition->LeftExpr() : cast));
    TDSField* field = FindField(name);
    // An unknown expression and an unknown column fail with different errors, told apart by
    // IsColumnName.
    if (!field && !IsColumnName(name))
        throw EZQueryPanelError::Create(qpeNoFieldIsExpression, name);
    if (!field)
        MissingField(name);
    // values[0] goes unused, so that values[n] is slot n, as SetValue and Param number them.
    QString values[3];
    QStringList subQuery;
    std::array<bool, 2> literal {};
    TDSOperator* op = FPanel->MatchOperator(Condition, values[1], values[2], subQuery, &literal);
    if (!op)
        throw EZDBStructError::Create(dseOperatorNotFound, Condition->GetText());
    if (!cast.isEmpty() && !CastFor(field, op))
        throw EZQueryPanelError::Create(qpeNoFieldIsExpression, Condition->LeftExpr());
    auto* row = static_cast<TSimpleCond*>(Bracket->AppendSimpleCond());
    row->SetField(field);
    if (row->IsAggregate() != Having || (Having && row->Depth() > 2))
        throw EZQueryPanelError::Create(qpeNestedAggregate, row->Path().chopped(1));
    row->SetOperator(op);
    for (int n : {1, 2}) {
        // ":p" read outside the template's quotes is a parameter; ':p' read inside them stays a
        // value.
        if (values[n].startsWith(u':') && !literal[n - 1]) {
            row->SetParamState(n, true);
            NameParam(row->Param(n), values[n]);
        } else if (n <= op->GetParamCount()) {
            row->SetValue(n, ValueText(row, op, n, values[n]));
        }
    }
    row->SubQuery() = subQuery;
}

void TSQLRowReader::NameParam(TSQLParam* Param, const QString& SQLName)
{
    // FieldKey folds ASCII letters, so :P and :p are one parameter, under the panel name of the
    // row that used it first.
    const QString key = FieldKey(SQLName);
    if (const auto first = FParamNames.constFind(key); first != FParamNames.cend())
        Param->SetName(*first);
    else
        FParamNames.insert(key, Param->Name());
}

QString TSQLRowReader::ValueText(
    const TSimpleCond* Row, const TDSOperator* Op, int N, const QString& Value) const
{
    if (Value.isEmpty() || Op->ValueKind() == vkSubQuery)
        return Value;
    const TSQLFormats& formats = FModel->SQLFormats();
    const TFieldType type = Row->GetValueType(N);
    // Only the first slot of a list operator holds a list: "1.5, 2" becomes two numbers, each in
    // the locale's form, joined by CommaText.
    if (N > 1 || Op->ValueKind() != vkList)
        return ScalarText(formats, type, Value);
    rtl::StringList items;
    for (const QString& item : SQLListItems(Value))
        items << ScalarText(formats, type, item);
    return items.CommaText();
}
