// The records of the world file read and written through a world document: placed objects,
// paths and team configurations.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Landshaper/control_point_marker.h"
#include "Landshaper/world_document.h"
#include "Landshaper/world_path.h"
#include "objects/unit.h"
#include "render/light.h"
#include "support/memory_file.h"
#include "util/text_file.h"
#include "world_file_fixture.h"

namespace {

using test_support::World_File_Test;

// Works one level below the world file tests: a text is read straight into a World_Document,
// without putting it into the view, so single records and their counts can be checked before a
// world takes them over.
class World_Records_Test : public World_File_Test {
protected:
    // Each call replaces the document, and with it the one an earlier result refers to. Checks on
    // the first document must therefore be finished before the next Read.
    World_Document& Read(const std::string& text) {
        document = std::make_unique<World_Document>();
        Text_File file;
        file.Open_Text(text);
        document->Read(file);
        return *document;
    }
    std::string Written(World_Document& d) {
        return test_support::Written_Text([&](FILE* file) { d.Write(file); });
    }
    // Writes through the current document, so the unit should come from the latest Read.
    std::string Written_Object(Unit* unit) {
        return test_support::Written_Text(
            [&](FILE* file) { document->Write_Placed_Object(file, unit); });
    }
    std::string Written_Path(World_Path* path) {
        return test_support::Written_Text([&](FILE* file) { document->Write_Path(file, path); });
    }
    // The text inside must end with a line break, so that the closing brace stands on its own
    // line.
    static std::string Object(const std::string& inside) {
        return "Object_Header\n{\n" + inside + "}\n";
    }
    // The smallest definition used here: a kind and a file, with no team, so tests can see what an
    // object gets by default.
    static constexpr const char* Tower =
        "  Object_definition_file\n  {\n      Radar_Object\n      tower.stf\n  }\n";

    std::unique_ptr<World_Document> document;
};

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST_F(World_Records_Test, A_Bare_Definition_Stands_At_The_Origin_Unturned_Without_A_Team) {
    World_Document& d = Read(Object(Tower));
    ASSERT_EQ(d.Objects.size(), 1u);
    Unit* unit = d.Objects[0];
    // The expected matrix is built with zero angles at the origin, and all 4 rows of 3 columns are
    // compared: three rows of rotation and one of position.
    Matrix_4x3 expected;
    expected.Set_Euler(0, 0, 0, Vector_3D());
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 3; ++column)
            EXPECT_DOUBLE_EQ(unit->Matrix.m[row][column], expected.m[row][column]);
    EXPECT_EQ(unit->Team, TEAM_NONE);
    EXPECT_EQ(unit->Unit_Type_Token, WORLD_TOKEN_RADAR_OBJECT);
    EXPECT_EQ(unit->Mobile, 0);
}

TEST_F(World_Records_Test, Thirty_Degrees_Read_Back_As_Thirty) {
    World_Document& d =
        Read(Object(std::string(Tower) + "  Object_World_State\n  {\n"
                                         "      Object_position:\t1.5;2.25;-3.125;\n"
                                         "      Object_Rotation:\t30.000;0.000;0.000;\n  }\n"));
    std::string text = Written_Object(d.Objects[0]);
    EXPECT_TRUE(Contains(text, "      Object_position:\t1.500;2.250;-3.125;\n"));
    // The angle goes through the object's rotation and back to degrees. The text has three
    // decimals, so even a result of 29.999 would fail.
    EXPECT_TRUE(Contains(text, "      Object_Rotation:\t30.000;0.000;0.000;\n")) << text;
}

TEST_F(World_Records_Test, Only_A_Name_That_Begins_With_A_Letter_Is_Kept_And_Written) {
    // One name begins with a digit and the other has no first character at all. Neither is kept,
    // and no Object_Name line is written for them.
    for (const char* name : {"9lives", ""}) {
        World_Document& d = Read(Object("  Object_Name:  \"" + std::string(name) + "\"\n" + Tower));
        EXPECT_EQ(d.Objects[0]->Get_AI_Name(), "") << name;
        EXPECT_FALSE(Contains(Written_Object(d.Objects[0]), "Object_Name:")) << name;
    }
    World_Document& d = Read(Object(std::string("  Object_Name:  \"Scout1234\"\n") + Tower));
    // "Scout1234" has nine characters and is cut to the first eight, and the shortened name is
    // what gets saved.
    EXPECT_EQ(d.Objects[0]->Get_AI_Name(), "Scout123");
    EXPECT_TRUE(Contains(Written_Object(d.Objects[0]), "  Object_Name:  \"Scout123\" \n"));
}

