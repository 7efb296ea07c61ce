/*
 * Tests the reading of SIX model text in two stages. Six_Decoder turns lines of typed words into
 * little-endian bytes, and the reader takes header, materials and frames from those bytes to build
 * a tree of Model_Node with meshes and key controllers. The helpers put together file text in the
 * same order, since a record has no label and is known by its place alone. A refused file gives a
 * null tree, and a scripted user interface records the message boxes shown on the way.
 */
#include "render/six_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/ui/message_box.h"
#include "render/geometry_resource.h"
#include "render/key_controller.h"
#include "render/key_set.h"
#include "render/six_values.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"
#include "util/fileio.h"

namespace {

// The decoded bytes of one read.
std::vector<uint8_t> Decode(Six_Decoder& decoder, size_t count) {
    // Everything from Position to End is copied, which can be more than count bytes: decoding runs
    // to the end of the line, and a terminating zero follows the values.
    Stream_Cursor cursor = decoder.Read_Six_Values(count);
    return std::vector<uint8_t>(cursor.Position, cursor.End);
}

std::vector<uint8_t> Decode(const std::string& text, size_t count) {
    Six_Decoder decoder(text.data(), text.size());
    return Decode(decoder, count);
}

// Four bytes must exist from offset on, so callers check the size of the vector first.
float Float_At(const std::vector<uint8_t>& bytes, size_t offset) {
    Stream_Cursor cursor(bytes.data() + offset, 4);
    return Read_Float(cursor);
}

TEST(Six_Values, TypedWordsDecodeToLittleEndianBytes) {
    struct Case {
        const char* Text;
        size_t Count;
        std::vector<uint8_t> Bytes;  // the terminator kept after the values last
    };
    // Count is the least number of bytes wanted, and lines are read until it is reached. In the
    // third case three long values make 12 bytes, and the terminator makes 13. Type names work in
    // either case, and -1 as a word becomes ff ff.
    const Case cases[] = {
        {"word 10\n", 2, {0x10, 0x00, 0}},  // integers are hexadecimal
        {"byte ff 7f\n", 2, {0xff, 0x7f, 0}},
        {"long 5, 0 1;\n", 12, {5, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0}},
        {"word -1\n", 2, {0xff, 0xff, 0}},
        {"LONG 0x12345678\n", 4, {0x78, 0x56, 0x34, 0x12, 0}},
        {"garbage before a type 99\nbyte 1\n", 1, {1, 0}},
        {"string \"tex.tga\"\n", 1, {'t', 'e', 'x', '.', 't', 'g', 'a', 0}},
        // The string's terminator is written over by the next value.
        {"string ab byte 7\n", 3, {'a', 'b', 7, 0}},
        // After a string no type is set: the word is passed over.
        {"string ab cd\nbyte 1\n", 3, {'a', 'b', 1, 0}},
        {"string ;\n", 1, {0, 0}},               // an empty string
        {"byte 1;2 3\nbyte 4\n", 2, {1, 4, 0}},  // a ";" ends the line's values
        {"byte 1 ; 2\r\nbyte 5\r\n", 2, {1, 5, 0}},
        {"byte\n1\n2\n", 2, {1, 2, 0}},     // the type holds over line ends
        {"byte 1 2 3\n", 2, {1, 2, 3, 0}},  // the whole line is decoded
    };
    for (const Case& c : cases) EXPECT_EQ(Decode(c.Text, c.Count), c.Bytes) << c.Text;
}

TEST(Six_Values, FloatsSeparatedByCommasAndSpacesEndAtTheSemicolon) {
    // The three floats before the semicolon fill the 12 bytes asked for, and the terminator makes
    // 13. The values 4.0 and 5.0 are left out.
    std::vector<uint8_t> bytes = Decode("float 1.5, -2.25 ,3e2; 4.0 5.0\n", 12);
    ASSERT_EQ(bytes.size(), 13u);
    EXPECT_EQ(Float_At(bytes, 0), 1.5f);
    EXPECT_EQ(Float_At(bytes, 4), -2.25f);
    EXPECT_EQ(Float_At(bytes, 8), 300.0f);
}

TEST(Six_Values, ReadsGoOnFromTheNextLine) {
    std::string text = "long 1 2\nlong 3\nstring name\n";
    Six_Decoder decoder(text.data(), text.size());
    // Four bytes are asked for, but the line gives two long values and a terminator. The next read
    // begins on the following line, so the surplus 2 is lost to it. File text must therefore break
    // its lines where the reader's requests end.
    EXPECT_EQ(Decode(decoder, 4).size(), 9u);  // the first line holds 8 bytes
    EXPECT_EQ(Decode(decoder, 4), (std::vector<uint8_t>{3, 0, 0, 0, 0}));
    EXPECT_EQ(Decode(decoder, 1), (std::vector<uint8_t>{'n', 'a', 'm', 'e', 0}));
    EXPECT_FALSE(decoder.Failed());
    EXPECT_FALSE(decoder.Read_Six_Values(1).Ok());  // the text has ended
    EXPECT_TRUE(decoder.Failed());
}

TEST(Six_Values, OverlongLinesAndWordsThatAreNoNumbersFail) {
    // The word and its space take 5 characters, so 251 digits make a line of 256, one more than a
    // line may hold.
    for (const std::string& text : {"byte " + std::string(251, '1') + "\n",
                                    std::string("float x1\n"), std::string("long zz\n")}) {
        Six_Decoder decoder(text.data(), text.size());
        EXPECT_FALSE(decoder.Read_Six_Values(1).Ok()) << text.substr(0, 20);
    }
    // 255 characters, a carriage return not counted, still make a line.
    std::string longest = "byte " + std::string(250, '1') + "\r\n";
    Six_Decoder decoder(longest.data(), longest.size());
    EXPECT_TRUE(decoder.Read_Six_Values(1).Ok());
}

// The header (version 5 with its flags), then materials and frames.
std::string Header(int version, int materials, int frames, int flags = 0) {
    char text[96];
    // Numbers are written with %x because the decoder takes integers as hexadecimal: a count of 16
    // has to appear as 10.
    std::snprintf(text, sizeof text, "long %x %x %x\n", version, materials, frames);
    std::string header = text;
    // The flags line belongs to version 5 alone. Written for another version, it would be taken
    // for the start of the first material or frame.
    if (version == 5) {
        std::snprintf(text, sizeof text, "long %x\n", flags);
        header += text;
    }
    return header;
}

// A frame record: name, next sibling, first child, translation and the five counts.
std::string Frame(const char* name, int next, int child, const char* translation,
                  const char* counts = "0 0 0 0 0") {
    // The float line is a 4 x 4 matrix by rows, with the translation at the start of the last row.
    // The counts that follow are vertices, normals, texture coordinates, triangles and key sets,
    // and they decide how much data the reader expects after the record.
    char text[256];
    // Sibling and child numbers are cut to 16 bits, so that -1, meaning no link, is printed as
    // ffff and fits a word.
    std::snprintf(text, sizeof text,
                  "string %s\nword 0 %x %x\nfloat 1 0 0 0 0 1 0 0 0 0 1 0 %s 1\nword %s\n", name,
                  next & 0xffff, child & 0xffff, translation, counts);
    return text;
}

// The name padded to its 12 bytes, diffuse, power and specular red, specular green and blue.
const char* const Red_Material =
    "string red byte 0 0 0 0 0 0 0 0 0\n"
    "float 1 0 0 20 0.5 0.25 0\n"
    "string ;\n"
    "long 100\n";

// Four letters and eight zero bytes fill the 12-byte name. The colours are deliberately not white,
// so the test can see that a texture name makes the reader replace them.
const char* const Textured_Material =
    "string skin byte 0 0 0 0 0 0 0 0\n"
    "float 0.5 0.5 0.5 8 0 0 0\n"
    "string skin.tga\n"
    "long 1\n";

// A textured triangle with normals, texture coordinates and one transform key set, the root
// of a child frame.
std::string Body_Frame(const char* triangle = "word 1 0 2 1\n") {
    // The data blocks must follow the order of the counts. A triangle is a material number and
    // three vertex numbers, so the default uses material 1 with vertices 0, 2 and 1. The child
    // number 1 needs a second frame after this one.
    return Frame("body", -1, 1, "10 20 30", "3 3 3 1 1") +
           "float 0 0 0\nfloat 1 0 0\nfloat 0 0 1\n"  // vertices
           "float 0 1 0\nfloat 0 1 0\nfloat 0 1 0\n"  // normals
           "float 0 0, 1 0, 0 1\n" +                  // texture coordinates
           triangle +
           // A transform set: times 0..3, two rotation keys, one scale, two positions.
           "float 0 3 word 2 1 2\n"
           "float 0 0 0 0 1\nfloat 3 0 0.7071 0 0.7071\n"
           "float 0 1 1 1\n"
           "float 0 0 0 0\nfloat 3 1 2 3\n";
}

std::string Sample_File(int version = 5) {
    std::string text = Header(version, 2, 2) + Red_Material;
    if (version >= 4) text += "long 0\n";  // texture key sets
    text += Textured_Material;
    // From version 4 on, a material is followed by its number of texture key sets. Each set gives
    // flags, two times and a key count, then its keys as a time and four values. The second set
    // here is empty.
    if (version >= 4)
        text +=
            "long 2\n"
            "long 6 float 0 2 word 2\nfloat 0 1 2 3 4\nfloat 2 5 6 7 8\n"
            "long 0 float 0 0 word 0\n";
    text += Body_Frame() + Frame("arm", -1, -1, "0 1 0");
    return text;
}

// Reads on construction and frees the tree when it goes out of scope, including the null tree of a
// refused file. The scripted interface lives only during the constructor, so its boxes are copied
// out first. It must not be copied itself, as both copies would free the same tree.
struct Six_Read {
    Model_Node* Tree = nullptr;
    std::vector<Headless_Box> Boxes;
    explicit Six_Read(const std::string& text, const char* name = "model.six") {
        test_support::Scripted_Ui ui;
        Tree = Read_Six_Text(text.data(), text.size(), name);
        Boxes = ui->Boxes();
    }
    ~Six_Read() { Free_Six_Tree(Tree); }
};

TEST(Six_Reader, AVersionFiveFileWithoutMaterialsUsesTheDefaultOne) {
    Six_Read read(Header(5, 0, 1) + Frame("only", -1, -1, "0 0 0"));
    ASSERT_NE(read.Tree, nullptr);
    EXPECT_TRUE(read.Boxes.empty());
    EXPECT_STREQ(read.Tree->Name, "only");
    EXPECT_EQ(read.Tree->Kind, MODEL_NODE_FRAME);
    EXPECT_EQ(read.Tree->Geometry, nullptr);  // no vertices: a node without mesh
    EXPECT_EQ(read.Tree->Next, nullptr);
    EXPECT_EQ(read.Tree->Child, nullptr);

    // The triangle names material 0 although the header counts none, and gets the default
    // material. Its Kind_Flags are 0, unlike those of materials read from a file.
    Six_Read one_triangle(Header(5, 0, 1) + Frame("t", -1, -1, "0 0 0", "3 0 0 1 0") +
                          "float 0 0 0 1 0 0 0 0 1\nword 0 0 2 1\n");
    ASSERT_NE(one_triangle.Tree, nullptr);
    Material* standard = one_triangle.Tree->Geometry->Polygons->Surface;
    EXPECT_EQ(standard->Power, 50.0f);
    EXPECT_EQ(standard->Kind_Flags, 0u);
}

TEST(Six_Reader, MaterialsFramesMeshesAndKeysReadAsWritten) {
    Six_Read read(Sample_File());
    ASSERT_NE(read.Tree, nullptr);
    EXPECT_TRUE(read.Boxes.empty());
    Model_Node* body = read.Tree;
    EXPECT_STREQ(body->Name, "body");
    EXPECT_EQ(body->Matrix.m[3][0], 10);  // taken unchanged, not rebuilt
    EXPECT_EQ(body->Matrix.m[3][2], 30);
    ASSERT_NE(body->Child, nullptr);
    EXPECT_STREQ(body->Child->Name, "arm");
    EXPECT_EQ(body->Child->Matrix.m[3][1], 1);

    Mesh* mesh = body->Geometry;
    ASSERT_NE(mesh, nullptr);
    EXPECT_STREQ(mesh->Name, "body");
    EXPECT_EQ(mesh->Vertex_Count(), 3);
    EXPECT_EQ(mesh->Normal_Count(), 3);
    EXPECT_EQ(mesh->Texture_Coord_Count(), 3);
    EXPECT_EQ(mesh->Texture_Coords[0][2].v, 1);
    EXPECT_TRUE(mesh->Mesh_Flags & MESH_SINGLE_MATERIAL);
    // The point (0.5, 0, 0.5) is the square root of 0.5 away from all three vertices, and the
    // expected radius is that distance enlarged by 5 per cent.
    EXPECT_NEAR(mesh->Radius, 1.05 * std::sqrt(0.5), 1e-6);  // bounds computed
    ASSERT_EQ(mesh->Polygon_Count, 1);
    Polygon* triangle = mesh->Polygons;
    ASSERT_EQ(triangle->Corner_Count, 3);
    // The file lists vertices 0, 2, 1, so corner 1 is vertex 2. Normals go by vertex number, while
    // texture coordinates go by corner, giving 3 x 0 + 1 = 1.
    EXPECT_EQ(triangle->Corners[1].Vertex, 2);
    EXPECT_EQ(triangle->Corners[1].Normal, 2);
    EXPECT_EQ(triangle->Corners[1].Texture_Coord, 1);  // 3 x triangle + corner
    EXPECT_NEAR(triangle->B, 0.9999999, 1e-6);         // the plane from the corners

    Material* skin = triangle->Surface;
    EXPECT_STREQ(skin->Name, "skin");
    EXPECT_STREQ(skin->Texture_File_Name, "skin.tga");
    EXPECT_EQ(skin->Diffuse[0], 1.0f);  // textured: white whatever the file says
    EXPECT_EQ(skin->Specular[2], 1.0f);
    EXPECT_EQ(skin->Power, 8.0f);
    EXPECT_EQ(skin->Kind_Flags, 3u);  // as read, and bit 1 on every SIX material
    // One triangle uses this material, so a higher count would mean the reader had kept a
    // reference of its own after returning.
    EXPECT_EQ(skin->Get_Ref(), 1u);
    EXPECT_EQ(skin->Texture_Key_Count, 2);
    auto* texture = dynamic_cast<Texture_Controller*>(skin->Texture_Keys);
    ASSERT_NE(texture, nullptr);
    // The controller points straight at the material's own animation values, so it must not be
    // used after the material is gone.
    EXPECT_EQ(texture->Target, skin->Texture_Animation);
    ASSERT_EQ(texture->List->Count(), 2);
    auto* set = dynamic_cast<Texture_Key_Set*>(texture->List->Get(0));
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->Set_Flags, 6);  // texture sets carry their own flags
    EXPECT_EQ(set->End_Time, 2);
    ASSERT_EQ(set->Keys.size(), 2u);
    EXPECT_EQ(set->Keys[1].C4, 8);
    EXPECT_EQ(skin->Texture_Animation[3], 1.0f);

