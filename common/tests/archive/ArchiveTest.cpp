/*
 * Tests the archive by writing objects and scalars into a write archive, comparing its buffer with
 * bytes built by Bytes, then reading the bytes back. Each object is written as a new-class header
 * or a tag, then its data. Repeated classes and objects become back references, and a 16-bit index
 * escapes to a 32-bit form when large. FailureOf and LoadFailure turn a thrown CArchiveException
 * into its cause, so table-driven cases can state which cause a malformed stream must raise. The
 * tree tests use CTestNode, whose parent and arm references let objects be created at a reference
 * and owned later.
 */
#include "archive/ByteWriter.h"
#include "archive/TestNode.h"
#include "common/archive/Archive.h"
#include "common/types/LeverArm.h"
#include "common/types/Position.h"

#include "TestNames.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace archivetest {

// Registered under a name but not creatable: only known at run time.
class CTestAbstract : public Metier::CObjetMetier {
    DECLARE_DYNAMIC_CLASS(CTestAbstract)
};
// Reading this name as a new class must raise badClass in the failure table below.
IMPLEMENT_DYNAMIC_CLASS(CTestAbstract, Metier::CObjetMetier)

} // namespace archivetest

namespace {

using namespace archivetest;
using Metier_Positioning::CLeverArm;
using Metier_Positioning::CPosition;
using Persistance::CArchive;
using Persistance::CArchiveException;
using Persistance::CObject;

// The bytes a CLeverArm writes after its class tag: two 32-bit ones, the same pair that opens Node
// below, then x, y and z as doubles.
Bytes LeverArmData(double x, double y, double z) { return Bytes().i32(1).i32(1).f64(x).f64(y).f64(z); }

// Returns none when the action throws nothing; exceptions of other types are not caught and reach
// the test.
CArchiveException::Cause FailureOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const CArchiveException& e) {
        return e.m_cause;
    }
    return CArchiveException::none;
}

// The archive gets a file name and is read for one owned T; the result is dropped when the lambda
// ends, so only the cause matters.
template <class T>
CArchiveException::Cause LoadFailure(const std::string& bytes) {
    return FailureOf([&] {
        CArchive ar(bytes, "file.dat");
        auto object = ar.ReadOwnedObject<T>();
    });
}

// A first object of a class is preceded by the class header, with no separate object tag.
TEST(Archive, NewObjectOfANewClass) {
    CArchive ar;
    CLeverArm arm(1, 2, 3);
    ar.WriteObject(&arm);
    const std::string expected = Bytes().newClass("CLeverArm").raw(LeverArmData(1, 2, 3).str());
    EXPECT_EQ(ar.GetBuffer(), expected) << Hex(ar.GetBuffer());
}

// Trace: b's class is already index 1, so its tag is 0x8000 plus 1. The null pointer is written as
// 0, and the repeats of b, a and p are their plain indices 3, 2 and 5.
TEST(Archive, ClassTagsAndBackReferences) {
    // Indices: class CLeverArm 1, a 2, b 3, class CPosition 4, p 5.
    CLeverArm a(1, 1, 1), b(2, 2, 2);
    CPosition p(4, 5, 6, 7);
    CArchive ar;
    for (const CObject* o : std::initializer_list<const CObject*>{&a, &b, nullptr, &p, &b, &a, &p})
        ar.WriteObject(o);
    const std::string expected = Bytes()
                                     .newClass("CLeverArm")
                                     .raw(LeverArmData(1, 1, 1).str())
                                     .u16(0x8001)
                                     .raw(LeverArmData(2, 2, 2).str())
                                     .u16(0)
                                     .newClass("CPosition")
                                     .i32(1).i32(1).f64(4).f64(5).f64(6).i32(7)
                                     .u16(3)
                                     .u16(2)
                                     .u16(5);
    // Reading is checked only when the bytes match, since the read-back assumes this exact layout.
    ASSERT_EQ(ar.GetBuffer(), expected) << Hex(ar.GetBuffer());

    CArchive in(ar.GetBuffer(), "");
    auto ra = in.ReadOwnedObject<CLeverArm>();
    auto rb = in.ReadOwnedObject<CLeverArm>();
    EXPECT_EQ(in.ReadReference<CLeverArm>(), nullptr);
    auto rp = in.ReadOwnedObject<CPosition>();
    EXPECT_EQ(in.ReadReference<CLeverArm>(), rb.get());
    // A back reference may be read through a base class of the stored object.
    EXPECT_EQ(in.ReadReference<Metier::CObjetMetier>(), ra.get());
    EXPECT_EQ(in.ReadReference<CPosition>(), rp.get());
    EXPECT_EQ(rb->m_y, 2.0);
    EXPECT_EQ(rp->m_code, 7);
    EXPECT_EQ(in.GetRemaining(), 0u);
}

