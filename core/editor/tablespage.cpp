/*
 * Builds the Tables page of the data model editor and keeps its controls in step with the design
 * panel's selection and with the model. FCurrentTable is the state the methods share: it is the
 * table whose alias, hints, quoting and default-main flag the right-hand controls show. When the
 * panel reports a new selection, DesignPanelSelectTable first writes those controls back to the
 * old table through CommitTable, and only then loads the new table and its links. The table combo
 * and the link list only forward a choice to the panel. Tool buttons and context-menu items run
 * the same handlers, and UpdateTableButtons resets which of them are enabled after each change.
 */
#include "core/design/designpanel.h"
#include "core/design/tablepicker.h"
#include "core/editor/datamodeleditor.h"
#include "core/model/dbstructure.h"
#include "core/ui/controlutils.h"
#include "core/ui/fieldtree.h"
#include "platform/messagebox.h"
#include "rtl/exception.h"
#include "rtl/format.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QScopeGuard>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

// Creates every widget the other methods here dereference, so it has to run before any of them.
void T_dlgDataModelEditor::CreateTablesPage()
{
    pnlTablesTools = NewToolPanel(pnlToolbar);
    sbAddTable = NewToolButton(pnlTablesTools, QStringLiteral("Add table"), QStringLiteral("Add table"));
    sbDelTable
        = NewToolButton(pnlTablesTools, QStringLiteral("Delete table"), QStringLiteral("Delete table"));
    sbAddLink = NewToolButton(pnlTablesTools, QStringLiteral("Add link"), QStringLiteral("Add link"));
    sbAddLink->setCheckable(true);
    sbEditLink = NewToolButton(pnlTablesTools, QStringLiteral("Edit link"), QStringLiteral("Edit link"));
    sbDelLink = NewToolButton(pnlTablesTools, QStringLiteral("Delete link"), QStringLiteral("Delete link"));
    // Nothing is selected yet; UpdateTableButtons enables the delete buttons once the panel has a
    // selected table or link.
    sbDelTable->setEnabled(false);
    sbDelLink->setEnabled(false);

    QVBoxLayout* leftLayout = NewSplitPage(tsTables, splTables);
    QWidget* left = leftLayout->parentWidget();
    pnlTablesTop = new QWidget(left);
    auto* top = new QHBoxLayout(pnlTablesTop);
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(new QLabel(QStringLiteral("Active Table:"), pnlTablesTop));
    cbTablesList = new QComboBox(pnlTablesTop);
    top->addWidget(cbTablesList, 1);
    leftLayout->addWidget(pnlTablesTop);
    pnlTablesMain = new QWidget(left);
    auto* main = new QVBoxLayout(pnlTablesMain);
    main->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(pnlTablesMain, 1);

    DesignPanel = new TZStructDesignPanel(pnlTablesMain);
    main->addWidget(DesignPanel);
    DesignPanel->SetShowFullScreenButton(true);
    DesignPanel->SetShowActionHints(true);
    DesignPanel->setContextMenuPolicy(Qt::CustomContextMenu);
    // The panel calls its events from inside its own operations: a failure stops here.
    DesignPanel->OnAddLinkStart
        = [this](QObject*) { platform::Guarded([this] { DesignPanelAddLinkStart(); }); };
    DesignPanel->OnAddLinkFinish = [this](QObject*, TLinkRep* NewLink) {
        platform::Guarded([&] { DesignPanelAddLinkFinish(NewLink); });
    };
    DesignPanel->OnSelectTable
        = [this](QObject*) { platform::Guarded([this] { DesignPanelSelectTable(); }); };
    DesignPanel->OnSelectLink = [this](QObject*) { platform::Guarded([this] { DesignPanelSelectLink(); }); };

    auto* right = new QWidget(splTables);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    gbTableOptions = new QGroupBox(QStringLiteral("Table Options"), right);
    auto* options = new QFormLayout(gbTableOptions);
    edTblAlias = new QLineEdit(gbTableOptions);
    options->addRow(QStringLiteral("Table alias"), edTblAlias);
    edTblHints = new QComboBox(gbTableOptions);
    edTblHints->setEditable(true);
    edTblHints->setInsertPolicy(QComboBox::NoInsert);
    edTblHints->addItems({QStringLiteral("NOLOCK"), QStringLiteral("HOLDLOCK"), QStringLiteral("PAGLOCK "),
        QStringLiteral("READCOMMITTED "), QStringLiteral("READPAST "), QStringLiteral("READUNCOMMITTED "),
        QStringLiteral("REPEATABLEREAD "), QStringLiteral("ROWLOCK "), QStringLiteral("SERIALIZABLE "),
        QStringLiteral("TABLOCK "), QStringLiteral("TABLOCKX "), QStringLiteral("UPDLOCK "),
        QStringLiteral("XLOCK ")});
    // No hint is preselected, so the edit text stays empty until DesignPanelSelectTable sets it
    // from a table.
    edTblHints->setCurrentIndex(-1);
    options->addRow(QStringLiteral("Table hint(s)"), edTblHints);
    cbQuotedTable = new QCheckBox(QStringLiteral("Quote table name"), gbTableOptions);
    options->addRow(cbQuotedTable);
    cbDefaultMain = new QCheckBox(QStringLiteral("Default main"), gbTableOptions);
    options->addRow(cbDefaultMain);
    rightLayout->addWidget(gbTableOptions);
    gbTableLinks = new QGroupBox(QStringLiteral("Table Links "), right);
    auto* links = new QVBoxLayout(gbTableLinks);
    lbTableLinks = new QListWidget(gbTableLinks);
    links->addWidget(lbTableLinks);
    rightLayout->addWidget(gbTableLinks, 1);
    splTables->addWidget(right);
    // Only the left pane, which holds the design panel, grows when the splitter gets wider.
    splTables->setStretchFactor(0, 1);

    pmTables = new QMenu(this);
    miAddTable = pmTables->addAction(QStringLiteral("Add new table"));
    miAddTable->setShortcut(QKeySequence(Qt::Key_Insert));
    miDelTable = pmTables->addAction(QStringLiteral("Delete active table "));
    miDelTable->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    pmTables->addSeparator();
    miAddLink = pmTables->addAction(QStringLiteral("Add new link"));
    miAddLink->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    miEditLink = pmTables->addAction(QStringLiteral("Edit active link"));
    miEditLink->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    miDelLink = pmTables->addAction(QStringLiteral("Delete active link"));
    miDelLink->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    // Each action is added to the panel with a WidgetWithChildrenShortcut context, so Insert,
    // Ctrl+Del and the other keys act only while focus is inside the panel or its children, and
    // not while another widget on the dialog has focus.
    for (QAction* action : pmTables->actions()) {
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        DesignPanel->addAction(action);
    }

    OnSignal(sbAddTable, &QToolButton::clicked, &T_dlgDataModelEditor::AddTable);
    OnSignal(miAddTable, &QAction::triggered, &T_dlgDataModelEditor::AddTable);
    OnSignal(sbDelTable, &QToolButton::clicked, &T_dlgDataModelEditor::DelTable);
    OnSignal(miDelTable, &QAction::triggered, &T_dlgDataModelEditor::DelTable);
    OnSignal(sbAddLink, &QToolButton::clicked, &T_dlgDataModelEditor::AddLink);
    OnSignal(miAddLink, &QAction::triggered, &T_dlgDataModelEditor::AddLink);
    OnSignal(sbEditLink, &QToolButton::clicked, &T_dlgDataModelEditor::EditLink);
    OnSignal(miEditLink, &QAction::triggered, &T_dlgDataModelEditor::EditLink);
    OnSignal(sbDelLink, &QToolButton::clicked, &T_dlgDataModelEditor::DelLink);
    OnSignal(miDelLink, &QAction::triggered, &T_dlgDataModelEditor::DelLink);
    // QComboBox::activated is emitted only for a user's choice, never for setCurrentIndex, so
    // refilling or reselecting the combo from code does not loop back into the panel.
    OnSignal(cbTablesList, &QComboBox::activated, &T_dlgDataModelEditor::cbTablesListChange);
    OnSignal(lbTableLinks, &QListWidget::itemClicked, &T_dlgDataModelEditor::lbTableLinksClick);
    OnSignal(lbTableLinks, &QListWidget::itemDoubleClicked, &T_dlgDataModelEditor::lbTableLinksDblClick);
    connect(DesignPanel, &QWidget::customContextMenuRequested, this,
        [this](QPoint Position) { pmTables->popup(DesignPanel->mapToGlobal(Position)); });
}