    auto* transform = dynamic_cast<Transform_Controller*>(mesh->Keys);
    ASSERT_NE(transform, nullptr);
    EXPECT_EQ(transform->Target, nullptr);
    ASSERT_EQ(transform->List->Count(), 1);
    auto* keys = dynamic_cast<Transform_Key_Set*>(transform->List->Get(0));
    ASSERT_NE(keys, nullptr);
    // Transform sets have no flags in the text, so the reader gives them KEY_LOOP itself.
    EXPECT_EQ(keys->Set_Flags, KEY_LOOP);
    EXPECT_EQ(keys->End_Time, 3);
    ASSERT_EQ(keys->Rotation_Keys.size(), 2u);
    // A rotation key starts with its time, so in "3 0 0.7071 0 0.7071" the third number is Y.
    EXPECT_NEAR(keys->Rotation_Keys[1].Y, 0.7071, 1e-6);
    EXPECT_EQ(keys->Scale_Keys.size(), 1u);
    ASSERT_EQ(keys->Position_Keys.size(), 2u);
    EXPECT_EQ(keys->Position_Keys[1].Z, 3);
}

TEST(Six_Reader, TheRedMaterialKeepsItsColoursAndOlderVersionsHaveNoTextureKeys) {
    // These are the three accepted versions. Version 3 has no texture key counts; leaving them in
    // would shift everything read after the first material.
    for (int version : {3, 4, 5}) {
        std::string text = Header(version, 2, 1) + Red_Material;
        if (version >= 4) text += "long 0\n";
        text += Textured_Material;
        if (version >= 4) text += "long 0\n";
        text += Frame("t", -1, -1, "0 0 0", "3 0 0 2 0") +
                "float 0 0 0 1 0 0 0 0 1\nword 0 0 2 1 1 0 1 2\n";
        Six_Read read(text);
        ASSERT_NE(read.Tree, nullptr) << version;
        Mesh* mesh = read.Tree->Geometry;
        EXPECT_FALSE(mesh->Mesh_Flags & MESH_SINGLE_MATERIAL);  // two materials
        Material* red = mesh->Polygons->Surface;
        EXPECT_STREQ(red->Name, "red");
        EXPECT_EQ(red->Texture_File_Name[0], 0);
        EXPECT_EQ(red->Diffuse[0], 1.0f);
        EXPECT_EQ(red->Diffuse[1], 0.0f);
        EXPECT_EQ(red->Power, 20.0f);
        EXPECT_EQ(red->Specular[0], 20.0f);  // the same float
        EXPECT_EQ(red->Specular[1], 0.5f);
        // The file's 100 is hexadecimal, and the bit added to materials read from a file makes it
        // 0x102.
        EXPECT_EQ(red->Kind_Flags, 0x102u);
        EXPECT_EQ(red->Texture_Keys, nullptr);
        // The second triangle's corners name vertices 0 1 2; its degenerate twin is dropped.
        EXPECT_EQ(mesh->Polygons->Next->Corner_Count, 3);
    }
}

