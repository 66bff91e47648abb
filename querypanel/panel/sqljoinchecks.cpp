// The row reader's checks that the query read back joins and groups the tables as the statement
// does, so that it selects the same records.

#include "querypanel/panel/sqlrowreader.h"

#include "core/base/zstrings.h"
#include "core/model/dbstructure.h"
#include "querypanel/panel/filtercond.h"
#include "querypanel/panel/querypanel.h"
#include "querypanel/parser/sqlparser.h"
#include "querypanel/query/queryerrors.h"
#include "querypanel/query/queryresult.h"
#include "querypanel/query/resulttables.h"
#include "rtl/numbers.h"
#include "rtl/strutils.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <functional>
#include <tuple>

namespace {

// A join condition as compared: as FieldKey gives it, without brackets outside string literals.
QString JoinKey(const QString& Text)
{
    return FieldKey(Text, false);
}

// Text without the brackets that enclose all of it: (a) and ((a)) are a.
QString Unbracketed(QString Text)
{
    for (Text = Text.trimmed(); Text.startsWith(u'(') && Text.endsWith(u')');
         Text = Text.mid(1).chopped(1).trimmed()) {
        int depth = 0;
        for (qsizetype i = 0; i < Text.size() - 1; ++i) {
            depth += Text[i] == u'(' ? 1 : Text[i] == u')' ? -1 : 0;
            if (depth == 0)
                return Text;
        }
    }
    return Text;
}

// A grouping expression as compared: as FieldKey gives it, without enclosing brackets.
QString GroupKey(const QString& Expression)
{
    return FieldKey(Unbracketed(Expression));
}

// A GROUP BY clause described for a message.
QString GroupingText(const QStringList& Items)
{
    return Items.isEmpty() ? QStringLiteral("no GROUP BY")
                           : QStringLiteral("\"GROUP BY %1\"").arg(Items.join(QStringLiteral(", ")));
}

// A join as the statement or the model's link writes it, described for a message; Type is none
// for tables the statement lists with no join condition between them.
QString JoinText(std::optional<TLinkType> Type, const TDSLink* Link)
{
    if (!Type)
        return QStringLiteral("no join condition");
    switch (*Type) {
    case ltInner:
        break;
    case ltLeft:
    case ltRight:
        return QStringLiteral("an outer join keeping every row of \"%1\"")
            .arg((*Type == ltLeft ? Link->Table1() : Link->Table2())->Name());
    case ltFull:
        return QStringLiteral("a full outer join");
    }
    return QStringLiteral("an inner join");
}

// The comparisons of a join condition, when it is one comparison or comparisons all joined by "and";
// false for anything else (an alternative, a negation).
bool JoinTerms(const TSQLConditionNode* Node, QList<const TSQLCondition*>& Terms)
{
    if (Node->Not())
        return false;
    const TSQLBracket* bracket = const_cast<TSQLConditionNode*>(Node)->AsBracket();
    if (!bracket) {
        Terms << static_cast<const TSQLCondition*>(Node);
        return true;
    }
    if (bracket->Nodes().Count() > 1 && bracket->LinkType() != QStringLiteral("and"))
        return false;
    return std::all_of(bracket->Nodes().begin(), bracket->Nodes().end(),
        [&](const TSQLConditionNode* Item) { return JoinTerms(Item, Terms); });
}

// The tables of a FROM clause in order, each with the join that adds it to those before it and the
// table its join condition links it to.
struct TJoinStep {
    const TDSTable* Table;
    TSQLJoinKind Kind;
    const TDSTable* Partner;
};
using TJoinChain = QList<TJoinStep>;

// The chain's grouping, the same for chains that join the same tables alike: the first join in
// either order of its two tables, and any two neighbouring inner or left joins in either order when
// the later one does not link to the table of the earlier, which select the same records. A right or
// full join later in the chain keeps its place.
QString JoinTreeKey(TJoinChain Chain)
{
    const auto name = [](const TDSTable* Table) { return u'"' + Table->Name() + u'"'; };
    // "A RIGHT JOIN B" keeps B as "B LEFT JOIN A" does; an inner or full first join reads alike in
    // either order, taken by name.
    if (Chain.size() > 1
        && (Chain[1].Kind == sjkRight
            || (Chain[1].Kind != sjkLeft && name(Chain[1].Table) < name(Chain[0].Table)))) {
        std::swap(Chain[0].Table, Chain[1].Table);
        Chain[1].Partner = Chain[0].Table;
        if (Chain[1].Kind == sjkRight)
            Chain[1].Kind = sjkLeft;
    }
    const auto step = [&](const TJoinStep& Step) { return QString::number(Step.Kind) + name(Step.Table); };
    const auto free = [](const TJoinStep& Step) { return Step.Kind == sjkInner || Step.Kind == sjkLeft; };
    QString key = Chain.isEmpty() ? QString() : name(Chain.first().Table);
    QList<TJoinStep> left(Chain.begin() + std::min<qsizetype>(1, Chain.size()), Chain.end());
    // The smallest step that no earlier step binds, again and again.
    while (!left.isEmpty()) {
        qsizetype best = 0;
        for (qsizetype j = 1; j < left.size() && free(left[0]); ++j) {
            bool bound = !free(left[j]);
            for (qsizetype i = 0; i < j && !bound; ++i)
                bound = !free(left[i]) || left[j].Partner == left[i].Table;
            if (!bound && step(left[j]) < step(left[best]))
                best = j;
        }
        key += u' ' + step(left[best]);
        left.removeAt(best);
    }
    return key;
}

// "A" INNER JOIN "B" LEFT OUTER JOIN "C".
QString JoinChainText(const TJoinChain& Chain)
{
    QString text;
    for (const auto& [table, kind, partner] : Chain) {
        static const char* const words[]
            = {", ", " INNER JOIN ", " LEFT OUTER JOIN ", " RIGHT OUTER JOIN ", " FULL OUTER JOIN "};
        if (!text.isEmpty())
            text += QString::fromLatin1(words[kind]);
        text += u'"' + table->Name() + u'"';
    }
    return text;
}

// "A", "B" and "C".
QString TableNames(const QList<TDSTable*>& Tables)
{
    QStringList names;
    for (const TDSTable* table : Tables)
        names << u'"' + table->Name() + u'"';
    const QString last = names.takeLast();
    return names.isEmpty() ? last : names.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

}  // namespace

void TSQLRowReader::CheckJoins() const
{
    const TRTableList joined = JoinedTables();
    QList<TDSTable*> dropped;
    for (TDSTable* table : FStated)
        if (joined.IndexOfTable(table) < 0 && !dropped.contains(table))
            dropped << table;
    QList<TDSTable*> added;
    for (const TResultTable& entry : joined)
        if (!FStated.contains(entry.Table))
            added << entry.Table;
    if (!dropped.isEmpty())
        throw EZQueryPanelError::Create(qpeTablesNotJoined, TableNames(dropped));
    if (!added.isEmpty())
        throw EZQueryPanelError::Create(qpeTablesNotNamed, TableNames(added));
    QList<const TDSLink*> listed;
    bool outer = false;
    for (const TResultTable& entry : joined) {
        const TDSLink* link = entry.Link;
        if (!link || link->Table1() == link->Table2())
            continue;
        const TSQLTable* later = FTables[LaterIndex(link)];
        if (later->JoinKind() == sjkListed)
            listed << link;
        else if (!IsLinkCondition(later->On(), link))
            throw EZQueryPanelError::Create(qpeJoinConditionNotRead, later->Name(), later->OnText(),
                link->Table1()->Name(), link->Table2()->Name(), link->GetJoinCondition(1));
        const std::optional<TLinkType> stated = StatedJoin(link);
        if (stated != link->LinkType())
            throw EZQueryPanelError::Create(qpeJoinWouldChange, link->Table1()->Name(),
                link->Table2()->Name(), JoinText(stated, link), JoinText(link->LinkType(), link));
        outer = outer || link->LinkType() != ltInner;
    }
    // A join condition in WHERE that joins no listed table would be lost with the records it drops.
    for (auto written = FWrittenJoins.cbegin(); written != FWrittenJoins.cend(); ++written)
        if (!listed.contains(written.key()))
            throw EZQueryPanelError::Create(qpeJoinConditionInWhere, written->Text);
    if (outer)
        CheckJoinGrouping(joined);
}

bool TSQLRowReader::CheckGrouping(const TZParserResult& Statement) const
{
    const TRFieldList& fields = FPanel->QResult()->ResultFields();
    const bool selectAll = fields.JustSorting();
    bool totals = Statement.Having()->Nodes().Count() > 0;
    for (const TResultField* field : fields)
        totals = totals || (!selectAll && field->IsAggregate());
    QStringList written;
    QSet<QString> query;
    QSet<QString> selected;
    for (const TResultField* field : fields) {
        const QString expression = field->GetExpression();
        selected << GroupKey(expression);
        if (totals && !selectAll && !field->IsAggregate()) {
            written << expression;
            query << GroupKey(expression);
        }
    }
    QSet<QString> stated;
    TRFieldList scratch(FModel);
    for (const QString& item : Statement.GroupBy())
        stated << StatedGroupKey(item, Statement.ResultFields(), scratch);
    if (stated == query)
        return false;
    if (!totals && !selectAll && fields.Count() > 0 && stated == selected)
        return true;
    throw EZQueryPanelError::Create(
        qpeGroupingWouldChange, GroupingText(Statement.GroupBy()), GroupingText(written));
}

void TSQLRowReader::CheckJoinGrouping(const TRTableList& Joined) const
{
    TJoinChain stated;
    qsizetype listed = 0;
    for (qsizetype i = 0; i < FTables.Count(); ++i) {
        stated.append({FStated[i], FTables[int(i)]->JoinKind(), nullptr});
        listed += i > 0 && FTables[int(i)]->JoinKind() == sjkListed ? 1 : 0;
    }
    if (listed == FTables.Count() - 1)
        return;
    TJoinChain written;
    for (const TResultTable& entry : Joined) {
        const TDSTable* partner = nullptr;
        if (entry.Link) {
            partner = entry.Link->Table1() == entry.Table ? entry.Link->Table2() : entry.Link->Table1();
            const qsizetype later = LaterIndex(entry.Link);
            stated[later].Partner = FStated[later] == partner ? entry.Table : partner;
        }
        TSQLJoinKind kind = sjkInner;
        if (entry.Link && entry.Link->LinkType() != ltInner) {
            const bool side2 = entry.Link->Table2() == entry.Table;
            const TLinkType type = entry.Link->LinkType();
            kind = type == ltFull ? sjkFull : (type == ltLeft) == side2 ? sjkLeft : sjkRight;
        }
        written.append({entry.Table, kind, partner});
    }
    // Joins that each keep the tables before them, inner or left, the first one also right, select
    // the same records in every order that joins each table after the one its link names: the
    // links' kinds were compared above.
    const auto keepsEarlier = [](const TJoinChain& Chain) {
        for (qsizetype i = 1; i < Chain.size(); ++i)
            if (Chain[i].Kind != sjkInner && Chain[i].Kind != sjkLeft && (i > 1 || Chain[i].Kind != sjkRight))
                return false;
        return true;
    };
    if (listed == 0 && keepsEarlier(stated) && keepsEarlier(written))
        return;
    if (listed > 0 || JoinTreeKey(stated) != JoinTreeKey(written))
        throw EZQueryPanelError::Create(
            qpeJoinsGroupedOtherwise, JoinChainText(stated), JoinChainText(written));
}

qsizetype TSQLRowReader::LaterIndex(const TDSLink* Link) const
{
    return std::max(FStated.indexOf(Link->Table1()), FStated.indexOf(Link->Table2()));
}

TRTableList TSQLRowReader::JoinedTables() const
{
    TRTableList joined;
    const auto join = [&](TDSTable* Table) { joined.AddTableWithPath(Table, *FModel); };
    if (TDSTable* main = FPanel->ResolveMainTable())
        join(main);
    for (const TResultField* field : FPanel->QResult()->ResultFields())
        for (const TDSField* bound : field->Fields())
            for (TDSTable* table : bound->Tables())
                join(table);
    const std::function<void(const TFilterBracket*)> rows = [&](const TFilterBracket* Bracket) {
        for (int i = 0; i < Bracket->Count(); ++i) {
            const TFilterRow* row = Bracket->Rows(i);
            if (row->IsBracketNode())
                rows(static_cast<const TFilterBracket*>(row));
            else
                for (TDSTable* table : row->GetTables())
                    join(table);
        }
    };
    rows(FPanel->Root());
    return joined;
}

std::optional<TLinkType> TSQLRowReader::StatedJoin(const TDSLink* Link) const
{
    const qsizetype later = LaterIndex(Link);
    const bool side2 = FStated[later] == Link->Table2();
    switch (FTables[int(later)]->JoinKind()) {
    case sjkListed:
        break;
    case sjkInner:
        return ltInner;
    case sjkLeft:
        return side2 ? ltLeft : ltRight;
    case sjkRight:
        return side2 ? ltRight : ltLeft;
    case sjkFull:
        return ltFull;
    }
    const auto written = FWrittenJoins.constFind(Link);
    if (written == FWrittenJoins.cend() || written->Marks.contains(-1))
        return std::nullopt;
    // Oracle marks the side whose rows may be missing, on every pair alike.
    const int marks = written->Marks.first();
    if (std::any_of(written->Marks.begin(), written->Marks.end(), [&](int m) { return m != marks; }))
        return std::nullopt;
    switch (marks) {
    case 0:
        return ltInner;
    case 1:
        return ltRight;
    case 2:
        return ltLeft;
    default:
        return std::nullopt;
    }
}

bool TSQLRowReader::TakeJoinCondition(const TSQLConditionNode* Node)
{
    QList<const TSQLCondition*> terms;
    if (!JoinTerms(Node, terms))
        return false;
    QList<std::tuple<const TDSLink*, int, int>> pairs;
    for (const TSQLCondition* term : terms) {
        const TDSLink* link = nullptr;
        int marks = 0;
        const int pair = LinkPair(term, link, marks);
        if (pair < 0)
            return false;
        pairs.append({link, pair, marks});
    }
    for (const auto& [link, pair, marks] : pairs) {
        TWrittenJoin& written = FWrittenJoins[link];
        if (written.Marks.isEmpty()) {
            written.Marks.fill(-1, link->FldName1().size());
            written.Text = terms.first()->GetText();
        }
        written.Marks[pair] = marks;
    }
    return true;
}

bool TSQLRowReader::IsLinkCondition(const TSQLBracket* On, const TDSLink* Link) const
{
    QList<const TSQLCondition*> terms;
    if (!On || !JoinTerms(On, terms) || terms.size() != Link->FldName1().size())
        return false;
    QList<bool> found(terms.size(), false);
    for (const TSQLCondition* term : terms) {
        int marks = 0;
        const TDSLink* link = Link;
        const int pair = LinkPair(term, link, marks);
        if (pair < 0 || marks != 0 || found[pair])
            return false;
        found[pair] = true;
    }
    return true;
}

int TSQLRowReader::LinkPair(const TSQLCondition* Term, const TDSLink*& Link, int& Marks) const
{
    if (Term->Not() || Term->HasSubQuery())
        return -1;
    if (FLinkPairs.isEmpty()) {
        for (int i = 0; i < FModel->GetLinkCount(); ++i) {
            const TDSLink* link = FModel->GetLink(i);
            for (int n = 0; n < link->FldName1().size(); ++n)
                FLinkPairs.append({link, n, LinkOperandKey(link->Table1(), link->FldName1()[n]),
                    FieldKey(link->Operators().value(n)),
                    LinkOperandKey(link->Table2(), link->FldName2().value(n))});
        }
    }
    bool leftMark = false;
    bool rightMark = false;
    const QString left = OperandKey(Term->LeftExpr(), leftMark);
    const QString right = OperandKey(Term->RightExpr(), rightMark);
    static const QHash<QString, QString> turned {{QStringLiteral("<"), QStringLiteral(">")},
        {QStringLiteral(">"), QStringLiteral("<")}, {QStringLiteral("<="), QStringLiteral(">=")},
        {QStringLiteral(">="), QStringLiteral("<=")}};
    const QString& op = Term->Operator();
    for (const TLinkPair& pair : FLinkPairs) {
        if (Link && pair.Link != Link)
            continue;
        if (left == pair.Key1 && right == pair.Key2 && op == pair.Operator)
            Marks = (leftMark ? 1 : 0) | (rightMark ? 2 : 0);
        else if (right == pair.Key1 && left == pair.Key2 && turned.value(op, op) == pair.Operator)
            Marks = (rightMark ? 1 : 0) | (leftMark ? 2 : 0);
        else
            continue;
        Link = pair.Link;
        return pair.Index;
    }
    return -1;
}

QString TSQLRowReader::LinkOperandKey(const TDSTable* Table, const QString& Name)
{
    if (Name.startsWith(QStringLiteral("val:")))
        return JoinKey(Name.mid(4));
    const QString field = Name.startsWith(QStringLiteral("fld:")) ? Name.mid(4) : Name;
    return FieldKey(Table->Alias()) + u'.' + FieldKey(field);
}

QString TSQLRowReader::OperandKey(const QString& Text, bool& Marked) const
{
    QString key = FieldKey(Text);
    Marked = key.endsWith(QStringLiteral("(+)"));
    if (Marked)
        key.chop(3);
    key = JoinKey(key);
    qsizetype dot = -1;
    bool quoted = false;
    for (qsizetype i = 0; i < key.size(); ++i) {
        if (key[i] == u'"')
            quoted = !quoted;
        else if (key[i] == u'.' && !quoted)
            dot = i;
    }
    if (dot <= 0)
        return key;
    const QString prefix = Unquoted(key.left(dot));
    const QString column = Unquoted(key.mid(dot + 1));
    for (qsizetype i = 0; i < FTables.Count(); ++i) {
        const TSQLTable* table = FTables[int(i)];
        if (prefix == FieldKey(UnquoteStr(table->Alias(), u'"')) || prefix == FieldKey(table->Name()))
            return FieldKey(FStated[i]->Alias()) + u'.' + column;
    }
    return prefix + u'.' + column;
}

QString TSQLRowReader::Unquoted(const QString& Name) const
{
    const TSQLFormats& formats = FModel->SQLFormats();
    if (Name.size() >= 2
        && ((Name.front() == u'"' && Name.back() == u'"')
            || (Name.front() == formats.QuoteSymbol1() && Name.back() == formats.QuoteSymbol2())))
        return Name.mid(1, Name.size() - 2);
    return Name;
}

QString TSQLRowReader::StatedGroupKey(
    const QString& Item, const TSQLResultFieldList& Selected, TRFieldList& Scratch) const
{
    const TRFieldList& fields = FPanel->QResult()->ResultFields();
    const QString item = Unbracketed(Item);
    const QString unmatched = u'\n' + item;
    if (int position = 0; rtl::TryStrToInt(item, position))
        return position >= 1 && position <= fields.Count() && !fields.JustSorting()
            ? GroupKey(fields[position - 1]->GetExpression())
            : unmatched;
    const TResultField* made = Scratch.AddFieldFromSQL(QString(), Qualified(ModelColumnNames(item)), 0, 0);
    const QString column
        = made->Fields().Contains(FModel->PlaceholderField()) ? QString() : GroupKey(made->GetExpression());
    const int alias = fields.JustSorting() ? -1 : Selected.IndexOfAlias(UnquoteStr(item, u'"'));
    if (alias < 0 || alias >= fields.Count())
        return column.isEmpty() ? unmatched : column;
    const QString aliased = GroupKey(fields[alias]->GetExpression());
    return column.isEmpty() || column == aliased ? aliased : unmatched;
}