// Rebuilds the combo from the model's captions and stores each table's pointer as item data, so a
// choice maps back to its table. Signals stay blocked during the rebuild. findData returns -1 when
// FCurrentTable is null or not listed, which leaves the combo showing no item.
void T_dlgDataModelEditor::FillTablesList()
{
    QStringList captions;
    QList<TDSTable*> tables;
    FModel->GetTableNames(tlCaption, captions, &tables);
    const QSignalBlocker block(cbTablesList);
    cbTablesList->clear();
    for (int i = 0; i < captions.size(); ++i)
        cbTablesList->addItem(captions[i], QVariant::fromValue(static_cast<void*>(tables[i])));
    cbTablesList->setCurrentIndex(
        cbTablesList->findData(QVariant::fromValue(static_cast<void*>(FCurrentTable))));
}

// Replaces blanks in the table name with underscores, then tries base, base1, base2 and so on
// until no other table holds the alias. A table that holds the alias itself counts as free.
// Example: for a table named "Order Lines" whose aliases "Order_Lines" and "Order_Lines1" already
// belong to other tables, the loop returns "Order_Lines2".
QString T_dlgDataModelEditor::UniqueAlias(const TDSTable* Table) const
{
    const QString base = QString(Table->Name()).replace(u' ', u'_');
    QString alias = base;
    for (int n = 1;; ++n) {
        const TDSTable* holder = FModel->FindTable(tlAlias, alias);
        if (!holder || holder == Table)
            return alias;
        alias = base + QString::number(n);
    }
}

