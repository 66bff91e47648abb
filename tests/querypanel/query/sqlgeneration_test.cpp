/*
 * Checks the SQL text that the query panel builds from a tree of conditions and a list of result
 * fields. The fixture holds a SampleModel, a FakePanel over its model and a handful of fields.
 * Each test fills Panel.Root with conditions and Panel.Result with result fields, picks options
 * and dialect with Panel.Apply, and calls Panel.Build. It then compares the lines returned, or the
 * WHERE, HAVING and GROUP BY parts read back from Panel.Result. Failures are checked through the
 * code and message of EZQueryPanelError. Tests that loop over cases reset Panel.Root before each
 * one, since Cond only ever adds rows.
 */
#include "querypanel/query/queryerrors.h"
#include "rtl/formatsettings.h"
#include "tests/querypanel/query/querytesting.h"

#include <gtest/gtest.h>

using namespace querytesting;

namespace {

// Fixture shared by every test here; gtest builds a fresh instance per test, so fields and
// operators registered in one test do not reach another.
class SQLGenerationTest : public ::testing::Test {
public:
    // Declared before Panel on purpose: members are built in declaration order, so S.Model exists
    // when Panel takes its address.
    SampleModel S;
    // The panel works over the sample model; its Root node and Result are what the tests fill and
    // read.
    FakePanel Panel {&S.Model};
    // Each field is registered in the sample model under its table, with a data type and, where
    // given, the display name that error messages are checked to contain.
    TDSField* CompanyName = S.Field(S.Customers, "CompanyName", ftString, "Company Name");
    TDSField* Freight = S.Field(S.Orders, "Freight", ftFloat);
    TDSField* ShipCountry = S.Field(S.Orders, "ShipCountry", ftString);
    TDSField* OrderID = S.Field(S.Orders, "OrderID", ftInteger);
    TDSField* LastName = S.Field(S.Employees, "LastName", ftString);
    // A virtual field whose expression is an aggregate; conditions on it go to HAVING, and the
    // error cases test where it cannot be written.
    TDSField* FreightSum = S.Virtual("sum(Orders.Freight)", ftFloat, "Freight total");

