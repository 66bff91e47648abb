#include "core/gate/dbgate.h"
#include "core/model/dbstructure.h"
#include "querypanel/panel/filtercond.h"
#include "querypanel/panel/querypanel.h"
#include "querypanel/panel/sqltemplates.h"
#include "querypanel/parser/sqlparser.h"
#include "querypanel/query/queryresult.h"
#include "querypanel/query/sqlparams.h"
#include "rtl/datetime.h"
#include "rtl/exception.h"
#include "rtl/formatsettings.h"
#include "rtl/strutils.h"
#include "rtl/textfile.h"
#include "tests/querypanel/panel/samplepanel.h"
#include "tests/querypanel/query/querytesting.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <map>
#include <random>

namespace {

// Templates against comparison texts as the parser writes them; the field is bound to "x".
TEST(MatchTemplateTest, TemplatesTakeTheTextsThePanelWrites)
{
    struct Case {
        const char* Template;
        const char* Text;
        bool Match;
        const char* Value1;
        const char* Value2;
    };
    const Case cases[] = {
        {"@f = '@1'", "x = 'Germany'", true, "Germany", ""},
        {"@f = '@1'", "x = 5", true, "5", ""},
        {"@f = '@1'", "x = 'O''Hara'", true, "O''Hara", ""},
        {"@f >'@1'", "x > 'b c'", true, "b c", ""},
        {"NOT (@f in (@1))", "not(x in ('a', 'b'))", true, "'a', 'b'", ""},
        {"NOT (@f between '@1' and '@2')", "not(x between 1 and 5)", true, "1", "5"},
        {"@f between '@1' and '@2'", "x between TO_DATE('1', 'd') and '2'", true, "TO_DATE('1', 'd')", "2"},
        {"@f like '%@1%'", "x like '%50%%'", true, "50%", ""},
        {"@f like '%@1%'", "x like 'a%'", false, "", ""},
        {"@f is null", "x IS NULL", true, "", ""},
        {"@f <> '@1'", "x < 'a'", false, "", ""},
        {"@f = '@1'", "x = 'a' or 'b'", false, "", ""},
        // A parameter stands for the whole literal that held the placeholder.
        {"@f like '%@1%'", "x like :Param1", true, ":Param1", ""},
        {"not(@f like '@1%')", "not(x like :Param2)", true, ":Param2", ""},
        {"@f between '@1' and '@2'", "x between :Param1 and :Param2", true, ":Param1", ":Param2"},
        {"@f like '%@1%'", "x like :", false, "", ""},
        {"@f like 'a%'", "x like :P", false, "", ""},
        // The template's text inside a literal is part of the value: its letter case counts there,
        // and only there.
        {"@F LIKE '%@1 kg'", "x like '%5 kg'", true, "5", ""},
        {"@f like '%@1 kg'", "x like '%5 KG'", false, "", ""},
        {"@f = 'it''s @1'", "x = 'IT''S a'", false, "", ""},
        {"@f between 'A@1' and '@2'", "x between 'a1' and '2'", false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        TNameList names;
        names.Bind(u"@f", QStringLiteral("x"));
        EXPECT_EQ(MatchTemplate(QString::fromUtf8(c.Template), QString::fromUtf8(c.Text), names), c.Match);
        if (c.Match) {
            EXPECT_EQ(names.Value(u"@1"), QString::fromUtf8(c.Value1));
            EXPECT_EQ(names.Value(u"@2"), QString::fromUtf8(c.Value2));
        }
    }
    TNameList names;
    names.SetValue(u"@f", QStringLiteral("x"));
    names.SetValue(u"@1", QStringLiteral("a"));
    EXPECT_EQ(ApplyValues(QStringLiteral("@f <> '@1'"), names), QStringLiteral("x <> 'a'"));
    // A value holding a name used to have it filled in as well.
    names.SetValue(u"@1", QStringLiteral("U@2K@f"));
    EXPECT_EQ(ApplyValues(QStringLiteral("@f <> '@1'"), names), QStringLiteral("x <> 'U@2K@f'"));
}

// The sample model over the sample database, with its sub-query operator and its order count, and
// a panel over it.
class SQLReadingTest : public samplepanel::SamplePanelTest {
protected:
    void SetUp() override
    {
        SamplePanelTest::SetUp();
        if (HasFatalFailure())
            return;
        Panel.SetDbStruct(&Model);
        Panel.Activate();
    }

    TSimpleCond* Cond(TFilterBracket* Bracket, const QString& FieldName, const QString& Operator,
        const QString& Value1 = QString(), const QString& Value2 = QString())
    {
        auto* row = static_cast<TSimpleCond*>(Bracket->AppendSimpleCond());
        row->SetField(Field(FieldName));
        row->SetOperator(Model.OperatorByName(Operator));
        row->SetValue(1, Value1);
        row->SetValue(2, Value2);
        return row;
    }
    TSimpleCond* Row(int I, TFilterBracket* Bracket = nullptr) const
    {
        return static_cast<TSimpleCond*>((Bracket ? Bracket : Panel.Root())->Rows(I));
    }
    // The statement as one text, so that a difference shows as text.
    std::string Build(TZQueryPanel& From, TSQLSyntax Syntax = ssSQL2, const TParamValues* Values = nullptr)
    {
        From.SetSQLSyntax(Syntax);
        From.BuildQuery(Values);
        return From.QResult()->GetSQL().join(u'\n').toStdString();
    }
    void Read(TZQueryPanel& Into, const std::string& SQL)
    {
        Into.LoadFromSQL(QString::fromStdString(SQL).split(u'\n'));
    }
    void Read(const QString& SQL) { Read(Panel, SQL.toStdString()); }
    // A field whose expression holds a literal with capitals and blanks.
    void AddCountryNameField()
    {
        TDSField* field = Model.Fields()[Model.AddField(
            zfkVirtual, "replace(Orders.ShipCountry, 'USA', 'United States')", nullptr, "Country name")];
        field->SetFieldType(ftString);
        field->ResetOperators();
    }
};

TEST_F(SQLReadingTest, StatementsBecomeRowsWithTheirFieldsOperatorsAndValues)
{
    Read("SELECT DISTINCT Orders.ShipCountry AS X1, sum(Orders.Freight) FROM Orders INNER JOIN Order_Details "
         "ON Orders.OrderID = Order_Details.OrderID WHERE Order_Details.Quantity > 1 "
         "GROUP BY Orders.ShipCountry ORDER BY 2 DESC");
    TRFieldList& fields = Panel.QResult()->ResultFields();
    ASSERT_EQ(fields.Count(), 2);
    EXPECT_FALSE(fields.JustSorting());
    EXPECT_EQ(fields[0]->Caption(), "Ship country");
    EXPECT_EQ(fields[1]->Formula(), "sum(@1)");
    EXPECT_EQ(fields[1]->Caption(), "Freight");
    EXPECT_EQ(fields[1]->Sorting(), 2);
    EXPECT_EQ(fields[1]->SortOrder(), 1);
    EXPECT_EQ(Row(0)->Operator()->Name(), "GreaterThan");
    EXPECT_EQ(Row(0)->ValueText(1), "1");

    // Three tables joined in nested brackets.
    Panel.QResult()->ResultFields().Clear();
    Cond(Panel.Root(), "Category", "Equal", "Beverages");
    Panel.SetSQLOptions(Panel.SQLOptions() + TSQLOptions {soBracketJoins});
    const std::string nested = Build(Panel);
    ASSERT_NE(nested.find("FROM ((Orders"), std::string::npos) << nested;
    Read(Panel, nested);
    EXPECT_EQ(Build(Panel), nested);
    EXPECT_EQ(Row(1)->Field(), Field("Category"));
    Read("SELECT * FROM Orders WHERE ShipName = 'Chai'");
    EXPECT_TRUE(fields.JustSorting());
    EXPECT_EQ(Row(0)->Field(), Field("Ship to"));

    struct Case {
        const char* Where;
        const char* Operator;
        const char* Value1;
        const char* Value2;
    };
    const Case cases[] = {
        {"not (Orders.OrderID = 1)", "NotEqual", "1", ""},
        {"not Orders.OrderID = 1", "NotEqual", "1", ""},
        {"Orders.ShipCountry != 'a'", "NotEqual", "a", ""},
        {"Orders.ShipCountry <> 'a'", "NotEqual", "a", ""},
        {"not(Orders.ShipCountry = 'a')", "NotEqual", "a", ""},
        // The rewrite to "<>" used to fill the value's "@2" in as well, giving UK.
        {"NOT ( Orders.ShipCountry = 'U@2K' )", "NotEqual", "U@2K", ""},
        {"Orders.ShipName = 'O''Hara'", "Equal", "O'Hara", ""},
        {"Orders.ShipName LIKE 'O''H%'", "StartsWith", "O'H", ""},
        {"Orders.ShipName like '%5%%'", "Contains", "5%", ""},
        // A literal that starts with a colon is text, not a parameter.
        {"Orders.ShipName = ':abc'", "Equal", ":abc", ""},
        {"Orders.ShipName like '%:ab%'", "Contains", ":ab", ""},
        {"Orders.ShipName IS NULL", "IsNull", "", ""},
        {"NOT (Orders.ShipName in ('O''Hara','United Kingdom', 'b'))", "NotInList",
            "O'Hara,\"United Kingdom\",b", ""},
        {"NOT (Orders.Freight between 1.5 and 10)", "NotBetween", "1.5", "10"},
        {"Orders.OrderDate between '12/31/1997' and '1/5/1998'", "Between", "12/31/1997", "1/5/1998"},
        {"Orders.ShipName is not null", "IsNotNull", "", ""},
    };
    Field("Ship to")->AddOperatorByName(Model
                                            .GetOperator(Model.AddOperator("IsNotNull", "is not null",
                                                TFieldTypes {ftString}, QString(), "@f is not null"))
                                            ->Name());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Where);
        Read(QStringLiteral("SELECT * FROM Orders WHERE ") + c.Where);
        ASSERT_EQ(Panel.Root()->Count(), 1);
        EXPECT_EQ(Row(0)->Operator()->Name(), c.Operator);
        EXPECT_EQ(Row(0)->ValueText(1), c.Value1);
        EXPECT_EQ(Row(0)->ValueText(2), c.Value2);
    }

    Read("SELECT * FROM Orders WHERE ShipCountry = 'a' AND (Freight = 2 OR Freight = 3) AND NOT (Freight = 4 "
         "OR Freight = 5) AND NOT (Freight = 6 AND Freight = 7)");
    EXPECT_EQ(Panel.Root()->LinkType(), fltAll);
    ASSERT_EQ(Panel.Root()->Count(), 4);
    EXPECT_EQ(Row(0)->Field(), Field("Ship country"));
    const TFilterLinkType types[] = {fltAny, fltNone, fltNotAll};
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(static_cast<TFilterBracket*>(Panel.Root()->Rows(i))->LinkType(), types[i - 1]);

