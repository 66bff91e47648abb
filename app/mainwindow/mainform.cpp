/*
 * Builds the program's main window and routes the user's commands to the data model, the query
 * list and the query panel. The creation order matters: CreateComponents makes the model, gate and
 * query list that CreateWorkArea hands to the panel, and CreateToolbar makes the speed buttons
 * before CreateMenu connects them. Each command is recorded with an enable rule, and
 * UpdateControls applies these rules after every panel change and query switch. The query list's
 * BeforeScroll and BeforeClose hooks offer to save a modified query, and TQueryChangeLink clears
 * the SQL and the result when the current query changes. The panel's appearance options go to the
 * registry in SaveOptions and come back in LoadOptions, and FormClose keeps the window open when
 * the query or model step fails.
 */
#include "app/mainwindow/mainform.h"

#include "app/dialogs/aboutbox.h"
#include "app/dialogs/datedialog.h"
#include "app/dialogs/modelsettings.h"
#include "app/dialogs/options.h"
#include "app/dialogs/selectmodel.h"
#include "app/dialogs/settingsstore.h"
#include "app/mainwindow/glyphs.h"
#include "app/mainwindow/shelltexts.h"
#include "core/gate/dbgate.h"
#include "core/model/dbstructure.h"
#include "core/model/fieldeditors.h"
#include "platform/exceptionguard.h"
#include "platform/help.h"
#include "platform/messagebox.h"
#include "platform/registry.h"
#include "querypanel/controls/dropdownlabel.h"
#include "querypanel/panel/filtercond.h"
#include "querypanel/panel/querypanel.h"
#include "querypanel/query/queryresult.h"
#include "querypanel/querylist/querybase.h"
#include "querypanel/querylist/querycombo.h"
#include "rtl/datetime.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

QString DefaultGate;
bool ModelLoading = false;

namespace {

// Colours as the window resource names them (0x00BBGGRR; system colour 24 is the tooltip's ground).
constexpr TColor clInfoBk = 0xFF000018;
constexpr TColor clMaroon = 0x00000080;
constexpr TColor clGreen = 0x00008000;
constexpr TColor clNavy = 0x00800000;

// Registry section under which LoadOptions and SaveOptions keep the panel's style and the options
// listed in StoredOptions.
const QString AppearanceSection = QStringLiteral("Appearance");

// The four options the registry keeps, by their value names.
struct TStoredOption {
    const char* Name;
    TQPAppearanceOption Option;
};
// LoadOptions and SaveOptions walk this same table, so an entry added here is both read and
// written. Options not listed keep whatever CreateWorkArea set.
constexpr TStoredOption StoredOptions[] {
    {"OptShowCheckBoxes", aoShowCheckBoxes},
    {"OptFlatButtons", aoFlatButtons},
    {"OptPopupField", aoPopupField},
    {"OptPopupValue", aoPopupValue},
};

// Each line pairs an operator name with its caption as name=caption, and SetDefOperators receives
// the whole list.
QStringList DefOperatorLines()
{
    return {
        QStringLiteral("Equal=is equal to"),
        QStringLiteral("NotEqual=is not equal to"),
        QStringLiteral("LessThan=is less than"),
        QStringLiteral("LessOrEqual=is less than or equal to"),
        QStringLiteral("GreaterThan=greater than"),
        QStringLiteral("GreaterOrEqual=greater than or equal to"),
        QStringLiteral("IsNull=is null"),
        QStringLiteral("InList=is in list"),
        QStringLiteral("StartsWith=starts with"),
        QStringLiteral("NotStartsWith=does not start with"),
        QStringLiteral("Contains=contains"),
        QStringLiteral("NotContains=does not contain"),
        QStringLiteral("Between=is between"),
        QStringLiteral("NotInList=is not in list"),
        QStringLiteral("NotBetween=is not between"),
    };
}

// Both ftDate and ftDateTime count, so date-time values also get the date caption and the date
// dialog.
bool IsDateType(TFieldType Type)
{
    return Type == ftDate || Type == ftDateTime;
}

}  // namespace

// Told by the query list before the panel, so that a query that fails to load leaves no rows of the
// one before either.
class TMainForm::TQueryChangeLink : public TZQueryBaseLink {
public:
    // Holds a reference, so the form must outlive the link. The form owns it through
    // FQueryChangeLink, which is destroyed before the base destructor deletes the query list.
    explicit TQueryChangeLink(TMainForm& Form) : FForm(Form) {}

