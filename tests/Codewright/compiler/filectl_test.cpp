// The driver and the object image: a whole small program built through the compiler's own
// functions (as the grammar's actions call them) and its image checked byte by byte.
#include "compiler_fixture.h"

#include "Codewright/compiler/front_end.h"
#include "support/temp_dir.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace {

using Filectl_Test = Compiler_Core_Test;

// Little-endian builder of the expected bytes.
struct Bytes {
    // Grows in call order; the methods return the object itself, so one chained line can describe
    // a whole instruction or record.
    std::vector<uint8_t> data;
    // Keeps the low eight bits of its argument. The wider writers rely on this cut and pass
    // shifted values without masking them.
    Bytes& u8(uint32_t v) {
        data.push_back(uint8_t(v));
        return *this;
    }
    // Low byte first: 345, which is 0x159, is stored as 59 01.
    Bytes& u16(uint32_t v) { return u8(v).u8(v >> 8); }
    Bytes& u32(uint32_t v) { return u16(v).u16(v >> 16); }
    // Packs the segment from bit 28, the type from bit 16 and the index in the low half, followed
    // by a zero word because no operand here has a displacement. A memory operand thus takes 8
    // bytes.
    Bytes& memory(uint32_t segment, uint32_t type, uint32_t index) {
        return u32(segment << 28 | type << 16 | index).u32(0);
    }
    // The length byte counts the closing zero as well, so "speed" is stored as 6, five characters
    // and 0, seven bytes in all. With a single length byte the text may have at most 254
    // characters.
    Bytes& text(const std::string& s) {
        u8(uint32_t(s.size() + 1));
        for (char c : s) u8(uint8_t(c));
        return u8(0);
    }
};

// int counter; static float speed; extern int shared;
// int twice(int a) { return a * 2; }
// state : 1 { counter = twice(counter); }
Module_Context* build_small_program(const char* source_path = "prog.c") {
    // Begins a new module in place of the one from the fixture's SetUp; the path given here
    // becomes the module's first string and so part of the image bytes.
    begin_module(source_path);
    Expr_Operand counter = declare_test_variable("counter", QMTYPE_INT, STORAGE_FILE);
    declare_test_variable("speed", QMTYPE_FLOAT, STORAGE_STATIC);
    declare_test_variable("shared", QMTYPE_INT, STORAGE_EXTERN);

    // int twice(int a) { return a * 2; }
    add_parameter("a", QMTYPE_INT);
    // The parameter list is picked up while it is still pending, because it is brought into scope
    // only after the function has been declared.
    Identifier_Record* parameters = pending_params();
    reset_locals();
    Function_Entry entry{};
    entry.name = const_cast<char*>("twice");
    entry.return_type = QMTYPE_INT;
    entry.param_list_id = register_param_list();
    // The local entry is just a template. Definition and address are later set on the returned
    // record, which is the one belonging to the module.
    Function_Entry* twice = declare_function(&entry);
    // Has to precede the lookup of "a" below, which finds the parameter through this scope.
    set_parameter_scope(parameters);
    Expr_Operand product =
        binary_expression("*", variable_operand(find_identifier("a")), int_constant(2));
    Code_Block* ret = take_expression_block(product);
    emit_fretacc(ret, ret->result, -locals_size());
    Code_Block* body = new_statement();
    join_statements(body, ret);
    check_return_ok(body, twice->return_type);
    add_statement(body);
    twice->defined = 1;
    // Read after add_statement, which places the block in the module's code; the first body lands
    // at address 0.
    twice->address = body->address;
    reset_locals();

    // state : 1 { counter = twice(counter); }
    reset_locals();
    // The call refers to the function by name, so twice must have been declared by now. Its result
    // stays pending until the assignment below copies it to counter.
    Expr_Operand call = compile_call("twice", add_argument(nullptr, counter));
    Code_Block* statement = take_expression_block(assign_expression(counter, ASSIGN_COPY, call));
    Code_Block* state_body = new_statement();
    join_statements(state_body, statement);
    // The state number sits in the upper 16 bits, so 1 << 16 is state 1. In the image this appears
    // as the bytes 0, 0, 1, 0.
    Module_State* state = define_state(1u << 16, 0, 0);
    EXPECT_TRUE(close_state_body(state_body));
    add_statement(state_body);
    // As with the function, the entry is known only once the body has been added: 45, right behind
    // the 45 bytes of twice.
    state->entry = state_body->address;
    reset_locals();
    return take_module();
}

