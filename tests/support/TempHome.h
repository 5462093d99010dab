#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace brimvale::testing {

// A temporary folder that is removed again, with HOME and XDG_DATA_HOME pointing into it
// while it lives, so no test ever touches the real home folder. Its path holds no protected
// name and no word the console cleaner blocks.
class TempHome
{
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome &) = delete;
    TempHome &operator=(const TempHome &) = delete;

    // The temporary folder itself.
    const std::string &root() const { return m_root; }
    // The home folder inside it: root() + "/home".
    const std::string &home() const { return m_home; }

    // Creates a file (and its folders) below the home folder with `size` bytes of content.
    std::string writeFile(const std::string &homeRelative, std::size_t size = 0) const;
    std::string writeText(const std::string &homeRelative, const std::string &text) const;
    std::string makeFolder(const std::string &homeRelative) const;

private:
    std::string m_root;
    std::string m_home;
    std::optional<std::string> m_savedHome;
    std::optional<std::string> m_savedXdg;
};

} // namespace brimvale::testing