    // Clears on every switch of the current item, whether or not the new query then loads.
    void ActiveItemChanged() override { FForm.ClearQueryResult(); }
    // Opened, closed, or the current query deleted: none is current.
    void BaseChanged(uint8_t, int) override
    {
        // ItemIndex -1 means no item is current. Other changes of the list leave the shown result
        // standing.
        if (QueryBase()->ItemIndex() == -1)
            FForm.ClearQueryResult();
    }

private:
    TMainForm& FForm;
};

// The order of the Create calls is needed: the work area uses QBase and DBStructure, and
// CreateMenu connects the speed buttons that CreateToolbar made.
TMainForm::TMainForm(QWidget* Parent) : QMainWindow(Parent)
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Lumidex"));
    CreateComponents();
    CreateWorkArea();
    CreateToolbar();
    CreateMenu();
    resize(639, 492);
    // The default size is centred on the primary screen, and the stored position loaded next may
    // move it.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // Before the first show, while the stored position still places the frame.
    platform::Guarded([this] { LoadFormPosition(this, platform::NuvKey); });
    // FormCreate ends in UpdateControls, which walks FCommands, so every command must already be
    // registered by CreateMenu.
    FormCreate();
    CreateDialogs();
}

// The panel goes before the model and the query list it points into.
TMainForm::~TMainForm()
{
    // Member objects such as FQueryChangeLink are destroyed after this body, and the Qt children
    // (model, gate, query list) only later in the base destructor.
    delete QPanel;
}

void TMainForm::CreateComponents()
{
    // Both are children of the window, so Qt deletes them along with it.
    ZDBGate = new TZDBGate(this);
    DBStructure = new TZDBStructure(this);
    DBStructure->SetDMEButtons({dmbOpenSave});
    DBStructure->SetHelpFileName(QStringLiteral("ltdialogs.hlp"));
    DBStructure->SetSEHelpContext(30);
    DBStructure->SetStoreStruct(false);
    TSQLFormats formats;
    formats.SetDate(QStringLiteral("mm\"/\"dd\"/\"yyyy"));
    formats.SetTime(QStringLiteral("hh:nn:ss"));
    formats.SetDateTime(QStringLiteral("mm\"/\"dd\"/\"yyyy hh:nn:ss"));
    formats.SetFalseValue(QStringLiteral("false"));
    formats.SetTrueValue(QStringLiteral("true"));
    formats.SetFullTableName(QStringLiteral("DB.OWNER.TABLE"));
    // The formats are collected first and handed to the structure in one call.
    DBStructure->SetSQLFormats(formats);
    // The gate also serves as the model's source of database information.
    DBStructure->SetDatabaseInfo(ZDBGate);
    DBStructure->SetExOperators({xoInList, xoBetween, xoStartsWith, xoContains});
    DBStructure->SetDefOperators(DefOperatorLines());

    // This one query list is shared by the panel, the combo and the change link.
    QBase = new TZQueryFileBase(this);
    // Both hooks ask before another query becomes current or the list closes, so edits held in the
    // panel are offered for saving before they are replaced.
    QBase->BeforeScroll = [this](TZQueryBase*) { CheckIsQuerySaved(); };
    QBase->BeforeClose = [this](TZQueryBase*) { CheckIsQuerySaved(); };
    // The link is created after QBase so that SetQueryBase has a list to watch.
    FQueryChangeLink = std::make_unique<TQueryChangeLink>(*this);
    FQueryChangeLink->SetQueryBase(QBase);
}

