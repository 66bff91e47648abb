/*
 * Drives the table-and-link wizard window through its pages with simulated mouse clicks and key
 * presses, and checks what each step leaves in the model. FakeDatabase serves database names,
 * tables and columns from nested maps. The Wizard fixture builds that database, a model reading
 * from it and the window over the model, in that order. FieldsPage extends Wizard to stop on the
 * fields page in manual link mode, so tests there start with one group per table and no links.
 * Several tests queue message-box answers with ScriptedAnswers before an action that asks for
 * confirmation.
 */
#include "wizard/wizardwindow.h"

#include "core/dbinfo/dbinfo.h"
#include "core/design/designpanel.h"
#include "core/model/dbstructure.h"
#include "core/model/field.h"
#include "core/model/table.h"
#include "core/ui/fieldtree.h"
#include "platform/messagebox.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <map>

using tesmera::TMainForm;

namespace {

// A live database of fixed tables: database name -> table -> columns.
class FakeDatabase : public TZDBInfo {
public:
    // Keyed by database name; the empty name holds the tables of a wizard built without a database
    // name, and GetDatabaseNames leaves it out.
    std::map<QString, std::map<QString, std::vector<TDBFieldInfo>>> Databases;
    bool Connected = true;
    QString Current;

    QString GetCurrentDBName() override { return Current; }
    void SetCurrentDBName(const QString& Name) override
    {
        Current = Name;
        // Besides keeping the name for GetCurrentDBName, the base class is told of it as well.
        NoteCurrentDBName(Name);
    }
    void GetDatabaseNames(QStringList& Lines) override
    {
        Lines.clear();
        for (const auto& [name, tables] : Databases) {
            // Skipping the empty key means a single unnamed database reports no names at all,
            // which the single-database case in the tables-page test relies on.
            if (!name.isEmpty())
                Lines.append(name);
        }
    }
    void GetTables(QStringList& Lines) override
    {
        Lines.clear();
        // operator[] inserts an empty entry for an unknown current name, so such a database simply
        // lists no tables.
        for (const auto& [name, fields] : Databases[Current])
            Lines.append(name);
    }
    void GetFieldList(const QString& TableName, TDBFieldList& FieldList) override
    {
        FieldList.Clear();
        for (const TDBFieldInfo& field : Databases[Current][TableName])
            FieldList.Add(new TDBFieldInfo(field));
    }
    bool IsConnected() override { return Connected; }
};

// Members are built in declaration order and destroyed in reverse, so the window goes before the
// model and the model before the database it reads.
struct Wizard {
    FakeDatabase Database;
    TZCustomDBStructure Model;
    std::unique_ptr<TMainForm> Window;

    explicit Wizard(std::map<QString, std::vector<TDBFieldInfo>> Tables, const QString& DBName = QString())
    {
        // With the default empty DBName the tables land under the key GetDatabaseNames skips.
        Database.Databases[DBName] = std::move(Tables);
        Model.SetDatabaseInfo(&Database);
        TDMOptions options;
        // Multi-database mode is on for every wizard; the tables-page test shows the database
        // chooser only where named databases exist.
        options.SetMultiDB(true);
        Model.SetDMOptions(options);
        Window = std::make_unique<TMainForm>(&Model);
        Window->show();
    }
    void Next() { QTest::mouseClick(Window->btnNext, Qt::LeftButton); }
    void Back() { QTest::mouseClick(Window->btnBack, Qt::LeftButton); }
    void CheckAll() { QTest::mouseClick(Window->sbSelectAll, Qt::LeftButton); }
    // Welcome, then the tables page with every table checked, then the link-mode page; the next
    // Next starts the link search or, in manual mode, goes straight to the links page.
    void ToLinkMode()
    {
        Next();
        CheckAll();
        Next();
    }
    TDSLink* Link(int I) const { return Model.GetLink(I); }
};

TDBFieldInfo Column(const char* Name, TFieldType Type)
{
    // Only the name and type vary between columns; the middle value is the same for all of them.
    return {QString::fromLatin1(Name), 4, Type};
}

}  // namespace