// 1.0 is the double 0x3FF0000000000000, so little-endian it shows as the low word 0 and then
// 0x3FF00000. The span is written as its 64-bit ticks only.
TEST(Archive, ScalarsAreLittleEndian) {
    CArchive ar;
    ar.WriteByte(0xAB);
    ar.WriteWord(0x1234);
    ar.WriteInt(-2);
    ar.WriteDouble(1.0);
    ar.WriteBool(true);
    ar.WriteBool(false);
    ar.WriteSpan(Outils_Temps::CDateTimeSpan(-10000000, Outils_Temps::CDateTimeSpan::kInvalid));
    const std::string expected =
        Bytes().u8(0xAB).u16(0x1234).i32(-2).u32(0).u32(0x3FF00000).u8(1).u8(0).i64(-10000000);
    ASSERT_EQ(ar.GetBuffer(), expected) << Hex(ar.GetBuffer());

    // One extra byte is appended so that ReadBool can be tried on a value other than 0 or 1.
    CArchive in(Bytes().raw(expected).u8(7).str(), "");
    EXPECT_EQ(in.ReadByte(), 0xAB);
    EXPECT_EQ(in.ReadWord(), 0x1234);
    EXPECT_EQ(in.ReadInt(), -2);
    EXPECT_EQ(in.ReadDouble(), 1.0);
    EXPECT_TRUE(in.ReadBool());
    EXPECT_FALSE(in.ReadBool());
    const Outils_Temps::CDateTimeSpan span = in.ReadSpan();
    EXPECT_EQ(span.GetTicks(), -10000000);
    // The read span reports valid even though the written one was built with kInvalid, since only
    // the ticks travel.
    EXPECT_TRUE(span.IsValid());
    EXPECT_TRUE(in.ReadBool()); // any non-zero byte
}

struct StringCase {
    std::size_t length;
    // Hex prints each byte as two digits and a space, so size / 3 gives the expected prefix length
    // in bytes.
    const char* prefixHex; // expected bytes before the characters
};

// Names each parameterized case by its string length.
void PrintTo(const StringCase& c, std::ostream* os) { *os << "length" << c.length; }

class ArchiveStrings : public testing::TestWithParam<StringCase> {};

TEST_P(ArchiveStrings, LengthPrefixAndRoundTrip) {
    const StringCase& c = GetParam();
    // The letters cycle a to z; the characters are stored as UTF-16, two bytes each, which is why
    // 2 * length is cut off to isolate the prefix.
    std::string text(c.length, 'a');
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char>('a' + i % 26);
    CArchive ar;
    ar.WriteString(text);
    const std::string& bytes = ar.GetBuffer();
    const std::string prefix = Hex(bytes.substr(0, bytes.size() - 2 * c.length));
    EXPECT_EQ(prefix, c.prefixHex);
    EXPECT_EQ(bytes.size() - 2 * c.length, std::string(c.prefixHex).size() / 3);

    CArchive in(bytes, "");
    EXPECT_EQ(in.ReadString(), text);
    EXPECT_EQ(in.GetRemaining(), 0u);
}