void TMainForm::CreateWorkArea()
{
    auto* central = new QWidget(this);
    auto* centralLayout = new QVBoxLayout(central);
    centralLayout->setContentsMargins(0, 0, 0, 0);
    centralLayout->setSpacing(0);
    setCentralWidget(central);

    Toolbar = new QWidget(central);
    Toolbar->setObjectName(QStringLiteral("Toolbar"));
    // While the query area is hidden (no queries) the toolbar stays a strip at the top.
    centralLayout->addWidget(Toolbar, 0, Qt::AlignTop);

    // pnlMain holds the whole query area. UpdateControls hides it while the list has no queries.
    pnlMain = new QWidget(central);
    pnlMain->setObjectName(QStringLiteral("pnlMain"));
    centralLayout->addWidget(pnlMain, 1);
    auto* mainLayout = new QVBoxLayout(pnlMain);
    mainLayout->setContentsMargins(2, 2, 2, 2);

    // The splitter separates the query area from the SQL and result tabs. Neither side can be
    // dragged down to nothing.
    Splitter1 = new QSplitter(Qt::Vertical, pnlMain);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setChildrenCollapsible(false);
    mainLayout->addWidget(Splitter1);

    auto* upper = new QWidget(Splitter1);
    auto* upperLayout = new QHBoxLayout(upper);
    upperLayout->setContentsMargins(0, 0, 0, 0);
    auto* queryColumn = new QVBoxLayout;
    // Stretch 1 gives the query column all spare width, while the description box beside it keeps
    // its fixed width.
    upperLayout->addLayout(queryColumn, 1);

    gbResultFields = new QGroupBox(QStringLiteral("Result Fields"), upper);
    gbResultFields->setObjectName(QStringLiteral("gbResultFields"));
    auto* resultLayout = new QHBoxLayout(gbResultFields);
    lblSortedBy = new QLabel(QStringLiteral("Sorted By:"), gbResultFields);
    lblSortedBy->setObjectName(QStringLiteral("lblSortedBy"));
    lblSortedBy->hide();
    // The label sizes itself to its caption, so it sits in a strip of its own height rather than in
    // a layout.
    auto* rfieldsStrip = new QWidget(gbResultFields);
    ddlRFields = new TDropDownLabel;
    ddlRFields->setObjectName(QStringLiteral("ddlRFields"));
    ddlRFields->setParent(rfieldsStrip);
    // The label shows a star until ShowResultCaptions writes the result fields' captions.
    ddlRFields->SetCaption(QStringLiteral("*"));
    QFont rfieldsFont = ddlRFields->font();
    rfieldsFont.setBold(true);
    rfieldsFont.setUnderline(true);
    ddlRFields->setFont(rfieldsFont);
    SetFontColor(ddlRFields, clBlue);
    ddlRFields->setCursor(Qt::PointingHandCursor);
    // A click opens the result fields editor through ddlRFieldsCustomDropDown.
    ddlRFields->OnCustomDropDown
        = [this](TDropDownLabel*, QString& Value, bool& Accept) { ddlRFieldsCustomDropDown(Value, Accept); };
    // The strip has no layout, so it would not grow with the label. Its minimum height comes from
    // the bold underlined font plus 2 pixels.
    rfieldsStrip->setMinimumHeight(QFontMetrics(rfieldsFont).height() + 2);
    resultLayout->addWidget(lblSortedBy);
    resultLayout->addWidget(rfieldsStrip, 1);
    queryColumn->addWidget(gbResultFields);

    QPanel = new TZQueryPanel(upper);
    QPanel->setObjectName(QStringLiteral("QPanel"));
    queryColumn->addWidget(QPanel, 1);

    gbDescription = new QGroupBox(QStringLiteral(" Description "), upper);
    gbDescription->setObjectName(QStringLiteral("gbDescription"));
    // The width is fixed at 170 px, and miShowDescriptionClick hides or shows the whole box.
    gbDescription->setFixedWidth(170);
    auto* descriptionLayout = new QVBoxLayout(gbDescription);
    lblDescription = new QLabel(gbDescription);
    lblDescription->setObjectName(QStringLiteral("lblDescription"));
    lblDescription->setWordWrap(true);
    // The user's own words, shown as typed even where they look like markup.
    lblDescription->setTextFormat(Qt::PlainText);
    lblDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblDescription->setFont(QFont(QStringLiteral("Verdana")));
    SetFontColor(lblDescription, clMaroon);
    descriptionLayout->addWidget(lblDescription);
    upperLayout->addWidget(gbDescription);

    // This is the second pane of the splitter, and ShowSQL hides or shows it.
    pcSQL = new QTabWidget(Splitter1);
    pcSQL->setObjectName(QStringLiteral("pcSQL"));
    tshSQL = new QWidget;
    tshSQL->setObjectName(QStringLiteral("tshSQL"));
    auto* sqlLayout = new QVBoxLayout(tshSQL);
    sqlLayout->setContentsMargins(0, 0, 0, 0);
    memSQL = new QPlainTextEdit(tshSQL);
    memSQL->setObjectName(QStringLiteral("memSQL"));
    memSQL->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves the focus on instead of typing a tab character into the SQL.
    memSQL->setTabChangesFocus(true);
    sqlLayout->addWidget(memSQL);
    tshQueryResult = new QWidget;
    tshQueryResult->setObjectName(QStringLiteral("tshQueryResult"));
    // The result page is watched through eventFilter so that a resize can make the gate repaint
    // its rows.
    tshQueryResult->installEventFilter(this);
    pcSQL->addTab(tshSQL, QStringLiteral("SQL"));
    pcSQL->addTab(tshQueryResult, QStringLiteral("Query Result"));
    pcSQL->setCurrentWidget(tshQueryResult);
    // Spare height is split 3 to 2. For example, 500 extra pixels give 300 to the query area and
    // 200 to the tabs.
    Splitter1->setStretchFactor(0, 3);
    Splitter1->setStretchFactor(1, 2);

    QPanel->SetDbStruct(DBStructure);
    QPanel->SetQueryBase(QBase);
    QPanel->SetMainTableName(QStringLiteral("CUSTOMER"));
    QPanel->SetHelpFileName(QStringLiteral("ltdialogs.hlp"));
    QPanel->SetRFEHelpContext(0);
    QPanel->SetMaxPopupItemCount(11);
    QPanel->SetSQLSyntax(ssSQL2);
    QPanel->SetSQLOptions({soASCIIRFields, soSelectDistinct, soBracketJoins, soBracketConditions});
    QPanel->SetSaveSQLOptions(true);
    QPanel->SetSaveTitles(false);
    QPanel->SetTitle(QStringLiteral("ttlFields"), QStringLiteral(" &Available fields"));
    QPanel->SetTitle(QStringLiteral("ttlSortCaption"), QStringLiteral("Sorted"));
    QPanel->SetTitle(QStringLiteral("ttlMgsDeleteField"), QStringLiteral("Delete field \"%s\"?"));
    // The result fields start empty: a header section with Count=0.
    QPanel->QResult()->ResultFields().LoadFromStrings({QStringLiteral("[RFields]"), QStringLiteral("Count=0"),
        QStringLiteral("Version=3.5"), QStringLiteral("JustSorting=1")});
    TQPAppearance& look = QPanel->Appearance();
    // The settings are bracketed as in LoadOptions, so the panel applies them together.
    look.BeginUpdate();
    look.SetStyle(psGroups);
    // These defaults stand until the first show, when LoadOptions overrides the style and the four
    // stored options.
    look.SetOptions({aoFlatButtons, aoRoundButtons, aoNonEmptyBrackets, aoPopupField, aoPopupValue,
        aoAllowKeyboard, aoSortListData, aoShowAddRow, aoShowCheckBoxes});
    look.SetLinkTypes(AllFilterLinkTypes);
    look.SetActiveRowColor(clInfoBk);
    look.SetControlBorderColor(clBlack);
    look.SetFieldColor(clMaroon);
    look.SetOperatorColor(clGreen);
    look.SetValueColor(clNavy);
    look.SetBoolOpColor(clNavy);
    look.EndUpdate();
    // The settings above are no change of a query.
    QPanel->SetModified(false);
    // The lambdas drop the panel argument and forward to the handlers further down.
    QPanel->OnActive = [this](TZQueryPanel*) { QPanelActive(); };
    QPanel->OnChange = [this](TZQueryPanel*) { QPanelChange(); };
    QPanel->OnSetValue = [this](TZQueryPanel*, TFilterCond* Condition, int ValueIndex, const QString& AValue,
                             QString& ACaption) { QPanelSetValue(Condition, ValueIndex, AValue, ACaption); };
    QPanel->OnCustomValue = [this](TZQueryPanel*, TFilterCond* Condition, int ValueIndex, QString& AValue) {
        QPanelCustomValue(Condition, ValueIndex, AValue);
    };
}

