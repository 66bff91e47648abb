#pragma once

#include "core/gate/dbgate.h"
#include "core/model/dbstructure.h"
#include "querypanel/panel/querypanel.h"
#include "tests/support/currentdir.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace samplepanel {

inline const QString AppDir = QStringLiteral(NUV_APP_DIR);

// The sample model over the sample database through the stand-in gate, opened in the application
// folder as the program opens it, and a panel for the test to set up over it.
class SamplePanelTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FAppDir.Entered());
        Gate.SetDLLPath(AppDir + QStringLiteral("/DBGates/Fendal.dll"));
        Model.SetDatabaseInfo(&Gate);
        Model.LoadFromFile(AppDir + QStringLiteral("/dmodels/nwind/struct.dbs"));
    }

    TDSField* Field(const QString& DisplayName) const
    {
        TDSField* field = Model.FindField(flDisplayName, DisplayName);
        EXPECT_NE(field, nullptr) << DisplayName.toStdString();
        return field;
    }
    // The row count of SQL through the gate, as the program asks the database; -1 when it fails.
    int Count(const QString& SQL)
    {
        QStringList values;
        QStringList items;
        try {
            Gate.GetSQLValues("SELECT count(*), count(*) FROM (" + SQL + ")", values, items);
        } catch (const std::exception& e) {
            ADD_FAILURE() << SQL.toStdString() << "\n" << e.what();
            return -1;
        }
        return values.value(0, "-1").toInt();
    }
    // Empty when the two statements select the same rows on the database and as many, in any order,
    // their columns in the same order; else how they differ.
    std::string RowDifference(const QString& SQL1, const QString& SQL2)
    {
        const auto in = [](const QString& SQL) { return "(\n" + SQL + "\n)"; };
        const auto missing = [&](const QString& From, const QString& Other) {
            return "(SELECT count(*) FROM (SELECT * FROM " + in(From) + " EXCEPT SELECT * FROM " + in(Other)
                + "))";
        };
        QStringList values;
        QStringList items;
        try {
            Gate.GetSQLValues("SELECT (SELECT count(*) FROM " + in(SQL1) + "), (SELECT count(*) FROM "
                    + in(SQL2) + ") UNION ALL SELECT " + missing(SQL1, SQL2) + ", " + missing(SQL2, SQL1),
                values, items);
        } catch (const std::exception& e) {
            return e.what();
        }
        if (values.size() != 2 || items.size() != 2)
            return "no answer: a statement does not run, or the two have other columns";
        if (values == items && values[1] == "0")
            return std::string();
        return QStringLiteral("%1 rows, %2 of them not selected by the other; %3 rows, %4 of them not "
                              "selected by the first")
            .arg(values[0], values[1], items[0], items[1])
            .toStdString();
    }
    // The sample database copied with rows that a join finds no partner for, which the gate reads
    // from then on: a customer, an employee, a shipper and a product without orders; an order
    // without an employee, one without a customer, a shipper or lines, and one shipped to another
    // country than its customer's.
    void UseUnmatchedRows()
    {
        ASSERT_TRUE(FCopyDir.isValid());
        const QString copy = FCopyDir.filePath(QStringLiteral("nwind.sqlite"));
        ASSERT_TRUE(QFile::copy(AppDir + QStringLiteral("/dmodels/nwind/nwind.sqlite"), copy));
        ASSERT_TRUE(QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner));
        const char* rows[] = {
            "INSERT INTO Customers VALUES ('QUIET', 'Quiet Corner Shop', 'Anne Morel', 'Paris', NULL, "
            "'75011', 'France', '01 43 55 02 90')",
            "INSERT INTO Employees VALUES (10, 'Quinn', 'Rosa', 'Sales Representative', '1980-05-05', "
            "'1998-05-01', 'London', 'UK', 1, 'Joined in May 1998.')",
            "INSERT INTO Shippers VALUES (4, 'Slow Boat Freight', '(503) 555-0100')",
            "INSERT INTO Products VALUES (41, 'Rio Sunrise Coffee', 9, 1, '12 x 500 g bags', 14.00, 25, 0)",
            "INSERT INTO Orders VALUES "
            "(11078, 'CARIO', NULL, '1998-05-06', '1998-06-03', NULL, 2, 61.5, 'Carioca Importadora', "
            "'12 Rio de Janeiro Road', 'Rio de Janeiro', 'Brazil', '20040-002'), "
            "(11079, 'PARIS', 3, '1998-05-06', '1998-06-03', NULL, 1, 23.25, 'Maison Lefèvre', "
            "'4 Bruxelles Road', 'Bruxelles', 'Belgium', '1000'), "
            "(11080, NULL, 2, '1998-05-06', '1998-06-03', NULL, NULL, 5.5, 'Walk-in buyer', NULL, "
            "'Paris', 'France', '75004')",
            "INSERT INTO \"Order Details\" VALUES (11078, 37, 37.50, 12, 0), (11078, 4, 4.50, 30, 0.05), "
            "(11079, 12, 26.00, 6, 0)",
        };
        {
            QSqlDatabase db
                = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("unmatched"));
            db.setDatabaseName(copy);
            ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
            QSqlQuery query(db);
            for (const char* row : rows)
                ASSERT_TRUE(query.exec(QString::fromUtf8(row))) << query.lastError().text().toStdString();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("unmatched"));
        QStringList info {QStringLiteral("Database=") + copy};
        Gate.LoadInfo(info);
    }

    CurrentDirScope FAppDir {AppDir};
    QTemporaryDir FCopyDir;
    TZDBGate Gate;
    TZDBStructure Model;
    TZQueryPanel Panel;
};

}  // namespace samplepanel
