#pragma once

#include "core/model/dbstructure.h"
#include "querypanel/parser/sqlparser.h"
#include "querypanel/query/resulttables.h"
#include "querypanel/query/sqloptions.h"

#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <optional>

class TFilterBracket;
class TRFieldList;
class TSimpleCond;
class TSQLParam;
class TZQueryPanel;

// Shared by the files that read SQL back into the panel, defined in sqlrowreader.cpp but for Folded,
// ASCII letters in lower case: inline, as it is asked of each character of each template tried.
inline QChar Folded(QChar C)
{
    return C >= u'A' && C <= u'Z' ? QChar(C.unicode() + 32) : C;
}
const QRegularExpression& ToDateCall();
QStringList SQLListTexts(const QString& List);
// An SQL expression as looked up and compared: names and keywords in lower case, without the blanks
// between them and, unless Brackets, without brackets; a string literal exactly as written, since its
// blanks and letter case are part of its value.
QString FieldKey(const QString& Expression, bool Brackets = true);

// Builds result fields and rows of one panel from a parsed statement. Reading lives in
// sqlrowreader.cpp; the checks that the joins and the grouping read back alike in sqljoinchecks.cpp.
class TSQLRowReader {
public:
    TSQLRowReader(TZQueryPanel* Panel, const TSQLTableList& Tables);

    // Every table must be one of the model's, named as the query names it, and the panel's main
    // table one of them: the query always reads from it, so a statement without it would come back
    // over other rows.
    void CheckTables();

    void ReadResultFields(const TSQLResultFieldList& Fields);

    // The root holds the rows of WHERE and the aggregate rows of HAVING, from which the query
    // writes both clauses again. The two share the root's link type when it is "all" or "none" of
    // both; otherwise the root takes "all" and a clause of another link type keeps it in a bracket
    // of its own.
    void ReadRoot(TFilterBracket* Root, TSQLBracket* Where, TSQLBracket* Having);

    // The query read back joins its main table and the tables its fields and rows need, over the
    // model's links; the statement must join the same tables, each as the model's link joins it, or
    // the query would select other records than the statement.
    void CheckJoins() const;

    // The query groups by its result fields that are not totals when a result field or a condition is
    // on totals, and never else; a statement that groups otherwise selects other records. A GROUP BY
    // over exactly the selected columns with no total selects each of their combinations once, as
    // DISTINCT does: such a statement reads as DISTINCT, which the answer says.
    bool CheckGrouping(const TZParserResult& Statement) const;

private:
    // The nodes of one clause under the bracket that gives their link type.
    struct TClause {
        TSQLBracket* Bracket;
        QList<TSQLConditionNode*> Nodes;
        bool Having;
        TFilterLinkType LinkType() const;
    };

    // An outer join keeps its rows only as the tables are grouped round it: the statement's joins must
    // group the tables as the query writes them. Listed tables are grouped by their conditions alone.
    void CheckJoinGrouping(const TRTableList& Joined) const;

    qsizetype LaterIndex(const TDSLink* Link) const;

    // The tables in the order the query joins them: the main table, then those of the result fields
    // and of the rows, each with the tables on the model's path to it from the first.
    TRTableList JoinedTables() const;

    // How the statement joins the tables of Link: by the JOIN word of the later of the two, or,
    // when it lists that one, by the link's join condition in WHERE, with outer-join marks or
    // without; none without that condition.
    std::optional<TLinkType> StatedJoin(const TDSLink* Link) const;

    // WHERE without the join conditions that SQL1 and Oracle put first in it; a single bracket left
    // over is the clause itself. A join holds for every row: a comparison that is negated or one of
    // alternatives is a condition, never the join.
    TClause WhereClause(TSQLBracket* Where);

    void ReadClause(TFilterBracket* Bracket, const TClause& Clause);

    void ReadNodes(TFilterBracket* Bracket, const TClause& Clause);