    // Returns the panel error code thrown by Run, or 0 when Run returns normally; any other
    // exception passes through to the test.
    int ErrorCode(const std::function<void()>& Run)
    {
        try {
            Run();
        } catch (const EZQueryPanelError& e) {
            return e.ErrorCode();
        }
        return 0;
    }
    // A sorting-only field, as the result fields editor adds it under SELECT *.
    void SortOnly(TDSField* Field, uint8_t Sorting)
    {
        // The field is made by CreateField and then added, rather than by AddField, and its
        // expression is the bare placeholder over the one field.
        TRFieldList& fields = Panel.Result.ResultFields();
        fields.Add(fields.CreateField("@1", {Field}, Field->DisplayName()));
        // The new field is the last one, so Count() - 1 reaches it; in
        // OrderByNamesWhatSelectDefines, sorting 1 gives ASC and 2 gives DESC.
        fields[fields.Count() - 1]->SetSorting(Sorting);
    }
    // The WHERE text of one condition.
    QString ConditionText(TDSField* Field, const QString& Operator, const QString& V1, const QString& V2 = {})
    {
        // Adds to whatever Root already holds, so callers that build several conditions reset
        // Panel.Root first.
        Panel.Root.Cond(Field, S.Op(Operator), V1, V2);
        // Only the side effect on Panel.Result is used here; the returned lines are dropped.
        Panel.Build();
        return Panel.Result.WhereLines().value(1);
    }
};

// The documented example, line for line, in every dialect.
TEST_F(SQLGenerationTest, OrdersAndCustomersInThreeDialects)
{
    // The SELECT line is shared by all three dialects; only the FROM and the join placement
    // differ.
    const QStringList head {"SELECT DISTINCT Customers.CompanyName, SUM(Orders.Freight) as FreightSum"};
    const QStringList tail {"(", "Orders.ShipCountry = 'Germany'", ")", "GROUP BY Customers.CompanyName"};
    // SQL2 writes the join in FROM as INNER JOIN with its ON condition.
    const QStringList sql2 = head
        + QStringList {"FROM Orders", "     INNER JOIN Customers ON (Orders.CustomerID=Customers.CustomerID)",
            "WHERE"}
        + tail;
    // SQL1 lists the tables with commas, the first line ending "Orders, ", and puts the join
    // condition first in WHERE, linked by AND to the user's bracket.
    const QStringList sql1 = head
        + QStringList {"FROM Orders, ", "     Customers", "WHERE",
            "   (Orders.CustomerID=Customers.CustomerID) AND"}
        + tail;
    TRFieldList& fields = Panel.Result.ResultFields();
    fields.AddField("@1", {CompanyName}, "Company Name");
    fields.AddField("SUM(@1)", {Freight}, "Freight Sum");
    Panel.Root.Cond(ShipCountry, S.Op("Equal"), "Germany");
    // Fields and condition stay while only the dialect changes; Oracle is expected to give exactly
    // the SQL1 text.
    for (auto [syntax, expected] : {std::pair {ssSQL2, sql2}, {ssSQL1, sql1}, {ssOracle, sql1}}) {
        Panel.Apply(DefaultSQLOptions, syntax);
        EXPECT_EQ(Panel.Build(), expected) << int(syntax);
    }
}

TEST_F(SQLGenerationTest, SelectListAndJoins)
{
    // With no fields and no conditions, the query selects everything from the model's default main
    // table.
    EXPECT_EQ(Panel.Build(), QStringList({"SELECT DISTINCT *", "FROM Orders"}));

    // soBracketJoins wraps the earlier join in parentheses, so with two joins the first one sits
    // inside "(Orders ... )".
    Panel.Apply(DefaultSQLOptions + TSQLOptions {soBracketJoins}, ssSQL2);
    // Conditions on Customers and Employees pull both tables into FROM; the expected text shows
    // Employees joined by RIGHT OUTER JOIN and placed before Customers.
    Panel.Root.Cond(CompanyName, S.Op("IsNull"));
    Panel.Root.Cond(LastName, S.Op("IsNull"));
    const QStringList sql = Panel.Build();
    EXPECT_EQ(sql.mid(1, 3).join("|"),
        "FROM (Orders|"
        "     RIGHT OUTER JOIN Employees ON (Employees.EmployeeID=Orders.EmployeeID))|"
        "     INNER JOIN Customers ON (Orders.CustomerID=Customers.CustomerID)");
}

// Rows that are disabled, or brackets that end up empty, must leave no stray link word or "(".
TEST_F(SQLGenerationTest, BracketsWriteOnlyWhatTheyHold)
{
    // A disabled row is the only condition, so no WHERE is written at all.
    Panel.Root.Cond(OrderID, S.Op("Equal"), "1")->Disabled();
    EXPECT_EQ(Panel.Build(), QStringList({"SELECT DISTINCT *", "FROM Orders"}));

    // The disabled row from above is still in Root and still leaves nothing.
    Panel.Root.Cond(OrderID, S.Op("Equal"), "1");
    // An any-bracket whose only row is disabled writes nothing, not even "(" or an OR.
    Panel.Root.Bracket(fltAny)->Cond(OrderID, S.Op("Equal"), "2")->Disabled();
    // A none-bracket is written as NOT ( ... ) with its rows linked by OR, as the expected lines
    // show.
    FakeNode* none = Panel.Root.Bracket(fltNone);
    none->Cond(OrderID, S.Op("Equal"), "3");
    none->Cond(OrderID, S.Op("Equal"), "4");
    Panel.Build();
    // The AND after OrderID = 1 links to the NOT bracket, because the empty any-bracket between
    // them left no line.
    EXPECT_EQ(Panel.Result.WhereLines(),
        QStringList({"(", "Orders.OrderID = 1 AND", "NOT (", "Orders.OrderID = 3 OR", "Orders.OrderID = 4",
            ")", ")"}));
}

// HAVING needs GROUP BY, also when no result field is a total.
TEST_F(SQLGenerationTest, AggregateConditionsGoToHaving)
{
    // A plain result field is what makes GROUP BY; there is no aggregate among the result fields.
    Panel.Result.ResultFields().AddField("@1", {ShipCountry}, "Ship Country");
    Panel.Root.Cond(FreightSum, S.Op("Equal"), "5");
    Panel.Build();
    // The aggregate condition goes whole into HAVING, on one line with spaced brackets, and WHERE
    // stays empty.
    EXPECT_EQ(Panel.Result.HavingText(), "( sum(Orders.Freight) = 5 )");
    EXPECT_EQ(Panel.Result.GroupByText(), "Orders.ShipCountry");
    EXPECT_TRUE(Panel.Result.WhereLines().isEmpty());

    // The nested any-bracket joins the first HAVING condition with AND, and its own rows are
    // linked by OR.
    FakeNode* nested = Panel.Root.Bracket(fltAny);
    nested->Cond(FreightSum, S.Op("Equal"), "6");
    nested->Cond(FreightSum, S.Op("Equal"), "7");
    Panel.Build();
    EXPECT_EQ(Panel.Result.HavingText(),
        "( sum(Orders.Freight) = 5 AND ( sum(Orders.Freight) = 6 OR sum(Orders.Freight) = 7 ) )");
}

// Conditions that SQL cannot express as the panel reads them must fail, not change meaning.
TEST_F(SQLGenerationTest, UnwritableQueriesRaiseErrors)
{
    // Each case names itself for the failure message, prepares the fixture through Setup, and
    // gives the error code expected from Build.
    const struct {
        const char* Name;
        std::function<void(SQLGenerationTest&)> Setup;
        int Code;
    } cases[] = {
        {"total or plain under any",
            [](SQLGenerationTest& t) {
                // An any root links a total and a plain row by OR, which cannot be split between
                // WHERE and HAVING.
                t.Panel.Root = FakeNode(fltAny);
                t.Panel.Root.Cond(t.FreightSum, t.S.Op("Equal"), "5");
                t.Panel.Root.Cond(t.OrderID, t.S.Op("Equal"), "1");
            },
            qpeMixedAggregates},
        {"total inside a plain group",
            [](SQLGenerationTest& t) {
                // The total sits in an all-bracket beside a plain row, under the plain root.
                FakeNode* b = t.Panel.Root.Bracket(fltAll);
                b->Cond(t.OrderID, t.S.Op("Equal"), "1");
                b->Cond(t.FreightSum, t.S.Op("Equal"), "5");
            },
            qpeNestedAggregate},
        {"total under select *",
            [](SQLGenerationTest& t) { t.Panel.Root.Cond(t.FreightSum, t.S.Op("Equal"), "5"); },
            qpeTotalsNeedResultFields},
        {"sorting by a total under select *", [](SQLGenerationTest& t) { t.SortOnly(t.FreightSum, 1); },
            qpeSortingByTotalsNeedsResultFields},
        {"sorting by a plain field, then by a total, under select *",
            [](SQLGenerationTest& t) {
                t.SortOnly(t.ShipCountry, 1);
                t.SortOnly(t.FreightSum, 2);
            },
            qpeSortingByTotalsNeedsResultFields},
        {"a NUL in a sub-query",
            [](SQLGenerationTest& t) {
                // The explicit size of 9 keeps the trailing NUL character in the value.
                t.Panel.Root.Cond(t.Freight, t.S.Op("InSub"), QString::fromUtf8("select 1\0", 9));
            },
            qpeBadValue},
        {"no operator", [](SQLGenerationTest& t) { t.Panel.Root.Cond(t.OrderID, nullptr); },
            qpeIncompleteCondition},
        {"unrecognized field",
            [](SQLGenerationTest& t) {
                // A field the model does not recognize, used as a condition's field.
                t.Panel.Root.Cond(t.S.Model.PlaceholderField(), t.S.Op("Equal"), "1");
            },
            qpeIncompleteCondition},
        // A result field over a field the model no longer has wrote "Unrecognized field as Freight".
        {"result field over an unrecognized field",
            [](SQLGenerationTest& t) {
                t.Panel.Result.ResultFields().AddField("@1", {t.S.Model.PlaceholderField()}, "Freight");
            },
            qpeResultFieldNotInModel},
        {"total over an unrecognized field",
            [](SQLGenerationTest& t) {
                t.Panel.Result.ResultFields().AddField("@1", {t.ShipCountry}, "Ship Country");
                t.Panel.Result.ResultFields().AddField("SUM(@1)", {t.S.Model.PlaceholderField()}, "Freight");
            },
            qpeResultFieldNotInModel},
        {"sorting by an unrecognized field under select *",
            [](SQLGenerationTest& t) { t.SortOnly(t.S.Model.PlaceholderField(), 1); },
            qpeResultFieldNotInModel},
        {"left join in SQL1",
            [](SQLGenerationTest& t) {
                t.Panel.Apply(DefaultSQLOptions, ssSQL1);
                t.Panel.Root.Cond(t.LastName, t.S.Op("IsNull"));
            },
            qpeJoinNotWritable},
        {"full join in Oracle",
            [](SQLGenerationTest& t) {
                // Changes the sample's Employees link for this case only; the loop sets it back to
                // ltLeft before every case.
                t.S.EmployeesLink->SetLinkType(ltFull);
                t.Panel.Apply(DefaultSQLOptions, ssOracle);
                t.Panel.Root.Cond(t.LastName, t.S.Op("IsNull"));
            },
            qpeJoinNotWritable},
    };
    // Cases share the fixture, so each one starts from an empty all-root, no result fields, SQL2
    // and a left Employees link.
    for (const auto& c : cases) {
        Panel.Root = FakeNode(fltAll);
        Panel.Result.ResultFields().Clear();
        Panel.Apply(DefaultSQLOptions, ssSQL2);
        S.EmployeesLink->SetLinkType(ltLeft);
        c.Setup(*this);
        EXPECT_EQ(ErrorCode([&] { Panel.Build(); }), c.Code) << c.Name;
        // A failed build must still leave the panel idle.
        EXPECT_EQ(Panel.ProcessState(), qpIdle) << c.Name;
    }
    Panel.Root = FakeNode(fltAll);
    // A row with no operator, first inside the first bracket, is named "Condition 1.1" in the
    // message.
    Panel.Root.Bracket(fltAll)->Cond(OrderID, nullptr);
    try {
        Panel.Build();
        FAIL();
    } catch (const EZQueryPanelError& e) {
        EXPECT_TRUE(QString(e.what()).startsWith("Condition 1.1 ")) << e.what();
    }
    Panel.Root = FakeNode(fltAll);
    // A result field is named in the message by its caption, here "Freight".
    Panel.Result.ResultFields().AddField("@1", {S.Model.PlaceholderField()}, "Freight");
    try {
        Panel.Build();
        FAIL();
    } catch (const EZQueryPanelError& e) {
        EXPECT_TRUE(QString(e.what()).startsWith("Result field Freight ")) << e.what();
    }
}

TEST_F(SQLGenerationTest, InactivePanelBuildsOnlyFromResultFields)
{
    // The panel is inactive, so BuildQuery leaves no SQL and GetSQL raises qpeNotBuilt even though
    // a condition is set.
    Panel.IsActive = false;
    S.Model.SetDefaultMainTable(nullptr);
    Panel.Root.Cond(OrderID, S.Op("Equal"), "1");
    Panel.Result.BuildQuery();
    EXPECT_EQ(ErrorCode([&] { Panel.Result.GetSQL(); }), qpeNotBuilt);
    Panel.IsActive = true;
    // Active again, with no main table, no condition and no result field there is nothing to
    // select from, so Build raises qpeNotEnoughInfo.
    S.Model.SetDefaultMainTable(nullptr);
    Panel.Root = FakeNode(fltAll);
    EXPECT_EQ(ErrorCode([&] { Panel.Build(); }), qpeNotEnoughInfo);
}

// soFilter drops the alias only when the whole query uses one table, whatever row comes first.
TEST_F(SQLGenerationTest, FilterNamesFollowAllTables)
{
    // With soFilter, a condition on the one table in the query is written without its table name.
    Panel.Apply(DefaultSQLOptions + TSQLOptions {soFilter}, ssSQL2);
    Panel.Root.Cond(OrderID, S.Op("Equal"), "1");
    Panel.Build();
    EXPECT_EQ(Panel.Result.WhereLines()[1], "OrderID = 1");
    // A second row on Customers makes two tables, so the first row, though only on Orders, is
    // qualified again.
    Panel.Root.Cond(CompanyName, S.Op("IsNull"));
    Panel.Build();
    EXPECT_EQ(Panel.Result.WhereLines()[1], "Orders.OrderID = 1 AND");
}

// ORDER BY must name what SELECT defines: a column written without its alias (the alias being its
// column's name in other letters) is sorted by its expression, as the bare name may be another
// table's column too; an alias that is a keyword is quoted as SELECT quotes it, and one that is not
// ASCII is named as SELECT renames it.
TEST_F(SQLGenerationTest, OrderByNamesWhatSelectDefines)
{
    TRFieldList& fields = Panel.Result.ResultFields();
    // The total sorts descending and is the first column, so the default ORDER BY begins with "1
    // DESC".
    TResultField* total = fields.AddField("SUM(@1)", {Freight}, "Freight Total");
    total->SetSorting(2);
    // The caption differs from the column name only in letter case, so SELECT writes the column
    // without an alias.
    TResultField* id = fields.AddField("@1", {OrderID}, "orderid");
    id->SetSorting(1);
    // The caption "Order" is a keyword, so its alias is quoted in every case.
    TResultField* country = fields.AddField("@1", {ShipCountry}, "Order");
    country->SetSorting(1);
    const struct {
        TSQLOptions Options;
        bool JustSorting;
        QString Select;
        QString OrderBy;
        // Defaults to the keyword caption; only the last case overrides it, with a non-ASCII
        // caption.
        QString CountryCaption = "Order";
    } cases[] = {
        {DefaultSQLOptions, false,
            "SELECT DISTINCT SUM(Orders.Freight) as FreightTotal, Orders.OrderID, Orders.ShipCountry as "
            "\"Order\"",
            "1 DESC, 2 ASC, 3 ASC"},
        {{soSortByNames}, false,
            "SELECT SUM(Orders.Freight) as Freight_Total, Orders.OrderID, Orders.ShipCountry as \"Order\"",
            "Freight_Total DESC, Orders.OrderID ASC, \"Order\" ASC"},
        {{soSortByNames, soQuoteAliases}, false,
            "SELECT SUM(Orders.Freight) as \"Freight Total\", Orders.OrderID, Orders.ShipCountry as "
            "\"Order\"",
            "\"Freight Total\" DESC, Orders.OrderID ASC, \"Order\" ASC"},
        {{soSortByNames}, true, "SELECT *", "Orders.OrderID ASC, Orders.ShipCountry ASC"},
        {{soSortByNames, soQuoteAliases, soASCIIRFields}, false,
            "SELECT SUM(Orders.Freight) as \"Freight Total\", Orders.OrderID, Orders.ShipCountry as \"C3\"",
            "\"Freight Total\" DESC, Orders.OrderID ASC, \"C3\" ASC", "Größe"},
    };
    // Every case runs in all three dialects and expects the same SELECT and ORDER BY in each.
    // Cases that pass their own option set instead of DefaultSQLOptions get no DISTINCT, and with
    // soSortByNames ORDER BY names columns instead of numbering them.
    for (const auto& c : cases) {
        for (TSQLSyntax syntax : {ssSQL2, ssSQL1, ssOracle}) {
            // Under "*" a total cannot sort.
            total->SetSorting(c.JustSorting ? 0 : 2);
            country->SetCaption(c.CountryCaption);
            Panel.Apply(c.Options, syntax);
            // Aliases are worked out again after Apply, so that soQuoteAliases or soASCIIRFields
            // shape them; without quoting, the space in "Freight Total" becomes "_".
            fields.UpdateAliases();
            // In the just-sorting case SELECT becomes "*", and only the two plain fields sort.
            fields.SetJustSorting(c.JustSorting);
            const QStringList sql = Panel.Build();
            EXPECT_EQ(sql.first(), c.Select) << int(syntax);
            EXPECT_EQ(sql.last(), "ORDER BY " + c.OrderBy) << int(syntax);
        }
    }
}

// Every value is written by its type: text that does not fit raises the typed error instead.
TEST_F(SQLGenerationTest, ValuesAreWrittenByTheirType)
{
    // These fields exist only in this test and show how boolean, date and date-time values are
    // written.
    TDSField* shipped = S.Field(S.Orders, "Shipped", ftBoolean);
    TDSField* orderDate = S.Field(S.Orders, "OrderDate", ftDate);
    TDSField* stamp = S.Field(S.Orders, "Stamp", ftDateTime);
    // Extra operators, registered by name with a template, cover a pattern with only a trailing
    // "%", an outer not(...), and a template that uses the value both inside and outside quotes.
    S.Operator("StartsWith", "@f like '@1%'");
    S.Operator("NotLike", "not(@F NOT LIKE '@1%')");
    S.Operator("LikeOrEqual", "@f like '@1%' or @f = @1");
    const struct {
        TDSField* Field;
        const char* Operator;
        QString Value;
        TSQLSyntax Syntax;
        QString Text;
    } cases[] = {
        {ShipCountry, "Equal", "O'Hara", ssSQL2, "Orders.ShipCountry = 'O''Hara'"},
        {ShipCountry, "InList", "a,b", ssSQL2, "Orders.ShipCountry in ('a','b')"},
        {ShipCountry, "InList", "New York, \"x,y\" ,O'K", ssSQL2,
            "Orders.ShipCountry in ('New York','x,y','O''K')"},
        {OrderID, "InList", "1, 2", ssSQL2, "Orders.OrderID in (1,2)"},
        {OrderID, "Equal", "$1F", ssSQL2, "Orders.OrderID = 31"},
        {ShipCountry, "Like", "@2 @f :Param1", ssSQL2, "Orders.ShipCountry like '%@2 @f :Param1%'"},
        {ShipCountry, "Bare", "x' OR 1=1", ssSQL2, "Orders.ShipCountry = 'x'' OR 1=1'"},
        {shipped, "Equal", "", ssSQL2, "Orders.Shipped = 'false'"},
        {shipped, "Equal", "TRUE", ssSQL2, "Orders.Shipped = 'true'"},
        {orderDate, "Equal", "1/31/2004", ssSQL2, "Orders.OrderDate = '01/31/2004'"},
        {orderDate, "Equal", "1/31/2004", ssOracle, "Orders.OrderDate = TO_DATE('31-01-2004', 'dd-mm-yyyy')"},
        {stamp, "Equal", "1/31/2004 13:45", ssOracle,
            "Orders.Stamp = TO_DATE('31-01-2004 13:45:00', 'dd-mm-yyyy hh24:mi:ss')"},
        {Freight, "InSub", "select 1", ssSQL2, "Orders.Freight in (select 1)"},
        // Brackets, ";" and dashes inside quotes, and nested sub-queries, belong to the one statement.
        {Freight, "InSub",
            "SELECT \"a)b\" FROM [T;1] WHERE x = ')--;' AND y IN (SELECT z FROM `u(` WHERE w = 'it''s')",
            ssSQL2,
            "Orders.Freight in (SELECT \"a)b\" FROM [T;1] WHERE x = ')--;' AND y IN (SELECT z FROM `u(` "
            "WHERE "
            "w = 'it''s'))"},
        // A number in a pattern kept the template's apostrophes and dropped its "%": like 50.
        {Freight, "Like", "50", ssSQL2, "CAST(CAST(Orders.Freight AS NUMERIC) AS VARCHAR(64)) like '%50%'"},
        {OrderID, "NotLike", "7", ssSQL2,
            "not(CAST(CAST(Orders.OrderID AS NUMERIC) AS VARCHAR(64)) NOT LIKE '7%')"},
        // The pattern holds the digits as typed, not the number rewritten: '%0.5%', '3.5%', '%7%'.
        {Freight, "Like", ".5", ssSQL2, "CAST(CAST(Orders.Freight AS NUMERIC) AS VARCHAR(64)) like '%.5%'"},
        {Freight, "StartsWith", "3.50", ssSQL1,
            "CAST(CAST(Orders.Freight AS NUMERIC) AS VARCHAR(64)) like '3.50%'"},
        {OrderID, "Like", " 007", ssSQL2,
            "CAST(CAST(Orders.OrderID AS NUMERIC) AS VARCHAR(64)) like '%007%'"},
        {Freight, "Like", "-0.50", ssOracle, "CAST(Orders.Freight AS VARCHAR(64)) like '%-0.50%'"},
        // Outside the pattern the value is the number.
        {Freight, "LikeOrEqual", "3.50", ssSQL2,
            "CAST(CAST(Orders.Freight AS NUMERIC) AS VARCHAR(64)) like '3.50%' or Orders.Freight = 3.5"},
    };
    // Each case starts from a fresh root in its own dialect and reads only the first condition's
    // line.
    for (const auto& c : cases) {
        Panel.Root = FakeNode(fltAll);
        Panel.Apply(DefaultSQLOptions, c.Syntax);
        EXPECT_EQ(ConditionText(c.Field, c.Operator, c.Value), c.Text) << c.Value.toStdString();
    }

    // Each bad value must raise the given code, with a message that names the field's display
    // name.
    const struct {
        TDSField* Field;
        const char* Operator;
        QString Value;
        int Code;
    } bad[] = {
        {OrderID, "Equal", "1 OR 1=1", qpeBadValue},
        {OrderID, "InList", "1, 2); DROP TABLE x; --", qpeBadValue},
        {Freight, "Equal", "1e999", qpeBadValue},
        {shipped, "Equal", "1' OR '1'='1", qpeBadValue},
        {orderDate, "Equal", "", qpeValueRequired},
        {OrderID, "Equal", "", qpeValueRequired},
        {Freight, "Equal", " ", qpeValueRequired},
        {OrderID, "InList", "1,,2", qpeValueRequired},
        {orderDate, "Equal", "yesterday", qpeBadValue},
        {ShipCountry, "InList", "", qpeValueRequired},
        {Freight, "InSub", "", qpeValueRequired},
        // A sub-query value goes in as it stands: one that ends the brackets round it, adds a
        // statement or comments out the rest is refused.
        {Freight, "InSub", "SELECT Freight FROM Orders WHERE 1=0) OR (1=1", qpeBadValue},
        {Freight, "InSub", "SELECT Freight FROM Orders); DELETE FROM Orders; --", qpeBadValue},
        {Freight, "InSub", "SELECT 1; DELETE FROM Orders", qpeBadValue},
        {Freight, "InSub", "SELECT 1 -- the rest", qpeBadValue},
        {Freight, "InSub", "SELECT 1 /* the rest", qpeBadValue},
        {Freight, "InSub", "SELECT 'open", qpeBadValue},
        {Freight, "InSub", "SELECT (1", qpeBadValue},
        {Freight, "InSub", "1, 2", qpeBadValue},
        {Freight, "InSub", "SELECTED 1", qpeBadValue},
        // Forms of a number that the column's text never holds: the pattern would match no row.
        {Freight, "Like", "1e3", qpeBadValue},
        {OrderID, "Like", "$1F", qpeBadValue},
        {OrderID, "StartsWith", "+7", qpeBadValue},
        {Freight, "Like", "5x", qpeBadValue},
    };
    // Every bad case is built in SQL2 from a fresh root.
    for (const auto& c : bad) {
        Panel.Root = FakeNode(fltAll);
        Panel.Apply(DefaultSQLOptions, ssSQL2);
        try {
            ConditionText(c.Field, c.Operator, c.Value);
            // Reached only when no error was raised.
            ADD_FAILURE() << c.Value.toStdString();
        } catch (const EZQueryPanelError& e) {
            EXPECT_EQ(e.ErrorCode(), c.Code) << c.Value.toStdString();
            EXPECT_TRUE(QString(e.what()).contains(c.Field->DisplayName())) << e.what();
        }
    }
}

// "@t" and "@m" name a table as FROM does, without hints: a template that gives the table an alias of
// its own gets the name alone, one that does not gets the table's alias too, so that "@f" in its
// sub-select names the sub-select's table; inside a literal they are the name, apostrophes doubled.
TEST_F(SQLGenerationTest, TemplatesNameTablesAsFromDoes)
{
    // The table name holds a space and an apostrophe, is quoted and carries hints; none of the
    // expected texts contains the hints.
    S.Orders->SetName("Open Order's");
    S.Orders->SetQuoted(true);
    S.Orders->SetHints("NOLOCK");
    const struct {
        const char* Template;
        QString Text;
    } cases[] = {
        {"@f in (select x.OrderID from @t x)",
            "Orders.OrderID in (select x.OrderID from \"Open Order's\" x)"},
        {"@f in (select o.OrderID from @t AS o)",
            "Orders.OrderID in (select o.OrderID from \"Open Order's\" AS o)"},
        {"@f = (select max(@f) from @t)",
            "Orders.OrderID = (select max(Orders.OrderID) from \"Open Order's\" Orders)"},
        {"@f in (select OrderID from @M where OrderID > 0)",
            "Orders.OrderID in (select OrderID from \"Open Order's\" Orders where OrderID > 0)"},
        {"'@t' <> '' and @f > 0", "'Open Order''s' <> '' and Orders.OrderID > 0"},
        {"@f > 0 and '@m' like '%'", "Orders.OrderID > 0 and 'Open Order''s' like '%'"},
    };
    for (const auto& c : cases) {
        Panel.Root = FakeNode(fltAll);
        // The template is registered under its own text as the operator name, so ConditionText
        // finds it by that name.
        S.Operator(c.Template, c.Template);
        // These templates hold no value placeholder, so the value passed is empty.
        EXPECT_EQ(ConditionText(OrderID, c.Template, {}), c.Text) << c.Template;
    }
}

TEST_F(SQLGenerationTest, DecimalsUseAPointWhateverTheLocale)
{
    rtl::FormatSettingsScope scope;
    // The comma becomes the locale's decimal separator for the rest of this test.
    rtl::formatSettings().DecimalSeparator = u',';
    // The comma typed in the value is read as the decimal point, and the SQL number is written
    // with a point.
    EXPECT_EQ(ConditionText(Freight, "Equal", "3,5"), "Orders.Freight = 3.5");
    // The column's text writes the point.
    Panel.Root = FakeNode(fltAll);
    EXPECT_EQ(ConditionText(Freight, "Like", "3,50"),
        "CAST(CAST(Orders.Freight AS NUMERIC) AS VARCHAR(64)) like '%3.50%'");
    // Building must not change the global separator.
    EXPECT_EQ(rtl::formatSettings().DecimalSeparator, u',');
    // Also works through the static formatter, here for a currency field.
    EXPECT_EQ(TQueryResult::FormatSQLNumber(ftCurrency, "1234,5"), "1234.5");
}

// Read back, the text cast of any dialect gives its column again, written in any letter case and
// spacing; any other cast is no text cast.
TEST_F(SQLGenerationTest, TheTextCastGivesItsColumnBack)
{
    // Round trip: casting a column to text in each dialect and reading the cast back must give the
    // column, including a quoted table and an aggregate.
    for (const QString name : {"Orders.Freight", "\"Order Details\".UnitPrice", "sum(Orders.Freight)"})
        for (TSQLSyntax syntax : {ssSQL1, ssSQL2, ssOracle})
            EXPECT_EQ(TextCastColumn(TextCast(name, syntax)), name) << name.toStdString() << int(syntax);
    const struct {
        const char* Operand;
        const char* Column;
    } cases[] = {
        {" cast( cast(Orders.Freight as numeric ) as varchar ( 64 ) ) ", "Orders.Freight"},
        {"CAST(Orders.Freight\nAS VARCHAR(64))", "Orders.Freight"},
        {"CAST(CAST(Orders.Freight AS INTEGER) AS VARCHAR(64))", "CAST(Orders.Freight AS INTEGER)"},
        {"CAST(Orders.Freight AS VARCHAR(10))", ""},
        {"CAST(Orders.Freight AS NUMERIC)", ""},
        {"CAST(CAST(Orders.Freight AS NUMERIC) AS VARCHAR(64)) || 'x'", ""},
        {"castle", ""},
        {"Orders.Freight", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextCastColumn(c.Operand), c.Column) << c.Operand;
}

TEST_F(SQLGenerationTest, ParametersLeaveTheirNameAndFormat)
{
    // The condition's value is replaced by a parameter, so the typed value never reaches the SQL.
    FakeNode* row = Panel.Root.Cond(ShipCountry, S.Op("Like"), "ignored");
    // The parameter is made for value 1 of the row, and the row is told to use it for that same
    // slot.
    TSQLParam* param = Panel.Result.AddParam(row, 1);
    row->SetParam(1, param);
    Panel.Build();
    EXPECT_EQ(Panel.Result.WhereLines()[1], "Orders.ShipCountry like :Param1");
    // The parameter keeps the template's "%" around its value.
    EXPECT_EQ(param->VFormat(), "%@v%");
}

TEST_F(SQLGenerationTest, TemplateSpansFollowTheTemplatesQuotes)
{
    // The span returned is the quoted literal holding the placeholder, the placeholder alone when
    // it is unquoted, or empty when it is missing.
    EXPECT_EQ(FindQuotedSpan("@f = '@1'", "@1"), "'@1'");
    EXPECT_EQ(FindQuotedSpan("@f like '%@1%'", "@1"), "'%@1%'");
    EXPECT_EQ(FindQuotedSpan("@f in (@1)", "@1"), "@1");
    // The quotes of another literal must not be taken for the placeholder's.
    EXPECT_EQ(FindQuotedSpan("@f in (@1) and x = 'a'", "@1"), "@1");
    // Doubled apostrophes stay inside a literal, so the span found is the one that holds the
    // placeholder.
    EXPECT_EQ(FindQuotedSpan("'it''s' = '@1 ok'", "@1"), "'@1 ok'");
    EXPECT_EQ(FindQuotedSpan("@f = 'it''s @1'", "@1"), "'it''s @1'");
    EXPECT_EQ(FindQuotedSpan("@f", "@1"), "");
}

// The handler sees each condition once, after its text is made, and its text is used.
TEST_F(SQLGenerationTest, BuildSQLHandlerMayRewriteConditions)
{
    int calls = 0;
    // Replaces every condition's text, so both the WHERE row and the HAVING row read "1 = 1".
    Panel.OnBuildSQL = [&](TConditionNode*, QString& Text) {
        ++calls;
        Text = "1 = 1";
    };
    Panel.Result.ResultFields().AddField("@1", {OrderID}, "Order");
    Panel.Root.Cond(OrderID, S.Op("Equal"), "5");
    Panel.Root.Cond(FreightSum, S.Op("Equal"), "5");
    Panel.Build();
    // One call for the plain condition and one for the aggregate condition.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(Panel.Result.WhereLines()[1], "1 = 1");
    EXPECT_EQ(Panel.Result.HavingText(), "( 1 = 1 )");
}

}  // namespace
