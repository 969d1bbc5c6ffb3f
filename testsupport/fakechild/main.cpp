// The fake child: runs the script file named by FAKECHILD_SCRIPT, one command a line:
//
//   argv FILE        writes its arguments to FILE, one a line
//   fds FILE         writes the numbers of its open descriptors to FILE, one a line
//   out TEXT         TEXT and a line feed on standard output
//   raw TEXT         TEXT without line feed; \n \r \t \0 \\ and \xHH are escapes
//   progress N       N lines "progress V", V rising to 100
//   err N            N bytes on standard error
//   errtext TEXT     TEXT and a line feed on standard error
//   write FILE TEXT  FILE (a path without blanks) created or replaced, holding TEXT
//   stdin FILE       from now on reads standard input on a thread: each line goes to FILE as
//                    it came (nothing is obeyed, "stop" included)
//   await WORD       waits until the stdin reader has seen WORD or the end of its input
//   sleep MS         sleeps
//   hang             never ends by itself
//   signal N         raises signal N
//   ignore N         ignores signal N from now on
//   exit N           ends with exit code N
//
// Without a script, or at its end, it ends with exit code 0.

#include "common/console/WordSplitter.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <iostream>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

void WriteAllTo(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            return;
        done += static_cast<std::size_t>(n);
    }
}

std::string Unescape(const std::string& text)
{
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 >= text.size()) {
            bytes.push_back(text[i]);
            continue;
        }
        const char c = text[++i];
        switch (c) {
        case 'n': bytes.push_back('\n'); break;
        case 'r': bytes.push_back('\r'); break;
        case 't': bytes.push_back('\t'); break;
        case '0': bytes.push_back('\0'); break;
        case 'x':
            if (i + 2 < text.size()) {
                bytes.push_back(static_cast<char>(std::strtol(text.substr(i + 1, 2).c_str(), nullptr, 16)));
                i += 2;
            }
            break;
        default: bytes.push_back(c); break;
        }
    }
    return bytes;
}

// Standard input, read on its own thread.
struct StdinReader {
    std::mutex mutex;
    std::condition_variable changed;
    std::set<std::string> seen;
    bool ended = false;

    void Run(const std::string& file)
    {
        std::ofstream out(file, std::ios::app);
        std::string line;
        while (std::getline(std::cin, line)) {
            std::vector<std::string> words;
            Application::SplitCommandLine(line, words);
            std::lock_guard lock(mutex);
            out << line << '\n';
            out.flush();
            seen.insert(words.begin(), words.end());
            changed.notify_all();
        }
        std::lock_guard lock(mutex);
        ended = true;
        changed.notify_all();
    }

    void Await(const std::string& word)
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return ended || seen.count(word) != 0; });
    }
};

} // namespace

int main(int argc, char** argv)
{
    const char* scriptPath = std::getenv("FAKECHILD_SCRIPT");
    if (scriptPath == nullptr)
        return 0;
    // Read whole first: the script file is closed before any command runs.
    std::vector<std::string> lines;
    {
        std::ifstream script(scriptPath);
        for (std::string line; std::getline(script, line);)
            lines.push_back(line);
    }
    static StdinReader reader;
    for (const std::string& line : lines) {
        const std::size_t blank = line.find(' ');
        const std::string command = line.substr(0, blank);
        const std::string argument = blank == std::string::npos ? std::string() : line.substr(blank + 1);
        if (command == "argv") {
            std::ofstream out(argument);
            for (int i = 0; i < argc; ++i)
                out << argv[i] << '\n';
        } else if (command == "fds") {
            // Listed before the output file is opened, so that it does not count.
            std::vector<int> fds;
            if (DIR* dir = ::opendir("/proc/self/fd")) {
                while (const dirent* entry = ::readdir(dir)) {
                    if (entry->d_name[0] != '.' && std::atoi(entry->d_name) != ::dirfd(dir))
                        fds.push_back(std::atoi(entry->d_name));
                }
                ::closedir(dir);
            }
            std::sort(fds.begin(), fds.end());
            std::ofstream out(argument);
            for (const int fd : fds)
                out << fd << '\n';
        } else if (command == "out") {
            WriteAllTo(1, argument + "\n");
        } else if (command == "raw") {
            WriteAllTo(1, Unescape(argument));
        } else if (command == "progress") {
            const long count = std::atol(argument.c_str());
            std::string burst;
            for (long i = 1; i <= count; ++i) {
                char text[64];
                std::snprintf(text, sizeof text, "progress %.6f\n", 100.0 * static_cast<double>(i) / count);
                burst += text;
                if (burst.size() >= 65536 || i == count) {
                    WriteAllTo(1, burst);
                    burst.clear();
                }
            }
        } else if (command == "err") {
            const long count = std::atol(argument.c_str());
            const std::string block(4096, 'e');
            for (long left = count; left > 0; left -= static_cast<long>(block.size()))
                WriteAllTo(2, block.substr(0, static_cast<std::size_t>(std::min<long>(left, block.size()))));
        } else if (command == "errtext") {
            WriteAllTo(2, argument + "\n");
        } else if (command == "write") {
            const std::size_t space = argument.find(' ');
            std::ofstream out(argument.substr(0, space), std::ios::binary | std::ios::trunc);
            if (space != std::string::npos)
                out << argument.substr(space + 1);
        } else if (command == "stdin") {
            std::thread([file = argument] { reader.Run(file); }).detach();
        } else if (command == "await") {
            reader.Await(argument);
        } else if (command == "sleep") {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::atol(argument.c_str())));
        } else if (command == "hang") {
            for (;;)
                ::pause();
        } else if (command == "ignore") {
            std::signal(std::atoi(argument.c_str()), SIG_IGN);
        } else if (command == "signal") {
            std::raise(std::atoi(argument.c_str()));
        } else if (command == "exit") {
            std::_Exit(std::atoi(argument.c_str()));
        }
    }
    std::_Exit(0);
}