    // A comparison, or comparisons joined by "and", each a pair of one of the model's links written as
    // its join condition; the pairs are noted for their links, with Oracle's outer-join marks.
    bool TakeJoinCondition(const TSQLConditionNode* Node);

    // Whether an ON condition is Link's join condition: its pairs, each once, in any order, and
    // nothing else.
    bool IsLinkCondition(const TSQLBracket* On, const TDSLink* Link) const;

    // The pair of a link that Term writes, its operands in either order, or -1; Link, when given, is
    // the only link looked at, and otherwise gets the link found. Marks gets the sides that bear
    // Oracle's outer-join mark: 1 for the first table's, 2 for the second's.
    int LinkPair(const TSQLCondition* Term, const TDSLink*& Link, int& Marks) const;

    // An operand of a link as compared: a column as its table's alias and its name, lower case and
    // unquoted, or a value as JoinKey gives it.
    static QString LinkOperandKey(const TDSTable* Table, const QString& Name);

    // An operand of the statement as compared: a column through a table of the FROM clause, named
    // as the statement names it, as LinkOperandKey gives the model's; Marked for Oracle's "(+)".
    QString OperandKey(const QString& Text, bool& Marked) const;

    QString Unquoted(const QString& Name) const;

    // A bare column belongs to the first table of the statement; an expression stays as written.
    QString Qualified(const QString& Name) const;

    TDSField* FindField(const QString& Name);

    // A column named through a table as the statement names it ("Order Details".Quantity) is the
    // model's column of that table, which the model writes with the table's alias.
    TDSField* FindThroughStatementTable(const QString& Name);

    // What a GROUP BY item groups by, as the query's key of a result field: a position in the select
    // list, a column or an expression read as a result field is, or an alias of the select list. A
    // name that is both an alias and a column of another expression is read differently by the
    // dialects and matches nothing; so does an item the model cannot express.
    QString StatedGroupKey(
        const QString& Item, const TSQLResultFieldList& Selected, TRFieldList& Scratch) const;

    // Column prefixes that name a table of the statement in identifier quotes ("Order Details".Quantity,
    // or in the model's own quotes) written as the model writes them, with the table's alias; string
    // literals stay as they are.
    QString ModelColumnNames(const QString& Expression) const;

    // The model's table of the statement's table named Alias (its alias, or its name when it has none).
    TDSTable* StatementTable(const QString& Alias) const;

    TDSTable* ModelTable(const QString& Name) const;

    [[noreturn]] void MissingField(const QString& Expression) const;

    // A row on a total stands where the query writes it into HAVING: in the root or in a bracket
    // of the root; every other row stands where it goes into WHERE.
    void ReadCondition(TFilterBracket* Bracket, const TSQLCondition* Condition, bool Having);

    // A name the statement uses again stands for the parameter it named first.
    void NameParam(TSQLParam* Param, const QString& SQLName);

    QString ValueText(const TSimpleCond* Row, const TDSOperator* Op, int N, const QString& Value) const;

    TZQueryPanel* FPanel;
    TZCustomDBStructure* FModel;
    const TSQLTableList& FTables;
    QHash<QString, TDSField*> FFields;
    // The links whose join conditions WHERE holds: the marks of each pair (-1 for a pair WHERE
    // lacks) and the condition as written.
    struct TWrittenJoin {
        QList<int> Marks;
        QString Text;
    };
    QHash<const TDSLink*, TWrittenJoin> FWrittenJoins;
    // Each pair of each link of the model, its operands as OperandKey gives them.
    struct TLinkPair {
        const TDSLink* Link;
        int Index;
        QString Key1;
        QString Operator;
        QString Key2;
    };
    mutable QList<TLinkPair> FLinkPairs;
    // The model's table of each table of the FROM clause.
    QList<TDSTable*> FStated;
    // The panel's parameter name for each name of the statement, lower-cased.
    QHash<QString, QString> FParamNames;
};
