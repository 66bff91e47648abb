// The model text: the writer of the current version and the reader of its sections. The older
// forms the reader also accepts are in modeltextlegacy.cpp.
#include "core/model/modeltext.h"

#include "core/base/zstrings.h"
#include "core/dbinfo/fieldlist.h"
#include "core/model/fieldeditors.h"
#include "rtl/exception.h"
#include "rtl/numbers.h"
#include "rtl/strutils.h"
#include "rtl/textfile.h"

#include <QScopeGuard>
#include <QSet>
#include <QStringTokenizer>

#include <algorithm>
#include <iterator>
#include <limits>
#include <memory>
#include <vector>

namespace {

// One name for each TValueKind, indexed by the enum value. The static_assert ties the array's size
// to the last kind, so a kind added without a name fails to compile.
const char* const ValueKindNames[] = {"vkScalar", "vkList", "vkSubQuery"};
static_assert(std::size(ValueKindNames) == vkSubQuery + 1, "one name per value kind");

// Indexed by TLinkType. StrToLinkType searches from ltLeft on, so ltInner is also the answer for
// any unknown name.
const char* const LinkTypeNames[] = {"Inner", "Left", "Right", "Full"};
static_assert(std::size(LinkTypeNames) == ltFull + 1, "one name per link type");

// mtvNewest as the writer writes it.
const QString NewestVersionText = QStringLiteral("3.5");

QString ValueKindToStr(TValueKind Kind)
{
    // Kind is used as an index with no check, so it must be a valid value kind.
    return QLatin1String(ValueKindNames[Kind]);
}

// A name that is no value kind reads as a scalar.
TValueKind StrToValueKind(const QString& Name)
{
    for (int i = 0; i < int(std::size(ValueKindNames)); ++i) {
        if (rtl::SameText(Name, QLatin1String(ValueKindNames[i])))
            return TValueKind(i);
    }
    return vkScalar;
}

// Matches names case-insensitively. "Inner", an empty name and any unknown name all read as
// ltInner.
TLinkType StrToLinkType(const QString& Name)
{
    for (int i = ltLeft; i <= ltFull; ++i) {
        if (rtl::SameText(Name, QLatin1String(LinkTypeNames[i])))
            return TLinkType(i);
    }
    return ltInner;
}

// The index of the first character a trim keeps; the size for a blank line.
qsizetype FirstNonBlank(const QString& Line)
{
    qsizetype i = 0;
    // Every character up to and including the blank counts as blank, control characters included,
    // matching how the writer and the readers trim.
    while (i < Line.size() && Line[i] <= u' ')
        ++i;
    return i;
}

// Value when it lies in 0..Last, else 0: a stored number that the model has no meaning for.
uint8_t InRange(int Value, int Last)
{
    // Example: InRange(5, 3) gives 0, and InRange(2, 3) gives 2.
    return Value >= 0 && Value <= Last ? uint8_t(Value) : 0;
}

// The keys of a [Field:<i>] section.
enum TFieldKey {
    fkUnknown,
    fkID,
    fkKind,
    fkFieldExpr,
    fkDisplayName,
    fkTableAlias,
    fkQuoted,
    fkEditType,
    fkFieldType,
    fkFieldSize,
    fkUIR,
    fkUIC,
    fkOperators,
    fkDefValue,
    fkEditMask,
    fkEditKind,
    fkFmtVal,
    fkValType,
    fkOptions,
    fkItems,
    fkValues,
    fkCustomData
};

// Keys are exact, but UIR, CondField, Operators and Operats are known in any letter case.
TFieldKey FieldKeyOf(const QString& Key)
{
    // The exact-case table is tried first. Only UIR and CondField, and Operators and Operats, also
    // match in other letter cases, so "uir" yields fkUIR while "id" yields fkUnknown.
    static const QHash<QString, TFieldKey> keys {{QStringLiteral("ID"), fkID},
        {QStringLiteral("Kind"), fkKind}, {QStringLiteral("FieldExpr"), fkFieldExpr},
        {QStringLiteral("DisplayName"), fkDisplayName}, {QStringLiteral("TableAlias"), fkTableAlias},
        {QStringLiteral("Quoted"), fkQuoted}, {QStringLiteral("EditType"), fkEditType},
        {QStringLiteral("FieldType"), fkFieldType}, {QStringLiteral("FieldSize"), fkFieldSize},
        {QStringLiteral("UIC"), fkUIC}, {QStringLiteral("DefValue"), fkDefValue},
        {QStringLiteral("EditMask"), fkEditMask}, {QStringLiteral("EditKind"), fkEditKind},
        {QStringLiteral("FmtVal"), fkFmtVal}, {QStringLiteral("ValType"), fkValType},
        {QStringLiteral("Options"), fkOptions}, {QStringLiteral("Items"), fkItems},
        {QStringLiteral("Values"), fkValues}, {QStringLiteral("CustomData"), fkCustomData}};
    const auto known = keys.constFind(Key);
    if (known != keys.cend())
        return *known;
    if (rtl::SameText(Key, QStringLiteral("UIR")) || rtl::SameText(Key, QStringLiteral("CondField")))
        return fkUIR;
    if (rtl::SameText(Key, QStringLiteral("Operators")) || rtl::SameText(Key, QStringLiteral("Operats")))
        return fkOperators;
    return fkUnknown;
}

// Whether the trimmed line is a header: "[", a name, "]". Name then stands on the line's characters.
bool ReadHeader(const QString& Line, QString& Name)
{
    const qsizetype first = FirstNonBlank(Line);
    qsizetype end = Line.size();
    while (end > first && Line[end - 1] <= u' ')
        --end;
    if (end - first < 2 || Line[first] != u'[' || Line[end - 1] != u']')
        return false;
    Name = QString::fromRawData(Line.constData() + first + 1, end - first - 2);
    return true;
}

// Whether the trimmed line is "[" + Name + "]", ignoring case.
bool IsHeader(const QString& Line, const QString& Name)
{
    QString header;
    // The size comparison rejects most headers before the case-insensitive compare runs.
    return ReadHeader(Line, header) && header.size() == Name.size() && rtl::SameText(header, Name);
}

QString SectionName(const char* Prefix, int Index)
{
    // Example: SectionName("Field:", 3) gives "Field:3".
    return QLatin1String(Prefix) + QString::number(Index);
}

// The number of a section named as SectionName names them, ignoring case; 0 for any other name.
// A number too large for an int answers the largest one.
int SectionNumber(const QString& Name, const QString& Prefix)
{
    if (Name.size() <= Prefix.size() || Name[Prefix.size()] == u'0'
        || !rtl::SameText(QString::fromRawData(Name.constData(), Prefix.size()), Prefix))
        return 0;
    const QStringView digits = QStringView(Name).mid(Prefix.size());
    if (!std::all_of(digits.begin(), digits.end(), [](QChar c) { return IsDigitChar(c); }))
        return 0;
    return digits.size() > 9 ? std::numeric_limits<int>::max() : digits.toInt();
}

// Writes the lines of a model text: a line of one blank before every header but the first, and
// no value that could break its line.
class TModelTextWriter {
public:
    // Clears the list it is given, so every writer starts a new text.
    explicit TModelTextWriter(QStringList& Lines) : FLines(Lines) { FLines.clear(); }

