#include "core/gate/dbgate.h"
#include "core/model/dbstructure.h"
#include "querypanel/panel/filtercond.h"
#include "querypanel/panel/querypanel.h"
#include "querypanel/panel/subquerydialog.h"
#include "querypanel/query/queryresult.h"
#include "rtl/datetime.h"
#include "rtl/exception.h"
#include "rtl/formatsettings.h"
#include "rtl/numbers.h"
#include "rtl/textfile.h"
#include "tests/querypanel/controls/hostwindow.h"
#include "tests/querypanel/panel/samplepanel.h"
#include "tests/querypanel/query/psql.h"

#include <QLineEdit>
#include <QMap>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using samplepanel::AppDir;

// The sample model with a total of the freight, and a panel over it composed through the panel's own
// operations.
class PanelSQLTest : public samplepanel::SamplePanelTest {
protected:
    void SetUp() override
    {
        SamplePanelTest::SetUp();
        if (HasFatalFailure())
            return;
        const int total = Model.AddField(zfkVirtual, "sum(Orders.Freight)", nullptr, "Total freight");
        Model.Fields()[total]->SetFieldType(ftFloat);
        Model.Fields()[total]->ResetOperators();
        // Templates with a doubled apostrophe before the value, and with the condition's table.
        Model.AddOperator("ItsEqual", "is it's", EqualityTypes, {}, "@f = 'it''s @1'");
        Model.AddOperator("IsLargest", "is the largest", OrderingTypes, {}, "@f = (select max(@f) from @t)");
        // The condition's table named in FROM under an alias of the template's own, and in a literal.
        Model.AddOperator("InDiscounted", "is discounted", OrderingTypes, {},
            "@f in (select x.Quantity from @t x where x.Discount > 0)");
        Model.AddOperator(
            "AboveInTable", "is above", OrderingTypes, {}, "@f > @1 and '@t' = 'Order Details'");
        Panel.resize(700, 400);
        Panel.SetDbStruct(&Model);
        Panel.Activate();
    }

