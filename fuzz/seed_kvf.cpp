// Writes small well-formed input packet files into the folder given as argument, as fuzz seeds.
#include "testsupport/kvf/KvfFixtures.h"

#include <string>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    const std::string folder = argv[1];
    using testsupport::MakeDatedPayload;
    // Four entries whose first members alternate between 0 and 4 and whose payloads differ in both
    // MakeDatedPayload arguments, so two kinds of record interleave.
    bool ok = testsupport::WriteVelinFixture(folder + "/interleaved.velin", {{0, MakeDatedPayload(40, 1)},
                                                                              {4, MakeDatedPayload(55, 2)},
                                                                              {0, MakeDatedPayload(40, 3)},
                                                                              {4, MakeDatedPayload(55, 4)}});
    // A file with no entries at all, for the empty case.
    ok = testsupport::WriteVelinFixture(folder + "/empty.velin", {}) && ok;
    ok = testsupport::WriteVelinFixture(folder + "/one.velin", {{12, MakeDatedPayload(20, 7)}}) && ok;
    // Returns 1 when any fixture failed to write, and 2 earlier for wrong usage.
    return ok ? 0 : 1;
}