TEST(Six_Reader, MorphKeysWhenTheHeaderSaysSo) {
    // The 4 in the header flags makes the reader take the frame's key sets as morph keys instead
    // of transform keys. Each morph key has a time, its own vertex count and a full list of
    // positions.
    std::string text = Header(5, 0, 1, 4) + Frame("blob", -1, -1, "0 0 0", "3 0 0 1 2") +
                       "float 0 0 0 1 0 0 0 0 1\nword 0 0 2 1\n"
                       "float 0 2 word 2\n"
                       "float 0 long 3\nfloat 0 0 0 1 0 0 0 0 1\n"
                       "float 2 long 3\nfloat 0 1 0 1 1 0 0 1 1\n"
                       "float 0 1 word 0\n";  // a set of no keys is not made
    Six_Read read(text);
    ASSERT_NE(read.Tree, nullptr);
    auto* morph = dynamic_cast<Morph_Controller*>(read.Tree->Geometry->Keys);
    ASSERT_NE(morph, nullptr);
    EXPECT_EQ(morph->Target, nullptr);
    ASSERT_EQ(morph->List->Count(), 2);
    // The empty set still has its place in the list as a null entry, so later sets would keep
    // their numbers. Code that walks the list has to expect null.
    EXPECT_EQ(morph->List->Get(1), nullptr);
    auto* set = dynamic_cast<Morph_Key_Set*>(morph->List->Get(0));
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->Set_Flags, KEY_LOOP);
    ASSERT_EQ(set->Keys.size(), 2u);
    EXPECT_EQ(set->Keys[1].Time, 2);
    ASSERT_EQ(set->Keys[1].Vertices.size(), 3u);
    EXPECT_EQ(set->Keys[1].Vertices[0].y, 1);
}