    void Header(const QString& Name)
    {
        // The separator is a single blank. Readers drop lines that hold only blanks, so it never
        // becomes part of a section's content.
        if (!FLines.isEmpty())
            FLines.append(QStringLiteral(" "));
        FLines.append(u'[' + OneLine(Name) + u']');
    }
    void Put(const char* Key, const QString& Value)
    {
        FLines.append(QLatin1String(Key) + u'=' + OneLine(Value));
    }
    void Put(const char* Key, int Value) { Put(Key, QString::number(Value)); }
    // Booleans are written as "1" and "0", which StrToIntSafe(...) != 0 reads back.
    void Put(const char* Key, bool Value) { Put(Key, QString(Value ? u'1' : u'0')); }
    void PutCommaText(const char* Key, const QStringList& Items)
    {
        // Goes through the string list's comma text, which quotes items that hold commas, quotes
        // or blanks, so CommaList gives the same items back.
        Put(Key, rtl::StringList(Items).CommaText());
    }

    // A section of free lines: an empty line, the header, the lines. Blank lines are left out, as
    // a reader drops them; a line that would read as a header is kept behind the mark.
    void RawSection(const QString& Name, const QStringList& Lines)
    {
        FLines.append(QString());
        FLines.append(u'[' + OneLine(Name) + u']');
        for (const QString& text : Lines) {
            rtl::StringList split;
            // Each item may hold several lines; SetText splits it so that each line is checked on
            // its own.
            split.SetText(text);
            for (const QString& line : split) {
                const QString trimmed = rtl::Trim(line);
                if (trimmed.isEmpty())
                    continue;
                const bool mark = trimmed.startsWith(u'[') || line.startsWith(TModelTextReader::RawLineMark);
                FLines.append(mark ? TModelTextReader::RawLineMark + line : line);
            }
        }
    }

private:
    // Example: "a\r\nb" becomes "a b", with one blank rather than two, because CRLF pairs are
    // replaced before lone CR and LF characters.
    static QString OneLine(const QString& Value)
    {
        if (!Value.contains(u'\r') && !Value.contains(u'\n'))
            return Value;
        QString result = Value;
        result.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        result.replace(u'\r', u' ');
        result.replace(u'\n', u' ');
        return result;
    }

    QStringList& FLines;
};

// Field IDs in the list's order, as the Fields key of a group or of the root group stores them.
QStringList FieldIDs(const TDSFieldList& List)
{
    QStringList ids;
    for (const TDSField* field : List)
        ids.append(QString::number(field->ID()));
    return ids;
}

// The links that start at Table, each once: a link of a table to itself is in its list twice.
QList<TDSLink*> OwnLinks(const TDSTable* Table)
{
    QList<TDSLink*> links;
    for (TDSLink* link : Table->Links()) {
        if (link->Table1() == Table && !links.contains(link))
            links.append(link);
    }
    return links;
}

void WriteOperator(TModelTextWriter& Writer, const TDSOperator* Op)
{
    Writer.Put("Name", Op->Name());
    Writer.Put("DisplayName", Op->DisplayName());
    Writer.Put("SQLName", Op->SQLName());
    Writer.Put("ValFormat", Op->ValFormat());
    Writer.Put("ExprType",
        Op->ExprType() == ftUnknown ? QStringLiteral("SameAsField") : FieldTypeToStr(Op->ExprType()));
    // Each applied type's name is followed by a comma, the last one included; ReadAppliedTypes
    // drops the empty item this leaves at the end.
    QString types;
    for (int type = 0; type < FieldTypeCount; ++type) {
        if (Op->AppliedTypes().Contains(TFieldType(type)))
            types += FieldTypeToStr(TFieldType(type)) + u',';
    }
    Writer.Put("AppliedTypes", types);
    Writer.Put("ValueKind", ValueKindToStr(Op->ValueKind()));
}

// The Links key lists the aliases of the second tables. Each link then gets its own
// [Link:<alias>-<alias2>] section, the name ReadLinks rebuilds when it reads a counted text.
void WriteTable(TModelTextWriter& Writer, const TDSTable* Table)
{
    const QList<TDSLink*> links = OwnLinks(Table);
    QStringList aliases;
    for (const TDSLink* link : links)
        aliases.append(link->Table2()->Alias());
    Writer.Put("DBName", Table->DBName());
    Writer.Put("Name", Table->Name());
    Writer.Put("DisplayName", Table->DisplayName());
    Writer.Put("Alias", Table->Alias());
    Writer.Put("Quoted", Table->Quoted());
    Writer.Put("Hints", Table->Hints());
    Writer.Put("DsgnPos", Table->GetDesignPos());
    // Quoted where an alias needs it, as a comma text, so that every alias reads back.
    Writer.PutCommaText("Links", aliases);
    for (const TDSLink* link : links) {
        Writer.Header(QStringLiteral("Link:") + Table->Alias() + u'-' + link->Table2()->Alias());
        Writer.PutCommaText("FldName1", link->FldName1());
        Writer.PutCommaText("FldName2", link->FldName2());
        Writer.PutCommaText("Operators", link->Operators());
        Writer.Put("QuoteFields", link->QuoteFields());
        Writer.Put(
            "LinkType", QLatin1String(LinkTypeNames[link->LinkType() <= ltFull ? link->LinkType() : 0]));
    }
}

// TableAlias is written only for data fields, and only for the first table. EditMask and FmtVal
// are written only when the mask is not blank. The editor's keys depend on which editor type the
// field has. An SQL editor's lines go to a raw section named after Index, which therefore has to
// be the field's 1-based section number, as the reader rebuilds that name from the number.
void WriteField(TModelTextWriter& Writer, const TDSField* Field, int Index)
{
    Writer.Put("ID", Field->ID());
    Writer.Put("Kind", FieldKindToStr(Field->Kind()));
    Writer.Put("FieldExpr", Field->FieldExpr());
    Writer.Put("DisplayName", Field->DisplayName());
    if (Field->Kind() == zfkData)
        Writer.Put("TableAlias", Field->Tables().isEmpty() ? QString() : Field->Tables().first()->Alias());
    Writer.Put("EditType", int(Field->EditType()));
    Writer.Put("FieldType", int(Field->FieldType()));
    Writer.Put("FieldSize", Field->FieldSize());
    Writer.Put("Quoted", Field->Quoted());
    Writer.Put("UIC", Field->UIC());
    Writer.Put("UIR", Field->UIR());
    QStringList operators;
    for (const TDSOperator* op : Field->Operators())
        operators.append(op->Name());
    Writer.PutCommaText("Operators", operators);
    if (const auto* editor = EditorOf<const TDSTextEditor>(*Field)) {
        Writer.Put("DefValue", editor->DefValue());
        Writer.Put("EditKind", int(editor->EditKind()));
        Writer.Put("ValType", int(editor->ValType()));
        if (!rtl::Trim(editor->EditMask()).isEmpty()) {
            Writer.Put("EditMask", editor->EditMask());
            Writer.Put("FmtVal", editor->FmtVal());
        }
        Writer.Put("Options", int(editor->Options()));
    } else if (const auto* editor = EditorOf<const TDSListEditor>(*Field)) {
        Writer.PutCommaText("Items", editor->Items());
        Writer.PutCommaText("Values", editor->Values());
    } else if (const auto* editor = EditorOf<const TDSCustomEditor>(*Field)) {
        Writer.PutCommaText("CustomData", editor->CustomData());
    } else if (const auto* editor = EditorOf<const TDSSQLEditor>(*Field)) {
        Writer.RawSection(SectionName("Field:", Index) + QStringLiteral(".SQL"), editor->SQL());
    }
}

// Each value is written as "<type>:<kind>"; ReadConditionSection splits it at the first colon.
void WriteCondition(TModelTextWriter& Writer, const TDSCondition* Condition)
{
    QStringList values;
    for (const TDSValue* value : Condition->Values())
        values.append(FieldTypeToStr(value->DataType()) + u':' + ValueKindToStr(value->ValueKind()));
    Writer.Put("ID", Condition->ID());
    Writer.Put("DF", Condition->DF());
    Writer.Put("SQLExpr", Condition->SQLExpr());
    Writer.PutCommaText("Values", values);
}

}  // namespace