// After the FF FE FF marker, lengths below 255 take one byte; otherwise FF is followed by a 16-bit
// length. For example, 255 gives FF then FF 00. The 16-bit values FFFE and FFFF escape to a 32-bit
// length, so 65534 becomes FF FF FF FE FF 00 00, and 70000 = 0x11170 becomes 70 11 01 00.
INSTANTIATE_TEST_SUITE_P(Table, ArchiveStrings,
                         testing::Values(StringCase{0, "FF FE FF 00 "}, StringCase{254, "FF FE FF FE "},
                                         StringCase{255, "FF FE FF FF FF 00 "},
                                         StringCase{65534, "FF FE FF FF FF FF FE FF 00 00 "},
                                         StringCase{65535, "FF FE FF FF FF FF FF FF 00 00 "},
                                         StringCase{70000, "FF FE FF FF FF FF 70 11 01 00 "}));

TEST(Archive, StringsKeepNonAsciiText) {
    // Units: C, a, é, n, space, €, space and the pair's two units make 9.
    const std::string text = "Ca\xC3\xA9n \xE2\x82\xAC \xF0\x9F\x8C\x8A"; // é, €, and one surrogate pair
    CArchive ar;
    ar.WriteString(text);
    // Offset 3 is the one-byte length right after the three-byte marker.
    EXPECT_EQ(ar.GetBuffer().substr(3, 1), std::string(1, '\x09')); // 9 UTF-16 units
    CArchive in(ar.GetBuffer(), "");
    EXPECT_EQ(in.ReadString(), text);
}

// Without the marker the characters are single bytes read as code page 1252 and returned as UTF-8.
// 0xE9 becomes C3 A9 and 0x80 becomes E2 82 AC; the second string uses the FF plus 16-bit length
// form.
TEST(Archive, EightBitStringsWithoutMarkerAreCodePage1252) {
    CArchive in(Bytes().u8(3).raw("a\xE9\x80").u8(0xFF).u16(300).raw(std::string(300, 'x')).str(), "");
    EXPECT_EQ(in.ReadString(), "a\xC3\xA9\xE2\x82\xAC");
    EXPECT_EQ(in.ReadString(), std::string(300, 'x'));
}

// The index 0x7FFF, alone in a 16-bit tag, escapes to a 32-bit index whose top bit marks a class,
// as 0x80007FFF does for class 0x7FFF.
TEST(Archive, BigIndexForm) {
    // Class CObjetMetier is index 1, objects take 2 onwards: fill up to 0x7FFF entries.
    std::vector<std::unique_ptr<Metier::CObjetMetier>> objects;
    CArchive ar;
    // The loop stops at 0x7FFD objects, holding indices 2 to 0x7FFE, so the next new entry is
    // exactly 0x7FFF.
    while (objects.size() + 2 < 0x7FFF) {
        objects.push_back(std::make_unique<Metier::CObjetMetier>());
        ar.WriteObject(objects.back().get());
    }
    const std::size_t before = ar.GetBuffer().size();
    CLeverArm arm1(1, 2, 3), arm2(4, 5, 6);
    ar.WriteObject(objects.back().get()); // index 0x7FFE: still the short form
    ar.WriteObject(&arm1);                // class CLeverArm 0x7FFF, object 0x8000
    ar.WriteObject(&arm2);                // big class tag, object 0x8001
    ar.WriteObject(&arm1);                // big object index
    ar.WriteObject(objects.front().get());
    const std::string expected = Bytes()
                                     .u16(0x7FFE)
                                     .newClass("CLeverArm")
                                     .raw(LeverArmData(1, 2, 3).str())
                                     .u16(0x7FFF)
                                     .u32(0x80007FFF)
                                     .raw(LeverArmData(4, 5, 6).str())
                                     .u16(0x7FFF)
                                     .u32(0x8000)
                                     .u16(2);
    ASSERT_EQ(ar.GetBuffer().substr(before), expected) << Hex(ar.GetBuffer().substr(before));

    CArchive in(ar.GetBuffer(), "");
    std::vector<std::unique_ptr<Metier::CObjetMetier>> read;
    for (std::size_t i = 0; i < objects.size(); ++i)
        read.push_back(in.ReadOwnedObject<Metier::CObjetMetier>());
    // The reads must follow the write order; this reference is the rewrite of the last filler
    // object.
    EXPECT_EQ(in.ReadReference<Metier::CObjetMetier>(), read.back().get());
    auto r1 = in.ReadOwnedObject<CLeverArm>();
    auto r2 = in.ReadOwnedObject<CLeverArm>();
    EXPECT_EQ(r2->m_z, 6.0);
    EXPECT_EQ(in.ReadReference<CLeverArm>(), r1.get());
    EXPECT_EQ(in.ReadReference<Metier::CObjetMetier>(), read.front().get());
}

