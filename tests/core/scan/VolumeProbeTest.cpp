/*
 * Checks the sums made on volume readings and clean sessions, and the probe that produces such
 * readings. The table tests build VolumeSpace values through space() and compare the results with
 * worked figures. The scripted probe tests put ScriptedVolumes in front of a real file manager, so
 * that the probe gets queued answers in the order they were added and the paths it asked about can
 * be compared afterwards. Two tests measure real folders instead, one of them on a tmpfs if
 * mounting is permitted. The last joins both halves by feeding two probe results into a
 * CleanSession.
 */
#include "core/scan/VolumeProbe.h"

#include "core/platform/ForwardingFileManager.h"
#include "core/files/LocalFileManager.h"
#include "core/scan/CleanSession.h"
#include "support/FileTreeTools.h"
#include "support/TempHome.h"

#include <deque>
#include <gtest/gtest.h>

using namespace brimvale;
using brimvale::ForwardingFileManager;
using brimvale::testing::TempHome;
using brimvale::testing::TmpfsMount;

namespace {

using Clock = std::chrono::system_clock;

// Hands out prepared volume readings, one per call, and notes where it was asked.
class ScriptedVolumes final : public ForwardingFileManager
{
public:
    using Reading = Result<VolumeCapacity, FileError>;

    explicit ScriptedVolumes(FileManager &inner)
        : ForwardingFileManager(inner)
    { }

    void add(Reading reading) { m_readings.push_back(std::move(reading)); }

    // Gives the oldest queued reading. The queue must not be empty, as front() has no defined
    // result then, so a test adds one reading for each call it expects.
    Result<VolumeCapacity, FileError> volumeCapacity(const Location &item) const override
    {
        asked.push_back(item.path());
        Reading next = m_readings.front();
        m_readings.pop_front();
        return next;
    }

    // Mutable because the override is const. The paths stay in call order, so one comparison shows
    // what was asked and how often.
    mutable std::vector<std::string> asked;

private:
    mutable std::deque<Reading> m_readings;
};

// The third figure lies 4096 above the second, so a probe that took the wrong one would report
// 3'004'096 where 3'000'000 is expected.
ScriptedVolumes::Reading capacity(std::int64_t total, std::int64_t available,
                                  std::optional<Location> mountPoint = {})
{
    return ScriptedVolumes::Reading::success(
        VolumeCapacity{total, available, available + 4096, std::move(mountPoint)});
}

// The time is the clock's epoch, not the present, so two calls with the same figures give equal
// values.
VolumeSpace space(std::int64_t total, std::optional<std::int64_t> important, std::int64_t raw)
{
    return VolumeSpace{Location::fromPath("/", true), total, important, raw, Clock::time_point()};
}

} // namespace

TEST(VolumeSpaceTest, AvailableUsedAndDegradedFigures)
{
    struct Case
    {
        std::int64_t total;
        std::optional<std::int64_t> important;
        std::int64_t raw;
        std::int64_t available;
        std::int64_t used;
        bool degraded;
    };
    // Without the important figure the raw one steps in and the estimate counts as degraded: 1000
    // - 300 leaves 700 used. An important figure of 0 is a real answer, so raw 500 is ignored
    // there. Used space stops at 0: neither 0 - 300 nor 1000 - 1200 goes negative, while available
    // keeps its 1200.
    const Case cases[] = {
        {1000, 400, 300, 400, 600, false},    {1000, std::nullopt, 300, 300, 700, true},
        {0, std::nullopt, 300, 300, 0, true}, {1000, 1200, 0, 1200, 0, false},
        {1000, 0, 500, 0, 1000, false},
    };
    for (const Case &c : cases) {
        const VolumeSpace s = space(c.total, c.important, c.raw);
        SCOPED_TRACE(c.total);
        EXPECT_EQ(s.available(), c.available);
        EXPECT_EQ(s.used(), c.used);
        EXPECT_EQ(s.isEstimateDegraded(), c.degraded);
    }

    // Equality takes in the time of measuring: one second more makes two otherwise equal readings
    // differ.
    VolumeSpace later = space(1000, 400, 300);
    EXPECT_EQ(later, space(1000, 400, 300));
    later.measuredAt += std::chrono::seconds(1);
    EXPECT_NE(later, space(1000, 400, 300));
}