// Sections follow each other without gaps, so the offsets can be added up: 106 bytes of code, a
// 12-byte state record ending at 118, a 16-byte function record ending at 134, then three 12-byte
// variable records ending at 170. The strings take the other 175 bytes of the 345.
TEST_F(Filectl_Test, ASmallProgramLaysOutItsImageWordForWord) {
    Module_Context* module = build_small_program();
    Object_Image* image = make_object_image(module);
    ASSERT_NE(image, nullptr);
    ASSERT_NE(image->bytes, nullptr);
    EXPECT_EQ(compiler_messages(), nullptr) << "a clean compile has no message list";

    // The opcode stands above the two low bits of the instruction word, and the lowest bit is set
    // where the last operand is memory instead of a constant. MUL with the constant 2 is therefore
    // 18 << 2, and FRETACC with an accumulator is 4 << 2 | 1.
    Bytes code;
    // twice: MUL r1, ARG(4), 2; FRETACC 0, ACC(1); FRET 0
    code.u32(18 << 2).u8(1).memory(ARG, 1, 4).u32(1).u32(2);
    code.u32(4 << 2 | 1).u32(0).memory(ACC, 1, 1);
    code.u32(5 << 2).u32(0);
    // state 1 at 45: QARG LOS(0); GOSUB -65; STACK -4; FPOST r1; MOV LOS(0), ACC(1); FRET 0
    code.u32(8 << 2 | 1).memory(LOS, 1, 0);
    // Jump distances count from the end of the GOSUB. It starts at 45 + 12 = 57 and is 8 bytes
    // long, so reaching twice at 0 takes 0 - 65.
    code.u32(1 << 2).u32(uint32_t(-65));
    // Removes the four bytes of the argument pushed by QARG; the caller cleans up after the call.
    code.u32(9 << 2).u32(uint32_t(-4));
    code.u32(6 << 2).u8(1);
    code.u32(36 << 2 | 1).memory(LOS, 1, 0).memory(ACC, 1, 1);
    code.u32(5 << 2).u32(0);
    ASSERT_EQ(code.data.size(), 106u);

    Bytes expected = code;
    expected.u8(0).u8(0).u16(1).u32(45).u32(0);                         // state 1
    // Names are string numbers in record order, not declaration order: the path is 0 and the eight
    // fixed strings are 1 to 8, so twice gets 9 although counter was declared before it.
    expected.u32(9).u32(0).u8(1).u8(1).u8(0).u8(0).u8(0).u8(0).u16(0);  // twice
    expected.u32(10).u32(0).u16(QMTYPE_INT).u16(0);                     // counter
    expected.u32(11).u32(0).u16(QMTYPE_FLOAT).u16(0);                   // speed
    expected.u32(12).u16(QMTYPE_INT).u16(0).u32(0);                     // shared
    expected.text("prog.c");
    for (int n = 0; n < 8; ++n) expected.text("_-_-_-_-_-_-_-" + std::to_string(n));
    for (const char* s : {"twice", "counter", "speed", "shared"}) expected.text(s);

    const int32_t* w = image->header.Word;
    EXPECT_EQ(w[OFW_VERSION], 1);
    EXPECT_EQ(w[OFW_IMAGE_SIZE], 345);
    EXPECT_EQ(w[OFW_CODE_SIZE], 106);
    EXPECT_EQ(w[OFW_STATE_COUNT], 1);
    EXPECT_EQ(w[OFW_STATE_OFFSET], 106);
    // The data size covers counter and the next word covers speed; the extern variable adds to
    // neither, because it has no storage in this module.
    EXPECT_EQ(w[OFW_DATA_SIZE], 4);
    EXPECT_EQ(w[OFW_SDATA_SIZE], 4);
    EXPECT_EQ(w[OFW_FUNCTION_COUNT], 1);
    EXPECT_EQ(w[OFW_FUNCTION_OFFSET], 118);
    EXPECT_EQ(w[OFW_GLOBAL_OFFSET], 134);
    EXPECT_EQ(w[OFW_INSTANCE_OFFSET], 146);
    EXPECT_EQ(w[OFW_IMPORT_OFFSET], 158);
    EXPECT_EQ(w[OFW_TYPE_COUNT], 0);
    EXPECT_EQ(w[OFW_STRING_COUNT], 13);
    EXPECT_EQ(w[OFW_STRING_OFFSET], 170);
    ASSERT_EQ(expected.data.size(), 345u);
    EXPECT_EQ(std::vector<uint8_t>(image->bytes, image->bytes + 345), expected.data);

    // The runtime's reader takes it as it is.
    std::vector<uint8_t> file(100);
    // In the file, the header's 25 little-endian words come to 100 bytes and stand directly before
    // the image.
    for (int n = 0; n < 25; ++n) Put_U32(file.data() + 4 * n, uint32_t(w[n]));
    file.insert(file.end(), expected.data.begin(), expected.data.end());
    Object_File read;
    std::string error;
    EXPECT_TRUE(Read_Object_File_Bytes(file.data(), file.size(), read, error)) << error;
}