// root holds a, which has an arm and the child a1, and b; every child's parent points to its
// holder.
CTestNode MakeTree() {
    CTestNode root;
    root.m_name = "root";
    CTestNode* a = root.Add("a");
    a->m_arm = std::make_unique<CLeverArm>(0.5, 0, -1);
    a->Add("a1");
    root.Add("b");
    return root;
}

TEST(Archive, TreeRoundTripResolvesBackPointers) {
    CTestNode root = MakeTree();
    CArchive out("tree.dat");
    out.WriteObject(&root);

    // The read uses the same file name as the write archive.
    CArchive in(out.GetBuffer(), "tree.dat");
    auto back = in.ReadOwnedObject<CTestNode>();
    ASSERT_EQ(back->m_children.size(), 2u);
    EXPECT_EQ(back->m_parent, nullptr);
    const CTestNode& a = *back->m_children[0];
    EXPECT_EQ(a.m_name, "a");
    EXPECT_EQ(a.m_parent, back.get());
    ASSERT_TRUE(a.m_arm);
    EXPECT_EQ(a.m_arm->m_x, 0.5);
    ASSERT_EQ(a.m_children.size(), 1u);
    EXPECT_EQ(a.m_children[0]->m_parent, &a);
    EXPECT_EQ(back->m_children[1]->m_parent, back.get());

    CArchive again;
    again.WriteObject(back.get());
    // Writing the read tree again must give the same bytes, so reading loses nothing that writing
    // records.
    EXPECT_EQ(again.GetBuffer(), out.GetBuffer());
}

// CTestNode writes its two versions, its name, its parent reference, its arm reference (0 for
// none), its child count and then each child. The child's parent is 2, the back index of root.
TEST(Archive, TreeGoldenBytes) {
    CTestNode root;
    root.m_name = "r";
    root.Add("c");
    CArchive out;
    out.WriteObject(&root);
    // Indices: class CTestNode 1, root 2, child 3.
    const std::string expected = Bytes()
                                     .newClass("CTestNode")
                                     .i32(1).i32(1).str16("r").u16(0).u16(0).i32(1)
                                     .u16(0x8001)
                                     .i32(1).i32(1).str16("c").u16(2).u16(0).i32(0);
    EXPECT_EQ(out.GetBuffer(), expected) << Hex(out.GetBuffer());
}

struct FailureCase {
    const char* name;
    std::string bytes;
    CArchiveException::Cause cause;
};

// Uses PrintText so each case name becomes a unique, readable test-name fragment.
void PrintTo(const FailureCase& c, std::ostream* os) { testnames::PrintText(c.name, os); }

class ArchiveFailures : public testing::TestWithParam<FailureCase> {};

TEST_P(ArchiveFailures, RaisesTheCause) {
    const FailureCase& c = GetParam();
    EXPECT_EQ(LoadFailure<CTestNode>(c.bytes), c.cause) << c.name;
}

// Only the opening of a node; each case appends the parent reference, arm reference, child count
// and children itself.
Bytes Node(const char* name) { return Bytes().i32(1).i32(1).str16(name); }

