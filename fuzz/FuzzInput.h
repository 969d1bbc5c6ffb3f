/*
 * CTempInput copies the fuzz input into a fresh file under /tmp and unlinks it on destruction, so
 * that readers which take a path get a real file. SplitLines cuts the bytes at each '\n' into
 * views into the input.
 */
#pragma once

// Helpers shared by the fuzz targets: the input as a temporary file, split into lines.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

namespace fuzz
{

// A file holding the input, removed when it goes out of scope.
class CTempInput
{
public:
    CTempInput(const std::uint8_t* data, std::size_t size, const char* suffix = "")
    {
        // mkstemp replaces the XXXXXX in place; if it fails, m_path stays empty and IsValid is
        // false.
        char name[] = "/tmp/inertial-fuzz-XXXXXX";
        int fd = mkstemp(name);
        if (fd < 0)
            return;
        std::size_t done = 0;
        while (done < size)
        {
            // write may store fewer bytes than asked, so the loop resumes at done; an error or
            // zero write leaves the file shorter but still in use.
            ssize_t n = write(fd, data + done, size - done);
            if (n <= 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        close(fd);
        m_path = name;
        // The suffix is added by rename once the file is complete; if the rename fails, the file
        // keeps its name without the suffix.
        if (*suffix != '\0')
        {
            std::string renamed = m_path + suffix;
            if (std::rename(m_path.c_str(), renamed.c_str()) == 0)
                m_path = renamed;
        }
    }
    ~CTempInput()
    {
        if (!m_path.empty())
            unlink(m_path.c_str());
    }
    // Not copyable, so only one object unlinks the file.
    CTempInput(const CTempInput&) = delete;
    CTempInput& operator=(const CTempInput&) = delete;

    bool IsValid() const { return !m_path.empty(); }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

inline std::vector<std::string_view> SplitLines(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string_view> lines;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::size_t start = 0;
    // The <= lets a final '\n' add an empty last line: "a\nb\n" gives "a", "b", "". Empty input
    // gives one empty line. The views point into data, which must outlive them.
    while (start <= text.size())
    {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
        {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

} // namespace fuzz
