/*
 * Turns categories, risks and groups into display text, mostly by finding a key and looking it up
 * through L10n. A category's subtitle is that of its first root, and paths are shortened by
 * comparing text alone, without asking the file system.
 */
#include "ui/style/CategoryDisplay.h"

#include "ui/style/L10n.h"

namespace brimvale {

namespace {

QString fromUtf8(const std::string &text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

std::optional<QString> localizedConsequence(const CleanCategory &category)
{
    const std::optional<std::string> key = category.consequenceKey();
    if (!key)
        return std::nullopt;
    return L10n::text(fromUtf8(*key));
}

QString pathSubtitle(const RootSpec &root, const QString &trashFolder)
{
    if (std::holds_alternative<RootSpec::TrashDirectory>(root.value))
        return trashFolder;
    if (std::holds_alternative<RootSpec::ProjectRoots>(root.value))
        return L10n::text(QStringLiteral("category.roots.projects"));
    const PathSpec *spec = root.pathSpec();
    if (spec == nullptr)
        return {};
    if (spec->base != PathBase::home)
        return fromUtf8(spec->relative);
    if (spec->relative.empty())
        return QStringLiteral("~");
    return QStringLiteral("~/") + fromUtf8(spec->relative);
}

QString pathSubtitle(const CleanCategory &category, const QString &trashFolder)
{
    const std::vector<RootSpec> roots = category.roots();
    return roots.empty() ? QString() : pathSubtitle(roots.front(), trashFolder);
}

QString homeRelative(const std::string &path, const std::string &home)
{
    std::string base = home;
    // Trailing slashes go first, so a home of "/home/ann/" works like "/home/ann"; the size test
    // keeps a lone "/" from becoming empty.
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    // The slash after the base must match too: with home "/home/ann", "/home/ann/x" becomes "~/x"
    // but "/home/anna/x" stays whole. The home folder itself also stays whole, as nothing follows
    // it.
    if (!base.empty() && base != "/" && path.size() > base.size() + 1
        && path.compare(0, base.size(), base) == 0 && path[base.size()] == '/')
        return QStringLiteral("~/") + fromUtf8(path.substr(base.size() + 1));
    return fromUtf8(path);
}

QString localizationKey(RiskLevel risk)
{
    switch (risk) {
    case RiskLevel::safeAuto:
        return QStringLiteral("risk.safe");
    case RiskLevel::reviewRecommended:
        return QStringLiteral("risk.review");
    case RiskLevel::userData:
        return QStringLiteral("risk.userData");
    }
    // Reached only by a value outside the three cases; L10n::text returns an empty key as it is,
    // so the label is then empty too.
    return {};
}

QString localizedLabel(RiskLevel risk)
{
    return L10n::text(localizationKey(risk));
}

QString localizedTitle(CategoryGroup group)
{
    return L10n::text(fromUtf8(localizationKey(group)));
}

} // namespace brimvale