    TSimpleCond* Cond(const QString& FieldName, const QString& Operator, const QString& Value1 = QString(),
        const QString& Value2 = QString(), TFilterBracket* Bracket = nullptr)
    {
        TFilterBracket* bracket = Bracket ? Bracket : Panel.Root();
        auto* row = static_cast<TSimpleCond*>(bracket->Panel()->AddCondition(bracket));
        row->SetField(Field(FieldName));
        row->SetOperator(Model.OperatorByName(Operator));
        if (!Value1.isEmpty())
            row->SetValue(1, Value1);
        if (!Value2.isEmpty())
            row->SetValue(2, Value2);
        return row;
    }
    TResultField* Result(const QString& Formula, const QString& FieldName, int Sorting = 0)
    {
        TResultField* field
            = Panel.QResult()->ResultFields().AddField(Formula, {Field(FieldName)}, FieldName);
        field->SetSorting(Sorting);
        return field;
    }
    void LinkType(const QString& Table1, TLinkType Type)
    {
        for (int i = 0; i < Model.GetLinkCount(); ++i)
            if (Model.GetLink(i)->Table1()->Name() == Table1)
                Model.GetLink(i)->SetLinkType(Type);
    }
    QString Build(TSQLSyntax Syntax)
    {
        Panel.SetSQLSyntax(Syntax);
        Panel.BuildQuery();
        return Panel.QResult()->GetSQL().join(u'\n');
    }
    // The gate runs text only: statements with parameters run through Qt SQL on the same file,
    // each parameter bound to its value in its format.
    int CountBound(const QString& SQL)
    {
        int count = -1;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "panelsql");
            db.setDatabaseName(AppDir + "/dmodels/nwind/nwind.sqlite");
            EXPECT_TRUE(db.open());
            QSqlQuery query(db);
            EXPECT_TRUE(query.prepare("SELECT count(*) FROM (" + SQL + ")")) << SQL.toStdString();
            for (const TSQLParam* param : Panel.QResult()->Params())
                query.bindValue(":" + param->Name(), QString(param->VFormat()).replace("@v", param->Value()));
            if (query.exec() && query.next())
                count = query.value(0).toInt();
            else
                ADD_FAILURE() << SQL.toStdString() << "\n" << query.lastError().text().toStdString();
        }
        QSqlDatabase::removeDatabase("panelsql");
        return count;
    }

    // The sample's tables with their own types (MONEY kept: PostgreSQL writes it "$102.50") and the
    // rows of the database the build made, once a run; and the same in the schema psql::NumberMoney
    // with MONEY as a number, for the statements that compare it with one. The sample script is
    // written for SQLite (it keeps texts longer than their VARCHAR, and it makes its rows with
    // SQLite's own functions).
    // Skips the test without a cluster (run under pg_virtualenv).
    void LoadSampleIntoPostgreSQL()
    {
        if (!psql::HasCluster())
            GTEST_SKIP() << "no PostgreSQL cluster (run under pg_virtualenv)";
        static bool loaded = false;
        if (loaded)
            return;
        const QString source
            = rtl::ReadTextFile(QStringLiteral(NUV_SOURCE_DIR) + "/samples/dmodels/nwind/nwind.sql");
        QString tables;
        auto creates = QRegularExpression("CREATE TABLE [^;]*;").globalMatch(source);
        while (creates.hasNext())
            tables += creates.next().captured() + "\n";
        tables.replace(QRegularExpression("VARCHAR\\(\\d+\\)"), "TEXT");
        QString rows;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "panelsql");
            db.setDatabaseName(AppDir + "/dmodels/nwind/nwind.sqlite");
            ASSERT_TRUE(db.open());
            for (const QString& table : db.tables(QSql::Tables)) {
                QSqlQuery query(db);
                ASSERT_TRUE(query.exec("SELECT * FROM \"" + table + "\""));
                while (query.next()) {
                    QStringList values;
                    for (int i = 0; i < query.record().count(); ++i) {
                        const QVariant value = query.value(i);
                        values << (value.isNull() ? QStringLiteral("NULL")
                                                  : "'" + value.toString().replace("'", "''") + "'");
                    }
                    rows += "INSERT INTO \"" + table + "\" VALUES (" + values.join(", ") + ");\n";
                }
            }
        }
        QSqlDatabase::removeDatabase("panelsql");
        // SQLite keeps the names as written; PostgreSQL folds the unquoted ones of the tables.
        rows.replace(QRegularExpression("INSERT INTO \"([A-Za-z]+)\""), "INSERT INTO \\1");
        const QString script = tables + rows + "CREATE SCHEMA " + psql::NumberMoney + ";\nSET search_path TO "
            + psql::NumberMoney + ";\n" + QString(tables).replace("MONEY", "DOUBLE PRECISION") + rows;
        QTemporaryFile file;
        ASSERT_TRUE(file.open());
        file.write(script.toUtf8());
        file.flush();
        bool ok = false;
        psql::Run({}, ok, file.fileName());
        ASSERT_TRUE(ok);
        loaded = true;
    }

    // Number patterns ("contains", "starts with") built over the sample, each with the orders it
    // must find: those whose number, written in its digits, holds the typed text (".5" in 102.5,
    // "00" in 10300). Ids runs a statement and gives its OrderIDs in order.
    void ExpectTheOrdersWhoseDigitsMatch(const std::function<QStringList(const QString&)>& Ids)
    {
        QMap<int, QString> freight;
        QMap<int, QString> number;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "panelsql");
            db.setDatabaseName(AppDir + "/dmodels/nwind/nwind.sqlite");
            ASSERT_TRUE(db.open());
            QSqlQuery rows(db);
            ASSERT_TRUE(rows.exec("SELECT OrderID, Freight FROM Orders"));
            while (rows.next()) {
                const int id = rows.value(0).toInt();
                number[id] = QString::number(id);
                if (rows.value(1).isNull())
                    continue;
                // An amount of cents, without the zeros no digit of the typed texts below needs.
                QString digits = QString::number(rows.value(1).toDouble(), 'f', 2);
                while (digits.endsWith(u'0'))
                    digits.chop(1);
                if (digits.endsWith(u'.'))
                    digits.chop(1);
                freight[id] = digits;
            }
        }
        QSqlDatabase::removeDatabase("panelsql");
        const struct {
            const char* Field;
            const char* Operator;
            QString Typed;
            const QMap<int, QString>& Digits;
        } cases[] = {
            // Written '%0.5%', which found 7 orders of the 83 whose freight holds ".5".
            {"Freight", "Contains", ".5", freight},
            {"Freight", "NotContains", ".5", freight},
            // PostgreSQL wrote a MONEY column "$102.50", which starts with no digit.
            {"Freight", "StartsWith", "102", freight},
            {"Freight", "StartsWith", "5", freight},
            // Written '%0%'.
            {"Order number", "Contains", "00", number},
            {"Order number", "NotStartsWith", "1025", number},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.Field) + " " + c.Operator + " " + c.Typed.toStdString());
            const QString op = c.Operator;
            QStringList expected;
            for (auto row = c.Digits.cbegin(); row != c.Digits.cend(); ++row) {
                const bool holds = op.endsWith("Contains") ? row.value().contains(c.Typed)
                                                           : row.value().startsWith(c.Typed);
                if (holds != op.startsWith("Not"))
                    expected << QString::number(row.key());
            }
            ASSERT_FALSE(expected.isEmpty());
            for (const TSQLSyntax syntax : {ssSQL2, ssSQL1}) {
                Panel.Clear();
                Cond(c.Field, c.Operator, c.Typed);
                const QString sql = Build(syntax);
                EXPECT_EQ(Ids(sql), expected) << sql.toStdString();
            }
        }
    }

    struct Case {
        const char* Name;
        std::function<void()> Compose;
        const char* Hand;
        bool OuterLink = false;
        bool Bound = false;
        // Compares Freight, MONEY in the sample, with a number, which PostgreSQL refuses.
        bool MoneyWithNumber = false;
    };
    std::vector<Case> Cases();
    // A fresh query: no rows, no result fields, the default options, the sample's aliases and inner
    // links.
    void Compose(const Case& C)
    {
        Panel.Clear();
        Panel.Root()->SetLinkType(fltAll);
        Panel.SetSQLOptions(DefaultSQLOptions);
        for (TDSTable* table : Model.Tables())
            table->SetAlias(table->Name());
        for (int i = 0; i < Model.GetLinkCount(); ++i)
            Model.GetLink(i)->SetLinkType(ltInner);
        C.Compose();
    }
};