TEST(WizardWindow, ThePagesFollowTheButtons)
{
    Wizard wizard({{"ORDERS", {Column("ID", ftInteger)}}, {"CUSTOMER", {Column("ID", ftInteger)}}});
    TMainForm& window = *wizard.Window;
    EXPECT_EQ(window.CurrentPage(), TMainForm::pgWelcome);
    EXPECT_FALSE(window.btnBack->isEnabled());
    wizard.Next();
    EXPECT_EQ(window.CurrentPage(), TMainForm::pgTables);
    EXPECT_FALSE(window.btnNext->isEnabled()) << "no table chosen yet";
    wizard.CheckAll();
    EXPECT_TRUE(window.btnNext->isEnabled());
    QTest::mouseClick(window.sbClearAll, Qt::LeftButton);
    EXPECT_FALSE(window.btnNext->isEnabled());
    EXPECT_EQ(wizard.Model.GetTableCount(), 0);
    wizard.CheckAll();
    wizard.Next();
    // Manual mode: the following Next skips the search page and adds no links.
    window.rbCustom->setChecked(true);
    wizard.Next();
    EXPECT_EQ(window.CurrentPage(), TMainForm::pgLinks) << "manual mode skips the search";
    EXPECT_EQ(window.zsdRelationsPanel->HintLine()->text().toStdString(),
        "To add/delete links - make right click and select necessary operation");
    EXPECT_EQ(wizard.Model.GetLinkCount(), 0);
    wizard.Back();
    EXPECT_EQ(window.CurrentPage(), TMainForm::pgLinkMode) << "Back skips the search page";
    window.rbAuto->setChecked(true);
    wizard.Next();
    EXPECT_EQ(window.CurrentPage(), TMainForm::pgLinks);
    // ORDERS and CUSTOMER both have an integer ID, so the automatic search joins them once.
    EXPECT_EQ(wizard.Model.GetLinkCount(), 1);
    wizard.Next();
    EXPECT_EQ(window.CurrentPage(), TMainForm::pgFields);
    EXPECT_FALSE(window.btnNext->isDefault()) << "Enter belongs to the tree's editor";
    wizard.Next();
    EXPECT_EQ(window.CurrentPage(), TMainForm::pgFinish);
    EXPECT_EQ(window.btnNext->text(), "&Finish");
    wizard.Back();
    EXPECT_EQ(window.btnNext->text(), "&Next >");
    wizard.Next();
    wizard.Next();
    // The first Next from the links page leads to the fields page, the second to the finish page,
    // and the third, on Finish, closes the dialog as accepted.
    EXPECT_EQ(window.result(), QDialog::Accepted);
}

// Tables already in the model show checked and are never added twice; without database names
// the model's default database is used. A name SQL does not take bare is quoted (a view named with
// a blank was added bare, and every query over it failed).
TEST(WizardWindow, TheTablesPageShowsTheModelsTablesChecked)
{
    Wizard wizard({{"ORDERS", {}}, {"CUSTOMER", {}}, {"Order Subtotals", {}}}, "north");
    wizard.Database.Databases["south"] = {{"ORDERS", {}}};
    TMainForm& window = *wizard.Window;
    wizard.Next();
    EXPECT_TRUE(window.pnlDatabase->isVisibleTo(&window));
    // Setting the text alone does not reload the list, so DBChanged is called as the combo box's
    // handler would be.
    window.cbDatabase->setCurrentText("north");
    window.DBChanged();
    // Items follow the map's order: CUSTOMER, ORDERS, then Order Subtotals, since uppercase R
    // sorts before lowercase r; item 1 is ORDERS.
    window.clbSelectedTables->item(1)->setCheckState(Qt::Checked);
    ASSERT_EQ(wizard.Model.GetTableCount(), 1);
    EXPECT_EQ(wizard.Model.Tables().at(0)->Name(), "ORDERS");
    EXPECT_EQ(wizard.Model.Tables().at(0)->DBName(), "north");
    wizard.Next();
    wizard.Back();
    EXPECT_EQ(window.clbSelectedTables->item(1)->checkState(), Qt::Checked);
    // ORDERS is already in the model, so checking all adds only the other two, giving three
    // tables.
    wizard.CheckAll();
    EXPECT_EQ(wizard.Model.GetTableCount(), 3);
    for (const TDSTable* table : wizard.Model.Tables())
        EXPECT_EQ(table->Quoted(), table->Name() == "Order Subtotals") << table->Name().toStdString();
    const TDSTable* view = wizard.Model.FindTable(tlName, "Order Subtotals");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetSQLName().toStdString(), "north..\"Order Subtotals\" Order_Subtotals");

    Wizard single(std::map<QString, std::vector<TDBFieldInfo>> {{"ITEMS", {}}});
    TDMOptions options = single.Model.DMOptions();
    // With no default database and no named ones, the chooser stays hidden and the one unnamed
    // database's tables are listed.
    options.SetDefaultDatabase(QString());
    single.Model.SetDMOptions(options);
    single.Next();
    EXPECT_FALSE(single.Window->pnlDatabase->isVisibleTo(single.Window.get()));
    EXPECT_EQ(single.Window->clbSelectedTables->count(), 1);
}

