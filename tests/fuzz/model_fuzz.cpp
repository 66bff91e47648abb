#include "core/base/zstrings.h"
#include "core/dbinfo/dbinfo.h"
#include "core/model/dbstructure.h"
#include "rtl/exception.h"
#include "rtl/stringlist.h"
#include "rtl/textfile.h"

#include <array>
#include <cstdint>
#include <cstdlib>

namespace {

// Database information without a database, so that texts of every version can be read.
class OfflineDBInfo : public TZDBInfo {
public:
    bool IsConnected() override { return false; }
};

QStringList Written(const TZCustomDBStructure& Model)
{
    QStringList lines;
    Model.SaveToStrings(lines);
    return lines;
}

// The sections of each kind of item: the operators', tables', links', fields', groups' and
// conditions', each in the forms of every version.
std::array<int, 6> ItemSections(const QStringList& Lines)
{
    static const char* const prefixes[][2] = {{"Operator:", "Operation:"}, {"Table:", nullptr},
        {"Link:", nullptr}, {"Field:", nullptr}, {"FieldGroup", nullptr}, {"Cond:", nullptr}};
    std::array<int, 6> counts {};
    ForEachIniSection(Lines, [&](QStringView Name) {
        if (Name.endsWith(u".SQL", Qt::CaseInsensitive))
            return;
        for (size_t kind = 0; kind < counts.size(); ++kind) {
            for (const char* prefix : prefixes[kind]) {
                if (prefix && Name.startsWith(QLatin1String(prefix), Qt::CaseInsensitive))
                    ++counts[kind];
            }
        }
    });
    return counts;
}

}  // namespace

// Any bytes, read as a model file: the reader answers with a model or with an exception of the system,
// and leaves the model as it was when it fails. A model it read holds every item the text gave a
// section of its own, so its text has at least as many of each kind; it reads back without an error
// to a model that writes the same text again.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    OfflineDBInfo info;
    TZCustomDBStructure model;
    model.SetDatabaseInfo(&info);
    const QStringList before = Written(model);
    rtl::StringList lines;
    lines.SetText(rtl::DecodeFileText(QByteArray(reinterpret_cast<const char*>(Data), qsizetype(Size))));
    try {
        model.LoadFromStrings(lines);
    } catch (const rtl::Exception&) {
        if (Written(model) != before)
            abort();
        return 0;
    }
    const QStringList written = Written(model);
    const std::array<int, 6> held = ItemSections(lines);
    const std::array<int, 6> kept = ItemSections(written);
    for (size_t kind = 0; kind < held.size(); ++kind) {
        if (kept[kind] < held[kind])
            abort();
    }
    TZCustomDBStructure copy;
    copy.SetDatabaseInfo(&info);
    try {
        copy.LoadFromStrings(written);
    } catch (const rtl::Exception&) {
        abort();
    }
    if (Written(copy) != written)
        abort();
    return 0;
}
