/*
 * Runs TZDBGate against the gate library and the sample SQLite database, checking what it reports
 * and shows against counts taken on a separate read-only Qt SQL connection. Before each test the
 * fixture points the gate at the library and database and gives it a parent widget. Results appear
 * as a QTableView child of that widget, read back through View and Cell. Tests cover catalogue
 * answers, declared type mapping, result display, date literals, errors, bad files, relative
 * paths, the connection page and the library's C entries called directly.
 */
#include "core/gate/dbgate.h"
#include "gates/fendal/fendalgate.h"
#include "tests/support/currentdir.h"

#include <QAbstractItemModel>
#include <QFile>
#include <QLibrary>
#include <QLineEdit>
#include <QScrollBar>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Built at compile time from NUV_APP_DIR, so tests run without depending on the current folder.
const QString SampleDatabase = QStringLiteral(NUV_APP_DIR "/dmodels/nwind/nwind.sqlite");

// The number of rows SQL gives on a connection of the test's own, to know what the gate should show.
int SampleCount(const QString& SQL)
{
    // Wraps any query as SELECT count(*) FROM (...) and returns -1 when opening or querying fails.
    // When the open fails, an empty query text is used so that next() simply returns false.
    int count = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "expected");
        db.setDatabaseName(SampleDatabase);
        db.setConnectOptions("QSQLITE_OPEN_READONLY");
        QSqlQuery query(db.open() ? "SELECT count(*) FROM (" + SQL + ")" : QString(), db);
        if (query.next())
            count = query.value(0).toInt();
    }
    // db and query go out of scope first, because removing a connection that is still in use
    // leaves it registered.
    QSqlDatabase::removeDatabase("expected");
    return count;
}

class FendalTest : public testing::Test {
protected:
    // Runs before each test, so every test starts from the sample database even after an earlier
    // one loaded other details.
    void SetUp() override
    {
        FGate.SetDLLPath(NUV_APP_DIR "/DBGates/Fendal.dll");
        QStringList details {"Database=" + SampleDatabase};
        FGate.LoadInfo(details);
        // Gives the parent a real size, so the view's geometry can be compared with its rect.
        FParent.resize(400, 300);
    }

    // Null until a result has been shown.
    QTableView* View() const { return FParent.findChild<QTableView*>(); }
    QString Cell(int Row, int Column) const { return View()->model()->index(Row, Column).data().toString(); }

    // Members are destroyed in reverse order, so FParent and the view it owns go before FGate.
    TZDBGate FGate;
    QWidget FParent;
};

}  // namespace

// Only "main" is listed, and the view "Order Subtotals" appears among the tables. The eight
// foreign keys include the self-reference on Employees. An unknown table gives zero fields rather
// than an error, and an unknown database name empties the table list.
TEST_F(FendalTest, AnswersDatabasesTablesViewsAndForeignKeysWithoutInternalTables)
{
    QStringList lines;
    FGate.GetDatabaseNames(lines);
    EXPECT_EQ(lines, QStringList {"main"});
    EXPECT_EQ(FGate.GetCurrentDBName(), "main");
    FGate.GetTableList(lines);
    EXPECT_EQ(lines,
        QStringList({"Categories", "Customers", "Employees", "Order Details", "Order Subtotals", "Orders",
            "Products", "Shippers", "Suppliers"}));
    EXPECT_EQ(FGate.GetFields("Order Details").Count(), 5);
    EXPECT_EQ(FGate.GetFields("No Such Table").Count(), 0);
    FGate.GetLinkList(lines);
    for (const char* link : {"Orders.CustomerID=Customers.CustomerID", "Order Details.OrderID=Orders.OrderID",
             "Employees.ReportsTo=Employees.EmployeeID"})
        EXPECT_TRUE(lines.contains(link)) << link;
    EXPECT_EQ(lines.size(), 8);
    FGate.SetCurrentDBName("other");
    FGate.GetTableList(lines);
    EXPECT_TRUE(lines.isEmpty());
}