TEST(Six_Reader, ATransformSetLackingAKindOfKeyIsReadPastButNotMade) {
    // The first set counts one rotation, no scale and one position key. Its keys must still be
    // consumed, or the second set would be read from the wrong place. The second has one of each
    // kind and is made.
    std::string text = Header(5, 0, 1) + Frame("t", -1, -1, "0 0 0", "3 0 0 1 2") +
                       "float 0 0 0 1 0 0 0 0 1\nword 0 0 2 1\n"
                       "float 0 1 word 1 0 1\nfloat 0 0 0 0 1\nfloat 0 5 5 5\n"
                       "float 0 1 word 1 1 1\nfloat 0 0 0 0 1\nfloat 0 1 1 1\nfloat 0 0 0 0\n";
    Six_Read read(text);
    ASSERT_NE(read.Tree, nullptr);
    auto* transform = dynamic_cast<Transform_Controller*>(read.Tree->Geometry->Keys);
    ASSERT_NE(transform, nullptr);
    EXPECT_EQ(transform->List->Get(0), nullptr);
    EXPECT_NE(transform->List->Get(1), nullptr);
}

TEST(Six_Reader, SiblingsAndChildrenAreLinkedByNumber) {
    // Frame 0 has child 2; frame 2 has sibling 1.
    std::string text = Header(5, 0, 3) + Frame("root", -1, 2, "0 0 0") +
                       Frame("second", -1, -1, "0 0 0") + Frame("first", 1, -1, "0 0 0");
    Six_Read read(text);
    // Links count frames from 0 in file order, not tree order. The third frame is therefore the
    // first child, and its sibling number 1 leads back to the frame written before it.
    ASSERT_NE(read.Tree, nullptr);
    ASSERT_NE(read.Tree->Child, nullptr);
    EXPECT_STREQ(read.Tree->Child->Name, "first");
    ASSERT_NE(read.Tree->Child->Next, nullptr);
    EXPECT_STREQ(read.Tree->Child->Next->Name, "second");
}