QToolButton* TMainForm::AddSpeedButton(const QString& Name, const QString& Hint, TGlyph Glyph, bool Toggle)
{
    // Toolbar must already have its layout, as CreateToolbar gives it. Buttons are appended in the
    // order of the calls.
    auto* button = new QToolButton(Toolbar);
    button->setObjectName(Name);
    button->setToolTip(Hint);
    button->setIcon(SpeedGlyph(Glyph));
    button->setAutoRaise(true);
    button->setFixedSize(27, 27);
    // A toggle button keeps a checked state, which the view commands set explicitly to match the
    // panel.
    button->setCheckable(Toggle);
    Toolbar->layout()->addWidget(button);
    return button;
}

void TMainForm::CreateToolbar()
{
    auto* layout = new QHBoxLayout(Toolbar);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(1);
    cbCurQuery = new TZQueryCombo(Toolbar);
    cbCurQuery->setObjectName(QStringLiteral("cbCurQuery"));
    cbCurQuery->setMinimumWidth(220);
    cbCurQuery->SetQueryBase(QBase);
    // A pick in the combo only re-runs the enable rules. Asking to save and clearing the result
    // come from the list's hooks and from the change link.
    cbCurQuery->OnChange = [this](TZQueryCombo*) { cbCurQueryChange(); };
    layout->addWidget(cbCurQuery);
    // Adds a sunken vertical line that separates groups of buttons.
    const auto bevel = [this, layout] {
        auto* line = new QFrame(Toolbar);
        line->setFrameShape(QFrame::VLine);
        line->setFrameShadow(QFrame::Sunken);
        layout->addWidget(line);
    };
    sbNewQuery = AddSpeedButton(QStringLiteral("sbNewQuery"), QStringLiteral("New Query"), glNewQuery, false);
    sbQueryParams = AddSpeedButton(
        QStringLiteral("sbQueryParams"), QStringLiteral("Edit Query Parameters"), glQueryParams, false);
    sbSaveQuery
        = AddSpeedButton(QStringLiteral("sbSaveQuery"), QStringLiteral("Save Query"), glSaveQuery, false);
    sbDeleteQuery = AddSpeedButton(
        QStringLiteral("sbDeleteQuery"), QStringLiteral("Delete Query"), glDeleteQuery, false);
    bevel();
    sbBuildQuery
        = AddSpeedButton(QStringLiteral("sbBuildQuery"), QStringLiteral("Build Query"), glBuildQuery, false);
    bevel();
    sbActivateQueryPanel = AddSpeedButton(
        QStringLiteral("sbActivateQueryPanel"), QStringLiteral("Query Panel"), glQueryPanel, true);
    sbShowSQL = AddSpeedButton(QStringLiteral("sbShowSQL"), QStringLiteral("Show Result"), glShowSQL, true);
    // Starts checked to match the visible SQL tabs and miShowSQL.
    sbShowSQL->setChecked(true);
    bevel();
    // This button has no tooltip. Help, Contents is connected to it in CreateMenu.
    sbHelp = AddSpeedButton(QStringLiteral("sbHelp"), QString(), glHelp, false);
    // The stretch keeps the buttons packed to the left.
    layout->addStretch(1);
}