TEST(WizardWindow, TheLinkSearchJoinsEquallyNamedColumnsOfCompatibleTypes)
{
    // Expected joins: A and B on ID (integer with autoincrement), A and D on Price (both float); B
    // and D have integer against float Price, and C's Id differs in case from ID.
    Wizard wizard({{"A", {Column("Name", ftString), Column("ID", ftInteger), Column("Price", ftFloat)}},
        {"B", {Column("ID", ftAutoInc), Column("Price", ftInteger)}}, {"C", {Column("Id", ftInteger)}},
        {"D", {Column("Price", ftFloat)}}});
    // valueChanged fires only when the value changes, so the list holds each distinct value in the
    // order shown.
    QList<int> progress;
    QObject::connect(
        wizard.Window->ProgressBar1, &QProgressBar::valueChanged, [&](int Value) { progress.append(Value); });
    wizard.ToLinkMode();
    wizard.Next();
    ASSERT_EQ(wizard.Model.GetLinkCount(), 2);
    EXPECT_EQ(wizard.Link(0)->Table1()->Name(), "A");
    EXPECT_EQ(wizard.Link(0)->Table2()->Name(), "B");
    EXPECT_EQ(wizard.Link(0)->FldName1(), QStringList {"ID"}) << "one link per pair, the first match";
    EXPECT_EQ(wizard.Link(0)->Operators(), QStringList {"="});
    EXPECT_EQ(wizard.Link(0)->LinkType(), ltInner);
    EXPECT_EQ(wizard.Link(1)->Table2()->Name(), "D") << "Id and ID differ; float and integer do not join";
    EXPECT_EQ(wizard.Link(1)->FldName1(), QStringList {"Price"});
    // Four tables count 8 steps though the search takes 9: the bar stops full.
    EXPECT_EQ(progress, QList<int>({0, 25, 38, 50, 75, 88, 100}));

    // Going back and searching again finds the same two pairs already linked.
    wizard.Back();
    wizard.Next();
    EXPECT_EQ(wizard.Model.GetLinkCount(), 2) << "a second search adds nothing for linked pairs";
}

TEST(WizardWindow, ThreeTablesShowTheProgressOfSixSteps)
{
    Wizard wizard({{"A", {}}, {"B", {}}, {"C", {}}});
    QList<int> progress;
    QObject::connect(
        wizard.Window->ProgressBar1, &QProgressBar::valueChanged, [&](int Value) { progress.append(Value); });
    wizard.ToLinkMode();
    wizard.Next();
    // For three tables the bar is counted in six steps, e.g. 33 is two of them and 83 five.
    EXPECT_EQ(progress, QList<int>({0, 33, 50, 83}));
}

