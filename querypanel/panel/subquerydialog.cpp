/*
 * Edits a sub-query in a tool dialog that holds a nested query panel built from the panel that
 * opens it. EditSubQueryInDialog checks the nesting depth and creates the dialog. Setup copies the
 * opener's structure, titles, appearance, options and handlers. The function then narrows the
 * nested panel (no parameters, no automatic aliases, no change handlers) before LoadQuery. After
 * OK, SaveQuery hands back the saved lines and freshly built SQL. The result-field label shows the
 * nested result fields' captions and opens their editor, and the Distinct box switches
 * soSelectDistinct in the nested panel's options.
 */
#include "querypanel/panel/subquerydialog.h"

#include "core/model/dbstructure.h"
#include "querypanel/controls/dropdownlabel.h"
#include "querypanel/panel/querypanel.h"
#include "querypanel/parser/sqlnesting.h"
#include "querypanel/query/queryerrors.h"
#include "querypanel/query/queryresult.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <memory>

TdlgSubQuery::TdlgSubQuery(QWidget* Parent) : QDialog(Parent, Qt::Tool)
{
    setWindowTitle(QStringLiteral("Sub-Query Dialog"));
    resize(468, 319);
    setSizeGripEnabled(true);

    auto* top = new QWidget(this);
    FResultFieldCaption = new QLabel(QStringLiteral("Result Field"), top);
    FResultField = new TDropDownLabel;
    FResultField->setParent(top);
    FResultField->SetCaption(QStringLiteral("<----------->"));
    QFont font = FResultField->font();
    font.setUnderline(true);
    FResultField->setFont(font);
    QPalette palette = FResultField->palette();
    palette.setColor(QPalette::WindowText, Qt::blue);
    FResultField->setPalette(palette);
    FResultField->setCursor(Qt::PointingHandCursor);
    // Fixes the label at the size of its placeholder caption; ShowResultFields repeats this after
    // each caption change.
    FitResultField();
    FDistinct = new QCheckBox(QStringLiteral("Distinct"), top);
    auto* topLayout = new QHBoxLayout(top);
    topLayout->addWidget(FResultFieldCaption);
    topLayout->addSpacing(4);
    topLayout->addWidget(FResultField);
    topLayout->addStretch();
    topLayout->addWidget(FDistinct);

    FQPanel = new TZQueryPanel(this);
    // The window resource's colour for the add-row label; the opening panel's appearance leaves it.
    FQPanel->Appearance().SetAddRowColor(clBlack);

    auto* bottom = new QWidget(this);
    FOK = new QPushButton(QStringLiteral("OK"), bottom);
    FOK->setDefault(true);
    FCancel = new QPushButton(QStringLiteral("Cancel"), bottom);
    auto* bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->addStretch();
    bottomLayout->addWidget(FOK);
    bottomLayout->addWidget(FCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(top);
    layout->addWidget(FQPanel, 1);
    layout->addWidget(bottom);

    connect(FOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(FCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(FDistinct, &QCheckBox::clicked, this, &TdlgSubQuery::DistinctClicked);
    // The handler's arguments are ignored: the editor changes the result fields, and the caption
    // is rebuilt from them afterwards.
    FResultField->OnCustomDropDown
        = [this](TDropDownLabel*, QString&, bool&) { ddlResultFieldCustomDropDown(); };
}

TdlgSubQuery::~TdlgSubQuery() = default;

void TdlgSubQuery::Setup(TZQueryPanel* ParentPanel)
{
    FParentPanel = ParentPanel;
    // Set up before the handlers are copied: setting up the nested panel is no change the opening
    // panel's handlers hear of.
    FQPanel->SetDbStruct(ParentPanel->DbStruct());
    FQPanel->SetTitles(ParentPanel->Titles());
    FQPanel->SetAppearance(ParentPanel->Appearance());
    FQPanel->SetSQLOptions(ParentPanel->SQLOptions());
    // Handlers are copied as they stand now; EditSubQueryInDialog then clears OnChange on the
    // nested panel again.
    FQPanel->OnActive = ParentPanel->OnActive;
    FQPanel->OnChange = ParentPanel->OnChange;
    FQPanel->OnChangeValue = ParentPanel->OnChangeValue;
    FQPanel->OnSetValue = ParentPanel->OnSetValue;
    FQPanel->OnCustomValue = ParentPanel->OnCustomValue;
    FQPanel->OnValueDblClick = ParentPanel->OnValueDblClick;
    FQPanel->OnConditionChange = ParentPanel->OnConditionChange;
    FQPanel->OnBuildSQL = ParentPanel->OnBuildSQL;
    // One level deeper than the opener (opener at 0, nested panel at 1); EditSubQueryInDialog
    // compares the opener's level with MaxSubQueryDepth.
    FQPanel->SetSubQueryLevel(ParentPanel->SubQueryLevel() + 1);
    FQPanel->SetSaveTitles(false);
    // Read from the nested panel, which now holds the opener's titles.
    FResultFieldCaption->setText(FQPanel->GetTitle(QStringLiteral("ttlResultField")) + QStringLiteral(":"));
    FCancel->setText(FQPanel->GetTitle(QStringLiteral("ttlCancelBtnCaption")));
}

void TdlgSubQuery::LoadQuery(const QStringList& Lines)
{
    rtl::StringList text;
    text.append(Lines);
    FQPanel->LoadFromStrings(text);
    TRFieldList& fields = FQPanel->QResult()->ResultFields();
    TZCustomDBStructure* model = FQPanel->DbStruct();
    // A sub-query must select a column: with no result field loaded and a structure that has
    // fields, the model's first field becomes the only result field under "@1".
    if (fields.Count() == 0 && model && model->Fields().Count() > 0) {
        TDSField* first = model->Fields()[0];
        fields.AddField(QStringLiteral("@1"), {first}, first->DisplayName());
    }
    ShowResultFields();
}

void TdlgSubQuery::SaveQuery(QStringList& Lines, QString& SQL)
{
    rtl::StringList text;
    FQPanel->SaveToStrings(text);
    Lines = text;
    // Lines are saved before the query is built; the SQL comes from that build, not from the
    // loaded text.
    FQPanel->BuildQuery();
    SQL.clear();
    // Each line, the last included, ends in CR LF.
    for (const QString& line : FQPanel->QResult()->GetSQL())
        SQL += line + QStringLiteral("\r\n");
}

void TdlgSubQuery::showEvent(QShowEvent* Event)
{
    // Refreshed on each show, as LoadQuery or Setup may have changed the options since
    // construction.
    FDistinct->setChecked(FQPanel->SQLOptions().Contains(soSelectDistinct));
    FQPanel->Activate();
    QDialog::showEvent(Event);
}

void TdlgSubQuery::ShowResultFields()
{
    FResultField->SetCaption(FQPanel->QResult()->ResultFields().GetCaptionsText());
    FitResultField();
}

void TdlgSubQuery::FitResultField()
{
    // The label sizes itself to its caption; the layout must keep that size, not squeeze it to none.
    FResultField->setFixedSize(FResultField->size());
}

void TdlgSubQuery::ddlResultFieldCustomDropDown()
{
    // The caption is refreshed on every way out, whether the editor was accepted, cancelled or
    // threw.
    const auto show = qScopeGuard([this] { ShowResultFields(); });
    TRFieldList& fields = FQPanel->QResult()->ResultFields();
    // The sub-query's one column is written without an alias.
    if (FQPanel->ShowRFieldsEditor(1, 0) && fields.Count() > 0)
        fields[0]->SetAlias(QString());
}

void TdlgSubQuery::DistinctClicked(bool Checked)
{
    // Copied, changed and set back, so the panel hears of the new options through SetSQLOptions.
    TSQLOptions options = FQPanel->SQLOptions();
    if (Checked)
        options.Include(soSelectDistinct);
    else
        options.Exclude(soSelectDistinct);
    FQPanel->SetSQLOptions(options);
}

bool EditSubQueryInDialog(TZQueryPanel* Sender, QStringList& Lines, QString& SQLText, TSQLOptions& Options)
{
    // An opener already at MaxSubQueryDepth cannot open another level, so no nested panel goes
    // deeper than that.
    if (Sender->SubQueryLevel() >= MaxSubQueryDepth)
        throw EZQueryPanelError::Create(qpeSubQueriesTooDeep, MaxSubQueryDepth);
    // The dialog is deleted on every return, including Cancel and exceptions from exec.
    auto dialog = std::make_unique<TdlgSubQuery>(Sender->window());
    dialog->setWindowTitle(Sender->GetTitle(QStringLiteral("ttlSubQueryCaption")));
    dialog->Setup(Sender);
    TZQueryPanel* nested = dialog->QPanel();
    TQPAppearanceOptions appearance = nested->Appearance().Options();
    appearance.Exclude(aoAllowParams);
    nested->Appearance().SetOptions(appearance);
    nested->QResult()->ResultFields().SetAutoAliases(false);
    // The nested query's parameter numbers are based on how many parameters the opener already
    // has.
    nested->QResult()->SetParamNumberBase(Sender->QResult()->GetParamCount());
    // Loading the sub-query, and all that Cancel throws away, is no change of the opening query:
    // it hears of one only when OK hands back another sub-query.
    nested->OnChange = nullptr;
    nested->OnParamListChange = nullptr;
    dialog->LoadQuery(Lines);
    // Becomes null if the opener is destroyed while the modal dialog runs, so Changed is only
    // called on a live panel.
    const QPointer<TZQueryPanel> opener = Sender;
    // On Cancel, Lines, SQLText and Options stay as passed in.
    if (dialog->exec() != QDialog::Accepted)
        return false;
    QStringList lines;
    QString sql;
    dialog->SaveQuery(lines, sql);
    // Compared before Lines and Options are overwritten; for example, toggling Distinct alone
    // counts as a change.
    const bool changed = lines != Lines || nested->SQLOptions() != Options;
    Options = nested->SQLOptions();
    Lines = lines;
    SQLText = sql;
    if (changed && opener)
        opener->Changed();
    return true;
}
