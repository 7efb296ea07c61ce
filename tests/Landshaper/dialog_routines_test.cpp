// The routines the editor's dialogs share, on a dialog of their controls: the spin step of each
// scroll code, the object-type and team lists with their selections, the object lists of each
// filter and team, and the script list with the chosen name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Landshaper/dialog_routines.h"
#include "Landshaper/main_window.h"
#include "Landshaper/template_controls.h"
#include "Landshaper/world_keywords.h"
#include "aisystem/script.h"
#include "aisystem/script_manager.h"
#include "main_window_fixture.h"
#include "objects/unit.h"
#include "platform/ui/dialog.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"
#include "platform/ui/window.h"
#include "util/directory_cache.h"
#include "util/fileio.h"

namespace {

using Lines = std::vector<std::string>;

// SetUp registers the template under this id and creates the dialog by it, so both calls have to
// use the same number.
constexpr int TEST_DIALOG = 9401;
constexpr int TYPE_LIST = 1226, TEAM_LIST = 1273, OBJECT_LIST = 1269;

// A dialog procedure that answers TRUE to WM_INITDIALOG and 0 to every other message. It touches
// no control, so whatever the lists hold was put there by the routine under test.
INT_PTR Quiet_Proc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

class Dialog_Routines : public test_support::Main_Window_Test {
protected:
    // The base fixture comes first because its window becomes the dialog's owner, and the template
    // has to be registered before a dialog can be created from its id.
    void SetUp() override {
        Main_Window_Test::SetUp();
        Register_Dialog_Template(
            {TEST_DIALOG,
             "Routines",
             {Combo(TYPE_LIST), Combo(TEAM_LIST), List(OBJECT_LIST), Combo(IDC_SCRIPT_LIST)}});
        dialog = Create_Dialog_Param(TEST_DIALOG, window, Quiet_Proc, 0);
        ASSERT_NE(dialog, nullptr);
    }
    // The reverse of SetUp: the dialog goes before the base fixture takes down the window that
    // owns it.
    void TearDown() override {
        Destroy_Window(dialog);
        Main_Window_Test::TearDown();
    }
    // Reads the list back from the control, line by line from the top, so a test sees order and
    // duplicates as well as content.
    Lines Lines_Of(int id) const {
        Lines lines;
        for (int i = 0; i < List_Get_Count(dialog, id); ++i)
            lines.push_back(List_Get_Text(dialog, id, i));
        return lines;
    }
    // A negative index means that nothing is selected. It gives "(none)" and not an empty text,
    // because a list can hold a line without text, as the type list does at index 38.
    std::string Selected(int id) const {
        int line = List_Get_Cur_Sel(dialog, id);
        return line < 0 ? "(none)" : List_Get_Text(dialog, id, line);
    }
    // The index goes on unchecked, so this is for a list that is known to have a selection.
    LPARAM Selected_Data(int id) const {
        return List_Get_Item_Data(dialog, id, List_Get_Cur_Sel(dialog, id));
    }
    // Adds a unit to the world's unit list, at (x, 0, 0) with the given team and type. The list
    // takes its own reference and the constructor's is released, so the returned pointer is
    // borrowed from the list. A caller that stores it elsewhere has to add a reference.
    Unit* Place(double x, Keyword_Token team, Keyword_Token type = WORLD_TOKEN_REGULAR_OBJECT) {
        Set_Path_Name(Object_Directory->Directory());
        auto* unit = new Unit("tower.stf", 0, nullptr, 0);
        unit->Matrix.m[3][0] = x;
        unit->Team = team;
        unit->Unit_Type_Token = type;
        Append_With_Reference(terrain_view->Unit_List, unit);
        unit->Release();
        return unit;
    }

