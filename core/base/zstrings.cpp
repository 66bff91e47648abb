/*
 * String helpers for SQL text and settings lines: searching and replacing, quoting and unquoting
 * literals and identifiers, splitting comma and quoted lists, reading hex, octal and dot-decimal
 * numbers, version texts, window placements and INI sections. The functions keep no state between
 * calls. Some are built on others: SplitQuoted on UnquoteStr, ReadPlacement on ExtractCommaItem
 * and StrToIntSafe, and ReadIniSection on FindIniSection. Positions that PosEx gives are 1-based
 * and 0 means not found, while the INI helpers count lines from 0 and return -1 for a missing
 * section.
 */
#include "core/base/zstrings.h"

#include "rtl/format.h"
#include "rtl/formatsettings.h"
#include "rtl/numbers.h"
#include "rtl/strutils.h"

#include <algorithm>

namespace {

const QChar Backslash = '\\';

// Entries are matched case-insensitively through rtl::SameText; an empty range matches nothing.
template <typename Range>
bool TextInRange(const QString& S, const Range& Array)
{
    return std::any_of(
        Array.begin(), Array.end(), [&](const QString& entry) { return rtl::SameText(S, entry); });
}

// Digits from the last to the first, summed in 32 bits so that long texts wrap around.
int DigitsToInt(const QString& S, quint32 Base, int (*DigitValue)(QChar))
{
    // Unsigned arithmetic makes the wrap well defined. For example, "1F" in base 16 is 15*1 + 1*16
    // = 31, and an empty text gives 0.
    quint32 result = 0;
    quint32 weight = 1;
    for (qsizetype i = S.size() - 1; i >= 0; --i) {
        result += quint32(DigitValue(S[i])) * weight;
        weight *= Base;
    }
    return int(result);
}

// Open + S + Close with every Close inside S doubled: the only way SQL lets a quoted text hold its
// own closing quote.
QString Enclosed(const QString& S, QChar Open, QChar Close)
{
    // Only Close is doubled, never Open. SQLStringLiteral("it's") gives 'it''s', and
    // QuoteIdentifier("a]b", '[', ']') gives [a]]b].
    QString result;
    result.reserve(S.size() + 2);
    result += Open;
    for (const QChar ch : S) {
        if (ch == Close)
            result += Close;
        result += ch;
    }
    return result + Close;
}

}  // namespace

bool IsWhiteSpace(QChar Ch)
{
    const char16_t c = Ch.unicode();
    // Only tab, LF, CR and space count; vertical tab and form feed do not.
    return c == 9 || c == 10 || c == 13 || c == 32;
}

bool IsDigitChar(QChar Ch)
{
    return Ch >= '0' && Ch <= '9';
}

bool IsHexDigitChar(QChar Ch)
{
    return IsDigitChar(Ch) || (Ch >= 'A' && Ch <= 'F') || (Ch >= 'a' && Ch <= 'f');
}

bool IsIdentChar(QChar Ch)
{
    // The range 95..122 runs from '_' through 'z', which takes in the lowercase letters.
    return IsDigitChar(Ch) || (Ch >= 'A' && Ch <= 'Z') || (Ch.unicode() >= 95 && Ch.unicode() <= 122);
}

QString DupChar(QChar Ch, int Count)
{
    return Count > 0 ? QString(Count, Ch) : QString();
}

// Returns the 1-based position of the N-th match at or after Start, else 0. Matches may overlap
// because the search resumes one past the last match: PosEx("aa", "aaa", 1, 2) gives 2.
int PosEx(const QString& Sub, const QString& S, int Start, int N)
{
    if (Sub.isEmpty() || S.isEmpty() || N <= 0)
        return 0;
    // A Start below 1 counts as 1.
    qsizetype from = std::max(Start, 1) - 1;
    while (from < S.size()) {
        const qsizetype found = S.indexOf(Sub, from);
        if (found < 0)
            return 0;
        if (--N == 0)
            return int(found) + 1;
        from = found + 1;
    }
    return 0;
}

QString ReplaceAll(const QString& S, const QString& Old, const QString& New)
{
    return ReplaceAllEx(S, Old, New, true);
}