TEST_F(World_Records_Test, A_Light_Record_Makes_A_Light_But_Only_Light_Objects_Write_One) {
    // The first line holds the colour as red, green and blue, which is why Green is expected to be
    // 20.
    const std::string light =
        "Light_Information\n {\n 10;20;30;\n 50;0;0;0;\n 45;46;1;\n 0;0;0;\n }\n";
    World_Document& d = Read(Object(Tower + light));
    ASSERT_EQ(d.Lights.size(), 1u);
    EXPECT_EQ(d.Lights[0]->Followed, d.Objects[0]);
    EXPECT_EQ(d.Lights[0]->Green, 20);
    // The radar object does get its light, but its record is written without one, so the light is
    // not carried into a saved world.
    EXPECT_FALSE(Contains(Written(d), "Light_Information"));
    // A light before the definition follows the object all the same.
    World_Document& first = Read(
        Object(light + "  Object_definition_file\n  {\n      Light_Object\n      lamp.stf\n  }\n"));
    ASSERT_EQ(first.Lights.size(), 1u);
    // The light is read before the object has a definition, so the two can be tied together only
    // once the record has supplied both.
    EXPECT_EQ(first.Lights[0]->Followed, first.Objects[0]);
    EXPECT_TRUE(Contains(Written(first), "          10;20;30; \n"));
}

TEST_F(World_Records_Test, A_Composite_Object_Splits_Into_Its_Pieces_And_Writes_Its_Record) {
    World_Document& d = Read(
        "Object_Header\n{\n  Object_Name:  \"Base\"\n  Object_definition_file\n  {\n"
        "      Gomorrah_Object\n      walker.stf\n\t\t Team_3\n  }\n}\n");
    ASSERT_EQ(d.Objects.size(), 1u);
    // The first piece stands for the whole composite: it carries the file name, kind, team and
    // object name that the record is written from. The other pieces are in Extra_Drawn, so they do
    // not become objects of their own.
    Unit* first = d.Objects[0];
    EXPECT_GE(d.Extra_Drawn.size(), 1u);
    EXPECT_STREQ(first->Name, "walker.stf");
    EXPECT_EQ(first->Unit_Type_Token, WORLD_TOKEN_GOMORRAH_OBJECT);
    EXPECT_EQ(first->Team, TEAM_FIRST + 2);
    // The whole document is written here, not just one unit, so the text shows how the composite
    // comes out in a saved world.
    std::string text = Written(d);
    EXPECT_TRUE(
        Contains(text, "      Gomorrah_Object    \n      walker.stf    \n\t\t Team_3\t   \n"));
    EXPECT_TRUE(Contains(text, "  Object_Name:  \"Base\" \n"));
    // A composite without a frame to place yields nothing, and says so.
    dir->write("objects/empty.x", "xof 0302txt 0032\nFrame Root {\n}\n");
    dir->write("objects/bare.stf", "Geometry_Files\n{\n    Model = 1.0 empty.x\n}\n");
    World_Document& none = Read(
        "Object_Header\n{\n  Object_definition_file\n  {\n      Gomorrah_Object\n"
        "      bare.stf\n  }\n}\n");
    // The model file has a frame with nothing in it. No object is made, and the report counts the
    // loss.
    EXPECT_TRUE(none.Objects.empty());
    EXPECT_EQ(none.Report.Objects_Without_Geometry, 1);
}

TEST_F(World_Records_Test, Paths_Write_Their_Points_And_Curves_As_They_Read) {
    World_Document& d = Read(
        "Path\n{\n\tName:\tone.pth\n\tRep_File:\tcntrlpnt.x\n"
        "\tAnchor:\t5.000000,6.000000,7.000000\n\n"
        "\tControl_Point:\t0.000000,0.000000,0.000000\n}\n");
    // The text read above and the text expected below have the same layout, apart from the blank
    // line the writer puts after the closing brace.
    ASSERT_EQ(d.Paths.size(), 1u);
    EXPECT_EQ(d.Paths[0]->Get_Point_Count(), 1);
    EXPECT_EQ(Written_Path(d.Paths[0]),
              "Path\n{\n\tName:\tone.pth\n\tRep_File:\tcntrlpnt.x\n"
              "\tAnchor:\t5.000000,6.000000,7.000000\n\n"
              "\tControl_Point:\t0.000000,0.000000,0.000000\n}\n\n");
    // "Bezier" or "Line" before two points only passes over the next point.
    World_Document& early = Read(
        "Path\n{\n\tName:\tp\n\tLine\n\tControl_Point:\t1,1,1\n"
        "\tControl_Point:\t2,2,2\n\tControl_Point:\t3,3,3\n}\n");
    // "Line" comes before any point, so it makes no curve and the point after it, 1,1,1, is
    // skipped. The points 2,2,2 and 3,3,3 remain, and the path starts at x = 2.
    EXPECT_EQ(early.Paths[0]->Get_Point_Count(), 2);
    EXPECT_TRUE(early.Paths[0]->Get_Curves()->Is_Empty());
    Vector_3D first = Translation_Of(Marker_At(early.Paths[0]->Get_Markers()->Head));
    EXPECT_DOUBLE_EQ(first.x, 2.0);
}

}  // namespace
