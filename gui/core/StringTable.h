#pragma once

#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace Outils_Application {

// One text of the program's string table.
struct StringTableEntry {
    int id;
    const char* text;
};

// The windowed program's texts by id (messages, labels, filters). The program's table is
// built from the files texts/*.inc of this folder, each a list of `{id, "text"},` lines,
// so that every part of the program keeps its own texts. Inserts written "%1!d!" (a
// number's format) are kept as plain "%1".
class CStringTable {
public:
    // Later entries with an id already present are refused and listed by DuplicateIds.
    explicit CStringTable(std::span<const StringTableEntry> entries);

    // The program's table.
    static const CStringTable& Instance();

    // True and the text when the id is in the table.
    bool Find(int id, std::string& text) const;
    // The text, or an empty text when the id is not in the table.
    std::string Get(int id) const;
    std::size_t Size() const { return m_texts.size(); }
    const std::vector<int>& DuplicateIds() const { return m_duplicates; }

private:
    std::unordered_map<int, std::string> m_texts;
    std::vector<int> m_duplicates;
};

// "%1!d!" and the like become "%1".
std::string StripInsertFormats(const std::string& text);

// `text` with "%1" to "%9" replaced by the arguments (in one pass: an argument's own
// "%n" stays as it is); an insert without its argument stays as written.
std::string FormatString(const std::string& text, const std::vector<std::string>& arguments);

// The program's text of `id`, empty when absent.
std::string LoadString(int id);
// The program's text of `id` with its inserts filled.
std::string FormatMessageText(int id, const std::vector<std::string>& arguments);

} // namespace Outils_Application
