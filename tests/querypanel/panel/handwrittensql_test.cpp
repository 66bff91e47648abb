/*
 * Checks that each hand-written SQL statement over the sample model is either refused by the panel
 * or read into a query whose rebuilt statement selects the same rows. For each statement the test
 * first checks through RowDifference that SQLite runs it, then reads it with LoadFromSQL, builds
 * the query and compares the rows of the built text with the original's. The fixture prepares the
 * panel before each test in a fixed order: base setup, the unmatched rows, then the model and
 * activation. A refusal is not a failure; the only trace of refusals is the count of statements
 * read, printed at the end.
 */
#include "querypanel/query/queryresult.h"
#include "rtl/exception.h"
#include "tests/querypanel/panel/samplepanel.h"

#include <gtest/gtest.h>

#include <iostream>

namespace {

// The panel over the sample model and over the sample database with rows that a join finds no
// partner for, so that a statement read as another join selects other rows.
class HandWrittenSQLTest : public samplepanel::SamplePanelTest {
protected:
    // Runs before every test in this fixture, and each step depends on the one before it. If an
    // earlier step hits a fatal failure, the rest are skipped rather than run against a
    // half-prepared panel.
    void SetUp() override
    {
        // The base fixture sets up the sample model, the database and the panel that the steps
        // below use.
        SamplePanelTest::SetUp();
        // A fatal assertion in the base SetUp only ends that function, so the fixture must check
        // for it here and stop itself.
        if (HasFatalFailure())
            return;
        // This adds rows that a join finds no partner for. Without them, an inner join and an
        // outer join would give the same rows, and the row comparison below could not tell the two
        // readings apart.
        UseUnmatchedRows();
        // This is checked again because UseUnmatchedRows can fail fatally on its own. Going on
        // after such a failure would test against a database that lacks the extra rows.
        if (HasFatalFailure())
            return;
        // The panel is given the model before Activate, so activation works against the sample
        // model's tables and fields.
        Panel.SetDbStruct(&Model);
        Panel.Activate();
    }
};

// Statements as a person writes them over the sample model: each is refused, or read into a query
// whose statement selects exactly its rows and values.
TEST_F(HandWrittenSQLTest, StatementsAreRefusedOrSelectTheirOwnRows)
{
    // Each entry must run on SQLite as written; the loop reports any entry that does not as a
    // failure. Adjacent string literals are joined by the compiler, so a statement split over two
    // source lines is still one entry. Statements with line breaks, such as the one with a --
    // comment followed by \n FROM, keep those breaks.
    const char* statements[] = {
        // Sorting by position, by alias, by columns not selected; names in lower case or bare.
        "SELECT Orders.OrderID, Orders.ShipCity FROM Orders WHERE Orders.ShipCountry = 'France' ORDER BY 2, "
        "1",
        "select orders.orderid, orders.freight from orders where orders.freight > 590 order by "
        "orders.freight desc",
        "SELECT OrderID, ShipName FROM Orders WHERE ShipCity = 'Rio de Janeiro'",
        "SELECT Orders.OrderID AS Nr, Orders.Freight AS \"Freight cost\" FROM Orders WHERE Orders.Freight "
        "BETWEEN 100 AND 120 ORDER BY Nr",
        "SELECT Orders.OrderID FROM Orders WHERE Orders.Freight > 590 ORDER BY Orders.ShipCountry, "
        "Orders.OrderID DESC",
        "SELECT Orders.OrderID, Orders.Freight FROM Orders WHERE Orders.Freight BETWEEN 5 AND 6 ORDER BY "
        "Orders.Freight, 1",
        // NOT, IN lists, BETWEEN, null tests, AND before OR.
        "SELECT Orders.OrderID FROM Orders WHERE NOT Orders.ShipCountry = 'Germany' AND Orders.Freight < 10",
        "SELECT Orders.OrderID FROM Orders WHERE Orders.ShipCountry NOT IN ('Germany', 'France', 'United "
        "Kingdom') AND Orders.Freight < 5",
        "SELECT Orders.OrderID FROM Orders WHERE Orders.ShipCountry IN ('Belgium')",
        "SELECT Orders.OrderID FROM Orders WHERE Orders.ShippedDate IS NULL",
        "SELECT Orders.OrderID FROM Orders WHERE Orders.ShippedDate IS NOT NULL AND Orders.Freight > 595",
        "SELECT Orders.OrderID FROM Orders WHERE Orders.OrderID BETWEEN 11050 AND 11080 AND NOT "
        "Orders.ShippedDate IS NULL",
        "SELECT Orders.OrderID FROM Orders WHERE Orders.Freight >= 100 AND Orders.Freight <= 101",
        "SELECT Orders.OrderID FROM Orders WHERE (Orders.ShipCountry = 'Spain' OR Orders.ShipCountry = "
        "'Portugal') AND Orders.Freight > 500",
        "SELECT Orders.OrderID FROM Orders WHERE Orders.ShipCountry = 'Spain' OR Orders.ShipCountry = "
        "'Portugal' AND Orders.Freight > 500",
        "SELECT Orders.OrderID FROM Orders WHERE NOT (Orders.ShipCountry = 'Spain' OR Orders.Freight < 590)",
        "SELECT Orders.OrderID FROM Orders WHERE Orders.Freight > 590 AND (Orders.ShipCountry = 'USA' OR "
        "NOT Orders.ShipCountry <> 'Germany')",
        "SELECT Orders.OrderID FROM Orders WHERE NOT NOT Orders.ShipCountry = 'Belgium'",
        "SELECT Orders.OrderID FROM Orders WHERE Orders.OrderID = 10248 OR Orders.OrderID = 10249 OR "
        "Orders.OrderID = 11080",
        "SELECT Orders.OrderID FROM Orders WHERE Orders.ShipCountry = 'USA' AND Orders.ShipCity = 'Boston' "
        "AND Orders.Freight > 300 AND Orders.OrderDate < '1997-06-01'",
        // LIKE patterns.
        "SELECT Orders.OrderID FROM Orders WHERE Orders.ShipName LIKE 'Maison%'",
        "SELECT Orders.OrderID FROM Orders WHERE Orders.ShipName LIKE '%Gourmet%' AND Orders.ShipCountry <> "
        "'USA'",
        "SELECT Orders.OrderID FROM Orders WHERE Orders.ShipName NOT LIKE '%a%'",
        "SELECT Orders.OrderID FROM Orders WHERE Orders.ShipName LIKE '_a%'",
        // Literals as written: letter case, blanks, letters beyond ASCII, a doubled quote, an exponent.
        "SELECT Orders.OrderID FROM Orders WHERE Orders.ShipCountry = 'france'",
        "SELECT Orders.OrderID FROM Orders WHERE Orders.ShipCity = 'Rio de Janeiro '",
        "SELECT Orders.OrderID FROM Orders WHERE Orders.ShipCity = 'São Paulo'",
        "SELECT Orders.OrderID FROM Orders WHERE Orders.ShipName = 'O''Hara & Daughters'",
        "SELECT Orders.OrderID FROM Orders WHERE Orders.Freight > 5.95e2",
        "SELECT Orders.OrderID FROM Orders WHERE Orders.Freight IN (61.5, 23.25)",
        "SELECT Orders.OrderID FROM Orders WHERE Orders.Freight != 61.5 AND Orders.OrderDate >= "
        "'1998-05-06'",
        // Dates in the stored form, in the program's form, through a function.
        "SELECT Orders.OrderID, Orders.ShipCountry FROM Orders WHERE Orders.ShipCountry IN "
        "('Brazil','Argentina') AND Orders.OrderDate >= '1998-04-01'",
        "SELECT Orders.OrderID FROM Orders WHERE Orders.OrderDate BETWEEN '1997-01-01' AND '1997-01-31'",
        "SELECT Orders.OrderID FROM Orders WHERE Orders.OrderDate > '1998-05-01'",
        "SELECT Orders.OrderID FROM Orders WHERE Orders.OrderDate >= '1998-05-06' AND Orders.ShipCity <> "
        "'Paris'",
        "SELECT Orders.OrderID, Orders.OrderDate FROM Orders WHERE Orders.OrderDate BETWEEN '5/1/1998' AND "
        "'5/31/1998'",
        "SELECT Orders.OrderID FROM Orders WHERE Orders.OrderDate = DATE('1998-05-06')",
        "SELECT Orders.OrderID FROM Orders WHERE substr(Orders.OrderDate, 1, 4) = '1998' AND Orders.Freight "
        "> 590",
        // Joins with commas or JOIN, either table first, table aliases, an outer join the link does
        // not make, a FROM clause without the main table.
        "SELECT Customers.CompanyName FROM Customers, Orders WHERE Customers.CustomerID = Orders.CustomerID "
        "AND Orders.Freight > 590",
        "SELECT Customers.CompanyName FROM Orders, Customers WHERE Orders.CustomerID = Customers.CustomerID "
        "AND Orders.Freight > 590",
        "SELECT DISTINCT Customers.CompanyName FROM Orders INNER JOIN Customers ON Orders.CustomerID = "
        "Customers.CustomerID WHERE Orders.ShipCity = 'Paris'",
        "SELECT DISTINCT c.CompanyName FROM Orders o JOIN Customers c ON c.CustomerID = o.CustomerID WHERE "
        "o.ShipCountry = 'Italy'",
        "SELECT Customers.CompanyName FROM Customers LEFT JOIN Orders ON Orders.CustomerID = "
        "Customers.CustomerID WHERE Orders.OrderID IS NULL",
        "SELECT Orders.OrderID, Shippers.CompanyName FROM Orders LEFT JOIN Shippers ON Shippers.ShipperID = "
        "Orders.ShipVia WHERE Orders.OrderID > 11075",
        "SELECT Orders.OrderID, Order_Details.Quantity FROM Orders INNER JOIN \"Order Details\" "
        "Order_Details ON Order_Details.OrderID = Orders.OrderID WHERE Order_Details.Quantity >= 55 AND "
        "Order_Details.Discount > 0",
        "SELECT Products.ProductName FROM Products, \"Order Details\" Order_Details, Orders WHERE "
        "Products.ProductID = Order_Details.ProductID AND Order_Details.OrderID = Orders.OrderID AND "
        "Orders.OrderID = 11078",
        "SELECT \"Order Details\".OrderID, \"Order Details\".Quantity FROM \"Order Details\" WHERE \"Order "
        "Details\".Quantity >= 58",
        // Totals, HAVING, GROUP BY by position, sorting by a total.
        "SELECT Orders.ShipCountry, COUNT(*) FROM Orders GROUP BY Orders.ShipCountry HAVING COUNT(*) > 50",
        "SELECT Orders.ShipCountry, COUNT(Orders.OrderID) AS N FROM Orders GROUP BY Orders.ShipCountry "
        "HAVING COUNT(Orders.OrderID) >= 60 ORDER BY 2 DESC",
        "SELECT Orders.ShipCountry, SUM(Orders.Freight) FROM Orders GROUP BY 1 ORDER BY 2 DESC",
        "SELECT Orders.ShipCity, COUNT(Orders.OrderID) FROM Orders WHERE Orders.ShipCountry = 'USA' GROUP "
        "BY Orders.ShipCity HAVING COUNT(Orders.OrderID) < 15",
        "SELECT COUNT(Orders.OrderID), SUM(Orders.Freight) FROM Orders WHERE Orders.ShipCountry = 'Brazil'",
        "SELECT Orders.ShipCountry FROM Orders GROUP BY Orders.ShipCountry ORDER BY COUNT(Orders.OrderID) "
        "DESC",
        "SELECT Employees.FirstName || ' ' || Employees.LastName AS Name, COUNT(Orders.OrderID) FROM Orders "
        "JOIN Employees ON Employees.EmployeeID = Orders.EmployeeID GROUP BY Employees.FirstName || ' ' || "
        "Employees.LastName ORDER BY 2 DESC",
        "SELECT Customers.Country, COUNT(Orders.OrderID) FROM Customers JOIN Orders ON Orders.CustomerID = "
        "Customers.CustomerID GROUP BY Customers.Country HAVING COUNT(Orders.OrderID) > 60",
        "SELECT Orders.ShipCountry AS \"Ship to country\", MAX(Orders.Freight) FROM Orders GROUP BY "
        "Orders.ShipCountry ORDER BY \"Ship to country\"",
        "SELECT Orders.ShipCountry, Orders.ShipCity FROM Orders WHERE Orders.ShipCountry = 'Canada' GROUP "
        "BY Orders.ShipCountry, Orders.ShipCity",
        // Literals and expressions in the select list.
        "SELECT Orders.OrderID, 'Order ' || Orders.OrderID FROM Orders WHERE Orders.Freight > 595",
        "SELECT Orders.OrderID, Orders.Freight * 1.2 AS \"Freight with VAT\" FROM Orders WHERE "
        "Orders.Freight > 595",
        "SELECT UPPER(Orders.ShipCity) FROM Orders WHERE Orders.ShipCountry = 'Spain'",
        "SELECT Orders.OrderID, CASE WHEN Orders.Freight > 300 THEN 'High' ELSE 'Low' END FROM Orders WHERE "
        "Orders.ShipCity = 'Madrid'",
        "SELECT Orders.OrderID, 'Paris' AS City FROM Orders WHERE Orders.Freight > 595",
        "SELECT Orders.OrderID, 42 FROM Orders WHERE Orders.Freight > 595",
        "SELECT Orders.OrderID, Orders.ShipCity || ', ' || Orders.ShipCountry FROM Orders WHERE "
        "Orders.Freight > 595",
        // Quoted names, SELECT *, ALL, comments, clauses the query has no place for.
        "SELECT \"Orders\".\"OrderID\", \"Orders\".\"ShipName\" FROM \"Orders\" WHERE "
        "\"Orders\".\"ShipCountry\" = 'Norway'",
        "SELECT [Orders].[OrderID] FROM [Orders] WHERE [Orders].[Freight] > 595",
        "SELECT * FROM Orders WHERE Orders.ShipCountry = 'Finland' ORDER BY Orders.OrderDate",
        "SELECT Orders.* FROM Orders WHERE Orders.ShipCountry = 'Finland'",
        "SELECT ALL Orders.ShipCountry FROM Orders WHERE Orders.Freight > 595",
        "SELECT Orders.OrderID -- the number\nFROM Orders /* every order */ WHERE Orders.ShipCountry = "
        "'Poland' -- only Poland",
        "SELECT Orders.OrderID FROM Orders WHERE Orders.ShipCountry = 'Germany' LIMIT 5",
        "SELECT Orders.OrderID FROM Orders WHERE Orders.Freight > (SELECT AVG(Orders.Freight) FROM Orders)",
        "SELECT Orders.OrderID FROM Orders WHERE Orders.ShipCountry = 'Germany' UNION SELECT Orders.OrderID "
        "FROM Orders WHERE Orders.Freight > 598",
        "SELECT Orders.OrderID, Orders.EmployeeID FROM Orders WHERE Orders.EmployeeID IS NULL",
        "SELECT Orders.OrderID FROM Orders WHERE Orders.CustomerID = 'PARIS'",
        "SELECT Orders.OrderID FROM Orders ORDER BY Orders.Freight DESC LIMIT 3",
        "SELECT Orders.OrderID FROM Orders WHERE Orders.ShipName LIKE '%&_%' ESCAPE '&'",
        "SELECT Orders.ShipCountry, COUNT(DISTINCT Orders.ShipCity) FROM Orders GROUP BY Orders.ShipCountry",
        "SELECT MAX(Orders.Freight) - MIN(Orders.Freight) FROM Orders WHERE Orders.ShipCountry = 'Belgium'",
        "SELECT Orders.ShipCountry, COUNT(Orders.OrderID) AS N FROM Orders GROUP BY Orders.ShipCountry "
        "HAVING N > 60",
        // Comments and comment marks inside literals; keywords in mixed case, tabs and line breaks.
        "SELECT Orders.OrderID FROM Orders WHERE Orders.ShipCountry = 'Germany' -- AND Orders.Freight > 100",
        "SELECT Orders.OrderID FROM Orders WHERE Orders.ShipCountry = 'Germany' /* AND Orders.Freight > 100 "
        "*/",
        "SELECT Orders.OrderID FROM Orders WHERE Orders.ShipCountry <> 'a -- b' AND Orders.Freight > 595",
        "SELECT Orders.OrderID FROM Orders WHERE Orders.ShipCountry <> 'a /* b' AND Orders.Freight > 595 "
        "AND Orders.ShipCountry <> 'c */ d'",
        "Select Orders.OrderID From Orders Where Orders.ShipCountry = 'Belgium' Order By Orders.OrderID "
        "Desc",
        "SELECT Orders.OrderID\n\tFROM Orders\n\tWHERE\tOrders.ShipCountry = 'Belgium'\n\t  AND "
        "Orders.Freight > 300",
        // Precedence, constants, operands the other way round, expressions on the left.
        "SELECT Orders.OrderID FROM Orders WHERE Orders.ShipCountry = 'Germany' AND Orders.Freight > 590 OR "
        "Orders.ShipCountry = 'Belgium'",
        "SELECT Orders.OrderID FROM Orders WHERE Orders.ShipCountry = 'Belgium' AND Orders.ShipName LIKE "
        "'B%' OR Orders.ShipCity = 'Bruxelles'",
        "SELECT Orders.OrderID FROM Orders WHERE 1 = 1 OR Orders.ShipCountry = 'Belgium'",
        "SELECT Orders.OrderID FROM Orders WHERE Orders.ShipCountry = 'Belgium' AND 1 = 0",
        "SELECT Orders.OrderID FROM Orders WHERE 590 < Orders.Freight",
        "SELECT Orders.OrderID FROM Orders WHERE 'Belgium' = Orders.ShipCountry",
        "SELECT Orders.OrderID FROM Orders WHERE Orders.Freight * 2 > 1180",
        "SELECT Orders.OrderID FROM Orders WHERE Orders.Freight > 590.0",
        "SELECT Orders.OrderID FROM Orders WHERE Orders.Freight > -1 AND Orders.Freight < 1",
        "SELECT Orders.OrderID FROM Orders WHERE Orders.OrderID NOT BETWEEN 10250 AND 11077",
        "SELECT Orders.OrderID FROM Orders WHERE Orders.ShipCountry = 'Belgium' AND NOT (Orders.Freight "
        "BETWEEN 100 AND 500)",
        "SELECT Orders.OrderID FROM Orders WHERE Orders.ShipCountry = 'Belgium' AND Orders.Freight NOT "
        "BETWEEN 100 AND 500",
        "SELECT Orders.OrderID FROM Orders WHERE Orders.ShipCountry = 'Germany' AND Orders.ShipCountry = "
        "Orders.ShipCountry",
        "SELECT Orders.OrderID, Orders.Freight FROM Orders WHERE Orders.Freight < 1 ORDER BY Orders.Freight "
        "DESC, Orders.OrderID ASC",
        // Grouping as DISTINCT, HAVING under AND and OR.
        "SELECT Orders.ShipCountry FROM Orders WHERE Orders.ShipCountry LIKE 'B%' GROUP BY "
        "Orders.ShipCountry",
        "SELECT DISTINCT Orders.ShipCountry, Orders.ShipCity FROM Orders WHERE Orders.ShipCountry LIKE 'B%' "
        "ORDER BY 1, 2",
        "SELECT Orders.ShipCountry, COUNT(Orders.OrderID) FROM Orders WHERE Orders.Freight > 100 GROUP BY "
        "Orders.ShipCountry HAVING COUNT(Orders.OrderID) > 20 AND COUNT(Orders.OrderID) < 40",
        "SELECT Orders.ShipCountry, COUNT(Orders.OrderID) FROM Orders GROUP BY Orders.ShipCountry HAVING "
        "COUNT(Orders.OrderID) < 10 OR COUNT(Orders.OrderID) > 70",
        // Sub-queries, and the rows that joins find no partner for.
        "SELECT Orders.OrderID FROM Orders JOIN Customers ON Customers.CustomerID = Orders.CustomerID WHERE "
        "Customers.CustomerID IN (SELECT Customers.CustomerID FROM Customers WHERE Customers.Country = "
        "'Belgium')",
        "SELECT Orders.OrderID FROM Orders WHERE Orders.ShipCountry IN (SELECT Customers.Country FROM "
        "Customers WHERE Customers.City = 'Paris')",
        "SELECT Orders.OrderID FROM Orders WHERE EXISTS (SELECT 1 FROM \"Order Details\" WHERE \"Order "
        "Details\".OrderID = Orders.OrderID) AND Orders.OrderID > 11070",
        "SELECT Orders.OrderID FROM Orders WHERE Orders.OrderID NOT IN (SELECT \"Order Details\".OrderID "
        "FROM \"Order Details\")",
        "SELECT Orders.OrderID FROM Orders WHERE Orders.ShipCity IN ('Paris', 'Rio de Janeiro') AND "
        "Orders.OrderDate > '4/30/1998'",
        "SELECT Customers.CompanyName, Orders.OrderID FROM Orders JOIN Customers ON Customers.CustomerID = "
        "Orders.CustomerID AND Customers.Country = Orders.ShipCountry WHERE Orders.OrderDate > '4/30/1998'",
        "SELECT Orders.OrderID, Employees.LastName FROM Orders, Employees WHERE Orders.EmployeeID = "
        "Employees.EmployeeID AND Orders.OrderDate > '4/30/1998'",
    };
    // Counts the statements LoadFromSQL accepted. These include statements that later fail to
    // build, since the count is taken before building.
    int read = 0;
    // The loop visits every statement, even after failures. Each failure uses ADD_FAILURE and
    // continue, never a fatal assertion, so one bad statement does not hide the results of the
    // rest.
    for (const char* text : statements) {
        // Every failure raised in this iteration, including those inside RowDifference, carries
        // the statement text. This tells the reader which of the many entries failed.
        SCOPED_TRACE(text);
        // The literals are read as UTF-8 so that a value like 'São Paulo' reaches the panel and
        // SQLite with its non-ASCII letter intact.
        const QString statement = QString::fromUtf8(text);
        // Compared with itself, a statement can only produce a difference by failing to run, so
        // any text here is SQLite's complaint. Checking this first keeps a statement SQLite cannot
        // run from being blamed on the panel.
        const std::string runs = RowDifference(statement, statement);
        // A statement SQLite refuses says nothing about the panel, so the loop reports it and
        // moves to the next one without trying to read it.
        if (!runs.empty()) {
            ADD_FAILURE() << "SQLite does not run it: " << runs;
            continue;
        }
        // Refusal is an accepted outcome. LoadFromSQL signals it by throwing rtl::Exception, and
        // that is caught here without a failure.
        try {
            // The statement is handed over as its lines, split at each '\n'. This matters for the
            // entry whose -- comment ends at a line break before FROM, because the rest of the
            // statement lies beyond that break.
            Panel.LoadFromSQL(statement.split(u'\n'));
        } catch (const rtl::Exception&) {
            // A refused statement is skipped silently: it is not counted in read and adds no
            // failure.
            continue;
        }
        // This counts only after LoadFromSQL returned, so the total printed at the end is the
        // number of statements the panel accepted.
        ++read;
        // This is declared outside the try so the built text is still available for the row
        // comparison after the block.
        QString sql;
        try {
            // BuildQuery must come before QResult()->GetSQL(), because GetSQL reads the result of
            // the last build.
            Panel.BuildQuery();
            // GetSQL gives the statement as a list of lines. Joining them with '\n' forms one text
            // that RowDifference can run whole.
            sql = Panel.QResult()->GetSQL().join(u'\n');
        } catch (const rtl::Exception& e) {
            // Unlike a refusal at read time, an exception here is a failure. A statement the panel
            // accepted must also build, so a throw means the query it read cannot produce SQL.
            ADD_FAILURE() << "read, then building it: " << e.Message().toStdString();
            // Without built SQL there is nothing to compare, so the row check for this statement
            // is skipped.
            continue;
        }
        // The rebuilt text is compared with the hand-written statement, not with itself, so the
        // query must select exactly the original's rows and values. For example, reading a LEFT
        // JOIN as an inner join would drop the unmatched rows and produce a non-empty difference.
        // The built SQL is streamed into the message so a mismatch shows what the panel wrote.
        EXPECT_EQ(RowDifference(sql, statement), "") << sql.toStdString();
    }
    // Refusals never fail the test, so this line is the only record of how many were read. For
    // example, "90 of 130 statements read back" means 40 were refused. std::size counts the
    // array's entries at compile time.
    std::cout << read << " of " << std::size(statements) << " statements read back\n";
}

}  // namespace
