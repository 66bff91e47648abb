#pragma once

#include <QChar>
#include <QHash>
#include <QString>
#include <QStringList>

class TZCustomDBStructure;

// What the statement check needs to know of the data model.
struct TStatementContext {
    // The model's identifier quotes, besides "", [] and ``.
    QChar QuoteOpen = u'"';
    QChar QuoteClose = u'"';
    // The tables that have a column, by the column's name; names in lower case.
    QHash<QString, QStringList> ColumnTables;
    // The name of each table by its alias and its SQL name as well.
    QHash<QString, QString> Tables;

    static TStatementContext Of(const TZCustomDBStructure& Model);
};

// Refuses, with an EZQueryPanelError naming the clause and showing both forms, a statement that the
// query read from it writes otherwise (Written) than in one of the spellings that select the same
// records: the one place that says which statements read back.
void CheckStatementKept(
    const QStringList& Statement, const QStringList& Written, const TStatementContext& Context);
