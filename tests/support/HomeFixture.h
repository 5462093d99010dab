#pragma once

#include "core/model/SafetyPolicy.h"
#include "core/files/LocalFileManager.h"
#include "core/text/Location.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>
#include <string>

namespace brimvale::testing {

// A test with a temporary home folder and the real file manager working on it.
class HomeFixture : public ::testing::Test
{
protected:
    std::string path(const std::string &relative) const { return home.home() + "/" + relative; }
    Location at(const std::string &relative, bool folder = false) const
    {
        return Location::fromPath(path(relative), folder);
    }
    Location homeLocation() const { return Location::fromPath(home.home(), true); }
    // The standard policy of the temporary home, without the system roots.
    SafetyPolicy policy() const
    {
        return SafetyPolicy::standard(PathContext(homeLocation(), std::nullopt, {}), false);
    }

    TempHome home;
    LocalFileManager files;
};

} // namespace brimvale::testing