// Size comes from the first number in parentheses, with surrounding spaces allowed, so
// NUMERIC(10,2) gives 10. Types without a length give 0.
TEST(FendalFieldTypes, DeclaredTypesMapAsSQLiteReadsThem)
{
    struct Case {
        const char* Declared;
        TFieldType Type;
        int Size;
    };
    const Case cases[] = {
        {"bigint", ftLargeint, 0},
        {"NVARCHAR( 12 )", ftString, 12},
        {"CHARACTER VARYING(20)", ftString, 20},
        {"CHAR(5)", ftFixedChar, 5},
        {"NUMERIC(10,2)", ftBCD, 10},
        {"DOUBLE PRECISION", ftFloat, 0},
        {"DATE", ftDate, 0},
        {"DATETIME", ftDateTime, 0},
        {"TIMESTAMP", ftTimeStamp, 0},
        {"TIME", ftTime, 0},
        {"BOOLEAN", ftBoolean, 0},
        {"", ftUnknown, 0},
    };
    for (const Case& c : cases) {
        // Starting at -1 shows that every case writes the size, including 0.
        int size = -1;
        EXPECT_EQ(FieldTypeOfDeclared(c.Declared, size), c.Type) << c.Declared;
        EXPECT_EQ(size, c.Size) << c.Declared;
    }
}

TEST_F(FendalTest, JoinQueryShowsEveryRowWithTheCaptions)
{
    const int expected = SampleCount("SELECT o.OrderID FROM Orders o, Customers c"
                                     " WHERE o.CustomerID = c.CustomerID AND c.Country = 'Germany'");
    ASSERT_GT(expected, 0);
    // ShowResult returns the row count, and the captions become the column headers in order.
    const int shown = FGate.ShowResult(&FParent,
        {"SELECT Customers.CompanyName, Orders.OrderID",
            "FROM Orders INNER JOIN Customers ON (Orders.CustomerID=Customers.CustomerID)",
            "WHERE (Customers.Country = 'Germany')"},
        {"Company Name", "Order"});
    EXPECT_EQ(shown, expected);
    ASSERT_NE(View(), nullptr);
    const QAbstractItemModel* model = View()->model();
    EXPECT_EQ(model->rowCount(), expected);
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString() + "|"
            + model->headerData(1, Qt::Horizontal).toString(),
        "Company Name|Order");
    FParent.resize(500, 120);
    FGate.RepaintResult();
    // After the parent is resized, RepaintResult fits the view to the whole parent.
    EXPECT_EQ(View()->geometry(), FParent.rect());
}

// Sums showed the noise of their binary additions ("4494.749999999999" where sqlite3 shows
// 4494.75): a real is shown with the 15 significant digits sqlite3 shows.
TEST_F(FendalTest, RealsAreShownAsSQLiteShowsThem)
{
    // Column 1 is the plain sum, column 2 is its 15-digit form and column 3 its 17-digit form.
    const int shown = FGate.ShowResult(&FParent,
        {"SELECT ShipCountry, SUM(Freight), printf('%.15g', SUM(Freight)), printf('%.17g', SUM(Freight))",
            "FROM Orders GROUP BY ShipCountry ORDER BY ShipCountry"},
        {});
    ASSERT_GT(shown, 5);
    int noisy = 0;
    for (int row = 0; row < shown; ++row) {
        EXPECT_EQ(Cell(row, 1).toStdString(), Cell(row, 2).toStdString()) << Cell(row, 0).toStdString();
        noisy += Cell(row, 2) != Cell(row, 3);
    }
    // Requiring at least one row where 15 and 17 digits differ ensures the rounding is actually
    // exercised.
    EXPECT_GT(noisy, 0) << "sums whose full digits differ from those sqlite3 shows";
    FGate.ShowResult(&FParent, {"SELECT 2.5, 1.0, 1e20, 0.1 + 0.2, 7, 'x'"}, {});
    // Whole reals lose ".0", large ones use an exponent, 0.1 + 0.2 shows as 0.3, and integers and
    // texts pass through unchanged.
    EXPECT_EQ(QStringList({Cell(0, 0), Cell(0, 1), Cell(0, 2), Cell(0, 3), Cell(0, 4), Cell(0, 5)}),
        QStringList({"2.5", "1", "1e+20", "0.3", "7", "x"}));
}