const QString TModelTextReader::RawLineMark = QStringLiteral("/**/");

// For each family: its section prefix, its count key in [Main], and the first version whose texts
// number its sections. INT_MIN makes field groups and conditions counted in every version. The
// array is indexed by TCounted. The group prefix has no colon, so its sections are "FieldGroup1",
// "FieldGroup2" and so on.
const TModelTextReader::TCountedFamily TModelTextReader::CountedFamilies[ctCount] = {
    {"Operator:", "OperatCount", mtvOperatorSections},
    {"Table:", "TableCount", mtvTableSections},
    {"Field:", "FieldCount", mtvFieldSections},
    {"FieldGroup", "FieldGroups", std::numeric_limits<int>::min()},
    {"Cond:", "CondCount", std::numeric_limits<int>::min()},
};

// Records every line whose first non-blank character is "[", in ascending order, as the binary
// searches in Find and Read need. Lines such as "[abc" that are no full header are recorded too;
// CheckAllSectionsRead reports them.
TIniSectionIndex::TIniSectionIndex(const QStringList& Lines) : FLines(Lines)
{
    for (int i = 0; i < FLines.size(); ++i) {
        const qsizetype first = FirstNonBlank(FLines[i]);
        if (first < FLines[i].size() && FLines[i][first] == u'[')
            FBrackets.append(i);
    }
}

int TIniSectionIndex::Find(int Start, const QString& Name)
{
    // Index of the first recorded header at or after Start; a negative Start counts as 0.
    const qsizetype from
        = std::lower_bound(FBrackets.begin(), FBrackets.end(), std::max(Start, 0)) - FBrackets.begin();
    // Sections are mostly read in their order, so the one wanted is near: the headers are tried from
    // Start on, then from the top. Texts whose sections are all out of order get a table.
    if (FLookedAt <= 4 * FBrackets.size()) {
        for (qsizetype i = from; i < FBrackets.size(); ++i) {
            ++FLookedAt;
            if (IsHeader(FLines[FBrackets[i]], Name))
                return FBrackets[i];
        }
        // From Start 0 the first loop has already seen every header, so the wrap-around runs only
        // for a later Start.
        for (qsizetype i = 0; i < from && Start != 0; ++i) {
            ++FLookedAt;
            if (IsHeader(FLines[FBrackets[i]], Name))
                return FBrackets[i];
        }
        return -1;
    }
    if (FHeaders.isEmpty()) {
        for (int line : FBrackets)
            FHeaders[rtl::LowerCase(rtl::Trim(FLines[line]))].append(line);
    }
    const auto headers = FHeaders.constFind(rtl::LowerCase(u'[' + Name + u']'));
    if (headers == FHeaders.cend())
        return -1;
    const auto next = std::lower_bound(headers->begin(), headers->end(), std::max(Start, 0));
    // Mirrors the scan: the first header of that name at or after Start, or else the first one in
    // the text.
    return next != headers->end() ? *next : headers->first();
}

int TIniSectionIndex::Read(int Header, QStringList& Dest) const
{
    Dest.clear();
    const auto next = std::upper_bound(FBrackets.begin(), FBrackets.end(), Header);
    const int end = next != FBrackets.end() ? *next : int(FLines.size());
    Dest.reserve(end - Header - 1);
    for (int i = Header + 1; i < end; ++i) {
        if (FirstNonBlank(FLines[i]) < FLines[i].size())
            Dest.append(FLines[i]);
    }
    return end - 1;
}

// Splits by the string list's comma-text rules, so quoted items may hold commas and blanks.
QStringList CommaList(const QString& Text)
{
    rtl::StringList list;
    list.SetCommaText(Text);
    return list;
}

// FRead holds one flag per line; Section sets the flag of each header it consumes.
TModelTextReader::TModelTextReader(TZCustomDBStructure& Model, const QStringList& Lines)
    : FModel(Model), FLines(Lines), FSections(Lines), FRead(Lines.size())
{
}