QString ReplaceAllEx(const QString& S, const QString& Old, const QString& New, bool CaseSensitive)
{
    // An empty Old would match at every position, so S comes back unchanged.
    if (Old.isEmpty())
        return S;
    // Folding keeps the length, so positions found in the folded text hold in S.
    const QString text = CaseSensitive ? S : rtl::LowerCase(S);
    const QString sought = CaseSensitive ? Old : rtl::LowerCase(Old);
    QString result;
    qsizetype from = 0;
    // Matches are replaced from left to right without overlap, and New is never searched again.
    // ReplaceAllEx("aAa", "a", "b", false) gives "bbb".
    for (qsizetype found = text.indexOf(sought); found >= 0; found = text.indexOf(sought, from)) {
        result += QStringView(S).mid(from, found - from);
        result += New;
        from = found + sought.size();
    }
    result += QStringView(S).mid(from);
    return result;
}

QString StrBefore(const QString& Sep, const QString& S)
{
    // Without the separator S comes back untrimmed; with it, the part before is trimmed.
    // StrBefore("=", " a = b") gives "a".
    const qsizetype found = Sep.isEmpty() ? -1 : S.indexOf(Sep);
    return found < 0 ? S : rtl::Trim(S.left(found));
}

QString StrAfter(const QString& Sep, const QString& S)
{
    const qsizetype found = Sep.isEmpty() ? -1 : S.indexOf(Sep);
    return found < 0 ? S : rtl::Trim(S.mid(found + Sep.size()));
}

bool StartsWith(const QString& Prefix, const QString& S)
{
    return S.startsWith(Prefix);
}

int CountChar(const QString& S, QChar Ch)
{
    return int(S.count(Ch));
}

bool ContainsWord(const QString& Text, const QString& Word)
{
    if (Word.isEmpty())
        return false;
    // A match glued to identifier characters does not end the search. ContainsWord("id_x, id",
    // "id") skips index 0, which '_' follows, and accepts index 6. The comparison is
    // case-sensitive.
    for (qsizetype found = Text.indexOf(Word); found >= 0; found = Text.indexOf(Word, found + 1)) {
        const qsizetype after = found + Word.size();
        const bool freeBefore = found == 0 || !IsIdentChar(Text[found - 1]);
        const bool freeAfter = after >= Text.size() || !IsIdentChar(Text[after]);
        if (freeBefore && freeAfter)
            return true;
    }
    return false;
}

bool TextInArray(const QString& S, std::initializer_list<QString> Array)
{
    return TextInRange(S, Array);
}

bool TextInArray(const QString& S, const QStringList& Array)
{
    return TextInRange(S, Array);
}

// Characters in Skip are passed over anywhere in either text. The rest must match exactly and
// case-sensitively, so SameTextIgnoreSpaces("A b", "ab") is false.
bool EqualIgnoringChars(const QString& A, const QString& B, const QString& Skip)
{
    qsizetype a = 0;
    qsizetype b = 0;
    for (;;) {
        while (a < A.size() && Skip.contains(A[a]))
            ++a;
        while (b < B.size() && Skip.contains(B[b]))
            ++b;
        const bool endA = a >= A.size();
        const bool endB = b >= B.size();
        // The texts are equal only if both run out together, so a longer text with extra
        // non-skipped characters differs.
        if (endA || endB)
            return endA && endB;
        if (A[a] != B[b])
            return false;
        ++a;
        ++b;
    }
}

bool SameTextIgnoreSpaces(const QString& A, const QString& B)
{
    return EqualIgnoringChars(A, B, QStringLiteral(" "));
}

void ExtractCommaItem(QString& S, QString& Item)
{
    // Item is not trimmed. "a,,b" yields "a", then "", then "b", and the last item leaves S empty.
    const qsizetype comma = S.indexOf(',');
    if (comma < 0) {
        Item = S;
        S.clear();
    } else {
        Item = S.left(comma);
        S = S.mid(comma + 1);
    }
}

QString RemoveFileExt(const QString& Path)
{
    // Stored paths use the backslash, paths of this platform the slash: either ends a folder name.
    const qsizetype nameStart = std::max(Path.lastIndexOf(Backslash), Path.lastIndexOf('/')) + 1;
    // The first dot of the name part cuts the name, and dots in folder names are ignored:
    // "dir.x/a.b.c" gives "dir.x/a".
    const qsizetype dot = Path.indexOf('.', nameStart);
    return dot < 0 ? Path : Path.left(dot);
}

QString IncludeBackslash(const QString& Path)
{
    // An empty path stays empty instead of becoming a bare backslash.
    return Path.isEmpty() || Path.endsWith(Backslash) ? Path : Path + Backslash;
}