// A new result opened where the previous one had been scrolled to, on row 48 or further right.
TEST_F(FendalTest, ANewResultStartsAtItsFirstRowAndColumn)
{
    // The widget is shown so the scroll bars get a range to scroll.
    FParent.show();
    ASSERT_GT(FGate.ShowResult(&FParent, {"SELECT * FROM Orders"}, {}), 100);
    QTableView* view = View();
    view->scrollToBottom();
    view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum());
    ASSERT_GT(view->verticalScrollBar()->value(), 0);
    ASSERT_GT(view->horizontalScrollBar()->value(), 0);
    ASSERT_GT(FGate.ShowResult(&FParent, {"SELECT * FROM Orders WHERE ShipCountry = 'Germany'"}, {}), 50);
    // The same view object is reused, so only resetting its scroll offsets can bring it back to
    // the top-left.
    EXPECT_EQ(View(), view);
    EXPECT_EQ(view->verticalScrollBar()->value(), 0);
    EXPECT_EQ(view->horizontalScrollBar()->value(), 0);
}

// Dates are kept as yyyy-mm-dd texts; the program writes month/day/year literals.
TEST_F(FendalTest, DateConditionsCompareDates)
{
    // The expected counts compare date() of the stored texts. The inclusive count must exceed the
    // strict one, so orders on the boundary day exist and the two literals give different answers.
    const int after = SampleCount("SELECT OrderID FROM Orders WHERE date(OrderDate) > '1997-12-31'");
    const int fromDay = SampleCount("SELECT OrderID FROM Orders WHERE date(OrderDate) >= '1997-12-31'");
    ASSERT_GT(after, 0);
    ASSERT_LT(after, SampleCount("SELECT OrderID FROM Orders"));
    ASSERT_GT(fromDay, after);

    // The gate gets a month/day/year literal, with and without a time, and must still match those
    // counts.
    EXPECT_EQ(
        FGate.ShowResult(&FParent, {"SELECT OrderID FROM Orders WHERE Orders.OrderDate > '12/31/1997'"}, {}),
        after);
    EXPECT_EQ(FGate.ShowResult(
                  &FParent, {"SELECT OrderID FROM Orders WHERE OrderDate >= '12/31/1997 00:00:00'"}, {}),
        fromDay);
    QStringList values, items;
    // The first column fills values and the second fills items. Sorted by date, the first item is
    // the day after the boundary, in stored form.
    FGate.GetSQLValues(
        "SELECT OrderID, OrderDate FROM Orders WHERE OrderDate > '12/31/1997' ORDER BY OrderDate", values,
        items);
    EXPECT_EQ(values.size(), after);
    EXPECT_EQ(items.value(0), "1998-01-01");
}

TEST_F(FendalTest, SQLErrorsAreShownInTheViewAndNothingIsWritten)
{
    // A failing statement returns -1 and shows its message as a single cell of the view.
    EXPECT_EQ(FGate.ShowResult(&FParent, {"SELECT * FROM NoSuchTable"}, {"A"}), -1);
    ASSERT_NE(View(), nullptr);
    EXPECT_EQ(View()->model()->rowCount(), 1);
    EXPECT_TRUE(Cell(0, 0).contains("no such table")) << Cell(0, 0).toStdString();

    // The delete is refused as read-only, and the table still holds all of its rows afterwards.
    // Errors and results share one view widget.
    EXPECT_EQ(FGate.ShowResult(&FParent, {"DELETE FROM \"Order Details\""}, {}), -1);
    EXPECT_TRUE(Cell(0, 0).contains("readonly")) << Cell(0, 0).toStdString();
    EXPECT_GT(FGate.ShowResult(&FParent, {"SELECT * FROM \"Order Details\""}, {}), 1000);
    EXPECT_EQ(FParent.findChildren<QTableView*>().size(), 1);
}