// Every other library error is reported as a bad section, named after FSectionName, the section
// being read when the error was raised.
void TModelTextReader::Read()
{
    try {
        ReadAll();
    } catch (const EZDBStructError&) {
        throw;
    } catch (const rtl::Exception& e) {
        throw EZDBStructError::Create(dseBadSection, FSectionName, e.Message());
    }
}

// Searches from FPosition on, so sections read in the order they were written are found at once. A
// found section marks its header as read and moves FPosition to its end. A missing section gives
// an empty list unless Need is snPromised, which throws.
rtl::StringList TModelTextReader::Section(const QString& Name, TSectionNeed Need)
{
    FSectionName = Name;
    QStringList lines;
    const int header = FSections.Find(FPosition, Name);
    if (header >= 0) {
        FRead[header] = true;
        FPosition = FSections.Read(header, lines);
    } else if (Need == snPromised) {
        throw EZDBStructError::Create(
            dseBadSection, Name, rtl::Format(QStringLiteral("Section [%s] is missing"), Name));
    }
    return lines;
}

rtl::StringList TModelTextReader::SectionFromTop(const QString& Name, TSectionNeed Need)
{
    FPosition = 0;
    return Section(Name, Need);
}

QStringList TModelTextReader::RawSection(const QString& Name, bool FromTop)
{
    // Lines lose one leading mark each, which undoes what the writer's RawSection added.
    QStringList lines = FromTop ? SectionFromTop(Name) : Section(Name);
    for (QString& line : lines) {
        if (line.startsWith(RawLineMark))
            line.remove(0, RawLineMark.size());
    }
    return lines;
}

int TModelTextReader::Count(const rtl::StringList& Main, const QString& Key) const
{
    // Every counted item has a section of its own, so a larger count is damage, not a model; so is
    // a negative one, which would read as no items at all.
    const int count = StrToIntSafe(Main.Values(Key));
    // Example: a text of 200 lines with FieldCount=500 is rejected before any field section is
    // read.
    if (count < 0) {
        throw EZDBStructError::Create(
            dseBadSection, FSectionName, rtl::Format(QStringLiteral("%s=%d is not a count"), Key, count));
    }
    if (count > FLines.size()) {
        throw EZDBStructError::Create(dseBadSection, FSectionName,
            rtl::Format(QStringLiteral("%s=%d is more than the text holds"), Key, count));
    }
    return count;
}

uint8_t TModelTextReader::EditTypeOf(int Stored)
{
    // A stored edit type outside 0..etSQL reads as 0.
    return InRange(Stored, etSQL);
}

TDSTable* TModelTextReader::NewTable()
{
    // The table starts with an empty name and alias; ReadTableSection fills them in.
    return FModel.Tables()[FModel.AddTable(QString(), QString())];
}

// The order of the steps matters. Tables come before links and fields, which find tables by name
// or alias. Operators come before fields, which name them. Fields come before groups, which find
// fields by ID or expression. The default main table is looked up only after all tables exist.
void TModelTextReader::ReadAll()
{
    const bool isModel = FSections.Find(0, QStringLiteral("Main")) >= 0
        || FSections.Find(0, QStringLiteral("Operations")) >= 0
        || FSections.Find(0, QStringLiteral("Tables")) >= 0
        || FSections.Find(0, QStringLiteral("Fields")) >= 0;
    if (!isModel)
        throw EZDBStructError::Create(dseNoModel);
    // Operators the model already holds are deleted, so only those the text defines remain.
    while (FModel.GetOperatorCount() > 0)
        FModel.DeleteOperator(0);

    const bool hasMain = FSections.Find(0, QStringLiteral("Main")) >= 0;
    // [Main] is read even when it is missing: the empty list then gives empty values. ReadVersion
    // runs only when the section exists; otherwise FVersion keeps its initial value.
    const rtl::StringList main = SectionFromTop(QStringLiteral("Main"));
    if (hasMain)
        ReadVersion(main);
    FModel.SetVersion(FVersion);
    // RootFieldsFirst is honoured only from version mtvRootFieldsFirst on.
    FModel.SetRootFieldsFirst(
        FVersion >= mtvRootFieldsFirst && StrToIntSafe(main.Values(QStringLiteral("RootFieldsFirst"))) != 0);
    const QString mainTable = main.Values(QStringLiteral("DefaultMainTable"));
    int counts[ctCount];
    for (int family = 0; family < ctCount; ++family)
        counts[family] = Count(main, QLatin1String(CountedFamilies[family].Key));
    // Counts are read for every family before any numbered section, so that a section numbered
    // past its count is rejected first.
    CheckCountedSections(main, counts);

    // Operators appear in three forms: lines in older texts, uncounted sections, and numbered
    // sections.
    if (FVersion < mtvOperationSections) {
        ReadOperationLines();
    } else if (!IsCounted(ctOperators)) {
        ReadOperationSections();
    } else {
        for (int i = 1; i <= counts[ctOperators]; ++i)
            ReadOperatorSection(i);
    }

    // Uncounted texts name links by table name, and counted texts name them by alias.
    if (!IsCounted(ctTables)) {
        ReadTableLines();
        ReadLinks(true);
    } else {
        for (int i = 1; i <= counts[ctTables]; ++i) {
            TDSTable* table = NewTable();
            ReadTableSection(table, CountedSection(ctTables, i));
        }
        ReadLinks(false);
    }
    // The default main table is looked up by name; an unknown name gives no default.
    FModel.SetDefaultMainTable(mainTable.isEmpty() ? nullptr : FModel.FindTable(tlName, mainTable));

    if (!IsCounted(ctFields)) {
        ReadFieldLines();
    } else {
        for (int i = 1; i <= counts[ctFields]; ++i)
            ReadFieldSection(i);
        // Duplicate IDs are repaired only in the counted form.
        MakeFieldIDsUnique();
    }
    ReadGroups(counts[ctGroups]);
    // Conditions without an ID are numbered once the IDs of all the others are known.
    std::vector<std::unique_ptr<TDSCondition>> read;
    for (int i = 1; i <= counts[ctConditions]; ++i) {
        // Each condition is held in a unique_ptr until all are read, so a throw in a later section
        // frees the ones already read.
        read.push_back(ReadConditionSection(i));
        FModel.Conditions().SeeID(read.back()->ID());
    }
    for (auto& condition : read)
        FModel.Conditions().Add(condition.release());
    // DBSpecInfo is read only when the options store database information; otherwise IsIgnored
    // lets its section be.
    if (FModel.DMOptions().StoreDBInfo())
        FModel.DBSpecInfo() = RawSection(QStringLiteral("DBSpecInfo"), false);
    // Runs last, once every step has marked the headers it consumed.
    CheckAllSectionsRead();
}