std::vector<PanelSQLTest::Case> PanelSQLTest::Cases()
{
    return {
        {"equal", [&] { Cond("Ship country", "Equal", "Germany"); },
            "SELECT * FROM Orders WHERE ShipCountry = 'Germany'"},
        {"not equal", [&] { Cond("Ship country", "NotEqual", "Germany"); },
            "SELECT * FROM Orders WHERE ShipCountry <> 'Germany'"},
        {"less and greater",
            [&] {
                Cond("Freight", "LessThan", "50");
                Cond("Order number", "GreaterThan", "10300");
            },
            "SELECT * FROM Orders WHERE Freight < 50 AND OrderID > 10300", false, false, true},
        {"or-equal bounds",
            [&] {
                Cond("Freight", "LessOrEqual", "100.5");
                Cond("Freight", "GreaterOrEqual", "10");
            },
            "SELECT * FROM Orders WHERE Freight <= 100.5 AND Freight >= 10", false, false, true},
        {"null", [&] { Cond("Shipped date", "IsNull"); }, "SELECT * FROM Orders WHERE ShippedDate IS NULL"},
        {"starts with and contains",
            [&] {
                Panel.Root()->SetLinkType(fltAny);
                Cond("Ship country", "StartsWith", "Ger");
                Cond("Ship city", "Contains", "on");
            },
            "SELECT * FROM Orders WHERE ShipCountry LIKE 'Ger%' OR ShipCity LIKE '%on%'"},
        {"negated patterns",
            [&] {
                Cond("Ship country", "NotStartsWith", "U");
                Cond("Ship city", "NotContains", "a");
            },
            "SELECT * FROM Orders WHERE NOT ShipCountry LIKE 'U%' AND NOT ShipCity LIKE '%a%'"},
        // A number in a pattern was written bare, which dropped the pattern: Freight like 50.
        {"a number field that contains and starts with",
            [&] {
                Panel.Root()->SetLinkType(fltAny);
                Cond("Freight", "Contains", "50");
                Cond("Order number", "StartsWith", "1025");
            },
            "SELECT * FROM Orders WHERE Freight || '' LIKE '%50%' OR OrderID || '' LIKE '1025%'"},
        {"lists",
            [&] {
                Cond("Ship country", "InList", "Germany, France, \"United Kingdom\"");
                Cond("Order number", "NotInList", "10248,10249");
            },
            "SELECT * FROM Orders WHERE ShipCountry IN ('Germany','France','United Kingdom') AND OrderID NOT "
            "IN "
            "(10248,10249)"},
        {"between dates", [&] { Cond("Order date", "Between", "1/1/1997", "3/31/1997"); },
            "SELECT * FROM Orders WHERE OrderDate BETWEEN '1997-01-01' AND '1997-03-31'"},
        // A date list was stored as one date: the query could not be kept.
        {"a list of dates through the query text",
            [&] {
                Cond("Hire date", "InList", "5/1/1992,1/22/1996");
                rtl::StringList text;
                Panel.SaveToStrings(text);
                Panel.LoadFromStrings(text);
            },
            "SELECT * FROM Orders JOIN Employees USING (EmployeeID) WHERE Employees.HireDate IN "
            "('1992-05-01','1996-01-22')"},
        {"not between", [&] { Cond("Freight", "NotBetween", "10", "100"); },
            "SELECT * FROM Orders WHERE NOT Freight BETWEEN 10 AND 100", false, false, true},
        {"none of a nested bracket",
            [&] {
                TFilterBracket* bracket = Panel.AddBracket(Panel.Root());
                // A new bracket comes with a condition of its own; these rows stand alone.
                bracket->DeleteAllRows();
                bracket->SetLinkType(fltNone);
                Cond("Ship country", "Equal", "Germany", {}, bracket);
                Cond("Ship country", "Equal", "France", {}, bracket);
                Cond("Freight", "GreaterThan", "20");
            },
            "SELECT * FROM Orders WHERE NOT (ShipCountry = 'Germany' OR ShipCountry = 'France') AND Freight "
            "> 20",
            false, false, true},
        {"inner join over two tables", [&] { Cond("Country", "Equal", "Germany"); },
            "SELECT * FROM Orders JOIN Customers USING (CustomerID) WHERE Customers.Country = 'Germany'"},
        {"three tables on a path", [&] { Cond("Category", "Equal", "Beverages"); },
            "SELECT * FROM Orders JOIN \"Order Details\" d ON d.OrderID = Orders.OrderID JOIN Products p ON "
            "p.ProductID = d.ProductID JOIN Categories c ON c.CategoryID = p.CategoryID WHERE c.CategoryName "
            "= "
            "'Beverages'"},
        {"left link",
            [&] {
                LinkType("Employees", ltLeft);
                Cond("Employee city", "IsNull");
            },
            "SELECT * FROM Orders RIGHT JOIN Employees USING (EmployeeID) WHERE Employees.City IS NULL",
            true},
        {"right link",
            [&] {
                LinkType("Customers", ltRight);
                Cond("Company", "StartsWith", "A");
            },
            "SELECT * FROM Orders LEFT JOIN Customers USING (CustomerID) WHERE CompanyName LIKE 'A%'", true},
        {"right link beside an inner join",
            [&] {
                LinkType("Customers", ltRight);
                Cond("Company", "StartsWith", "A");
                Cond("Employee city", "Equal", "London");
            },
            "SELECT * FROM Orders LEFT JOIN Customers USING (CustomerID) JOIN Employees USING (EmployeeID) "
            "WHERE "
            "CompanyName LIKE 'A%' AND Employees.City = 'London'",
            true},
        {"full link",
            [&] {
                LinkType("Customers", ltFull);
                Cond("Company", "IsNull");
            },
            "SELECT * FROM Orders FULL JOIN Customers USING (CustomerID) WHERE CompanyName IS NULL", true},
        {"aggregates with HAVING",
            [&] {
                Result("@1", "Ship country", 1);
                Result("sum(@1)", "Freight");
                Cond("Total freight", "GreaterThan", "1000");
            },
            "SELECT ShipCountry FROM Orders GROUP BY ShipCountry HAVING sum(Freight) > 1000", false, false,
            true},
        {"HAVING without a total among the result fields",
            [&] {
                Result("@1", "Ship country", 1);
                Cond("Number of orders", "GreaterThan", "15");
            },
            "SELECT ShipCountry FROM Orders GROUP BY ShipCountry HAVING COUNT(OrderID) > 15"},
        {"aliases that are no plain words",
            [&] {
                Model.FindTable(tlName, "Customers")->SetAlias("Group");
                Model.FindTable(tlName, "Order Details")->SetAlias("T-2\"x");
                Cond("Country", "Equal", "Germany");
                Cond("Quantity", "GreaterThan", "100");
            },
            "SELECT * FROM Orders JOIN Customers USING (CustomerID) JOIN \"Order Details\" d ON d.OrderID = "
            "Orders.OrderID WHERE Customers.Country = 'Germany' AND d.Quantity > 100"},
        {"the condition's table in the template", [&] { Cond("Quantity", "IsLargest"); },
            "SELECT * FROM Orders JOIN \"Order Details\" d ON d.OrderID = Orders.OrderID WHERE d.Quantity = "
            "(SELECT max(Quantity) FROM \"Order Details\")"},
        {"the condition's table under the template's alias", [&] { Cond("Quantity", "InDiscounted"); },
            "SELECT * FROM Orders JOIN \"Order Details\" d ON d.OrderID = Orders.OrderID WHERE d.Quantity IN "
            "(SELECT Quantity FROM \"Order Details\" WHERE Discount > 0)"},
        {"the condition's table in a literal", [&] { Cond("Quantity", "AboveInTable", "50"); },
            "SELECT * FROM Orders JOIN \"Order Details\" d ON d.OrderID = Orders.OrderID WHERE d.Quantity > "
            "50"},
        {"a doubled apostrophe before the value",
            [&] {
                Panel.Root()->SetLinkType(fltAny);
                Cond("Order number", "ItsEqual", "10248");
                Cond("Ship country", "ItsEqual")->SetParamState(1, true);
                Panel.QResult()->Params()[0]->SetValue("x");
            },
            "SELECT * FROM Orders WHERE OrderID = 10248 OR ShipCountry = 'it''s x'", false, true},
        // Read back from hand-written SQL: GROUP BY by position and alias, GROUP BY over the selected
        // columns as DISTINCT, and columns after quoted table names.
        {"GROUP BY read back",
            [&] {
                Panel.LoadFromSQL({"SELECT Orders.ShipCountry AS Country, COUNT(Orders.OrderID) FROM Orders "
                                   "GROUP BY 1 HAVING COUNT(Orders.OrderID) > 15"});
            },
            "SELECT ShipCountry, COUNT(OrderID) FROM Orders GROUP BY ShipCountry HAVING COUNT(OrderID) > 15"},
        {"GROUP BY over the selected columns read back",
            [&] {
                Panel.LoadFromSQL({"SELECT Orders.ShipCity, Orders.ShipCountry FROM Orders GROUP BY "
                                   "ShipCountry, ShipCity"});
            },
            "SELECT ShipCity, ShipCountry FROM Orders GROUP BY ShipCity, ShipCountry"},
        {"quoted table names read back",
            [&] {
                Panel.LoadFromSQL(
                    {"SELECT \"Order Details\".Quantity, \"Orders\".OrderID FROM \"Order "
                     "Details\" INNER JOIN Orders ON (\"Order Details\".OrderID = Orders.OrderID) "
                     "WHERE \"Orders\".Freight > 500"});
            },
            "SELECT d.Quantity, Orders.OrderID FROM Orders JOIN \"Order Details\" d ON d.OrderID = "
            "Orders.OrderID WHERE Orders.Freight > 500",
            false, false, true},
        {"sorting by numbers",
            [&] {
                Result("@1", "Ship country", 2);
                Result("@1", "Company", 1);
            },
            "SELECT DISTINCT ShipCountry, CompanyName FROM Orders JOIN Customers USING (CustomerID)"},
        {"sorting by names",
            [&] {
                Panel.SetSQLOptions(Panel.SQLOptions() + TSQLOptions {soSortByNames, soQuoteAliases});
                Result("@1", "Ship city", 1);
                Result("count(@1)", "Order number", 2);
            },
            "SELECT ShipCity FROM Orders GROUP BY ShipCity"},
        {"captions that are keywords, sorted by names",
            [&] {
                Panel.SetSQLOptions(Panel.SQLOptions() + TSQLOptions {soSortByNames});
                Result("@1", "Ship country", 1)->SetCaption("Order");
                Result("@1", "Ship city", 2)->SetCaption("Group");
                Result("@1", "Freight")->SetCaption("Select");
            },
            "SELECT DISTINCT ShipCountry, ShipCity, Freight FROM Orders"},
        {"a caption that is its column's name in other letters, sorted by names",
            [&] {
                Panel.SetSQLOptions(Panel.SQLOptions() + TSQLOptions {soSortByNames});
                Result("@1", "Unit price", 1);
                Result("@1", "List price", 2);
            },
            "SELECT DISTINCT d.UnitPrice, p.UnitPrice FROM Orders JOIN \"Order Details\" d ON d.OrderID = "
            "Orders.OrderID JOIN Products p ON p.ProductID = d.ProductID"},
        {"a caption that is not ASCII, sorted by names",
            [&] {
                Panel.SetSQLOptions(Panel.SQLOptions() + TSQLOptions {soSortByNames});
                // As a query text written without ASCII names keeps it.
                Result("@1", "Ship country", 1)->SetAlias("Größe");
            },
            "SELECT DISTINCT ShipCountry FROM Orders"},
        {"a sorting-only field that does not sort",
            [&] {
                Result("@1", "Category");
                Result("@1", "Ship country", 1);
                Panel.QResult()->ResultFields().SetJustSorting(true);
            },
            "SELECT * FROM Orders"},
        {"parameters left as names",
            [&] {
                Cond("Ship country", "Contains", "erm")->SetParamState(1, true);
                Cond("Freight", "GreaterThan", "30")->SetParamState(1, true);
                Panel.QResult()->Params()[0]->SetValue("erm");
                Panel.QResult()->Params()[1]->SetValue("30");
            },
            "SELECT * FROM Orders WHERE ShipCountry LIKE '%erm%' AND Freight > 30", false, true, true},
        {"sub-query value",
            [&] {
                TdlgSubQuery dialog;
                dialog.Setup(&Panel);
                dialog.LoadQuery({});
                dialog.QPanel()->Activate();
                dialog.QPanel()->QResult()->ResultFields().Clear();
                dialog.QPanel()->QResult()->ResultFields().AddField(
                    "@1", {Field("Customer ID")}, "Customer ID");
                Cond("Country", "Equal", "Germany", {}, dialog.QPanel()->Root());
                QStringList lines;
                QString sql;
                dialog.SaveQuery(lines, sql);
                Cond("Customer ID", "InSubQuery", sql.replace("\r\n", "  "));
            },
            "SELECT * FROM Orders WHERE CustomerID IN (SELECT CustomerID FROM Customers WHERE Country = "
            "'Germany')"},
    };
}

