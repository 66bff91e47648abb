/*
 * Runs a modal dialog that edits a query panel's result fields and their sort order. The dialog
 * works on its own copy of the list, which it takes in through SetResultFields and hands back
 * through GetResultFields. Fields are picked in the tree of available fields and added through a
 * popup menu as plain, aggregate or arithmetic expressions. The two grids are rebuilt from
 * FResultFields and FSortList after every change. FSortList holds pointers into FResultFields in
 * sort order, so every add, delete or move keeps it in step through RenumberSorting. In the "just
 * sorting" state the fields exist only to sort, so the result grid shows an empty row and only the
 * sort grid lists them.
 */
#include "querypanel/panel/rfieldseditor.h"

#include "core/model/dbstructure.h"
#include "core/ui/controlutils.h"
#include "core/ui/fieldtree.h"
#include "platform/exceptionguard.h"
#include "platform/help.h"
#include "platform/messagebox.h"
#include "querypanel/panel/querypanel.h"
#include "querypanel/query/queryresult.h"
#include "querypanel/query/resultfields.h"
#include "rtl/format.h"

#include <QActionGroup>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// One entry of the add-field menu: Tag picks the entry, Formula uses "@1" for the selected source
// field, and CaptionPattern uses "@f" for that field's display name.
struct TAddItem {
    int Tag;
    const char* Formula;
    const char* CaptionPattern;
};

// Tag 0 adds the field as it is. Tags 5 to 10 wrap it in an aggregate. CreateMenus binds these
// entries by index, so their order must match the menu's.
constexpr TAddItem AddItems[] = {
    {0, "@1", "@f"},
    {5, "SUM(@1)", "@f Sum"},
    {6, "COUNT(@1)", "@f Count"},
    {7, "MIN(@1)", "@f Minimum"},
    {8, "MAX(@1)", "@f Maximum"},
    {9, "AVG(@1)", "@f Average"},
    {10, "LIST(@1)", "@f List"},
};

// The operators of the arithmetic items, tags 1 to 4.
constexpr const char* Operators[] = {"+", "-", "*", "/"};

// The widths of the grids' columns as the window resource has them.
constexpr int NumberWidth = 20;
// Only NewGrid and SortGridWidth use these widths; the last column stretches beyond its starting
// width.
constexpr int CaptionWidth = 118;
constexpr int ExpressionWidth = 156;
constexpr int SortingWidth = 158;
// 20 + 118 + 158 = 296 pixels; FormShow keeps this much room for the main panel.
constexpr int SortGridWidth = NumberWidth + CaptionWidth + SortingWidth;

// Runs a handler of a Qt signal so that no exception unwinds through Qt.
template <typename F>
auto Guard(F Handler)
{
    // The returned lambda ignores whatever arguments the signal passes, so a single handler fits
    // any signal. It holds its own copy of Handler.
    return [Handler](auto&&...) { platform::Guarded(Handler); };
}

// Builds a grid with one row and three columns: a number column, a caption column and a last
// column that is LastWidth wide. Row height is the font height plus 6 pixels. Right clicks raise
// customContextMenuRequested for the dialog's own menus.
QTableWidget* NewGrid(QWidget* Parent, int LastWidth)
{
    auto* grid = new QTableWidget(1, 3, Parent);
    grid->verticalHeader()->hide();
    grid->setTabKeyNavigation(false);
    grid->horizontalHeader()->setSectionsClickable(false);
    grid->horizontalHeader()->setHighlightSections(false);
    // The last column fills the rest of the grid, on every resize.
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setColumnWidth(0, NumberWidth);
    grid->setColumnWidth(1, CaptionWidth);
    grid->setColumnWidth(2, LastWidth);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    grid->setWordWrap(false);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    return grid;
}

// One row of a grid: the number cell drawn as a fixed cell, by which the row is dragged, and two
// text cells that the in-place editor may change where Editable says so.
void ShowGridRow(QTableWidget* Grid, int Row, const QString (&Texts)[3], const bool (&Editable)[3])
{
    // The flags are set again on every call, so a cell's editability always follows the current
    // mode and never an earlier one.
    for (int col = 0; col < 3; ++col) {
        QTableWidgetItem* cell = Grid->item(Row, col);
        // Cells are created on first use only; a refill reuses the items that are already there.
        if (!cell) {
            cell = new QTableWidgetItem;
            Grid->setItem(Row, col, cell);
        }
        cell->setText(Texts[col]);
        Qt::ItemFlags flags = Qt::ItemIsEnabled;
        // The number column is never selectable, so the current cell always stays on a caption or
        // value.
        if (col == 0)
            cell->setBackground(Grid->palette().button());
        else
            flags |= Qt::ItemIsSelectable;
        if (Editable[col])
            flags |= Qt::ItemIsEditable;
        cell->setFlags(flags);
    }
}

// A grid showing Rows items; without any it shows one empty row.
void FillGrid(QTableWidget* Grid, int Rows, const std::function<void(int)>& ShowRow)
{
    // At least one row is kept, so that SetCurrentRow always has a valid range to clamp into.
    Grid->setRowCount(std::max(Rows, 1));
    if (Rows == 0)
        ShowGridRow(Grid, 0, {QString(), QString(), QString()}, {false, false, false});
    for (int row = 0; row < Rows; ++row)
        ShowRow(row);
}

// Keeps Row current after a refill, within the rows there are.
void SetCurrentRow(QTableWidget* Grid, int Row)
{
    // The clamp relies on FillGrid leaving at least one row. Example: after deleting the last of 3
    // rows, Row 2 becomes 1. Column 0 is skipped because it can't be selected.
    const int row = std::clamp(Row, 0, Grid->rowCount() - 1);
    Grid->setCurrentCell(row, std::max(Grid->currentColumn(), 1));
}

