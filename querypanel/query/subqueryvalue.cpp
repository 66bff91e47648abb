/*
 * Checks that a text is a single self-contained SELECT by scanning it once after the leading
 * keyword, skipping each quoted run whole and counting bracket depth; QuoteEnd finds where a quote
 * closes.
 */
#include "querypanel/query/subqueryvalue.h"

namespace {

bool IsWordChar(QChar C)
{
    return C.isLetterOrNumber() || C == u'_';
}

// The position after the quote that opens at From, or -1 when it does not end. A doubled closing
// mark stands for itself.
qsizetype QuoteEnd(QStringView Text, qsizetype From)
{
    // A bracket quote closes with "]"; every other quote closes with its own mark.
    const QChar close = Text[From] == u'[' ? QChar(u']') : Text[From];
    for (qsizetype i = From + 1; i < Text.size(); ++i) {
        if (Text[i] != close)
            continue;
        // A doubled mark, as in 'it''s', is skipped as one character and the scan goes on.
        if (i + 1 < Text.size() && Text[i + 1] == close)
            ++i;
        else
            return i + 1;
    }
    return -1;
}

}  // namespace

bool IsOneSelect(QStringView Text)
{
    const QStringView text = Text.trimmed();
    constexpr QStringView select = u"select";
    if (!text.startsWith(select, Qt::CaseInsensitive)
        || (text.size() > select.size() && IsWordChar(text[select.size()])))
        return false;
    int depth = 0;
    for (qsizetype i = select.size(); i < text.size();) {
        const QChar c = text[i];
        const QChar next = i + 1 < text.size() ? text[i + 1] : QChar();
        if (c == u'\'' || c == u'"' || c == u'`' || c == u'[') {
            i = QuoteEnd(text, i);
            if (i < 0)
                return false;
            continue;
        }
        if (c == u';' || (c == u'-' && next == u'-') || (c == u'/' && next == u'*'))
            return false;
        if (c == u'(')
            ++depth;
        else if (c == u')' && --depth < 0)
            return false;
        ++i;
    }
    // An unclosed "(" leaves depth above zero: "select (1" ends with depth 1.
    return depth == 0;
}