    Read("SELECT * FROM Orders WHERE Orders.Freight = :Total");
    ASSERT_EQ(Panel.QResult()->Params().Count(), 1);
    EXPECT_NE(Panel.QResult()->Params()[0]->Name(), "Total");
    // A name used twice used to give two parameters, so its two places could get two values.
    Read("SELECT * FROM Orders WHERE Orders.Freight BETWEEN :Lo AND :Hi AND Orders.ShipCountry = :lo");
    const std::string twice = Build(Panel);
    EXPECT_NE(twice.find("between :Param1 and :Param2"), std::string::npos) << twice;
    EXPECT_NE(twice.find("ShipCountry = :Param1"), std::string::npos) << twice;
    // Saved and opened again, the name split once more, and each place kept a value of its own.
    Panel.QResult()->Params()[2]->SetValue("10");
    rtl::StringList text;
    Panel.SaveToStrings(text);
    Panel.LoadFromStrings(text);
    EXPECT_EQ(Build(Panel), twice);
    EXPECT_EQ(Panel.QResult()->Params()[0]->Value(), "10");

    // A quoted table name in a hand-written ON used to fail with "Lost bracket"; its columns are
    // the model's columns of that table.
    Read("SELECT * FROM Orders INNER JOIN \"Order Details\" ON (\"Order Details\".OrderID = Orders.OrderID) "
         "WHERE Orders.Freight > 1 AND \"Order Details\".Quantity > 5");
    EXPECT_EQ(Row(0)->Field(), Field("Freight"));
    EXPECT_EQ(Row(1)->Field(), Field("Quantity"));

    // HAVING used to be dropped without a word.
    Read("SELECT Orders.ShipCountry, COUNT(Orders.OrderID) FROM Orders GROUP BY Orders.ShipCountry "
         "HAVING ( COUNT(Orders.OrderID) > 1000 )");
    ASSERT_EQ(Panel.Root()->Count(), 1);
    EXPECT_EQ(Row(0)->Field(), Field("Number of orders"));
    EXPECT_EQ(Row(0)->Operator()->Name(), "GreaterThan");
    EXPECT_EQ(Row(0)->ValueText(1), "1000");

    // A join in WHERE with its operands the other way round than the model's used to be read as a
    // row on a column the model lacks. A join of the link's kind reads whatever table comes first,
    // and the outer join the link makes reads back in the dialects that write it.
    TDSLink* link = Model.FindTable(tlAlias, "Orders")->FindLinkTo(Model.FindTable(tlAlias, "Order_Details"));
    for (const auto& [type, join] :
        {std::pair {ltInner, "Orders, Order_Details WHERE Order_Details.OrderID = Orders.OrderID AND"},
            std::pair {ltLeft, "Orders, Order_Details WHERE Order_Details.OrderID (+) = Orders.OrderID AND"},
            std::pair {ltLeft,
                "\"Order Details\" Order_Details RIGHT JOIN Orders ON (Orders.OrderID = "
                "Order_Details.OrderID) "
                "WHERE"}}) {
        SCOPED_TRACE(join);
        link->SetLinkType(type);
        Read(QStringLiteral("SELECT Orders.OrderID FROM %1 Order_Details.Quantity > 5").arg(join));
        ASSERT_EQ(Panel.Root()->Count(), 1);
        EXPECT_EQ(Row(0)->Field(), Field("Quantity"));
        EXPECT_GT(Count(QString::fromStdString(Build(Panel))), 0);
        for (const TSQLSyntax syntax : {ssSQL2, ssOracle}) {
            const std::string sql = Build(Panel, syntax);
            Read(Panel, sql);
            EXPECT_EQ(Build(Panel, syntax), sql);
        }
    }

    // A table named in the model's own identifier quotes before a column is that table, as one in
    // double quotes is; SQLite takes both.
    link->SetLinkType(ltInner);
    TSQLFormats formats = Model.SQLFormats();
    formats.SetQuoteSymbol1(u'[');
    formats.SetQuoteSymbol2(u']');
    Model.SetSQLFormats(formats);
    const QString quoted
        = "SELECT [Order Details].Quantity, \"Orders\".Freight FROM \"Order Details\" INNER JOIN "
          "Orders ON (\"Order Details\".OrderID = Orders.OrderID) WHERE [Orders].Freight > 500";
    Read(quoted);
    ASSERT_EQ(fields.Count(), 2);
    EXPECT_EQ(fields[0]->Fields()[0], Field("Quantity"));
    EXPECT_EQ(fields[1]->Fields()[0], Field("Freight"));
    EXPECT_EQ(Row(0)->Field(), Field("Freight"));
    EXPECT_EQ(RowDifference(QString::fromStdString(Build(Panel)), quoted), "");
}

// Dates of each type are read with the format of their type, and Oracle's TO_DATE with its own;
// month and day names, literal text, the halves of the day and nested formats as the panel writes
// them in the locale of the moment (a model with "mmm d, yyyy" could not read its own 'Mar 4, 1997').
TEST_F(SQLReadingTest, DatesOfEveryTypeReadAsThePanelWritesThem)
{
    const struct {
        const char *Date, *Time, *DateTime;
        int Rows;  // of 4 March 1997 on the sample database, whose gate takes yyyy-mm-dd and m/d/yyyy
    } rows[] = {
        {"yyyy-mm-dd", "hh.nn.ss", "dd.mm.yyyy hh:nn", 1},
        {"yyyy-mm-dd", "hh:nn:ss", "yyyy-mm-dd hh:nn:ss", 1},
        {"mmm d, yyyy", "h:nn AM/PM", "mmmm d, yyyy h:nn:ss am/pm", 0},
        {"ddd, d mmm yyyy", "h:nn a/p", "dddd, dd mmmm yyyy hh:nn", 0},
        {"\"day\" d \"of\" mmmm yyyy", "h 'h' nn 'min' ampm", "yyyy mmm dd\"T\"hh:nn:ss.zzz", 0},
        {"ddddd", "tt", "c", 1},
        {"dddddd", "t", "ddddd tt", 0},
    };
    QList<std::pair<QString, rtl::FormatSettings>> locales {{"default", {}}};
    for (const char* name : {"de_DE", "fr_FR", "ru_RU", "ja_JP", "ko_KR", "ar_EG", "zh_CN", "fi_FI"})
        locales.append({name, rtl::FormatSettings::FromLocale(QLocale(name))});
    const rtl::TDateTime day = rtl::EncodeDate(1997, 3, 4);
    const rtl::TDateTime time = rtl::EncodeTime(15, 30, 0, 0);
    const rtl::TDateTime morning = rtl::EncodeTime(9, 5, 0, 0);
    Cond(Panel.Root(), "Order date", "Equal");
    for (const auto& [locale, settings] : locales) {
        rtl::FormatSettingsScope scope(settings);
        for (const auto& row : rows) {
            TSQLFormats formats = Model.SQLFormats();
            formats.SetDate(row.Date);
            formats.SetTime(row.Time);
            formats.SetDateTime(row.DateTime);
            Model.SetSQLFormats(formats);
            for (const auto& [type, value] : {std::pair {ftDate, rtl::DateToStr(day)},
                     std::pair {ftTime, rtl::TimeToStr(time)}, std::pair {ftTime, rtl::TimeToStr(morning)},
                     std::pair {ftDateTime, rtl::DateTimeToStr(day + time)},
                     std::pair {ftDateTime, rtl::DateTimeToStr(day + morning)},
                     std::pair {ftDateTime, rtl::DateTimeToStr(day)}}) {
                for (const TSQLSyntax syntax : {ssSQL2, ssOracle}) {
                    SCOPED_TRACE(locale.toStdString() + " " + row.Date + " | " + row.Time + " | "
                        + row.DateTime + ": " + value.toStdString() + (syntax == ssOracle ? " Oracle" : ""));
                    Field("Order date")->SetFieldType(type);
                    Row(0)->SetValue(1, value);
                    const std::string sql = Build(Panel, syntax);
                    Read(Panel, sql);
                    EXPECT_EQ(Row(0)->ValueText(1), value);
                    EXPECT_EQ(Build(Panel, syntax), sql);
                }
            }
        }
    }
    // Statements that name the date as the database has it select its rows; the others run.
    rtl::FormatSettingsScope scope {rtl::FormatSettings()};
    Field("Order date")->SetFieldType(ftDate);
    Row(0)->SetValue(1, rtl::DateToStr(day));
    for (const auto& row : rows) {
        TSQLFormats formats = Model.SQLFormats();
        formats.SetDate(row.Date);
        Model.SetSQLFormats(formats);
        const std::string sql = Build(Panel);
        Read(Panel, sql);
        EXPECT_EQ(Build(Panel), sql);
        EXPECT_EQ(Count(QString::fromStdString(sql)), row.Rows) << sql;
    }
}