// A drag from one row to another of the Count rows that show an item.
bool IsRowMove(int FromIndex, int ToIndex, int Count)
{
    // Count is zero when the result grid shows only its empty row, so that row can never be moved.
    return FromIndex != ToIndex && FromIndex >= 0 && ToIndex >= 0 && FromIndex < Count && ToIndex < Count;
}

// The in-place editor of the result grid starts with the raw formula and hands back what the user
// wrote, through the dialog.
class TRFieldsDelegate : public QStyledItemDelegate {
public:
    // The delegate is parented to the dialog, which therefore owns it and outlives every editor it
    // opens.
    explicit TRFieldsDelegate(TdlgRFieldsEditor* Dialog) : QStyledItemDelegate(Dialog), FDialog(Dialog) {}

    void setEditorData(QWidget* Editor, const QModelIndex& Index) const override
    {
        // The editor gets the stored formula rather than the "=" display text shown in the cell.
        if (auto* edit = qobject_cast<QLineEdit*>(Editor))
            edit->setText(FDialog->sgRFieldsGetEditText(Index.row(), Index.column()));
        else
            QStyledItemDelegate::setEditorData(Editor, Index);
    }
    // The model is not written here. The dialog stores the value in the field and then redraws the
    // row from it.
    void setModelData(QWidget* Editor, QAbstractItemModel* Model, const QModelIndex& Index) const override
    {
        auto* edit = qobject_cast<QLineEdit*>(Editor);
        if (!edit) {
            QStyledItemDelegate::setModelData(Editor, Model, Index);
            return;
        }
        const QString text = edit->text();
        // The text is copied before the guarded call, so it is read only once from the editor.
        platform::Guarded([&] { FDialog->sgRFieldsSetEditText(Index.row(), Index.column(), text); });
    }

private:
    TdlgRFieldsEditor* FDialog;
};

}  // namespace