// Each statement the panel builds must run on the sample database with the rows that hand-written
// SQL gives; SQL1 cannot write outer links and must refuse them rather than write an inner join.
TEST_F(PanelSQLTest, BuiltStatementsRunWithTheRowsOfHandWrittenSQL)
{
    for (const Case& c : Cases()) {
        for (const TSQLSyntax syntax : {ssSQL2, ssSQL1}) {
            SCOPED_TRACE(std::string(c.Name) + (syntax == ssSQL2 ? " SQL2" : " SQL1"));
            Compose(c);
            if (syntax == ssSQL1 && c.OuterLink) {
                EXPECT_THROW(Build(syntax), EZQueryPanelError);
                continue;
            }
            const QString sql = Build(syntax);
            EXPECT_EQ(c.Bound ? CountBound(sql) : Count(sql), Count(c.Hand)) << sql.toStdString();
            // Read back, a statement over an outer link gives itself again: its joins are the query's.
            if (c.OuterLink) {
                Panel.LoadFromSQL(sql.split(u'\n'));
                EXPECT_EQ(Build(syntax).toStdString(), sql.toStdString());
            }
        }
    }
}

// A number under "contains" or "starts with" is sought in the digits the user typed, in the
// column's own text.
TEST_F(PanelSQLTest, ANumberInAPatternFindsTheRowsWhoseDigitsHoldIt)
{
    ExpectTheOrdersWhoseDigitsMatch([&](const QString& SQL) {
        QStringList ids;
        QStringList same;
        try {
            Gate.GetSQLValues("SELECT OrderID, OrderID FROM (" + SQL + ") ORDER BY 1", ids, same);
        } catch (const std::exception& e) {
            ADD_FAILURE() << SQL.toStdString() << "\n" << e.what();
        }
        return ids;
    });
}