// A statement the model cannot express fails with the piece it lacks named, and the panel keeps
// its query, untouched and as modified as it was.
TEST_F(SQLReadingTest, AStatementTheModelCannotExpressLeavesThePanelAsItWas)
{
    AddCountryNameField();
    Panel.QResult()->ResultFields().AddField("@1", {Field("Ship city")}, "Ship city");
    Cond(Panel.Root(), "Freight", "GreaterThan", "20")->SetParamState(1, true);
    Panel.Root()->SetLinkType(fltAny);
    Panel.Activate();
    Panel.SetModified(false);
    rtl::StringList before;
    Panel.SaveToStrings(before);
    const TSQLOptions options = Panel.SQLOptions();
    const std::pair<const char*, const char*> cases[] = {
        {"SELECT * FROM Invoices WHERE Invoices.Total = 1", "Invoices"},
        {"SELECT * FROM Orders WHERE Orders.Weight = 1", "Weight"},
        {"SELECT Orders.Weight FROM Orders", "Weight"},
        {"SELECT * FROM Orders WHERE Orders.ShipName is not null", "Orders.ShipName is not null"},
        // A pattern no template writes used to be widened to "contains".
        {"SELECT * FROM Orders WHERE Orders.ShipName LIKE '%abc'",
            "Operator not found: Orders.ShipName like '%abc'"},
        {"SELECT * FROM Orders WHERE not(Orders.ShipName like 'a_c')",
            "Operator not found: not(Orders.ShipName"},
        // A column or an expression on the right used to be read as a value.
        {"SELECT * FROM Orders WHERE Orders.ShipCountry = Orders.ShipCity",
            "Value 'Orders.ShipCity' is not valid for Orders.ShipCountry = Orders.ShipCity"},
        {"SELECT * FROM Orders WHERE Orders.ShipCountry != Orders.ShipCity", "Value 'Orders.ShipCity'"},
        {"SELECT * FROM Orders WHERE Orders.Freight > Orders.Freight * 2", "Value 'Orders.Freight * 2'"},
        {"SELECT * FROM Orders WHERE Orders.OrderID in (10248, Orders.OrderID)",
            "Value '10248, Orders.OrderID'"},
        // A link's join condition negated or as an alternative used to be dropped as the join.
        {"SELECT * FROM Orders, Customers WHERE NOT (Orders.CustomerID = Customers.CustomerID) AND "
         "Orders.Freight > 5",
            "\"CustomerID\""},
        {"SELECT * FROM Orders, Customers WHERE Orders.CustomerID = Customers.CustomerID "
         "OR Orders.Freight > 5",
            "\"CustomerID\""},
        // The cast the query writes for a number column before LIKE, written where it writes none.
        {"SELECT * FROM Orders WHERE CAST(Orders.Freight AS VARCHAR(64)) = '50'",
            "The data model has no field whose expression is CAST(Orders.Freight AS VARCHAR(64))"},
        {"SELECT * FROM Orders WHERE CAST(Orders.ShipCity AS VARCHAR(64)) like '%a%'",
            "The data model has no field whose expression is CAST(Orders.ShipCity AS VARCHAR(64))"},
        {"SELECT * FROM Orders WHERE Freight = 1 AND OrderDate = 'no date'", "no date"},
        {"SELECT * FROM Orders WHERE (Freight = 1", "Lost bracket"},
        {"SELECT * FROM Orders GROUP BY Orders.ShipCountry HAVING SUM(Orders.Weight) > 1", "Weight"},
        // A total the model has no field for used to be named a missing column of a table.
        {"SELECT * FROM Orders WHERE Freight = 1 HAVING count(*) > 1",
            "The data model has no field whose expression is count(*)"},
        {"SELECT Orders.ShipCountry FROM Orders GROUP BY Orders.ShipCountry HAVING SUM(Orders.Freight) > "
         "5000",
            "The data model has no field whose expression is SUM(Orders.Freight)"},
        // A statement over other tables used to be rebuilt over the main table, with other rows.
        {"SELECT Customers.CompanyName, Customers.City FROM Customers WHERE Customers.Country = 'France' OR "
         "Customers.City LIKE 'L%'",
            "The statement does not read the main table \"Orders\": its FROM clause names \"Customers\""},
        {"SELECT * FROM Customers", "main table \"Orders\": its FROM clause names \"Customers\""},
        // Tables the query read back does not join used to be dropped, and a join of another kind than
        // the model's link became the link's: both select other records.
        {"SELECT Orders.OrderID, Orders.ShipCountry FROM Orders INNER JOIN \"Order Details\" Order_Details "
         "ON "
         "(Orders.OrderID=Order_Details.OrderID) WHERE Orders.ShipCountry = 'Germany'",
            "The statement joins \"Order Details\", which the query read from it would not join"},
        {"SELECT Customers.CompanyName FROM Products INNER JOIN \"Order Details\" Order_Details ON "
         "(Products.ProductID=Order_Details.ProductID) INNER JOIN Orders ON "
         "(Orders.OrderID=Order_Details.OrderID) INNER JOIN Customers ON "
         "(Customers.CustomerID=Orders.CustomerID) "
         "WHERE Customers.Country = 'France'",
            "The statement joins \"Products\" and \"Order Details\", which the query read from it would not "
            "join"},
        {"SELECT * FROM Orders INNER JOIN Customers ON (Orders.CustomerID=Customers.CustomerID) ORDER BY "
         "Orders.ShipCountry",
            "The statement joins \"Customers\", which"},
        {"SELECT * FROM Orders, Products WHERE Products.ProductName = 'Chai'",
            "would join \"Order Details\", which its FROM clause does not name"},
        {"SELECT Customers.CompanyName FROM Orders LEFT OUTER JOIN Customers ON "
         "(Orders.CustomerID=Customers.CustomerID)",
            "The join of \"Customers\" and \"Orders\" would change: the statement writes an outer join "
            "keeping "
            "every row of \"Orders\", the data model's link an inner join"},
        {"SELECT * FROM Orders, Customers WHERE Customers.Country = 'Germany'",
            "the statement writes no join condition"},
        // An ON condition used to be replaced by the link's without a word: another column pair, an
        // added term and a constant select other records.
        {"SELECT Orders.OrderID, Customers.CompanyName FROM Orders INNER JOIN Customers ON "
         "(Customers.Country "
         "= Orders.ShipCountry) WHERE Customers.Country = 'France'",
            "The join of \"Customers\" ON (Customers.Country = Orders.ShipCountry) would change: the query "
            "read "
            "from the statement joins \"Customers\" and \"Orders\" by the data model's link, ON "
            "(Customers.CustomerID=Orders.CustomerID)"},
        {"SELECT Orders.OrderID, Customers.CompanyName FROM Orders INNER JOIN Customers ON "
         "Customers.CustomerID = Orders.CustomerID AND Customers.Country = 'Germany'",
            "The join of \"Customers\" ON Customers.CustomerID = Orders.CustomerID AND Customers.Country = "
            "'Germany' would change"},
        {"SELECT Orders.OrderID, Shippers.CompanyName FROM Orders INNER JOIN Shippers ON "
         "(Shippers.ShipperID=Orders.EmployeeID) WHERE Orders.Freight > 500",
            "The join of \"Shippers\" ON (Shippers.ShipperID=Orders.EmployeeID) would change"},
        {"SELECT Customers.CompanyName FROM Orders INNER JOIN Customers ON 1=1 WHERE Orders.OrderID = 10248",
            "The join of \"Customers\" ON 1=1 would change"},
        {"SELECT Customers.CompanyName FROM Orders INNER JOIN Customers ON (Customers.CustomerID = "
         "Orders.CustomerID OR Orders.OrderID = 10248)",
            "The join of \"Customers\" ON (Customers.CustomerID = Orders.CustomerID OR Orders.OrderID = "
            "10248) would change"},
        {"SELECT Customers.CompanyName FROM Orders INNER JOIN Customers ON Customers.CustomerID >= "
         "Orders.CustomerID",
            "The join of \"Customers\" ON Customers.CustomerID >= Orders.CustomerID would change"},
        {"SELECT Customers.CompanyName FROM Orders INNER JOIN Customers ON Customers.CustomerID (+) = "
         "Orders.CustomerID",
            "The join of \"Customers\" ON Customers.CustomerID (+) = Orders.CustomerID would change"},
        // A join condition in WHERE besides the join that ON makes would be dropped.
        {"SELECT Customers.CompanyName FROM Orders INNER JOIN Customers ON (Customers.CustomerID = "
         "Orders.CustomerID) WHERE Orders.CustomerID = Customers.CustomerID",
            "The join condition Orders.CustomerID = Customers.CustomerID in WHERE would be dropped"},
        // An outer join after an ON condition without brackets used to read as an inner join; the
        // statement reads alike with and without the brackets.
        {"SELECT DISTINCT Orders.OrderID, Customers.CompanyName, Employees.Title FROM Orders JOIN Employees "
         "ON Employees.EmployeeID = Orders.EmployeeID LEFT OUTER JOIN Customers ON Customers.CustomerID = "
         "Orders.CustomerID",
            "The join of \"Customers\" and \"Orders\" would change: the statement writes an outer join "
            "keeping "
            "every row of \"Orders\", the data model's link an inner join"},
        {"SELECT DISTINCT Orders.OrderID, Customers.CompanyName, Employees.Title FROM Orders JOIN Employees "
         "ON (Employees.EmployeeID = Orders.EmployeeID) LEFT OUTER JOIN Customers ON (Customers.CustomerID = "
         "Orders.CustomerID)",
            "The join of \"Customers\" and \"Orders\" would change: the statement writes an outer join "
            "keeping "
            "every row of \"Orders\", the data model's link an inner join"},
        {"SELECT DISTINCT Orders.OrderID, Customers.CompanyName, Employees.Title FROM Orders JOIN Employees "
         "ON Employees.EmployeeID = Orders.EmployeeID FULL OUTER JOIN Customers ON Customers.CustomerID = "
         "Orders.CustomerID",
            "the statement writes a full outer join, the data model's link an inner join"},
        // A table alias of the statement used to be taken for the name of a table of the model.
        {"SELECT o.OrderID, c.CompanyName FROM Orders o JOIN Customers c ON (c.CustomerID=o.CustomerID) "
         "WHERE "
         "c.Country = 'Germany'",
            "Table aliases of the statement are not read: \"o\" stands for \"Orders\", whose alias in the "
            "data "
            "model is \"Orders\""},
        // A parameter for a whole pattern literal used to be read as "contains", whatever it was.
        {"SELECT * FROM Orders INNER JOIN Customers ON (Orders.CustomerID=Customers.CustomerID) WHERE "
         "Customers.CompanyName like :Param1",
            "The parameter of Customers.CompanyName like :Param1 can stand for \"starts with\" or for "
            "\"contains\", which write it differently"},
        {"SELECT * FROM Orders WHERE not(Orders.ShipName like :Name)",
            "can stand for \"does not start with\" or for \"does not contain\""},
        // A parameter in a sub-query used to be a second parameter of the same name.
        {"SELECT * FROM Orders INNER JOIN Customers ON (Orders.CustomerID=Customers.CustomerID) WHERE "
         "Customers.CustomerID IN (SELECT Customers.CustomerID FROM Orders INNER JOIN Customers ON "
         "(Orders.CustomerID=Customers.CustomerID) WHERE Customers.Country = :Country) AND "
         "Customers.City = :Country",
            "A sub-query cannot hold parameters: SELECT Customers.CustomerID"},
        // A total in WHERE, a single record in HAVING and a total two brackets deep have no row that
        // the query would write there again.
        {"SELECT * FROM Orders WHERE COUNT(Orders.OrderID) > 1", "Condition 1 does not fit"},
        {"SELECT * FROM Orders HAVING COUNT(Orders.OrderID) > 1 AND Orders.Freight > 1",
            "Condition 2 does not fit"},
        {"SELECT * FROM Orders WHERE Freight = 1 HAVING COUNT(Orders.OrderID) > 1 OR (COUNT(Orders.OrderID) "
         "< 5 "
         "AND COUNT(Orders.OrderID) <> 2)",
            "Condition 2.2.1 does not fit"},
        // GROUP BY used to be dropped for the query's own grouping, which selects other records.
        {"SELECT Orders.ShipCountry, SUM(Orders.Freight) FROM Orders GROUP BY Orders.ShipCountry, "
         "Orders.ShipVia",
            "GROUP BY would change: the statement writes \"GROUP BY Orders.ShipCountry, Orders.ShipVia\", "
            "the query read from it would write \"GROUP BY Orders.ShipCountry\""},
        {"SELECT Orders.ShipCountry, COUNT(Orders.OrderID) FROM Orders GROUP BY Orders.ShipCity",
            "the statement writes \"GROUP BY Orders.ShipCity\""},
        {"SELECT COUNT(Orders.OrderID) FROM Orders GROUP BY Orders.ShipCountry",
            "the query read from it would write no GROUP BY"},
        {"SELECT Orders.ShipCountry, COUNT(Orders.OrderID) FROM Orders",
            "GROUP BY would change: the statement writes no GROUP BY, the query read from it would write "
            "\"GROUP BY Orders.ShipCountry\""},
        {"SELECT Orders.ShipCountry FROM Orders GROUP BY Orders.ShipCountry, Orders.ShipCity",
            "would write no GROUP BY"},
        {"SELECT Orders.ShipCountry FROM Orders HAVING COUNT(Orders.OrderID) > 15",
            "the statement writes no GROUP BY"},
        {"SELECT * FROM Orders GROUP BY Orders.ShipCountry", "would write no GROUP BY"},
        {"SELECT Orders.ShipCountry, COUNT(Orders.OrderID) FROM Orders GROUP BY 3", "\"GROUP BY 3\""},
        // A name that is an alias of one column and the name of another: the dialects differ.
        {"SELECT Orders.ShipCity AS ShipCountry, COUNT(Orders.OrderID) FROM Orders GROUP BY ShipCountry",
            "\"GROUP BY ShipCountry\""},
        // Blanks inside a literal used to be dropped when the expression was looked up as a field or
        // compared as a grouping: '' was taken for the ' ' of a field that writes it.
        {"SELECT Orders.OrderID FROM Orders INNER JOIN Employees ON (Employees.EmployeeID=Orders.EmployeeID) "
         "WHERE Employees.FirstName || '' || Employees.LastName = 'MargaretHartley'",
            "The data model has no field whose expression is Employees.FirstName || '' || "
            "Employees.LastName"},
        {"SELECT instr(Orders.ShipCity, ' '), COUNT(Orders.OrderID) FROM Orders GROUP BY "
         "instr(Orders.ShipCity, '')",
            "GROUP BY would change: the statement writes \"GROUP BY instr(Orders.ShipCity, '')\""},
        {"SELECT * FROM Orders WHERE replace(Orders.ShipCountry, 'usa', 'United States') = 'United States'",
            "The data model has no field whose expression is replace(Orders.ShipCountry, 'usa', 'United "
            "States')"},
        {"SELECT * FROM Orders WHERE replace(Orders.ShipCountry, 'USA', 'United  States') = 'United States'",
            "The data model has no field whose expression is replace(Orders.ShipCountry, 'USA', 'United  "
            "States')"},
        // A quoted table name used to be named with its quotes doubled, or cut at its blank.
        {"SELECT \"Orders\".Weight FROM Orders", "Can not find field \"Weight\" in table \"Orders\""},
        {"SELECT \"Order Lines\".Quantity FROM Orders", "in table \"Order Lines\""},
        {"SELECT [Order Lines].Quantity FROM Orders", "in table \"Order Lines\""},
        // A name in double quotes on the right is no string: it used to be read as 'ShipName', which
        // selects no order where the statement selects all 830.
        {"SELECT * FROM Orders WHERE Orders.ShipName = \"ShipName\"", "Value '\"ShipName\"' is not valid"},
    };
    for (const auto& [sql, piece] : cases) {
        SCOPED_TRACE(sql);
        try {
            Read(sql);
            ADD_FAILURE() << "no error";
        } catch (const rtl::Exception& e) {
            EXPECT_TRUE(e.Message().contains(piece)) << e.Message().toStdString();
        }
        EXPECT_TRUE(Panel.Active());
        EXPECT_FALSE(Panel.Modified());
        EXPECT_EQ(Panel.SQLOptions(), options);
        rtl::StringList after;
        Panel.SaveToStrings(after);
        EXPECT_EQ(after.Text(), before.Text());
    }

    int changes = 0;
    int paramChanges = 0;
    Panel.OnChange = [&](TZQueryPanel*) { ++changes; };
    Panel.OnParamListChange = [&](TZQueryPanel*) { ++paramChanges; };
    Read("SELECT * FROM Orders WHERE Freight = 1");
    EXPECT_TRUE(Panel.Active());
    EXPECT_TRUE(Panel.Modified());
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(paramChanges, 1);
    EXPECT_EQ(Panel.QResult()->Params().Count(), 0);
}