// Writes the option controls into FCurrentTable. Both alias checks run before any setter, so a
// throw leaves the table exactly as it was. A null current table is a no-op.
void T_dlgDataModelEditor::CommitTable()
{
    TDSTable* table = FCurrentTable;
    if (!table)
        return;
    const QString caption = table->GetCaption();
    // Blanks become underscores here too, matching UniqueAlias.
    const QString alias = edTblAlias->text().replace(u' ', u'_');
    // Queries and links name a table by its alias, so it must be there and name one table only.
    if (alias != table->Alias()) {
        if (alias.isEmpty())
            throw rtl::Exception(QStringLiteral("A table alias cannot be empty"));
        const TDSTable* holder = FModel->FindTable(tlAlias, alias);
        if (holder && holder != table)
            throw rtl::Exception(
                rtl::Format(QStringLiteral("The alias \"%s\" is taken by another table"), alias));
    }
    table->SetAlias(alias);
    table->SetHints(edTblHints->currentText());
    table->SetQuoted(cbQuotedTable->isChecked());
    // Unchecking clears the model's default only when this table is the default, so the default of
    // another table is never cleared from here.
    if (cbDefaultMain->isChecked())
        FModel->SetDefaultMainTable(table);
    else if (FModel->DefaultMainTable() == table)
        FModel->SetDefaultMainTable(nullptr);
    // The caption is compared before and after the writes, and the combo is refilled only when it
    // changed.
    if (table->GetCaption() != caption)
        FillTablesList();
}

// FRevertingTable stops re-entry. The panel's selection event arrives again while the catch block
// puts the old table back, and without the flag that second call would commit again and reload the
// controls, losing what was typed.
void T_dlgDataModelEditor::DesignPanelSelectTable()
{
    if (FRevertingTable)
        return;
    try {
        CommitTable();
    } catch (...) {
        // The panel goes back to the table whose options are wrong, keeping what was typed.
        FRevertingTable = true;
        // The guard clears the flag even when SelectTable itself throws. The rethrow after it lets
        // the failure stop at the Guarded wrapper around the panel's event.
        const auto reset = qScopeGuard([this] { FRevertingTable = false; });
        DesignPanel->SelectTable(DesignPanel->FindTableRep(FCurrentTable));
        throw;
    }
    // With no table selected, the controls and FCurrentTable keep their last values; only the
    // buttons are updated.
    if (TTableRep* selected = DesignPanel->SelectedTable()) {
        TDSTable* table = selected->Table();
        // FCurrentTable is set before the controls are filled, so the next CommitTable writes to
        // the table these controls now show.
        FCurrentTable = table;
        {
            const QSignalBlocker block(cbTablesList);
            cbTablesList->setCurrentIndex(
                cbTablesList->findData(QVariant::fromValue(static_cast<void*>(table))));
        }
        edTblAlias->setText(table->Alias());
        cbQuotedTable->setChecked(table->Quoted());
        cbDefaultMain->setChecked(FModel->DefaultMainTable() == table);
        edTblHints->setEditText(table->Hints());
        // The link list is rebuilt with each link's pointer as data, which is how
        // DesignPanelSelectLink, lbTableLinksClick, DelLink and EditLink find a row again.
        const QSignalBlocker block(lbTableLinks);
        lbTableLinks->clear();
        for (TDSLink* link : table->Links()) {
            auto* item = new QListWidgetItem(link->GetCaption(), lbTableLinks);
            item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(link)));
        }
        // Marks the panel's selected link, if any, in the freshly filled list.
        DesignPanelSelectLink();
    }
    UpdateTableButtons();
}