// Compares the parser's path through the compiler with direct calls to the same functions. Equal
// bytes mean equal order too, as string numbers, offsets and addresses all depend on the order of
// the calls.
TEST_F(Filectl_Test, CompiledSourceMatchesTheProgramBuiltThroughTheApi) {
    test_support::Temp_Dir dir;
    std::string source = dir.write("scripts/prog.c",
                                   "int counter;\n"
                                   "static float speed;\n"
                                   "extern int shared;\n"
                                   "int twice(int a) { return a * 2; }\n"
                                   "state : 1 { counter = twice(counter); }\n")
                             .string();
    Compile_Result* result = compile_file(source.c_str());
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(result->messages, nullptr) << result->messages->first->text;
    ASSERT_NE(result->image->bytes, nullptr);
    // Copied out before the second build begins a new module, so the comparison does not depend on
    // the first result staying intact.
    std::vector<uint8_t> compiled(
        result->image->bytes, result->image->bytes + result->image->header.Word[OFW_IMAGE_SIZE]);
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "scripts/prog.txt"))
        << "the listing sits beside the source";

    // Uses the same source path as the compiled file, since the path is stored among the strings
    // and a different one would change the bytes.
    Object_Image* built = make_object_image(build_small_program(source.c_str()));
    std::vector<uint8_t> expected(built->bytes, built->bytes + built->header.Word[OFW_IMAGE_SIZE]);
    EXPECT_EQ(compiled, expected);
}

// The first struct of a module receives type number 6, and its size is the sum of its members: 4
// for the int and 12 for the vector. No variable of the type is needed for the record to appear.
TEST_F(Filectl_Test, StructTypesGetTypeRecords) {
    Struct_Type* s = new_struct_type("Pair");
    add_member(s, add_declarator("a", QMTYPE_INT));
    add_member(s, add_declarator("b", QMTYPE_VECTOR));
    Object_Image* image = make_object_image(take_module());
    ASSERT_NE(image->file, nullptr);
    ASSERT_EQ(image->file->Types.size(), 1u);
    EXPECT_EQ(image->file->Types[0].Type, 6);
    EXPECT_EQ(image->file->Types[0].Size, 16u);
    EXPECT_EQ(image->file->Strings[image->file->Types[0].Name], "Pair");
}

// With no records the strings begin at offset 0, and there are still nine of them: the path and
// the eight fixed ones. A null module gives no image at all.
TEST_F(Filectl_Test, EmptyModuleHasAFullHeader) {
    Object_Image* image = make_object_image(take_module());
    const int32_t* w = image->header.Word;
    EXPECT_EQ(w[OFW_CODE_SIZE], 0);
    EXPECT_EQ(w[OFW_STATE_OFFSET], 0);
    EXPECT_EQ(w[OFW_STRING_OFFSET], 0);
    EXPECT_EQ(w[OFW_STRING_COUNT], 9);
    EXPECT_EQ(make_object_image(nullptr), nullptr);
}

