#include "engine/logs/KalfusTempLog.h"

#include "platform/TempFile.h"

#include <cstdio>

namespace Application_Kalfus {

CKalfusTempLog::~CKalfusTempLog()
{
    m_file.Close();
    if (!m_path.empty())
        std::remove(m_path.c_str());
}

bool CKalfusTempLog::EnsureOpen()
{
    if (m_file.IsOpen())
        return true;
    if (!m_path.empty())
        return false; // closed after a failure: the log is over
    std::string path;
    if (!platform::CreateTempFile(platform::TempDirectory(), "LST", path))
        return false;
    m_path = path;
    m_size = 0;
    return m_file.Open(m_path, platform::CFile::Mode::CreateReadWrite);
}

bool CKalfusTempLog::Append(const void* data, std::size_t size)
{
    if (!EnsureOpen())
        return false;
    if (!m_file.WriteAt(m_size, data, size))
        return false;
    m_size += static_cast<std::int64_t>(size);
    return true;
}

bool CKalfusTempLog::ReadExact(std::int64_t offset, void* data, std::size_t size) const
{
    if (!m_file.IsOpen() || offset < 0 || offset + static_cast<std::int64_t>(size) > m_size)
        return false;
    return m_file.ReadAt(offset, data, size) == static_cast<std::int64_t>(size);
}

void CKalfusTempLog::CloseFile()
{
    m_file.Close();
}

} // namespace Application_Kalfus
