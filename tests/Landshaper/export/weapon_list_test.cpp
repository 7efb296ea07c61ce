// The weapon master list: names after "Geometry_File" in file order, places matched ignoring
// case, a missing list, and the list's capacity.
#include "Landshaper/export/weapon_list.h"

#include <gtest/gtest.h>

#include "export_folders.h"
#include "support/scripted_ui.h"

namespace {

TEST(Weapon_List, PlacesOfTheListedNames) {
    ASSERT_EQ(Read_Weapon_List(export_test::Fixture_Path("Allwpns.lst").c_str()), 3u);
    struct Case {
        const char* name;
        std::optional<int32_t> place;
    };
    // The place is optional because 0 is a real place, that of rocket.wpn, and cannot also mean
    // "not listed".
    const Case cases[] = {
        {"rocket.wpn", 0},
        {"laser.wpn", 1},
        {"LASER.WPN", 1},
        {"Mortar.Wpn", 2},
        {"cannon.wpn", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Find_In_Weapon_List(c.name), c.place) << c.name;
        // Weapon_List_Index gives 0 for an unlisted name, the same as for the first weapon. A
        // caller that must tell them apart needs Find_In_Weapon_List.
        EXPECT_EQ(Weapon_List_Index(c.name), c.place.value_or(0)) << c.name;
    }
}

TEST(Weapon_List, MissingListHoldsNoName) {
    // The list is shared by the whole program. It is filled first to show that a failed read
    // empties it and leaves no old names behind.
    Read_Weapon_List(export_test::Fixture_Path("Allwpns.lst").c_str());
    EXPECT_EQ(Read_Weapon_List("no-such-dir/Allwpns.lst"), 0u);
    EXPECT_EQ(Find_In_Weapon_List("laser.wpn"), std::nullopt);
    EXPECT_EQ(Weapon_List_Index("laser.wpn"), 0);
}

TEST(Weapon_List, OnlyTheWordAfterGeometryFileCounts) {
    export_test::Export_Folders folders;
    // The keyword is matched in any case, and its name may stand several lines below it. a.wpn and
    // second.wpn do not follow a keyword and are passed over. The last keyword has no name after
    // it but still adds an empty one, so the count is 3.
    auto path = folders.Dir.write("list.lst",
                                  "Header { a.wpn } geometry_file first.wpn second.wpn\n"
                                  "GEOMETRY_FILE\n\n   third.wpn Geometry_File");
    ASSERT_EQ(Read_Weapon_List(path.c_str()), 3u);
    EXPECT_EQ(Weapon_List_Names, (std::vector<std::string>{"first.wpn", "third.wpn", ""}));
}

TEST(Weapon_List, NamesBeyondTheCapacityAreReportedOnce) {
    export_test::Export_Folders folders;
    std::string text;
    // Two names too many, w2048 and w2049, to show that one box covers them all. The last name
    // kept is w2047, at place 2047.
    for (uint32_t i = 0; i < WEAPON_LIST_CAPACITY + 2; ++i)
        text += "Geometry_File w" + std::to_string(i) + ".wpn\n";
    auto path = folders.Dir.write("Allwpns.lst", text);
    test_support::Scripted_Ui ui;
    EXPECT_EQ(Read_Weapon_List(path.c_str()), WEAPON_LIST_CAPACITY);
    EXPECT_EQ(Find_In_Weapon_List("w2047.wpn"), 2047);
    EXPECT_EQ(Find_In_Weapon_List("w2048.wpn"), std::nullopt);
    ASSERT_EQ(ui->Boxes().size(), 1u);
    EXPECT_EQ(ui->Boxes()[0].text,
              path.string() + " lists more than 2048 weapons; the rest are ignored.");
}

}  // namespace
