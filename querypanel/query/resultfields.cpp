/*
 * Keeps the result columns of a query. Each TResultField holds a formula whose "@n" slots stand
 * for entry n of its bound field list, together with a caption, an alias and sort settings.
 * TRFieldList owns the fields, keeps aliases and captions unique, numbers the columns and passes
 * changes on to the panel. MapSlots is the one scanner of slots: it expands a formula to SQL or
 * display text and renumbers slots when a field is dropped. SetFromExpression goes the other way
 * and turns SQL read back into a formula by putting slots where field names stand outside
 * literals. Most setters call the panel's Changed, and AssignTo wraps a copy in
 * BeginUpdate/EndUpdate.
 */
#include "querypanel/query/resultfields.h"

#include "core/base/zstrings.h"
#include "querypanel/query/querynodes.h"
#include "rtl/strutils.h"

#include <algorithm>
#include <functional>

namespace {

// Slot(3) is "@3", the text a formula holds for the third bound field.
QString Slot(int N)
{
    return u'@' + QString::number(N);
}

// Follows the quotes of an SQL text character by character: Quote is the apostrophe inside a
// string literal, the double quote inside a name and null elsewhere. An apostrophe inside a name in
// double quotes opens no literal.
void FollowQuotes(QChar C, QChar& Quote)
{
    // A doubled apostrophe '' closes the literal and at once reopens it, so the text after it
    // still counts as inside.
    if (Quote.isNull() && (C == u'\'' || C == u'"'))
        Quote = C;
    else if (C == Quote)
        Quote = QChar();
}

// Which characters of an SQL text stand inside a string literal, its apostrophes included.
QList<bool> LiteralMask(const QString& Text)
{
    QList<bool> literal(Text.size(), false);
    QChar quote;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar before = quote;
        FollowQuotes(Text[i], quote);
        // Both apostrophes are marked: the opening one has the literal after it, and the closing
        // one has it before. For "a='x'" the mask is F,F,T,T,T.
        literal[i] = before == u'\'' || quote == u'\'';
    }
    return literal;
}

// The string literals of an SQL text, each as written.
QStringList Literals(const QString& Text)
{
    const QList<bool> literal = LiteralMask(Text);
    QStringList literals;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        if (!literal[i])
            continue;
        // A literal starts where the mask turns from false to true, so "x='a' or y='b'" gives 'a'
        // and 'b'. A doubled apostrophe keeps the mask true and stays inside one literal.
        if (i == 0 || !literal[i - 1])
            literals.append(QString());
        literals.last() += Text[i];
    }
    return literals;
}

// Text with every occurrence of Name outside string literals, as a whole word and in any letter
// case, replaced by Slot; answers whether there was one.
bool ReplaceName(QString& Text, const QString& Name, const QString& Slot)
{
    // This cheap search is done first, so the literal mask is built only when the name occurs at
    // all.
    qsizetype found = Text.indexOf(Name, 0, Qt::CaseInsensitive);
    if (found < 0)
        return false;
    const QList<bool> literal = LiteralMask(Text);
    QString result;
    qsizetype done = 0;
    for (; found >= 0; found = Text.indexOf(Name, found + 1, Qt::CaseInsensitive)) {
        const qsizetype after = found + Name.size();
        // A match is skipped if it starts inside text already replaced, inside a literal, or next
        // to an identifier character. With Name "ID", in "ORDER_ID + ID" only the second one is
        // replaced.
        if (found < done || literal[found] || (found > 0 && IsIdentChar(Text[found - 1]))
            || (after < Text.size() && IsIdentChar(Text[after])))
            continue;
        result += QStringView(Text).sliced(done, found - done);
        result += Slot;
        done = after;
    }
    // done is still zero only when every match was skipped.
    if (done == 0)
        return false;
    result += QStringView(Text).sliced(done);
    Text = result;
    return true;
}

// The visitor hands back each slot unchanged and only notes whether number N occurs outside
// literals. "@10" does not count as slot 1.
bool ContainsSlot(const QString& Text, int N)
{
    bool found = false;
    MapSlots(Text, [&](int slot, const QString& original) {
        found = found || slot == N;
        return original;
    });
    return found;
}

