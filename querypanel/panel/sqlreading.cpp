// SQL text back into the panel: a parsed SELECT statement read into result fields and rows by the
// row reader (sqlrowreader.h), each sub-query through a hidden panel of its own.

#include "querypanel/panel/sqlrowreader.h"

#include "core/base/zstrings.h"
#include "querypanel/panel/filtercond.h"
#include "querypanel/panel/querypanel.h"
#include "querypanel/parser/sqlparser.h"
#include "querypanel/query/queryerrors.h"
#include "querypanel/query/queryresult.h"
#include "querypanel/query/querytextlines.h"
#include "querypanel/query/statementcheck.h"
#include "rtl/stringlist.h"

#include <QRegularExpression>
#include <QScopedValueRollback>

#include <algorithm>
#include <memory>

namespace {

// How many levels of sub-queries the conditions of a stored query text hold, each level's text a
// value of the one above; past Limit the deeper texts are not unpacked.
int NestedSubQueries(const QStringList& Lines, int Limit)
{
    QStringList main;
    ReadIniSection(0, Lines, QStringLiteral("Main"), main);
    const querytext::TextCodec codec {StrToBoolDef(rtl::StringList(main).Values(querytext::EscapedKey))};
    static const QString key = QStringLiteral("SubQuery=");
    int depth = 0;
    // The reader takes the first SubQuery of a row's section.
    bool inRow = false;
    for (const QString& line : Lines) {
        if (line.startsWith(u'[')) {
            inRow = line.startsWith(QStringLiteral("[Row"), Qt::CaseInsensitive);
            continue;
        }
        if (!inRow || !line.startsWith(key, Qt::CaseInsensitive))
            continue;
        inRow = false;
        rtl::StringList inner;
        inner.SetCommaText(codec.Get(line.mid(key.size())));
        if (inner.isEmpty())
            continue;
        depth = std::max(depth, Limit == 0 ? 1 : 1 + NestedSubQueries(inner, Limit - 1));
        if (depth > Limit)
            break;
    }
    return depth;
}

}  // namespace

void TZQueryPanel::SubQueryToQueryText(const QString& SQLText, QStringList& Lines)
{
    // Refused on the way down, before any level's text is written.
    if (FSubQueryLevel >= MaxSubQueryDepth)
        throw EZQueryPanelError::Create(qpeSubQueriesTooDeep, MaxSubQueryDepth);
    auto hidden = std::make_unique<TZQueryPanel>(parentWidget());
    hidden->hide();
    hidden->SetSaveTitles(false);
    hidden->SetDbStruct(FDbStruct);
    hidden->SetSQLOptions(FSQLOptions);
    hidden->SetSQLSyntax(FSQLSyntax);
    hidden->SetSubQueryLevel(FSubQueryLevel + 1);
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    hidden->LoadFromSQL(SQLText.split(lineBreak));
    // The sub-query dialog makes no parameters, and the query numbers its own without looking into
    // sub-queries: one there would be a second parameter of the same name.
    if (hidden->QResult()->Params().Count() > 0)
        throw EZQueryPanelError::Create(qpeParamInSubQuery, SQLText);
    rtl::StringList text;
    hidden->SaveToStrings(text);
    Lines = text;
}

void TZQueryPanel::CheckSubQueryNesting(const TFilterCond* Condition) const
{
    if (Condition->SubQuery().isEmpty())
        return;
    const int below = MaxSubQueryDepth - FSubQueryLevel - 1;
    if (below < 0 || NestedSubQueries(Condition->SubQuery(), below) > below)
        throw EZQueryPanelError::Create(
            qpeStoredSubQueriesTooDeep, Condition->Path().chopped(1), MaxSubQueryDepth);
}

void TZQueryPanel::LoadFromSQL(const QStringList& Lines)
{
    RequireDbStruct();
    // The whole statement is read and its tables checked before the panel changes.
    TZSQLParser parser;
    parser.SetSQL(Lines);
    parser.Parse();
    TZParserResult& statement = parser.Result();
    TSQLRowReader reader(this, statement.Tables());
    reader.CheckTables();

    const bool wasActive = FActive;
    const bool modified = FModified;
    const TQueryProcess state = FProcessState;
    const bool reading = FReadingRows;
    // What the panel held, put back when the statement cannot be read; an empty query is its root's
    // link type and the sorting flag.
    const bool empty
        = FRoot->Count() == 0 && FQResult->ResultFields().Count() == 0 && FQResult->Params().Count() == 0;
    rtl::StringList saved;
    if (!empty)
        SaveToStrings(saved);
    const TFilterLinkType rootLinkType = FRoot->LinkType();
    const bool justSorting = FQResult->ResultFields().JustSorting();
    const TSQLOptions options = FSQLOptions;
    FModified = modified;
    FProcessState = qpLoading;
    FReadingRows = true;
    try {
        Deactivate();
        Clear();
        // The statement says whether its rows are distinct; the panel's other options stay.
        constexpr TSQLOptions distinct {soSelectDistinct};
        SetSQLOptions(statement.Distinct() ? options + distinct : options - distinct);
        reader.ReadResultFields(statement.ResultFields());
        reader.ReadRoot(FRoot, statement.Root(), statement.Having());
        reader.CheckJoins();
        if (reader.CheckGrouping(statement))
            SetSQLOptions(FSQLOptions + distinct);
        EndReadingRows(reading);
        // The query read must write the statement again, but for spellings that select alike, with
        // its columns named as Build Query names them: a name the statement wrote after a column
        // without AS stays in the expression, where the column's alias would follow it.
        FQResult->ResultFields().UpdateAliases();
        {
            const QScopedValueRollback building(FActive, true);
            FQResult->BuildQuery();
        }
        CheckStatementKept(Lines, FQResult->GetSQL(), TStatementContext::Of(*FDbStruct));
        FProcessState = state;
        SetActive(wasActive);
    } catch (...) {
        FProcessState = qpLoading;
        FReadingRows = true;
        if (FActive)
            Deactivate();
        Clear();
        if (empty) {
            FRoot->SetLinkType(rootLinkType);
            FQResult->ResultFields().SetJustSorting(justSorting);
        } else {
            try {
                LoadFromStrings(saved);
            } catch (...) {
                Clear();
            }
        }
        SetSQLOptions(options);
        EndReadingRows(reading);
        FProcessState = state;
        FModified = modified;
        try {
            SetActive(wasActive);
        } catch (...) {
        }
        throw;
    }
    Changed();
    ParamListChanged();
}
