/*
 * Writes the input to a temporary .ini file, then reads one named key and one lookup with empty
 * section and key and a non-empty default.
 */
#include "fuzz/FuzzInput.h"
#include "model/ini/PrivateProfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::CTempInput input(data, size, ".ini");
    if (!input.IsValid())
        return 0;
    (void)Metier_Velmar::GetPrivateProfileString(input.Path(), "General", "Name", "");
    (void)Metier_Velmar::GetPrivateProfileString(input.Path(), "", "", "x");
    return 0;
}