// Runs the panel's BeginUpdate and, on leaving the scope, its EndUpdate, so one Changed follows.
class UpdateScope {
public:
    explicit UpdateScope(TQueryOwner* Panel) : FPanel(Panel)
    {
        if (FPanel)
            FPanel->BeginUpdate();
    }
    ~UpdateScope()
    {
        if (FPanel)
            FPanel->EndUpdate();
    }
    // Copying is deleted so that each BeginUpdate gets exactly one EndUpdate.
    UpdateScope(const UpdateScope&) = delete;
    UpdateScope& operator=(const UpdateScope&) = delete;

private:
    TQueryOwner* FPanel;
};

}  // namespace

// Without any "@" the text is returned as it is. Otherwise each run of "@" plus digits outside an
// apostrophe literal goes to Visit. A slot inside a double-quoted name still counts. A lone "@" is
// copied as plain text.
QString MapSlots(const QString& Text, const std::function<QString(int, const QString&)>& Visit)
{
    if (!Text.contains(u'@'))
        return Text;
    QString result;
    result.reserve(Text.size());
    QChar quote;
    qsizetype i = 0;
    while (i < Text.size()) {
        qsizetype end = i + 1;
        if (Text[i] == u'@' && quote != u'\'')
            while (end < Text.size() && IsDigitChar(Text[end]))
                ++end;
        if (end > i + 1) {
            const QString slot = Text.mid(i, end - i);
            // QString::toInt gives 0 for a run of digits too long for an int, and no field stands
            // at 0.
            result += Visit(slot.mid(1).toInt(), slot);
        } else {
            FollowQuotes(Text[i], quote);
            result += Text[i];
        }
        i = end;
    }
    return result;
}

// Owner must not be null. The bound field list is made on the owner's model.
TResultField::TResultField(TRFieldList* Owner) : FOwner(Owner), FFields(Owner->DBStruct())
{
}

TZCustomDBStructure* TResultField::DBStruct() const
{
    return FOwner->DBStruct();
}

TQueryOwner* TResultField::Panel() const
{
    return FOwner->Panel();
}

// The alias is derived again from the new caption before the panel hears of the change. An
// unchanged caption causes no Changed.
void TResultField::SetCaption(const QString& Text)
{
    if (Text == FCaption)
        return;
    FCaption = Text;
    UpdateAlias();
    if (Panel())
        Panel()->Changed();
}

void TResultField::SetAlias(const QString& Text)
{
    if (Text == FAlias)
        return;
    // UniqueAlias compares without letter case against every field of the list. If "Total" is
    // taken the alias becomes "Total1", then "Total2". An empty text clears the alias. No Changed
    // is sent.
    FAlias = Text.isEmpty() ? QString() : FOwner->UniqueAlias(Text);
}

void TResultField::SetFormula(const QString& Text)
{
    if (Text == FFormula)
        return;
    FFormula = Text;
    // The loop counts down because dropping slot i renumbers the slots above it. With three fields
    // and "@1+@3", i=3 is kept. i=2 is missing, so field 2 is dropped and @3 becomes @2. i=1 is
    // kept. The result is "@1+@2" with two fields.
    for (int i = FFields.Count(); i >= 1; --i)
        if (!ContainsSlot(FFormula, i))
            DeleteFieldSlot(i - 1);
    if (Panel())
        Panel()->Changed();
}

// Index counts from 0, so it is slot Index+1. Only the first occurrence of that slot is removed.
// Slots above it, up to the field count, move down by one. Slots beyond the count are kept as
// written.
void TResultField::DeleteFieldSlot(int Index)
{
    bool deleted = false;
    FFormula = MapSlots(FFormula, [&](int slot, const QString& original) {
        if (slot == Index + 1 && !deleted) {
            deleted = true;
            return QString();
        }
        return slot > Index + 1 && slot <= FFields.Count() ? Slot(slot - 1) : original;
    });
    FFields.Delete(Index);
}