TEST(Six_Reader, AnOldOrNewVersionAsksForReexport) {
    // These lie just outside the accepted range of 3 to 5. The user is told to export again, a
    // different message from the one for damaged files.
    for (int version : {2, 6}) {
        Six_Read read(Header(version, 0, 1) + Frame("only", -1, -1, "0 0 0"), "ship.six");
        EXPECT_EQ(read.Tree, nullptr);
        ASSERT_EQ(read.Boxes.size(), 1u);
        // The message names the file as the caller passed it, so the name given to the read above
        // has to match.
        EXPECT_EQ(read.Boxes[0].text, "ship.six must be re-exported\nusing K37export version 5.0");
        EXPECT_EQ(read.Boxes[0].caption, "SIX File Error");
        EXPECT_EQ(read.Boxes[0].type & MB_ICONMASK, MB_ICONWARNING);
    }
}

TEST(Six_Reader, TextWithoutAHeaderIsNoSixFileAndSaysNothing) {
    // No word here is a value type, so the decoder finds no bytes for a header. That ends the read
    // quietly, whereas damage found after a valid header is reported.
    Six_Read read("xof 0302txt 0032\nFrame Cube {\n}\n");
    EXPECT_EQ(read.Tree, nullptr);
    EXPECT_TRUE(read.Boxes.empty());
}

