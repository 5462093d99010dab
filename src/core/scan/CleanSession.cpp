/*
 * Turns a run's measured free space and its estimate into the gain, the relative error and the
 * decision whether to explain, each built on the one before.
 */
#include "core/scan/CleanSession.h"

#include <cmath>

namespace brimvale {

CleanSession::CleanSession(VolumeSpace before)
    : spaceBefore(std::move(before))
{ }

std::optional<std::int64_t> CleanSession::actualFreedBytes() const
{
    if (!spaceAfter)
        return std::nullopt;
    return spaceAfter->available() - spaceBefore.available();
}

std::optional<double> CleanSession::divergence() const
{
    const std::optional<std::int64_t> freed = actualFreedBytes();
    if (!freed || estimatedBytes < 1)
        return std::nullopt;
    // 80 bytes freed against 100 estimated give 0.2, which is not yet above needsExplanation's
    // limit.
    const auto estimated = static_cast<double>(estimatedBytes);
    return std::fabs(static_cast<double>(*freed) - estimated) / estimated;
}

bool CleanSession::needsExplanation() const
{
    const std::optional<double> off = divergence();
    if (off && *off > 0.2)
        return true;
    return trashPendingBytes > 0;
}

} // namespace brimvale
