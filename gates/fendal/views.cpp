/*
 * Builds the widgets of a single-file database gate: read-only tables that show query rows or one
 * error message, and a page for choosing and testing the database file. ShowRows reuses a table
 * only while it still belongs to the given parent, and swaps in a fresh model on every call. The
 * page's controls write straight into the gate, and its lambdas hold the gate by reference, so the
 * gate must outlive the page.
 */
#include "gates/fendal/views.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>

namespace {

// A real as sqlite3 shows it: 15 significant digits, so a sum does not show the noise of its
// binary additions (842.8, not 842.8000000000001).
QString CellText(const QVariant& Value)
{
    if (Value.typeId() == QMetaType::Double)
        return QString::number(Value.toDouble(), 'g', 15);
    return Value.toString();
}

QStandardItemModel* RowsModel(QObject* Owner, const FendalRows& Rows, const QStringList& Captions)
{
    // The model is owned by the view passed as Owner, so it goes when the view goes.
    auto* model = new QStandardItemModel(int(Rows.Rows.size()), int(Rows.Columns.size()), Owner);
    for (int c = 0; c < Rows.Columns.size(); ++c) {
        // QStringList::value gives an empty string past the end, so a missing or blank caption
        // falls back to the column's own name.
        const QString caption = Captions.value(c);
        model->setHorizontalHeaderItem(c, new QStandardItem(caption.isEmpty() ? Rows.Columns[c] : caption));
    }
    for (int r = 0; r < int(Rows.Rows.size()); ++r)
        for (int c = 0; c < Rows.Columns.size(); ++c)
            model->setItem(r, c, new QStandardItem(CellText(Rows.Rows[r].value(c))));
    return model;
}

QStandardItemModel* ErrorModel(QObject* Owner, const QString& Error)
{
    auto* model = new QStandardItemModel(1, 1, Owner);
    model->setHorizontalHeaderItem(0, new QStandardItem(QStringLiteral("Error")));
    model->setItem(0, 0, new QStandardItem(Error));
    return model;
}

// A path inside the application folder is kept relative, so the details travel with the folder.
QString StoredPath(const QString& File)
{
    // Relative to the working folder: with current /app, /app/data/x.db is kept as data/x.db,
    // while /other/x.db gives ../other/x.db and stays absolute.
    const QString relative = QDir::current().relativeFilePath(File);
    return relative.startsWith(QLatin1String("..")) ? File : relative;
}

}  // namespace

QTableView* ShowRows(QWidget* Parent, QTableView* View, const FendalRows& Rows, const QStringList& Captions,
    const QString& Error)
{
    // A null view, or one moved to another parent, is replaced; deleting a null pointer does
    // nothing.
    if (!View || View->parentWidget() != Parent) {
        delete View;
        View = new QTableView(Parent);
        View->setEditTriggers(QAbstractItemView::NoEditTriggers);
        View->setSelectionBehavior(QAbstractItemView::SelectRows);
        View->setTabKeyNavigation(false);
    }
    // The old model is deleted only after the view holds the new one, so the view never points at
    // a freed model.
    QAbstractItemModel* old = View->model();
    View->setModel(Error.isEmpty() ? RowsModel(View, Rows, Captions) : ErrorModel(View, Error));
    delete old;
    // Rows of another statement start at their beginning, not where the last ones were scrolled to.
    View->scrollToTop();
    View->horizontalScrollBar()->setValue(0);
    if (!Error.isEmpty())
        View->horizontalHeader()->setStretchLastSection(true);
    FitToParent(View, true);
    View->show();
    return View;
}

void FitToParent(QWidget* Widget, bool FillHeight)
{
    const QWidget* parent = Widget->parentWidget();
    if (!parent)
        return;
    // Only the width follows the parent unless FillHeight is set.
    Widget->setGeometry(0, 0, parent->width(), FillHeight ? parent->height() : Widget->height());
    Widget->update();
}

QWidget* NewConnectionPage(QWidget* Parent, FendalGate& Gate)
{
    auto* page = new QWidget(Parent);
    auto* layout = new QGridLayout(page);
    auto* edtDatabase = new QLineEdit(Gate.DatabasePath(), page);
    auto* btnBrowse = new QPushButton(QStringLiteral("Browse..."), page);
    auto* btnTest = new QPushButton(QStringLiteral("Test"), page);
    auto* lblStatus = new QLabel(page);
    lblStatus->setWordWrap(true);
    layout->addWidget(new QLabel(QStringLiteral("Database file:"), page), 0, 0);
    layout->addWidget(edtDatabase, 0, 1);
    layout->addWidget(btnBrowse, 0, 2);
    layout->addWidget(btnTest, 1, 0);
    layout->addWidget(lblStatus, 1, 1, 1, 2);

    // textEdited fires only on typing, not on setText.
    QObject::connect(edtDatabase, &QLineEdit::textEdited, page,
        [&Gate](const QString& Text) { Gate.SetDatabasePath(Text); });
    QObject::connect(btnBrowse, &QPushButton::clicked, page, [&Gate, page, edtDatabase] {
        const QString start = QFileInfo(QDir::current(), Gate.DatabasePath()).absolutePath();
        const QString file = QFileDialog::getOpenFileName(page, QStringLiteral("Database file"), start,
            QStringLiteral("SQLite databases (*.sqlite *.db *.sqlite3);;"
                           "All files (*)"));
        if (file.isEmpty())
            return;
        // setText emits no textEdited, so the gate is given the path explicitly.
        edtDatabase->setText(StoredPath(file));
        Gate.SetDatabasePath(edtDatabase->text());
    });
    // The test runs on the gate's current details; an empty error string means the connection
    // opened.
    QObject::connect(btnTest, &QPushButton::clicked, page, [&Gate, lblStatus] {
        const QString error = FendalGate::TestConnection(Gate.Details());
        lblStatus->setText(error.isEmpty() ? QStringLiteral("Connection succeeded.") : error);
    });

    // Without a parent, the page takes the width its layout asks for.
    page->resize(Parent ? Parent->width() : page->sizeHint().width(), page->sizeHint().height());
    page->show();
    return page;
}
