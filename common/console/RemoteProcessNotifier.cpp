/*
 * Turns words into one notification line and writes it on standard output; both SendLine forms go
 * through FormatLine.
 */
#include "common/console/RemoteProcessNotifier.h"

#include <cstdio>

namespace Communication_Processus {

std::string CRemoteProcessNotifier::FormatLine(const std::vector<std::string>& words)
{
    std::string line;
    bool first = true;
    for (std::string word : words) {
        for (char& c : word) {
            if (c == '\r' || c == '\n')
                c = ' ';
        }
        // Only words holding a blank or tab are quoted; a quote in any other word is written as it
        // is.
        if (word.find_first_of(" \t") != std::string::npos) {
            std::string quoted = "\"";
            for (const char c : word) {
                if (c == '"')
                    quoted += '"';
                quoted += c;
            }
            quoted += '"';
            word = std::move(quoted);
        }
        if (!first && !word.empty())
            line += ' ';
        line += word;
        first = false;
    }
    return line;
}

int CRemoteProcessNotifier::SendLine(int count, const char* const* words)
{
    std::vector<std::string> list;
    // A null array gives a line with no words; a null entry counts as an empty word.
    for (int i = 0; i < count && words != nullptr; ++i)
        list.emplace_back(words[i] != nullptr ? words[i] : "");
    return SendLine(list);
}

int CRemoteProcessNotifier::SendLine(const std::vector<std::string>& words)
{
    const std::string line = FormatLine(words) + "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
    return 0;
}

} // namespace Communication_Processus