void TModelTextReader::ReadVersion(const rtl::StringList& Main)
{
    // The first texts with a [Main] numbered their version there: read as the oldest, a [Main]
    // without a number lost every section of its own at the next save.
    const QString text = rtl::Trim(Main.Values(QStringLiteral("Version")));
    if (text.isEmpty()) {
        throw EZDBStructError::Create(dseBadSection, FSectionName,
            Main.IndexOfName(QStringLiteral("Version")) < 0 ? QStringLiteral("Version is missing")
                                                            : QStringLiteral("Version is empty"));
    }
    // Example: "3.5" gives 3500 thousandths. "3.5001" also gives 3500, but with Finer set, so
    // Above ranks it over 3.5 and the text is refused as newer than the writer.
    const TTextVersion version = ParseTextVersion(text);
    if (!version.Valid) {
        throw EZDBStructError::Create(
            dseBadSection, FSectionName, rtl::Format(QStringLiteral("'%s' is not a version number"), text));
    }
    // What a newer writer added would be dropped by the next save, which writes this version.
    if (version.Above(mtvNewest))
        throw EZDBStructError::Create(dseNewerVersion, text, NewestVersionText);
    FVersion = version.Thousandths;
    FVersionText = text;
}

// Every bracket line must be a header that was read or one IsIgnored lets stand. Otherwise the
// reader throws: for a line that is no header, naming the section above it; for a header whose
// name was also read elsewhere, as a section that stands twice; and for any other header, as a
// section with no place in this version.
void TModelTextReader::CheckAllSectionsRead() const
{
    QString previous;
    for (const int line : FSections.Brackets()) {
        QString name;
        const bool header = ReadHeader(FLines[line], name);
        // A real copy of the name; ReadHeader leaves it on the line's characters.
        const QString section(name.constData(), name.size());
        if (FRead[line]) {
            previous = section;
            continue;
        }
        // A line that begins with "[" ends the section above it: what follows would be lost.
        if (!header) {
            const QString text = rtl::Trim(FLines[line]);
            throw EZDBStructError::Create(dseBadSection, previous.isEmpty() ? text : previous,
                rtl::Format(QStringLiteral("Line %s is no section header"), text));
        }
        if (IsIgnored(section))
            continue;
        const bool twice = std::any_of(FSections.Brackets().begin(), FSections.Brackets().end(),
            [&](int other) { return FRead[other] && IsHeader(FLines[other], section); });
        throw EZDBStructError::Create(dseBadSection, section,
            twice ? rtl::Format(QStringLiteral("Section [%s] stands twice"), section)
                  : rtl::Format(QStringLiteral("Section [%s] has no place in a text of version %s"), section,
                      FVersionText));
    }
}

// Only counted families are checked. SectionNumber gives 0 for names outside a family, and 0 never
// exceeds a count, which Count has already checked is not negative. Example: with FieldCount=3, a
// [Field:4] section raises "Section [Field:4] lies beyond FieldCount=3".
void TModelTextReader::CheckCountedSections(const rtl::StringList& Main, const int (&Counts)[ctCount]) const
{
    QStringList prefixes;
    for (const TCountedFamily& family : CountedFamilies)
        prefixes.append(QLatin1String(family.Prefix));
    for (const int line : FSections.Brackets()) {
        QString name;
        if (!ReadHeader(FLines[line], name))
            continue;
        for (int family = 0; family < ctCount; ++family) {
            if (!IsCounted(TCounted(family)) || SectionNumber(name, prefixes[family]) <= Counts[family])
                continue;
            const QString key = QLatin1String(CountedFamilies[family].Key);
            const QString count = Main.IndexOfName(key) < 0 ? key + QStringLiteral(", which is missing")
                : Main.Values(key).isEmpty()                ? key + QStringLiteral(", which is empty")
                                                            : key + u'=' + QString::number(Counts[family]);
            const QString section(name.constData(), name.size());
            throw EZDBStructError::Create(dseBadSection, section,
                rtl::Format(QStringLiteral("Section [%s] lies beyond %s"), section, count));
        }
    }
}

bool TModelTextReader::IsIgnored(const QString& Section) const
{
    // Database lines are the database information's to keep; its writer leaves them out when the
    // model does not store them.
    if (rtl::SameText(Section, QStringLiteral("DBSpecInfo")))
        return !FModel.DMOptions().StoreDBInfo();
    // Texts older than the versions that read these sections may hold them all the same: their
    // fields then have no SQL, and the root group holds the fields outside the groups in their order.
    if (rtl::SameText(Section, QStringLiteral("RootGroup")))
        return FVersion < mtvRootGroup;
    // Example: in a text older than mtvFieldSQL, a [Field:2.SQL] section is left unread without
    // any error.
    return FVersion < mtvFieldSQL && Section.startsWith(QStringLiteral("Field:"), Qt::CaseInsensitive)
        && Section.endsWith(QStringLiteral(".SQL"), Qt::CaseInsensitive);
}

bool TModelTextReader::IsCounted(TCounted Family) const
{
    // For a family whose From is INT_MIN this is true in every version.
    return FVersion >= CountedFamilies[Family].From;
}

rtl::StringList TModelTextReader::CountedSection(TCounted Family, int Index)
{
    return Section(SectionName(CountedFamilies[Family].Prefix, Index), snPromised);
}

// Applied types are read by name. An empty or "SameAsField" ExprType reads as ftUnknown, the value
// the writer turns into "SameAsField".
void TModelTextReader::ReadOperatorSection(int Index)
{
    const rtl::StringList section = CountedSection(ctOperators, Index);
    TDSOperator* op = FModel.GetOperator(FModel.AddOperator(
        OperatorNameOf(section.Values(QStringLiteral("Name"))), section.Values(QStringLiteral("DisplayName")),
        ReadAppliedTypes(section.Values(QStringLiteral("AppliedTypes")), false),
        section.Values(QStringLiteral("ValFormat")), section.Values(QStringLiteral("SQLName"))));
    const QString exprType = section.Values(QStringLiteral("ExprType"));
    op->SetExprType(exprType.isEmpty() || rtl::SameText(exprType, QStringLiteral("SameAsField"))
            ? ftUnknown
            : StrToFieldTypeDef(exprType));
    op->SetValueKind(ReadValueKind(section));
}

