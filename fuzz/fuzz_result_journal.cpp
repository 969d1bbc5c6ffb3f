#include "model/run/ResultJournal.h"

#include <cstdint>
#include <string>

// A lock file's text read as a run's journal: whatever it holds, a journal that reads back is
// written again the same.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    Metier_Velmar::SResultJournal journal;
    if (Metier_Velmar::ParseResultJournal(text, journal) != Metier_Velmar::EJournalText::ours)
        return 0;
    Metier_Velmar::SResultJournal again;
    const std::string written = Metier_Velmar::FormatResultJournal(journal);
    if (Metier_Velmar::ParseResultJournal(written, again) != Metier_Velmar::EJournalText::ours ||
        Metier_Velmar::FormatResultJournal(again) != written)
        __builtin_trap();
    return 0;
}
