/*
 * Writes the result field list as INI-style text and reads it back. A [RFields] head holds Count,
 * Version, JustSorting and, when needed, the escape flag; then one [RField<n>] section per field
 * holds its formula, bound field items, alias, caption and sort settings. Saving always writes
 * version 3.5 and refers to fields by model ID. Loading reads the head, rejects stray sections and
 * reads every counted section before touching the model. It then rebuilds the fields, resolving
 * each item according to the version.
 */
#include "core/base/zstrings.h"
#include "core/model/dbstructure.h"
#include "querypanel/query/querytextlines.h"
#include "querypanel/query/resultfields.h"
#include "rtl/numbers.h"
#include "rtl/stringlist.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

const QString RFieldsSection = QStringLiteral("RFields");
const QString WrittenVersion = QStringLiteral("3.5");

// If any one text of any field needs escaping, the whole text is written escaped.
bool FieldNeedsEscape(const TResultField* Field)
{
    return querytext::ValueNeedsEscape(Field->Formula()) || querytext::ValueNeedsEscape(Field->Alias())
        || querytext::ValueNeedsEscape(Field->Caption());
}

// Model IDs are joined with commas, such as "12,40", in list order, so item i stands for slot i+1.
QString FieldIDs(const TResultField* Field)
{
    QStringList ids;
    for (const TDSField* bound : Field->Fields())
        ids.append(QString::number(bound->ID()));
    return ids.join(u',');
}

TDSField* ResolveField(const TZCustomDBStructure* Model, const QString& Item, int Version)
{
    TDSField* field = nullptr;
    // Versions are in thousandths. Below 1400 fields are found by full name, from 2000 by numeric
    // ID, and in between by lowercased SQL expression, which covers the 1700 default. An item that
    // finds nothing gets the placeholder so later slots stay aligned.
    if (Version < 1400)
        field = Model->FindField(flFullName, Item);
    else if (Version >= 2000)
        field = Model->FieldByID(rtl::StrToInt(Item));
    else
        field = Model->FindField(flSQLExpr, Item.toLower());
    return field ? field : Model->PlaceholderField();
}

// A field section numbered above the count; the ones up to it are looked up as they are read.
void CheckFieldSections(const QStringList& Lines, const rtl::StringList& Head, int Count)
{
    ForEachIniSection(Lines, [&](QStringView Name) {
        const QStringView number = querytext::FieldSectionNumber(Name);
        // Ten digits and more lie beyond any count.
        if (!number.isEmpty() && (number.size() > 9 || number.toInt() > Count))
            throw querytext::StraySection(
                Name.toString(), "beyond " + querytext::CountBeyond(Lines, RFieldsSection, Head, "Count"));
    });
}

}  // namespace

void TRFieldList::SaveToStrings(QStringList& Lines) const
{
    const querytext::TextCodec codec {std::any_of(begin(), end(), FieldNeedsEscape)};
    Lines.append('[' + RFieldsSection + ']');
    Lines.append("Count=" + QString::number(Count()));
    Lines.append("Version=" + WrittenVersion);
    Lines.append(QStringLiteral("JustSorting=") + (JustSorting() ? "1" : "0"));
    if (codec.Escaped)
        Lines.append(querytext::EscapedKey + "=1");
    Lines.append(QString());
    for (int n = 0; n < Count(); ++n) {
        const TResultField* field = GetItem(n);
        // Field n is written as section n+1, matching the 1..Count numbering that loading expects.
        Lines.append("[RField" + QString::number(n + 1) + ']');
        Lines.append("Formula=" + codec.Put(field->Formula()));
        Lines.append("Fields=" + FieldIDs(field));
        Lines.append("Alias=" + codec.Put(field->Alias()));
        Lines.append("Caption=" + codec.Put(field->Caption()));
        Lines.append("Sorting=" + QString::number(field->Sorting()));
        Lines.append("SortOrder=" + QString::number(field->SortOrder()));
        Lines.append(QString());
    }
}

void TRFieldList::LoadFromStrings(const QStringList& Lines, int TextVersion)
{
    // The list is cleared first, so a text that fails leaves it empty.
    Clear();
    rtl::StringList head;
    int position = ReadIniSection(0, Lines, RFieldsSection, head);
    const int count = querytext::IntValueOr(head, RFieldsSection, "Count", 0);
    SetJustSorting(StrToBoolDef(head.Values("JustSorting")));
    // Read as the query text reads its own version; a field list without a usable one is of 1.7.
    const TTextVersion stored = ParseTextVersion(head.Values("Version"));
    // A passed TextVersion wins, then a valid stored one. The 1700 fallback means fields are
    // resolved by SQL expression.
    const int version = TextVersion > 0 ? TextVersion : stored.Valid ? stored.Thousandths : 1700;
    SetVersion(version);
    const querytext::TextCodec codec {StrToBoolDef(head.Values(querytext::EscapedKey))};
    CheckFieldSections(Lines, head, count);
    // Every counted section before the first field: a text that lacks one leaves the list empty.
    std::vector<std::pair<QString, rtl::StringList>> sections;
    for (int n = 1; n <= count; ++n) {
        const QString name = "RField" + QString::number(n);
        rtl::StringList& section = sections.emplace_back(name, rtl::StringList()).second;
        position = ReadIniSection(position, Lines, name, section);
        if (section.isEmpty())
            throw querytext::MissingSection(Lines, name);
    }
    const TZCustomDBStructure* model = DBStruct();
    // Without a model the head and sections are still checked, but no fields are made.
    if (!model)
        return;
    for (const auto& [name, section] : sections) {
        TResultField* field = InsertNew(Count());
        // The formula is set before any field is bound, so nothing is dropped. The caption then
        // derives an alias, which the stored alias replaces; texts older than 1400 keep the alias
        // under "Name".
        field->SetFormula(codec.Get(section.Values("Formula")));
        field->SetCaption(codec.Get(section.Values("Caption")));
        field->SetAlias(codec.Get(section.Values(version < 1400 ? "Name" : "Alias")));
        if (!section.Values("Sorting").isEmpty())
            field->SetSorting(uint8_t(std::clamp(querytext::IntValue(section, name, "Sorting"), 0, 2)));
        if (!section.Values("SortOrder").isEmpty())
            field->SetSortOrder(querytext::IntValue(section, name, "SortOrder"));
        QStringList items;
        SplitCommaText(section.Values("Fields"), items);
        // Items are added in order, so the i-th item fills slot i+1.
        for (const QString& item : items)
            field->Fields().Add(ResolveField(model, item, version));
    }
}