// Below mtvValueType, ValueIsList=1 means a list. Below mtvValueKind, the ValueType key holds a
// name. From then on, ValueKind holds a name read by StrToValueKind, where unknown names give a
// scalar.
TValueKind TModelTextReader::ReadValueKind(const rtl::StringList& Section) const
{
    if (FVersion < mtvValueType)
        return rtl::StrToInt(Section.Values(QStringLiteral("ValueIsList"))) == 1 ? vkList : vkScalar;
    if (FVersion < mtvValueKind) {
        const QString type = Section.Values(QStringLiteral("ValueType"));
        if (rtl::SameText(type, QStringLiteral("vtSubQuery")))
            return vkSubQuery;
        return rtl::SameText(type, QStringLiteral("vkList")) ? vkList : vkScalar;
    }
    return StrToValueKind(Section.Values(QStringLiteral("ValueKind")));
}

// The empty item the writer's final comma leaves is dropped. Values outside the field types are
// skipped. An empty text splits into one empty item, which is dropped, so it gives no types.
TFieldTypes TModelTextReader::ReadAppliedTypes(const QString& Text, bool ByOrdinal) const
{
    QStringList items = Text.split(u',');
    if (items.last().isEmpty())
        items.removeLast();
    TFieldTypes types;
    for (const QString& item : items) {
        const int type = ByOrdinal ? rtl::StrToInt(item) : StrToFieldType(item);
        if (type >= 0 && type < FieldTypeCount)
            types.Include(TFieldType(type));
    }
    return types;
}

// Keys are matched in exact case and values are trimmed; lines without "=" and unknown keys are
// skipped. A table with an empty DBName takes the current database name of connected database
// information.
void TModelTextReader::ReadTableSection(TDSTable* Table, const rtl::StringList& Section)
{
    for (const QString& line : Section) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        // No copy: the line outlives the key.
        const QString key = QString::fromRawData(line.constData(), eq);
        const QString value = rtl::Trim(line.mid(eq + 1));
        if (key == QLatin1String("DBName")) {
            Table->SetDBName(value);
        } else if (key == QLatin1String("Name")) {
            Table->SetName(value);
        } else if (key == QLatin1String("DisplayName")) {
            Table->SetDisplayName(value);
        } else if (key == QLatin1String("Alias")) {
            Table->SetAlias(value);
        } else if (key == QLatin1String("Links")) {
            Table->SetLinksText(value);
        } else if (key == QLatin1String("Quoted")) {
            Table->SetQuoted(StrToIntSafe(value) != 0);
        } else if (key == QLatin1String("Hints")) {
            Table->SetHints(value);
        } else if (key == QLatin1String("DsgnPos")) {
            Table->SetDesignPos(value);
        }
    }
    TZDBInfo* info = FModel.DatabaseInfo();
    if (Table->DBName().isEmpty() && info && info->IsConnected())
        Table->SetDBName(info->GetCurrentDBName());
}

// For each table, every name in its Links text stands for one section "Link:<table>-<other>". A
// missing or empty section, or an unknown second table, throws. Two links between the same pair
// are found one after the other, because each read moves FPosition past the section it took.
void TModelTextReader::ReadLinks(bool ByName)
{
    // From the top, so that sections of the same name are taken in the order they were written.
    FPosition = 0;
    for (TDSTable* table : FModel.Tables()) {
        QStringList others;
        SplitCommaText(table->LinksText(), others);
        for (const QString& other : others) {
            const QString name
                = QStringLiteral("Link:") + (ByName ? table->Name() : table->Alias()) + u'-' + other;
            const rtl::StringList section = Section(name);
            if (section.isEmpty())
                throw EZDBStructError::Create(dseNoSection, name);
            TDSTable* table2 = FModel.FindTable(ByName ? tlName : tlAlias, other);
            if (!table2)
                throw EZDBStructError::Create(dseNoSuchTable, other);
            auto link = std::make_unique<TDSLink>();
            link->SetTable1(table);
            link->SetTable2(table2);
            link->SetFields1(CommaList(section.Values(QStringLiteral("FldName1"))));
            link->SetFields2(CommaList(section.Values(QStringLiteral("FldName2"))));
            const QString operators = section.Values(QStringLiteral("Operators"));
            // An empty Operators key leaves the link's own default operators in place.
            if (!operators.isEmpty())
                link->SetOperators(CommaList(operators));
            link->SetQuoteFields(StrToIntSafe(section.Values(QStringLiteral("QuoteFields"))) != 0);
            link->SetLinkType(StrToLinkType(section.Values(QStringLiteral("LinkType"))));
            FModel.AddLink(link.release());
        }
    }
}