// Replaces the extension of the last path component, or appends one if it has none. The dot in the
// directory name "a.b" must not be mistaken for the start of an extension.
TEST_F(Filectl_Test, ListingSitsBesideTheSource) {
    EXPECT_EQ(listing_path("scripts/unit.c"), "scripts/unit.txt");
    EXPECT_EQ(listing_path("scripts/unit"), "scripts/unit.txt");
    EXPECT_EQ(listing_path("a.b/unit.c"), "a.b/unit.txt");
}

// A failed open is reported through the message list, not through a null result, so callers have
// to look at messages before using the image.
TEST_F(Filectl_Test, MissingSourceGivesMessage28AtLineZero) {
    test_support::Temp_Dir dir;
    std::string source = (dir.path() / "absent.c").string();
    Compile_Result* result = compile_file(source.c_str());
    ASSERT_NE(result, nullptr);
    ASSERT_NE(result->messages, nullptr);
    EXPECT_EQ(result->messages->count, 1);
    EXPECT_EQ(result->messages->first->code, 28);
    EXPECT_EQ(result->messages->first->line, 0);
    EXPECT_EQ(std::string(result->messages->first->text), "Cannot open file \"" + source + "\"");
    EXPECT_NE(result->image, nullptr) << "an image is built even for a failed compile";
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "absent.txt")) << "the listing is opened";
}

// For a source ending in .txt the listing path is the source path itself, and opening it for
// writing would empty the program before it is read. The compile goes on without a listing.
TEST_F(Filectl_Test, SourceNamedLikeItsListingIsKeptAndCompiledWithoutListing) {
    test_support::Temp_Dir dir;
    const std::string text = "int total;\nint f(int a)\n{\n  return a + 1;\n}\n";
    dir.write("unit.txt", text);
    const std::string source = (dir.path() / "unit.txt").string();
    Compile_Result* result = compile_file(source.c_str());
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->messages, nullptr);
    EXPECT_NE(result->image, nullptr);
    EXPECT_EQ(dir.read("unit.txt"), text) << "the source is not overwritten by its listing";
}

// The file is the 100-byte header followed by the 345-byte image, 445 bytes in all, with the image
// size in the header's third word. The old three-byte content must be gone completely.
TEST_F(Filectl_Test, WriteObjectFileReplacesTheTarget) {
    test_support::Temp_Dir dir;
    Compile_Result result{make_object_image(build_small_program()), nullptr};
    std::string path = (dir.path() / "prog.o").string();
    dir.write("prog.o", "old");
    std::string error;
    ASSERT_TRUE(write_object_file(path.c_str(), &result, &error)) << error;
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    ASSERT_EQ(bytes.size(), 445u);
    EXPECT_EQ(Get_U32(bytes.data() + 8), 345u);
    EXPECT_TRUE(std::equal(bytes.begin() + 100, bytes.end(), result.image->bytes));
    std::vector<uint8_t> laid_out(7, 0xEE);  // a reused buffer starts over
    ASSERT_TRUE(Write_Object_File_Bytes(*result.image->file, laid_out, error)) << error;
    EXPECT_EQ(bytes, laid_out) << "the file holds the records' own layout";
    // A result without an image is refused, and a target in a directory that does not exist fails
    // with an error text.
    Compile_Result nothing{nullptr, nullptr};
    EXPECT_FALSE(write_object_file(path.c_str(), &nothing, &error));
    EXPECT_FALSE(
        write_object_file((dir.path() / "no/such/dir/x.o").string().c_str(), &result, &error));
    EXPECT_FALSE(error.empty());
}