// A file that is not a database used to connect and answer no tables; the reason of a failed
// connection used to stay inside the gate.
TEST_F(FendalTest, FilesThatAreNoDatabaseFailWithTheirReason)
{
    const struct {
        const char* Content;  // null: no file
        QString Reason;
    } cases[] = {
        {nullptr, "does not exist"},
        {"Name;Price\r\nTea;4\r\n", "file is not a database"},
    };
    // Each case gets its own temporary folder. The missing-file case writes nothing, and the other
    // writes text that is not a database.
    for (const auto& c : cases) {
        QTemporaryDir folder;
        const QString file = folder.filePath("shop.sqlite");
        if (c.Content) {
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(c.Content);
        }
        QStringList details {"Database=" + file};
        FGate.LoadInfo(details);
        QStringList tables;
        QString message;
        // The failure surfaces as EZDBGateError, whose message starts with a fixed first line and
        // carries the reason.
        try {
            FGate.GetTables(tables);
        } catch (const EZDBGateError& e) {
            message = e.Message();
        }
        EXPECT_TRUE(message.startsWith("Can not connect to the database\n")) << message.toStdString();
        EXPECT_TRUE(message.contains(c.Reason)) << message.toStdString();
        // SQLite would make a new empty database of a missing file.
        EXPECT_EQ(QFile::exists(file), c.Content != nullptr);
    }
}

TEST_F(FendalTest, RelativePathResolvesAgainstTheApplicationFolder)
{
    QStringList details {"Database=dmodels/nwind/nwind.sqlite"};
    bool connected = false;
    {
        // The connection state is read inside the scope, while the relative path still resolves
        // against the application folder.
        CurrentDirScope appDir(NUV_APP_DIR);
        ASSERT_TRUE(appDir.Entered());
        FGate.LoadInfo(details);
        FGate.Connect();
        connected = FGate.IsConnected();
    }
    EXPECT_TRUE(connected);
    QStringList saved;
    // The saved details keep the path exactly as given, not resolved.
    FGate.SaveInfo(saved);
    EXPECT_EQ(saved, details);
}

TEST_F(FendalTest, ConnectionPageEditsTheDetails)
{
    // The page is a child of the given parent, and its line edit starts with the loaded database
    // path.
    QWidget* page = FGate.ConnectDialogParented(&FParent);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->parentWidget(), &FParent);
    auto* edit = page->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), SampleDatabase);

    edit->clear();
    // Typing alone updates the details that SaveInfo writes.
    QTest::keyClicks(edit, "other.sqlite");
    QStringList saved;
    FGate.SaveInfo(saved);
    EXPECT_EQ(saved, QStringList {"Database=other.sqlite"});

    FParent.resize(640, 300);
    FGate.RepaintConnectDialog();
    // RepaintConnectDialog stretches the page to the parent's new width.
    EXPECT_EQ(page->width(), 640);
}

// No failure inside the library may cross its C boundary.
TEST(FendalEntries, BadArgumentsAnswerNothing)
{
    // The library is loaded directly, and each entry is typed from its declaration in the gate
    // header.
    QLibrary library(NUV_APP_DIR "/DBGates/Fendal.so");
    ASSERT_TRUE(library.load()) << library.errorString().toStdString();
    auto fieldsbytable = reinterpret_cast<decltype(&::fieldsbytable)>(library.resolve("fieldsbytable"));
    auto getsqlvalues = reinterpret_cast<decltype(&::getsqlvalues)>(library.resolve("getsqlvalues"));
    auto showresult = reinterpret_cast<decltype(&::showresult)>(library.resolve("showresult"));
    auto loadinfo = reinterpret_cast<decltype(&::loadinfo)>(library.resolve("loadinfo"));
    auto disconnectbase = reinterpret_cast<decltype(&::disconnectbase)>(library.resolve("disconnectbase"));
    ASSERT_TRUE(fieldsbytable && getsqlvalues && showresult && loadinfo && disconnectbase);
    // Nothing of the library's own code is exported beside the entries.
    EXPECT_EQ(library.resolve("_Z19RewriteDateLiteralsRK7QString"), nullptr);

    // Every call below must return without an exception leaving the library. Out-parameters are
    // preset to a non-null dummy, so the checks show the entries cleared them. Null names, null
    // out-pointers and null parents are all passed.
    disconnectbase();
    char* text = reinterpret_cast<char*>(1);
    fieldsbytable(nullptr, &text);
    EXPECT_EQ(text, nullptr);
    fieldsbytable("Orders", nullptr);
    char *values = reinterpret_cast<char*>(1), *items = reinterpret_cast<char*>(1);
    getsqlvalues("SELECT 1", &values, &items);
    EXPECT_EQ(values, nullptr);
    EXPECT_EQ(items, nullptr);
    EXPECT_EQ(showresult(nullptr, "SELECT 1", ""), -1);
    loadinfo(nullptr);
}