// Only own version 1 and a base version other than 5 pass; versions 0, 2 and base 5 are badSchema.
// An unknown, 64-character, abstract or unrequested class is badClass. Unassigned indices, a class
// index used as an object index or the reverse, a null root, and an object owned twice or by
// itself are badIndex. A length or count past the end is endOfFile. A back-pointer created at a
// reference may still be owned once as a child.
INSTANTIATE_TEST_SUITE_P(
    Table, ArchiveFailures,
    testing::Values(
        FailureCase{"valid", Bytes().newClass("CTestNode").raw(Node("x").str()).u16(0).u16(0).i32(0),
                    CArchiveException::none},
        FailureCase{"own version 2", Bytes().newClass("CTestNode").i32(2).i32(1).str16("x"),
                    CArchiveException::badSchema},
        FailureCase{"own version 0", Bytes().newClass("CTestNode").i32(0).i32(1).str16("x"),
                    CArchiveException::badSchema},
        FailureCase{"base version 5", Bytes().newClass("CTestNode").i32(1).i32(5).str16("x"),
                    CArchiveException::badSchema},
        FailureCase{"class schema 2", Bytes().newClass("CTestNode", 2), CArchiveException::badSchema},
        FailureCase{"unknown class", Bytes().newClass("CNoSuchClass"), CArchiveException::badClass},
        FailureCase{"name of 64", Bytes().newClass(std::string(64, 'C')), CArchiveException::badClass},
        FailureCase{"abstract class", Bytes().newClass("CTestAbstract"), CArchiveException::badClass},
        FailureCase{"unexpected class", Bytes().newClass("CLeverArm").raw(LeverArmData(1, 2, 3).str()),
                    CArchiveException::badClass},
        FailureCase{"child of wrong class",
                    Bytes().newClass("CTestNode").raw(Node("x").str()).u16(0).u16(0).i32(1).newClass("CPosition"),
                    CArchiveException::badClass},
        FailureCase{"back-pointer to an object of wrong class",
                    Bytes().newClass("CTestNode").raw(Node("x").str()).u16(0)
                        .newClass("CLeverArm").raw(LeverArmData(1, 2, 3).str()).i32(1)
                        .newClass("CTestNode").raw(Node("y").str()).u16(4),
                    CArchiveException::badClass},
        FailureCase{"object index not assigned", Bytes().u16(5), CArchiveException::badIndex},
        FailureCase{"class index 0", Bytes().u16(0x8000), CArchiveException::badIndex},
        FailureCase{"class index not assigned", Bytes().u16(0x8003), CArchiveException::badIndex},
        FailureCase{"big class index not assigned", Bytes().u16(0x7FFF).u32(0x80000009), CArchiveException::badIndex},
        FailureCase{"big object index not assigned", Bytes().u16(0x7FFF).u32(0x00000009), CArchiveException::badIndex},
        FailureCase{"object index naming a class",
                    Bytes().newClass("CTestNode").raw(Node("x").str()).u16(1), CArchiveException::badIndex},
        FailureCase{"class index naming an object",
                    Bytes().newClass("CTestNode").raw(Node("x").str()).u16(0).u16(0).i32(1).u16(0x8002),
                    CArchiveException::badIndex},
        FailureCase{"null root", Bytes().u16(0), CArchiveException::badIndex},
        FailureCase{"owned child referenced twice",
                    Bytes().newClass("CTestNode").raw(Node("x").str()).u16(0).u16(0).i32(2)
                        .u16(0x8001).raw(Node("y").str()).u16(2).u16(0).i32(0).u16(3),
                    CArchiveException::badIndex},
        FailureCase{"owner as its own child",
                    Bytes().newClass("CTestNode").raw(Node("x").str()).u16(0).u16(0).i32(1).u16(2),
                    CArchiveException::badIndex},
        FailureCase{"back-pointer owned as a child",
                    Bytes().newClass("CTestNode").raw(Node("x").str())
                        .u16(0x8001).raw(Node("p").str()).u16(0).u16(0).i32(0)
                        .u16(0).i32(1).u16(3),
                    CArchiveException::none},
        FailureCase{"back-pointer owned by two children",
                    Bytes().newClass("CTestNode").raw(Node("x").str()).u16(0).u16(0).i32(2)
                        .u16(0x8001).raw(Node("a").str()).u16(0).u16(0).i32(1)
                            .u16(0x8001).raw(Node("c").str()).u16(2).u16(0).i32(0)
                        .u16(0x8001).raw(Node("b").str()).u16(0).u16(0).i32(1).u16(4),
                    CArchiveException::badIndex},
        FailureCase{"empty stream", std::string(), CArchiveException::endOfFile},
        FailureCase{"string longer than the stream",
                    Bytes().newClass("CTestNode").i32(1).i32(1).u8(0xFF).u16(0xFFFE).u8(0xFF).u16(0xFFFF).u32(0x7FFFFFFF),
                    CArchiveException::endOfFile},
        FailureCase{"64-bit string length",
                    Bytes().newClass("CTestNode").i32(1).i32(1).u8(0xFF).u16(0xFFFE).u8(0xFF).u16(0xFFFF)
                        .u32(0xFFFFFFFF).i64(-1),
                    CArchiveException::endOfFile},
        FailureCase{"count larger than the stream",
                    Bytes().newClass("CTestNode").raw(Node("x").str()).u16(0).u16(0).i32(0x7FFFFFFF),
                    CArchiveException::endOfFile}));