// Statements a person writes that the reader used to turn into another query without a word: each
// is refused naming the clause where the query would differ, or reads back to SQL that selects
// exactly its rows (rows compared as sets and counted) on the sample database.
TEST_F(SQLReadingTest, HandWrittenStatementsReadBackExactlyOrAreRefused)
{
    TSQLFormats formats = Model.SQLFormats();
    formats.SetDate("yyyy-mm-dd");
    formats.SetDateTime("yyyy-mm-dd hh:nn:ss");
    Model.SetSQLFormats(formats);
    for (const char* name : {"Freight", "Order number"})
        Field(name)->AddOperatorByName("Contains");
    const char* const statements[] = {
        // A table named twice used to be folded into one.
        "SELECT DISTINCT Orders.OrderID FROM Orders, \"Order Details\", \"Order Details\" Order_Details "
        "WHERE "
        "Order_Details.OrderID = Orders.OrderID AND \"Order Details\".Quantity > 50",
        // A double-quoted name on the right used to be read as a string.
        "SELECT * FROM Orders WHERE Orders.ShipName = \"ShipName\"",
        // A literal's type used to be the field's.
        "SELECT * FROM Orders WHERE Orders.ShipPostalCode = 06000",
        "SELECT * FROM Orders WHERE substr(Orders.OrderDate,1,4) = 1997",
        "SELECT Orders.ShipCountry, COUNT(Orders.OrderID) FROM Orders GROUP BY Orders.ShipCountry HAVING "
        "COUNT(Orders.OrderID) = '14'",
        // Numbers used to be rounded, dates rewritten, patterns over numbers rewritten.
        "SELECT * FROM Orders WHERE Orders.Freight > 79.53999 AND Orders.Freight < 80",
        "SELECT Orders.OrderID FROM Orders INNER JOIN \"Order Details\" Order_Details ON "
        "(Orders.OrderID=Order_Details.OrderID) WHERE Order_Details.Discount >= 0.1000000000000001",
        "SELECT * FROM Orders WHERE Orders.OrderDate < '1997-03-04 12:00:00'",
        "SELECT * FROM Orders WHERE Orders.OrderDate = '1997-3-4'",
        "SELECT * FROM Orders WHERE Orders.OrderDate = ' 1997-03-04'",
        "SELECT * FROM Orders WHERE Orders.OrderDate = '1997-03-04 '",
        "SELECT * FROM Orders WHERE CAST(Orders.OrderID AS VARCHAR(64)) LIKE '%00%'",
        "SELECT * FROM Orders WHERE CAST(Orders.Freight AS VARCHAR(64)) LIKE '%.5%'",
        // Blanks inside a literal used to be dropped when matching a model field.
        "SELECT * FROM Orders INNER JOIN Employees ON (Employees.EmployeeID=Orders.EmployeeID) WHERE "
        "Employees.FirstName || '' || Employees.LastName = 'MargaretHartley'",
        // Result expressions used to be lower-cased, and "@1" in a literal taken for the field.
        "SELECT Orders.ShipCountry, SUM(CASE WHEN Orders.ShipCity = 'Paris' THEN 1 ELSE 0 END) FROM Orders "
        "GROUP BY Orders.ShipCountry",
        "SELECT Orders.ShipCity || '@1' FROM Orders",
        // Comment marks in a quoted alias used to hide a column; an alias without AS went into the
        // expression.
        "SELECT Orders.OrderID AS \"a/*\", Orders.ShipCountry AS \"*/b\" FROM Orders WHERE Orders.Freight > "
        "500",
        "SELECT Orders.OrderID \"Freight\" FROM Orders WHERE Orders.Freight > 500",
        // The name stays in the expression, where Build Query puts the column's alias after it.
        "SELECT Orders.OrderID \"Number\" FROM Orders WHERE Orders.Freight > 500",
    };
    const char* const exact[] = {
        "SELECT * FROM Orders WHERE Orders.OrderDate < '1997-03-04'",
    };
    static const QRegularExpression clause(QStringLiteral(
        "^The (SELECT|FROM|WHERE|GROUP BY|HAVING|ORDER BY) of the statement, \"(.|\\n)*\", would be "
        "read as \"(.|\\n)*\"$"));
    for (const char* statement : statements) {
        SCOPED_TRACE(statement);
        std::string sql;
        try {
            Read(statement);
            sql = Build(Panel);
        } catch (const rtl::Exception& e) {
            // The reader's own refusals name the condition or expression before the check names a clause.
            EXPECT_TRUE(clause.match(e.Message()).hasMatch()
                || e.Message().contains("Orders.ShipName = \"ShipName\"")
                || e.Message().contains("Employees.FirstName || '' || Employees.LastName"))
                << e.Message().toStdString();
            continue;
        }
        EXPECT_EQ(RowDifference(statement, QString::fromStdString(sql)), "") << sql;
    }
    for (const char* statement : exact) {
        SCOPED_TRACE(statement);
        Read(statement);
        EXPECT_EQ(RowDifference(statement, QString::fromStdString(Build(Panel))), "");
    }
    // The panel's own formulas with literals used to come back lower-cased.
    for (const char* formula : {"@1 || ' EUR'", "replace(@1,'USA','United States')"}) {
        SCOPED_TRACE(formula);
        TZQueryPanel own;
        own.SetDbStruct(&Model);
        own.QResult()->ResultFields().AddField(formula, {Field("Ship country")}, "Country");
        own.Activate();
        const std::string sql = Build(own);
        try {
            Read(Panel, sql);
            // The query read back names its column by the field.
            EXPECT_EQ(
                QString::fromStdString(Build(Panel)), QString::fromStdString(sql).remove(" as Country"));
        } catch (const rtl::Exception& e) {
            EXPECT_TRUE(clause.match(e.Message()).hasMatch()) << e.Message().toStdString();
        }
    }
}

