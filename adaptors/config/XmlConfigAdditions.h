#pragma once

#include "common/config/XmlConfigFile.h"
#include "common/config/XmlConfigValue.h"

#include <cstdint>
#include <string>

// What the windowed program adds to the configuration classes: saving the document and
// typed setters and getters of values. Setters change the current document only; nothing
// reaches the disk before Save. Each setter returns the value so that calls can be chained.
namespace Application {

// Writes the current document to path, indented, with a UTF-8 declaration that has
// standalone set. The file is written beside the target and renamed over it, so a failed
// save leaves the previous file whole. False when the file cannot be written; the document
// in memory is unchanged either way.
bool Save(const CXmlConfigFile& file, const std::string& path);

std::string GetString(const CXmlConfigValue& value);
std::string GetText(const CXmlConfigValue& value);
CXmlConfigValue& SetString(CXmlConfigValue& value, const std::string& text);
CXmlConfigValue& SetText(CXmlConfigValue& value, const std::string& text);

// As GetLong.
std::int32_t GetInt(const CXmlConfigValue& value);
CXmlConfigValue& SetInt(CXmlConfigValue& value, std::int32_t number);
CXmlConfigValue& SetUInt(CXmlConfigValue& value, std::uint32_t number);
// "true" or "false".
CXmlConfigValue& SetBool(CXmlConfigValue& value, bool flag);

// The text's only character; else the default text's first character; else '?'.
char32_t GetChar(const CXmlConfigValue& value);
CXmlConfigValue& SetChar(CXmlConfigValue& value, char32_t c);

// Six decimals when they hold the number exactly ("0.500000"), otherwise the shortest text
// that reads back to the same double ("1e-07").
CXmlConfigValue& SetDouble(CXmlConfigValue& value, double number);
float GetFloat(const CXmlConfigValue& value);

// 32-bit ARGB from eight hexadecimal digits ("FF780000": opaque dark red); a text that is
// not hexadecimal gives the default text's colour.
std::uint32_t GetColor(const CXmlConfigValue& value);

} // namespace Application
