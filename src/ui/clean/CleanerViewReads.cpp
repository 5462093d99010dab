/*
 * Answers the Clean screen's questions by turning the view model's categories, scan results and
 * selection into strings, colours, numbers and maps, and hands the screen's edits on to the
 * model's own setters. Category ids arrive as plain text and go through idOf, while paths and
 * finding keys travel as ItemKey text and are decoded back to bytes before a lookup. Findings are
 * addressed by their position in a category's current result, so an index means something only
 * while that result stays as it is. An unknown id, an undecodable key or an index out of range
 * gives an empty map or list, zero, false or no action, not an error.
 */
#include "core/model/LinkTally.h"
#include "core/text/ByteCountFormatter.h"
#include "ui/clean/CleanerViewModel.h"
#include "ui/desktop/FileRevealer.h"
#include "ui/desktop/ItemKey.h"
#include "ui/desktop/UrlOpener.h"
#include "ui/style/CategoryDisplay.h"
#include "ui/style/DS.h"
#include "ui/style/L10n.h"
#include "ui/style/SizeColorScale.h"
#include "ui/style/SystemColors.h"

#include <algorithm>
#include <cmath>

// What the Clean screen's views read and call.
namespace brimvale {

namespace {

// Does no lookup: text that names no category still makes an id, which then matches nothing in the
// maps and sets it is tried against.
CategoryID idOf(const QString &text)
{
    return CategoryID(text.toStdString());
}

QString bytesText(qint64 bytes)
{
    return QString::fromStdString(formatByteCount(bytes));
}

// Byte figures come back from the views as numbers; every one of them is whole.
qint64 toBytes(double figure)
{
    // Written as a negated range so that NaN, for which both comparisons are false, also ends up
    // as 0. The bounds sit just inside the qint64 limits of about 9.22e18, which keeps llround
    // from overflowing: 1536.0 gives 1536, while 1e19 and infinity give 0.
    if (!(figure > -9.2e18 && figure < 9.2e18))
        return 0;
    return static_cast<qint64>(std::llround(figure));
}

} // namespace

// The switch has no default, so a compiler that checks enum switches can point out a Kind added
// without a name. A value outside the list gives an empty string.
QString CleanerViewModel::phaseName() const
{
    switch (m_phase.kind) {
    case Phase::Kind::idle:
        return QStringLiteral("idle");
    case Phase::Kind::scanning:
        return QStringLiteral("scanning");
    case Phase::Kind::scanDone:
        return QStringLiteral("scanDone");
    case Phase::Kind::cleaning:
        return QStringLiteral("cleaning");
    case Phase::Kind::cleanDone:
        return QStringLiteral("cleanDone");
    }
    return {};
}

QStringList CleanerViewModel::warningTexts() const
{
    QStringList out;
    out.reserve(static_cast<qsizetype>(m_warnings.size()));
    for (const WarningLine &line : m_warnings)
        out.append(line.text);
    return out;
}

// Keeps the order in which groups() yields groups and members. The "group" number is the raw value
// that groupBytes, groupHasSafeCategories and toggleSafeInGroup take back.
QVariantList CleanerViewModel::groupItems() const
{
    QVariantList out;
    for (const auto &[group, members] : groups()) {
        QStringList ids;
        for (const CleanCategory &category : members)
            ids.append(QString::fromStdString(category.id.rawValue));
        out.append(QVariantMap{
            {QStringLiteral("group"), rawValue(group)},
            {QStringLiteral("categories"), ids},
        });
    }
    return out;
}

QString CleanerViewModel::byteText(double bytes) const
{
    return bytesText(toBytes(bytes));
}

QColor CleanerViewModel::sizeColor(double bytes) const
{
    return SizeColorScale::color(toBytes(bytes));
}

QString CleanerViewModel::trashFolderText() const
{
    // The Trash folder this platform empties, where the category's items are listed from.
    const std::optional<Location> trash = m_files->trashDirectory();
    // With no Trash directory to name, the text falls back to a fixed path, so the subtitle built
    // from it in categoryInfo still has something to show.
    if (!trash)
        return QStringLiteral("~/.Trash");
    return homeRelative(trash->path(), m_files->homeDirectory().path());
}

QVariantMap CleanerViewModel::categoryInfo(const QString &categoryId) const
{
    const CleanCategory *found = category(idOf(categoryId));
    if (found == nullptr)
        return {};
    // Sent as two fields, a flag and a text, because the text alone is empty when there is no
    // consequence.
    const std::optional<QString> consequence = localizedConsequence(*found);
    return QVariantMap{
        {QStringLiteral("id"), categoryId},
        {QStringLiteral("group"), rawValue(found->group)},
        {QStringLiteral("iconName"), QString::fromStdString(found->iconName)},
        {QStringLiteral("risk"), rawValue(found->risk)},
        {QStringLiteral("nameKey"), QString::fromStdString(found->nameKey())},
        {QStringLiteral("tooltipKey"), QString::fromStdString(found->tooltipKey())},
        {QStringLiteral("hasConsequence"), consequence.has_value()},
        {QStringLiteral("consequence"), consequence.value_or(QString())},
        {QStringLiteral("pathSubtitle"), pathSubtitle(*found, trashFolderText())},
    };
}

// Builds the whole state of one row from the enabled set, the result if there is one, and the
// phase. The branches run in order of precedence: switched off, being scanned, has a result. A row
// that fits none of them, such as an enabled category before the first scan, keeps the dash and an
// empty status.
QVariantMap CleanerViewModel::categoryRow(const CleanCategory &category) const
{
    const bool isOn = m_enabled.count(category.id) != 0;
    const auto entry = m_results.find(category.id);
    const CategoryResult *result = entry == m_results.end() ? nullptr : &entry->second;
    const bool scanning = m_phase.kind == Phase::Kind::scanning;
    const bool busy = scanning || m_phase.kind == Phase::Kind::cleaning;
    // Holds only until this category's own result arrives. After that the row shows its figures
    // even though the phase is still scanning for the others, while "disabled" stays true until
    // the phase ends.
    const bool isScanning = scanning && result == nullptr && isOn;
    const bool narrowed = result != nullptr && isNarrowed(category.id);

    QString sizeText = QStringLiteral("\u2014");
    QString status;
    QColor statusColor = DS::darkSecondary();
    // This empty branch has to come first: a category that is switched off keeps the dash and no
    // status even if m_results still holds a result for it.
    if (!isOn) {
    } else if (isScanning) {
        sizeText = QStringLiteral("\u2026");
        status = L10n::text(QStringLiteral("clean.card.scanning"));
    } else if (result != nullptr) {
        // A narrowed category shows the bytes of its selection, any other the total of its result.
        sizeText = bytesText(narrowed ? selectedBytes(category.id) : result->totalBytes());
        // Tested before isEmpty so that a result carrying a reason is reported as unavailable and
        // not as having no files.
        if (result->unavailableReason) {
            status = L10n::format(QStringLiteral("clean.card.unavailable"),
                                  {QString::fromStdString(*result->unavailableReason)});
            statusColor = SystemColors::orange();
        } else if (result->isEmpty()) {
            status = L10n::text(QStringLiteral("clean.card.noFiles"));
            statusColor = DS::accentGreen();
        } else if (narrowed) {
            // Two figures in this order, included then found: 3 of 10 findings kept passes 3 and
            // 10.
            status = L10n::format(QStringLiteral("clean.row.partial"),
                                  {static_cast<qint64>(includedFindings(category.id).size()),
                                   static_cast<qint64>(result->findings.size())});
        } else {
            status = L10n::format(QStringLiteral("clean.card.found"),
                                  {static_cast<qint64>(result->findings.size())});
        }
    }
    // A total below one byte stays in the secondary colour, as do rows that are off or still being
    // scanned, so the size scale is never asked about zero here.
    const bool coloured = isOn && !isScanning && result != nullptr && result->totalBytes() >= 1;
    return QVariantMap{
        {QStringLiteral("isOn"), isOn},
        {QStringLiteral("isScanning"), isScanning},
        {QStringLiteral("disabled"), busy},
        {QStringLiteral("canOpenDetail"), !busy && result != nullptr && !result->isEmpty()},
        {QStringLiteral("sizeText"), sizeText},
        {QStringLiteral("sizeColor"),
         coloured ? SizeColorScale::color(result->totalBytes()) : DS::darkSecondary()},
        {QStringLiteral("hasStatus"), !status.isEmpty()},
        {QStringLiteral("statusText"), status},
        {QStringLiteral("statusColor"), statusColor},
    };
}

QVariantMap CleanerViewModel::categoryRowState(const QString &categoryId) const
{
    // The pointer is checked before categoryRow takes it as a reference; an unknown id gives an
    // empty map.
    const CleanCategory *found = category(idOf(categoryId));
    return found == nullptr ? QVariantMap{} : categoryRow(*found);
}

bool CleanerViewModel::isEnabledId(const QString &categoryId) const
{
    return m_enabled.count(idOf(categoryId)) != 0;
}

void CleanerViewModel::setEnabledId(const QString &categoryId, bool on)
{
    setEnabled(idOf(categoryId), on);
}

// Adds up the results of a group's categories whether or not they are enabled; those without a
// result add nothing. The sum is kept in qint64 and turned into a double only on return, which is
// exact up to 2^53 bytes.
double CleanerViewModel::groupBytes(int group) const
{
    // One tally serves the whole loop, so what it has taken in from one category carries over to
    // the next. A new tally for each category would lose that, and the sum could differ.
    LinkTally links;
    qint64 sum = 0;
    for (const CleanCategory &category : m_categories) {
        if (rawValue(category.group) != group)
            continue;
        const auto result = m_results.find(category.id);
        if (result != m_results.end())
            sum += links.add(result->second.footprint());
    }
    return static_cast<double>(sum);
}

// False as well for a group number that no category has.
bool CleanerViewModel::groupHasSafeCategories(int group) const
{
    return std::any_of(m_categories.begin(), m_categories.end(), [group](const CleanCategory &c) {
        return rawValue(c.group) == group && c.risk == RiskLevel::safeAuto;
    });
}

void CleanerViewModel::toggleSafeInGroup(int group)
{
    // The number comes from a view, so it is turned back into a CategoryGroup first; one that
    // matches no group does nothing.
    if (const std::optional<CategoryGroup> value = fromRawValue<CategoryGroup>(group))
        toggleSafe(*value);
}

bool CleanerViewModel::hasResult(const QString &categoryId) const
{
    return m_results.count(idOf(categoryId)) != 0;
}

// Zero stands both for no result and for a result of zero bytes; hasResult tells the two apart.
double CleanerViewModel::resultBytes(const QString &categoryId) const
{
    const auto result = m_results.find(idOf(categoryId));
    return result == m_results.end() ? 0 : static_cast<double>(result->second.totalBytes());
}

int CleanerViewModel::findingCount(const QString &categoryId) const
{
    const auto result = m_results.find(idOf(categoryId));
    return result == m_results.end() ? 0 : static_cast<int>(result->second.findings.size());
}

int CleanerViewModel::includedCount(const QString &categoryId) const
{
    return static_cast<int>(includedFindings(idOf(categoryId)).size());
}

double CleanerViewModel::selectedBytesIn(const QString &categoryId) const
{
    return static_cast<double>(selectedBytes(idOf(categoryId)));
}

void CleanerViewModel::toggleAllFindingsIn(const QString &categoryId)
{
    toggleAllFindings(idOf(categoryId));
}

// Valid positions run from 0 to size minus one: with three findings, 0 to 2 return a pointer, and
// -1 and 3 return null. The pointer leads into the vector held by m_results, so it must not be
// kept across anything that changes the results.
const Finding *CleanerViewModel::findingAtIndex(const CategoryID &category, int index) const
{
    const auto result = m_results.find(category);
    if (result == m_results.end() || index < 0
        || static_cast<std::size_t>(index) >= result->second.findings.size())
        return nullptr;
    return &result->second.findings[static_cast<std::size_t>(index)];
}

// Carries two keys with different uses: "key" encodes the stable key, which setFindingIncluded
// also selects by, and "pathKey" encodes the path, which isExpanding, hasChildren and childrenOf
// look up.
QVariantMap CleanerViewModel::findingAt(const QString &categoryId, int index) const
{
    const Finding *finding = findingAtIndex(idOf(categoryId), index);
    if (finding == nullptr)
        return {};
    // Text and colour both come from this one figure and not from finding->bytes, so they cannot
    // disagree within a row.
    const qint64 rowBytes = withRestOfScan(finding->bytes, finding->linkedFiles);
    return QVariantMap{
        {QStringLiteral("key"), ItemKey::of(finding->stableKey())},
        {QStringLiteral("pathKey"), ItemKey::of(finding->url.path())},
        {QStringLiteral("categoryId"), QString::fromStdString(finding->categoryID.rawValue)},
        {QStringLiteral("name"), QString::fromStdString(finding->displayName)},
        {QStringLiteral("parentPath"),
         QString::fromStdString(finding->url.deletingLastPathComponent().path())},
        {QStringLiteral("hasDetail"), finding->detail.has_value()},
        {QStringLiteral("detail"), QString::fromStdString(finding->detail.value_or(std::string()))},
        {QStringLiteral("detailColor"),
         finding->risk == RiskLevel::userData ? SystemColors::destructiveRed()
                                              : DS::darkSecondary()},
        {QStringLiteral("sizeText"), bytesText(rowBytes)},
        {QStringLiteral("sizeColor"), SizeColorScale::color(rowBytes)},
    };
}

bool CleanerViewModel::isFindingIncluded(const QString &categoryId, int index) const
{
    const Finding *finding = findingAtIndex(idOf(categoryId), index);
    return finding != nullptr && isIncluded(*finding);
}

void CleanerViewModel::setFindingIncluded(const QString &categoryId, int index, bool included)
{
    if (const Finding *finding = findingAtIndex(idOf(categoryId), index)) {
        // Copies: publishing may replace what they point into.
        const std::string key = finding->stableKey();
        // Taken from the finding itself, not from the categoryId argument, so the selection
        // changes under the category the finding records.
        const CategoryID own = finding->categoryID;
        setKey(key, own, included);
    }
}

bool CleanerViewModel::canExpandFinding(const QString &categoryId, int index) const
{
    const CategoryID id = idOf(categoryId);
    const CleanCategory *shown = category(id);
    const Finding *finding = findingAtIndex(id, index);
    // Categories whose removal requires a process cannot be expanded. The directory question to
    // m_files comes last and is skipped when these in-memory checks already decide the answer.
    if (shown == nullptr || finding == nullptr || shown->removal.requiresProcess())
        return false;
    return m_files->isDirectory(finding->url);
}

void CleanerViewModel::expandFinding(const QString &categoryId, int index)
{
    const CategoryID id = idOf(categoryId);
    const CleanCategory *shown = category(id);
    const Finding *finding = findingAtIndex(id, index);
    // Passes copies because both pointers lead into the model's own containers, which may change
    // while the expansion is being set up.
    if (shown != nullptr && finding != nullptr)
        expand(Finding(*finding), CleanCategory(*shown));
}

bool CleanerViewModel::isExpanding(const QString &findingPathKey) const
{
    const std::optional<std::string> path = ItemKey::bytes(findingPathKey);
    return path && m_expanding.count(*path) != 0;
}

// False both for a finding that was never expanded and for one whose expansion turned out empty.
bool CleanerViewModel::hasChildren(const QString &findingPathKey) const
{
    const std::optional<std::string> path = ItemKey::bytes(findingPathKey);
    // An undecodable key is mapped to end(), so the one test below covers it together with a path
    // that has no entry.
    const auto children = path ? m_expansions.find(*path) : m_expansions.end();
    return children != m_expansions.end() && !children->second.empty();
}

QVariantList CleanerViewModel::childrenOf(const QString &findingPathKey) const
{
    QVariantList out;
    const std::optional<std::string> path = ItemKey::bytes(findingPathKey);
    const auto children = path ? m_expansions.find(*path) : m_expansions.end();
    if (children == m_expansions.end())
        return out;
    // The finding these children belong to, found by path because m_expansions is keyed by path.
    // The search goes through every category's result and stops at the first match; if there is
    // none, holder stays null and the rows are still built.
    const Finding *holder = nullptr;
    for (auto result = m_results.begin(); holder == nullptr && result != m_results.end();
         ++result) {
        const std::vector<Finding> &findings = result->second.findings;
        const auto found = std::find_if(findings.begin(), findings.end(), [&](const Finding &f) {
            return f.url.path() == children->first;
        });
        if (found != findings.end())
            holder = &*found;
    }
    for (const ExpandedChild &child : children->second) {
        out.append(QVariantMap{
            {QStringLiteral("key"), ItemKey::of(child.id())},
            {QStringLiteral("name"), QString::fromStdString(child.displayName)},
            // Where it lies, for a screen reader; a display text, never a key.
            {QStringLiteral("pathText"), QString::fromStdString(child.id())},
            {QStringLiteral("sizeText"),
             bytesText(withRestOfScan(child.bytes, child.linkedFiles, holder))},
            {QStringLiteral("isDirectory"), child.isDirectory},
        });
    }
    return out;
}

// Exclusions are kept per category, so the same key can be excluded in one and included in
// another. A category with no entry has nothing excluded.
bool CleanerViewModel::isKeyExcluded(const QString &categoryId, const QString &key) const
{
    const std::optional<std::string> bytes = ItemKey::bytes(key);
    const auto entry = m_excluded.find(idOf(categoryId));
    return bytes && entry != m_excluded.end() && entry->second.count(*bytes) != 0;
}

// Takes the key first and the category second, the reverse of isKeyExcluded. Both are QString, so
// swapped arguments would compile without complaint.
void CleanerViewModel::setKeyIncluded(const QString &key, const QString &categoryId, bool included)
{
    if (const std::optional<std::string> bytes = ItemKey::bytes(key))
        setKey(*bytes, idOf(categoryId), included);
}

// Decodes to the path's own bytes instead of going through display text, so a file name that is
// not valid UTF-8 still reaches the revealer unchanged.
void CleanerViewModel::reveal(const QString &pathKey)
{
    if (const std::optional<std::string> path = ItemKey::bytes(pathKey))
        m_revealer.reveal(*path);
}

void CleanerViewModel::openSettings(const QUrl &page)
{
    m_opener.open(page);
}

} // namespace brimvale