// Menus are created before the controls because the tool buttons take their menu actions as
// default actions. The tree and the grids must exist before SetDBStruct and the fills run.
TdlgRFieldsEditor::TdlgRFieldsEditor(
    TZQueryPanel* Panel, TZCustomDBStructure* DBStruct, std::function<void()> HelpAction, QWidget* Parent)
    : QDialog(
        Parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      FPanel(Panel), FResultFields(std::make_unique<TRFieldList>(nullptr)), FHelpAction(std::move(HelpAction))
{
    setWindowTitle(QStringLiteral("Result Fields Editor"));
    resize(595, 395);
    CreateMenus();
    CreateControls();
    SetDBStruct(DBStruct);
    FillResultGrid();
    FillSortGrid();
}

TdlgRFieldsEditor::~TdlgRFieldsEditor() = default;

void TdlgRFieldsEditor::CreateMenus()
{
    // Every action is owned by the dialog through its menu. Each handler is guarded, so an
    // exception from a handler ends at the signal.
    pmAddField = new QMenu(this);
    // Item is captured by value, so each action keeps its own tag.
    const auto addItem = [this](const QString& Caption, const TAddItem& Item) {
        QAction* action = pmAddField->addAction(Caption);
        connect(action, &QAction::triggered, this, Guard([this, Item] { pmiAddFieldClick(Item.Tag); }));
        return action;
    };
    pmiAddField = addItem(QStringLiteral("as is"), AddItems[0]);
    // It names the state the list is in; choosing it changes nothing.
    pmiJustSorting = pmAddField->addAction(QStringLiteral("just sorting"));
    pmAddField->addSeparator();
    pmiSum = addItem(QStringLiteral("SUM"), AddItems[1]);
    pmiCount = addItem(QStringLiteral("COUNT"), AddItems[2]);
    pmiMin = addItem(QStringLiteral("MIN"), AddItems[3]);
    pmiMax = addItem(QStringLiteral("MAX"), AddItems[4]);
    pmiAverage = addItem(QStringLiteral("AVERAGE"), AddItems[5]);
    pmiList = addItem(QStringLiteral("LIST"), AddItems[6]);
    pmAddField->addSeparator();
    // Tags 1 to 4 index Operators by tag minus one, so these captions and the action pointers must
    // stay in that order.
    QAction** arithmetic[] = {&pmiAdd, &pmiSub, &pmiMul, &pmiDiv};
    const char* captions[] = {"+", "- ", "*", "/"};
    for (int tag = 1; tag <= 4; ++tag) {
        *arithmetic[tag - 1] = pmAddField->addAction(QString::fromLatin1(captions[tag - 1]));
        connect(
            *arithmetic[tag - 1], &QAction::triggered, this, Guard([this, tag] { pmiArithmeticClick(tag); }));
    }
    // The enable states are worked out again right before the menu opens, so they match the
    // current selection.
    connect(pmAddField, &QMenu::aboutToShow, this, Guard([this] { UpdateEnableStates(); }));

    pmSort = new QMenu(this);
    // The group makes the three directions exclusive; SortMenu checks the one that matches the
    // row.
    auto* directions = new QActionGroup(pmSort);
    QAction** sortItems[] = {&miNotSorted, &miAscending, &miDescending};
    const char* sortCaptions[] = {"Not Sorted", "Ascending", "Descending"};
    for (int tag = 0; tag <= 2; ++tag) {
        QAction* action = pmSort->addAction(QString::fromLatin1(sortCaptions[tag]));
        action->setCheckable(true);
        directions->addAction(action);
        connect(action, &QAction::triggered, this, Guard([this, tag] { pmSortClick(tag); }));
        *sortItems[tag] = action;
        if (tag == 0)
            pmSort->addSeparator();
    }

    pmResultField = new QMenu(this);
    pmiNewRField = pmResultField->addAction(QStringLiteral("New result field"));
    pmResultField->addSeparator();
    pmiDelRField = pmResultField->addAction(QStringLiteral("Delete result field"));
    pmiSortRField = pmResultField->addAction(QStringLiteral("Sort result field"));
    connect(pmiNewRField, &QAction::triggered, this, Guard([this] { pmiNewRFieldClick(); }));
    connect(pmiDelRField, &QAction::triggered, this, Guard([this] { pmiDelRFieldClick(); }));
    connect(pmiSortRField, &QAction::triggered, this, Guard([this] { pmiSortRFieldClick(); }));
}

void TdlgRFieldsEditor::CreateControls()
{
    // The splitter parts the tree of available fields from the panel holding the two grids;
    // FormShow sets its sizes.
    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setChildrenCollapsible(false);

    pnlAvailFields = new QWidget(Splitter1);
    lblFields = new QLabel(QStringLiteral("&Available fields"), pnlAvailFields);
    tvAllFields = new QTreeWidget(pnlAvailFields);
    tvAllFields->setHeaderHidden(true);
    tvAllFields->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lblFields->setBuddy(tvAllFields);
    pnlControls = new QWidget(pnlAvailFields);
    btAddResultField = new QPushButton(QStringLiteral("&Add"), pnlControls);
    // The glyph stands right of the text.
    btAddResultField->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    btAddResultField->setLayoutDirection(Qt::RightToLeft);
    auto* controlsLayout = new QVBoxLayout(pnlControls);
    // The top margin equals the label's height, so the Add button lines up with the top of the
    // tree.
    controlsLayout->setContentsMargins(4, lblFields->sizeHint().height(), 4, 0);
    controlsLayout->addWidget(btAddResultField);
    controlsLayout->addStretch();
    auto* treeLayout = new QVBoxLayout;
    treeLayout->addWidget(lblFields);
    treeLayout->addWidget(tvAllFields);
    auto* availLayout = new QHBoxLayout(pnlAvailFields);
    availLayout->setContentsMargins(0, 0, 0, 0);
    availLayout->setSpacing(0);
    availLayout->addLayout(treeLayout, 1);
    availLayout->addWidget(pnlControls);

    pnlMain = new QWidget(Splitter1);
    // C is hidden, so its tool buttons are never seen. Because they share actions with the context
    // menu, they still carry those actions' enable and visible states.
    C = new QWidget(pnlMain);
    C->hide();
    sbNewField = new QToolButton(C);
    sbNewField->setDefaultAction(pmiNewRField);
    sbDelField = new QToolButton(C);
    sbDelField->setDefaultAction(pmiDelRField);
    sbSortField = new QToolButton(C);
    sbSortField->setDefaultAction(pmiSortRField);

    pnlResultFields = new QWidget(pnlMain);
    lblResultFields = new QLabel(QStringLiteral("&Result Fields"), pnlResultFields);
    sgRFields = NewGrid(pnlResultFields, ExpressionWidth);
    // AnyKeyPressed starts editing as soon as the user types, and the delegate feeds that editor.
    sgRFields->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
        | QAbstractItemView::AnyKeyPressed);
    sgRFields->setItemDelegate(new TRFieldsDelegate(this));
    lblResultFields->setBuddy(sgRFields);
    auto* resultLayout = new QVBoxLayout(pnlResultFields);
    resultLayout->setContentsMargins(0, 0, 0, 0);
    resultLayout->addWidget(lblResultFields);
    resultLayout->addWidget(sgRFields);

    pnlSortedFields = new QWidget(pnlMain);
    lblSortedFields = new QLabel(QStringLiteral("&Sorted Fields"), pnlSortedFields);
    // The sort grid is never edited in place. Direction changes go through SortMenu or the Space
    // key, and order changes go through dragging.
    sgSortOrder = NewGrid(pnlSortedFields, SortingWidth);
    sgSortOrder->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgSortOrder->setSelectionBehavior(QAbstractItemView::SelectRows);
    lblSortedFields->setBuddy(sgSortOrder);
    auto* sortLayout = new QVBoxLayout(pnlSortedFields);
    sortLayout->setContentsMargins(0, 0, 0, 0);
    sortLayout->addWidget(lblSortedFields);
    sortLayout->addWidget(sgSortOrder);

    auto* mainLayout = new QVBoxLayout(pnlMain);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->addWidget(pnlResultFields, 1);
    mainLayout->addWidget(pnlSortedFields, 1);

    btOK = new QPushButton(QStringLiteral("&OK"), this);
    btOK->setDefault(true);
    btCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    btHelp = new QPushButton(QStringLiteral("&Help"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btOK);
    buttons->addWidget(btCancel);
    buttons->addWidget(btHelp);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Splitter1, 1);
    layout->addLayout(buttons);

    connect(tvAllFields, &QTreeWidget::currentItemChanged, this, Guard([this] { UpdateEnableStates(); }));
    connect(tvAllFields, &QTreeWidget::itemDoubleClicked, this, Guard([this] { tvAllFieldsDblClick(); }));
    connect(btAddResultField, &QPushButton::clicked, this, Guard([this] { btAddResultFieldClick(); }));
    connect(sgRFields, &QWidget::customContextMenuRequested, this,
        [this](const QPoint& Position) { platform::Guarded([&] { ResultFieldsMenu(Position); }); });
    connect(sgSortOrder, &QWidget::customContextMenuRequested, this,
        [this](const QPoint& Position) { platform::Guarded([&] { SortMenu(Position); }); });
    connect(btOK, &QPushButton::clicked, this, Guard([this] { btOKClick(); }));
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btHelp, &QPushButton::clicked, this, Guard([this] { btHelpClick(); }));
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    help->setContext(Qt::WindowShortcut);
    connect(help, &QShortcut::activated, this, Guard([this] { btHelpClick(); }));
    // The viewports are watched for the mouse drags that reorder rows. The widgets themselves are
    // watched for the keys that KeyPress handles.
    for (QObject* watched : {static_cast<QObject*>(tvAllFields), static_cast<QObject*>(sgRFields),
             static_cast<QObject*>(sgSortOrder), static_cast<QObject*>(sgRFields->viewport()),
             static_cast<QObject*>(sgSortOrder->viewport())})
        watched->installEventFilter(this);
}

