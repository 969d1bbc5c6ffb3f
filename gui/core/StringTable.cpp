/*
 * Builds the program's text table from the generated entry list and fills inserts in its texts.
 * The constructor strips insert formats as it stores each text, so Find and Get return "%1" rather
 * than "%1!d!". Instance builds the table once on first use. LoadString and FormatMessageText read
 * through it, the latter filling inserts with FormatString.
 */
#include "gui/core/StringTable.h"

namespace Outils_Application {

namespace {

// Every text of texts/*.inc (generated list of includes).
const StringTableEntry kProgramTexts[] = {
#include "gui/core/AllTexts.inc"
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

CStringTable::CStringTable(std::span<const StringTableEntry> entries)
{
    for (const StringTableEntry& entry : entries) {
        // emplace keeps the first text of an id and refuses later ones; a null text is stored as
        // empty.
        if (!m_texts.emplace(entry.id, StripInsertFormats(entry.text ? entry.text : "")).second)
            m_duplicates.push_back(entry.id);
    }
}

const CStringTable& CStringTable::Instance()
{
    static const CStringTable table(kProgramTexts);
    return table;
}

bool CStringTable::Find(int id, std::string& text) const
{
    const auto it = m_texts.find(id);
    if (it == m_texts.end())
        return false;
    text = it->second;
    return true;
}

std::string CStringTable::Get(int id) const
{
    std::string text;
    // Find's result is ignored: a missing id leaves the text empty.
    Find(id, text);
    return text;
}

std::string StripInsertFormats(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        // Only a '%' followed by a digit starts an insert; every other character is just copied.
        if (text[i] != '%' || i + 1 >= text.size() || !IsDigit(text[i + 1]))
            continue;
        std::size_t j = i + 1;
        while (j < text.size() && IsDigit(text[j]))
            out += text[j++];
        // "%n!fmt!": drop the format between the two exclamation marks.
        if (j < text.size() && text[j] == '!') {
            // Without a closing '!' nothing is dropped: "%1!d" stays whole.
            const std::size_t close = text.find('!', j + 1);
            if (close != std::string::npos)
                j = close + 1;
        }
        // One back, so the loop's increment lands just after the insert: in "%1!d! x" it resumes
        // at the space.
        i = j - 1;
    }
    return out;
}

std::string FormatString(const std::string& text, const std::vector<std::string>& arguments)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // One digit only, so "%10" is the first argument followed by "0".
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
            const std::size_t index = static_cast<std::size_t>(text[i + 1] - '1');
            if (index < arguments.size()) {
                out += arguments[index];
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

std::string LoadString(int id) { return CStringTable::Instance().Get(id); }

std::string FormatMessageText(int id, const std::vector<std::string>& arguments)
{
    return FormatString(LoadString(id), arguments);
}

} // namespace Outils_Application