// The menu item and the optional button run the same handler through platform::Guarded. The trio
// of item, button and rule is recorded for UpdateControls.
QAction* TMainForm::AddCommand(QMenu* Menu, const QString& Caption, const QKeySequence& Key,
    void (TMainForm::*Handler)(), TEnableRule Rule, QToolButton* Button)
{
    QAction* item = Menu->addAction(Caption);
    // An empty key sequence leaves the item without a shortcut.
    item->setShortcut(Key);
    const auto run = [this, Handler] { platform::Guarded([this, Handler] { (this->*Handler)(); }); };
    connect(item, &QAction::triggered, this, run);
    if (Button)
        connect(Button, &QToolButton::clicked, this, run);
    FCommands.push_back({item, Button, Rule});
    return item;
}

// Must run after CreateToolbar: the sb buttons passed here would otherwise still be null and never
// be connected or enabled.
void TMainForm::CreateMenu()
{
    QMenuBar* mmLumidex = menuBar();
    mmLumidex->setObjectName(QStringLiteral("mmLumidex"));

    QMenu* model = mmLumidex->addMenu(QStringLiteral("&Data Model"));
    miNew = AddCommand(model, QStringLiteral("New..."), QKeySequence(Qt::CTRL | Qt::Key_N),
        &TMainForm::miNewClick, erAlways);
    SelectDataModel1 = AddCommand(model, QStringLiteral("Select..."), QKeySequence(Qt::CTRL | Qt::Key_O),
        &TMainForm::SelectDataModel1Click, erAlways);
    RunWizard1
        = AddCommand(model, QStringLiteral("Run Wizard..."), {}, &TMainForm::RunWizard1Click, erAlways);
    miEditStructure = AddCommand(
        model, QStringLiteral("&Edit Model Structure..."), {}, &TMainForm::EditStructure, erAlways);
    EditSettings1 = AddCommand(
        model, QStringLiteral("Edit Model Settings..."), {}, &TMainForm::EditSettings1Click, erAlways);
    model->addSeparator();
    miExit = AddCommand(model, QStringLiteral("E&xit"), {}, &TMainForm::miExitClick, erAlways);

    // Qt fires neither of two actions that share a key: Ctrl+N belongs to the Data Model's New...,
    // and this item only shows it.
    QMenu* query = mmLumidex->addMenu(QStringLiteral("&Query"));
    miNewQuery = AddCommand(
        query, QStringLiteral("&New...\tCtrl+N"), {}, &TMainForm::NewQuery, erAlways, sbNewQuery);
    // Save is enabled only while the shown query is modified.
    miSaveQuery = AddCommand(query, QStringLiteral("&Save"), QKeySequence(Qt::CTRL | Qt::Key_S),
        &TMainForm::SaveCurrentQuery, erModified, sbSaveQuery);
    miEditParams = AddCommand(query, QStringLiteral("Edit &Params..."), {}, &TMainForm::EditQueryParams,
        erQueryShown, sbQueryParams);
    miDeleteQuery = AddCommand(
        query, QStringLiteral("&Delete Query"), {}, &TMainForm::DeleteQuery, erQueries, sbDeleteQuery);
    Clear1
        = AddCommand(query, QStringLiteral("&Clear All Conditions"), {}, &TMainForm::Clear1Click, erAlways);
    miParseSQL = AddCommand(query, QStringLiteral("&ParseSQL"), {}, &TMainForm::miParseSQLClick, erAlways);
    query->addSeparator();
    miBuildQuery = AddCommand(query, QStringLiteral("&Build Query"), QKeySequence(Qt::Key_F9),
        &TMainForm::BuildQuery, erQueries, sbBuildQuery);
    miEditResultFields = AddCommand(
        query, QStringLiteral("Edit &Result Fields"), {}, &TMainForm::EditResultFields, erAlways);

    QMenu* view = mmLumidex->addMenu(QStringLiteral("&View"));
    // The item is checkable so QPanelActive can mirror the panel's state, but it is hidden; the
    // speed button is the visible toggle.
    miActivateQueryPanel = AddCommand(view, QStringLiteral("&Activate Query Panel"), {},
        &TMainForm::ActivateQueryPanel, erQueries, sbActivateQueryPanel);
    miActivateQueryPanel->setCheckable(true);
    miActivateQueryPanel->setVisible(false);
    // Starts checked, like sbShowSQL, because the tabs start visible.
    miShowSQL = AddCommand(view, QStringLiteral("Show &SQL"), {}, &TMainForm::ShowSQL, erQueries, sbShowSQL);
    miShowSQL->setCheckable(true);
    miShowSQL->setChecked(true);
    miShowDescription = AddCommand(
        view, QStringLiteral("Show &Description"), {}, &TMainForm::miShowDescriptionClick, erQueries);
    miShowDescription->setCheckable(true);
    miShowDescription->setChecked(true);
    view->addSeparator();
    miOptions = AddCommand(view, QStringLiteral("Options..."), {}, &TMainForm::miOptionsClick, erAlways);

    QMenu* help = mmLumidex->addMenu(QStringLiteral("&Help"));
    miContents = AddCommand(help, QStringLiteral("&Contents"), {}, &TMainForm::ShowHelp, erAlways, sbHelp);
    miAbout = AddCommand(help, QStringLiteral("&About"), {}, &TMainForm::miAboutClick, erAlways);
}