namespace {

// Manual link mode keeps the model free of links, so only the fields page's own effects show.
struct FieldsPage : Wizard {
    FieldsPage()
        : Wizard({{"ORDERS", {Column("OrderID", ftInteger), Column("Amount", ftFloat)}},
            {"CUSTOMER", {Column("Name", ftString), Column("City", ftString), Column("Zip", ftString)}}})
    {
        ToLinkMode();
        Window->rbCustom->setChecked(true);
        Next();
        Next();
    }
    QTreeWidget* Tree() const { return reinterpret_cast<QTreeWidget*>(Window->tvFields); }
    // With no node, lists the top-level captions; otherwise the children of that node, taking
    // column 0 in both cases.
    QStringList Captions(QTreeWidgetItem* Node = nullptr) const
    {
        QStringList result;
        const int count = Node ? Node->childCount() : Tree()->topLevelItemCount();
        for (int i = 0; i < count; ++i)
            result.append((Node ? Node->child(i) : Tree()->topLevelItem(i))->text(0));
        return result;
    }
    // Lists the fields in the model's own order for the group, to compare against the tree's
    // order.
    QStringList GroupNames(const TDSFieldGroup* Group) const
    {
        QStringList result;
        for (const TDSField* field : *Group)
            result.append(field->DisplayName());
        return result;
    }
    void Key(int Key, Qt::KeyboardModifiers Modifiers = Qt::NoModifier)
    {
        QTest::keyClick(Tree(), Qt::Key(Key), Modifiers);
    }
};

}  // namespace

TEST(WizardFieldsPage, TheFirstShowMakesAGroupPerTableAndAShowAgainKeepsThem)
{
    FieldsPage page;
    // Tables come in the database's order of names.
    EXPECT_EQ(page.Captions(), QStringList({"CUSTOMER", "ORDERS"}));
    EXPECT_EQ(page.Captions(page.Tree()->topLevelItem(0)), QStringList({"Name", "City", "Zip"}));
    TDSField* amount = page.Model.FindField(flDisplayName, "Amount");
    ASSERT_TRUE(amount);
    EXPECT_EQ(amount->FieldExpr(), "Amount");
    EXPECT_EQ(amount->Group()->GroupName(), "ORDERS");
    page.Back();
    page.Next();
    EXPECT_EQ(page.Model.Fields().Count(), 5);
    EXPECT_EQ(page.Model.FieldGroups().Count(), 2);
}