// A statement read back selects the rows it selects on the sample database, whatever the panel's
// DISTINCT option was: the statement's DISTINCT used to be dropped for the panel's own option.
TEST_F(SQLReadingTest, StatementsReadBackSelectTheirOwnRows)
{
    AddCountryNameField();
    struct Case {
        const char* SQL;
        bool PanelDistinct;
        int Rows;
    };
    const Case cases[] = {
        {"SELECT DISTINCT Customers.CompanyName, Customers.City FROM Orders INNER JOIN Customers ON "
         "(Orders.CustomerID=Customers.CustomerID) WHERE Customers.Country = 'Germany'",
            false, 6},
        {"SELECT Customers.CompanyName, Customers.City FROM Orders INNER JOIN Customers ON "
         "(Orders.CustomerID=Customers.CustomerID) WHERE Customers.Country = 'Germany'",
            true, 84},
        {"SELECT DISTINCT Customers.CompanyName, Customers.City FROM Customers INNER JOIN Orders ON "
         "(Orders.CustomerID=Customers.CustomerID) WHERE Customers.Country = 'France' OR Customers.City "
         "LIKE 'L%'",
            false, 9},
        {"SELECT Orders.ShipCountry FROM Orders", true, 830},
        // The main table joined last, over a table the query joins on the way.
        {"SELECT DISTINCT Products.ProductName FROM Products INNER JOIN \"Order Details\" Order_Details ON "
         "(Products.ProductID=Order_Details.ProductID) INNER JOIN Orders ON "
         "(Orders.OrderID=Order_Details.OrderID) WHERE Orders.ShipCountry = 'Germany'",
            false, 40},
        // GROUP BY as the query writes it, its columns named bare, by alias, by position or in
        // brackets; over exactly the selected columns without totals it reads as DISTINCT.
        {"SELECT Orders.ShipCountry FROM Orders GROUP BY Orders.ShipCountry", false, 22},
        {"SELECT Orders.ShipCountry, Orders.ShipCity FROM Orders GROUP BY ShipCity, (orders.shipcountry)",
            true, 57},
        {"SELECT Orders.ShipCountry, COUNT(Orders.OrderID) FROM Orders GROUP BY ShipCountry", false, 22},
        {"SELECT Orders.ShipCountry AS Country, Orders.ShipCity, SUM(Orders.Freight) FROM Orders GROUP BY "
         "Country, 2",
            true, 57},
        {"SELECT COUNT(Orders.OrderID) FROM Orders", false, 1},
        {"SELECT Orders.ShipCountry FROM Orders GROUP BY Orders.ShipCountry "
         "HAVING COUNT(Orders.OrderID) > 50",
            false, 4},
        // A total or an expression sorted by as it is selected, as the panel writes it when
        // sorting by names, used to be refused.
        {"SELECT Orders.ShipCountry, max(Orders.Freight) FROM Orders GROUP BY Orders.ShipCountry "
         "ORDER BY max(Orders.Freight) DESC, Orders.ShipCountry",
            false, 22},
        {"SELECT DISTINCT Orders.OrderID, julianday(Orders.ShippedDate) - julianday(Orders.OrderDate) FROM "
         "Orders ORDER BY julianday(Orders.ShippedDate) - julianday(Orders.OrderDate) ASC",
            false, 830},
        // A quoted table name before a column used to be refused with a garbled table name.
        {"SELECT \"Orders\".OrderID FROM Orders WHERE \"Orders\".Freight > 500", false, 138},
        {"SELECT \"Order Details\".Quantity FROM \"Order Details\" INNER JOIN Orders "
         "ON (\"Order Details\".OrderID = Orders.OrderID) WHERE Orders.Freight > 500",
            false, 349},
        // A field's expression and a grouping are found whatever the blanks between their words and
        // the letter case of their names.
        {"SELECT Orders.OrderID FROM Orders INNER JOIN Employees ON (Employees.EmployeeID=Orders.EmployeeID) "
         "WHERE employees.FIRSTNAME||' '|| Employees.LastName = 'Margaret Hartley'",
            false, 92},
        {"SELECT instr(Orders.ShipCity, ' '), COUNT(Orders.OrderID) FROM Orders GROUP BY "
         "INSTR( orders.shipcity ,' ' )",
            false, 4},
        {"SELECT Orders.OrderID FROM Orders WHERE REPLACE(orders.shipcountry,'USA','United States') = "
         "'United States'",
            false, 165},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.SQL);
        constexpr TSQLOptions distinct {soSelectDistinct};
        Panel.SetSQLOptions(c.PanelDistinct ? Panel.SQLOptions() + distinct : Panel.SQLOptions() - distinct);
        Read(c.SQL);
        const QString sql = QString::fromStdString(Build(Panel));
        EXPECT_EQ(Count(c.SQL), c.Rows);
        EXPECT_EQ(Count(sql), c.Rows) << sql.toStdString();
        EXPECT_EQ(RowDifference(sql, c.SQL), "") << sql.toStdString();
    }
}

// With an outer link, a statement reads back only where its joins group the tables as the query
// writes them, in any order of each join's two sides; it then selects the rows it selects on the
// sample database with a customer without orders, an order without an employee and one without a
// customer, where another join kind or grouping selects other rows. Another grouping used to be
// rebuilt as the query's, losing the rows that the outer join keeps.
TEST_F(SQLReadingTest, OuterJoinsReadBackOnlyGroupedAsTheQueryWritesThem)
{
    ASSERT_NO_FATAL_FAILURE(UseUnmatchedRows());
    TDSLink* link = Model.FindTable(tlAlias, "Customers")->FindLinkTo(Model.FindTable(tlAlias, "Orders"));
    TDSLink* employees
        = Model.FindTable(tlAlias, "Employees")->FindLinkTo(Model.FindTable(tlAlias, "Orders"));
    const char* select = "SELECT DISTINCT Customers.CompanyName, Orders.OrderID, Employees.Title FROM ";
    struct Case {
        TLinkType Type;
        const char* Main;
        const char* From;
        const char* Refusal;  // empty: read
        const char* SameAs = "";  // the joins of a statement with Oracle's marks as SQLite runs them
        TLinkType EmployeesType = ltInner;
    };
    const Case cases[] = {
        {ltLeft, "Customers",
            "Employees JOIN Orders ON (Employees.EmployeeID = Orders.EmployeeID) RIGHT OUTER JOIN Customers "
            "ON "
            "(Customers.CustomerID = Orders.CustomerID)",
            "The statement groups its joins otherwise than the query read from it would: it writes "
            "\"Employees\" INNER JOIN \"Orders\" RIGHT OUTER JOIN \"Customers\", the query \"Customers\" "
            "LEFT "
            "OUTER JOIN \"Orders\" INNER JOIN \"Employees\""},
        {ltLeft, "Customers",
            "Customers LEFT OUTER JOIN Orders ON Customers.CustomerID = Orders.CustomerID INNER JOIN "
            "Employees ON "
            "Employees.EmployeeID = Orders.EmployeeID",
            ""},
        {ltLeft, "Customers",
            "(Orders RIGHT OUTER JOIN Customers ON (Orders.CustomerID = Customers.CustomerID)) JOIN "
            "Employees ON "
            "(Orders.EmployeeID = Employees.EmployeeID)",
            ""},
        {ltLeft, "Customers",
            "Customers, Orders, Employees WHERE Orders.CustomerID (+) = Customers.CustomerID AND "
            "Employees.EmployeeID = Orders.EmployeeID",
            "",
            "Customers LEFT OUTER JOIN Orders ON Orders.CustomerID = Customers.CustomerID INNER JOIN "
            "Employees ON Employees.EmployeeID = Orders.EmployeeID"},
        // Both links outer: the customer without orders and the order without an employee are kept.
        {ltLeft, "Customers",
            "Customers LEFT OUTER JOIN Orders ON Customers.CustomerID = Orders.CustomerID LEFT OUTER JOIN "
            "Employees ON Employees.EmployeeID = Orders.EmployeeID",
            "", "", ltRight},
        {ltLeft, "Customers",
            "Customers, Orders, Employees WHERE Orders.CustomerID (+) = Customers.CustomerID AND "
            "Employees.EmployeeID (+) = Orders.EmployeeID",
            "",
            "Customers LEFT OUTER JOIN Orders ON Customers.CustomerID = Orders.CustomerID LEFT OUTER JOIN "
            "Employees ON Employees.EmployeeID = Orders.EmployeeID",
            ltRight},
        {ltLeft, "Customers",
            "Customers LEFT OUTER JOIN Orders ON Customers.CustomerID = Orders.CustomerID INNER JOIN "
            "Employees ON Employees.EmployeeID = Orders.EmployeeID",
            "The join of \"Employees\" and \"Orders\" would change", "", ltRight},
        {ltRight, "Orders",
            "Orders LEFT OUTER JOIN Employees ON Employees.EmployeeID = Orders.EmployeeID LEFT OUTER JOIN "
            "Customers ON Customers.CustomerID = Orders.CustomerID",
            "", "", ltRight},
        {ltRight, "Orders",
            "Orders, Employees, Customers WHERE Employees.EmployeeID (+) = Orders.EmployeeID AND "
            "Customers.CustomerID (+) = Orders.CustomerID",
            "",
            "Orders LEFT OUTER JOIN Employees ON Employees.EmployeeID = Orders.EmployeeID LEFT OUTER JOIN "
            "Customers ON Customers.CustomerID = Orders.CustomerID",
            ltRight},
        {ltLeft, "Customers",
            "Customers, Orders LEFT OUTER JOIN Employees ON Employees.EmployeeID = Orders.EmployeeID WHERE "
            "Orders.CustomerID (+) = Customers.CustomerID",
            "The join of \"Employees\" and \"Orders\" would change"},
        {ltLeft, "Customers",
            "Customers, Orders INNER JOIN Employees ON Employees.EmployeeID = Orders.EmployeeID WHERE "
            "Orders.CustomerID (+) = Customers.CustomerID",
            "The statement groups its joins otherwise"},
        // Oracle's mark on the side of the kept table is the other outer join.
        {ltLeft, "Customers",
            "Customers, Orders, Employees WHERE Orders.CustomerID = Customers.CustomerID (+) AND "
            "Employees.EmployeeID = Orders.EmployeeID",
            "The join of \"Customers\" and \"Orders\" would change: the statement writes an outer join "
            "keeping every row of \"Orders\""},
        // An inner join linked to the kept table selects the same records before or after the outer one.
        {ltRight, "Orders",
            "Orders JOIN Employees ON Employees.EmployeeID = Orders.EmployeeID LEFT OUTER JOIN Customers ON "
            "Customers.CustomerID = Orders.CustomerID",
            ""},
        {ltRight, "Orders",
            "Employees JOIN Orders ON Employees.EmployeeID = Orders.EmployeeID FULL OUTER JOIN Customers ON "
            "Customers.CustomerID = Orders.CustomerID",
            "the statement writes a full outer join, the data model's link an outer join keeping every row "
            "of "
            "\"Orders\""},
        {ltRight, "Orders",
            "Customers RIGHT OUTER JOIN Orders ON Customers.CustomerID = Orders.CustomerID JOIN Employees ON "
            "Employees.EmployeeID = Orders.EmployeeID",
            ""},
        {ltRight, "Orders",
            "Orders LEFT OUTER JOIN Customers ON Customers.CustomerID = Orders.CustomerID JOIN Employees ON "
            "Employees.EmployeeID = Orders.EmployeeID",
            ""},
        {ltRight, "Orders",
            "Orders LEFT OUTER JOIN Customers ON (Customers.CustomerID = Orders.CustomerID) JOIN Employees "
            "ON "
            "(Employees.EmployeeID = Orders.EmployeeID)",
            ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.From);
        link->SetLinkType(c.Type);
        employees->SetLinkType(c.EmployeesType);
        Panel.SetMainTableName(c.Main);
        Panel.Clear();
        const QString statement = select + QString::fromUtf8(c.From);
        if (*c.Refusal) {
            try {
                Read(statement);
                ADD_FAILURE() << "no error";
            } catch (const rtl::Exception& e) {
                EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.Refusal))) << e.Message().toStdString();
            }
            continue;
        }
        Read(statement);
        const std::string sql = Build(Panel);
        // The sample database takes no outer-join marks.
        const QString runs = statement.contains("(+)") ? select + QString::fromUtf8(c.SameAs) : statement;
        EXPECT_EQ(RowDifference(QString::fromStdString(sql), runs), "") << sql;
        Read(Panel, sql);
        EXPECT_EQ(Build(Panel), sql);
        EXPECT_EQ(Build(Panel, ssOracle).find("JOIN"), std::string::npos);
    }
}