// The parts are joined by exactly one separator: ("a/", "/b"), ("a", "/b") and ("a", "b") with "/"
// each give "a/b" or "a/" + "b" forms without a doubled separator. An empty part yields the other
// part unchanged.
QString JoinWithSeparator(const QString& A, const QString& B, const QString& Sep)
{
    if (A.isEmpty())
        return B;
    if (B.isEmpty())
        return A;
    const bool sepAfterA = A.endsWith(Sep);
    const bool sepBeforeB = B.startsWith(Sep);
    if (sepAfterA && sepBeforeB)
        return A + B.mid(Sep.size());
    if (sepAfterA || sepBeforeB)
        return A + B;
    return A + Sep + B;
}

QString JoinPath(const QString& A, const QString& B)
{
    return JoinWithSeparator(A, B, QString(Backslash));
}

// Characters below 32 leave the quotes as #code runs. "a\nb" with ' gives 'a'#10'b'. A text that
// ends in such characters ends without a closing quote, as "a\n" gives 'a'#10. An empty text gives
// ''.
QString QuoteStr(const QString& S, QChar Q)
{
    QString result = Q;
    qsizetype i = 0;
    while (i < S.size()) {
        if (S[i].unicode() >= 32) {
            if (S[i] == Q)
                result += Q;
            result += S[i++];
            continue;
        }
        result += Q;
        for (; i < S.size() && S[i].unicode() < 32; ++i)
            result += '#' + QString::number(S[i].unicode());
        if (i == S.size())
            return result;
        result += Q;
    }
    return result + Q;
}

QString SQLStringLiteral(const QString& S)
{
    return Enclosed(S, u'\'', u'\'');
}

QString QuoteIdentifier(const QString& Name, QChar Q1, QChar Q2)
{
    return Enclosed(Name, Q1, Q2);
}

QString UnquoteStr(const QString& S, QChar Q)
{
    // A doubled Q stands for one Q, and the first lone Q ends the text. "'it''s'" gives it's and
    // "'abc'def" gives abc; a text not starting with Q is returned as is.
    if (S.isEmpty() || S[0] != Q)
        return S;
    // A single quote ends the literal; a text that never closes keeps all of its characters.
    QString result;
    for (qsizetype i = 1; i < S.size(); ++i) {
        if (S[i] == Q) {
            if (i + 1 >= S.size() || S[i + 1] != Q)
                break;
            ++i;
        }
        result += S[i];
    }
    return result;
}

// Separators inside quotes do not split, and each item is trimmed before it is unquoted. With ','
// and '"', "\"x, y\", z" gives ["x, y", "z"].
void SplitQuoted(const QString& S, QChar Sep, QChar Q, QStringList& List)
{
    List.clear();
    // A blank text gives an empty list, while "a," gives ["a", ""].
    if (rtl::Trim(S).isEmpty())
        return;
    bool inQuotes = false;
    qsizetype itemStart = 0;
    // The loop runs one step past the end so that the last item is appended.
    for (qsizetype i = 0; i <= S.size(); ++i) {
        if (i < S.size() && S[i] == Q)
            inQuotes = !inQuotes;
        if (i == S.size() || (S[i] == Sep && !inQuotes)) {
            List.append(UnquoteStr(rtl::Trim(S.mid(itemStart, i - itemStart)), Q));
            itemStart = i + 1;
        }
    }
}

void SplitCommaText(const QString& S, QStringList& List)
{
    SplitQuoted(S, ',', '"', List);
}

int StrToIntSafe(const QString& S)
{
    // A blank text gives 0; any other text goes to rtl::StrToInt untrimmed.
    return rtl::Trim(S).isEmpty() ? 0 : rtl::StrToInt(S);
}

int HexDigitValue(QChar Ch)
{
    if (IsDigitChar(Ch))
        return Ch.unicode() - '0';
    if (Ch >= 'A' && Ch <= 'F')
        return Ch.unicode() - 'A' + 10;
    if (Ch >= 'a' && Ch <= 'f')
        return Ch.unicode() - 'a' + 10;
    throw EZStringsError(QString(Ch) + QStringLiteral(" is not a hex digit"));
}

int HexToInt(const QString& S)
{
    // Upper-casing lets lowercase digits through. Any other character throws EZStringsError, and
    // an empty text gives 0.
    return DigitsToInt(rtl::UpperCase(S), 16, HexDigitValue);
}

int OctDigitValue(QChar Ch)
{
    if (Ch >= '0' && Ch <= '7')
        return Ch.unicode() - '0';
    throw EZStringsError(QString(Ch) + QStringLiteral(" is not an oct digit"));
}

int OctToInt(const QString& S)
{
    return DigitsToInt(S, 8, OctDigitValue);
}