TEST(Six_Reader, DamagedFilesAreRefusedAndReported) {
    const std::string frame_prefix = Frame("t", -1, -1, "0 0 0", "3 0 0 1 0");
    const std::string vertices = "float 0 0 0 1 0 0 0 0 1\n";
    // Cutting 30 characters removes the last frame's line of counts, 15 characters long, and part
    // of its matrix. Among the link cases, a frame that is its own sibling would keep a walk
    // through the tree from ending. The triangle count 5556 is hexadecimal for 21846, and their
    // 65538 corners are too many to number in 16 bits.
    const struct {
        const char* What;
        std::string Text;
    } cases[] = {
        {"cut short in a frame", Sample_File().substr(0, Sample_File().size() - 30)},
        {"no frame", Header(5, 0, 0)},
        {"a negative material count", Header(5, -1, 1) + Frame("t", -1, -1, "0 0 0")},
        {"more frames than the limit", Header(5, 0, MODEL_MAX_FRAMES + 1)},
        {"a material number past the list",
         Header(5, 0, 1) + frame_prefix + vertices + "word 1 0 2 1\n"},
        {"a vertex number past the vertices",
         Header(5, 0, 1) + frame_prefix + vertices + "word 0 0 3 1\n"},
        {"a negative vertex count", Header(5, 0, 1) + Frame("t", -1, -1, "0 0 0", "-2 0 0 0 0")},
        {"a frame that is its own sibling",
         Header(5, 0, 2) + Frame("a", -1, 1, "0 0 0") + Frame("b", 1, -1, "0 0 0")},
        {"a child number past the frames", Header(5, 0, 1) + Frame("a", -1, 1, "0 0 0")},
        {"the root named as a child",
         Header(5, 0, 2) + Frame("a", -1, 1, "0 0 0") + Frame("b", -1, 0, "0 0 0")},
        {"a frame no link reaches",
         Header(5, 0, 2) + Frame("a", -1, -1, "0 0 0") + Frame("b", -1, -1, "0 0 0")},
        {"a value that is no number", Header(5, 0, 1) + "string t\nword 0 zz -1\n"},
        {"too many triangles",
         Header(5, 0, 1) + Frame("t", -1, -1, "0 0 0", "3 0 0 5556 0") + vertices},
    };
    for (const auto& c : cases) {
        Six_Read read(c.Text, "bad.six");
        EXPECT_EQ(read.Tree, nullptr) << c.What;
        ASSERT_EQ(read.Boxes.size(), 1u) << c.What;
        // All kinds of damage give the same text as a missing file, so the case name is printed to
        // show which one failed.
        EXPECT_EQ(read.Boxes[0].text, "bad.six not found.") << c.What;
    }
}

