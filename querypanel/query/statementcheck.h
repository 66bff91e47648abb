#pragma once

#include <QChar>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QStringView>

class TZCustomDBStructure;

// What the statement check needs to know of the data model; names are held as the check compares
// them (NameKey: lower case, without quotes, hashed).
struct TStatementContext {
    // The model's identifier quotes, besides "", [] and ``.
    QChar QuoteOpen = u'"';
    QChar QuoteClose = u'"';
    // The tables that have a column, by the column's name.
    QHash<quint64, QList<quint64>> ColumnTables;
    // The name of each table by its alias as well.
    QHash<quint64, quint64> Tables;

    static quint64 NameKey(QStringView Name);
    void AddTable(QStringView Name, QStringView Alias);
    void AddColumn(QStringView Table, QStringView Column);
    static TStatementContext Of(const TZCustomDBStructure& Model);
};

// Refuses, with an EZQueryPanelError naming the clause and showing both forms, a statement that the
// query read from it writes otherwise (Written) than in one of the spellings that select the same
// records: the one place that says which statements read back.
void CheckStatementKept(
    const QStringList& Statement, const QStringList& Written, const TStatementContext& Context);