// Setting the same structure again does nothing, so the tree is not rebuilt. A null structure
// empties the tree, and FillFieldTree runs only for a real one.
void TdlgRFieldsEditor::SetDBStruct(TZCustomDBStructure* Value)
{
    if (Value == FDBStruct)
        return;
    FDBStruct = Value;
    FResultFields->SetDBStruct(Value);
    if (!Value) {
        tvAllFields->clear();
        return;
    }
    FillFieldTree(Value, tvAllFields, true, Value->RootFieldsFirst());
}

// The alias flags are copied before Assign so that the list takes the fields with the same
// aliasing settings. FSortList holds pointers to fields of FResultFields; it is cleared before
// Assign and rebuilt afterwards from the assigned fields' Sorting and SortOrder.
void TdlgRFieldsEditor::SetResultFields(const TRFieldList& List)
{
    FResultFields->SetQuoteAliases(List.QuoteAliases());
    FResultFields->SetASCIIAliases(List.ASCIIAliases());
    FSortList.clear();
    FResultFields->Assign(List);
    RebuildSortList();
    FillResultGrid();
    FillSortGrid();
    UpdateEnableStates();
}

void TdlgRFieldsEditor::GetResultFields(TRFieldList& List) const
{
    // Copies the edited list back into the caller's list; ShowRFieldsEditor calls this only after
    // OK.
    List.Assign(*FResultFields);
}

void TdlgRFieldsEditor::SetMode(int Bits)
{
    // Sorting-only mode needs the sort grid, so it turns on rfeShowSorting too.
    FMode = (Bits & rfeSortingOnly) ? Bits | rfeShowSorting : Bits;
}

void TdlgRFieldsEditor::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    // FormShow runs once, on the first show, when the splitter's width is known. Later shows leave
    // alone any layout the user changed.
    if (!FShown) {
        FShown = true;
        platform::Guarded([this] { FormShow(); });
    }
}