// Clears the list selection, then marks the row whose stored pointer equals the panel's selected
// link. No row is marked when no link is selected or when the link is not in the current table's
// list. The loop compares QVariants that hold void pointers.
void T_dlgDataModelEditor::DesignPanelSelectLink()
{
    TLinkRep* selected = DesignPanel->SelectedLink();
    const QVariant link = QVariant::fromValue(static_cast<void*>(selected ? selected->Link() : nullptr));
    const QSignalBlocker block(lbTableLinks);
    lbTableLinks->clearSelection();
    lbTableLinks->setCurrentRow(-1);
    for (int i = 0; selected && i < lbTableLinks->count(); ++i) {
        if (lbTableLinks->item(i)->data(Qt::UserRole) == link)
            lbTableLinks->setCurrentRow(i);
    }
    UpdateTableButtons();
}

// Only moves the panel's selection. The option controls are committed and reloaded in
// DesignPanelSelectTable, when the panel reports the new selection.
void T_dlgDataModelEditor::cbTablesListChange()
{
    auto* table = static_cast<TDSTable*>(cbTablesList->currentData().value<void*>());
    DesignPanel->SelectTable(table ? DesignPanel->FindTableRep(table) : nullptr);
}

// Maps the clicked row back to its link through the stored pointer and selects that link's
// representation in the panel.
void T_dlgDataModelEditor::lbTableLinksClick()
{
    QListWidgetItem* item = lbTableLinks->currentItem();
    if (!item)
        return;
    auto* link = static_cast<TDSLink*>(item->data(Qt::UserRole).value<void*>());
    DesignPanel->SelectLink(DesignPanel->FindLinkRep(link));
}

void T_dlgDataModelEditor::lbTableLinksDblClick()
{
    // The row is selected in the panel first, because EditLink works on the panel's selected link,
    // not on the list row.
    lbTableLinksClick();
    EditLink();
}

// The panel adds the tables and fills `added` and `autoAddFields`; a false return means nothing
// was added and nothing here changes.
void T_dlgDataModelEditor::AddTable()
{
    QList<TDSTable*> added;
    bool autoAddFields = false;
    if (!DesignPanel->AddTables(&added, autoAddFields))
        return;
    // A table added again must not share its alias with the one already there; a name SQL does
    // not take bare, as a view named with a blank, is quoted.
    for (TDSTable* table : added) {
        table->SetAlias(UniqueAlias(table));
        table->SetQuoted(!IsPlainSQLName(table->Name()));
    }
    // Reloads the controls only when the current table is one of those just added, because its
    // alias and quoting were just rewritten.
    if (FCurrentTable && added.contains(FCurrentTable)) {
        edTblAlias->setText(FCurrentTable->Alias());
        cbQuotedTable->setChecked(FCurrentTable->Quoted());
    }
    FillTablesList();
    edTblAlias->setFocus();
    // Fields are added only after every new table has its final alias.
    if (autoAddFields) {
        for (TDSTable* table : added)
            AddTableFields(table);
    }
    UpdateTableButtons();
}

// Creates a field group named after the table and registers it, then adds one data field for each
// column name the database information reports for the table. Each field is given its default
// operators, joins the group and is shown under the group's node in the field tree.
void T_dlgDataModelEditor::AddTableFields(TDSTable* Table)
{
    auto* group = new TDSFieldGroup(FModel.get());
    group->SetGroupName(Table->Name());
    FModel->FieldGroups().Add(group);
    FillGroupsCombo();
    QTreeWidgetItem* node = AddGroupNode(group);
    QStringList names;
    WithTableDatabase(
        FModel->DatabaseInfo(), Table, [&] { FModel->DatabaseInfo()->GetFieldNames(Table->Name(), names); });
    for (const QString& name : names) {
        // AddField returns an index into the model's field list; the new field is fetched by that
        // index.
        TDSField* field = FModel->Fields()[FModel->AddField(zfkData, name, Table, name)];
        field->ResetOperators();
        field->SetGroup(group);
        AddChildFieldNode(node, field);
    }
}