void TMainForm::CreateDialogs()
{
    // Made once and reused for every use. The QPointer fields go null if Qt deletes the dialogs.
    dlgModelSettings = new TdlgModelSettings(this);
    dlgSelectDataModel = new TdlgSelectDataModel(this);
}

// A failure anywhere in the open road is reported; the window is made usable whatever happened.
void TMainForm::FormCreate()
{
    ModelLoading = false;
    // AppDir is the working directory at start, not necessarily the program's folder; ShowHelp
    // looks beside the executable instead.
    AppDir = AddBackslash(QDir::currentPath());
    platform::Guarded([] { LoadGlobalSettings(); });
    platform::Guarded([this] { LoadDataModel(); });
    // Each step is guarded on its own, so a failed model load still activates the panel and sets
    // the command states.
    platform::Guarded([this] {
        QPanel->Activate();
        UpdateControls();
    });
}

void TMainForm::showEvent(QShowEvent* Event)
{
    QMainWindow::showEvent(Event);
    // FormShow runs on the first show only. Later show events pass straight through.
    if (FShown)
        return;
    FShown = true;
    platform::Guarded([this] { FormShow(); });
}

void TMainForm::FormShow()
{
    // Focus goes to the panel only while the query area is visible, that is, while queries exist.
    if (pnlMain->isVisibleTo(this))
        QPanel->setFocus();
    // Options are read at first show and may replace the appearance set in CreateWorkArea.
    LoadOptions();
    // A shown query that the panel reports modified by this point is saved without asking, and the
    // enable rules are run again.
    if (QPanel->Modified() && QueryShown()) {
        if (TZQueryItem* item = QBase->CurrentItem())
            item->Save();
        UpdateControls();
    }
}

void TMainForm::closeEvent(QCloseEvent* Event)
{
    // Ignoring the event keeps the window open. miExitClick's close() also comes through here.
    if (!FormClose()) {
        Event->ignore();
        return;
    }
    QMainWindow::closeEvent(Event);
}