    HWND dialog = nullptr;
};

TEST(Spin_Step, Only_The_Two_Arrows_Step) {
    // The code is the low word of the parameter. The high word, 77 here, is the scroll position
    // and must not reach the result: SB_LINEUP gives 1 with it, not 77.
    for (auto [code, step] : std::vector<std::pair<unsigned, int>>{{SB_LINEUP, 1},
                                                                   {SB_LINEDOWN, -1},
                                                                   {SB_PAGEUP, 0},
                                                                   {SB_PAGEDOWN, 0},
                                                                   {SB_THUMBTRACK, 0},
                                                                   {SB_THUMBPOSITION, 0},
                                                                   {SB_ENDSCROLL, 0}})
        EXPECT_EQ(Spin_Step(MAKEWPARAM(code, 77)), step) << code;
}

TEST_F(Dialog_Routines, The_Type_List_Offers_43_Types_With_Their_Tokens) {
    Fill_Type_List(dialog, TYPE_LIST);
    Lines types = Lines_Of(TYPE_LIST);
    ASSERT_EQ(types.size(), 43u);
    EXPECT_EQ(types[0], "Regular_Object");
    EXPECT_EQ(types[22], "Light_Object");
    EXPECT_EQ(types[37], "Plane_NoColl");
    EXPECT_EQ(types[38], "") << "token 347 has no keyword";
    // The line without text still carries its token, so a choice has to be read from the item data
    // and not from the text.
    EXPECT_EQ(List_Get_Item_Data(dialog, TYPE_LIST, 38), 347);
    EXPECT_EQ(types[42], "Object_NoColl");
    EXPECT_EQ(std::count(types.begin(), types.end(), "Laser_Fence_Object"), 0);
    EXPECT_EQ(List_Get_Item_Data(dialog, TYPE_LIST, 22), WORLD_TOKEN_LIGHT_OBJECT);
    // No object was selected before this fill, and the first line is then the choice.
    EXPECT_EQ(Selected(TYPE_LIST), "Regular_Object");

    // With a selected object its type is chosen; filled again, the list has no duplicates.
    Selected_Object = Place(0, WORLD_TOKEN_TEAM_1, WORLD_TOKEN_GUARD_TOWER_OBJECT);
    // Place hands back a pointer that belongs to the unit list, so the global selection gets a
    // reference of its own.
    Selected_Object->Add_Ref();
    Fill_Type_List_For(dialog, TYPE_LIST);
    EXPECT_EQ(Lines_Of(TYPE_LIST).size(), 43u);
    EXPECT_EQ(Selected(TYPE_LIST), "GuardTower_Object");
}

TEST_F(Dialog_Routines, The_Team_List_Selects_The_Objects_Team_Giving_Team_0_No_Team) {
    Fill_Team_List(dialog, TEAM_LIST);
    EXPECT_EQ(Lines_Of(TEAM_LIST), (Lines{"No_Team", "Team_1", "Team_2", "Team_3", "Team_4"}));
    EXPECT_EQ(Selected_Data(TEAM_LIST), WORLD_TOKEN_NO_TEAM);
    // The item data is the team's token, not its line: the fifth line, index 4, holds 103.
    EXPECT_EQ(List_Get_Item_Data(dialog, TEAM_LIST, 4), 103);

    // Team 0 is none of the listed tokens. Filling the list writes WORLD_TOKEN_NO_TEAM into the
    // unit itself, so this routine can change the selected object as well as the dialog.
    Unit* unit = Place(0, 0);
    Selected_Object = unit;
    unit->Add_Ref();
    Fill_Team_List(dialog, TEAM_LIST);
    EXPECT_EQ(unit->Team, WORLD_TOKEN_NO_TEAM);
    EXPECT_EQ(Selected(TEAM_LIST), "No_Team");
    unit->Set_Team(WORLD_TOKEN_TEAM_3);
    Fill_Team_List(dialog, TEAM_LIST);
    EXPECT_EQ(Lines_Of(TEAM_LIST).size(), 5u);
    EXPECT_EQ(Selected(TEAM_LIST), "Team_3");
    // The team passed in decides here, although the selected object is still on Team_3.
    Fill_Team_List_With(dialog, TEAM_LIST, WORLD_TOKEN_TEAM_2);
    EXPECT_EQ(Selected(TEAM_LIST), "Team_2");
}

TEST_F(Dialog_Routines, Object_Lists_Show_Each_Filter_For_A_Team_Or_Every_Team) {
    Unit* first = Place(1, WORLD_TOKEN_TEAM_2);
    first->Set_AI_Name("Scout");
    first->User_Controlled = 1;
    Unit* second = Place(2.5, WORLD_TOKEN_TEAM_1, WORLD_TOKEN_LIGHT_OBJECT);
    // A name that begins with a digit does not count as an AI name, so the filter by AI name lists
    // "Scout" alone.
    second->Set_AI_Name("9lives");
    // The unit keeps the reference that the constructor made, so no Release follows.
    second->Program = new Script("patrol");
    Unit* third = Place(-3, WORLD_TOKEN_TEAM_2);
    third->User_Controlled = 1;
    // A deactivated unit stays in the unit list but must be missing from each result below.
    // Otherwise the filter by position would show a third line for Team_2, at x = 4.
    Place(4, WORLD_TOKEN_TEAM_2)->Deactivate();

    // One fill of the list: the filter, the team it is limited to, and the expected lines in the
    // order in which the units were placed. WORLD_TOKEN_NO_TEAM stands for every team here.
    struct Case {
        unsigned filter;
        Keyword_Token team;
        Lines lines;
    };
    for (const Case& c : std::vector<Case>{
             {ID_FILTER_BY_STF, WORLD_TOKEN_NO_TEAM, {"tower.stf", "tower.stf", "tower.stf"}},
             {ID_FILTER_BY_POSITION,
              WORLD_TOKEN_TEAM_2,
              {"(  1.00,  0.00,  0.00)", "( -3.00,  0.00,  0.00)"}},
             {ID_FILTER_BY_AI_NAME, WORLD_TOKEN_NO_TEAM, {"Scout"}},
             {ID_FILTER_BY_SCRIPT, WORLD_TOKEN_NO_TEAM, {"patrol"}},
             {ID_FILTER_BY_SCRIPT, WORLD_TOKEN_TEAM_2, {}},
             {ID_FILTER_USER_CONTROLLED, WORLD_TOKEN_NO_TEAM, {"User 0", "User 1"}},
             {ID_FILTER_LIGHTS, WORLD_TOKEN_NO_TEAM, {"(  2.50,  0.00,  0.00)"}},
         }) {
        // The same list box serves all cases, so each fill has to empty it first. The script
        // filter for Team_2 shows this: it expects no lines right after a fill that left "patrol".
        Fill_Object_List(dialog, OBJECT_LIST, c.filter, c.team);
        EXPECT_EQ(Lines_Of(OBJECT_LIST), c.lines) << c.filter << " " << c.team;
    }
    // A line's object, while it is still an active object of the world.
    Fill_Object_List(dialog, OBJECT_LIST, ID_FILTER_USER_CONTROLLED, WORLD_TOKEN_NO_TEAM);
    // The second user-controlled line is the third unit placed: the "User" numbers count listed
    // lines, not units. An index of -1, what a list without a selection reports, gives null.
    EXPECT_EQ(Listed_Object(dialog, OBJECT_LIST, 1), third);
    EXPECT_EQ(Listed_Object(dialog, OBJECT_LIST, -1), nullptr);
    // The list is not filled again, so its line still refers to this unit. Listed_Object has to
    // check the unit at the time of the call and not rely on the state at the fill.
    third->Deactivate();
    EXPECT_EQ(Listed_Object(dialog, OBJECT_LIST, 1), nullptr);
}

TEST_F(Dialog_Routines, The_Script_List_Shows_The_Project_And_Chooses_Names_Of_Letters) {
    Script_Manager* project = Current_Script_Manager();
    ASSERT_NE(project, nullptr);
    for (const char* name : {"Ridge", "patrol", "_spare"}) {
        // The project keeps its own reference to the script, so the one from the constructor is
        // released.
        auto* script = new Script(name);
        project->Add_Script(script);
        script->Release();
    }
    // The name to select is matched without regard to case: "PATROL" selects "patrol". The lines
    // keep the order in which the scripts were added and are not sorted.
    Fill_Script_List(dialog, "Pick One", "PATROL");
    EXPECT_EQ(Get_Window_Text(dialog), "Pick One");
    EXPECT_EQ(Lines_Of(IDC_SCRIPT_LIST), (Lines{"Ridge", "patrol", "_spare"}));
    EXPECT_EQ(Selected(IDC_SCRIPT_LIST), "patrol");
    EXPECT_EQ(Chosen_Script_Name(dialog).value_or("(none)"), "patrol");
    // "_spare" can be listed and selected, but it does not begin with a letter, so it yields no
    // chosen name.
    List_Set_Cur_Sel(dialog, IDC_SCRIPT_LIST, 2);
    EXPECT_EQ(Chosen_Script_Name(dialog), std::nullopt);
    // Without a title the caption stays; an unknown name selects nothing.
    Fill_Script_List(dialog, nullptr, "missing");
    EXPECT_EQ(Get_Window_Text(dialog), "Pick One");
    EXPECT_EQ(Chosen_Script_Name(dialog), std::nullopt);
}

}  // namespace
