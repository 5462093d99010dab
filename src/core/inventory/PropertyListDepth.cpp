/*
 * Measures how deeply the containers of a property list nest without building the list, so that a
 * caller can turn a document down before parsing it. The first bytes choose the path: a binary
 * document is followed object by object through its references, anything else is scanned as XML
 * text with a single depth counter. The binary path keeps its own stack instead of recursing, so
 * the input cannot use up the call stack. Binary tables or references that point out of bounds
 * give the same false as too much depth.
 */
#include "core/inventory/PropertyListDepth.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace brimvale::PropertyListDepth {

namespace {

// Two version bytes follow these six, which is why the checks below add 2: the first object can
// start at offset 8.
constexpr std::string_view binaryMagic = "bplist";
constexpr std::size_t trailerSize = 32;

// An XML document: the containers are the array and dict elements; comments, CDATA sections,
// processing instructions and declarations are passed over. Text holds no "<".
bool xmlIsWithin(std::string_view text, int maxDepth)
{
    const auto isContainer = [&](std::size_t nameStart) {
        for (std::string_view name : {std::string_view("array"), std::string_view("dict")}) {
            if (text.substr(nameStart, name.size()) != name)
                continue;
            const std::size_t after = nameStart + name.size();
            if (after >= text.size())
                return false;
            const char c = text[after];
            // The name must end here, so an element called "dictionary" is not taken for a dict.
            return c == '>' || c == '/' || c == ' ' || c == '\t' || c == '\n' || c == '\r';
        }
        return false;
    };
    const auto skipPast = [&](std::size_t from, std::string_view end) {
        const std::size_t found = text.find(end, from);
        // When the end mark is missing, the rest of the text is skipped and the scan stops.
        return found == std::string_view::npos ? text.size() : found + end.size();
    };

    int depth = 0;
    std::size_t pos = 0;
    while ((pos = text.find('<', pos)) != std::string_view::npos) {
        const std::string_view rest = text.substr(pos);
        // Comments and CDATA sections must be tested before plain declarations. The declaration
        // rule stops at the first ">", which may lie inside a comment, and would then count
        // containers that are only commented out.
        if (rest.starts_with("<!--")) {
            pos = skipPast(pos + 4, "-->");
        } else if (rest.starts_with("<![CDATA[")) {
            pos = skipPast(pos + 9, "]]>");
        } else if (rest.starts_with("<?")) {
            pos = skipPast(pos + 2, "?>");
        } else if (rest.starts_with("<!")) {
            pos = skipPast(pos + 2, ">");
        } else if (rest.starts_with("</")) {
            // A stray closing tag must not push the depth below 0, or later containers could nest
            // deeper than the limit unnoticed.
            if (isContainer(pos + 2) && depth > 0)
                --depth;
            pos = skipPast(pos + 2, ">");
        } else {
            // An opening tag, up to its ">" outside quoted attribute values.
            std::size_t end = pos + 1;
            char quote = 0;
            for (; end < text.size(); ++end) {
                const char c = text[end];
                if (quote != 0) {
                    if (c == quote)
                        quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '>') {
                    break;
                }
            }
            const bool selfClosing = end < text.size() && text[end - 1] == '/';
            // With a limit of 1, a dict that holds an empty array is turned down: the dict brings
            // the depth to 1 and the array would make it 2.
            if (isContainer(pos + 1)) {
                // An empty container is a level of its own too.
                if (depth + 1 > maxDepth)
                    return false;
                if (!selfClosing)
                    ++depth;
            }
            pos = end < text.size() ? end + 1 : text.size();
        }
    }
    return true;
}

// Callers make sure that the range lies within the bytes and that size is at most 8. The bytes 01
// 02 give 258; the cast keeps bytes from 0x80 up from being sign-extended.
std::uint64_t bigEndian(std::string_view bytes, std::size_t at, std::size_t size)
{
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < size; ++i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// A binary document: objects reached from the top object through the references of its
// arrays, sets and dictionaries, each object's depth worked out once.
class BinaryDocument
{
public:
    explicit BinaryDocument(std::string_view bytes)
        : m_bytes(bytes)
    { }

    bool isWithin(int maxDepth)
    {
        if (!readTrailer())
            return false;
        // 0: not yet known; -1: being worked out; otherwise 1 + the depth.
        m_depth.assign(static_cast<std::size_t>(m_objectCount), 0);
        // One object on the path from the top object to the current one: `next` is the child to
        // look at next, `deepest` the greatest depth among the children finished so far.
        struct Pending
        {
            std::uint64_t object;
            std::vector<std::uint64_t> children;
            std::size_t next = 0;
            int deepest = 0;
        };
        std::vector<Pending> stack;
        const auto enter = [&](std::uint64_t object) {
            std::optional<std::vector<std::uint64_t>> children = childrenOf(object);
            if (!children)
                return false;
            // The mark stays while the object is on the stack, which is how a reference back to it
            // is recognised as a cycle.
            m_depth[object] = -1;
            stack.push_back(Pending{object, std::move(*children)});
            return true;
        };
        if (!enter(m_top))
            return false;
        while (!stack.empty()) {
            Pending &top = stack.back();
            if (top.next == top.children.size()) {
                // Only containers add a level: for a dictionary holding an array of strings, the
                // strings have depth 0, the array 1 and the dictionary 2.
                const int depth = top.deepest + (isContainer(top.object) ? 1 : 0);
                if (depth > maxDepth)
                    return false;
                m_depth[top.object] = depth + 1;
                // Copied first, because `top` refers to the stack element that the pop destroys.
                const std::uint64_t done = top.object;
                stack.pop_back();
                if (!stack.empty())
                    stack.back().deepest = std::max(stack.back().deepest, m_depth[done] - 1);
                continue;
            }
            const std::uint64_t child = top.children[top.next++];
            if (m_depth[child] == -1)
                return false; // a container that holds itself
            // An object shared by several containers is walked once and its depth reused; walking
            // it anew for each reference could take exponential time.
            if (m_depth[child] > 0) {
                top.deepest = std::max(top.deepest, m_depth[child] - 1);
                continue;
            }
            // Whatever is on the stack here has children and so is a container. With a limit of 2,
            // a third nested container with an unvisited child is refused at once, which also
            // bounds the stack. Entering a child may move the stack's elements, so `top` is not
            // used afterwards.
            if (static_cast<int>(stack.size()) > maxDepth || !enter(child))
                return false;
        }
        return true;
    }

private:
    bool readTrailer()
    {
        // At least 8 header bytes and the trailer must be there, or the subtraction below would
        // wrap.
        if (m_bytes.size() < binaryMagic.size() + 2 + trailerSize)
            return false;
        const std::size_t trailer = m_bytes.size() - trailerSize;
        m_offsetSize = static_cast<unsigned char>(m_bytes[trailer + 6]);
        m_refSize = static_cast<unsigned char>(m_bytes[trailer + 7]);
        m_objectCount = bigEndian(m_bytes, trailer + 8, 8);
        m_top = bigEndian(m_bytes, trailer + 16, 8);
        m_offsetTable = bigEndian(m_bytes, trailer + 24, 8);
        // A size of 0 would divide by zero later, and more than 8 bytes would not fit the 64-bit
        // result.
        if (m_offsetSize < 1 || m_offsetSize > 8 || m_refSize < 1 || m_refSize > 8)
            return false;
        if (m_objectCount == 0 || m_top >= m_objectCount || m_offsetTable >= trailer)
            return false;
        // Dividing avoids a product that could overflow: with the table at 90, the trailer at 100
        // and 2-byte offsets, at most 5 objects fit. This also keeps the depth table no longer
        // than the document.
        return m_objectCount <= (trailer - m_offsetTable) / m_offsetSize;
    }

    // The object number must be below the object count; the trailer check ensures this for the top
    // object and childrenOf for each reference.
    std::optional<std::size_t> offsetOf(std::uint64_t object) const
    {
        const std::uint64_t offset = bigEndian(
            m_bytes, static_cast<std::size_t>(m_offsetTable + object * m_offsetSize), m_offsetSize);
        if (offset < binaryMagic.size() + 2 || offset >= m_offsetTable)
            return std::nullopt;
        return static_cast<std::size_t>(offset);
    }

    bool isContainer(std::uint64_t object) const
    {
        const std::optional<std::size_t> offset = offsetOf(object);
        if (!offset)
            return false;
        const unsigned kind = static_cast<unsigned char>(m_bytes[*offset]) >> 4;
        return kind == 0xA || kind == 0xB || kind == 0xC || kind == 0xD;
    }

    // The objects a container refers to (none for other objects); nothing when its bytes
    // lie outside the object area.
    std::optional<std::vector<std::uint64_t>> childrenOf(std::uint64_t object) const
    {
        const std::optional<std::size_t> offset = offsetOf(object);
        if (!offset)
            return std::nullopt;
        const unsigned char marker = static_cast<unsigned char>(m_bytes[*offset]);
        const unsigned kind = marker >> 4;
        if (kind != 0xA && kind != 0xB && kind != 0xC && kind != 0xD)
            return std::vector<std::uint64_t>{};
        std::size_t pos = *offset + 1;
        std::uint64_t count = marker & 0x0F;
        if (count == 0x0F) {
            // The count follows as an integer object.
            if (pos >= m_offsetTable)
                return std::nullopt;
            const unsigned char intMarker = static_cast<unsigned char>(m_bytes[pos]);
            // The low four bits give the length as a power of two. After a marker of 0xAF, the
            // bytes 0x10 0x14 mean a one-byte count of 20.
            const std::size_t size = std::size_t{1} << (intMarker & 0x0F);
            if ((intMarker >> 4) != 0x1 || size > 8 || pos + 1 + size > m_offsetTable)
                return std::nullopt;
            count = bigEndian(m_bytes, pos + 1, size);
            pos += 1 + size;
        }
        // A dictionary holds one reference for each key and one for each value, so 3 pairs take 6.
        const std::uint64_t refs = kind == 0xD ? count * 2 : count;
        // Doubling a huge count can wrap, so the count itself is compared first. The position is
        // never past the offset table here, so the subtraction cannot wrap.
        if (count > m_offsetTable || refs > (m_offsetTable - pos) / m_refSize)
            return std::nullopt;
        std::vector<std::uint64_t> out;
        out.reserve(static_cast<std::size_t>(refs));
        for (std::uint64_t i = 0; i < refs; ++i) {
            const std::uint64_t child =
                bigEndian(m_bytes, pos + static_cast<std::size_t>(i) * m_refSize, m_refSize);
            // Checked here so that the depth table and the offset table can be indexed by child
            // without another test.
            if (child >= m_objectCount)
                return std::nullopt;
            out.push_back(child);
        }
        return out;
    }

    // Borrowed, not copied: the document must outlive this object.
    std::string_view m_bytes;
    std::size_t m_offsetSize = 0;
    std::size_t m_refSize = 0;
    std::uint64_t m_objectCount = 0;
    std::uint64_t m_top = 0;
    // Start of the offset table and also the end of the area where objects may lie.
    std::uint64_t m_offsetTable = 0;
    std::vector<int> m_depth;
};

} // namespace

bool isWithin(std::string_view document, int maxDepth)
{
    if (document.starts_with(binaryMagic))
        return BinaryDocument(document).isWithin(maxDepth);
    return xmlIsWithin(document, maxDepth);
}

} // namespace brimvale::PropertyListDepth