TEST_F(Filectl_Test, ExhaustedHeapEndsTheCompileWithOutOfMemory) {
    // Each inner loop ends by the exception when a block of that size no longer fits. Going from
    // large to small blocks uses up the remainders, so that even small requests of the compile
    // below fail.
    for (size_t block : {50000, 1000, 16}) try {
            for (;;) compiler_alloc(block);
        } catch (const Compiler_Heap_Exhausted&) {}
    Compile_Result* result = compile_file("absent-source.c");
    ASSERT_NE(result, nullptr);
    ASSERT_NE(result->messages, nullptr);
    EXPECT_EQ(result->messages->last->code, 16);
    EXPECT_STREQ(result->messages->last->text, "Out Of Memory");
    // The relative source path puts its listing into the working directory, outside any temporary
    // directory, so it is removed by hand.
    std::remove("absent-source.txt");
}

// Defining a name twice keeps one entry, with an int value, and a reset drops it, so a define has
// to be repeated after each reset.
TEST_F(Filectl_Test, ResetForgetsTheDefinesOfTheLastBuild) {
    compiler_define("A");
    compiler_define("A");
    ASSERT_NE(find_define("A"), nullptr);
    EXPECT_EQ(find_define("A")->next, nullptr) << "defined once";
    EXPECT_EQ(find_define("A")->value.type, int32_t(QMTYPE_INT));
    ASSERT_TRUE(compiler_reset());
    EXPECT_EQ(find_define("A"), nullptr);
}

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Many function bodies; the first calls `later`, defined by the last one, and the middle one
// calls `ghost`, which the module does not have.
Module_Context* bodies_with_calls(Function_Entry* later, const Function_Entry* ghost) {
    // The first body's call is emitted 999 bodies before its target has an address, so it cannot
    // be bound when it is added. A null ghost leaves out the call that cannot be bound.
    for (int n = 0; n < 1000; ++n) {
        Code_Block* body = new_statement();
        emit_stack(body, 4);
        if (n == 0) emit_egosub(body, later);
        if (ghost && n == 500) emit_egosub(body, ghost);
        check_return_ok(body, QMTYPE_VOID);
        add_statement(body);
        if (n == 999) {
            later->defined = 1;
            later->address = body->address;
        }
    }
    return take_module();
}

// Declares without defining: the zeroed entry leaves defined at 0 until a body is added for it.
// The returned record outlives the local one.
Function_Entry* declare_later() {
    Function_Entry entry{};
    entry.name = const_cast<char*>("later");
    entry.return_type = QMTYPE_VOID;
    return declare_function(&entry);
}

// Builds a module with the listing open, as a compile does, and makes its image; answers that
// listing and the module's code.
struct Listed_Module {
    Module_Context* module;
    std::string listing;
    std::vector<uint8_t> code;
};

Listed_Module build_listed(const test_support::Temp_Dir& dir,
                           const std::function<Module_Context*()>& build) {
    const std::filesystem::path path = dir.path() / "built.txt";
    // Opened before build runs, since blocks are rendered for the listing as they are added. It is
    // closed and reset to null before the file is read back, so that all output is on disk and
    // later code does not write to a closed file.
    Listing_File = std::fopen(path.string().c_str(), "w");
    Module_Context* module = build();
    Object_Image* image = make_object_image(module);
    std::fclose(Listing_File);
    Listing_File = nullptr;
    std::vector<uint8_t> code(image->bytes, image->bytes + image->header.Word[OFW_CODE_SIZE]);
    return {module, read_file(path), code};
}

// The listing of the finished module by walking its blocks, and its code by walking them.
Listed_Module walked(const test_support::Temp_Dir& dir, Module_Context* module) {
    reset_codegen();  // forgets what was encoded and rendered as the blocks were added
    const std::filesystem::path path = dir.path() / "walked.txt";
    Listing_File = std::fopen(path.string().c_str(), "w");
    list_module(module);
    std::fclose(Listing_File);
    Listing_File = nullptr;
    // Sized by the module's own code size, which Prelink fills by walking the blocks.
    std::vector<uint8_t> code(size_t(module->code_size));
    Prelink(module, code.data(), code.size());
    return {module, read_file(path), code};
}

