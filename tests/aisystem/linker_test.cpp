// Linking programs against each other and the built-in table.
#include "aisystem/opcode_table.h"
#include "machine_fixture.h"

namespace {

// The smallest program used here: one 8-byte FRET, which also serves as a valid function body at
// code offset 0.
Code_Builder Just_Return() {
    Code_Builder b;
    b.Op(Opcode::FRET).Word(0);
    return b;
}

// The importer refers to both names by table index 0. Linking turns those indices into addresses
// inside the exporter: its data base + 8 for the global, and its code base + 0 for the function.
TEST(Linker, TwoProgramsBindImportsAndCallsAcrossEachOther) {
    Machine_Fixture m;
    Program_Source exporter(Just_Return());
    exporter.Defines("Helper", 0).Global("Shared", 8, QMTYPE_INT);
    Code_Builder code;
    code.Op(Opcode::MOV, VARIANT_VC).Mem(EXS, QMTYPE_INT, 0).Int(5);  // 0
    code.Op(Opcode::EGOSUB).Word(0);                                  // 20
    code.Op(Opcode::FRET).Word(0);
    Program_Source importer(code);
    importer.Import("Shared", QMTYPE_INT).Calls("Helper");
    Script* b = m.Add("EXPORTER", exporter);
    Script* a = m.Add("IMPORTER", importer);
    Link_Report report = m.Link();
    EXPECT_TRUE(report.ok());
    EXPECT_TRUE(a->linked);
    EXPECT_TRUE(b->linked);
    const Program_Tables& t = *a->Data->Tables;
    EXPECT_EQ(t.Imports[0].Address, b->Data->Data_Segment->Base + 8);
    EXPECT_EQ(t.Functions[0].Address, b->Data->Code_Base());
    EXPECT_EQ(t.Functions[0].Defined, 1);
    EXPECT_EQ(t.Functions[0].C_Function, 0);
    EXPECT_EQ(Get_U32(a->Data->Code->Data + 24), b->Data->Code_Base());  // EGOSUB operand
    // Linking overwrites the instruction word itself, so it can't be compared with the encoded
    // one. Linked_Variant maps the new word back to its table row, which must be the row found
    // from a freshly packed EGOSUB.
    EXPECT_EQ(Linked_Variant(Get_U32(a->Data->Code->Data + 20)),
              Find_Opcode_Variant(Make_Instruction_Word(Opcode::EGOSUB, VARIANT_VC)));
    // Running the importer writes the exporter's global through the import.
    ASSERT_EQ(m.Run(a), Run_Outcome::Ended);
    EXPECT_EQ(Machine_Fixture::Get_Int(b, 8), 5);
}

// Count sits at offset 0 in the first program and 4 in the second, and each has its own code base,
// so the addresses show which exporter won. Load order decides, which makes the order of the Add
// calls part of the test.
TEST(Linker, ThreeProgramsBindEachNameToTheFirstLoadedExporter) {
    Machine_Fixture m;
    Program_Source first(Just_Return());
    first.Global("Count", 0, QMTYPE_INT).Defines("Work", 0);
    Program_Source second(Just_Return());
    second.Global("Count", 4, QMTYPE_INT).Defines("Work", 0);
    Program_Source user(Just_Return());
    user.Import("Count", QMTYPE_FLOAT).Calls("Work");  // looked up without regard to type
    Script* a = m.Add("FIRST", first);
    m.Add("SECOND", second);
    Script* c = m.Add("USER", user);
    EXPECT_TRUE(m.Link().ok());
    EXPECT_EQ(c->Data->Tables->Imports[0].Address, a->Data->Data_Segment->Base);
    EXPECT_EQ(c->Data->Tables->Functions[0].Address, a->Data->Code_Base());
}

// Ghost is missing both as an import and as a call, and Nowhere is missing from two programs, yet
// each appears once. Optional passes 1 as the third argument of Calls, which keeps it out of the
// errors.
TEST(Linker, UnresolvedNamesAreReportedOncePerName) {
    Machine_Fixture m;
    Program_Source p(Just_Return());
    p.Import("Ghost", QMTYPE_INT).Calls("Ghost").Calls("Nowhere", 1).Calls("Optional", 0, 1);
    Program_Source q(Just_Return());
    q.Calls("Nowhere", 1);
    Script* s = m.Add("P", p);
    m.Add("Q", q);
    Link_Report report = m.Link();
    EXPECT_EQ(report.errors, (std::vector<std::string>{"Ghost", "Nowhere"}));
    // Still marked linked: an unbound call or import keeps the address 0 and aborts if used.
    EXPECT_TRUE(s->linked);
    EXPECT_EQ(s->Data->Tables->Imports[0].Address, 0u);
}

TEST(Linker, AProgramThatFailedToLoadIsALinkErrorForThatModule) {
    Machine_Fixture m;
    m.Add("GOOD", Program_Source(Just_Return()));
    // Load_And_Add still hands back a Script when loading fails, so success has to be read from
    // Is_Loaded.
    Script* missing = m.Load_And_Add("MISSING.O");
    EXPECT_FALSE(missing->Is_Loaded());
    m.manager->Failed_Modules.push_back("BROKEN.O: not a script object file");
    Link_Report report = m.Link();
    EXPECT_FALSE(report.ok());
    // The comparison is ordered: Failed_Modules entries come first, word for word, then the
    // scripts that aren't loaded, even though the failed entry was pushed last here.
    EXPECT_EQ(report.errors, (std::vector<std::string>{"BROKEN.O: not a script object file",
                                                       "MISSING.O: not loaded"}));
    EXPECT_FALSE(missing->linked);
}

TEST(Linker, StringConstantsAreRemappedExactlyOnce) {
    Machine_Fixture m;
    // Interned before the program, so module and master indices differ.
    int32_t master = m.manager->Add_Master_String("hello");
    Code_Builder code;
    code.Op(Opcode::QARG, VARIANT_VC).Str(1);
    code.Op(Opcode::FRET).Word(0);
    Program_Source p(code);
    // The QARG above was emitted with string index 1 before the string was registered, so this
    // ties the two together.
    ASSERT_EQ(p.String("hello"), 1u);
    Script* s = m.Add("P", p);
    EXPECT_TRUE(m.Link().ok());
    // The string index lies at byte 8, after the instruction word and the constant's type tag.
    EXPECT_EQ(Get_U32(s->Data->Code->Data + 8), uint32_t(master));
    s->linked = 1;
    EXPECT_TRUE(m.Link().ok());  // linking a linked program changes nothing
    EXPECT_EQ(Get_U32(s->Data->Code->Data + 8), uint32_t(master));
    EXPECT_EQ(m.manager->String_Relinking, 0);
}

// The copy is created after Link has run and no second Link follows, so its linked state must come
// from loading. The name "p.o" finds the program added as "P", whatever the case.
TEST(Linker, ASharingCopyIsLinkedAtLoadAndRunsTheThreadedCode) {
    Machine_Fixture m;
    Code_Builder code;
    code.Op(Opcode::MOV, VARIANT_VC).Mem(LOS, QMTYPE_INT, 0).Int(9);
    code.Op(Opcode::FRET).Word(0);
    Script* first = m.Add("P", Program_Source(code));
    ASSERT_TRUE(m.Link().ok());
    Script* copy = new Script("p.o");
    ASSERT_EQ(copy->Load_Into(m.manager), 1);
    EXPECT_EQ(copy->linked, 1);
    EXPECT_EQ(copy->Data->Code, first->Data->Code);
    EXPECT_EQ(m.Run(copy), Run_Outcome::Ended);
    // The copy's run is visible through the first script, so the two share global storage as well
    // as code.
    EXPECT_EQ(Machine_Fixture::Get_Int(first, 0), 9);
    // The test made this script itself, so it gives it up here through Release and not with
    // delete.
    copy->Release();
}

TEST(Linker, CodeThatCannotBeThreadedLeavesTheProgramUnlinked) {
    Machine_Fixture m;
    Script* s = m.Add("P", Program_Source(Just_Return()));
    // Patched after Add, so the program loads with good code and the bad word is first met by
    // Link. 0x2000 is bit 13, which lies above the type pair and isn't allowed in an instruction
    // word.
    Put_U32(s->Data->Code->Data, Make_Instruction_Word(Opcode::NOP, VARIANT_VC) | 0x2000);
    Link_Report report = m.Link();
    ASSERT_EQ(report.errors.size(), 1u);
    EXPECT_EQ(report.errors[0], "P.O: malformed code at offset 0");
    EXPECT_FALSE(s->linked);
}

// Lookup goes by opcode and variant; the type pair doesn't matter, as ADD with pair 9 shows.
// Unassigned opcodes and variants an opcode lacks both give null.
TEST(Linker, FindOpcodeVariantFollowsTheTable) {
    EXPECT_EQ(Find_Opcode_Variant(Make_Instruction_Word(Opcode::SWITCH, VARIANT_VC)), nullptr);
    EXPECT_NE(Find_Opcode_Variant(Make_Instruction_Word(Opcode::SWITCH, VARIANT_VV)), nullptr);
    EXPECT_EQ(Find_Opcode_Variant(Make_Instruction_Word(Opcode::NOP, VARIANT_VV)), nullptr);
    EXPECT_EQ(Find_Opcode_Variant(11u << 2), nullptr);
    EXPECT_EQ(Find_Opcode_Variant(14u << 2), nullptr);
    EXPECT_EQ(Find_Opcode_Variant(38u << 2), nullptr);
    EXPECT_EQ(Find_Opcode_Variant(Make_Instruction_Word(Opcode::ADD, VARIANT_VV, 9))->kind,
              VARIANT_KIND_VV);
    // NOP and LOCK_STACK share one handler.
    EXPECT_EQ(Find_Opcode_Variant(0)->handler,
              Find_Opcode_Variant(Make_Instruction_Word(Opcode::LOCK_STACK, VARIANT_VC))->handler);
    int variants = 0;
    // Every slot, unassigned opcodes included, must point to a list closed by VARIANT_KIND_END, or
    // this walk would run off it.
    for (uint32_t op = 0; op < _DO2C_OP_LAST; ++op)
        for (const Opcode_Variant* v = Opcode_Table[op]; v->kind != VARIANT_KIND_END; ++v)
            ++variants;
    // 60 rows: 24 opcodes with both a VC and a VV row, SWITCH with VV alone, and 11 more with a
    // single row. Adding or dropping a row means changing this sum.
    EXPECT_EQ(variants, 11 + 1 + 24 * 2);
}

}  // namespace