// A query file holds the value as typed: it reads back and is sought so, and a stored form that no
// number's text holds still reads, and is refused, named, when the query is built.
TEST_F(PanelSQLTest, AStoredNumberPatternKeepsTheDigitsAsTyped)
{
    Cond("Freight", "Contains", ".5");
    rtl::StringList text;
    Panel.SaveToStrings(text);
    EXPECT_EQ(text.Values("Value1"), ".5");
    Panel.LoadFromStrings(text);
    EXPECT_TRUE(Build(ssSQL2).contains("like '%.5%'")) << Build(ssSQL2).toStdString();
    text.SetValues("Value1", "1e3");
    Panel.LoadFromStrings(text);
    ASSERT_EQ(Panel.Root()->Count(), 1);
    EXPECT_EQ(static_cast<TFilterCond*>(Panel.Root()->Rows(0))->ValueText(1), "1e3");
    try {
        Build(ssSQL2);
        ADD_FAILURE() << "built";
    } catch (const EZQueryPanelError& e) {
        EXPECT_EQ(e.ErrorCode(), qpeBadValue);
        EXPECT_TRUE(QString(e.what()).contains("'1e3'")) << e.what();
    }
}

// Reading SQL back, a date under the model's date format comes out in the locale's form whatever
// the field's type, and a text that does not fit the format is a conversion error, never a date;
// the panel's value operations give what the statement holds.
TEST_F(PanelSQLTest, ThePanelFormatsValuesAsTheStatementHoldsThem)
{
    TSQLFormats formats = Model.SQLFormats();
    formats.SetDate("yyyy-mm-dd");
    Model.SetSQLFormats(formats);
    const rtl::TDateTime day = rtl::EncodeDate(1997, 3, 15);
    EXPECT_EQ(Panel.FormatSQLValue(ftDateTime, "1997-03-15", false), rtl::DateTimeToStr(day));
    EXPECT_EQ(Panel.FormatSQLValue(ftDate, "1997-03-15", false), rtl::DateTimeToStr(day));
    EXPECT_THROW(Panel.FormatSQLValue(ftDate, "15.03.1997x", false), rtl::EConvertError);
    EXPECT_EQ(Panel.FormatSQLValue(ftDate, rtl::DateToStr(day), true), "1997-03-15");

    const TSimpleCond* name = Cond("Ship country", "Equal", "O'Hara");
    EXPECT_EQ(Panel.GetSQLValue(name, 1), "O''Hara");
    const TSimpleCond* number = Cond("Order number", "InList", "1, 2");
    EXPECT_EQ(Panel.GetSQLValue(number, 1), "1,2");
    EXPECT_EQ(TZQueryPanel::FormatSQLNumber(ftFloat, rtl::FloatToStr(3.5)), "3.5");
}