// A link over two column pairs is its join condition only with both pairs, in any order and either
// way round, in ON as in WHERE, and selects the rows of the statement on the sample database with an
// order shipped to another country than its customer's, which one pair alone would join; the panel's
// own statements read back in every dialect.
TEST_F(SQLReadingTest, ALinkOverTwoColumnPairsIsReadOnlyWhole)
{
    ASSERT_NO_FATAL_FAILURE(UseUnmatchedRows());
    TDSLink* link = Model.FindTable(tlAlias, "Customers")->FindLinkTo(Model.FindTable(tlAlias, "Orders"));
    link->SetFields1({"CustomerID", "Country"});
    link->SetFields2({"CustomerID", "ShipCountry"});
    const char* select = "SELECT Customers.CompanyName, Orders.OrderID FROM ";
    const std::pair<const char*, const char*> cases[] = {
        {"Orders JOIN Customers ON Orders.ShipCountry = Customers.Country AND (Customers.CustomerID = "
         "Orders.CustomerID)",
            ""},
        {"Orders, Customers WHERE Orders.CustomerID = Customers.CustomerID AND Customers.Country = "
         "Orders.ShipCountry",
            ""},
        {"Orders JOIN Customers ON Orders.CustomerID = Customers.CustomerID",
            "The join of \"Customers\" ON Orders.CustomerID = Customers.CustomerID would change: the query "
            "read "
            "from the statement joins \"Customers\" and \"Orders\" by the data model's link, ON "
            "(Customers.CustomerID=Orders.CustomerID) and (Customers.Country=Orders.ShipCountry)"},
        {"Orders JOIN Customers ON Orders.CustomerID = Customers.CustomerID AND Orders.CustomerID = "
         "Customers.CustomerID",
            "would change"},
        {"Orders, Customers WHERE Orders.CustomerID = Customers.CustomerID",
            "the statement writes no join condition"},
        {"Orders JOIN Customers ON Customers.Country = Orders.ShipCountry", "would change"},
    };
    const auto readOrRefuse = [&](const char* From, const char* Refusal) {
        SCOPED_TRACE(From);
        const QString statement = select + QString::fromUtf8(From);
        if (*Refusal) {
            try {
                Read(statement);
                ADD_FAILURE() << "no error";
            } catch (const rtl::Exception& e) {
                EXPECT_TRUE(e.Message().contains(QString::fromUtf8(Refusal))) << e.Message().toStdString();
            }
            return;
        }
        Read(statement);
        const QString sql = QString::fromStdString(Build(Panel));
        EXPECT_EQ(RowDifference(sql, statement), "") << sql.toStdString();
    };
    for (const auto& [from, refusal] : cases)
        readOrRefuse(from, refusal);
    for (const bool brackets : {false, true}) {
        Panel.SetSQLOptions(brackets ? Panel.SQLOptions() + TSQLOptions {soBracketConditions}
                                     : Panel.SQLOptions() - TSQLOptions {soBracketConditions});
        for (const TSQLSyntax syntax : {ssSQL2, ssSQL1, ssOracle}) {
            SCOPED_TRACE(std::to_string(syntax) + (brackets ? " brackets" : ""));
            const std::string sql = Build(Panel, syntax);
            Read(Panel, sql);
            EXPECT_EQ(Build(Panel, syntax), sql);
        }
    }
    // A pair with a value is the link's only with the literal as written: letter case and brackets
    // inside it used to be dropped, and the link's value came back for the statement's.
    link->SetFields1({"CustomerID", "val:'USA'"});
    const std::pair<const char*, const char*> valueCases[] = {
        {"Orders JOIN Customers ON ( Orders.ShipCountry='USA' ) AND Customers.CustomerID = Orders.CustomerID",
            ""},
        {"Orders JOIN Customers ON Customers.CustomerID = Orders.CustomerID AND Orders.ShipCountry = 'usa'",
            "would change"},
        {"Orders JOIN Customers ON Customers.CustomerID = Orders.CustomerID AND Orders.ShipCountry = '(USA)'",
            "would change"},
    };
    for (const auto& [from, refusal] : valueCases)
        readOrRefuse(from, refusal);
}

// The deepest rows the panel holds, negated groups and bracketed conditions of bracketed templates,
// give a statement that reads back to them in every dialect; it nests the root's bracket and the
// condition's own deeper still and used to be refused as a wrong statement. A deeper statement is
// refused as nested too deeply and leaves the panel as it was.
TEST_F(SQLReadingTest, TheDeepestRowsReadBackFromTheirSQL)
{
    Panel.SetSQLOptions(Panel.SQLOptions() + TSQLOptions {soBracketConditions});
    TFilterBracket* bracket = Panel.Root();
    const TFilterLinkType types[] = {fltNone, fltAll, fltNotAll, fltAny};
    for (int depth = 1; depth <= MaxBracketDepth; ++depth) {
        Cond(bracket, "Ship country", "NotInList", "Germany,France");
        bracket = bracket->AppendBracket();
        bracket->SetLinkType(types[depth % 4]);
    }
    Cond(bracket, "Ship country", "Equal", "Spain");
    Cond(bracket, "Freight", "Between", "1", "5");
    for (const TSQLSyntax syntax : {ssSQL2, ssSQL1, ssOracle}) {
        const std::string sql = Build(Panel, syntax);
        Read(Panel, sql);
        EXPECT_EQ(Build(Panel, syntax), sql);
    }

    rtl::StringList before;
    Panel.SaveToStrings(before);
    const auto nested = [](int Depth) {
        QString sql = "SELECT * FROM Orders WHERE ";
        for (int i = 0; i < Depth; ++i)
            sql += "(Orders.ShipCountry = 'a' OR ";
        return sql + "Orders.ShipCountry = 'b'" + QString(Depth, u')');
    };
    for (const auto& [depth, message] :
        {std::pair {MaxBracketDepth + 2, "Brackets cannot nest more than 500 deep"},
            std::pair {100000, "SQL statement nested too deeply"}}) {
        SCOPED_TRACE(depth);
        try {
            Read(nested(depth));
            ADD_FAILURE() << "no error";
        } catch (const rtl::Exception& e) {
            EXPECT_TRUE(e.Message().startsWith(message)) << e.Message().toStdString();
        }
        rtl::StringList after;
        Panel.SaveToStrings(after);
        EXPECT_EQ(after.Text(), before.Text());
    }
    Read(nested(MaxBracketDepth + 1));
}

// Sub-queries nested as deep as a query takes read back to their own SQL, and the query text saves
// and loads. Each level keeps the text of the ones below quoted in its own, doubling it: a deeper
// statement took twice the time per level (thirty levels never ended) and is now refused at once,
// leaving the panel as it was.
TEST_F(SQLReadingTest, SubQueriesReadBackAsDeepAsAQueryTakes)
{
    const QString from
        = "FROM Orders INNER JOIN Customers ON (Orders.CustomerID=Customers.CustomerID) WHERE ";
    const auto nested = [&](int Depth) {
        QString condition = "Customers.Country = 'Germany'";
        for (int i = 0; i < Depth; ++i)
            condition = "Customers.CustomerID IN (SELECT Customers.CustomerID " + from + condition + ")";
        return "SELECT Orders.OrderID " + from + condition;
    };
    // SQLite's parser takes about ten levels of this statement, fewer inside the count around it.
    Read(nested(MaxSubQueryDepth / 2));
    EXPECT_EQ(RowDifference(QString::fromStdString(Build(Panel)), nested(0)), "");
    Read(nested(MaxSubQueryDepth));
    const std::string sql = Build(Panel);
    Read(Panel, sql);
    EXPECT_EQ(Build(Panel), sql);
    rtl::StringList text;
    Panel.SaveToStrings(text);
    TZQueryPanel loaded;
    loaded.SetDbStruct(&Model);
    loaded.SetSQLOptions(Panel.SQLOptions());
    loaded.LoadFromStrings(text);
    rtl::StringList again;
    loaded.SaveToStrings(again);
    EXPECT_EQ(again.Text(), text.Text());
    loaded.Activate();
    EXPECT_EQ(Build(loaded), sql);

    for (const int depth : {MaxSubQueryDepth + 1, 30, 100}) {
        SCOPED_TRACE(depth);
        try {
            Read(nested(depth));
            ADD_FAILURE() << "no error";
        } catch (const rtl::Exception& e) {
            EXPECT_EQ(e.Message(), "Sub-queries cannot nest more than 10 deep");
        }
        rtl::StringList after;
        Panel.SaveToStrings(after);
        EXPECT_EQ(after.Text(), text.Text());
    }
}

// Panels composed through the row API give SQL that reads back into rows giving the same SQL, in
// SQL2 and in SQL1, and that runs on the sample database.
TEST_F(SQLReadingTest, ComposedPanelsReadBackToTheSameSQL)
{
    // Grouped by ship country, with the rows "field:operator:value" under Type.
    const auto totals
        = [&](TFilterBracket* r, TFilterLinkType Type, std::initializer_list<const char*> Rows) {
              Panel.QResult()->ResultFields().AddField("@1", {Field("Ship country")}, "Ship country");
              Panel.QResult()->ResultFields().AddField("max(@1)", {Field("Freight")}, "Freight");
              r->SetLinkType(Type);
              for (const char* row : Rows) {
                  const QStringList parts = QString::fromUtf8(row).split(u':');
                  Cond(r, parts[0], parts[1], parts.value(2));
              }
          };
    const std::function<void(TFilterBracket*)> composed[] = {
        [&](TFilterBracket* r) {
            r->SetLinkType(fltAny);
            const char* operators[] = {"Equal", "NotEqual", "LessThan", "LessOrEqual", "GreaterThan",
                "GreaterOrEqual", "StartsWith", "NotStartsWith", "Contains", "NotContains"};
            for (const char* op : operators)
                Cond(r, "Ship to", op, "O'Hara & Sons");
            Cond(r, "Shipped date", "IsNull");
            Cond(r, "Freight", "Between", "1.5", "100");
            Cond(r, "Order date", "NotBetween", "1/1/1997", "3/31/1997");
            Cond(r, "Ship country", "InList", "Germany,\"United Kingdom\",O'Hara");
            Cond(r, "Order number", "NotInList", "10248,10249");
        },
        [&](TFilterBracket* r) {
            Panel.QResult()->ResultFields().AddField("@1", {Field("Ship country")}, "Ship country");
            Panel.QResult()->ResultFields().AddField("sum(@1)", {Field("Freight")}, "Freight")->SetSorting(2);
            r->SetLinkType(fltAny);
            for (const TFilterLinkType type : {fltAll, fltAny, fltNone, fltNotAll}) {
                TFilterBracket* bracket = r->AppendBracket();
                bracket->SetLinkType(type);
                Cond(bracket, "Company", "StartsWith", "A");
                Cond(bracket, "Freight", "GreaterThan", "10")->SetParamState(1, true);
            }
        },
        [&](TFilterBracket* r) {
            r->SetLinkType(fltAny);
            Cond(r, "Ship to", "Equal")->SetParamState(1, true);
            TSimpleCond* between = Cond(r, "Freight", "Between");
            between->SetParamState(1, true);
            between->SetParamState(2, true);
        },
        // Totals go into HAVING: alone, two of them under "any", mixed with WHERE rows in the root
        // under "all" and "none", and in a bracket of their own.
        [&](TFilterBracket* r) { totals(r, fltAll, {"Number of orders:GreaterThan:50"}); },
        [&](TFilterBracket* r) {
            totals(r, fltAny, {"Number of orders:GreaterThan:100", "Number of orders:LessThan:10"});
        },
        [&](TFilterBracket* r) {
            totals(r, fltAll,
                {"Number of orders:GreaterThan:10", "Ship country:NotEqual:Germany",
                    "Number of orders:LessOrEqual:5000", "Freight:GreaterThan:1"});
            Row(2)->SetParamState(1, true);
        },
        [&](TFilterBracket* r) {
            totals(r, fltNone,
                {"Company:StartsWith:A", "Freight:LessThan:1", "Number of orders:GreaterThan:1000",
                    "Number of orders:IsNull"});
        },
        [&](TFilterBracket* r) {
            totals(r, fltAll, {"Ship country:StartsWith:S"});
            TFilterBracket* bracket = r->AppendBracket();
            Cond(bracket, "Number of orders", "GreaterThan", "50");
            Cond(bracket, "Number of orders", "Between", "10", "50");
        },
        // A number field whose operators take a pattern: the column is cast to text for LIKE.
        [&](TFilterBracket* r) {
            r->SetLinkType(fltAny);
            Cond(r, "Freight", "Contains", "50");
            Cond(r, "Order number", "NotStartsWith", "102");
        },
        [&](TFilterBracket* r) {
            TZQueryPanel nested;
            nested.SetDbStruct(&Model);
            nested.QResult()->ResultFields().AddField("@1", {Field("Customer ID")}, "Customer ID");
            Cond(nested.Root(), "Country", "Equal", "Germany");
            nested.Activate();
            Cond(r, "Customer ID", "InSubQuery", QString::fromStdString(Build(nested)).replace("\n", "  "));
        },
    };
    for (size_t i = 0; i < std::size(composed); ++i) {
        for (const TSQLSyntax syntax : {ssSQL2, ssSQL1, ssOracle}) {
            SCOPED_TRACE(std::to_string(i)
                + (syntax == ssSQL1          ? " SQL1"
                        : syntax == ssOracle ? " Oracle"
                                             : " SQL2"));
            Panel.Clear();
            composed[i](Panel.Root());
            const std::string sql = Build(Panel, syntax);
            Read(Panel, sql);
            EXPECT_EQ(Build(Panel, syntax), sql);
            // The sample database knows no TO_DATE.
            if (Panel.QResult()->Params().Count() == 0 && syntax != ssOracle) {
                EXPECT_GT(Count(QString::fromStdString(sql)), 0) << sql;
            }
        }
    }
    // The sub-query's query text gives its SQL again.
    const TSimpleCond* row = Row(0);
    TZQueryPanel sub;
    sub.SetDbStruct(&Model);
    rtl::StringList text;
    text.append(row->SubQuery());
    sub.LoadFromStrings(text);
    sub.Activate();
    EXPECT_EQ(QString::fromStdString(Build(sub)).replace("\n", "  ").toStdString(),
        row->ValueText(1).toStdString());
    // A parameter takes the whole pattern literal, so where "starts with" writes what "contains"
    // writes, either reads it; the text tells the negation, which used to be lost as well.
    Model.OperatorByName("StartsWith")->SetSQLName("@f like '%@1%'");
    Model.OperatorByName("NotStartsWith")->SetSQLName("not(@f like '%@1%')");
    Panel.Clear();
    composed[2](Panel.Root());
    for (const char* op : {"StartsWith", "NotStartsWith", "Contains", "NotContains"})
        Cond(Panel.Root(), "Ship to", op)->SetParamState(1, true);
    Read(Panel, Build(Panel));
    const char* read[] = {"Equal", "Between", "Contains", "NotContains", "Contains", "NotContains"};
    ASSERT_EQ(Panel.Root()->Count(), int(std::size(read)));
    for (int i = 0; i < Panel.Root()->Count(); ++i)
        EXPECT_EQ(Row(i)->Operator()->Name(), read[i]);
    EXPECT_EQ(Panel.QResult()->Params().Count(), 7);
}

