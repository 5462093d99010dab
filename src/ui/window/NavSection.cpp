#include "ui/window/NavSection.h"

namespace brimvale {

std::string_view rawValue(NavSection section)
{
    switch (section) {
    case NavSection::clean:
        return "clean";
    case NavSection::largeFiles:
        return "largeFiles";
    case NavSection::developer:
        return "developer";
    case NavSection::admin:
        return "admin";
    }
    return {};
}

template<>
std::optional<NavSection> fromRawValue<NavSection>(std::string_view raw)
{
    return caseWithRawValue<NavSection>(raw);
}

QString rawText(NavSection section)
{
    const std::string_view raw = rawValue(section);
    return QString::fromLatin1(raw.data(), static_cast<qsizetype>(raw.size()));
}

QString titleKey(NavSection section)
{
    return QStringLiteral("nav.") + rawText(section);
}

QString helpKey(NavSection section)
{
    return QStringLiteral("nav.help.") + rawText(section);
}

QString iconName(NavSection section)
{
    switch (section) {
    case NavSection::clean:
        return QStringLiteral("sparkles");
    case NavSection::largeFiles:
        return QStringLiteral("doc.fill");
    case NavSection::developer:
        return QStringLiteral("iphone.gen3");
    case NavSection::admin:
        return QStringLiteral("lock.shield.fill");
    }
    return {};
}

} // namespace brimvale
