#include "querypanel/query/queryerrors.h"
#include "querypanel/query/statementcheck.h"

#include <gtest/gtest.h>

namespace {

// Orders and "Order Details" (alias Order_Details), both with an OrderID.
TStatementContext Context()
{
    TStatementContext context;
    context.AddTable(u"Orders", u"Orders");
    context.AddTable(u"Order Details", u"Order_Details");
    for (const char16_t* column : {u"OrderID", u"Freight", u"ShipCountry"})
        context.AddColumn(u"Orders", column);
    for (const char16_t* column : {u"OrderID", u"Quantity"})
        context.AddColumn(u"Order Details", column);
    return context;
}

// What the check says of a statement and the SQL written from it: empty when it takes it.
std::string Check(const char* Statement, const char* Written)
{
    try {
        CheckStatementKept(
            QString::fromUtf8(Statement).split(u'\n'), QString::fromUtf8(Written).split(u'\n'), Context());
    } catch (const EZQueryPanelError& e) {
        return e.Message().toStdString();
    }
    return std::string();
}

TEST(StatementCheckTest, SpellingsThatSelectAlikeAreTaken)
{
    const std::pair<const char*, const char*> cases[] = {
        // Letter case, blanks, line breaks and comments; quoted or bare names; != and ==.
        {"select orders.freight from ORDERS where ORDERS.Freight  >\n5 -- five\n",
            "SELECT Orders.Freight\nFROM Orders\nWHERE Orders.Freight > 5"},
        {"SELECT \"Orders\".\"Freight\" FROM [Orders] WHERE `Orders`.Freight /* x */ = 5",
            "SELECT Orders.Freight FROM Orders WHERE Orders.Freight = 5"},
        {"SELECT * FROM Orders WHERE Orders.Freight != 5", "SELECT * FROM Orders WHERE Orders.Freight <> 5"},
        {"SELECT * FROM Orders WHERE Orders.Freight == 5", "SELECT * FROM Orders WHERE Orders.Freight = 5"},
        // An equality or inequality reads either way round, as a link's ON condition with a value may be
        // written; NOT over it still reads as the other.
        {"SELECT * FROM Orders WHERE 5 = Orders.Freight", "SELECT * FROM Orders WHERE Orders.Freight = 5"},
        {"SELECT * FROM Orders WHERE NOT (5 = Orders.Freight)",
            "SELECT * FROM Orders WHERE Orders.Freight <> 5"},
        // Column aliases, and ORDER BY and GROUP BY by alias, position or expression.
        {"SELECT Orders.ShipCountry Country, SUM(Orders.Freight) FROM Orders GROUP BY Country ORDER BY 2 "
         "DESC, "
         "Country",
            "SELECT Orders.ShipCountry AS \"Ship country\", SUM(Orders.Freight) AS Total FROM Orders GROUP "
            "BY "
            "Orders.ShipCountry ORDER BY SUM(Orders.Freight) DESC, 1 ASC"},
        {"SELECT Orders.ShipCountry, Orders.Freight FROM Orders GROUP BY 2, (Orders.ShipCountry)",
            "SELECT DISTINCT Orders.ShipCountry, Orders.Freight FROM Orders"},
        // Table aliases; a column without its table where one table has it.
        {"SELECT o.Freight FROM Orders o WHERE ShipCountry = 'UK'",
            "SELECT Orders.Freight FROM Orders WHERE Orders.ShipCountry = 'UK'"},
        {"SELECT Quantity FROM Orders, Order_Details WHERE Order_Details.OrderID = Orders.OrderID",
            "SELECT Order_Details.Quantity FROM Orders INNER JOIN \"Order Details\" Order_Details ON "
            "(Orders.OrderID=Order_Details.OrderID)"},
        // Brackets, operands of AND and OR in any order, a double NOT, a NOT over a comparison.
        {"SELECT * FROM Orders WHERE ((Orders.Freight > 5) AND (Orders.ShipCountry = 'UK' OR Orders.Freight "
         "< "
         "1))",
            "SELECT * FROM Orders WHERE (Orders.Freight < 1 OR Orders.ShipCountry = 'UK') AND Orders.Freight "
            "> 5"},
        {"SELECT * FROM Orders WHERE NOT NOT (Orders.Freight > 5 AND Orders.ShipCountry = 'UK')",
            "SELECT * FROM Orders WHERE Orders.ShipCountry = 'UK' AND Orders.Freight > 5"},
        {"SELECT * FROM Orders WHERE NOT (Orders.Freight = 5) AND NOT (Orders.Freight < 1) AND NOT "
         "(Orders.Freight > 9)",
            "SELECT * FROM Orders WHERE Orders.Freight <> 5 AND Orders.Freight >= 1 AND Orders.Freight <= 9"},
        // Oracle's outer-join mark on a join condition, compared by the join checks.
        {"SELECT * FROM Orders, \"Order Details\" Order_Details WHERE Order_Details.OrderID (+) = "
         "Orders.OrderID",
            "SELECT * FROM Orders LEFT OUTER JOIN \"Order Details\" Order_Details ON "
            "(Orders.OrderID=Order_Details.OrderID)"},
        // Parameters renamed one to one.
        {"SELECT * FROM Orders WHERE Orders.Freight > :low AND Orders.Freight < :high OR Orders.Freight = "
         ":low",
            "SELECT * FROM Orders WHERE Orders.Freight > :Param1 AND Orders.Freight < :Param2 OR "
            "Orders.Freight "
            "= :Param1"},
        // A sub-query in its own spelling.
        {"SELECT * FROM Orders WHERE Orders.OrderID IN (select d.OrderID from \"Order Details\" d where "
         "d.Quantity > 5)",
            "SELECT * FROM Orders WHERE Orders.OrderID in (SELECT Order_Details.OrderID FROM \"Order "
            "Details\" "
            "Order_Details WHERE Order_Details.Quantity > 5)"},
    };
    for (const auto& [statement, written] : cases)
        EXPECT_EQ(Check(statement, written), "") << statement;
}

TEST(StatementCheckTest, EverythingElseIsRefusedNamingTheClause)
{
    struct Case {
        const char* Statement;
        const char* Written;
        const char* Message;
    };
    const Case cases[] = {
        {"SELECT * FROM Orders WHERE Orders.Freight > 79.53999",
            "SELECT * FROM Orders WHERE Orders.Freight > 79.54",
            "The WHERE of the statement, \"Orders.Freight > 79.53999\", would be read as \"Orders.Freight > "
            "79.54\""},
        {"SELECT * FROM Orders WHERE Orders.Freight > 79.5 AND Orders.ShipCountry = 'UK'",
            "SELECT * FROM Orders WHERE Orders.Freight > 79.50 AND Orders.ShipCountry = 'UK'",
            "\"Orders.Freight > 79.5\", would be read as \"Orders.Freight > 79.50\""},
        // Literals byte for byte: letter case, blanks, type.
        {"SELECT * FROM Orders WHERE Orders.ShipCountry = 'uk'",
            "SELECT * FROM Orders WHERE Orders.ShipCountry = 'UK'", "The WHERE"},
        {"SELECT * FROM Orders WHERE Orders.ShipCountry = 'U K'",
            "SELECT * FROM Orders WHERE Orders.ShipCountry = 'UK'", "The WHERE"},
        {"SELECT * FROM Orders WHERE Orders.ShipCountry = 06000",
            "SELECT * FROM Orders WHERE Orders.ShipCountry = '06000'", "The WHERE"},
        // A double-quoted name is a name, never a string.
        {"SELECT * FROM Orders WHERE Orders.ShipCountry = \"ShipCountry\"",
            "SELECT * FROM Orders WHERE Orders.ShipCountry = 'ShipCountry'", "The WHERE"},
        // Comment marks inside a quoted alias hide nothing.
        {"SELECT Orders.OrderID AS \"a/*\", Orders.Freight AS \"*/b\" FROM Orders",
            "SELECT Orders.OrderID FROM Orders", "The SELECT of the statement"},
        {"SELECT Orders.ShipCountry || '@1' FROM Orders",
            "SELECT Orders.ShipCountry || 'Orders.ShipCountry' FROM "
            "Orders",
            "The SELECT"},
        // A table as often as written; under "*" the order of the tables.
        {"SELECT DISTINCT Orders.OrderID FROM Orders, \"Order Details\", \"Order Details\" Order_Details",
            "SELECT DISTINCT Orders.OrderID FROM Orders, \"Order Details\" Order_Details", "The FROM"},
        {"SELECT * FROM \"Order Details\" Order_Details, Orders",
            "SELECT * FROM Orders, \"Order Details\" Order_Details", "The FROM"},
        // Oracle's mark on anything but a join of two columns counts.
        {"SELECT * FROM Orders WHERE Orders.Freight (+) > 5", "SELECT * FROM Orders WHERE Orders.Freight > 5",
            "The WHERE"},
        // A NOT over an alternative is no comparison pair; NOT LIKE is not NOT (... LIKE).
        {"SELECT * FROM Orders WHERE NOT (Orders.Freight = 5 OR Orders.Freight = 6)",
            "SELECT * FROM Orders WHERE Orders.Freight <> 5 OR Orders.Freight <> 6", "The WHERE"},
        {"SELECT * FROM Orders WHERE Orders.ShipCountry NOT LIKE 'U%'",
            "SELECT * FROM Orders WHERE not(Orders.ShipCountry like 'U%')", "The WHERE"},
        // A column of two tables without its table.
        {"SELECT OrderID FROM Orders, Order_Details WHERE Order_Details.OrderID = Orders.OrderID",
            "SELECT Orders.OrderID FROM Orders, \"Order Details\" Order_Details WHERE Order_Details.OrderID "
            "= "
            "Orders.OrderID",
            "The SELECT"},
        // Parameters not one to one, DISTINCT, grouping, sorting, function arguments.
        {"SELECT * FROM Orders WHERE Orders.Freight > :a AND Orders.Freight < :b",
            "SELECT * FROM Orders WHERE Orders.Freight > :Param1 AND Orders.Freight < :Param1", "The WHERE"},
        {"SELECT DISTINCT Orders.Freight FROM Orders", "SELECT Orders.Freight FROM Orders", "The SELECT"},
        {"SELECT Orders.ShipCountry, SUM(Orders.Freight) FROM Orders GROUP BY Orders.ShipCountry, "
         "Orders.Freight",
            "SELECT Orders.ShipCountry, SUM(Orders.Freight) FROM Orders GROUP BY Orders.ShipCountry",
            "The GROUP BY"},
        {"SELECT Orders.Freight FROM Orders ORDER BY 1 DESC",
            "SELECT Orders.Freight FROM Orders ORDER BY 1 ASC", "The ORDER BY"},
        {"SELECT substr(Orders.ShipCountry, 1, 2) FROM Orders",
            "SELECT substr(Orders.ShipCountry, 1) FROM Orders", "The SELECT"},
        {"SELECT * FROM Orders WHERE Orders.Freight > 5 LIMIT 3",
            "SELECT * FROM Orders WHERE Orders.Freight > 5", "The LIMIT"},
    };
    for (const Case& c : cases)
        EXPECT_NE(Check(c.Statement, c.Written).find(c.Message), std::string::npos)
            << c.Statement << "\n"
            << Check(c.Statement, c.Written);
}

}  // namespace