TEST(CleanSessionTest, FreedBytesDivergenceAndExplanation)
{
    struct Case
    {
        const char *what;
        std::optional<std::int64_t> after;
        std::int64_t estimated;
        std::int64_t trashPending;
        std::optional<std::int64_t> freed;
        std::optional<double> divergence;
        bool needsExplanation;
    };
    const std::int64_t before = 5'000'000'000;
    // Divergence is the distance between freed and estimated over the estimate: -500'000 against
    // 1'000'000 gives 1.5. An explanation is due above 0.2, not at it, or as soon as trash is
    // pending, even with no after-figure. An estimate of zero or less gives no divergence.
    const Case cases[] = {
        {"no after-figure", std::nullopt, 1'000'000, 0, std::nullopt, std::nullopt, false},
        {"no after-figure, trash pending", std::nullopt, 1'000'000, 1, std::nullopt, std::nullopt,
         true},
        {"as estimated", before + 1'000'000, 1'000'000, 0, 1'000'000, 0.0, false},
        {"a fifth more", before + 1'200'000, 1'000'000, 0, 1'200'000, 0.2, false},
        {"just over a fifth more", before + 1'200'001, 1'000'000, 0, 1'200'001, 0.200001, true},
        {"a fifth more, trash pending", before + 1'200'000, 1'000'000, 4096, 1'200'000, 0.2, true},
        {"more than twice", before + 2'500'000, 1'000'000, 0, 2'500'000, 1.5, true},
        {"space shrank", before - 500'000, 1'000'000, 0, -500'000, 1.5, true},
        {"no estimate", before + 7'000'000, 0, 0, 7'000'000, std::nullopt, false},
        {"negative estimate", before + 7'000'000, -5, 0, 7'000'000, std::nullopt, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        CleanSession session(space(10'000'000'000, before, 0));
        if (c.after)
            session.spaceAfter = space(10'000'000'000, *c.after, 0);
        session.estimatedBytes = c.estimated;
        session.trashPendingBytes = c.trashPending;
        EXPECT_EQ(session.actualFreedBytes(), c.freed);
        // Asserted, since the comparison below dereferences both optionals.
        ASSERT_EQ(session.divergence().has_value(), c.divergence.has_value());
        if (c.divergence) {
            EXPECT_DOUBLE_EQ(*session.divergence(), *c.divergence);
        }
        EXPECT_EQ(session.needsExplanation(), c.needsExplanation);
    }

    const CleanSession fresh(space(1, 1, 1));
    EXPECT_FALSE(fresh.spaceAfter.has_value());
    EXPECT_EQ(fresh.estimatedBytes, 0);
    EXPECT_EQ(fresh.trashPendingBytes, 0);
}

TEST(VolumeProbeTest, MeasuresTheVolumeThatHoldsALocation)
{
    LocalFileManager local;
    ScriptedVolumes volumes(local);
    volumes.add(capacity(8'000'000, 3'000'000, Location::fromPath("/data", true)));
    volumes.add(capacity(8'000'000, 2'000'000));
    volumes.add(ScriptedVolumes::Reading::failure(FileError::fromErrno(EIO)));

    // The reading carries a time stamp of its own, which must fall between this moment and the
    // check.
    const Clock::time_point start = Clock::now();
    const Result<VolumeSpace, FileError> first =
        VolumeProbe::measure(Location::fromPath("/data/u/x"), volumes);
    ASSERT_TRUE(first.ok());
    EXPECT_EQ(first.value().volumeURL, Location::fromPath("/data", true));
    EXPECT_EQ(first.value().totalCapacity, 8'000'000);
    EXPECT_EQ(first.value().availableForImportantUsage, 3'000'000);
    EXPECT_EQ(first.value().availableRaw, 3'000'000);
    EXPECT_FALSE(first.value().isEstimateDegraded());
    EXPECT_GE(first.value().measuredAt, start);
    EXPECT_LE(first.value().measuredAt, Clock::now());

    // Without a mount point the file-system root stands in.
    const Result<VolumeSpace, FileError> second =
        VolumeProbe::measure(Location::fromPath("/data"), volumes);
    ASSERT_TRUE(second.ok());
    EXPECT_EQ(second.value().volumeURL, Location::fromPath("/", true));

    const Result<VolumeSpace, FileError> third =
        VolumeProbe::measure(Location::fromPath("/data"), volumes);
    ASSERT_FALSE(third.ok());
    EXPECT_EQ(third.error(), FileError::fromErrno(EIO));
    // One question per measurement, with the location as given: a failure is passed on without a
    // second try.
    EXPECT_EQ(volumes.asked, (std::vector<std::string>{"/data/u/x", "/data", "/data"}));
}

TEST(VolumeProbeTest, StartUpVolumeIsTheOneHoldingTheHomeFolder)
{
    TempHome home;
    LocalFileManager local;
    ScriptedVolumes volumes(local);
    volumes.add(capacity(1, 1));
    ASSERT_TRUE(VolumeProbe::measureBoot(volumes).ok());
    EXPECT_EQ(volumes.asked, (std::vector<std::string>{home.home()}));
}

TEST(VolumeProbeTest, RealVolumes)
{
    TempHome home;
    const Result<VolumeSpace, FileError> measured =
        VolumeProbe::measure(Location::fromPath(home.home(), true));
    ASSERT_TRUE(measured.ok());
    const VolumeSpace &s = measured.value();
    EXPECT_GT(s.totalCapacity, 0);
    EXPECT_GE(s.available(), 0);
    EXPECT_LE(s.available(), s.totalCapacity);
    EXPECT_TRUE(s.volumeURL.isDirectory());
    const std::string &mount = s.volumeURL.path();
    // The slash after the mount keeps /tmp/a from passing as the parent of /tmp/ab. The root is
    // tested apart because its path already ends in one.
    EXPECT_TRUE(mount == "/" || home.home().rfind(mount + "/", 0) == 0) << mount;

    // A missing entry is an error; the probe does not fall back on the folder above it.
    const Result<VolumeSpace, FileError> missing =
        VolumeProbe::measure(Location::fromPath(home.home() + "/missing"));
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().code, ENOENT);
}

TEST(VolumeProbeTest, VolumeRootOfAFileSystemMountedBelowTheHomeFolder)
{
    TempHome home;
    const std::string mounted = home.makeFolder("Volumes/Scratch");
    TmpfsMount tmpfs(mounted);
    if (!tmpfs.mounted())
        GTEST_SKIP() << "mounting is not permitted here";
    // Written after mounting, so that the file lies on the tmpfs and not in the folder it covers.
    home.writeText("Volumes/Scratch/inner/file.txt", "x");

    const Result<VolumeSpace, FileError> measured =
        VolumeProbe::measure(Location::fromPath(mounted + "/inner/file.txt"));
    ASSERT_TRUE(measured.ok());
    EXPECT_EQ(measured.value().volumeURL, Location::fromPath(mounted, true));
    EXPECT_EQ(measured.value().totalCapacity, 16 * 1024 * 1024);
}

TEST(VolumeProbeTest, CleanSessionFromTwoReadingsWhenTheFirstFailed)
{
    TempHome home;
    LocalFileManager local;
    ScriptedVolumes volumes(local);
    volumes.add(ScriptedVolumes::Reading::failure(FileError::fromErrno(EACCES)));
    volumes.add(capacity(100'000'000, 40'000'000));

    // As the clean run does: a failed first reading becomes an empty placeholder.
    const Result<VolumeSpace, FileError> first = VolumeProbe::measureBoot(volumes);
    ASSERT_FALSE(first.ok());
    CleanSession session(VolumeSpace{volumes.homeDirectory(), 0, std::nullopt, 0, Clock::now()});
    session.estimatedBytes = 30'000'000;
    session.trashPendingBytes = 0;

    const Result<VolumeSpace, FileError> second = VolumeProbe::measureBoot(volumes);
    ASSERT_TRUE(second.ok());
    session.spaceAfter = second.value();

    EXPECT_TRUE(session.spaceBefore.isEstimateDegraded());
    EXPECT_EQ(session.spaceBefore.used(), 0);
    // The placeholder counts as 0 available, so the whole 40'000'000 reads as freed. Against
    // 30'000'000 that is 10'000'000 off, a third, and above the 0.2 that calls for an explanation.
    EXPECT_EQ(session.actualFreedBytes(), 40'000'000);
    ASSERT_TRUE(session.divergence().has_value());
    EXPECT_DOUBLE_EQ(*session.divergence(), 1.0 / 3.0);
    EXPECT_TRUE(session.needsExplanation());
    EXPECT_EQ(session.spaceAfter->used(), 60'000'000);
}