// Code is encoded and listed while bodies are added, and a walk over the finished blocks must give
// the same result. The small program has a call whose target is already known, and the second
// module one whose target comes last.
TEST_F(Filectl_Test, CodeEncodedAndListedAsBodiesAreAddedIsTheWalkedCode) {
    test_support::Temp_Dir dir;
    Listed_Module small = build_listed(dir, [] { return build_small_program(); });
    EXPECT_NE(small.listing.find("GOSUB reladdr="), std::string::npos);
    EXPECT_NE(small.listing.find("DO2 State 1"), std::string::npos);
    Listed_Module small_walked = walked(dir, small.module);
    EXPECT_EQ(small.listing, small_walked.listing);
    EXPECT_EQ(small.code, small_walked.code);

    // A call bound only once the module is complete is listed and encoded as bound.
    Listed_Module forward =
        build_listed(dir, [] { return bodies_with_calls(declare_later(), nullptr); });
    EXPECT_NE(forward.listing.find("GOSUB reladdr="), std::string::npos);
    EXPECT_EQ(forward.listing.find("EGOSUB"), std::string::npos);
    Listed_Module forward_walked = walked(dir, forward.module);
    EXPECT_EQ(forward.listing, forward_walked.listing);
    EXPECT_EQ(forward.code, forward_walked.code);
}

TEST_F(Filectl_Test, ACallWhoseCalleeMovesAfterItIsListedAsFinallyBound) {
    test_support::Temp_Dir dir;
    // The callee is defined before the call and defined again after it, which moves it.
    Listed_Module moved = build_listed(dir, [] {
        Function_Entry* later = declare_later();
        Code_Block* bodies[3];
        for (Code_Block*& body : bodies) {
            body = new_statement();
            emit_stack(body, 4);
            if (&body == &bodies[1]) emit_egosub(body, later);
            check_return_ok(body, QMTYPE_VOID);
            add_statement(body);
            // The first and third bodies both define the callee, so its address changes from 0 to
            // 40 after the call in the middle body has been emitted.
            if (&body != &bodies[1]) {
                later->defined = 1;
                later->address = body->address;
            }
        }
        return take_module();
    });
    Listed_Module moved_walked = walked(dir, moved.module);
    EXPECT_EQ(moved.listing, moved_walked.listing);
    EXPECT_EQ(moved.code, moved_walked.code);
    // A body is STACK and FRET, 8 bytes each, and the middle one has an 8-byte GOSUB between them.
    // It starts at 16, its GOSUB ends at 32 and the third body starts at 40, so the final distance
    // is 8; the first definition would have given -32.
    EXPECT_NE(moved.listing.find("GOSUB reladdr=8\n"), std::string::npos) << moved.listing;
}

TEST_F(Filectl_Test, ACallPrelinkCannotBindFailsTheListingAsBefore) {
    test_support::Temp_Dir dir;
    Function_Entry ghost{};  // no function of the module: Prelink reports it
    // An id given by hand, without declare_function, so the module has no such record. The local
    // stays alive through the second walk below, which meets the same call again.
    ghost.id = 9;
    Listed_Module failed =
        build_listed(dir, [&] { return bodies_with_calls(declare_later(), &ghost); });
    EXPECT_EQ(failed.listing.find("Statement"), std::string::npos);
    EXPECT_NE(failed.listing.find("Compilation Aborted."), std::string::npos);
    // Checked before the walk, because walking prelinks the same call a second time.
    EXPECT_EQ(message_codes(), std::vector<int32_t>{17});
    Listed_Module failed_walked = walked(dir, failed.module);
    EXPECT_EQ(failed.listing, failed_walked.listing);
    EXPECT_EQ(failed.code, failed_walked.code);
}

TEST_F(Filectl_Test, BlocksAddedWithoutAListingAreListedByWalkingThem) {
    test_support::Temp_Dir dir;
    Module_Context* module = build_small_program();  // no listing open while it is built
    const std::filesystem::path path = dir.path() / "late.txt";
    Listing_File = std::fopen(path.string().c_str(), "w");
    // Nothing was rendered while the blocks were added, so the listing has to be produced here
    // from the finished module.
    make_object_image(module);
    std::fclose(Listing_File);
    Listing_File = nullptr;
    EXPECT_NE(read_file(path).find("DO2 State 1"), std::string::npos);
    EXPECT_EQ(read_file(path), walked(dir, module).listing);
}

}  // namespace
