/*
 * Chooses between two fixed capability sets by the presence of one variable; passing a map makes
 * the choice independent of the process.
 */
#include "ui/desktop/AppCapabilities.h"

#include "core/platform/Environment.h"

namespace brimvale {

AppCapabilities AppCapabilities::detected()
{
    return detected(platform::processEnvironment());
}

AppCapabilities AppCapabilities::detected(const std::map<std::string, std::string> &environment)
{
    return environment.count("APP_SANDBOX_CONTAINER_ID") != 0 ? appStore() : directDistribution();
}

} // namespace brimvale