// A query or a model whose file could not be written keeps the window open: closing would lose
// the change. Both are asked about; the settings steps each run although an earlier one failed.
bool TMainForm::FormClose()
{
    const bool querySaved = platform::Guarded([this] { CheckIsQuerySaved(); });
    const bool modelSaved = platform::Guarded([this] { CheckIsModelSaved(); });
    // If either guarded step reports a failure, the window stays open and none of the settings
    // below are written.
    if (!querySaved || !modelSaved)
        return false;
    platform::Guarded([this] { SaveOptions(); });
    platform::Guarded([this] { SaveFormPosition(this, platform::NuvKey); });
    // A new model that never got its files has no folder to come back to.
    if (!QFileInfo::exists(ModelFile()))
        QueryDir = FOpenedDir;
    platform::Guarded([] { SaveGlobalSettings(); });
    return true;
}

bool TMainForm::eventFilter(QObject* Watched, QEvent* Event)
{
    // Only resizes of the result page are acted on. Every event is still handed to the base
    // filter.
    if (Watched == tshQueryResult && Event->type() == QEvent::Resize)
        platform::Guarded([this] { tshQueryResultResize(); });
    return QMainWindow::eventFilter(Watched, Event);
}

void TMainForm::UpdateCaption()
{
    setWindowTitle(QStringLiteral("Lumidex - ") + FModelName);
}

void TMainForm::UpdateControls()
{
    const bool queries = QBase->Count() > 0;
    // A panel that does not show the current query holds nothing of that query to save or edit.
    const bool shown = queries && QueryShown();
    const bool modified = shown && QPanel->Modified();
    // For example, with three queries and the current one shown but unmodified, erAlways,
    // erQueries and erQueryShown commands are on and Save is off. With no queries, only erAlways
    // commands stay on.
    for (const TCommand& command : FCommands) {
        const bool enabled = command.Rule == erAlways || (command.Rule == erQueries && queries)
            || (command.Rule == erQueryShown && shown) || (command.Rule == erModified && modified);
        command.Item->setEnabled(enabled);
        if (command.Button)
            command.Button->setEnabled(enabled);
    }
    pnlMain->setVisible(queries);
}

void TMainForm::LoadOptions()
{
    const platform::Registry registry(platform::NuvKey);
    // The default name is used when the registry holds no value.
    DefaultGate = registry.ReadString(
        QStringLiteral("Common"), QStringLiteral("DefaultGate"), QStringLiteral("morlin.dll"));
    TQPAppearance& look = QPanel->Appearance();
    TQPAppearanceOptions options = look.Options();
    // A missing value counts as on, so a fresh registry key enables all four stored options.
    for (const TStoredOption& stored : StoredOptions) {
        if (registry.ReadBool(AppearanceSection, QString::fromLatin1(stored.Name), true))
            options.Include(stored.Option);
        else
            options.Exclude(stored.Option);
    }
    // Only a stored 1 gives psAndOr. A 0, a missing value or any other number gives psGroups.
    const TQPStyle style
        = registry.ReadInteger(AppearanceSection, QStringLiteral("Style"), 0) == 1 ? psAndOr : psGroups;
    // When the registry matches the panel, nothing is set and the rows are not rebuilt.
    if (style == look.Style() && options == look.Options())
        return;
    // One rebuild of the rows for all five values.
    look.BeginUpdate();
    look.SetStyle(style);
    look.SetOptions(options);
    look.EndUpdate();
}

void TMainForm::SaveOptions()
{
    platform::Registry registry(platform::NuvKey);
    const TQPAppearance& look = QPanel->Appearance();
    // Writes the same 0/1 encoding that LoadOptions reads back.
    registry.WriteInteger(AppearanceSection, QStringLiteral("Style"), look.Style() == psAndOr ? 1 : 0);
    // Every listed option is written, so the next LoadOptions finds explicit values instead of
    // falling back to its defaults.
    for (const TStoredOption& stored : StoredOptions)
        registry.WriteBool(
            AppearanceSection, QString::fromLatin1(stored.Name), look.Options().Contains(stored.Option));
}

void TMainForm::CheckIsQuerySaved()
{
    // Without a current query there is nothing the answer could save; nor when the panel does not
    // show the query.
    TZQueryItem* item = QBase->CurrentItem();
    if (ModelLoading || !QPanel->Modified() || !item || !QueryShown())
        return;
    // Only Yes saves. Any other answer leaves the query's file as it was.
    if (ConfirmYesNo(ShellTexts::QueryModified) == platform::IDYES)
        item->Save();
}

// --- the panel's events ---

void TMainForm::ShowResultCaptions()
{
    // Called whenever the panel activates or changes, so the label follows the result fields.
    ddlRFields->SetCaption(QPanel->QResult()->ResultFields().GetCaptionsText());
}

void TMainForm::QPanelActive()
{
    // Both toggles are set from the panel's real state rather than flipping themselves.
    sbActivateQueryPanel->setChecked(QPanel->Active());
    miActivateQueryPanel->setChecked(QPanel->Active());
    ShowResultCaptions();
}