TEST(Six_Reader, ShortNormalAndTextureListsAreCompletedWithZeros) {
    // The counts give one normal and two texture coordinates for three vertices and one triangle.
    // Normals are looked up by vertex and coordinates by corner, so both lists must reach three
    // entries for those numbers to stay in range.
    Six_Read read(Header(5, 0, 1) + Frame("t", -1, -1, "0 0 0", "3 1 2 1 0") +
                  "float 0 0 0 1 0 0 0 0 1\nfloat 0 1 0\nfloat 0 0 1 1\nword 0 0 2 1\n");
    ASSERT_NE(read.Tree, nullptr);
    Mesh* mesh = read.Tree->Geometry;
    EXPECT_EQ(mesh->Normal_Count(), 3);
    EXPECT_EQ(mesh->Normals[0].y, 1);
    EXPECT_EQ(mesh->Normals[2].y, 0);
    EXPECT_EQ(mesh->Texture_Coord_Count(), 3);
    EXPECT_EQ(mesh->Texture_Coords[0][1].u, 1);
    EXPECT_EQ(mesh->Texture_Coords[0][2].u, 0);
}

TEST(Six_Reader, TheObjectCacheFallsBackToTheSixReader) {
    test_support::Scripted_Ui ui;
    test_support::Temp_Dir dir;
    dir.write("objects/walker.six", Sample_File());
    std::string objects = (dir.path() / "objects").string() + "/";
    // The path is shared by the whole program and is put in front of file names, so it needs its
    // closing slash. It is emptied at the end to keep later tests from looking in this folder.
    Set_Path_Name(objects.c_str());
    auto* resource = new Geometry_Resource_Six("walker.six");
    ASSERT_NE(resource->Tree, nullptr);
    EXPECT_STREQ(resource->Tree->Name, "body");
    resource->Release();
    EXPECT_TRUE(ui->Boxes().empty());

    // An unreadable file gives null and one box, which shows the bare name without the folder.
    EXPECT_EQ(Read_Six_File("absent.six"), nullptr);
    ASSERT_EQ(ui->Boxes().size(), 1u);
    EXPECT_EQ(ui->Boxes()[0].text, "absent.six not found.");
    Set_Path_Name("");
}

}  // namespace