// The field's kind and editors are taken afresh for each line, so a key is applied according to
// the Kind and EditType lines that come before it in the section. The writer puts those two first.
void TModelTextReader::ReadFieldSection(int Index)
{
    auto field = std::make_unique<TDSField>(&FModel);
    QString expr;
    for (const QString& line : CountedSection(ctFields, Index)) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        // No copy: the line outlives the key.
        const TFieldKey key = FieldKeyOf(QString::fromRawData(line.constData(), eq));
        const QString value = rtl::Trim(line.mid(eq + 1));
        const bool data = field->Kind() == zfkData;
        auto* text = EditorOf<TDSTextEditor>(*field);
        auto* list = EditorOf<TDSListEditor>(*field);
        switch (key) {
        case fkID:
            field->SetID(StrToIntSafe(value));
            break;
        case fkKind:
            // Any kind other than virtual reads as a data field.
            field->SetKind(StrToFieldKind(value) == zfkVirtual ? zfkVirtual : zfkData);
            break;
        case fkFieldExpr:
            expr = value;
            break;
        case fkDisplayName:
            field->SetDisplayName(value);
            break;
        case fkTableAlias:
            if (TDSTable* table = data ? FModel.FindTable(tlAlias, value) : nullptr)
                field->Tables().append(table);
            break;
        case fkQuoted:
            if (data)
                field->SetQuoted(StrToIntSafe(value) != 0);
            break;
        case fkEditType: {
            const int stored = rtl::StrToInt(value);
            // Texts older than mtvEditTypes stored edit types one lower; for example, a stored 0
            // becomes 1 before the range check.
            field->SetEditType(EditTypeOf(FVersion < mtvEditTypes ? stored + 1 : stored));
            break;
        }
        case fkFieldType:
            field->SetFieldType(FieldTypeFromOrdinal(rtl::StrToInt(value)));
            break;
        case fkFieldSize:
            field->SetFieldSize(rtl::StrToInt(value));
            break;
        case fkUIR: {
            const bool uir = StrToBoolDef(value);
            // Texts older than mtvUIR stored this flag inverted.
            field->SetUIR(FVersion < mtvUIR ? !uir : uir);
            break;
        }
        case fkUIC:
            field->SetUseInConditions(StrToBoolDefTrue(value));
            break;
        case fkOperators:
            AddFieldOperators(field.get(), value);
            break;
        case fkDefValue:
            if (text)
                text->SetDefValue(value);
            break;
        case fkEditMask:
            if (text)
                text->SetEditMask(value);
            break;
        case fkEditKind:
            // EditKind is kept only in 0..3 and ValType only in 0..2; other values read as 0.
            if (text)
                text->SetEditKind(InRange(StrToIntSafe(value), 3));
            break;
        case fkFmtVal:
            if (text)
                text->SetFmtVal(StrToIntSafe(value) != 0);
            break;
        case fkValType:
            if (text)
                text->SetValType(InRange(StrToIntSafe(value), 2));
            break;
        case fkOptions:
            if (text)
                text->SetOptions(uint32_t(StrToIntSafe(value)));
            break;
        case fkItems:
            if (list)
                list->Items() = CommaList(value);
            break;
        case fkValues:
            if (list)
                list->Values() = CommaList(value);
            break;
        case fkCustomData:
            if (auto* custom = EditorOf<TDSCustomEditor>(*field))
                custom->CustomData() = CommaList(value);
            break;
        case fkUnknown:
            break;
        }
    }
    // A field with no operators cannot be used in conditions, whatever UIC said.
    if (field->Operators().isEmpty())
        field->SetUseInConditions(false);
    // Set once the kind is final: a virtual field's expression names the tables it needs.
    if (field->Kind() == zfkVirtual)
        field->SetExpression(expr);
    else
        field->SetFieldName(expr);
    // The SQL section is searched from FPosition, just past this field's section, which is where
    // the writer puts it.
    if (auto* sql = EditorOf<TDSSQLEditor>(*field)) {
        sql->SQL() = RawSection(SectionName("Field:", Index) + QStringLiteral(".SQL"), false);
    }
    FModel.AppendField(field.release());
}

// Returns at once when the sorted IDs hold no equal neighbours. Otherwise the first field with
// each ID keeps it, and each later duplicate gets the lowest positive number no field uses.
// Example: IDs 1, 2, 2, 4 become 1, 2, 3, 4.
void TModelTextReader::MakeFieldIDsUnique()
{
    std::vector<int> ids;
    ids.reserve(FModel.Fields().Count());
    for (const TDSField* field : FModel.Fields())
        ids.push_back(field->ID());
    std::sort(ids.begin(), ids.end());
    if (std::adjacent_find(ids.begin(), ids.end()) == ids.end())
        return;
    QSet<int> used(ids.begin(), ids.end());
    QSet<int> seen;
    int free = 1;
    for (TDSField* field : FModel.Fields()) {
        if (seen.contains(field->ID())) {
            while (used.contains(free))
                ++free;
            used.insert(free);
            field->SetID(free);
        }
        seen.insert(field->ID());
    }
}

void TModelTextReader::AddFieldOperators(TDSField* Field, const QString& Text)
{
    // A list without blanks or quotes, as written, is cut in place without copying a name: a model
    // names its operators tens of thousands of times.
    if (std::any_of(Text.begin(), Text.end(), [](QChar c) { return c <= u' ' || c == u'"'; })) {
        for (const QString& name : CommaList(Text))
            AddFieldOperator(Field, name);
    } else if (!Text.isEmpty()) {
        for (const QStringView name : qTokenize(Text, u','))
            AddFieldOperator(Field, QString::fromRawData(name.data(), name.size()));
    }
}

void TModelTextReader::AddFieldOperator(TDSField* Field, const QString& Name)
{
    // FOperatorsByName maps each name to the operator created for it first, so later fields share
    // that operator instead of adding a new one.
    if (TDSOperator* op = FOperatorsByName.value(Name)) {
        Field->AddOperator(op);
        return;
    }
    TDSOperator* op = Field->GetOperator(Field->AddOperatorByName(Name));
    // Name may stand on the text's own characters: the table keeps a copy.
    FOperatorsByName.insert(QString(Name.constData(), Name.size()), op);
}

// Empties the root group, then reads the numbered groups from the top of the text. From
// mtvRootGroup on, the root group's own list follows. Fields that are still in no group are then
// appended to the root group in field order.
void TModelTextReader::ReadGroups(int Count)
{
    TDSFieldGroup* root = FModel.RootGroup();
    while (root->Count() > 0)
        root->Delete(root->Count() - 1);
    FPosition = 0;
    for (int i = 1; i <= Count; ++i) {
        const rtl::StringList section = CountedSection(ctGroups, i);
        auto* group = new TDSFieldGroup(&FModel);
        group->SetGroupName(section.Values(QStringLiteral("GroupName")));
        FModel.FieldGroups().Add(group);
        AddGroupMembers(group, section.Values(QStringLiteral("Fields")));
    }
    if (FVersion >= mtvRootGroup)
        AddGroupMembers(root, Section(QStringLiteral("RootGroup")).Values(QStringLiteral("Fields")));
    for (TDSField* field : FModel.Fields()) {
        if (!field->Group())
            root->Add(field);
    }
}

void TModelTextReader::AddGroupMembers(TDSFieldGroup* Group, const QString& Text)
{
    for (const QString& item : CommaList(Text)) {
        const QString member = rtl::Trim(item);
        if (member.isEmpty())
            continue;
        // Texts older than mtvGroupIDs list members by SQL expression, newer ones by field ID; a
        // member that matches no field is skipped.
        TDSField* field = FVersion < mtvGroupIDs ? FModel.FindField(flSQLExpr, member)
                                                 : FModel.FieldByID(rtl::StrToInt(member));
        // A field listed again, in this group or another, stays where it was listed first.
        if (field && !field->Group())
            Group->Add(field);
    }
}