void TdlgRFieldsEditor::FormShow()
{
    ApplyTitles();
    // The width comes from the localized caption that ApplyTitles just set, without its mnemonic
    // "&", plus 28 pixels for the glyph and padding.
    const QString caption = btAddResultField->text().remove(u'&');
    const int buttonWidth = std::max(GetTextWidth(btAddResultField, btAddResultField->font(), caption) + 28,
        btAddResultField->sizeHint().width());
    btAddResultField->setFixedWidth(buttonWidth);
    pnlControls->setFixedWidth(buttonWidth + 8);
    // The grids keep the room their three columns take; the fields get most of what is left.
    const int client = Splitter1->width() - Splitter1->handleWidth();
    const int mainWidth = SortGridWidth + sgSortOrder->verticalScrollBar()->sizeHint().width()
        + 2 * sgSortOrder->frameWidth();
    // Example: with a client of 1200 and a main width of 296 + 17 scroll bar + 2 frame = 315, the
    // fields get min(0.8 * 885 + controls, 885). With controls 100 wide that is 808, and the grids
    // get 392. On a narrow window the cap at client minus main width keeps the grids' full width.
    const int availWidth
        = std::min(int(0.8 * (client - mainWidth)) + pnlControls->width(), client - mainWidth);
    Splitter1->setSizes({availWidth, client - availWidth});
    pnlSortedFields->setVisible(FMode & rfeShowSorting);
    sbSortField->setVisible(FMode & rfeShowSorting);
    pnlResultFields->setVisible(!(FMode & rfeSortingOnly));
    if (QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    // The first tree node is made current so that Add is usable right away, provided that node
    // stands for a field.
    tvAllFields->setCurrentItem(tvAllFields->topLevelItem(0));
    UpdateEnableStates();
}

void TdlgRFieldsEditor::ApplyTitles()
{
    // Every caption comes from the panel by key. Without a panel each becomes empty.
    const auto title
        = [this](const char* Key) { return FPanel ? FPanel->GetTitle(QString::fromLatin1(Key)) : QString(); };
    setWindowTitle(title("ttlRFETitle"));
    const std::pair<QLabel*, const char*> labels[]
        = {{lblFields, "ttlFields"}, {lblResultFields, "ttlResFields"}, {lblSortedFields, "ttlSortCaption"}};
    for (const auto& [label, key] : labels)
        label->setText(title(key));
    const std::pair<QAction*, const char*> actions[]
        = {{miNotSorted, "ttlNotSorted"}, {miAscending, "ttlAscending"}, {miDescending, "ttlDescending"},
            {pmiAdd, "ttlAddRFldHint"}, {pmiSub, "ttlSubRFldHint"}, {pmiMul, "ttlMulRFldHint"},
            {pmiDiv, "ttlDivRFldHint"}, {pmiNewRField, "ttlNewFldHint"}, {pmiDelRField, "ttlDelFldHint"},
            {pmiSortRField, "ttlSortRFldHint"}, {pmiAddField, "ttlAsIs"}, {pmiJustSorting, "ttlJustSorting"},
            {pmiSum, "ttlSUMCaption"}, {pmiCount, "ttlCOUNTCaption"}, {pmiMin, "ttlMINCaption"},
            {pmiMax, "ttlMAXCaption"}, {pmiAverage, "ttlAVERAGECaption"}};
    for (const auto& [action, key] : actions)
        action->setText(title(key));
    const std::pair<QPushButton*, const char*> buttons[]
        = {{btOK, "ttlOkBtnCaption"}, {btCancel, "ttlCancelBtnCaption"},
            {btAddResultField, "ttlAddBtnCaption"}, {btHelp, "ttlHelpBtnCaption"}};
    for (const auto& [button, key] : buttons)
        button->setText(title(key));
    btAddResultField->setToolTip(title("ttlAddBtnHint"));
    const QString name = title("ttlFieldNmColName");
    // Only the "#" header is fixed; the caption column shares its title between both grids.
    sgRFields->setHorizontalHeaderLabels({QStringLiteral("#"), name, title("ttlFieldExprColName")});
    sgSortOrder->setHorizontalHeaderLabels({QStringLiteral("#"), name, title("ttlSortingColName")});
}

TDSField* TdlgRFieldsEditor::SelectedField() const
{
    return NodeField(tvAllFields->currentItem());
}

bool TdlgRFieldsEditor::MayAddField() const
{
    // FMaxFields 0 means no limit, and 1 always lets a field be added because CreateResultField
    // replaces the one that is there. With a limit of 3 and 3 fields, no more fields can be added.
    return FMaxFields < 2 || FResultFields->Count() < FMaxFields;
}

bool TdlgRFieldsEditor::ExpressionsAllowed() const
{
    return !(FMode & rfeFixedExpressions);
}

bool TdlgRFieldsEditor::Filled() const
{
    // False for an empty list and in the just-sorting state, where the result grid shows only its
    // empty row.
    return FResultFields->Count() > 0 && !FResultFields->JustSorting();
}

TResultField* TdlgRFieldsEditor::CurrentField() const
{
    const int row = sgRFields->currentRow();
    // The empty row stands for no field, which is why Filled is checked along with the range.
    return Filled() && row >= 0 && row < FResultFields->Count() ? FResultFields->GetItem(row) : nullptr;
}

TResultField* TdlgRFieldsEditor::CurrentSortField() const
{
    const int row = sgSortOrder->currentRow();
    return row >= 0 && row < FSortList.size() ? FSortList[row] : nullptr;
}

void TdlgRFieldsEditor::ClearResultFields()
{
    // FSortList points into FResultFields, so it is emptied together with the list.
    FSortList.clear();
    FResultFields->Clear();
}

void TdlgRFieldsEditor::LeaveJustSorting()
{
    // The fields that only sorted become ordinary result fields.
    FResultFields->SetJustSorting(false);
}

// Callers make sure a tree field is selected, because source is dereferenced without a check.
// Example: pattern "@f Sum" with display name "Price" gives "Price Sum" before UniqueCaption. The
// field is appended at the end.
TResultField* TdlgRFieldsEditor::CreateResultField(const QString& Formula, const QString& CaptionPattern)
{
    TDSField* source = SelectedField();
    if (FMaxFields == 1)
        ClearResultFields();
    TResultField* field = FResultFields->InsertNew(FResultFields->Count());
    field->SetFormula(Formula);
    field->Fields().Add(source);
    field->SetCaption(
        FResultFields->UniqueCaption(QString(CaptionPattern).replace("@f", source->DisplayName())));
    return field;
}

void TdlgRFieldsEditor::tvAllFieldsDblClick()
{
    // In sorting-only mode a double click adds a field to sort by. Otherwise it adds the field as
    // it is, which pmiAddFieldClick allows even with fixed expressions.
    if (FMode & rfeSortingOnly)
        AddSortingField();
    else
        pmiAddFieldClick(0);
}

void TdlgRFieldsEditor::btAddResultFieldClick()
{
    if (!SelectedField())
        return;
    if (FMode & rfeSortingOnly) {
        AddSortingField();
        return;
    }
    // In the other modes the button opens the add-field menu just below itself, so the user
    // chooses the kind of field.
    pmAddField->popup(btAddResultField->mapToGlobal(QPoint(0, btAddResultField->height())));
}

void TdlgRFieldsEditor::pmiAddFieldClick(int Tag)
{
    const auto item = std::find_if(
        std::begin(AddItems), std::end(AddItems), [Tag](const TAddItem& Item) { return Item.Tag == Tag; });
    // Tags that are not in AddItems, such as the arithmetic ones, are ignored here.
    if (item == std::end(AddItems) || !SelectedField() || !MayAddField())
        return;
    // With fixed expressions only tag 0 passes, so aggregates can't be added.
    if (Tag != 0 && !ExpressionsAllowed())
        return;
    // Once an ordinary field is added, any fields that only sorted are shown as result fields too.
    LeaveJustSorting();
    CreateResultField(QString::fromLatin1(item->Formula), QString::fromLatin1(item->CaptionPattern));
    FillResultGrid();
    FillSortGrid();
    SetCurrentRow(sgRFields, FResultFields->Count() - 1);
    UpdateEnableStates();
}

void TdlgRFieldsEditor::AddSortingField()
{
    if (!SelectedField() || !MayAddField())
        return;
    // The flag is set before the field is made, so the field joins a list that only sorts.
    // FillResultGrid then keeps the result grid on its empty row.
    FResultFields->SetJustSorting(true);
    TResultField* field = CreateResultField(QStringLiteral("@1"), QStringLiteral("@f"));
    FillResultGrid();
    SortField(field);
}

void TdlgRFieldsEditor::SortField(TResultField* Field)
{
    // Sorting 1 is ascending, the direction SortMenu and ShowSortRow read for 1. The field is
    // appended, so it sorts last.
    Field->SetSorting(1);
    FSortList.append(Field);
    RenumberSorting();
    FillSortGrid();
    SetCurrentRow(sgSortOrder, int(FSortList.size()) - 1);
    UpdateEnableStates();
}

void TdlgRFieldsEditor::pmiArithmeticClick(int Tag)
{
    TResultField* field = CurrentField();
    TDSField* source = SelectedField();
    // The operator is added to the field at the current row, using the field selected in the tree
    // as its next operand.
    if (!field || !source || !ExpressionsAllowed() || Tag < 1 || Tag > 4)
        return;
    field->Fields().Add(source);
    // Example: formula "@1" with one source field and tag 1 gives two fields and "@1 + @2". The
    // slot number is the new count of fields.
    field->SetFormula(field->Formula() + u' ' + QString::fromLatin1(Operators[Tag - 1]) + QStringLiteral(" @")
        + QString::number(field->Fields().Count()));
    ShowResultRow(sgRFields->currentRow());
    UpdateEnableStates();
}

void TdlgRFieldsEditor::pmiNewRFieldClick()
{
    if (!MayAddField() || !ExpressionsAllowed())
        return;
    if (FMaxFields == 1)
        ClearResultFields();
    LeaveJustSorting();
    // The new field has no formula, so CheckResultFields rejects it on OK until an expression is
    // entered.
    FResultFields->InsertNew(FResultFields->Count())->SetCaption(QStringLiteral("NewField"));
    FillResultGrid();
    FillSortGrid();
    SetCurrentRow(sgRFields, FResultFields->Count() - 1);
    UpdateEnableStates();
}

QString TdlgRFieldsEditor::DeleteQuestion(const QString& Caption) const
{
    // The title is the user's text: only its first "%s" is a place holder, any other "%" stays.
    QString text = FPanel ? FPanel->GetTitle(QStringLiteral("ttlMgsDeleteField")) : QString();
    const qsizetype at = text.indexOf(QStringLiteral("%s"));
    if (at >= 0)
        text.replace(at, 2, Caption);
    return text;
}

void TdlgRFieldsEditor::pmiDelRFieldClick()
{
    TResultField* field = CurrentField();
    // Deletion needs a Yes answer here; Ctrl+Delete in KeyPress deletes without asking.
    if (field && ConfirmMessage(DeleteQuestion(field->Caption())) == platform::IDYES)
        DeleteResultField(field);
}

void TdlgRFieldsEditor::DeleteResultField(TResultField* Field)
{
    // The field leaves the sort list first, and the others are renumbered, before the field is
    // freed so that no freed pointer stays in FSortList.
    if (FSortList.removeOne(Field))
        RenumberSorting();
    const int row = FResultFields->IndexOf(Field);
    FResultFields->DeleteAndFree(row);
    FillResultGrid();
    FillSortGrid();
    // The same row stays current, so the cursor lands on the next field, or on the last one after
    // clamping.
    SetCurrentRow(sgRFields, row);
    UpdateEnableStates();
}

void TdlgRFieldsEditor::pmiSortRFieldClick()
{
    TResultField* field = CurrentField();
    // A field that already sorts is left alone, so it never appears twice in FSortList.
    if (field && field->Sorting() == 0)
        SortField(field);
}

void TdlgRFieldsEditor::pmSortClick(int Tag)
{
    TResultField* field = CurrentSortField();
    if (!field)
        return;
    // Tags 1 and 2 only change the direction; the row keeps its place.
    if (Tag != 0) {
        field->SetSorting(uint8_t(Tag));
        ShowSortRow(sgSortOrder->currentRow());
        return;
    }
    // The row is read first because the refill below may change the current cell.
    const int row = sgSortOrder->currentRow();
    field->SetSorting(0);
    field->SetSortOrder(0);
    FSortList.removeOne(field);
    RenumberSorting();
    // A field that only sorted has nothing left to do.
    if (FResultFields->JustSorting())
        FResultFields->DeleteAndFree(FResultFields->IndexOf(field));
    FillResultGrid();
    FillSortGrid();
    SetCurrentRow(sgSortOrder, row);
    UpdateEnableStates();
}

void TdlgRFieldsEditor::RenumberSorting()
{
    // Sort orders run from 1 to n by position. Example: after moving A, B, C from 0 to 2 the list
    // is B, C, A with orders 1, 2, 3.
    for (int i = 0; i < FSortList.size(); ++i)
        FSortList[i]->SetSortOrder(i + 1);
}

void TdlgRFieldsEditor::RebuildSortList()
{
    FSortList.clear();
    for (TResultField* field : *FResultFields)
        if (field->Sorting() != 0)
            FSortList.append(field);
    // The sort is stable, so fields with the same SortOrder keep their list order. Example: orders
    // 2, 5, 2 become 1, 3, 2 after renumbering.
    std::stable_sort(FSortList.begin(), FSortList.end(),
        [](const TResultField* A, const TResultField* B) { return A->SortOrder() < B->SortOrder(); });
    RenumberSorting();
}

void TdlgRFieldsEditor::FillResultGrid()
{
    // When not Filled, zero rows are asked for, so FillGrid shows the single empty row.
    FillGrid(sgRFields, Filled() ? FResultFields->Count() : 0, [this](int Row) { ShowResultRow(Row); });
}

void TdlgRFieldsEditor::ShowResultRow(int Row)
{
    if (!Filled() || Row < 0 || Row >= FResultFields->Count())
        return;
    const TResultField* field = FResultFields->GetItem(Row);
    // The value cell shows "=" and the display formula. The caption is always editable, and the
    // expression only without fixed expressions.
    ShowGridRow(sgRFields, Row,
        {QString::number(Row + 1), field->Caption(), u'=' + field->GetDisplayFormula()},
        {false, true, ExpressionsAllowed()});
}

void TdlgRFieldsEditor::FillSortGrid()
{
    FillGrid(sgSortOrder, int(FSortList.size()), [this](int Row) { ShowSortRow(Row); });
}

void TdlgRFieldsEditor::ShowSortRow(int Row)
{
    if (Row < 0 || Row >= FSortList.size())
        return;
    const TResultField* field = FSortList[Row];
    // Any Sorting other than 2 reads as ascending; fields with 0 are not in FSortList.
    const QString direction = FPanel
        ? FPanel->GetTitle(
            field->Sorting() == 2 ? QStringLiteral("ttlDescending") : QStringLiteral("ttlAscending"))
        : QString();
    ShowGridRow(
        sgSortOrder, Row, {QString::number(Row + 1), field->Caption(), direction}, {false, false, false});
}

void TdlgRFieldsEditor::ShowSortRowOf(const TResultField* Field)
{
    // indexOf gives -1 for a field that does not sort, and ShowSortRow ignores that row.
    ShowSortRow(int(FSortList.indexOf(const_cast<TResultField*>(Field))));
}

QString TdlgRFieldsEditor::sgRFieldsGetEditText(int Row, int Col) const
{
    if (!Filled() || Row < 0 || Row >= FResultFields->Count())
        return QString();
    const TResultField* field = FResultFields->GetItem(Row);
    // Column 2 gives the stored formula; any other column gives the caption.
    return Col == 2 ? field->Formula() : field->Caption();
}

void TdlgRFieldsEditor::sgRFieldsSetEditText(int Row, int Col, const QString& Value)
{
    if (!Filled() || Row < 0 || Row >= FResultFields->Count())
        return;
    // Only the cell that was edited is taken: the other one shows the formula for reading.
    TResultField* field = FResultFields->GetItem(Row);
    if (Col == 1)
        field->SetCaption(Value);
    else if (Col == 2 && ExpressionsAllowed())
        field->SetFormula(Value);
    // The caption also shows in the sort grid, so that row is redrawn too.
    ShowResultRow(Row);
    ShowSortRowOf(field);
}

void TdlgRFieldsEditor::sgRFieldsRowMoved(int FromIndex, int ToIndex)
{
    if (!IsRowMove(FromIndex, ToIndex, Filled() ? FResultFields->Count() : 0))
        return;
    // Only the result order changes; the sort order and its numbers stay as they were.
    FResultFields->Move(FromIndex, ToIndex);
    FillResultGrid();
    SetCurrentRow(sgRFields, ToIndex);
}

void TdlgRFieldsEditor::sgSortOrderRowMoved(int FromIndex, int ToIndex)
{
    if (!IsRowMove(FromIndex, ToIndex, int(FSortList.size())))
        return;
    // In the sort grid the row order is the sort order, so the numbers are redone after the move.
    FSortList.move(FromIndex, ToIndex);
    RenumberSorting();
    FillSortGrid();
    SetCurrentRow(sgSortOrder, ToIndex);
}

void TdlgRFieldsEditor::UpdateEnableStates()
{
    const bool filled = Filled();
    const bool expressions = ExpressionsAllowed();
    const bool mayAdd = MayAddField();
    // Add needs only a selected tree field; the menu entries carry the other limits.
    btAddResultField->setEnabled(SelectedField() != nullptr);
    for (QAction* action : {pmiAdd, pmiSub, pmiMul, pmiDiv})
        action->setEnabled(filled && expressions);
    pmiAddField->setEnabled(mayAdd);
    for (QAction* action : {pmiSum, pmiCount, pmiMin, pmiMax, pmiAverage, pmiList, pmiNewRField})
        action->setEnabled(mayAdd && expressions);
    pmiDelRField->setEnabled(filled);
    pmiSortRField->setEnabled(filled);
    // LIST appears only when the mode asks for it.
    pmiList->setVisible(FMode & rfeShowList);
    // Without the sort grid a sort could be neither seen nor taken back.
    pmiSortRField->setVisible(FMode & rfeShowSorting);
    pmiJustSorting->setEnabled(FResultFields->JustSorting());
    // With one field allowed, OK needs that field to exist. Other limits never disable OK here.
    if (FMaxFields == 1)
        btOK->setEnabled(FResultFields->Count() > 0);
}

bool TdlgRFieldsEditor::CheckResultFields()
{
    for (int row = 0; row < FResultFields->Count(); ++row) {
        const TResultField* field = FResultFields->GetItem(row);
        QString problem;
        // Once a problem is found it is kept, so the message names the first fault of the field.
        if (field->Formula().trimmed().isEmpty())
            problem = rtl::Format("The result field \"%s\" has no expression.", field->Caption());
        // The callback gets each slot's number and text. A number outside 1 to the count of the
        // field's source fields names no field. Example: "@3" with two source fields.
        MapSlots(field->Formula(), [&](int number, const QString& slot) {
            if (problem.isEmpty() && (number < 1 || number > field->Fields().Count()))
                problem = rtl::Format(
                    "The expression of the result field \"%s\" names %s, which stands for no field.",
                    field->Caption(), slot);
            return slot;
        });
        if (problem.isEmpty())
            continue;
        // The faulty expression cell is selected only when the grid lists the fields, not on its
        // empty row.
        if (Filled())
            sgRFields->setCurrentCell(row, 2);
        platform::ShowError(problem);
        return false;
    }
    return true;
}

void TdlgRFieldsEditor::btOKClick()
{
    if (CheckResultFields())
        accept();
}

void TdlgRFieldsEditor::btHelpClick()
{
    // The help file and the help action are independent; when both are set, both run.
    if (FPanel && !FPanel->HelpFileName().isEmpty())
        platform::OpenHelpFile(FPanel->HelpFileName(), FPanel->RFEHelpContext());
    if (FHelpAction)
        FHelpAction();
}

void TdlgRFieldsEditor::ResultFieldsMenu(const QPoint& Position)
{
    const QModelIndex index = sgRFields->indexAt(Position);
    // A right click first makes the clicked row current, so the menu acts on it; column 0 is moved
    // to 1.
    if (index.isValid())
        sgRFields->setCurrentCell(index.row(), std::max(index.column(), 1));
    UpdateEnableStates();
    pmResultField->popup(sgRFields->viewport()->mapToGlobal(Position));
}

void TdlgRFieldsEditor::SortMenu(const QPoint& Position)
{
    const int row = sgSortOrder->rowAt(Position.y());
    // The empty row and the space below the rows get no menu.
    if (row < 0 || row >= FSortList.size())
        return;
    sgSortOrder->setCurrentCell(row, 1);
    const uint8_t sorting = FSortList[row]->Sorting();
    (sorting == 2 ? miDescending : sorting == 1 ? miAscending : miNotSorted)->setChecked(true);
    pmSort->popup(sgSortOrder->viewport()->mapToGlobal(Position));
}

// A left press on a number cell records the row where a drag starts. A release on another row of
// the same grid moves that row there. Example: press on row 0, release on row 2 calls the move
// with 0 and 2. The press is never consumed, so selection still works. The release is consumed
// only when it performs a move.
bool TdlgRFieldsEditor::GridMouse(QTableWidget* Grid, QEvent* Event)
{
    if (Event->type() != QEvent::MouseButtonPress && Event->type() != QEvent::MouseButtonRelease)
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(Event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    const QPoint at = mouse->position().toPoint();
    const int row = Grid->rowAt(at.y());
    if (Event->type() == QEvent::MouseButtonPress) {
        const bool numberCell = row >= 0 && Grid->columnAt(at.x()) == 0;
        FDragGrid = numberCell ? Grid : nullptr;
        FDragRow = numberCell ? row : -1;
        return false;
    }
    if (FDragGrid != Grid)
        return false;
    // The drag state is reset on every release on this grid, even when no move follows.
    const int from = std::exchange(FDragRow, -1);
    FDragGrid = nullptr;
    if (row < 0 || row == from)
        return false;
    platform::Guarded([&] {
        if (Grid == sgRFields)
            sgRFieldsRowMoved(from, row);
        else
            sgSortOrderRowMoved(from, row);
    });
    return true;
}

bool TdlgRFieldsEditor::KeyPress(QObject* Watched, int Key, Qt::KeyboardModifiers Modifiers)
{
    // Space on a tree node that stands for a field acts like a double click.
    if (Watched == tvAllFields && Key == Qt::Key_Space && NodeField(tvAllFields->currentItem())) {
        tvAllFieldsDblClick();
        return true;
    }
    // The key is consumed even when no field is current, so the grid does not act on it.
    if (Watched == sgRFields && Key == Qt::Key_Delete && (Modifiers & Qt::ControlModifier)) {
        if (TResultField* field = CurrentField())
            DeleteResultField(field);
        return true;
    }
    if (Watched == sgSortOrder && Key == Qt::Key_Space) {
        if (TResultField* field = CurrentSortField()) {
            // Fields in FSortList never have Sorting 0, so Space only swaps 1 and 2.
            field->SetSorting(field->Sorting() == 2 ? 1 : 2);
            ShowSortRow(sgSortOrder->currentRow());
        }
        return true;
    }
    return false;
}

bool TdlgRFieldsEditor::eventFilter(QObject* Watched, QEvent* Event)
{
    // Viewport events only go to GridMouse; key events reach the filter through the widgets
    // themselves.
    if (Watched == sgRFields->viewport())
        return GridMouse(sgRFields, Event);
    if (Watched == sgSortOrder->viewport())
        return GridMouse(sgSortOrder, Event);
    if (Event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(Event);
        bool taken = false;
        // Returning true stops the key from reaching the watched widget.
        platform::Guarded([&] { taken = KeyPress(Watched, key->key(), key->modifiers()); });
        return taken;
    }
    return QDialog::eventFilter(Watched, Event);
}

bool TZQueryPanel::ShowRFieldsEditor(int MaxFields, int Mode)
{
    // The structure is required before the tree is filled from DbStruct.
    RequireDbStruct();
    TRFieldList& fields = QResult()->ResultFields();
    // The editor lives on the stack and runs modally; it takes its own copy of the fields and
    // writes them back only on OK.
    TdlgRFieldsEditor editor(
        this, DbStruct(), [this] { DoRFEHelpClick(); }, window());
    // An empty list enters the just-sorting state before it is handed over. The flag stays set on
    // the panel's list even if the dialog is cancelled.
    if (fields.Count() == 0)
        fields.SetJustSorting(true);
    editor.SetMode(Mode);
    editor.SetMaxFields(MaxFields);
    editor.SetResultFields(fields);
    if (editor.exec() != QDialog::Accepted)
        return false;
    BeginUpdate();
    // EndUpdate runs even if GetResultFields throws, so BeginUpdate is always matched.
    const auto update = qScopeGuard([this] { EndUpdate(); });
    editor.GetResultFields(fields);
    return true;
}

bool TZQueryPanel::EditResultFields()
{
    // A limit of 0 allows any number of fields, with the sort grid shown.
    return ShowRFieldsEditor(0, rfeShowSorting);
}