// Every saved sample query: its SQL read back gives a query whose SQL reads back to itself, with
// the rows of the saved query on the sample database.
TEST_F(SQLReadingTest, SampleQueriesReadBackFromTheirSQL)
{
    const QString folder = QStringLiteral(NUV_SOURCE_DIR "/samples/dmodels/nwind/");
    const QStringList names = QDir(folder).entryList({"*.qry"}, QDir::Files, QDir::Name);
    ASSERT_GE(names.size(), 3);
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        rtl::StringList text;
        text.SetText(rtl::ReadTextFile(folder + name));
        Panel.LoadFromStrings(text);
        Panel.Activate();
        const std::string saved = Build(Panel);
        Read(Panel, saved);
        const std::string read = Build(Panel);
        Read(Panel, read);
        EXPECT_EQ(Build(Panel), read);
        if (Panel.QResult()->Params().Count() == 0) {
            EXPECT_EQ(RowDifference(QString::fromStdString(read), QString::fromStdString(saved)), "");
        }
    }
}

// The condition tree as text: link words, negations, columns, operators and values, with "!=" and a
// negated "=" both as "<>" and list items without the blank after their commas.
std::string TreeText(TSQLConditionNode* Node)
{
    if (TSQLBracket* bracket = Node->AsBracket()) {
        std::string text = (bracket->Not() ? "not " : "") + bracket->LinkType().toStdString() + "[";
        for (TSQLConditionNode* node : bracket->Nodes())
            text += TreeText(node) + "; ";
        return text + "]";
    }
    const auto* condition = static_cast<const TSQLCondition*>(Node);
    QString op = condition->Operator();
    bool negated = condition->Not();
    if (op == "!=" || (negated && op == "=")) {
        negated = negated && op == "!=";
        op = "<>";
    }
    const QString right = QString(condition->RightExpr()).replace("', '", "','");
    return ((negated ? "not " : "") + condition->LeftExpr() + ' ' + op + ' ' + right).toStdString();
}

// The rows follow the statement's tree, each condition on the column it names; answers the count.
int CheckRows(const TFilterBracket* Bracket, TSQLBracket* SQLBracket)
{
    int count = 0;
    EXPECT_EQ(Bracket->Count(), SQLBracket->Nodes().Count());
    for (int i = 0; i < Bracket->Count() && i < SQLBracket->Nodes().Count(); ++i) {
        const TFilterRow* row = Bracket->Rows(i);
        TSQLConditionNode* node = SQLBracket->Nodes()[i];
        if (row->IsBracketNode() && node->AsBracket()) {
            count += CheckRows(static_cast<const TFilterBracket*>(row), node->AsBracket());
        } else if (row->IsBracketNode() == !node->AsBracket()) {
            ADD_FAILURE() << "row " << row->Path().toStdString() << " is no " << TreeText(node);
        } else {
            EXPECT_EQ(static_cast<const TSimpleCond*>(row)->Field()->GetSQLExpr(),
                static_cast<const TSQLCondition*>(node)->LeftExpr());
            ++count;
        }
    }
    return count;
}

// The benchmark statements select-N.sql read into a panel over a model of their two tables: every
// condition becomes a row on its column, and the SQL the rows give holds the same condition tree.
// The 10,000 conditions of the largest one are left to the benchmark, which reads it in seconds less.
TEST(SelectStatementsTest, EveryConditionLandsInARowAndWritesTheSameTree)
{
    querytesting::OfflineInfo info;
    TZDBStructure model;
    model.SetDatabaseInfo(&info);
    TSQLFormats formats = model.SQLFormats();
    formats.SetDate("mm\"/\"dd\"/\"yyyy");
    model.SetSQLFormats(formats);
    TDSTable* tables[] = {model.Tables()[model.AddTable("Orders", "Orders")],
        model.Tables()[model.AddTable("Customers", "Customers")]};
    auto* link = new TDSLink;
    link->SetTable1(tables[1]);
    link->SetTable2(tables[0]);
    link->SetFields1({"CustomerID"});
    link->SetFields2({"CustomerID"});
    model.AddLink(link);
    model.SetDefaultMainTable(tables[0]);
    for (const int n : {10, 100, 1000}) {
        SCOPED_TRACE(n);
        TZSQLParser original;
        original.SetSQL(
            rtl::ReadTextFile(QStringLiteral(NUV_BENCH_DATA "/select-%1.sql").arg(n)).split(u'\n'));
        original.Parse();
        const QRegularExpression column(QStringLiteral(R"(\b(Orders|Customers)\.(\w+))"));
        for (const QRegularExpressionMatch& m : column.globalMatch(original.SQL().join(u' '))) {
            if (model.FindField(flFullName, m.captured(0)))
                continue;
            TDSField* field = model.Fields()[model.AddField(
                zfkData, m.captured(2), tables[m.captured(1) == "Orders" ? 0 : 1], m.captured(0))];
            field->SetFieldType(m.captured(2).endsWith("Date") ? ftDate : ftString);
            field->ResetOperators();
        }
        TZQueryPanel panel;
        panel.SetDbStruct(&model);
        panel.LoadFromSQL(original.SQL());
        EXPECT_EQ(CheckRows(panel.Root(), original.Result().Root()), n);
        panel.Activate();
        panel.BuildQuery();
        TZSQLParser written;
        written.SetSQL(panel.QResult()->GetSQL());
        written.Parse();
        EXPECT_EQ(TreeText(written.Result().Root()), TreeText(original.Result().Root()));
    }
}

// Queries made at random through the row API over the sample model, with its links made outer at
// random and its number fields taking patterns: result fields plain, with formulas holding literals
// in capitals and with blanks, totals and sorting only, conditions over fields of several tables in
// brackets of every link type, some values left as parameters, conditions on totals, DISTINCT on
// and off, SQL date formats with month names. Each statement the panel writes, in every dialect, is
// read by a new panel whose DISTINCT option is the other one; both queries run on the sample
// database with rows that joins find no partner for.
class RandomQueriesTest : public SQLReadingTest {
protected:
    void SetUp() override
    {
        SQLReadingTest::SetUp();
        if (HasFatalFailure())
            return;
        UseUnmatchedRows();
        if (HasFatalFailure())
            return;
        for (const char* name : {"Freight", "Order number", "Quantity", "Days to ship"})
            for (const char* op : {"Contains", "StartsWith", "NotContains", "NotStartsWith"})
                Field(name)->AddOperatorByName(op);
        for (int i = 0; i < Model.Fields().Count(); ++i) {
            TDSField* field = Model.Fields()[i];
            if (field->IsAggregate())
                FTotals.append(field);
            else if (field->UIC() && !field->Operators().isEmpty())
                FConditionFields.append(field);
            if (field->UIR() && !field->IsAggregate())
                FResultFields.append(field);
        }
        FDateFormats = {Model.SQLFormats().Date(), "yyyy-mm-dd", "mmm d, yyyy"};
    }

    int Below(int N) { return std::uniform_int_distribution<int>(0, N - 1)(FRandom); }
    template <typename T>
    const T& Pick(const QList<T>& List)
    {
        return List[Below(int(List.size()))];
    }

    QString Value(const TDSField* F, TValueKind Kind)
    {
        QStringList values;
        switch (F->FieldType()) {
        case ftDate:
        case ftDateTime:
        case ftTimeStamp:
            values = {"7/4/1996", "12/31/1997", "1/5/1998"};
            break;
        case ftString:
        case ftWideString:
        case ftFixedChar:
        case ftMemo:
            values
                = {"Germany", "O'Hara & Sons", "a b", "50", "x_y", "1997", "Paris", "Rio de Janeiro", "USA"};
            break;
        case ftFloat:
        case ftCurrency:
        case ftBCD:
        case ftFMTBcd:
            values = {"5", "1.5", "0", "-3"};
            break;
        default:
            values = {"5", "10248", "0", "-3"};
        }
        if (Kind != vkList)
            return Pick(values);
        QStringList items;
        for (int i = Below(3); i >= 0; --i)
            items.append(F->FieldType() == ftString ? u'"' + Pick(values) + u'"' : Pick(values));
        return items.join(u',');
    }