void TResultField::SetSorting(uint8_t Value)
{
    if (Value == FSorting)
        return;
    FSorting = Value;
    // When sorting is turned on for a field with no order yet, it goes after all sorted fields. If
    // the sorted fields have orders 1 and 3, this one gets 4. Turning sorting off keeps the order.
    if (Value != 0 && FSortOrder == 0) {
        int largest = 0;
        for (const TResultField* field : *FOwner)
            if (field->Sorting() != 0)
                largest = std::max(largest, field->SortOrder());
        FSortOrder = largest + 1;
    }
    if (Panel())
        Panel()->Changed();
}

// In ASCII mode spaces are dropped and only A–Z, a–z, "_" and digits stay. Otherwise spaces become
// "_" and any letter stays. "2 Total Sum" gives "TotalSum" in ASCII mode and "_Total_Sum"
// otherwise.
QString TResultField::IdentifierAlias(bool ASCIIOnly) const
{
    QString alias;
    for (QChar ch : FCaption) {
        if (!ASCIIOnly && ch == u' ')
            ch = u'_';
        const bool letter
            = ASCIIOnly ? (ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z') : ch.isLetter();
        // A leading digit would make the alias a number.
        if (letter || ch == u'_' || (IsDigitChar(ch) && !alias.isEmpty()))
            alias += ch;
    }
    // A caption with nothing usable, such as "123", gives "C" plus the field's 1-based position. A
    // field not yet in the list gets Count()+1.
    if (alias.isEmpty() && !FCaption.isEmpty()) {
        const int index = FOwner->IndexOf(this);
        alias = u'C' + QString::number((index >= 0 ? index : FOwner->Count()) + 1);
    }
    return alias;
}

// There are three modes. Without automatic aliases the alias is cleared. With quoting, the caption
// is used as written and quoted later by GetQuotedAlias. Otherwise the identifier form is used.
// Both of the last two go through SetAlias to stay unique.
void TResultField::UpdateAlias()
{
    if (!FOwner->AutoAliases())
        FAlias.clear();
    else if (FOwner->QuoteAliases())
        SetAlias(FCaption);
    else
        SetAlias(IdentifierAlias(FOwner->ASCIIAliases()));
}

// The display names of the bound fields are joined with no separator. A field with none falls back
// to its list position. The caption is set directly, so no alias is derived and no Changed is
// sent.
void TResultField::SetDefaultCaption()
{
    QString caption;
    for (const TDSField* field : FFields)
        caption += field->DisplayName();
    FCaption = caption.isEmpty() ? QString::number(FOwner->IndexOf(this) + 1) : caption;
}

// Each slot within 1..count becomes its field's SQL expression. Slots such as "@0", or slots past
// the count, stay as written.
QString TResultField::GetExpression() const
{
    return MapSlots(FFormula, [this](int slot, const QString& original) {
        return slot >= 1 && slot <= FFields.Count() ? FFields[slot - 1]->GetSQLExpr() : original;
    });
}

// This holds only for exactly one bound field whose field expression equals the alias, ignoring
// letter case.
bool TResultField::AliasIsColumnName() const
{
    return FFields.Count() == 1 && rtl::SameText(FFields[0]->FieldExpr(), FAlias);
}

// Formula "@1*2" on field ORDERS.QTY with alias Twice gives "ORDERS.QTY*2 as Twice".
QString TResultField::GetSQLText() const
{
    const QString expression = GetExpression();
    if (FAlias.isEmpty() || AliasIsColumnName())
        return expression;
    return expression + QStringLiteral(" as ") + GetQuotedAlias();
}

QString TResultField::GetQuotedAlias() const
{
    // A keyword, or an alias set by hand that is no plain word, is quoted, so it cannot end the
    // column early.
    if (!FOwner->QuoteAliases() && IsPlainSQLName(FAlias))
        return FAlias;
    // Without a model, double quotes are used on both sides.
    const TZCustomDBStructure* model = DBStruct();
    return model
        ? QuoteIdentifier(FAlias, model->SQLFormats().QuoteSymbol1(), model->SQLFormats().QuoteSymbol2())
        : QuoteIdentifier(FAlias, u'"', u'"');
}

QString TResultField::GetOrderName() const
{
    // Under SELECT *, and for an alias that SELECT leaves out, no alias is defined to sort by: the
    // bare column name may be a column of another table as well.
    const bool noAliasInSelect = FOwner->JustSorting() || (!FAlias.isEmpty() && AliasIsColumnName());
    if (noAliasInSelect && !FFormula.isEmpty())
        return GetExpression();
    // With no alias, the column number from NumberColumns is used, which stays 0 until the list is
    // numbered.
    if (FAlias.isEmpty())
        return QString::number(FColumnNo);
    return GetQuotedAlias();
}

// The test runs on the expanded SQL, so it sees the fields' own expressions.
bool TResultField::IsAggregate() const
{
    return IsAggregateExpr(GetExpression());
}

// "@1+@2" over fields Price and Qty shows "{Price}+{Qty}".
QString TResultField::GetDisplayFormula() const
{
    return MapSlots(FFormula, [this](int slot, const QString& original) {
        return slot >= 1 && slot <= FFields.Count() ? u'{' + FFields[slot - 1]->DisplayName() + u'}'
                                                    : original;
    });
}

void TResultField::SetFromExpression(const QString& SQLText)
{
    // The text is kept as written: only the names of fields are found in any letter case.
    FFormula = SQLText;
    // A model is required: it is used without a null check.
    TZCustomDBStructure* model = DBStruct();
    // The field is found with blanks ignored, which must not make another literal its own.
    TDSField* whole = model->FindField(flSQLExpr, SQLText);
    if (whole && Literals(whole->GetSQLExpr()) == Literals(SQLText)) {
        FFields.Add(whole);
        FFormula = Slot(1);
        return;
    }
    // Each model field whose name occurs gets the next slot, numbered count+1 before Add, so the
    // nth bound field is "@n". Fields already bound keep their slots.
    const auto bindBy = [&](const std::function<QString(const TDSField*)>& Name) {
        for (TDSField* field : model->Fields()) {
            const QString name = Name(field);
            if (!name.isEmpty() && ReplaceName(FFormula, name, Slot(FFields.Count() + 1)))
                FFields.Add(field);
        }
    };
    bindBy([](const TDSField* field) { return field->GetSQLExpr(); });
    // Full names are tried only when no SQL expression matched.
    if (FFields.Count() == 0)
        bindBy([](const TDSField* field) { return field->GetFullName(); });
    // With no match the text is not kept: the formula becomes "@1" on the model's placeholder
    // field, which query building reports as a field missing from the model.
    if (FFields.Count() == 0) {
        FFormula = Slot(1);
        FFields.Add(model->PlaceholderField());
    }
}

void TResultField::AssignTo(TResultField* Target) const
{
    // Every setter below would call Changed on its own; the scope turns them into one.
    UpdateScope update(Target->Panel());
    while (Target->FFields.Count() > 0)
        Target->FFields.Delete(Target->FFields.Count() - 1);
    for (TDSField* field : FFields)
        Target->FFields.Add(field);
    // The fields are copied before the formula so its slot check sees them. If the target already
    // holds the same formula, SetFormula returns early and drops nothing.
    Target->SetFormula(FFormula);
    Target->SetCaption(FCaption);
    // SetCaption has just derived an alias; this replaces it with the source's alias, made unique
    // within the target list.
    Target->SetAlias(FAlias);
    Target->SetSorting(FSorting);
    // SetSorting may have given a new order; the source's order is put back.
    Target->FSortOrder = FSortOrder;
}

TRFieldList::TRFieldList(TZCustomDBStructure* DBStruct) : FDBStruct(DBStruct)
{
}

void TRFieldList::SetDBStruct(TZCustomDBStructure* Value)
{
    FDBStruct = Value;
}

void TRFieldList::Changed()
{
    // The list's own notification comes first, then the panel's, if there is one.
    TZObjectList::Changed();
    if (FPanel)
        FPanel->Changed();
}

// The field is not put in the list, so the caller owns it until it adds it. The formula is set
// while the field has no bound fields, so nothing is dropped. The caption comes last, and an alias
// from its position uses Count()+1, the place AddField gives it.
TResultField* TRFieldList::CreateField(
    const QString& Formula, const QList<TDSField*>& Fields, const QString& Caption)
{
    auto* field = new TResultField(this);
    field->SetFormula(Formula);
    for (TDSField* item : Fields)
        field->Fields().Add(item);
    field->SetCaption(Caption);
    return field;
}

TResultField* TRFieldList::AddField(
    const QString& Formula, const QList<TDSField*>& Fields, const QString& Caption)
{
    TResultField* field = CreateField(Formula, Fields, Caption);
    Add(field);
    // A list given explicit fields selects them instead of "*".
    FJustSorting = false;
    return field;
}

TResultField* TRFieldList::InsertNew(int Index)
{
    auto* field = new TResultField(this);
    // If Insert throws, the new field is deleted and the exception passed on. Otherwise the list
    // owns it.
    try {
        Insert(Index, field);
    } catch (...) {
        delete field;
        throw;
    }
    return field;
}

TResultField* TRFieldList::InsertFieldFromSQL(
    int Index, const QString& Caption, const QString& Expression, uint8_t Sorting, int SortOrder)
{
    // The field is inserted first so that the default caption can find its position. It is bound
    // before the caption is set so that the caption can use the fields' names.
    TResultField* field = InsertNew(Index);
    field->SetFromExpression(Expression);
    if (Caption.isEmpty())
        field->SetDefaultCaption();
    else
        field->SetCaption(Caption);
    field->SetSorting(Sorting);
    // This overrides any order SetSorting gave the field.
    field->SetSortOrder(SortOrder);
    FJustSorting = false;
    return field;
}

TResultField* TRFieldList::AddFieldFromSQL(
    const QString& Caption, const QString& Expression, uint8_t Sorting, int SortOrder)
{
    return InsertFieldFromSQL(Count(), Caption, Expression, Sorting, SortOrder);
}

namespace {

QString UniqueText(
    const TRFieldList& List, const QString& Text, const std::function<QString(const TResultField*)>& Of)
{
    QString candidate = Text;
    // Text is tried first, then Text1, Text2 and so on, each compared without letter case against
    // every field. The list is finite, so the loop ends.
    for (int n = 1;; ++n) {
        const bool taken = std::any_of(List.begin(), List.end(),
            [&](const TResultField* field) { return rtl::SameText(Of(field), candidate); });
        if (!taken)
            return candidate;
        candidate = Text + QString::number(n);
    }
}

}  // namespace

QString TRFieldList::UniqueAlias(const QString& Text) const
{
    return UniqueText(*this, Text, [](const TResultField* field) { return field->Alias(); });
}

QString TRFieldList::UniqueCaption(const QString& Text) const
{
    return UniqueText(*this, Text, [](const TResultField* field) { return field->Caption(); });
}

void TRFieldList::NumberColumns()
{
    // These are the 1-based positions used when ORDER BY sorts by column number.
    for (int i = 0; i < Count(); ++i)
        GetItem(i)->SetColumnNo(i + 1);
}

QString TRFieldList::GetCaptionsText() const
{
    QStringList captions;
    for (const TResultField* field : *this)
        captions << field->Caption();
    const QString text = captions.join(QStringLiteral(", "));
    // An empty list, or one whose only caption is empty, shows "*".
    return text.isEmpty() ? QStringLiteral("*") : text;
}

void TRFieldList::UpdateAliases()
{
    // Run after the list's alias options change. Fields are handled in list order, each made
    // unique through SetAlias.
    for (TResultField* field : *this)
        field->UpdateAlias();
}

int TRFieldList::GetSortedCount() const
{
    return int(
        std::count_if(begin(), end(), [](const TResultField* field) { return field->Sorting() != 0; }));
}

void TRFieldList::AssignTo(TRFieldList* Target) const
{
    // Clearing the target and refilling it sends a single Changed.
    UpdateScope update(Target->Panel());
    Target->SetJustSorting(FJustSorting);
    Target->Clear();
    for (int i = 0; i < Count(); ++i)
        GetItem(i)->AssignTo(Target->InsertNew(i));
}
