#pragma once

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace brimvale::testing {

// Sets the process's time zone (the TZ variable) while it lives, so local times come out the
// same on every machine.
class ZoneOverride
{
public:
    explicit ZoneOverride(const char *zone)
    {
        if (const char *saved = std::getenv("TZ"))
            m_saved = saved;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~ZoneOverride()
    {
        if (m_saved)
            ::setenv("TZ", m_saved->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    ZoneOverride(const ZoneOverride &) = delete;
    ZoneOverride &operator=(const ZoneOverride &) = delete;

private:
    std::optional<std::string> m_saved;
};

} // namespace brimvale::testing