    void AddCondition(TFilterBracket* Bracket, TDSField* F)
    {
        TDSOperator* op = Pick(F->Operators());
        if (op->ValueKind() == vkSubQuery)
            return;
        auto* row = static_cast<TSimpleCond*>(Bracket->AppendSimpleCond());
        row->SetField(F);
        row->SetOperator(op);
        for (int n = 1; n <= op->GetParamCount(); ++n) {
            row->SetValue(n, Value(F, op->ValueKind()));
            if (Below(15) == 0) {
                row->SetParamState(n, true);
                row->Param(n)->SetValue(Value(F, op->ValueKind()));
            }
        }
    }

    void AddRows(TFilterBracket* Bracket, int Depth)
    {
        const TFilterLinkType types[] = {fltAll, fltAny, fltNone, fltNotAll};
        Bracket->SetLinkType(types[Below(4)]);
        for (int i = Below(4); i >= 0; --i) {
            if (Depth < 3 && Below(4) == 0)
                AddRows(Bracket->AppendBracket(), Depth + 1);
            else
                AddCondition(Bracket, Pick(FConditionFields));
        }
    }

    void Compose(TZQueryPanel& Query)
    {
        for (TDSLink* link : Model.Links())
            link->SetLinkType(Below(3) > 0 ? ltInner : TLinkType(1 + Below(3)));
        TSQLFormats formats = Model.SQLFormats();
        formats.SetDate(Pick(FDateFormats));
        Model.SetSQLFormats(formats);
        const TSQLOption options[]
            = {soSelectDistinct, soBracketJoins, soBracketConditions, soSortByNames, soQuoteAliases};
        TSQLOptions chosen;
        for (const TSQLOption option : options)
            if (Below(2))
                chosen = chosen + TSQLOptions {option};
        Query.SetSQLOptions(chosen + TSQLOptions {soASCIIRFields});
        Query.SetMainTableName(Below(2) ? Pick(Model.Tables())->Name() : QString());
        TRFieldList& fields = Query.QResult()->ResultFields();
        const bool totals = Below(3) == 0;
        const QStringList formulas = {"@1", "@1", "@1", "@1 || ' EUR'", "replace(@1,'USA','United States')"};
        const QStringList functions = {"SUM(@1)", "COUNT(@1)", "MIN(@1)", "MAX(@1)", "AVG(@1)",
            "SUM(CASE WHEN @1 = 'Paris' THEN 1 END)"};
        for (int i = Below(4); i > 0 || (totals && fields.Count() < 2); --i) {
            TDSField* field = Pick(FResultFields);
            const bool total = totals && (i == 1 || Below(3) == 0);
            TResultField* result
                = fields.AddField(total ? Pick(functions) : Pick(formulas), {field}, field->DisplayName());
            result->SetSorting(uint8_t(Below(3)));
        }
        fields.SetJustSorting(!totals && Below(5) == 0);
        AddRows(Query.Root(), 0);
        if (totals && Below(2)) {
            TFilterBracket* bracket = Below(2) ? Query.Root() : Query.Root()->AppendBracket();
            for (int i = Below(2); i >= 0; --i)
                AddCondition(bracket, Pick(FTotals));
        }
    }

    // A refusal the README names: a NOT round one comparison, a parameter that "contains" and
    // "starts with" write alike, ORDER BY a quoted alias or under SELECT *.
    static bool KnownRefusal(const QString& Message, const std::string& Statement)
    {
        const QString statement = QString::fromStdString(Statement);
        const QString orderBy = statement.section("\nORDER BY ", 1);
        return Message.startsWith("Operator not found: not(") || Message.contains("can stand for")
            || (Message.startsWith("Wrong SQL statement")
                && (orderBy.contains(u'"')
                    || statement.contains(QRegularExpression("^SELECT (DISTINCT )?\\*"))));
    }

    // The values of the query's parameters, by name, as the main window gives them at build.
    static TParamValues GivenValues(TZQueryPanel& Query)
    {
        TParamValues values;
        for (const TSQLParam* param : Query.QResult()->Params())
            values.insert(rtl::LowerCase(param->Name()), param->Value());
        return values;
    }
    // The parameter names of the last build, each once, in the order the statement names them.
    static QStringList BuiltNames(TZQueryPanel& Query)
    {
        QStringList names;
        for (const QString& name : Query.QResult()->BuiltParamNames())
            if (!names.contains(rtl::LowerCase(name)))
                names.append(rtl::LowerCase(name));
        return names;
    }

    // Empty when the statement reads back to a query that writes it again, or to one whose
    // statement reads back to itself (the reader drops aliases, a double NOT and brackets round one
    // row, and turns a NOT round one row into the negated operator), and the two queries select the
    // same rows, written in a dialect SQLite runs with their parameters given the same values; or
    // when it is refused as the README says. Else what went wrong.
    std::string RoundTrip(TZQueryPanel& Query, TSQLSyntax Syntax)
    {
        std::string sql;
        try {
            sql = Build(Query, Syntax);
        } catch (const rtl::Exception&) {
            return std::string();  // nothing written, nothing to read
        }
        const QStringList names = BuiltNames(Query);
        TTally& tally = FTally[Syntax];
        ++tally.Written;
        TZQueryPanel read;
        read.SetDbStruct(&Model);
        constexpr TSQLOptions distinct {soSelectDistinct};
        const TSQLOptions options = Query.SQLOptions();
        read.SetSQLOptions(options.Contains(soSelectDistinct) ? options - distinct : options + distinct);
        read.SetMainTableName(Query.MainTableName());
        read.SetSQLSyntax(Syntax);
        read.Activate();
        std::string reading = sql;
        std::string again;
        try {
            Read(read, sql);
        } catch (const rtl::Exception& e) {
            if (!KnownRefusal(e.Message(), sql))
                return "refused: " + e.Message().toStdString() + "\n" + sql;
            ++tally.Refused;
            return std::string();
        }
        try {
            again = Build(read, Syntax);
            if (again != sql) {
                reading = again;
                Read(read, again);
                if (Build(read, Syntax) != again)
                    return "reads back to a statement that does not read back to itself:\n" + sql + "\n\n"
                        + again;
            }
        } catch (const rtl::Exception& e) {
            const QString& message = e.Message();
            if (message == "Sorting by totals needs result fields" || KnownRefusal(message, reading)) {
                ++tally.Refused;
                return std::string();
            }
            return "read back, then: " + message.toStdString() + "\n" + sql + "\n\n" + reading;
        }
        ++tally.Read;
        const QStringList readNames = BuiltNames(read);
        if (readNames.size() != names.size())
            return "reads back with other parameters:\n" + sql + "\n\n" + again;
        const TParamValues given = GivenValues(Query);
        TParamValues mapped;
        for (qsizetype i = 0; i < names.size(); ++i)
            mapped.insert(readNames[i], given.value(names[i]));
        const TSQLSyntax runs = Syntax == ssOracle ? ssSQL2 : Syntax;
        std::string before;
        std::string after;
        try {
            before = Build(Query, runs, &given);
            after = Build(read, runs, &mapped);
        } catch (const rtl::Exception& e) {
            return "written with its values: " + e.Message().toStdString() + "\n" + sql + "\n\n" + again;
        }
        if (before == after)
            return std::string();
        const std::string difference
            = RowDifference(QString::fromStdString(before), QString::fromStdString(after));
        if (difference.empty())
            return std::string();
        return "selects other rows (" + difference + "):\n" + before + "\n\n" + after;
    }

    struct TTally {
        int Written = 0;
        int Read = 0;
        int Refused = 0;
    };
    std::map<TSQLSyntax, TTally> FTally;
    std::mt19937 FRandom;
    QStringList FDateFormats;
    QList<TDSField*> FConditionFields;
    QList<TDSField*> FResultFields;
    QList<TDSField*> FTotals;
};

// A few hundred random queries in every dialect; ROUNDTRIP_QUERIES asks for more.
TEST_F(RandomQueriesTest, StatementsThePanelWritesReadBack)
{
    const int count = qEnvironmentVariableIntValue("ROUNDTRIP_QUERIES");
    for (int seed = 0; seed < (count > 0 ? count : 200); ++seed) {
        FRandom.seed(uint32_t(seed));
        TZQueryPanel query;
        query.SetDbStruct(&Model);
        Compose(query);
        query.Activate();
        for (const TSQLSyntax syntax : {ssSQL2, ssSQL1, ssOracle}) {
            const std::string fault = RoundTrip(query, syntax);
            EXPECT_TRUE(fault.empty()) << "seed " << seed << " dialect " << int(syntax) << ": " << fault;
        }
    }
    for (const auto& [syntax, tally] : FTally)
        std::cout << (syntax == ssSQL2 ? "SQL2"
                : syntax == ssSQL1     ? "SQL1"
                                       : "Oracle")
                  << ": " << tally.Written << " written, " << tally.Read << " read back, " << tally.Refused
                  << " refused\n";
}

// Select lists a person writes read back to a query that selects the same records, value for value:
// literals in expressions used to be lower-cased, "@1" in a literal became the field, comment marks
// in a quoted alias hid the columns after it and an alias without "as" was read into the
// expression. The panel's own formulas with literals write the same SQL again.
TEST_F(SQLReadingTest, SelectListsReadBackWithTheirValues)
{
    const char* const statements[] = {
        "SELECT Orders.ShipCountry, SUM(CASE WHEN Orders.ShipCity = 'Paris' THEN 1 ELSE 0 END) FROM Orders "
        "GROUP BY Orders.ShipCountry",
        "SELECT Orders.OrderID, Orders.ShipCity || '@1' FROM Orders",
        "SELECT Orders.OrderID, replace(Orders.ShipCountry, 'USA', 'United States') FROM Orders",
        "SELECT Orders.OrderID AS \"a/*\", Orders.ShipCountry AS \"*/b\" FROM Orders WHERE Orders.Freight > "
        "500",
        "SELECT Orders.OrderID AS \"a\"\"b\", Orders.ShipCity FROM Orders WHERE Orders.Freight > 500",
    };
    for (const char* statement : statements) {
        SCOPED_TRACE(statement);
        Read(statement);
        const QString sql = QString::fromStdString(Build(Panel));
        EXPECT_EQ(RowDifference(statement, sql), "") << sql.toStdString();
    }

    for (const QString formula : {"@1 || ' EUR'", "replace(@1,'USA','United States')", "@1 || ' (@1)'"}) {
        SCOPED_TRACE(formula.toStdString());
        Panel.Clear();
        Panel.QResult()->ResultFields().AddField(formula, {Field("Ship country")}, "Country");
        const QString sql = QString::fromStdString(Build(Panel));
        Read(sql);
        EXPECT_EQ(Panel.QResult()->ResultFields()[0]->Formula(), formula);
        // The query read back names its column by the field.
        EXPECT_EQ(QString::fromStdString(Build(Panel)), QString(sql).remove(" as Country"));
    }
}

}  // namespace