// p, index 3, is created by x's parent reference with no owner and is then taken by x's child
// list; afterwards nothing is left unowned.
TEST(Archive, ObjectCreatedAtAReferenceIsTakenByItsOwnerLater) {
    // Root x; its parent reference creates p; x's child list then takes p.
    CArchive in(Bytes().newClass("CTestNode").raw(Node("x").str())
                    .u16(0x8001).raw(Node("p").str()).u16(0).u16(0).i32(0)
                    .u16(0).i32(1).u16(3).str(), "");
    auto root = in.ReadOwnedObject<CTestNode>();
    ASSERT_EQ(root->m_children.size(), 1u);
    EXPECT_EQ(root->m_parent, root->m_children[0].get());
    EXPECT_TRUE(in.TakeUnowned().empty());
}

TEST(Archive, AnObjectMayBeTakenByAnObjectItContains) {
    // x's parent reference creates p, and p takes x as its child while x is still being
    // read (a channel read inside a sensor is taken by its data file in the same way).
    CArchive in(Bytes().newClass("CTestNode").raw(Node("x").str())
                    .u16(0x8001).raw(Node("p").str()).u16(0).u16(0).i32(1).u16(2)
                    .u16(0).i32(0).str(), "");
    // x belongs to p, so it is read as a plain pointer rather than an owned one.
    CTestNode* x = in.ReadObjectOf<CTestNode>();
    // Hands over p, which holds x; dropping this vector would free x too.
    std::vector<std::unique_ptr<CObject>> unowned = in.TakeUnowned();
    ASSERT_EQ(unowned.size(), 1u); // p, which owns x
    auto* p = static_cast<CTestNode*>(unowned[0].get());
    ASSERT_EQ(p->m_children.size(), 1u);
    EXPECT_EQ(p->m_children[0].get(), x);
    EXPECT_EQ(x->m_parent, p);
}

TEST(Archive, OwnershipCyclesAreRefused) {
    // As above, then x takes p as its child: p already owns x.
    CArchive in(Bytes().newClass("CTestNode").raw(Node("x").str())
                    .u16(0x8001).raw(Node("p").str()).u16(0).u16(0).i32(1).u16(2)
                    .u16(0).i32(1).u16(3).str(), "");
    // Here x's child list refers back to p, index 3, closing the cycle.
    EXPECT_EQ(FailureOf([&] { in.ReadObjectOf<CTestNode>(); }), CArchiveException::badIndex);
}