// Works as a toggle. If a link is being added, it is cancelled; otherwise adding starts. The
// button's checked state is then read back from the panel's state after the call, not flipped
// locally.
void T_dlgDataModelEditor::AddLink()
{
    if (DesignPanel->AddLinkState() != TZStructDesignPanel::alsIdle)
        DesignPanel->CancelAddLink();
    else
        DesignPanel->StartAddLink();
    sbAddLink->setChecked(DesignPanel->AddLinkState() != TZStructDesignPanel::alsIdle);
}

// Keeps the toggle checked when the panel starts adding a link on its own.
void T_dlgDataModelEditor::DesignPanelAddLinkStart()
{
    sbAddLink->setChecked(true);
}

// Unchecks the toggle once a link is finished, whether it was started from the button or from the
// panel.
void T_dlgDataModelEditor::DesignPanelAddLinkFinish(TLinkRep*)
{
    sbAddLink->setChecked(false);
    UpdateTableButtons();
}

void T_dlgDataModelEditor::DelTable()
{
    TTableRep* selected = DesignPanel->SelectedTable();
    if (!selected)
        return;
    const QString question = rtl::Format(QStringLiteral("Delete Table \"%s\"?"), selected->Table()->Name());
    if (ConfirmMessage(question) != platform::IDYES)
        return;
    // Everything pending is written first: the pages are refilled from the model afterwards.
    CommitAll();
    DesignPanel->DeleteSelectedTable();
    // When the panel is left with no selected table, FCurrentTable is cleared as well, so
    // CommitTable has nothing to write to the deleted table.
    FCurrentField = nullptr;
    if (!DesignPanel->SelectedTable())
        FCurrentTable = nullptr;
    RefreshAll();
    UpdateTableButtons();
}

void T_dlgDataModelEditor::DelLink()
{
    TLinkRep* selected = DesignPanel->SelectedLink();
    if (!selected)
        return;
    TDSLink* link = selected->Link();
    const QString question = rtl::Format(QStringLiteral("Delete Link between tables \"%s\" and \"%s\"?"),
        link->Table1()->Name(), link->Table2()->Name());
    if (ConfirmMessage(question) != platform::IDYES)
        return;
    // List rows of the link are removed while the link's pointer still exists to compare against.
    // The loop runs backwards so a removal does not shift rows it has not visited yet.
    for (int i = lbTableLinks->count() - 1; i >= 0; --i) {
        if (lbTableLinks->item(i)->data(Qt::UserRole).value<void*>() == link)
            delete lbTableLinks->takeItem(i);
    }
    DesignPanel->DeleteSelectedLink();
    UpdateTableButtons();
}

void T_dlgDataModelEditor::EditLink()
{
    TLinkRep* selected = DesignPanel->SelectedLink();
    if (!selected)
        return;
    TDSLink* link = selected->Link();
    // The guard refreshes the caption of every list row for this link when EditSelectedLink
    // returns or throws, because the edit can change what GetCaption yields.
    const auto caption = qScopeGuard([this, link] {
        for (int i = 0; i < lbTableLinks->count(); ++i) {
            if (lbTableLinks->item(i)->data(Qt::UserRole).value<void*>() == link)
                lbTableLinks->item(i)->setText(link->GetCaption());
        }
    });
    DesignPanel->EditSelectedLink();
}

// Applies these rules: adding a table needs database information; adding a link also needs more
// than one table in the model; deleting a table needs a selected table; editing or deleting a link
// needs a selected link.
void T_dlgDataModelEditor::UpdateTableButtons()
{
    const bool info = HasDatabaseInfo();
    const bool table = DesignPanel->SelectedTable() != nullptr;
    const bool link = DesignPanel->SelectedLink() != nullptr;
    const bool tables = FModel->GetTableCount() > 1;
    sbAddTable->setEnabled(info);
    miAddTable->setEnabled(info);
    sbDelTable->setEnabled(table);
    miDelTable->setEnabled(table);
    sbAddLink->setEnabled(info && tables);
    miAddLink->setEnabled(info && tables);
    for (QToolButton* button : {sbEditLink, sbDelLink})
        button->setEnabled(link);
    miEditLink->setEnabled(link);
    miDelLink->setEnabled(link);
}