std::unique_ptr<TDSCondition> TModelTextReader::ReadConditionSection(int Index)
{
    const rtl::StringList section = CountedSection(ctConditions, Index);
    auto condition = std::make_unique<TDSCondition>(&FModel);
    condition->SetID(StrToIntSafe(section.Values(QStringLiteral("ID"))));
    condition->SetDisplayFormat(section.Values(QStringLiteral("DF")));
    condition->SetSQLExpr(section.Values(QStringLiteral("SQLExpr")));
    const QStringList values = CommaList(section.Values(QStringLiteral("Values")));
    // Types are set only for as many values as the condition holds once its SQLExpr is set. Extra
    // entries are ignored, and values without an entry keep their types. An entry without a colon
    // gets its kind from an empty name, which reads as a scalar.
    for (int k = 0; k < values.size() && k < condition->Values().Count(); ++k) {
        const qsizetype colon = values[k].indexOf(u':');
        TDSValue* value = condition->Values()[k];
        value->SetDataType(StrToFieldTypeDef(colon < 0 ? values[k] : values[k].left(colon)));
        value->SetValueKind(StrToValueKind(colon < 0 ? QString() : values[k].mid(colon + 1)));
    }
    return condition;
}

// Writes [Main] with counts equal to the numbered sections that follow, so a reread of this text
// passes CheckCountedSections. Then come operators, tables with their links, fields, groups and
// RootGroup, conditions, and optionally DBSpecInfo. Numbering is 1-based and the version is always
// the newest.
void TZCustomDBStructure::SaveToStrings(QStringList& Lines) const
{
    TModelTextWriter writer(Lines);
    writer.Header(QStringLiteral("Main"));
    writer.Put("Version", NewestVersionText);
    writer.Put("OperatCount", GetOperatorCount());
    writer.Put("TableCount", GetTableCount());
    writer.Put("FieldCount", FFields.Count());
    writer.Put("CondCount", FConditions.Count());
    writer.Put("FieldGroups", FFieldGroups.Count());
    writer.Put("DefaultMainTable", FDefaultMainTable ? FDefaultMainTable->Name() : QString());
    writer.Put("RootFieldsFirst", FRootFieldsFirst);
    for (int i = 0; i < FOperators.size(); ++i) {
        writer.Header(SectionName("Operator:", i + 1));
        WriteOperator(writer, FOperators[i]);
    }
    for (int i = 0; i < FTables.size(); ++i) {
        writer.Header(SectionName("Table:", i + 1));
        WriteTable(writer, FTables[i]);
    }
    for (int i = 0; i < FFields.Count(); ++i) {
        writer.Header(SectionName("Field:", i + 1));
        WriteField(writer, FFields[i], i + 1);
    }
    for (int i = 0; i < FFieldGroups.Count(); ++i) {
        writer.Header(SectionName("FieldGroup", i + 1));
        writer.Put("GroupName", FFieldGroups[i]->GroupName());
        writer.PutCommaText("Fields", FieldIDs(*FFieldGroups[i]));
    }
    writer.Header(QStringLiteral("RootGroup"));
    writer.PutCommaText("Fields", FieldIDs(FRootGroup));
    for (int i = 0; i < FConditions.Count(); ++i) {
        writer.Header(SectionName("Cond:", i + 1));
        WriteCondition(writer, FConditions[i]);
    }
    if (FDMOptions.StoreDBInfo()) {
        // Without database information the lines read last wait in DBSpecInfo; they are kept.
        QStringList info = FDatabaseInfo ? QStringList() : FDBSpecInfo;
        if (FDatabaseInfo)
            FDatabaseInfo->SaveInfo(info);
        if (!info.isEmpty())
            writer.RawSection(QStringLiteral("DBSpecInfo"), info);
    }
}

void TZCustomDBStructure::LoadFromStrings(const QStringList& Lines)
{
    // The text is read into a separate model, so a failure throws before this model changes.
    TZCustomDBStructure read;
    // Set directly: handing the new model's empty DBSpecInfo to the database information would
    // wipe its connection details.
    read.FDatabaseInfo = FDatabaseInfo;
    read.FDMOptions = FDMOptions;
    // A condition read without an ID takes one this model has never given out.
    read.FConditions.SeeID(FConditions.LastID());
    TModelTextReader(read, Lines).Read();

    {
        // The update lock is held while the content is taken over and then restored to its former
        // value even if a step throws; Changed runs once, afterwards.
        const bool locked = FUpdateLock;
        FUpdateLock = true;
        const auto unlock = qScopeGuard([this, locked] { FUpdateLock = locked; });
        TakeContent(read);
        if (FDMOptions.StoreDBInfo()) {
            FDBSpecInfo = read.FDBSpecInfo;
            PassDBSpecInfo();
            UpdateFullTableName();
        }
        FPlaceholderField->ResetOperators();
        FModelLoaded = true;
    }
    Changed();
}

void TZCustomDBStructure::SaveToFile(const QString& FileName) const
{
    QStringList lines;
    SaveToStrings(lines);
    rtl::WriteTextFile(FileName, rtl::StringList(lines).Text());
}

void TZCustomDBStructure::LoadFromFile(const QString& FileName)
{
    rtl::StringList lines;
    lines.SetText(rtl::ReadTextFile(FileName));
    try {
        LoadFromStrings(lines);
    } catch (const EZDBStructError& e) {
        // Only model errors get the file name in front of their message; other exceptions pass
        // through unchanged.
        throw EZDBStructError(e.ErrorCode(), FileName + QStringLiteral(": ") + e.Message());
    }
}

char* TZCustomDBStructure::GetAsText() const
{
    QStringList lines;
    SaveToStrings(lines);
    return NewLinesText(lines);
}

void TZCustomDBStructure::SetAsText(const char* Text)
{
    rtl::StringList lines;
    // The text is read as UTF-8.
    lines.SetText(QString::fromUtf8(Text));
    LoadFromStrings(lines);
}

// Copies through a full save and load, so Dest receives exactly what the text form keeps.
void TZCustomDBStructure::AssignTo(TZCustomDBStructure& Dest) const
{
    QStringList lines;
    SaveToStrings(lines);
    Dest.LoadFromStrings(lines);
}

void TZCustomDBStructure::LoadStored()
{
    // Runs once: FModelLoaded is set even when nothing was stored, so later calls return at once.
    if (!FStoreStruct || FModelLoaded)
        return;
    // Nothing stored is no model text: reading it would take the operators away.
    if (!FStoredStruct.isEmpty())
        LoadFromStrings(FStoredStruct);
    FModelLoaded = true;
    UpdateExOperators();
    CompleteDefOperators();
    UpdateOperatorCaptions();
}
