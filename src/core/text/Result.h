#pragma once

#include <cassert>
#include <utility>
#include <variant>

namespace brimvale {

// The outcome of an operation that can fail: a value or an error, never both.
// The core reports failures as values, so nothing throws across its interface.
template<class T, class E>
class [[nodiscard]] Result
{
public:
    static Result success(T value) { return Result(std::in_place_index<0>, std::move(value)); }
    static Result failure(E error) { return Result(std::in_place_index<1>, std::move(error)); }

    bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }

    const T &value() const &
    {
        assert(ok());
        return std::get<0>(m_state);
    }
    T &value() &
    {
        assert(ok());
        return std::get<0>(m_state);
    }
    T &&value() &&
    {
        assert(ok());
        return std::get<0>(std::move(m_state));
    }
    const E &error() const
    {
        assert(!ok());
        return std::get<1>(m_state);
    }

private:
    template<std::size_t I, class V>
    Result(std::in_place_index_t<I> tag, V &&v)
        : m_state(tag, std::forward<V>(v))
    {
    }

    std::variant<T, E> m_state;
};

// A success without a value.
struct Done
{
    bool operator==(const Done &) const = default;
};

} // namespace brimvale
