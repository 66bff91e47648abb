/*
 * Runs a dialog wizard that builds a data model's description: it picks tables of a database,
 * creates links between them automatically or by hand, and then moves on to its later pages. The
 * pages sit in a stacked widget in the order they are added. Next and Back change the index, and
 * ShowPage runs the handler that refreshes the page being entered, so each page reads the model
 * only when it is shown. Every page reads and changes the one model held in FModel and queries the
 * database through that model's info object. On the tables page, each list entry's user data holds
 * the model table it stands for, or null, which keeps the check marks and the model in step.
 */
#include "wizard/wizardwindow.h"

#include "core/dbinfo/dbinfo.h"
#include "core/dbinfo/fieldlist.h"
#include "core/design/designpanel.h"
#include "core/design/designpictures.h"
#include "core/model/dbstructure.h"
#include "core/model/table.h"
#include "platform/exceptionguard.h"
#include "platform/messagebox.h"
#include "rtl/format.h"
#include "wizard/fieldstree.h"
#include "wizard/jpegpicture.h"

#include <QComboBox>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tesmera {

namespace {

// Used both as the window title and as the caption of the delete-link question.
const QString WizardCaption = QStringLiteral("Tesmera");

// The first field of a pair the link search may join must have one of these types.
constexpr TFieldType LinkableTypes[]
    = {ftString, ftSmallint, ftInteger, ftWord, ftBoolean, ftFloat, ftCurrency, ftBCD, ftDate, ftTime,
        ftDateTime, ftAutoInc, ftFixedChar, ftWideString, ftLargeint, ftTimeStamp};

// A linear search over the table above; only the first field of a pair is tested here, and the
// second must then pass TypesCompatible.
bool IsLinkable(TFieldType Type)
{
    return std::find(std::begin(LinkableTypes), std::end(LinkableTypes), Type) != std::end(LinkableTypes);
}

// These four types count as one kind for linking, so an ftInteger column may join an ftAutoInc
// column.
bool IsWholeNumber(TFieldType Type)
{
    return Type == ftSmallint || Type == ftInteger || Type == ftWord || Type == ftAutoInc;
}

// Halves go to the even neighbour, as the progress figures expect (2.5 gives 2).
int RoundHalfEven(double Value)
{
    // std::nearbyint follows the floating-point environment's current rounding mode, so this
    // relies on the default round-to-nearest; 3.5 gives 4.
    return int(std::nearbyint(Value));
}

// Loads a picture from the Qt resource tree under ":/tesmera/"; a resource that cannot be opened
// yields a null pixmap, so the label simply shows nothing.
QPixmap Picture(const char* Name)
{
    QFile file(QStringLiteral(":/tesmera/") + QLatin1String(Name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QPixmap::fromImage(DecodeJpeg(file.readAll()));
}

// The tables list in two columns, filled column by column, as wide as the list allows.
class TTwoColumnList : public QListWidget {
public:
    using QListWidget::QListWidget;

protected:
    // The base class runs first so the viewport already has its new width; each cell is then half
    // that width, e.g. a 400-pixel viewport gives 200-pixel cells, and a line height plus 6
    // pixels.
    void resizeEvent(QResizeEvent* Event) override
    {
        QListWidget::resizeEvent(Event);
        setGridSize(QSize(viewport()->width() / 2, fontMetrics().height() + 6));
    }
};

QLabel* NewWrappedLabel(const QString& Text, QWidget* Parent)
{
    auto* label = new QLabel(Text, Parent);
    label->setWordWrap(true);
    // Plain text makes a '<' in the text show literally instead of being read as rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace

TMainForm::TMainForm(TZCustomDBStructure* Model, QWidget* Parent) : QDialog(Parent), FModel(Model)
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(WizardCaption);
    setMinimumSize(550, 430);
    resize(568, 438);

    // FHeaderPicture must be set before any page is built, because NewHeader puts it into each
    // page header as the page is created.
    const QPixmap welcome = Picture("welcome.jpg");
    // Pages 1 to 5 show a small part of the welcome picture in their headers.
    FHeaderPicture
        = welcome.copy(12, 34, 140, 140).scaled(44, 44, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // The order of addWidget calls fixes each page's index, and the pg constants that ShowPage and
    // the button handlers compare with CurrentPage must match that order.
    pcPages = new QStackedWidget(this);
    pcPages->addWidget(NewPicturePage(QStringLiteral("Image2"), welcome, QStringLiteral("Welcome to Tesmera"),
        QStringLiteral(
            "This wizard will help you to setup description of your data model: list of the tables, "
            "links between them, fields and operators which will be used in queries.")));
    pcPages->addWidget(NewTablesPage());
    pcPages->addWidget(NewLinkModePage());
    pcPages->addWidget(NewLinkSearchPage());
    pcPages->addWidget(NewLinksPage());
    pcPages->addWidget(NewFieldsPage());
    pcPages->addWidget(NewPicturePage(QStringLiteral("Image5"), Picture("finish.jpg"),
        QStringLiteral("Wizard has finished setuping your data model!"),
        QStringLiteral("Press \"Finish\" to save your work and exit.")));

    btnBack = new QPushButton(QStringLiteral("< &Back"), this);
    btnNext = new QPushButton(QStringLiteral("&Next >"), this);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    btnBack->setObjectName(QStringLiteral("btnBack"));
    btnNext->setObjectName(QStringLiteral("btnNext"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(btnBack, &QPushButton::clicked, this, [this] { platform::Guarded([this] { btnBackClick(); }); });
    connect(btnNext, &QPushButton::clicked, this, [this] { platform::Guarded([this] { btnNextClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnBack);
    buttons->addWidget(btnNext);
    buttons->addSpacing(8);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    // Only the bottom has a margin, so the pages' white headers reach the dialog's edges; the
    // button row gets its side margins from buttonsMargin.
    layout->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(pcPages, 1);
    auto* buttonsMargin = new QHBoxLayout;
    buttonsMargin->setContentsMargins(8, 0, 8, 0);
    buttonsMargin->addLayout(buttons);
    layout->addLayout(buttonsMargin);
}

TMainForm::~TMainForm() = default;

// Types match only if they are equal or both whole numbers: ftSmallint with ftAutoInc is
// compatible, but ftString with ftWideString is not.
bool TMainForm::TypesCompatible(TFieldType A, TFieldType B)
{
    return A == B || (IsWholeNumber(A) && IsWholeNumber(B));
}

TZDBInfo* TMainForm::GetDBInfo() const
{
    return FModel->DatabaseInfo();
}

QString TMainForm::GetSelectedDatabase() const
{
    const QString chosen = cbDatabase->currentText();
    // With no database names the combo box is empty and hidden, so the model's default database is
    // used instead.
    return chosen.isEmpty() ? FModel->DMOptions().DefaultDatabase() : chosen;
}

int TMainForm::CurrentPage() const
{
    return pcPages->currentIndex();
}

bool TMainForm::DatabaseConnected() const
{
    // Checks that an info object exists before asking whether it is connected.
    return GetDBInfo() && GetDBInfo()->IsConnected();
}

// Builds the white band at the top of each inner page: a bold title, the indented text under it
// and the header picture at the right.
QWidget* TMainForm::NewHeader(const QString& Title, const QString& Text, QWidget* Page)
{
    auto* header = new QWidget(Page);
    header->setAutoFillBackground(true);
    QPalette palette = header->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    header->setPalette(palette);
    auto* title = new QLabel(Title, header);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto* texts = new QVBoxLayout;
    texts->addWidget(title);
    auto* text = NewWrappedLabel(Text, header);
    text->setContentsMargins(12, 0, 0, 0);
    texts->addWidget(text);
    auto* picture = new QLabel(header);
    picture->setPixmap(FHeaderPicture);
    auto* row = new QHBoxLayout(header);
    row->addLayout(texts, 1);
    row->addWidget(picture);
    return header;
}

QWidget* TMainForm::NewPicturePage(
    const QString& Name, const QPixmap& Pixmap, const QString& Title, const QString& Text)
{
    // Built without a parent; the page gets one when the constructor adds it to the stacked
    // widget.
    auto* page = new QWidget;
    auto* image = new QLabel(page);
    image->setObjectName(Name);
    image->setPixmap(Pixmap);
    image->setAlignment(Qt::AlignTop);
    auto* title = NewWrappedLabel(Title, page);
    QFont font(QStringLiteral("Verdana"));
    font.setPixelSize(16);
    font.setBold(true);
    title->setFont(font);
    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(12, 12, 12, 12);
    texts->addWidget(title);
    texts->addSpacing(12);
    texts->addWidget(NewWrappedLabel(Text, page));
    texts->addStretch();
    auto* layout = new QHBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(image);
    layout->addLayout(texts, 1);
    return page;
}

QWidget* TMainForm::NewTablesPage()
{
    auto* page = new QWidget;
    pnlDatabase = new QWidget(page);
    cbDatabase = new QComboBox(pnlDatabase);
    cbDatabase->setMaxVisibleItems(20);
    // The user's choice only: filling the list must not switch databases.
    connect(cbDatabase, &QComboBox::activated, this, [this] { platform::Guarded([this] { DBChanged(); }); });
    auto* database = new QHBoxLayout(pnlDatabase);
    database->setContentsMargins(0, 0, 0, 0);
    database->addWidget(new QLabel(QStringLiteral("Database:"), pnlDatabase));
    database->addWidget(cbDatabase, 1);

    clbSelectedTables = new TTwoColumnList(page);
    // A top-to-bottom flow with wrapping starts a new column once the first is full, and Adjust
    // lays the items out again on every resize.
    clbSelectedTables->setFlow(QListView::TopToBottom);
    clbSelectedTables->setWrapping(true);
    clbSelectedTables->setResizeMode(QListView::Adjust);
    // itemChanged fires for any change to an item, not only its check mark, so every change made
    // by code is done under a QSignalBlocker.
    connect(clbSelectedTables, &QListWidget::itemChanged, this,
        [this](QListWidgetItem* Item) { platform::Guarded([&] { clbSelectedTablesClickCheck(Item); }); });
    sbSelectAll = new QPushButton(QStringLiteral("&Select All"), page);
    sbClearAll = new QPushButton(QStringLiteral("Cl&ear All"), page);
    sbSelectAll->setObjectName(QStringLiteral("sbSelectAll"));
    sbClearAll->setObjectName(QStringLiteral("sbClearAll"));
    connect(sbSelectAll, &QPushButton::clicked, this,
        [this] { platform::Guarded([this] { btnSelectAllClick(); }); });
    connect(sbClearAll, &QPushButton::clicked, this,
        [this] { platform::Guarded([this] { btnClearAllClick(); }); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(sbSelectAll);
    buttons->addWidget(sbClearAll);
    buttons->addStretch();
    auto* body = new QVBoxLayout;
    body->setContentsMargins(12, 4, 12, 0);
    body->addWidget(pnlDatabase);
    body->addWidget(clbSelectedTables, 1);
    body->addLayout(buttons);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(NewHeader(QStringLiteral("Tables selection"),
        QStringLiteral("Please select the tables which can be used in the queries"), page));
    layout->addLayout(body, 1);
    return page;
}

QWidget* TMainForm::NewLinkModePage()
{
    auto* page = new QWidget;
    rbAuto = new QRadioButton(QStringLiteral("Automatic mode (recommended)"), page);
    rbCustom = new QRadioButton(QStringLiteral("Manual mode"), page);
    // Automatic mode is preselected, so Next from the mode page runs the link search unless the
    // user switches.
    rbAuto->setChecked(true);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(12, 8, 12, 0);
    body->addWidget(NewWrappedLabel(
        QStringLiteral(
            "Here we start to setup the links between tables. There are two possible modes: manual and "
            "automatic. In automatic mode the wizard will search for equal names of the fields in "
            "different tables and set links between such fields.\r\nPlease select links creation mode:"),
        page));
    body->addWidget(rbAuto);
    body->addWidget(rbCustom);
    body->addStretch();
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(NewHeader(QStringLiteral("Table links creation mode"),
        QStringLiteral("Wizard can help you to setup the links between selected tables"), page));
    layout->addLayout(body, 1);
    return page;
}

QWidget* TMainForm::NewLinkSearchPage()
{
    auto* page = new QWidget;
    lblProgress = new QLabel(page);
    ProgressBar1 = new QProgressBar(page);
    // The search stores percentages, clamped to this maximum.
    ProgressBar1->setRange(0, 100);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(12, 8, 12, 0);
    body->addWidget(new QLabel(QStringLiteral("Process state"), page));
    body->addWidget(lblProgress);
    body->addWidget(ProgressBar1);
    body->addStretch();
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(NewHeader(QStringLiteral("Automatic links creation"),
        QStringLiteral("Please wait while the wizard searches for possible links between selected tables"),
        page));
    layout->addLayout(body, 1);
    return page;
}

QWidget* TMainForm::NewLinksPage()
{
    auto* page = new QWidget;
    zsdRelationsPanel = new TZStructDesignPanel(page);
    zsdRelationsPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    zsdRelationsPanel->SetShowFullScreenButton(true);
    // Each hint is passed as a "key=text" string.
    zsdRelationsPanel->SetActionHints({QStringLiteral("SelectTableHint=Click inside table to select it"),
        QStringLiteral("SelectLinkHint=Click on link line to select it"),
        QStringLiteral("IdleHint=To add/delete links - make right click and select necessary operation"),
        QStringLiteral("AddLinkStage1Hint=Select a field in the first linking table"),
        QStringLiteral("AddLinkStage2Hint=Select a field in the second linking table")});
    // The hint line shows its idle hint as it appears: the wizard's hints must be in place by then.
    zsdRelationsPanel->SetShowActionHints(true);
    // The panel calls these when add-link mode starts or ends and when the selection changes, so
    // the buttons and menu items always follow the panel's state.
    zsdRelationsPanel->OnAddLinkStart = [this](QObject*) { zsdRelationsPanelAddLinkStart(); };
    zsdRelationsPanel->OnAddLinkFinish = [this](QObject*, TLinkRep*) { zsdRelationsPanelAddLinkFinish(); };
    zsdRelationsPanel->OnSelectLink = [this](QObject*) { EnableTablesControls(); };
    zsdRelationsPanel->OnSelectTable = [this](QObject*) { EnableTablesControls(); };

    sbAddLink = new QToolButton(page);
    sbAddLink->setText(QStringLiteral("&Add Link"));
    sbAddLink->setToolTip(QStringLiteral("Add link"));
    sbAddLink->setCheckable(true);
    sbEditLink = new QPushButton(QStringLiteral("&Edit Link"), page);
    sbEditLink->setToolTip(QStringLiteral("Edit link"));
    sbDelLink = new QPushButton(QStringLiteral("&Delete Link"), page);
    sbDelLink->setToolTip(QStringLiteral("Delete link"));
    // Starts disabled; EnableTablesControls enables it once the panel has a selected link.
    sbDelLink->setEnabled(false);
    // The toggle's state follows add-link mode, so it acts on clicks, not on its own toggling.
    connect(
        sbAddLink, &QToolButton::clicked, this, [this] { platform::Guarded([this] { sbAddLinkClick(); }); });
    connect(sbEditLink, &QPushButton::clicked, this,
        [this] { platform::Guarded([this] { sbEditLinkClick(); }); });
    connect(
        sbDelLink, &QPushButton::clicked, this, [this] { platform::Guarded([this] { sbDelLinkClick(); }); });

    // The menu is owned by the dialog and pops up at the right-click position mapped to screen
    // coordinates, so add, edit and delete work the same from menu, button or shortcut.
    auto* pmTables = new QMenu(this);
    miAddLink = pmTables->addAction(QStringLiteral("Add new link"));
    miAddLink->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    miEditLink = pmTables->addAction(QStringLiteral("Edit active link"));
    miEditLink->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    miDelLink = pmTables->addAction(QStringLiteral("Delete active link"));
    miDelLink->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    // The page's keys too, while it is shown.
    page->addActions({miAddLink, miEditLink, miDelLink});
    // With this context the shortcuts fire only while focus is inside the links page, so Ctrl+L,
    // Ctrl+E and Ctrl+D do nothing on the other pages.
    for (QAction* action : {miAddLink, miEditLink, miDelLink})
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(
        miAddLink, &QAction::triggered, this, [this] { platform::Guarded([this] { sbAddLinkClick(); }); });
    connect(
        miEditLink, &QAction::triggered, this, [this] { platform::Guarded([this] { sbEditLinkClick(); }); });
    connect(
        miDelLink, &QAction::triggered, this, [this] { platform::Guarded([this] { sbDelLinkClick(); }); });
    zsdRelationsPanel->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(zsdRelationsPanel, &QWidget::customContextMenuRequested, this,
        [this, pmTables](const QPoint& Pos) { pmTables->popup(zsdRelationsPanel->mapToGlobal(Pos)); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(sbAddLink);
    buttons->addWidget(sbEditLink);
    buttons->addWidget(sbDelLink);
    buttons->addStretch();
    auto* body = new QVBoxLayout;
    body->setContentsMargins(12, 4, 12, 0);
    body->addWidget(zsdRelationsPanel, 1);
    body->addLayout(buttons);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(NewHeader(QStringLiteral("Links setup"),
        QStringLiteral(
            "Please specify the links beween tables. Use buttons in the bottom of this page to add new "
            "links and to edit existing ones"),
        page));
    layout->addLayout(body, 1);
    return page;
}

void TMainForm::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    // std::exchange returns the old value, so FormShow runs on the first show only, and a later
    // show does not reset the wizard to its welcome page.
    if (!std::exchange(FShown, true))
        platform::Guarded([this] { FormShow(); });
}

void TMainForm::FormShow()
{
    // Back starts disabled because the wizard opens on its welcome page.
    btnNext->setFocus();
    btnBack->setEnabled(false);
    ShowPage(pgWelcome);
    UpdateNextButton();
}

void TMainForm::ShowPage(int Page)
{
    // The index changes before the page's handler runs, so the search page is already visible
    // while the link search fills its progress bar; pages without a case need no refresh.
    pcPages->setCurrentIndex(Page);
    switch (Page) {
    case pgTables:
        tbsTab2Show();
        break;
    case pgLinkSearch:
        tbsTab4Show();
        break;
    case pgLinks:
        tbsTab5Show();
        break;
    case pgFields:
        tbsTab6Show();
        break;
    default:
        break;
    }
}

void TMainForm::UpdateNextButton()
{
    const int page = CurrentPage();
    // On the tables page Next stays disabled until the model holds at least one table.
    btnNext->setEnabled(page != pgTables || FModel->GetTableCount() > 0);
    // Enter belongs to the field tree's in-place editor there.
    btnNext->setDefault(page != pgFields);
    btnNext->setAutoDefault(page != pgFields);
}

void TMainForm::btnNextClick()
{
    int page = CurrentPage();
    if (page == pgFinish) {
        accept();
        return;
    }
    // Switches the caption when the target page is the last one; the finish page's own Next click
    // then accepts the dialog.
    if (page + 1 >= PageCount - 1)
        btnNext->setText(QStringLiteral("&Finish"));
    int step = 1;
    // In automatic mode the search page is shown, which runs the whole search inside ShowPage with
    // both buttons disabled, and the code then steps one further onto the links page. In manual
    // mode a step of 2 skips the search page.
    if (page == pgLinkMode) {
        if (rbAuto->isChecked()) {
            btnNext->setEnabled(false);
            btnBack->setEnabled(false);
            ShowPage(pgLinkSearch);
            btnNext->setEnabled(true);
            btnBack->setEnabled(true);
            page = pgLinkSearch;
        } else {
            step = 2;
        }
    }
    ShowPage(page + step);
    btnBack->setEnabled(true);
    UpdateNextButton();
}

void TMainForm::btnBackClick()
{
    const int page = CurrentPage();
    // Leaving the tables page leads to the welcome page, where there is nothing to go back to.
    if (page <= pgTables)
        btnBack->setEnabled(false);
    if (page == pgWelcome)
        return;
    // From the links page Back returns to the mode page and skips the search page, so the search
    // does not run again on the way back.
    ShowPage(page == pgLinks ? pgLinkMode : page - 1);
    // Any backward step leaves the last page, so the caption returns to Next.
    btnNext->setText(QStringLiteral("&Next >"));
    UpdateNextButton();
}

void TMainForm::btnCancelClick()
{
    reject();
}

void TMainForm::tbsTab2Show()
{
    QStringList names;
    // The combo box is refilled each time the page is shown, with its signals blocked while this
    // happens.
    GetDBInfo()->GetDatabaseNames(names);
    {
        const QSignalBlocker blocker(cbDatabase);
        cbDatabase->clear();
        cbDatabase->addItems(names);
        pnlDatabase->setVisible(!names.isEmpty());
        if (!names.isEmpty())
            cbDatabase->setCurrentIndex(int(names.indexOf(GetDBInfo()->GetCurrentDBName())));
    }
    // Runs on every show, so the table list is rebuilt even when the database choice did not
    // change.
    DBChanged();
}

void TMainForm::DBChanged()
{
    // Makes the chosen database current in the info object before its tables are listed; later
    // calls to the info object read this database.
    const QString database = GetSelectedDatabase();
    GetDBInfo()->SetCurrentDBName(database);
    QStringList tables;
    GetDBInfo()->GetTableList(tables);
    // Blocked so that setCheckState below does not reach clbSelectedTablesClickCheck and add or
    // remove model tables while the list is only being rebuilt.
    const QSignalBlocker blocker(clbSelectedTables);
    clbSelectedTables->clear();
    for (const QString& name : tables) {
        auto* item = new QListWidgetItem(name, clbSelectedTables);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        TDSTable* table = FindListedTable(database, name);
        // The model table, or null, is kept in the item so unchecking can find the exact table to
        // delete.
        item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(table)));
        item->setCheckState(table ? Qt::Checked : Qt::Unchecked);
    }
}

// A table added here carries the database and the listed name; a table of a model made elsewhere
// is known by its owner-qualified name.
TDSTable* TMainForm::FindListedTable(const QString& DBName, const QString& TableName) const
{
    // Both the name and the database are compared without regard to case.
    for (TDSTable* table : FModel->Tables()) {
        if (table->Name().compare(TableName, Qt::CaseInsensitive) == 0
            && table->DBName().compare(DBName, Qt::CaseInsensitive) == 0)
            return table;
    }
    // Falls back to a lookup by "database.table", e.g. "sales.Orders".
    return FModel->FindTable(tlOwnerName, DBName + QLatin1Char('.') + TableName);
}

TDSTable* TMainForm::EntryTable(int Index) const
{
    // The index must be a valid row; the result is null for an entry whose table is not in the
    // model.
    return static_cast<TDSTable*>(clbSelectedTables->item(Index)->data(Qt::UserRole).value<void*>());
}

void TMainForm::SetEntryTable(int Index, TDSTable* Table)
{
    // setData emits itemChanged, which would run the check handler again, so signals are blocked
    // here.
    const QSignalBlocker blocker(clbSelectedTables);
    clbSelectedTables->item(Index)->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(Table)));
}

void TMainForm::clbSelectedTablesClickCheck(QListWidgetItem* Item)
{
    const int index = clbSelectedTables->row(Item);
    if (Item->checkState() == Qt::Checked)
        SelectTable(index);
    else
        UnselectTable(index);
}

void TMainForm::SelectTable(int Index)
{
    const QString database = GetSelectedDatabase();
    const QString name = clbSelectedTables->item(Index)->text();
    // An entry already in the model is not added again, so checking it twice never duplicates a
    // table.
    if (!FindListedTable(database, name)) {
        // AddTable returns the new table's position in Tables(); the listed name is passed as both
        // of its name arguments.
        TDSTable* table = FModel->Tables().at(FModel->AddTable(name, name));
        table->SetDBName(database);
        // A name SQL does not take bare, as a view named with a blank, is quoted.
        table->SetQuoted(!IsPlainSQLName(name));
        SetEntryTable(Index, table);
    }
    UpdateNextButton();
}

void TMainForm::UnselectTable(int Index)
{
    // indexOf gives -1 for a null entry or a table no longer in the model, and then nothing is
    // deleted.
    const int position = int(FModel->Tables().indexOf(EntryTable(Index)));
    if (position >= 0)
        FModel->DeleteTable(position);
    SetEntryTable(Index, nullptr);
    UpdateNextButton();
}

void TMainForm::btnSelectAllClick()
{
    for (int i = 0; i < clbSelectedTables->count(); ++i) {
        {
            // The check mark is set with signals blocked and SelectTable is then called directly,
            // so each entry is processed exactly once; entries already selected are left as they
            // are.
            const QSignalBlocker blocker(clbSelectedTables);
            clbSelectedTables->item(i)->setCheckState(Qt::Checked);
        }
        SelectTable(i);
    }
}

void TMainForm::btnClearAllClick()
{
    for (int i = 0; i < clbSelectedTables->count(); ++i) {
        {
            // Mirrors Select All: each entry is unchecked quietly and then removed from the model
            // explicitly.
            const QSignalBlocker blocker(clbSelectedTables);
            clbSelectedTables->item(i)->setCheckState(Qt::Unchecked);
        }
        UnselectTable(i);
    }
}

// At most one link per pair of tables: the first pair of equally named columns of compatible
// types, and none for a pair that already has a link either way.
void TMainForm::tbsTab4Show()
{
    // Manual mode creates no links; the page is skipped in that mode anyway.
    if (!rbAuto->isChecked())
        return;
    const QList<TDSTable*> tables = FModel->Tables();
    const int count = int(tables.size());
    // A rough estimate of the steps: with 4 tables, (4+1)/2 = 2.5 rounds to 2, so total is 8,
    // while the loops count 3 outer and 6 inner steps, 9 in all. The clamp below keeps 112.5 at
    // 100. With 0 or 1 table the loops never run, so no division by zero takes place.
    const int total = RoundHalfEven((count + 1) / 2.0) * count;
    int step = 0;
    ProgressBar1->setValue(0);
    // The first table's fields are copied because the second table's fields are only held by
    // reference to what GetFields returns.
    TDBFieldList fields1;
    for (int i = 0; i + 1 < count; ++i) {
        ++step;
        // Tables may come from different databases, so the info object is switched to each table's
        // database before its fields are read; afterwards it stays on the last one used.
        GetDBInfo()->SetCurrentDBName(tables[i]->DBName());
        GetDBInfo()->GetFields(tables[i]->Name()).CopyTo(fields1);
        for (int j = i + 1; j < count; ++j) {
            ++step;
            ProgressBar1->setValue(std::min(RoundHalfEven(double(step) / total * 100), 100));
            lblProgress->setText(tables[i]->Name() + QStringLiteral(" -> ") + tables[j]->Name());
            // The search never returns to the event loop, so the label is repainted at once to
            // show the current pair.
            lblProgress->repaint();
            if (FModel->FindLinkBetween(tables[i]->Name(), tables[j]->Name()))
                continue;
            GetDBInfo()->SetCurrentDBName(tables[j]->DBName());
            const TDBFieldList& fields2 = GetDBInfo()->GetFields(tables[j]->Name());
            // The lambda lets return leave both field loops as soon as the first link for this
            // pair is made.
            [&] {
                for (int a = 0; a < fields1.Count(); ++a) {
                    const TDBFieldInfo* first = fields1.GetItem(a);
                    for (int b = 0; b < fields2.Count(); ++b) {
                        const TDBFieldInfo* second = fields2.GetItem(b);
                        // Field names are compared exactly, case included, unlike the
                        // case-insensitive table lookups.
                        if (IsLinkable(first->FieldType) && first->Name == second->Name
                            && TypesCompatible(first->FieldType, second->FieldType)) {
                            auto* link = new TDSLink;
                            link->SetTable1(tables[i]);
                            link->SetTable2(tables[j]);
                            link->SetFields1({first->Name});
                            link->SetFields2({second->Name});
                            link->SetLinkType(ltInner);
                            FModel->AddLink(link);
                            return;
                        }
                    }
                }
            }();
        }
    }
}

void TMainForm::tbsTab5Show()
{
    // The design is rebuilt from the model on every show, so links found by the search or tables
    // changed on earlier pages show up.
    zsdRelationsPanel->ClearDesign();
    zsdRelationsPanel->SetDBStruct(FModel);
    zsdRelationsPanel->BuildDesign();
    EnableTablesControls();
}

void TMainForm::sbAddLinkClick()
{
    // The same button or menu item both starts and cancels add-link mode, depending on the panel's
    // current state.
    if (zsdRelationsPanel->AddLinkState() != TZStructDesignPanel::alsIdle)
        zsdRelationsPanel->CancelAddLink();
    else
        zsdRelationsPanel->StartAddLink();
    EnableTablesControls();
}

void TMainForm::sbEditLinkClick()
{
    zsdRelationsPanel->EditSelectedLink();
    EnableTablesControls();
}

void TMainForm::sbDelLinkClick()
{
    TLinkRep* rep = zsdRelationsPanel->SelectedLink();
    // With no link selected, the click does nothing.
    if (!rep)
        return;
    // rtl::Format fills the two %s markers with the linked tables' names in order.
    const QString question = rtl::Format(QStringLiteral("Delete Link between tables \"%s\" and \"%s\"?"),
        rep->Link()->Table1()->Name(), rep->Link()->Table2()->Name());
    if (platform::MessageBox(question, WizardCaption, platform::MB_YESNO | platform::MB_ICONQUESTION)
        == platform::IDYES)
        zsdRelationsPanel->DeleteSelectedLink();
    EnableTablesControls();
}

void TMainForm::zsdRelationsPanelAddLinkStart()
{
    sbAddLink->setChecked(true);
    EnableTablesControls();
}

void TMainForm::zsdRelationsPanelAddLinkFinish()
{
    sbAddLink->setChecked(false);
    sbEditLink->setEnabled(true);
    EnableTablesControls();
}

void TMainForm::EnableTablesControls()
{
    // Adding a link needs a connected database and at least two tables in the model.
    const bool canAdd = DatabaseConnected() && FModel->GetTableCount() > 1;
    const bool linkSelected = zsdRelationsPanel->SelectedLink() != nullptr;
    sbAddLink->setEnabled(canAdd);
    miAddLink->setEnabled(canAdd);
    // A click toggles the button before its handler runs; its state is add-link mode's.
    sbAddLink->setChecked(zsdRelationsPanel->AddLinkState() != TZStructDesignPanel::alsIdle);
    // Edit and Delete, on the buttons and in the menu, are enabled only while a link is selected.
    for (QWidget* control : std::initializer_list<QWidget*> {sbEditLink, sbDelLink})
        control->setEnabled(linkSelected);
    miEditLink->setEnabled(linkSelected);
    miDelLink->setEnabled(linkSelected);
}

}  // namespace tesmera