void TMainForm::QPanelChange()
{
    UpdateControls();
    // A word-wrapped text is laid out whole: a description too long for any screen is cut.
    lblDescription->setText(ShownPart(QPanel->Description().join(u'\n')));
    ShowResultCaptions();
}

void TMainForm::QPanelSetValue(
    TFilterCond* Condition, int ValueIndex, const QString& AValue, QString& ACaption)
{
    const auto* condition = qobject_cast<TSimpleCond*>(Condition);
    // Only a simple condition with a date-typed value and non-empty text gets a date caption.
    // Otherwise the caption the panel passed in is kept.
    if (condition && IsDateType(condition->GetValueType(ValueIndex)) && !AValue.isEmpty())
        ACaption = DateValueCaption(AValue);
}

void TMainForm::QPanelCustomValue(TFilterCond* Condition, int, QString& AValue)
{
    const auto* condition = qobject_cast<TSimpleCond*>(Condition);
    const TDSField* field = condition ? condition->Field() : nullptr;
    // Without a simple condition bound to a field, AValue stays as it was and nothing opens.
    if (!field)
        return;
    // Date fields get a date dialog, except a field whose expression is ShipDate, which falls
    // through to the message like non-date fields.
    if (IsDateType(field->FieldType()) && field->FieldExpr() != QLatin1String("ShipDate")) {
        TDateDialog dialog(this);
        rtl::TDateTime date = 0;
        // The dialog opens on the typed value when it parses as a date, and on rtl::Date()
        // otherwise, for example for empty text.
        dialog.SetDate(rtl::TryStrToDate(AValue, date) ? date : rtl::Date());
        // Cancel leaves AValue untouched.
        if (dialog.exec() == QDialog::Accepted)
            AValue = rtl::DateToStr(dialog.GetDate());
        return;
    }
    // The condition's custom data lines follow the text, one per line. Without data, only the text
    // and a line break appear.
    const QStringList* data = condition->GetCondCustomData();
    platform::MessageBox(ShellTexts::CustomEditor + QStringLiteral("\r\n")
            + (data ? data->join(QStringLiteral("\r\n")) : QString()),
        QString(), platform::MB_OK);
}

void TMainForm::ddlRFieldsCustomDropDown(QString& Value, bool& Accept)
{
    // The label takes the new captions only when the editor is accepted. Otherwise it keeps its
    // caption.
    Accept = QPanel->ShowRFieldsEditor(0, 1);
    if (Accept)
        Value = QPanel->QResult()->ResultFields().GetCaptionsText();
}

void TMainForm::cbCurQueryChange()
{
    UpdateControls();
}

void TMainForm::tshQueryResultResize()
{
    // Until a result has been handed to the gate there is nothing to repaint.
    if (FResultShown)
        ZDBGate->RepaintResult();
}

// --- view and help commands ---

void TMainForm::ActivateQueryPanel()
{
    // The toggle shows the panel's state, also when switching fails.
    sbActivateQueryPanel->setChecked(QPanel->Active());
    QPanel->SetActive(!QPanel->Active());
}

void TMainForm::ShowSQL()
{
    // Visibility is read from the tabs themselves, and the item and button are set from it so the
    // three cannot drift apart.
    const bool show = pcSQL->isHidden();
    miShowSQL->setChecked(show);
    sbShowSQL->setChecked(show);
    pcSQL->setVisible(show);
}

void TMainForm::miShowDescriptionClick()
{
    // Works like ShowSQL, but there is no speed button to update.
    const bool show = gbDescription->isHidden();
    miShowDescription->setChecked(show);
    gbDescription->setVisible(show);
}

void TMainForm::miOptionsClick()
{
    TdlgOptions dialog(this);
    // The dialog is filled from the panel and writes back only on OK. The registry gets the
    // options later, in SaveOptions when the window closes.
    dialog.LoadFromPanel(*QPanel);
    if (dialog.exec() == QDialog::Accepted)
        dialog.SaveToPanel(*QPanel);
}

void TMainForm::ShowHelp()
{
    const QFileInfo program(QCoreApplication::applicationFilePath());
    // The help file sits beside the executable under its base name. For example, dir/prog.exe
    // gives dir/prog.hlp.
    platform::OpenHelpFile(
        program.absolutePath() + u'/' + program.completeBaseName() + QStringLiteral(".hlp"));
}

void TMainForm::miAboutClick()
{
    TAboutBox dialog(this);
    dialog.exec();
}

void TMainForm::miExitClick()
{
    // Goes through closeEvent, so the save questions in FormClose still apply and may keep the
    // window open.
    close();
}