// A list of dates read back from SQL showed as a blank (the program's caption of one date read the
// whole list as one) and stored that blank; its editor opened on today, and Enter made the list
// today. It shows its dates, keeps them through the query text and Enter, and runs with its rows.
TEST_F(PanelSQLTest, AListOfDatesReadBackShowsItsDatesAndEnterKeepsThem)
{
    rtl::FormatSettingsScope scope {rtl::FormatSettings()};
    Panel.OnSetValue = [](TZQueryPanel*, TFilterCond*, int, const QString& Value, QString& Caption) {
        rtl::TDateTime date = 0;
        Caption = rtl::TryStrToDate(Value, date) ? rtl::FormatDateTime("dddddd", date) : "_____";
    };
    Panel.show();
    QApplication::setActiveWindow(&Panel);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Panel));
    const QString shown = "Thursday, July 4, 1996, Friday, July 5, 1996, Monday, July 8, 1996";
    Panel.LoadFromSQL({"SELECT Orders.OrderID FROM Orders WHERE Orders.OrderDate in "
                       "('7/4/1996','7/5/1996','7/8/1996')"});
    ASSERT_EQ(Panel.Root()->Count(), 1);
    EXPECT_EQ(static_cast<TFilterCond*>(Panel.Root()->Rows(0))->StoredCaption(1), shown);
    rtl::StringList text;
    Panel.SaveToStrings(text);
    EXPECT_EQ(text.Values("Caption1"), shown);
    // A file saved while date lists lost their captions holds the blank beside the dates.
    rtl::StringList blank = text;
    blank.SetValues("Caption1", "_____");
    Panel.LoadFromStrings(blank);
    EXPECT_EQ(static_cast<TFilterCond*>(Panel.Root()->Rows(0))->StoredCaption(1), shown);

    Panel.LoadFromStrings(text);
    auto* row = static_cast<TFilterCond*>(Panel.Root()->Rows(0));
    ASSERT_NE(row->ValueLabel(1), nullptr);
    EXPECT_EQ(row->ValueLabel(1)->Caption(), shown);
    // The editor a click on the row's value opens.
    const auto openEditor = [&] {
        Click(row->ValueLabel(1));
        QLineEdit* editor = nullptr;
        for (QLineEdit* line : Panel.findChildren<QLineEdit*>())
            editor = line->isVisible() ? line : editor;
        return editor;
    };
    QLineEdit* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "7/4/1996, 7/5/1996, 7/8/1996");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(row->ValueText(1), "7/4/1996,7/5/1996,7/8/1996");
    EXPECT_EQ(row->StoredCaption(1), shown);
    EXPECT_EQ(Count(Build(ssSQL2)), 5);

    // A blank item opened as today's date and was stored as one; it stays blank, and the query is
    // refused as wanting a value rather than built with a date no one chose.
    rtl::StringList blankItem = text;
    const QStringList days = text.Values("Value1").split(u',');
    ASSERT_EQ(days.size(), 3);
    blankItem.SetValues("Value1", days[0] + ",," + days[1]);
    blankItem.SetValues("Caption1", "");
    Panel.LoadFromStrings(blankItem);
    row = static_cast<TFilterCond*>(Panel.Root()->Rows(0));
    EXPECT_EQ(row->StoredCaption(1), "Thursday, July 4, 1996, _____, Friday, July 5, 1996");
    editor = openEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "7/4/1996, , 7/5/1996");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(row->ValueText(1), "7/4/1996,,7/5/1996");
    EXPECT_THROW(Build(ssSQL2), EZQueryPanelError);
}