// The caller receives p through TakeUnowned, because no object in the stream owns it.
TEST(Archive, UnownedObjectsAreHandedOver) {
    // The parent reference creates p and nobody takes it.
    CArchive in(Bytes().newClass("CTestNode").raw(Node("x").str())
                    .u16(0x8001).raw(Node("p").str()).u16(0).u16(0).i32(0)
                    .u16(0).i32(0).str(), "");
    auto root = in.ReadOwnedObject<CTestNode>();
    std::vector<std::unique_ptr<CObject>> unowned = in.TakeUnowned();
    ASSERT_EQ(unowned.size(), 1u);
    EXPECT_EQ(unowned[0].get(), root->m_parent);
    EXPECT_EQ(root->m_parent->m_name, "p");
}

// An archive built on bytes only reads, and a default-constructed one only writes. Each direction
// raises its own cause, for scalars as for objects.
TEST(Archive, ReadOnlyAndWriteOnly) {
    EXPECT_EQ(FailureOf([] {
                  CArchive ar(std::string(8, '\0'), "");
                  ar.WriteInt(1);
              }),
              CArchiveException::readOnly);
    EXPECT_EQ(FailureOf([] {
                  CArchive ar(std::string(8, '\0'), "");
                  CLeverArm arm;
                  ar.WriteObject(&arm);
              }),
              CArchiveException::readOnly);
    EXPECT_EQ(FailureOf([] {
                  CArchive ar;
                  ar.ReadInt();
              }),
              CArchiveException::writeOnly);
    EXPECT_EQ(FailureOf([] {
                  CArchive ar;
                  ar.ReadOwnedObject<CLeverArm>();
              }),
              CArchiveException::writeOnly);
}

// The file name given at construction is kept in the exception, and what() carries both the cause
// text and the class name.
TEST(Archive, ExceptionNamesCauseAndFile) {
    try {
        CArchive ar(Bytes().newClass("CNoSuchClass").str(), "/tmp/params.dat");
        ar.ReadOwnedObject<CObject>();
        FAIL();
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_strFileName, "/tmp/params.dat");
        EXPECT_NE(std::string(e.what()).find("bad class"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("CNoSuchClass"), std::string::npos);
    }
}

// Each node has one child of class index 1, so the nesting depth grows by one per repetition until
// kMaxDepth is exceeded.
TEST(Archive, DeepNestingFailsCleanly) {
    // A chain of nodes nested deeper than the archive accepts.
    Bytes bytes;
    bytes.newClass("CTestNode").raw(Node("n").str()).u16(0).u16(0).i32(1);
    for (int i = 0; i < CArchive::kMaxDepth + 10; ++i)
        bytes.u16(0x8001).raw(Node("n").str()).u16(0).u16(0).i32(1);
    EXPECT_EQ(LoadFailure<CTestNode>(bytes), CArchiveException::genericException);
}

// The 300-character name forces the escaped 16-bit length, and the arm adds a CLeverArm class.
// Every proper prefix, including the empty one, must end in endOfFile, while the full buffer must
// load.
TEST(Archive, EveryTruncationFailsCleanly) {
    CTestNode root = MakeTree();
    root.m_arm = std::make_unique<CLeverArm>(1, 2, 3);
    root.m_children[1]->m_name = std::string(300, 'z');
    CArchive out;
    out.WriteObject(&root);
    const std::string& full = out.GetBuffer();
    for (std::size_t n = 0; n < full.size(); ++n)
        EXPECT_EQ(LoadFailure<CTestNode>(full.substr(0, n)), CArchiveException::endOfFile) << "at " << n;
    EXPECT_EQ(LoadFailure<CTestNode>(full), CArchiveException::none);
}

// Own version 7 makes the first read fail; any later read on the same archive raises
// genericException instead of continuing from a broken position.
TEST(Archive, UseAfterAFailedReadIsRefused) {
    CArchive in(Bytes().newClass("CTestNode").i32(7).i32(1).str16("x").u16(2).str(), "");
    EXPECT_THROW(in.ReadOwnedObject<CTestNode>(), CArchiveException);
    EXPECT_EQ(FailureOf([&] { in.ReadReference<CTestNode>(); }), CArchiveException::genericException);
}

} // namespace