TEST(WizardFieldsPage, GroupsFieldsAndKeys)
{
    FieldsPage page;
    // Answers pushed here are consumed, in order, by the message boxes the tree actions raise.
    platform::ScriptedAnswers answers;
    QTreeWidgetItem* customer = page.Tree()->topLevelItem(0);
    page.Tree()->setCurrentItem(customer->child(0));
    // Alt+Insert on a field adds a new field at the end of that field's group, of string type.
    page.Key(Qt::Key_Insert, Qt::AltModifier);
    EXPECT_EQ(page.Captions(customer), QStringList({"Name", "City", "Zip", "New Field"}));
    EXPECT_EQ(
        page.GroupNames(page.Model.FieldGroups()[0]), QStringList({"Name", "City", "Zip", "New Field"}));
    EXPECT_EQ(page.Window->CurrentField()->FieldType(), ftString);

    // Ctrl+G adds a new group after the existing ones at the top level.
    page.Key(Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(page.Captions(), QStringList({"CUSTOMER", "ORDERS", "New Group"}));

    // Renaming a field changes its caption only.
    QTreeWidgetItem* name = customer->child(0);
    name->setText(0, "Customer name");
    TDSField* field = NodeField(name);
    EXPECT_EQ(field->DisplayName(), "Customer name");
    EXPECT_EQ(field->FieldExpr(), "Name");

    // Without a connection no database field can be added, so Insert changes nothing and the add
    // button is disabled.
    page.Database.Connected = false;
    page.Tree()->setCurrentItem(customer);
    page.Key(Qt::Key_Insert);
    EXPECT_EQ(page.Model.Fields().Count(), 6) << "Insert without a connection adds nothing";
    page.Window->EnableFieldsControls();
    EXPECT_FALSE(page.Window->sbAddDataField->isEnabled());

    page.Tree()->setCurrentItem(page.Tree()->topLevelItem(1));
    // The group deletion asks first; the queued yes lets it go ahead, removing ORDERS with its two
    // fields (6 fields down to 4).
    answers.Push(platform::IDYES);
    page.Key(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(page.Captions(), QStringList({"CUSTOMER", "New Group"}));
    EXPECT_EQ(page.Model.Fields().Count(), 4);
    EXPECT_EQ(page.Tree()->currentItem()->text(0), "New Group");
    EXPECT_EQ(answers.AskedTexts(), QStringList {"Delete group?"});
}

TEST(WizardFieldsPage, DropsMoveFieldsAndGroupsInTheModelAsShown)
{
    FieldsPage page;
    QTreeWidget* tree = page.Tree();
    QTreeWidgetItem* customer = tree->topLevelItem(0);
    const TDSFieldGroup* group = page.Model.FieldGroups()[0];

    // Forward within the own group: right before the target.
    page.Window->tvFieldsDragDrop(customer->child(0), customer->child(2));
    EXPECT_EQ(page.Captions(customer), QStringList({"City", "Name", "Zip"}));
    EXPECT_EQ(page.GroupNames(group), QStringList({"City", "Name", "Zip"}));

    // On empty space: the root group and the end of the top level.
    page.Window->tvFieldsDragDrop(customer->child(2), nullptr);
    EXPECT_EQ(page.Captions(), QStringList({"CUSTOMER", "ORDERS", "Zip"}));
    EXPECT_EQ(page.Model.FindField(flDisplayName, "Zip")->Group(), page.Model.RootGroup());

    // A group on an ungrouped field goes to the end of the groups, before the ungrouped fields.
    page.Window->tvFieldsDragDrop(customer, tree->topLevelItem(2));
    EXPECT_EQ(page.Captions(), QStringList({"ORDERS", "CUSTOMER", "Zip"}));
    EXPECT_EQ(page.Model.FieldGroups()[1], group);
    // ORDERS is now first and its child 1 is Amount; dropping CUSTOMER on that field puts CUSTOMER
    // before ORDERS, back at group index 0.
    page.Window->tvFieldsDragDrop(customer, tree->topLevelItem(0)->child(1));
    EXPECT_EQ(page.Captions(), QStringList({"CUSTOMER", "ORDERS", "Zip"}));
    EXPECT_EQ(page.Model.FieldGroups()[0], group);

    // A field on a group node: its last child.
    page.Window->tvFieldsDragDrop(tree->topLevelItem(2), customer);
    EXPECT_EQ(page.Captions(customer), QStringList({"City", "Name", "Zip"}));

    page.Tree()->setCurrentItem(customer);
    // The captions are already City, Name, Zip, and ordering the group's fields leaves them as
    // they stand.
    page.Window->miOrderGroupFieldsClick();
    EXPECT_EQ(page.Captions(customer), QStringList({"City", "Name", "Zip"}));
}

TEST(WizardFieldsPage, DeletingTheLastNodeLeavesNoSelection)
{
    Wizard wizard({{"T", {Column("F", ftString)}}});
    wizard.ToLinkMode();
    wizard.Window->rbCustom->setChecked(true);
    wizard.Next();
    wizard.Next();
    auto* tree = reinterpret_cast<QTreeWidget*>(wizard.Window->tvFields);
    // Two yes answers, one for deleting the field and one for deleting the group.
    platform::ScriptedAnswers answers {platform::IDYES, platform::IDYES};
    tree->setCurrentItem(tree->topLevelItem(0)->child(0));
    // Removing the only field of T leaves T's group node as the current item.
    wizard.Window->sbDeleteFieldClick();
    EXPECT_EQ(tree->currentItem(), tree->topLevelItem(0)) << "the node before the last one";
    wizard.Window->sbDeleteGroupClick();
    EXPECT_EQ(tree->currentItem(), nullptr);
    EXPECT_EQ(wizard.Window->CurrentGroup(), nullptr);
    EXPECT_EQ(wizard.Model.FieldGroups().Count(), 0);
}