// PostgreSQL, a strict engine, must take the same SQL2 statements with the same rows; psql cannot
// bind, so each parameter goes in as the literal of its formatted value.
TEST_F(PanelSQLTest, BuiltStatementsRunOnPostgreSQL)
{
    LoadSampleIntoPostgreSQL();
    if (IsSkipped() || HasFatalFailure())
        return;
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.Name);
        Compose(c);
        QString sql = Build(ssSQL2);
        for (const TSQLParam* param : Panel.QResult()->Params())
            sql.replace(":" + param->Name(),
                "'" + QString(param->VFormat()).replace("@v", param->Value()).replace("'", "''") + "'");
        const QString schema = c.MoneyWithNumber ? psql::NumberMoney : QString();
        EXPECT_EQ(psql::Count(sql, schema), psql::Count(c.Hand, schema)) << sql.toStdString();
    }
}

TEST_F(PanelSQLTest, ANumberInAPatternFindsTheRowsWhoseDigitsHoldItOnPostgreSQL)
{
    LoadSampleIntoPostgreSQL();
    if (IsSkipped() || HasFatalFailure())
        return;
    ExpectTheOrdersWhoseDigitsMatch([](const QString& SQL) {
        bool ok = false;
        const QString ids = psql::Run("SELECT OrderID FROM (" + SQL + ") AS q ORDER BY 1", ok);
        return ids.isEmpty() ? QStringList() : ids.split(u'\n');
    });
}

}  // namespace