double StrToFloatDot(const QString& S, double Default)
{
    // Default is used only for an empty text; a text that rtl::StrToFloat refuses is not caught
    // here.
    if (S.isEmpty())
        return Default;
    rtl::DotDecimalScope dot;
    return rtl::StrToFloat(S);
}

QString FloatToStrDot(double X)
{
    rtl::DotDecimalScope dot;
    return rtl::FloatToStr(X);
}

// Gives a version in thousandths. The fraction digits are weighted 100, 10 and 1, so "2.5" gives
// 2500 and "1.25" gives 1250.
TTextVersion ParseTextVersion(const QString& S)
{
    const QString s = rtl::Trim(S);
    TTextVersion version;
    qsizetype i = 0;
    int digits = 0;
    bool nonZero = false;
    qint64 whole = 0;
    for (; i < s.size() && IsDigitChar(s[i]); ++i, ++digits) {
        // Capping the whole part at 1000000 keeps whole * 1000 + fraction within int.
        whole = qMin<qint64>(whole * 10 + s[i].digitValue(), 1000000);
        nonZero = nonZero || s[i] != u'0';
    }
    int fraction = 0;
    if (i < s.size() && s[i] == u'.') {
        int weight = 100;
        for (++i; i < s.size() && IsDigitChar(s[i]); ++i, ++digits) {
            fraction += s[i].digitValue() * weight;
            // From the fourth fraction digit on the weight is 0; a non-zero digit there sets
            // Finer, so "1.0005" gives 1000 with Finer true.
            version.Finer = version.Finer || (weight == 0 && s[i] != u'0');
            nonZero = nonZero || s[i] != u'0';
            weight /= 10;
        }
    }
    // The whole text must be digits with at most one dot and hold a non-zero digit. "0.0" and "1a"
    // are invalid, while ".5" (500) and "1." (1000) are valid.
    version.Valid = digits > 0 && i == s.size() && nonZero;
    version.Thousandths = version.Valid ? int(whole * 1000 + fraction) : 0;
    return version;
}

bool StrToBoolDef(const QString& S)
{
    return !S.isEmpty() && StrToBoolDefTrue(S);
}

bool StrToBoolDefTrue(const QString& S)
{
    // Only exactly "false" or "0" read as false, case-sensitively, so "False" and the empty text
    // read as true.
    return S != QLatin1String("false") && S != QLatin1String("0");
}

QString PlacementText(const QRect& Rect)
{
    return rtl::Format(QStringLiteral("%d,%d,%d,%d"), Rect.left(), Rect.top(), Rect.width(), Rect.height());
}

void ReadPlacement(const QString& Text, QRect& Rect, TPlacementRule Rule)
{
    QString rest = Text;
    const auto next = [&] {
        QString item;
        ExtractCommaItem(rest, item);
        // A Lenient read turns missing or blank items into 0. A strict read hands the untrimmed
        // item to rtl::StrToInt, and once the text runs out the remaining items are empty.
        return Rule == TPlacementRule::Lenient ? StrToIntSafe(rtl::Trim(item)) : rtl::StrToInt(item);
    };
    Rect.moveLeft(next());
    Rect.moveTop(next());
    Rect.setWidth(next());
    Rect.setHeight(next());
}

int FindIniSection(int Start, const QStringList& Lines, const QString& Name)
{
    const QString header = '[' + Name + ']';
    const auto find = [&](int From) {
        for (int i = std::max(From, 0); i < Lines.size(); ++i)
            if (rtl::SameText(rtl::Trim(Lines[i]), header))
                return i;
        return -1;
    };
    const int found = find(Start);
    return found >= 0 || Start == 0 ? found : find(0);
}

int ReadIniSection(int Start, const QStringList& Lines, const QString& Name, QStringList& Dest)
{
    Dest.clear();
    const int header = FindIniSection(Start, Lines, Name);
    if (header < 0)
        return Start;
    // Returns the index of the section's last line, counting blank lines, so a later call can
    // start from there. Start comes back when the section is missing, and Dest receives the
    // non-blank lines untrimmed.
    int last = header;
    for (int i = header + 1; i < Lines.size(); ++i) {
        const QString trimmed = rtl::Trim(Lines[i]);
        if (trimmed.startsWith('['))
            break;
        if (!trimmed.isEmpty())
            Dest.append(Lines[i]);
        last = i;
    }
    return last;
}

void ListIniSections(const QStringList& Lines, QStringList& Dest)
{
    ForEachIniSection(Lines, [&Dest](QStringView Name) { Dest.append(Name.toString()); });
}
