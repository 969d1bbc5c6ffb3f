// Writes archive streams into the folder given as argument, as fuzz seeds: stored object
// trees, and the hand-built streams of the archive tests (references taken later, 8-bit
// strings, refused classes).
#include "common/tests/archive/ByteWriter.h"
#include "common/tests/archive/TestNode.h"
#include "common/types/Misalignment.h"
#include "common/types/Position.h"

#include <fstream>
#include <string>

using archivetest::CTestNode;
using archivetest::Bytes;
using Persistance::CArchive;

namespace {

// True only when the stream is still good after the flush, so a failure to open or to write shows
// up here.
bool Save(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out.flush());
}

// The bytes of one node as the hand-built streams write it: two 32-bit values of 1, then the name
// written by str16.
Bytes Node(const char* name) { return Bytes().i32(1).i32(1).str16(name); }

} // namespace

int main(int argc, char** argv)
{
    // Exit code 2 means wrong usage, 1 means at least one seed failed to save, and 0 means all
    // were written.
    if (argc != 2)
        return 2;
    const std::string folder = std::string(argv[1]) + "/";
    bool ok = true;

    CTestNode root;
    root.m_name = "root";
    CTestNode* a = root.Add("a");
    // Only "a" gets a lever arm, so the tree has nodes both with and without one.
    a->m_arm = std::make_unique<Metier_Positioning::CLeverArm>(0.5, 0, -1);
    a->Add("a1");
    // A 300-character name, so the stream holds a name longer than 255 bytes.
    root.Add(std::string(300, 'z'));
    // A name that mixes ASCII with multi-byte UTF-8 sequences.
    root.Add("Ca\xC3\xA9n \xE2\x82\xAC \xF0\x9F\x8C\x8A");
    CArchive tree;
    tree.WriteObject(&root);
    // Once ok is false it stays false, yet every later seed is still attempted.
    ok = Save(folder + "tree", tree.GetBuffer()) && ok;

    Metier_Positioning::CLeverArm arm(1, 2, 3);
    Metier_Positioning::CPosition position(4, 5, 6, 7);
    Metier_Positioning::CMisalignment misalignment;
    CArchive values;
    // The list has a null and writes arm and position twice, so the stream holds repeated objects
    // and a null as well as single ones.
    for (const Persistance::CObject* o : std::initializer_list<const Persistance::CObject*>{
             &arm, &position, nullptr, &misalignment, &arm, &position})
        values.WriteObject(o);
    values.WriteString("text");
    values.WriteInt(3);
    ok = Save(folder + "values", values.GetBuffer()) && ok;

    // Created at a reference, taken by its owner later; taken by an object it contains.
    ok = Save(folder + "taken-later", Bytes().newClass("CTestNode").raw(Node("x").str())
                                          .u16(0x8001).raw(Node("p").str()).u16(0).u16(0).i32(0)
                                          .u16(0).i32(1).u16(3)) && ok;
    // Like taken-later, except that the trailing 16-bit and 32-bit fields come in a different
    // order.
    ok = Save(folder + "taken-inside", Bytes().newClass("CTestNode").raw(Node("x").str())
                                           .u16(0x8001).raw(Node("p").str()).u16(0).u16(0).i32(1).u16(2)
                                           .u16(0).i32(0)) && ok;
    // 8-bit strings: a length of 3 followed by bytes with the high bit set, then 0xFF with a
    // 16-bit length of 300 and that many bytes.
    ok = Save(folder + "strings8", Bytes().u8(3).raw("a\xE9\x80").u8(0xFF).u16(300).raw(std::string(300, 'x'))) && ok;
    // Two 0x7FFF tags, each followed by a 32-bit value; the first value has its top bit set.
    ok = Save(folder + "big-index", Bytes().u16(0x7FFF).u32(0x80000001).u16(0x7FFF).u32(2)) && ok;
    // A class name that no registered class answers to.
    ok = Save(folder + "unknown-class", Bytes().newClass("CNoSuchClass")) && ok;
    return ok ? 0 : 1;
}
